// Enter on a focused button clicks it.
#include "app/EnterKeyClicks.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace {

class EnterKeyFilter : public QObject
{
public:
    // The button is also the parent, so the filter is deleted along with it and needs no other
    // owner.
    explicit EnterKeyFilter(QAbstractButton* button) : QObject(button), button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != button || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, so that one is let through; Ctrl+Enter
        // and the like go on to the button unhandled.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            key->modifiers() & ~Qt::KeypadModifier)
            return false;
        // Holding the key down clicks once; the repeats are swallowed without a click, as is Enter
        // on a disabled button.
        if (!key->isAutoRepeat() && button->isEnabled())
            button->animateClick();
        return true;
    }

private:
    QAbstractButton* button;
};

} // namespace

void ClickOnEnter(QAbstractButton* button)
{
    button->installEventFilter(new EnterKeyFilter(button));
}
