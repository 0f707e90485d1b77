// The keyboard-focus frame of the program's buttons.
#include "app/FocusFrames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPainter>

namespace {
// Space between the button's edge and the ring, and the ring's width.
constexpr int kRingOutset = 3;
constexpr qreal kRingWidth = 2.0;

FocusFrames* gFocusFrames = nullptr;

bool TakesTabFocus(QAbstractButton* button)
{
    // TabFocus is one bit of the policy: StrongFocus contains it, ClickFocus does not.
    return (button->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}
} // namespace

FocusRing::FocusRing(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("focusRing"));
    // The ring lies on top of the button and would otherwise take its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FocusRing::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the two-pixel stroke needs one pixel of inset to stay
    // inside the widget.
    const QRectF outer = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(13, 71, 161), kRingWidth));
    painter.drawRoundedRect(outer, 5, 5);
    painter.setPen(QPen(Qt::white, 1.0));
    // This path lies 2.5 pixels from the edge, so the white line covers pixels 2 to 3, directly
    // inside the blue one, which covers 0 to 2.
    painter.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
}

FocusFrames::FocusFrames(QObject* parent) : QObject(parent) {}

QWidget* FocusFrames::CurrentRing() const
{
    return ring && ring->isVisible() ? ring.data() : nullptr;
}

// Installed on the application, it sees the events of all its objects on the GUI thread. It only
// observes: events go on to their receivers through the base class.
bool FocusFrames::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Any other widget taking the focus, or a button focused by a mouse click, removes the
        // ring.
        if (button && TakesTabFocus(button) && reason != Qt::MouseFocusReason)
            ShowAround(button);
        else if (watched->isWidgetType())
            Hide();
        break;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
        if (watched == framed)
            Hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == framed && framed)
            ShowAround(framed);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusFrames::ShowAround(QAbstractButton* button)
{
    QWidget* parent = button->parentWidget();
    if (!parent)
        return;
    // The ring is placed in the parent's coordinates, so it must be a sibling of the button and is
    // made anew when the parent differs. If the old parent was destroyed with its ring, the
    // QPointer is already null.
    if (!ring || ring->parentWidget() != parent) {
        delete ring;
        ring = new FocusRing(parent);
    }
    framed = button;
    const QRect around =
        button->geometry().adjusted(-kRingOutset, -kRingOutset, kRingOutset, kRingOutset);
    // A 100 x 30 button at (10, 10) gets a ring of 106 x 36 at (7, 7). Near the parent's edge the
    // ring is clipped: a button at x = 1 would start it at -2, which becomes 0.
    ring->setGeometry(around.intersected(parent->rect()));
    ring->raise();
    ring->show();
}

void FocusFrames::Hide()
{
    // From here on, moves and resizes of the button no longer bring the ring back.
    framed = nullptr;
    if (ring)
        ring->hide();
}

void InstallFocusFrames()
{
    // The application object is both parent and filter target, so without one nothing is installed
    // and a later call can still succeed.
    if (gFocusFrames || !qApp)
        return;
    gFocusFrames = new FocusFrames(qApp);
    qApp->installEventFilter(gFocusFrames);
}

FocusFrames* InstalledFocusFrames()
{
    return gFocusFrames;
}
