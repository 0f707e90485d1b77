// A visible frame around the button that has the keyboard focus. The
// program's buttons are faced by pictures through style sheets, which draw
// no focus indication of their own; without this frame a user moving with
// Tab could not see where Space or Enter would act.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

// The frame itself: a two-pixel ring (dark blue, with a white inner line so
// it shows on light and dark faces) that lets mouse clicks through.
class FocusRing : public QWidget
{
    Q_OBJECT

public:
    explicit FocusRing(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Watches every widget of the application: when a button that Tab can reach
// gets the focus by the keyboard (or by the program), a FocusRing is placed
// around it in its parent; a click with the mouse, the loss of focus or the
// button being hidden removes the ring.
class FocusFrames : public QObject
{
    Q_OBJECT

public:
    explicit FocusFrames(QObject* parent = nullptr);

    // The ring now shown, or nullptr (tests look at it).
    QWidget* CurrentRing() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowAround(QAbstractButton* button);
    void Hide();

    QPointer<FocusRing> ring;
    QPointer<QAbstractButton> framed;
};

// Installs one FocusFrames on the application (once; later calls do nothing).
void InstallFocusFrames();
// The FocusFrames installed, or nullptr.
FocusFrames* InstalledFocusFrames();
