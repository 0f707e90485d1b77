// The toolbar strip that every page of the recovery carries (Back, Next,
// About, Help): button faces, connections and first states; About itself.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/MainWindow.h"
#include "app/state/HomeState.h"
#include "recovery/ButtonFaceSheets.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QIPhoneDetailWdgt.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QTrustDialog.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"

namespace {

// The four toolbar buttons of one page.
struct Toolbar
{
    // These pointers are borrowed from the page, so a Toolbar must not be used after its page is
    // gone.
    QPushButton* back;
    QPushButton* next;
    QPushButton* about;
    QPushButton* help;
};

// Works by member names alone: a page type without one of these four buttons fails to compile. The
// values must keep the order in which Toolbar declares its fields.
template <typename Page> Toolbar ToolbarOf(Page* page)
{
    return {page->BackButton, page->NextButton, page->AboutButton, page->HelpButton};
}

} // namespace

// The pages must exist before this runs, since their buttons are read directly. It is meant to run
// once: a second call would add every connection again, and one click would then run its slot
// twice.
void QScanIPhoneRecovery::StyleToolbarButtons()
{
    const QString backSheet = BorderImageSheet({"img_GoBack.png",
                                                "img_GoBack.png",
                                                "img_GoBack.png",
                                                {},
                                                "img_GoBackDisable.png",
                                                26,
                                                24});
    const QString nextSheet = BorderImageSheet(
        {"img_Next.png", "img_Next.png", "img_Next.png", {}, "img_NextDisable.png", 26, 24});
    const QString aboutSheet = BorderImageSheet({"img_About.png",
                                                 "img_About.png",
                                                 "img_AboutPress.png",
                                                 {},
                                                 "img_AboutDisable.png",
                                                 43,
                                                 25});
    const QString helpSheet = BorderImageSheet(
        {"img_Help.png", "img_Help.png", "img_HelpPress.png", {}, "img_HelpDisabler.png", 43, 25});

    // The window itself is one of the five pages and has its own toolbar.
    const Toolbar toolbars[] = {ToolbarOf(this), ToolbarOf(resultPage), ToolbarOf(deviceListPage),
                                ToolbarOf(trustPage), ToolbarOf(cloudPage)};
    for (const Toolbar& toolbar : toolbars) {
        toolbar.back->setStyleSheet(backSheet);
        toolbar.next->setStyleSheet(nextSheet);
        toolbar.about->setStyleSheet(aboutSheet);
        toolbar.help->setStyleSheet(helpSheet);
        connect(toolbar.about, &QPushButton::clicked, this, &QScanIPhoneRecovery::OpenAboutProduct);
    }
    // Next means saving on the result page only; the window's own Next is connected to OnStartScan
    // in ConnectSignalsAndSlots.
    connect(resultPage->NextButton, &QPushButton::clicked, this, &QScanIPhoneRecovery::SaveData);
    for (const Toolbar& toolbar : toolbars)
        connect(toolbar.help, &QPushButton::clicked, this, &QScanIPhoneRecovery::OpenHelp);

    // The window's own Next is missing here because InitializeScanMode disables it.
    resultPage->HelpButton->setEnabled(false);
    resultPage->AboutButton->setEnabled(false);
    resultPage->NextButton->setEnabled(false);
    deviceListPage->NextButton->setEnabled(false);
    trustPage->NextButton->setEnabled(false);
}

void QScanIPhoneRecovery::OpenAboutProduct()
{
    // A device backup has its own flag, so both are tested; while either is set the click is
    // dropped without a message.
    if (gJobRunning || gDeviceBackupRunning)
        return;
    if (gMainWindow)
        gMainWindow->OpenAboutProduct();
}

// Receives the scan thread's setMaximumProgress signal. OnSetProgressValue adds increments without
// scaling them: from 0, steps of 5 and 10 give 15.
void QScanIPhoneRecovery::setMaxProgressValue(int maximum)
{
    // The scan never reports a maximum; the percentage is a running sum.
    Q_UNUSED(maximum);
}
