// The download and install dialog: fetches the update archive and its
// signature, shows progress, elapsed time and rate, verifies the signature,
// unpacks and installs, and asks the user to restart.
#pragma once

#include "ui_DownloadUpdate.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

class QKeyEvent;

// The two progress texts for `received` of `total` bytes (total 0 when not
// announced) after `elapsedMs`: the elapsed-time text, and the rate text,
// which is empty in the first second and before a whole megabyte has
// arrived (the label then keeps its last text).
struct DownloadProgressTexts
{
    QString timeElapsed;
    QString transferRate;
};
DownloadProgressTexts FormatDownloadProgress(qint64 received, qint64 total, qint64 elapsedMs);

class QDownloadApp : public QDialog, public Ui_DownloadUpdate
{
    Q_OBJECT

public:
    QDownloadApp(QWidget* parent, const QUrl& archiveUrl);

    // The installed "Kestrune.app" and the folder that holds it; found from
    // the running program when the install starts and still empty.
    QString installedBundlePath;
    QString installFolderPath;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void httpDownloadRequestFinished();
    void readResponseHeader();
    void updateDataReadProgress(qint64 received, qint64 total);
    void signatureRequestFinished();
    void OnOk();

private:
    void StartUpdateDownload();
    void writeArrivedData();
    void discardArchive();
    void showFailure(const QString& reason);
    void install(const QByteArray& signature);

    bool requestAborted = false;
    QElapsedTimer downloadTimer;
    QNetworkAccessManager* http = nullptr;
    QPointer<QNetworkReply> reply;
    QPointer<QNetworkReply> signatureReply;
    QFile* archiveFile = nullptr;
    QUrl archiveUrl;
};
