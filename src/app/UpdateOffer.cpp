// The minor and the major update offer.
#include "app/UpdateOffer.h"

#include "app/UpdateDownload.h"
#include "app/UpdateNetwork.h"
#include "app/UpdateVersion.h"
#include "app/state/AppState.h"

#include <QFile>
#include <QKeyEvent>

// The pictures live in this static library; the linker keeps them only when
// something asks for them by name.
static void initImages()
{
    Q_INIT_RESOURCE(update_images);
}

namespace {

QString versionDetails(const char* context)
{
    return QCoreApplication::translate(context, "New version details: \n") +
           QCoreApplication::translate(context, "Update: Kestrune ") + ReadOfferedVersion() +
           QStringLiteral("\n");
}

// Starts the download as a child of the offer, which then hides.
void startDownload(QDialog* offer, const QString& updateLink)
{
    auto* download =
        new QDownloadApp(offer, UpdateFileUrl(updateLink, QStringLiteral("Kestrune.zip")));
    offer->hide();
    download->show();
}

void cancelOffer(QDialog* offer)
{
    if (QFile::exists(gVersionFilePath))
        QFile::remove(gVersionFilePath);
    offer->hide();
    gUpdateCheckRunning = false;
}

} // namespace

void SwallowDialogKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        event->ignore();
    else
        event->accept();
}

QShowUpdate::QShowUpdate(QWidget* parent, const QString& updateLink)
    : QDialog(parent), updateLink(updateLink)
{
    initImages();
    setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    connect(UpdateButton, &QPushButton::clicked, this, &QShowUpdate::DownloadApp);
    connect(CancelButton, &QPushButton::clicked, this, &QShowUpdate::CancelDownload);
    textEdit->append(versionDetails("QShowUpdate"));
}

void QShowUpdate::keyPressEvent(QKeyEvent* event)
{
    SwallowDialogKey(event);
}

void QShowUpdate::DownloadApp()
{
    startDownload(this, updateLink);
}

void QShowUpdate::CancelDownload()
{
    cancelOffer(this);
}

QMajorUpdate::QMajorUpdate(QWidget* parent, const QString& updateLink)
    : QDialog(parent), updateLink(updateLink)
{
    initImages();
    setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    connect(UpdateButton, &QPushButton::clicked, this, &QMajorUpdate::DownloadApp);
    connect(CancelButton, &QPushButton::clicked, this, &QMajorUpdate::CancelDownload);
    textEdit->append(versionDetails("QMajorUpdate"));
}

void QMajorUpdate::keyPressEvent(QKeyEvent* event)
{
    SwallowDialogKey(event);
}

void QMajorUpdate::DownloadApp()
{
    startDownload(this, updateLink);
}

void QMajorUpdate::CancelDownload()
{
    cancelOffer(this);
}
