// Space (or Select) on an item view toggles the box of its current cell
// through the view's delegate, which raises no click signal, while the
// mouse's toggle always ends in one. The selection follows clicks, so a box
// changed from the keyboard would go unaccounted: this filter lets the tree
// widget take the key and, when the current item's box changed, raises the
// widget's itemClicked for that item and column, as the mouse's click does.
// Check writes made by code raise nothing.
#pragma once

#include <QObject>

class QTreeWidget;

class CheckKeyClicks : public QObject
{
public:
    explicit CheckKeyClicks(QObject* parent = nullptr);

    // Watches the key presses of `view` (for as long as both exist).
    void Watch(QTreeWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
