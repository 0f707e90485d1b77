// Kestrune's entry point: one running instance, the agreement, then the wait
// dialog that prepares the work folders and opens the home window.
#include "app/Agreement.h"
#include "app/AppStyle.h"
#include "app/QLicenseAgreement.h"
#include "app/QWaitClass.h"
#include "app/StartupMessage.h"
#include "app/ToolPaths.h"
#include "app/state/AppSettings.h"
#include "app/state/AppState.h"
#include "platform/HeifPictureFormat.h"
#include "platform/ResourceFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <memory>

namespace {

// Exit codes of main besides the event loop's own.
constexpr int kExitDeclined = 0;
constexpr int kExitAnotherInstance = 1;

// True when the agreement has been accepted, now or at an earlier start.
bool AgreementGiven()
{
    const QString marker = ConfiguredAgreementFile();
    if (AgreementAccepted(marker))
        return true;
    if (!qEnvironmentVariableIsEmpty("KESTRUNE_UNATTENDED")) {
        // Nobody is there to read it: an unattended run never accepts the agreement.
        ShowStartupMessage(QMessageBox::Information,
                           QStringLiteral("The end-user agreement has not been accepted."));
        return false;
    }
    QLicenseAgreement dialog;
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted || !dialog.AgreeButton->isChecked())
        return false;
    // When the marker cannot be written the agreement is asked for again next time.
    WriteAgreementMarker(marker);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    UseLayoutFontResolution();
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestrune"));
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    Q_INIT_RESOURCE(startup);
    ApplyApplicationStyle();
    RegisterHeifPictureFormat();

    // One instance per user. A lock left by a crashed instance names a process
    // that no longer runs, and QLockFile takes it over.
    const QString lockPath = ConfiguredInstanceLockFile();
    QDir().mkpath(QFileInfo(lockPath).path());
    QLockFile instanceLock(lockPath);
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock(0)) {
        ShowStartupMessage(
            QMessageBox::Warning,
            instanceLock.error() == QLockFile::LockFailedError
                ? QStringLiteral("You already have this app running.\r\nOnly one "
                                 "instance is allowed.")
                : QStringLiteral("Kestrune cannot create its lock file \"%1\".").arg(lockPath));
        return kExitAnotherInstance;
    }

    gArgc = argc;
    gArgv = argv;
    gResourcesFolder = ApplicationResourceFolder();
    gLinkPlistPath = gResourcesFolder + QStringLiteral("/KestruneLink.plist");
    InitToolPaths();
    InitWorkFolderPaths(ConfiguredAppDataFolder());

    if (!AgreementGiven())
        return kExitDeclined;

    auto waitDialog = std::make_unique<QWaitClass>();
    waitDialog->show();
    waitDialog->raise();
    return application.exec();
}
