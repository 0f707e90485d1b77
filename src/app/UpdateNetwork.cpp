// Helpers of the update requests.
#include "app/UpdateNetwork.h"

#include <QNetworkReply>

// Builds and checks the addresses for the updater's requests and reads a status or a failure text
// from the replies. The address is plain concatenation, so a link ending in "updates" without the
// slash would give "updatesKestrune.txt".
QUrl UpdateFileUrl(const QString& updateLink, const QString& fileName)
{
    QUrl url(updateLink + fileName);
    // Credentials never come from the link.
    url.setUserInfo(QString());
    return url;
}

bool IsUpdateUrl(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

int HttpStatus(QNetworkReply* reply)
{
    // Without a status the attribute is an invalid QVariant, which toInt() turns into 0.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString HttpFailureText(QNetworkReply* reply)
{
    const int status = HttpStatus(reply);
    if (status != 0 && status != 200) {
        const QString phrase =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // HTTP/2 answers carry no reason phrase, so the number is shown in its place.
        return phrase.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : phrase;
    }
    return reply->errorString();
}
