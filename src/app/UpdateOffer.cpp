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
    // Qt requires this macro to be used outside any namespace, hence the plain static function.
    Q_INIT_RESOURCE(update_images);
}

// QDialog's own handler would close the dialog on Escape and press the default button on Enter.
// The callers do not pass the event on to it, so neither happens.
void SwallowDialogKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        event->ignore();
    else
        event->accept();
}

QUpdateOffer::QUpdateOffer(QWidget* parent, const QString& updateLink)
    : QDialog(parent), updateLink(updateLink)
{
    initImages();
    setWindowModality(Qt::ApplicationModal);
}

// The derived constructors call this after setupUi(), since the widgets do not exist while the
// base constructor runs. It must also run before the version file is deleted, because
// ReadOfferedVersion() reads it.
void QUpdateOffer::setUpOffer(QPushButton* updateButton, QPushButton* cancelButton,
                              QTextEdit* details, const char* context)
{
    connect(updateButton, &QPushButton::clicked, this, &QUpdateOffer::DownloadApp);
    connect(cancelButton, &QPushButton::clicked, this, &QUpdateOffer::CancelDownload);
    details->append(QCoreApplication::translate(context, "New version details: \n") +
                    QCoreApplication::translate(context, "Update: Kestrune ") +
                    ReadOfferedVersion() + QStringLiteral("\n"));
}

void QUpdateOffer::keyPressEvent(QKeyEvent* event)
{
    SwallowDialogKey(event);
}

void QUpdateOffer::DownloadApp()
{
    // The download already starts in this constructor. The dialog is a child of the offer, so the
    // hidden offer has to stay alive as long as the download runs.
    auto* download =
        new QDownloadApp(this, UpdateFileUrl(updateLink, QStringLiteral("Kestrune.zip")));
    hide();
    download->show();
}

// Closes the offer without emitting NoUpdates() or CheckFailed(); clearing gUpdateCheckRunning is
// what marks the check as over.
void QUpdateOffer::CancelDownload()
{
    if (QFile::exists(gVersionFilePath))
        QFile::remove(gVersionFilePath);
    hide();
    gUpdateCheckRunning = false;
}

QShowUpdate::QShowUpdate(QWidget* parent, const QString& updateLink)
    : QUpdateOffer(parent, updateLink)
{
    setupUi(this);
    setUpOffer(UpdateButton, CancelButton, textEdit, "QShowUpdate");
}

QMajorUpdate::QMajorUpdate(QWidget* parent, const QString& updateLink)
    : QUpdateOffer(parent, updateLink)
{
    setupUi(this);
    setUpOffer(UpdateButton, CancelButton, textEdit, "QMajorUpdate");
}
