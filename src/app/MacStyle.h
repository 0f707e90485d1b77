// The small style the agreement dialog gives to the scroll bars of its text.
#pragma once

#include <QProxyStyle>

// A proxy over the application's style with compact metrics: narrow scroll
// bars, thin frames and no default-button indicator.
class MacStyle : public QProxyStyle
{
    Q_OBJECT

public:
    MacStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
