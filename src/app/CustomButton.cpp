// The home window's large picture button.
#include "app/CustomButton.h"

CustomButton::CustomButton(QWidget* parent) : QPushButton(parent)
{
    // With tracking on, mouse moves are reported even while no mouse button is held down.
    setAttribute(Qt::WA_MouseTracking);
    setCursor(Qt::PointingHandCursor);
}

void CustomButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
}

void CustomButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
}
