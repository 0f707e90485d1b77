// A tree whose rows act on a click (the backup list, the category tree) made
// to act the same when the selection moves by keyboard: arrow keys, Home, End
// and the page keys select a row but raise no click. A selection that moves
// while a mouse button is down is left to the click that ends it, so a click
// acts once.
#pragma once

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// Calls `select` with the current item whenever the selection of `tree`
// changes with no mouse button down and the current item is selected. The
// focus alone, which gives the tree a current item without selecting it,
// calls nothing.
void ActOnKeyboardSelection(QTreeWidget* tree, std::function<void(QTreeWidgetItem*)> select);
