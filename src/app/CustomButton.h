// The home window's large picture button: a push button that tracks the
// mouse and shows the pointing-hand cursor; its faces come from style sheets.
#pragma once

#include <QPushButton>

class CustomButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CustomButton(QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
