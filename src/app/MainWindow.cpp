// The home window: construction, button styles, the three start slots, the
// menu switches and the close confirmation. The help and support slots are
// in MainWindowHelp.cpp.
#include "app/MainWindow.h"

#include "app/AboutDlg.h"
#include "app/CustomButton.h"
#include "app/EnterKeyClicks.h"
#include "app/HelpLinks.h"
#include "app/HomeButtonStyles.h"
#include "app/LocalBackups.h"
#include "app/UpdateCheck.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>

// The pictures live in a static library: their registration has to be
// referenced from code that is linked, or the linker drops it. (The macro
// cannot be used inside a namespace.)
static void RegisterHomeImages()
{
    Q_INIT_RESOURCE(app_images);
}

namespace {
// RecoveryPageMode: a device or a local backup, or a cloud backup.
constexpr int kDeviceOrBackupPage = 1;
constexpr int kCloudPage = 2;
} // namespace

// The order matters: the pictures are registered before any style sheet names them, setupUi()
// makes the frame and ErrorLabel used further down, the recovery buttons exist before they are
// connected and styled, and the actions exist before CreateMenus() adds them.
MainWindow::MainWindow() : QMainWindow(nullptr)
{
    RegisterHomeImages();
    setupUi(this);
    gMainWindow = this;
    CreateRecoveryButtons();
    ConnectRecoveryButtons();
    ErrorLabel->hide();
    SetRecoveryButtonStyles();
    gHomeWindowReady = true;
    CreateActions();
    CreateMenus();
    CreateToolBar();
}

MainWindow::~MainWindow()
{
    // The globals are cleared only while they still refer to this window; if another MainWindow
    // has been constructed since, gMainWindow points to that one and must stay.
    if (gMainWindow == this) {
        gMainWindow = nullptr;
        gHomeWindowReady = false;
    }
}

void MainWindow::CreateRecoveryButtons()
{
    // The frame owns the three buttons. Later siblings are stacked above earlier ones, so where
    // they overlap the backup button covers the device button and the cloud button covers the
    // backup button.
    deviceButton = new CustomButton(frame);
    backupButton = new CustomButton(frame);
    cloudButton = new CustomButton(frame);
    deviceButton->setObjectName(QStringLiteral("deviceButton"));
    backupButton->setObjectName(QStringLiteral("backupButton"));
    cloudButton->setObjectName(QStringLiteral("cloudButton"));
    deviceButton->setFlat(true);
    backupButton->setFlat(true);
    cloudButton->setFlat(true);
    // The right-hand buttons overlap the device button by four pixels and the
    // backup button's top edge lies above the frame: part of the layout.
    deviceButton->setGeometry(0, 0, 423, 410);
    // The backup button ends at y = -6 + 209 = 203 and the cloud button starts at 200, so these
    // two overlap by three pixels as well.
    backupButton->setGeometry(419, -6, 435, 209);
    cloudButton->setGeometry(419, 200, 435, 209);
}

void MainWindow::ConnectRecoveryButtons()
{
    connect(backupButton, &QPushButton::clicked, this, &MainWindow::OnStartRecoveryFromIOSBackUp);
    connect(deviceButton, &QPushButton::clicked, this, &MainWindow::OnStartRecoveryFromIOSDevice);
    connect(cloudButton, &QPushButton::clicked, this, &MainWindow::OnStartRecoveryFromiCloud);
    for (QPushButton* button : {deviceButton, backupButton, cloudButton})
        ClickOnEnter(button);
}

void MainWindow::CreateActions()
{
    // Builds an action owned by this window. triggered() carries a checked flag, which Qt drops
    // because the slots take no argument.
    const auto makeAction = [this](const QString& text, void (MainWindow::*slot)()) {
        auto* action = new QAction(text, this);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    helpTopicsAction = makeAction(tr("&Help Topics..."), &MainWindow::OpenHelp);
    aboutAction = makeAction(tr("&About Kestrune"), &MainWindow::OpenAboutProduct);
    // Menu roles move an entry only in the macOS application menu; elsewhere the action stays
    // where CreateMenus() puts it.
    aboutAction->setMenuRole(QAction::AboutRole);
    checkUpdatesAction = makeAction(tr("&Check for Updates..."), &MainWindow::OnCheckUpdate);
    checkUpdatesAction->setMenuRole(QAction::ApplicationSpecificRole);
    emailSupportAction = makeAction(tr("Email to Brontal Support"), &MainWindow::OnEmailSupport);
    viewSupportAction = makeAction(tr("View Support Section"), &MainWindow::OnViewSupport);
    submitEnquiryAction = makeAction(tr("Submit Enquiry"), &MainWindow::OnGenerateTicket);
    knowledgeBaseAction =
        makeAction(tr("View Knowledgebase Articles"), &MainWindow::OnKnowledgeBase);
}

void MainWindow::CreateMenus()
{
    // On Linux every window carries its own menu bar; it replaces the form's.
    auto* bar = new QMenuBar;
    appMenu = bar->addMenu(tr("Kestrune"));
    appMenu->addAction(aboutAction);
    appMenu->addAction(checkUpdatesAction);
    helpMenu = bar->addMenu(tr("&Help"));
    helpMenu->addAction(helpTopicsAction);
    helpMenu->addAction(emailSupportAction);
    helpMenu->addAction(viewSupportAction);
    helpMenu->addAction(submitEnquiryAction);
    helpMenu->addAction(knowledgeBaseAction);
    // The window takes ownership of the new bar and deletes the one it had, so the form's pointer
    // is redirected on the next line; otherwise it would be left pointing to a deleted bar.
    setMenuBar(bar);
    menubar = bar;
}

void MainWindow::CreateToolBar()
{
    aboutButton = new QPushButton(this);
    helpButton = new QPushButton(this);
    aboutButton->setObjectName(QStringLiteral("aboutButton"));
    helpButton->setObjectName(QStringLiteral("helpButton"));
    aboutButton->setFixedSize(43, 25);
    helpButton->setFixedSize(43, 25);
    aboutButton->setToolTip(tr("About Kestrune"));
    helpButton->setToolTip(tr("Help"));
    aboutButton->setFlat(true);
    helpButton->setFlat(true);
    ClickOnEnter(aboutButton);
    ClickOnEnter(helpButton);
    toolBar = addToolBar(tr("Show ToolBar"));
    setUnifiedTitleAndToolBarOnMac(true);

    // A fixed-width empty label that keeps the two buttons in place between the left and right
    // gaps. It is made without a parent because addWidget() hands it to the tool bar.
    const auto spacer = [](int width) {
        auto* label = new QLabel;
        label->setFixedSize(width, 25);
        return label;
    };
    toolBar->addWidget(spacer(440));
    toolBar->addWidget(aboutButton);
    toolBar->addWidget(helpButton);
    toolBar->addWidget(spacer(385));

    // Normal and hover use the same picture, so moving the mouse over the button changes nothing;
    // only the disabled and pressed faces differ.
    aboutButton->setStyleSheet(ToolBarButtonStyleSheet(
        QStringLiteral("img_About.png"), QStringLiteral("img_About.png"),
        QStringLiteral("img_AboutDisable.png"), QStringLiteral("img_AboutPress.png")));
    helpButton->setStyleSheet(ToolBarButtonStyleSheet(
        QStringLiteral("img_Help.png"), QStringLiteral("img_Help.png"),
        QStringLiteral("img_HelpDisabler.png"), QStringLiteral("img_HelpPress.png")));
    connect(aboutButton, &QPushButton::clicked, this, &MainWindow::OpenAboutProduct);
    connect(helpButton, &QPushButton::clicked, this, &MainWindow::OpenHelpToolBar);
}

void MainWindow::SetRecoveryButtonStyles()
{
    backupButton->setStyleSheet(BackupButtonStyleSheet());
    cloudButton->setStyleSheet(CloudButtonStyleSheet());
    // With a device present, the message left by an earlier click on the device button is taken
    // away. Without one, the label is left as it is: this method never shows it.
    const bool devicePresent = !gDeviceList.isEmpty();
    if (devicePresent)
        ErrorLabel->hide();
    deviceButton->setStyleSheet(DeviceButtonStyleSheet(devicePresent));
}

// Lets code outside the class raise the signal. A recovery window hears it only if
// OpenRecoveryWindow() made it for a device, and Qt drops that connection when the window is
// destroyed.
void MainWindow::EmitStartRefreshingDeviceList()
{
    emit StartRefreshingDeviceList();
}

void MainWindow::EmitDeviceDisconnected(const QString& uniqueId)
{
    emit iOSDeviceDisconnected(uniqueId);
}

void MainWindow::ShowHomePage()
{
    // Coming home uses the larger set of faces, 461 x 521 at rest, not the 423 x 410 set of
    // SetRecoveryButtonStyles(). The button's own geometry is unchanged.
    deviceButton->setStyleSheet(ReturnHomeDeviceButtonStyleSheet(!gDeviceList.isEmpty()));
    ErrorLabel->hide();
    show();
}

// Help topics and About stay available whatever is passed; the other five actions follow the
// argument. The tool bar buttons are not touched.
void MainWindow::SetMenuActionsEnabled(bool enabled)
{
    helpTopicsAction->setEnabled(true);
    aboutAction->setEnabled(true);
    emailSupportAction->setEnabled(enabled);
    viewSupportAction->setEnabled(enabled);
    submitEnquiryAction->setEnabled(enabled);
    knowledgeBaseAction->setEnabled(enabled);
    checkUpdatesAction->setEnabled(enabled);
}

void MainWindow::OnStartRecoveryFromIOSDevice()
{
    // The mode flags are set before the device check, so they keep these values even when no
    // device is found and the home window stays open with the error label. OpenRecoveryWindow()
    // reads gRecoverFromDevice, so it has to be set before that call.
    gRecoverFromDevice = true;
    gCloudMode = false;
    gDisconnectHandled = false;
    if (gDeviceList.isEmpty()) {
        ErrorLabel->show();
        return;
    }
    OpenRecoveryWindow(kDeviceOrBackupPage);
}

void MainWindow::OnStartRecoveryFromIOSBackUp()
{
    gRecoverFromDevice = false;
    gCloudMode = false;
    // Looks for backups again before the recovery window is made, so that backups added or removed
    // since the last visit are reflected in gLocalBackupList.
    RefreshLocalBackupList();
    OpenRecoveryWindow(kDeviceOrBackupPage);
}

void MainWindow::OnStartRecoveryFromiCloud()
{
    gRecoverFromDevice = false;
    gCloudMode = true;
    OpenRecoveryWindow(kCloudPage);
}

void MainWindow::OpenRecoveryWindow(int pageMode)
{
    // The window chooses and shows its first page itself; only the local
    // backup page (the window's own widget) is shown from here. It deletes
    // itself when the user comes back home.
    hide();
    // The three starts differ here. From a device (flag true, page 1) the two device signals are
    // connected; from a backup (flag false, page 1) the window is shown; from the cloud (flag
    // false, page 2) neither happens. The connections follow construction, so a signal emitted
    // while the window is being built does not reach it.
    auto* recovery = new QScanIPhoneRecovery(nullptr, pageMode);
    if (gRecoverFromDevice) {
        connect(this, &MainWindow::StartRefreshingDeviceList, recovery,
                &QScanIPhoneRecovery::RefreshiDeviceList);
        connect(this, &MainWindow::iOSDeviceDisconnected, recovery,
                &QScanIPhoneRecovery::iOSDisconnected);
    } else if (pageMode != kCloudPage) {
        recovery->show();
    }
}

void MainWindow::OpenAboutProduct()
{
    // Each request makes a new dialog; a closed one is only hidden and lives
    // until this window is destroyed.
    auto* dialog = new AboutDlg(this);
    // Modality has to be set before show(), since changing it on a visible dialog has no effect
    // until it is hidden and shown again. show() returns at once, so the dialog must outlive this
    // method and cannot be a local object.
    dialog->setModal(true);
    dialog->show();
}

void MainWindow::OnCheckUpdate()
{
    // A running job blocks the check only together with gCompletingScan, while a check already
    // under way blocks a second one. Both cases return without a message.
    if ((gJobRunning && gCompletingScan) || gUpdateCheckRunning)
        return;
    // Tested before gUpdateCheckRunning is set, so this return leaves the flag clear and the user
    // can try again. A missing links file or key gives an empty address, which counts as a
    // placeholder.
    if (IsPlaceholderAddress(LinkValue(kUpdateLinkKey))) {
        QMessageBox::information(this, QStringLiteral("Kestrune"),
                                 NoUpdateServerText(gLinkPlistPath), QMessageBox::Ok);
        return;
    }
    // Set before construction because the check may end inside its constructor; setting it
    // afterwards would hide that from the test below and leave later requests blocked.
    gUpdateCheckRunning = true;
    // The check stays a hidden child of this window and parents its offer.
    auto* check = new QCheckUpdate(this, gLinkPlistPath);
    // Nothing is connected yet at this point, so a failure signalled by the constructor would go
    // unheard; the reason is therefore asked for directly.
    if (!gUpdateCheckRunning && !gUpdateOffered) {
        // It ended while it was being made (a link or a folder it cannot use).
        UpdateCheckFailed(check->LastFailure());
        return;
    }
    connect(check, &QCheckUpdate::NoUpdates, this, &MainWindow::NoUpdateAvailable);
    connect(check, &QCheckUpdate::CheckFailed, this, &MainWindow::UpdateCheckFailed);
}

void MainWindow::UpdateCheckFailed(const QString& reason)
{
    // An empty reason means the check ended without an error to report, so the user gets the "no
    // updates" message instead of a warning with no cause.
    if (reason.isEmpty()) {
        NoUpdateAvailable();
        return;
    }
    QMessageBox::warning(this, QStringLiteral("Kestrune"), UpdateCheckFailureText(reason),
                         QMessageBox::Ok);
}

QString NoUpdateServerText(const QString& linksFile)
{
    return QStringLiteral("No update server is configured: the entry \"UpdateLink\" of "
                          "\"%1\" names no real address.")
        .arg(linksFile);
}

QString UpdateCheckFailureText(const QString& reason)
{
    return QStringLiteral("Kestrune could not check for updates.\n\n%1").arg(reason);
}

void MainWindow::NoUpdateAvailable()
{
    // Once an update has been offered, a message that there is none would contradict it, so
    // nothing is shown.
    if (gUpdateOffered)
        return;
    QMessageBox::information(this, QStringLiteral("Kestrune"),
                             tr("There are no updates available.\n"), QMessageBox::Ok);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const auto answer = QMessageBox::warning(this, QStringLiteral("Kestrune"),
                                             tr("Do you want to close\nKestrune?"),
                                             QMessageBox::Yes | QMessageBox::No);
    // Only Yes closes the window; any other result ignores the event and keeps it open. hide()
    // sends no close event, so going to the recovery window does not ask this question.
    if (answer == QMessageBox::Yes)
        event->accept();
    else
        event->ignore();
}
