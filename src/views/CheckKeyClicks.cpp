// The keyboard's box toggles of the tree widgets, raised as clicks.
#include "views/CheckKeyClicks.h"

#include <QKeyEvent>
#include <QTreeWidget>

CheckKeyClicks::CheckKeyClicks(QObject* parent) : QObject(parent) {}

void CheckKeyClicks::Watch(QTreeWidget* view)
{
    view->installEventFilter(this);
}

bool CheckKeyClicks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* view = qobject_cast<QTreeWidget*>(watched);
    if ((key != Qt::Key_Space && key != Qt::Key_Select) || !view)
        return QObject::eventFilter(watched, event);
    QTreeWidgetItem* item = view->currentItem();
    const int column = view->currentColumn();
    if (!item || column < 0)
        return QObject::eventFilter(watched, event);
    // The view handles the key first; its delegate may toggle the box.
    const Qt::CheckState before = item->checkState(column);
    watched->event(event);
    // A handler of the key could have emptied the list meanwhile.
    if (view->currentItem() == item && item->checkState(column) != before)
        emit view->itemClicked(item, column);
    return true;
}
