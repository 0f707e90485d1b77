// Shows the blocks of a grouped media view near its visible part only.
#include "views/NearBlocksShown.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

NearBlocksShown::NearBlocksShown(QScrollArea* area, QWidget* container)
    : QObject(container), area(area), container(container)
{
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &NearBlocksShown::Update);
    area->viewport()->installEventFilter(this);
    container->installEventFilter(this);
}

void NearBlocksShown::AddBlock(QWidget* block)
{
    QSizePolicy policy = block->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    block->setSizePolicy(policy);
    if (!blocks.isEmpty())
        block->hide();
    blocks.append(block);
}

bool NearBlocksShown::IsNear(int blockTop, int blockBottom, int viewTop, int viewHeight)
{
    return blockBottom >= viewTop - viewHeight && blockTop <= viewTop + 2 * viewHeight;
}

void NearBlocksShown::Update()
{
    if (!area || area->widget() != container)
        return;
    const int viewTop = area->verticalScrollBar()->value();
    const int viewHeight = qMax(1, area->viewport()->height());
    for (QWidget* block : std::as_const(blocks)) {
        const QRect place = block->geometry();
        const bool near = IsNear(place.top(), place.bottom(), viewTop, viewHeight);
        if (near == block->isHidden())
            block->setVisible(near);
    }
}

bool NearBlocksShown::eventFilter(QObject* watched, QEvent* event)
{
    // The container's layout has handled these events when they get here:
    // a resize of the viewport or the container, or a new layout of the
    // blocks, changes which of them are near.
    if (event->type() == QEvent::Resize ||
        (event->type() == QEvent::LayoutRequest && watched == container))
        Update();
    return QObject::eventFilter(watched, event);
}
