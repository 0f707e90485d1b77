// The update check.
#include "app/UpdateCheck.h"

#include "app/UpdateNetwork.h"
#include "app/UpdateOffer.h"
#include "app/UpdateVersion.h"
#include "app/state/AppState.h"
#include "platform/PrivateFolder.h"

#include <QUrl>

// Fetches a one-line version file into a private folder, then either opens an offer dialog or ends
// through endWithoutOffer(). Construction starts the check at once; after that the reply's signals
// drive it. readResponseHeader() judges the status, writeArrivedData() moves bytes to disk and
// httpRequestFinished() decides. After an offer the file stays on disk, because the offer dialog
// reads the version text from it again.
QCheckUpdate::QCheckUpdate(QWidget* parent, const QString& linksFilePath)
    : QDialog(parent), linksFilePath(linksFilePath)
{
    setupUi(this);
    setModal(true);
    http = new QNetworkAccessManager(this);
    StartVersionCheck();
}

void QCheckUpdate::StartVersionCheck()
{
    hide();
    responseOk = true;
    if (gUpdaterFolder.isEmpty())
        InitUpdaterFolderPath(DefaultUpdaterFolder());
    if (QFile::exists(gVersionFilePath))
        QFile::remove(gVersionFilePath);

    updateLink = ReadUpdateLink(linksFilePath);
    const QUrl url = UpdateFileUrl(updateLink, QStringLiteral("Kestrune.txt"));
    if (updateLink.isEmpty() || !IsUpdateUrl(url)) {
        endWithoutOffer(tr("The update link is not valid."));
        return;
    }
    const QString folderFailure = EnsurePrivateFolder(gUpdaterFolder);
    // The file name is ours, never the server's.
    localFilePath = gVersionFilePath;
    // StartVersionCheck() is public and can run again, so the file object of an earlier run is
    // released first; on the first run the pointer is null and nothing happens.
    delete versionFile;
    versionFile = new QFile(localFilePath, this);
    if (!folderFailure.isEmpty() ||
        !versionFile->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        responseOk = false;
        endWithoutOffer(tr("The version file cannot be written."));
        return;
    }

    requestAborted = false;
    reply = http->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::metaDataChanged, this, &QCheckUpdate::readResponseHeader);
    connect(reply, &QNetworkReply::readyRead, this, &QCheckUpdate::writeArrivedData);
    connect(reply, &QNetworkReply::finished, this, &QCheckUpdate::httpRequestFinished);
}

void QCheckUpdate::readResponseHeader()
{
    const int status = reply ? HttpStatus(reply) : 0;
    if (status == 0 || status == 200)
        return;
    responseOk = false;
    requestAborted = true;
    hide();
}

void QCheckUpdate::writeArrivedData()
{
    if (!reply)
        return;
    // The bytes are taken even when they are dropped, so the body of a refused answer does not
    // pile up in the reply.
    const QByteArray data = reply->readAll();
    if (!requestAborted && versionFile && versionFile->isOpen())
        versionFile->write(data);
}

void QCheckUpdate::httpRequestFinished()
{
    if (!reply)
        return;
    QNetworkReply* finished = reply;
    finished->deleteLater();
    // Picks up what arrived since the last readyRead; closing then flushes it, and the later
    // reopening reads from the start of the file.
    writeArrivedData();
    versionFile->close();
    // A status such as 204 is no transfer error for Qt; the flag set in readResponseHeader() is
    // what makes it a failure here.
    const bool failed = requestAborted || finished->error() != QNetworkReply::NoError;
    if (failed) {
        const QString reason = HttpFailureText(finished);
        versionFile->remove();
        endWithoutOffer(reason.isEmpty() ? tr("The update server did not answer.") : reason);
        return;
    }
    if (!responseOk || !versionFile->open(QIODevice::ReadOnly)) {
        endWithoutOffer(tr("The version file cannot be read."));
        return;
    }
    QByteArray line = versionFile->readLine(4096);
    versionFile->close();
    const QString offered = QString::fromLatin1(line).trimmed();
    if (IsKnownVersion(offered)) {
        endWithoutOffer();
        return;
    }
    const UpdateKind kind = CompareOfferedVersion(offered, kProgramVersion);
    if (kind == UpdateKind::None) {
        endWithoutOffer();
        return;
    }
    openOffer(int(kind), offered);
}

// The record filled here stays in memory until QDownloadApp::OnOk() stores it after an install, so
// a declined version can be offered again by a later check.
void QCheckUpdate::openOffer(int kind, const QString& offeredVersion)
{
    gUpdateOffered = true;
    FillUpdateRecord(UpdateKind(kind), offeredVersion);
    QDialog* offer = nullptr;
    if (UpdateKind(kind) == UpdateKind::Major)
        offer = new QMajorUpdate(this, updateLink);
    else
        offer = new QShowUpdate(this, updateLink);
    hide();
    offer->show();
}

void QCheckUpdate::endWithoutOffer(const QString& failure)
{
    lastFailure = failure;
    gUpdateOffered = false;
    hide();
    // The flag is cleared before the signal goes out, so a connected slot sees the check as over
    // and a second ending stays silent. lastFailure is updated in either case.
    if (!gUpdateCheckRunning)
        return;
    gUpdateCheckRunning = false;
    if (failure.isEmpty())
        emit NoUpdates();
    else
        emit CheckFailed(failure);
}
