// Small helpers the update check and the download share for their requests.
#pragma once

#include <QString>
#include <QUrl>

class QNetworkReply;

// A file's address in the update folder that `updateLink` (ending in "/")
// names. Any user name or password in the link is dropped.
QUrl UpdateFileUrl(const QString& updateLink, const QString& fileName);

// True for an address the updater may fetch: valid, http or https.
bool IsUpdateUrl(const QUrl& url);

// The HTTP status of a reply, 0 before the header has arrived.
int HttpStatus(QNetworkReply* reply);

// Why a request failed: the reason phrase of a refused answer (such as
// "Not Found"), else the transfer error's text.
QString HttpFailureText(QNetworkReply* reply);
