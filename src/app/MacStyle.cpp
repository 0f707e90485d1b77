// Compact metrics for the agreement text's scroll bars.
#include "app/MacStyle.h"

#include <QStyleFactory>

MacStyle::MacStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int MacStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                          const QWidget* widget) const
{
    switch (metric) {
    case PM_ButtonDefaultIndicator:
        return 0;
    case PM_DefaultFrameWidth:
    case PM_HeaderMargin:
        return 2;
    case PM_ComboBoxFrameWidth:
    case PM_CheckBoxLabelSpacing:
        return 8;
    case PM_ScrollBarExtent:
        // The small scroll bar of the desktop this program was first made for.
        return 11;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}
