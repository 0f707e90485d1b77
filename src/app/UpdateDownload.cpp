// The download and install dialog.
#include "app/UpdateDownload.h"

#include "app/UpdateInstall.h"
#include "app/UpdateNetwork.h"
#include "app/UpdateOffer.h"
#include "app/UpdateSignature.h"
#include "app/UpdateVersion.h"
#include "app/state/AppState.h"
#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSettings>

namespace {
// A signature file is 64 bytes or their base64 text; anything longer is refused.
constexpr qint64 kMaxSignatureFileSize = 4096;
} // namespace

// Works on whole seconds, and on whole megabytes for the rate. For example, 5767168 of 11534336
// bytes after 2500 ms gives 2 seconds, "5.50" of "11.00" MB and a rate of 5 * 1024 / 2 = 2560
// KB/sec.
DownloadProgressTexts FormatDownloadProgress(qint64 received, qint64 total, qint64 elapsedMs)
{
    const double receivedMB = double(received) / 1048576.0;
    const double totalMB = double(total) / 1048576.0;
    const qint64 seconds = elapsedMs / 1000;
    DownloadProgressTexts texts;
    texts.timeElapsed = QDownloadApp::tr("Time Elapsed: ") + QString::number(seconds) +
                        QDownloadApp::tr(" sec ") + QStringLiteral("(") +
                        QString::number(receivedMB, 'f', 2) + QDownloadApp::tr(" MB of  ") +
                        QString::number(totalMB, 'f', 2) + QDownloadApp::tr(" MB copied) ");
    // Guards the division below: 999 ms still counts as 0 seconds.
    if (seconds == 0)
        return texts;
    // Only whole megabytes count towards the rate.
    const qint64 rate = qint64(receivedMB) * 1024 / seconds;
    // The rate is also 0 for a very slow transfer, such as 1 MB after 1025 seconds, and the text
    // then stays empty.
    if (rate > 0)
        texts.transferRate = QDownloadApp::tr("Transfer Rate: ") + QString::number(rate) +
                             QDownloadApp::tr(" KB/sec ");
    return texts;
}

QDownloadApp::QDownloadApp(QWidget* parent, const QUrl& archiveUrl)
    : QDialog(parent), archiveUrl(archiveUrl)
{
    setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    // Both stay hidden until install() succeeds, so OnOk(), which records the update and ends the
    // program, cannot be clicked before that.
    OkButton->hide();
    RestartLabel->hide();
    connect(OkButton, &QPushButton::clicked, this, &QDownloadApp::OnOk);
    http = new QNetworkAccessManager(this);
    StartUpdateDownload();
}

void QDownloadApp::keyPressEvent(QKeyEvent* event)
{
    SwallowDialogKey(event);
}

// Starts a chain of slots: the archive goes to disk, httpDownloadRequestFinished() then asks for
// the signature, and signatureRequestFinished() hands it to install(). The address and the folder
// are checked before the first request is sent.
void QDownloadApp::StartUpdateDownload()
{
    // The offer has already shown the version and gUpdateRecord keeps it for OnOk(), so the
    // download does not need this file.
    if (QFile::exists(gVersionFilePath))
        QFile::remove(gVersionFilePath);
    InfoLabel->setText(tr("Please wait as this process will take several ") +
                       tr("seconds to few minutes "));
    if (gUpdaterFolder.isEmpty())
        InitUpdaterFolderPath(DefaultUpdaterFolder());
    if (!IsUpdateUrl(archiveUrl)) {
        showFailure(tr("The update link is not valid."));
        return;
    }
    // The archive always gets our own name inside the private updater folder.
    archiveFile = new QFile(gUpdaterFolder + QStringLiteral("Kestrune.zip"), this);
    // The order matters: the file is not opened unless the folder was prepared without a failure.
    if (!EnsurePrivateFolder(gUpdaterFolder).isEmpty() ||
        !archiveFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        discardArchive();
        showFailure(tr("The update cannot be saved."));
        return;
    }
    requestAborted = false;
    reply = http->get(QNetworkRequest(archiveUrl));
    connect(reply, &QNetworkReply::metaDataChanged, this, &QDownloadApp::readResponseHeader);
    connect(reply, &QNetworkReply::readyRead, this, &QDownloadApp::writeArrivedData);
    connect(reply, &QNetworkReply::downloadProgress, this, &QDownloadApp::updateDataReadProgress);
    connect(reply, &QNetworkReply::finished, this, &QDownloadApp::httpDownloadRequestFinished);
}

void QDownloadApp::readResponseHeader()
{
    const int status = reply ? HttpStatus(reply) : 0;
    if (status == 0)
        return;
    if (status == 200) {
        // Timing starts when the answer is accepted, so the wait for the server does not lower the
        // rate. Before that, updateDataReadProgress() counts 0 ms.
        downloadTimer.start();
        return;
    }
    if (requestAborted)
        return;
    // Set before showFailure(), whose message box runs its own event loop. Signals of this reply
    // can arrive meanwhile, and the flag makes them drop data and keeps the failure from being
    // shown twice.
    requestAborted = true;
    // The reply can finish and be deleted while the message box is open; the QPointer then turns
    // null and the abort is skipped.
    QPointer<QNetworkReply> refused = reply;
    showFailure(HttpFailureText(reply));
    if (refused)
        refused->abort();
}

void QDownloadApp::writeArrivedData()
{
    if (!reply)
        return;
    const QByteArray data = reply->readAll();
    if (requestAborted || !archiveFile)
        return;
    // A failed write returns -1 and a partial one a smaller count, so this one comparison catches
    // both.
    if (archiveFile->write(data) != data.size()) {
        requestAborted = true;
        showFailure(tr("The update cannot be saved."));
        reply->abort();
    }
}

void QDownloadApp::updateDataReadProgress(qint64 received, qint64 total)
{
    if (requestAborted)
        return;
    // Qt reports -1 for a size the server did not announce; as 0 it gives "0.00 MB" in the text
    // and a maximum of 0 for the bar.
    total = qMax<qint64>(total, 0);
    ExeDownLoadProgressBar->reset();
    // Qt's progress bar holds int values: count in kilobytes.
    ExeDownLoadProgressBar->setMaximum(int(total / 1024));
    ExeDownLoadProgressBar->setValue(int(received / 1024));
    const DownloadProgressTexts texts = FormatDownloadProgress(
        received, total, downloadTimer.isValid() ? downloadTimer.elapsed() : 0);
    TimeElapsedLabel->setText(texts.timeElapsed);
    if (!texts.transferRate.isEmpty())
        TransferRateLabel->setText(texts.transferRate);
}

void QDownloadApp::httpDownloadRequestFinished()
{
    if (!reply)
        return;
    QNetworkReply* finished = reply;
    finished->deleteLater();
    writeArrivedData();
    // The failure was already shown where the flag was set, so only the file is left to remove.
    // This also covers a write that failed in the writeArrivedData() call just above.
    if (requestAborted) {
        discardArchive();
        return;
    }
    // Closing flushes buffered bytes; VerifyUpdateSignature() opens the file again by its path and
    // must find all of it.
    if (archiveFile)
        archiveFile->close();
    if (finished->error() != QNetworkReply::NoError) {
        discardArchive();
        showFailure(HttpFailureText(finished));
        return;
    }
    // The signature lies beside the archive; nothing is unpacked before it verifies.
    signatureReply =
        http->get(QNetworkRequest(UpdateFileUrl(archiveUrl.toString(), QStringLiteral(".sig"))));
    // UpdateFileUrl() only appends text, so this request is for "Kestrune.zip.sig". Past 4096
    // bytes the abort leads to signatureRequestFinished() with an error set, which leaves the
    // signature empty.
    connect(signatureReply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64) {
                if (received > kMaxSignatureFileSize && signatureReply)
                    signatureReply->abort();
            });
    connect(signatureReply, &QNetworkReply::finished, this,
            &QDownloadApp::signatureRequestFinished);
}

void QDownloadApp::signatureRequestFinished()
{
    if (!signatureReply)
        return;
    QNetworkReply* finished = signatureReply;
    finished->deleteLater();
    // A failed request is not reported here: it becomes an empty signature, which
    // VerifyUpdateSignature() refuses. A missing and a wrong signature thus take the same path
    // through install().
    const bool received =
        finished->error() == QNetworkReply::NoError && HttpStatus(finished) == 200;
    const QByteArray signature =
        received ? DecodeUpdateSignature(finished->read(kMaxSignatureFileSize)) : QByteArray();
    install(signature);
}

// The archive on disk is verified before anything is unpacked from it, and this order must stay. A
// refusal discards the archive and leaves the installed application untouched.
void QDownloadApp::install(const QByteArray& signature)
{
    const QString archivePath = archiveFile ? archiveFile->fileName() : QString();
    const QString publicKey = QSettings().value(kUpdatePublicKeySetting).toString();
    const QString signatureFailure = VerifyUpdateSignature(archivePath, signature, publicKey);
    if (!signatureFailure.isEmpty()) {
        discardArchive();
        showFailure(signatureFailure);
        return;
    }

    InfoLabel->setText(QStringLiteral("      "));
    DownLoadLabel->setText(QStringLiteral("      "));
    for (QWidget* widget :
         {static_cast<QWidget*>(InfoLabel), static_cast<QWidget*>(DownLoadLabel),
          static_cast<QWidget*>(TimeElapsedLabel), static_cast<QWidget*>(TransferRateLabel),
          static_cast<QWidget*>(ExeDownLoadProgressBar),
          static_cast<QWidget*>(DownLoadProgressLabel)})
        widget->hide();

    // Paths that were set beforehand are kept. A bundle at /Applications/Kestrune.app gives the
    // install folder /Applications; when no bundle is found the folder stays empty and
    // ReplaceInstalledBundle() reports it.
    if (installedBundlePath.isEmpty())
        installedBundlePath = LocateInstalledBundle(QCoreApplication::applicationDirPath());
    if (installFolderPath.isEmpty() && !installedBundlePath.isEmpty())
        installFolderPath = QFileInfo(installedBundlePath).absolutePath();

    const QString installFailure =
        InstallUpdateArchive(archivePath, gUpdaterFolder, installFolderPath);
    // InstallUpdateArchive() has already removed the file itself, so only the object is left to
    // free.
    delete archiveFile;
    archiveFile = nullptr;
    if (!installFailure.isEmpty()) {
        // The loop above hid this label, and showFailure() sets its text without showing it.
        DownLoadProgressLabel->show();
        showFailure(installFailure);
        return;
    }
    RestartLabel->show();
    OkButton->show();
}

// Resets the pointer to null, so a repeated call does nothing and a late writeArrivedData() has no
// file to write to.
void QDownloadApp::discardArchive()
{
    if (!archiveFile)
        return;
    archiveFile->close();
    archiveFile->remove();
    delete archiveFile;
    archiveFile = nullptr;
}

// Blocks until the user closes the message box, while network signals are still delivered. A
// caller with a running request or an open archive therefore sets requestAborted or discards the
// archive first.
void QDownloadApp::showFailure(const QString& reason)
{
    const QString blank = QStringLiteral(" ");
    InfoLabel->setText(blank);
    DownLoadLabel->setText(blank);
    TimeElapsedLabel->setText(blank);
    TransferRateLabel->setText(blank);
    ExeDownLoadProgressBar->hide();
    const QString text = tr("Failed: ") + reason;
    DownLoadProgressLabel->setText(text);
    QMessageBox::information(nullptr, QStringLiteral("Kestrune"), text, QMessageBox::Ok);
}

void QDownloadApp::OnOk()
{
    // Stored before the program ends, so that IsKnownVersion() recognises this version at later
    // checks.
    StoreUpdateRecord();
    QCoreApplication::exit(0);
}
