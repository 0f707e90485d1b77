// An encrypted local backup: the password prompt, the decryption by the
// helper on the decryption thread behind a busy dialog that offers Stop, the
// handling of the helper's answer, and the removal of the decrypted files.
//
// The password goes from the prompt straight to the decryption thread, which
// hands it to the helper on its standard input and wipes it; the prompt's
// field is emptied at once, so the password is nowhere once the job has ended.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/LocalBackups.h"
#include "app/state/AppState.h"
#include "platform/PrivateFolder.h"
#include "recovery/DecryptionVerdict.h"
#include "recovery/QEncPassDialog.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/ScanTexts.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/FolderRemoval.h"
#include "scan/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>

namespace {
const QString kDecryptAnswerName = QStringLiteral("Enc.txt");
const char kStopButtonName[] = "DecryptionStopButton";
// The busy dialog's form size, and its height with the Stop button below.
constexpr int kBusyWidth = 206;
constexpr int kBusyHeight = 98;
constexpr int kBusyHeightWithStop = 134;

QString DecryptAnswerPath()
{
    return QDir(gErrorFolder).filePath(kDecryptAnswerName);
}

bool FolderHasEntries(const QString& folder)
{
    return !QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot);
}

void ShowDecryptionFailure(QWidget* parent, const DecryptionVerdict& verdict)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kestrune"), verdict.message,
                    QMessageBox::Ok, parent);
    if (!verdict.details.isEmpty())
        box.setInformativeText(verdict.details);
    box.exec();
}
} // namespace

void QScanIPhoneRecovery::ReadBackupDetails(QStringList folders)
{
    ReadLocalBackupInfo(folders);
}

void QScanIPhoneRecovery::OpenBackupPasswordDialog()
{
    StartScanButton->setEnabled(false);
    NextButton->setEnabled(false);
    // setText, unlike clear, also forgets the field's undo history.
    encPassDialog->lineEdit_Password->setText(QString());
    encPassDialog->OkButton->setEnabled(false);
    encPassDialog->label_Error->hide();
    encPassDialog->setModal(true);
    encPassDialog->show();
}

void QScanIPhoneRecovery::OnTextChangedLineEdit(QString text)
{
    encPassDialog->OkButton->setEnabled(!text.isEmpty());
}

void QScanIPhoneRecovery::OnOkEncPassDlg()
{
    QString password = encPassDialog->lineEdit_Password->text();
    if (password.isEmpty())
        return;
    encPassDialog->lineEdit_Password->setText(QString());
    encPassDialog->hide();

    // Only the coming run may leave an answer or decrypted files: the old
    // ones go first, from folders that are ours alone.
    QString why = CheckOwnedFolder(QDir::cleanPath(gErrorFolder));
    if (why.isEmpty())
        why = CheckOwnedFolder(QDir::cleanPath(gDecryptFolder));
    if (why.isEmpty() && QFile::exists(DecryptAnswerPath()) && !QFile::remove(DecryptAnswerPath()))
        why = QStringLiteral("The answer file %1 cannot be removed.").arg(DecryptAnswerPath());
    if (why.isEmpty())
        RemoveFolderRecursively(gDecryptFolder);

    ShowDecryptionBusyDialog(true);
    if (why.isEmpty() && !decryptThread.StartDecryptThread(password))
        why = QStringLiteral("A decryption is still running.");
    WipeSecret(password);
    if (!why.isEmpty()) {
        ShowDecryptionBusyDialog(false);
        ShowDecryptionFailure(this, DecryptionNotStarted(why));
        ReturnToBackupSelection();
    }
}

void QScanIPhoneRecovery::ShowDecryptionBusyDialog(bool show)
{
    auto* stopButton = progressWait->findChild<QPushButton*>(QLatin1String(kStopButtonName));
    if (!stopButton) {
        stopButton = new QPushButton(QStringLiteral("Stop"), progressWait);
        stopButton->setObjectName(QLatin1String(kStopButtonName));
        stopButton->setGeometry((kBusyWidth - 90) / 2, kBusyHeight - 4, 90, 30);
        stopButton->hide();
        connect(stopButton, &QPushButton::clicked, this, [this, stopButton] {
            stopButton->setEnabled(false);
            decryptThread.StopJob();
        });
        // Escape or a close of the busy dialog during a decryption stops it
        // too, rather than leaving a run without its dialog.
        connect(progressWait, &QDialog::rejected, this, [this] {
            if (decryptThread.isRunning())
                decryptThread.StopJob();
        });
    }
    if (!show) {
        scanMovie->stop();
        progressWait->hide();
        stopButton->hide();
        progressWait->setFixedSize(kBusyWidth, kBusyHeight);
        return;
    }
    scanMovie->start();
    progressWait->label_Movie->setMovie(scanMovie);
    progressWait->setFixedSize(kBusyWidth, kBusyHeightWithStop);
    stopButton->setEnabled(true);
    stopButton->show();
    progressWait->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    progressWait->setModal(true);
    progressWait->show();
}

void QScanIPhoneRecovery::FinishDecryption()
{
    // The decryption thread reports only after the helper has ended, so no
    // helper process is left to end here.
    ShowDecryptionBusyDialog(false);

    QStringList answerLines;
    const bool answerExists = ReadAnswerLines(DecryptAnswerPath(), &answerLines);
    const DecryptionVerdict verdict = JudgeDecryption(
        answerExists, answerLines, decryptThread.LastOutcome(), FolderHasEntries(gDecryptFolder));

    switch (verdict.kind) {
    case DecryptionVerdict::Kind::WrongPassword:
        RemoveDecryptedBackup();
        encPassDialog->label_Error->show();
        encPassDialog->lineEdit_Password->setText(QString());
        encPassDialog->OkButton->setEnabled(false);
        encPassDialog->setModal(true);
        encPassDialog->show();
        return;
    case DecryptionVerdict::Kind::Stopped:
        RemoveDecryptedBackup();
        ReturnToBackupSelection();
        return;
    case DecryptionVerdict::Kind::Failed:
        RemoveDecryptedBackup();
        ShowDecryptionFailure(this, verdict);
        ReturnToBackupSelection();
        return;
    case DecryptionVerdict::Kind::Decrypted:
        break;
    }
    gFilesNotDecrypted = verdict.filesNotDecrypted;

    CopyManifestFiles(gBackupFolder, gDecryptFolder);
    ShowResultPageScanning();
    ScanProcessStarted();
    emit StartScanningDevice();
}

void QScanIPhoneRecovery::ReturnToBackupSelection()
{
    // A device's encrypted backup that was not decrypted leaves nothing to
    // scan: the road goes back to the devices, as after a failed backup.
    if (CurrentScanSource() == ScanSource::Device) {
        gBackupEncrypted = false;
        ReturnToSourcePage();
        return;
    }
    // The selected row still stands for the backup: the user may try again
    // or pick another one.
    const bool backupSelected = !gBackupFolder.isEmpty();
    StartScanButton->show();
    StartScanButton->setEnabled(backupSelected);
    NextButton->setEnabled(backupSelected);
}

void QScanIPhoneRecovery::RemoveDecryptedBackup()
{
    // Decrypted files hold the user's private data in the clear: they go as
    // soon as they are not needed, from the owner-only work folder only.
    if (gDecryptFolder.isEmpty() || !CheckOwnedFolder(QDir::cleanPath(gDecryptFolder)).isEmpty())
        return;
    RemoveFolderRecursively(gDecryptFolder);
}
