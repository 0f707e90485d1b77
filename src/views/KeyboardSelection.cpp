// Selection by keyboard acting as a click does.
#include "views/KeyboardSelection.h"

#include <QGuiApplication>
#include <QTreeWidget>

// Hooks the tree's selection signal, drops changes made with a mouse button down, and passes a
// selected current item to the callback. The tree is also the connection's context, so both end
// together.
void ActOnKeyboardSelection(QTreeWidget* tree, std::function<void(QTreeWidgetItem*)> select)
{
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree,
                     [tree, select = std::move(select)] {
                         if (QGuiApplication::mouseButtons() != Qt::NoButton)
                             return;
                         QTreeWidgetItem* current = tree->currentItem();
                         if (current && current->isSelected())
                             select(current);
                     });
}
