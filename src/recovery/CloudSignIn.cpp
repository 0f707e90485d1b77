// The cloud page's sign-in and backup list: typing in the sign-in fields, the
// sign-in through the helper's "List" run, the helper's answer, and the list
// of the account's backups beside the backups already downloaded.
//
// The password is taken from its field when the sign-in starts and the field
// is emptied at once; it lives only in gApplePassword while the page is
// signed in and is never written to a file or put back into a field.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/state/AppSettings.h"
#include "app/state/AppState.h"
#include "dbreader/ResultLists.h"
#include "recovery/CloudBackupList.h"
#include "recovery/CloudPageStates.h"
#include "recovery/CloudSignIn.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QProgressWait.h"
#include "recovery/myLabel.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/ToolProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMovie>
#include <QTreeWidget>

namespace {
const QString kCloudMessageTitle = QStringLiteral("Kestrune");

bool IsNotEmpty(const QString& text)
{
    return !text.isNull() && text != QLatin1String("");
}

void ShowCloudInformation(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, kCloudMessageTitle, text, QMessageBox::Ok);
}
} // namespace

void ForgetCloudAccount()
{
    WipeSecret(gApplePassword);
    WipeSecret(gAppleId);
    gCloudSignedIn = false;
    QFile::remove(CloudListFilePath());
}

void QScanIPhoneRecovery::OnTextChangedLineEditAppleId(QString text)
{
    appleIdPlaceholder->setVisible(!IsNotEmpty(text));
}

void QScanIPhoneRecovery::OnTextChangedLineEditAppleId()
{
    OnTextChangedLineEditAppleId(cloudPage->lineEdit_AppleId->text());
}

void QScanIPhoneRecovery::OnTextChangedLineEditPassword(QString text)
{
    const bool typed = IsNotEmpty(text);
    cloudPage->SignInButton->setEnabled(typed);
    passwordPlaceholder->setVisible(!typed);
}

void QScanIPhoneRecovery::OnTextChangedLineEditPassword()
{
    OnTextChangedLineEditPassword(cloudPage->lineEdit_Password->text());
}

void QScanIPhoneRecovery::slotLabelIdClicked()
{
    appleIdPlaceholder->hide();
    cloudPage->lineEdit_AppleId->setFocus();
}

void QScanIPhoneRecovery::slotLabelPassClicked()
{
    passwordPlaceholder->hide();
    cloudPage->lineEdit_Password->setFocus();
}

void QScanIPhoneRecovery::OnReturnPressed()
{
    if (IsNotEmpty(cloudPage->lineEdit_AppleId->text()) &&
        IsNotEmpty(cloudPage->lineEdit_Password->text()))
        StartSignInToIcloud();
}

QString CloudServiceMissingText(const QString& serviceFolder)
{
    return QStringLiteral("Kestrune has no iCloud service to sign in to: set the environment "
                          "variable KESTRUNE_CLOUD_SERVICE to a stand-in service folder, or "
                          "place one at \"%1\", as the README describes.")
        .arg(serviceFolder);
}

void QScanIPhoneRecovery::StartSignInToIcloud()
{
    gAppleId = cloudPage->lineEdit_AppleId->text();
    gApplePassword = cloudPage->lineEdit_Password->text();
    cloudPage->lineEdit_Password->clear();
    const QString serviceFolder = ConfiguredCloudServiceFolder();
    if (!QFileInfo(serviceFolder + QStringLiteral("/accounts.json")).isFile()) {
        // Trying again later would never help: say what is missing. No
        // earlier account's list may stay behind for this one.
        WipeSecret(gApplePassword);
        QFile::remove(CloudListFilePath());
        ShowCloudInformation(this, CloudServiceMissingText(serviceFolder));
        cloudPage->lineEdit_Password->setFocus();
        return;
    }
    QCoreApplication::processEvents();

    scanMovie->start();
    progressWait->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    progressWait->setModal(true);
    progressWait->label_Movie->setMovie(scanMovie);
    progressWait->show();

    // Only this run's answer may be read: no old code, no other account's list.
    QFile::remove(CloudAnswerFilePath());
    QFile::remove(CloudListFilePath());
    if (!iCloudThread.StartICloudThread(gAppleId, gApplePassword, QStringLiteral("List"),
                                        QStringLiteral("1"))) {
        // The previous cloud job still runs; nothing was started.
        WipeSecret(gApplePassword);
        scanMovie->stop();
        progressWait->hide();
    }
}

void QScanIPhoneRecovery::LoadIcloudBackUpListInTreeWidget()
{
    SetRowButtons(*cloudPage, CloudRowKind::None);
    cloudPage->lineEdit_AppleId->setText(gAppleId);
    scanMovie->stop();
    progressWait->hide();
    cloudPage->treeWidget->setIconSize(QSize(28, 28));

    if (!gCloudSignedIn) {
        // The answer to a sign-in.
        iCloudThread.StopJob();
        const CloudSignInResult answer = ReadSignInAnswer(CloudAnswerFilePath());
        if (answer != CloudSignInResult::Succeeded) {
            WipeSecret(gApplePassword);
            QFile::remove(CloudListFilePath());
            ShowCloudInformation(nullptr,
                                 answer == CloudSignInResult::Refused
                                     ? QStringLiteral("Apple id or password is incorrect.")
                                     : QStringLiteral("Could not sign in to iCloud. Please try "
                                                      "again later."));
            cloudPage->lineEdit_Password->clear();
            cloudPage->lineEdit_Password->setFocus();
            // The list keeps what it showed, and its buttons with it.
            SetRowButtons(*cloudPage, RowKindOf(FirstSelectedRow(*cloudPage)));
            return;
        }
        gCloudSignedIn = true;
    }
    SetSignInControls(*cloudPage, true);

    const QFileInfo listFile(CloudListFilePath());
    const bool listed = listFile.exists() && listFile.size() > 0;
    ReadICloudBackupList(CloudListFilePath(), QLatin1String(kCloudBackupListed));
    ShowCloudBackupRows(*cloudPage, gICloudBackups);
    if (!listed)
        ShowCloudInformation(this, QStringLiteral("No backup file found on iCloud for this id!!"));
    SelectFirstRow(*cloudPage);
}

void QScanIPhoneRecovery::LoadDownloadedICloudBackups()
{
    SetRowButtons(*cloudPage, CloudRowKind::None);
    gDownloadedDetailFiles.clear();
    cloudPage->treeWidget->clear();
    gICloudBackups.clear();
    gListedCloudBackupDates.clear();
    FindDownloadedBackups(gCloudDownloadFolder);
    for (const QString& path : std::as_const(gDownloadedDetailFiles))
        ReadICloudBackupList(path, QLatin1String(kCloudBackupDownloaded));
    ShowCloudBackupRows(*cloudPage, gICloudBackups);
    SelectFirstRow(*cloudPage);
}

void QScanIPhoneRecovery::iCloudTreeItemSelected(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column);
    SetRowButtons(*cloudPage, RowKindOf(item));
}

void QScanIPhoneRecovery::OnItemSelectionChangedTreeWidgetiCloud()
{
    if (QTreeWidgetItem* selected = FirstSelectedRow(*cloudPage))
        SetRowButtons(*cloudPage, RowKindOf(selected));
}
