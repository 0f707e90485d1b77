// The update check: fetches the one-line version file from the update
// folder, compares its version with ours and opens an offer, or ends with
// NoUpdates() (nothing newer) or CheckFailed() (server unreachable, HTTP
// error, version file not written). The dialog itself stays hidden.
#pragma once

#include "ui_CheckUpdate.h"

#include <QDialog>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

class QCheckUpdate : public QDialog, public Ui_CheckUpdate
{
    Q_OBJECT

public:
    // `linksFilePath`: the links file whose `UpdateLink` names the update folder.
    QCheckUpdate(QWidget* parent, const QString& linksFilePath);

    void StartVersionCheck();
    // Why the last check ended without an offer; empty when it found no
    // newer version or has not ended.
    QString LastFailure() const { return lastFailure; }

signals:
    void NoUpdates();
    void CheckFailed(const QString& reason);

public slots:
    void httpRequestFinished();
    void readResponseHeader();

private:
    void writeArrivedData();
    void openOffer(int kind, const QString& offeredVersion);
    void endWithoutOffer(const QString& failure = QString());

    QNetworkAccessManager* http = nullptr;
    QPointer<QNetworkReply> reply;
    bool requestAborted = false;
    QString localFilePath;
    bool responseOk = true;
    QFile* versionFile = nullptr;
    QString linksFilePath;
    QString updateLink;
    QString lastFailure;
};
