// Keys and close requests of the recovery window and of its pages.
//
// Closing while a worker job runs (the device backup, a decryption or a scan)
// asks first and then ends that job, so that no tool or scan keeps running
// behind a closed window. A save or the filling of the result lists runs on
// the GUI thread itself and cannot be left half done: closing is refused then.
#include "recovery/QScanIPhoneRecovery.h"

#include "recovery/CloudSignIn.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QIPhoneDetailWdgt.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

const char* const kProgramName = "Kestrune";

bool UserConfirmsClose(QWidget* parent)
{
    return QMessageBox::warning(parent, QLatin1String(kProgramName),
                                QObject::tr("Do you want to close\nKestrune?"),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void ShowStillRunning(QWidget* parent)
{
    QMessageBox::warning(
        parent, QLatin1String(kProgramName),
        QObject::tr("Application Running !!\nPlease halt the current process to Exit."),
        QMessageBox::Ok);
}

void Decide(QCloseEvent* event, bool accept)
{
    if (accept)
        event->accept();
    else
        event->ignore();
}

} // namespace

bool QScanIPhoneRecovery::AcceptCloseRequest()
{
    const bool workerJobRunning = gDeviceBackupRunning || backupThread.isRunning() ||
                                  decryptThread.isRunning() || scanThread.isRunning();
    if (!workerJobRunning && gJobRunning) {
        ShowStillRunning(this);
        return false;
    }
    if (!UserConfirmsClose(this))
        return false;
    if (workerJobRunning)
        EndRunningJobs();
    return true;
}

void QScanIPhoneRecovery::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        event->ignore();
    else
        event->accept();
}

void QScanIPhoneRecovery::closeEvent(QCloseEvent* event)
{
    const bool accept = AcceptCloseRequest();
    // The cloud account is kept in memory only while a window may use it.
    if (accept)
        ForgetCloudAccount();
    Decide(event, accept);
}

void QIPhonePreviewWdgt::closeEvent(QCloseEvent* event)
{
    Decide(event, gScanPage ? gScanPage->AcceptCloseRequest() : UserConfirmsClose(this));
}

void QCloudWidget::closeEvent(QCloseEvent* event)
{
    if (!UserConfirmsClose(this)) {
        event->ignore();
        return;
    }
    if (gCloudDownloadRunning) {
        ShowStillRunning(this);
        event->ignore();
        return;
    }
    ForgetCloudAccount();
    event->accept();
}

void QIPhoneDetailWdgt::closeEvent(QCloseEvent* event)
{
    Decide(event, UserConfirmsClose(this));
}
