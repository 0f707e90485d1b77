// Keeps only the blocks of a grouped media view that lie in or near the
// visible part of its scroll area shown; the others are hidden but keep their
// place in the layout, so the view's height, the scroll range and every
// group's position stay as they are. Showing or hiding a widget walks every
// widget below it, and a timeline of 2,000 dates has some 25,000: with the
// far blocks hidden, a switch to the view or away from it walks only the
// few blocks near the view.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

class NearBlocksShown : public QObject
{
    Q_OBJECT

public:
    // Follows the scrolling of `area` for the blocks of `container` (the
    // area's widget); lives as long as the container.
    NearBlocksShown(QScrollArea* area, QWidget* container);

    // A new block, laid out below the earlier ones. It starts hidden unless
    // it is the first; the next look at the view shows it when it is near.
    void AddBlock(QWidget* block);

    // Shows the blocks within one viewport height above or below the
    // visible part of the view and hides the rest.
    void Update();

    // The visible part of the view, in the container's coordinates, widened
    // by one viewport height each way.
    static bool IsNear(int blockTop, int blockBottom, int viewTop, int viewHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QScrollArea> area;
    QWidget* container = nullptr;
    QList<QWidget*> blocks;
};
