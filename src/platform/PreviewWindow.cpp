// The preview window.
#include "platform/PreviewWindow.h"

#include "platform/HeifPictureFormat.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Qt Multimedia is optional: without it the preview hands media files to the
// desktop's default application.
#if __has_include(<QtMultimediaWidgets/QVideoWidget>)
#define KESTRUNE_HAVE_MULTIMEDIA 1
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QtMultimediaWidgets/QVideoWidget>
#endif

namespace {
const QSize kLargestStartSize(900, 700);
// Smaller windows are hard to find on a desktop and cut their own title.
const QSize kSmallestStartSize(320, 200);
} // namespace

bool QPreviewWindow::CanPlayMedia()
{
#ifdef KESTRUNE_HAVE_MULTIMEDIA
    return true;
#else
    return false;
#endif
}

// The content, not the file name's ending, decides between picture and media. The layout must
// exist first because both showPicture and playMedia add their widgets to it, and the HEIF format
// must be registered before the reader is asked whether it can read the file.
QPreviewWindow::QPreviewWindow(const QString& path, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - Kestrune"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RegisterHeifPictureFormat();
    if (QImageReader(path).canRead())
        showPicture(path);
    else
        playMedia(path);
}

void QPreviewWindow::showPicture(const QString& path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so the sizes used below are those of the upright
    // picture.
    reader.setAutoTransform(true);
    picture = reader.read();
    pictureLabel = new QLabel(this);
    pictureLabel->setAlignment(Qt::AlignCenter);
    // An explicit minimum replaces the label's own, which would follow its pixmap and keep the
    // window from being made smaller.
    pictureLabel->setMinimumSize(64, 64);
    pictureLabel->setStyleSheet(QStringLiteral("background: #202020;"));
    // canRead only probes the file, so a damaged picture can still fail here.
    if (picture.isNull())
        pictureLabel->setText(tr("This picture cannot be shown."));
    layout()->addWidget(pictureLabel);
    // Pictures open at their own size, large ones scaled down to fit and
    // tiny ones centred in a window of a usable size.
    QSize start = kSmallestStartSize;
    // A picture of 1800 x 700 starts at 900 x 350; one of 2000 x 100 shrinks to 900 x 45, and the
    // smallest size then raises the window to 900 x 200.
    if (!picture.isNull())
        start = picture.size().boundedTo(kLargestStartSize) == picture.size()
                    ? picture.size()
                    : picture.size().scaled(kLargestStartSize, Qt::KeepAspectRatio);
    // No pixmap is set here: the resize event that follows draws the picture through scalePicture.
    resize(start.expandedTo(kSmallestStartSize));
}

void QPreviewWindow::playMedia(const QString& path)
{
#ifdef KESTRUNE_HAVE_MULTIMEDIA
    auto* video = new QVideoWidget(this);
    auto* player = new QMediaPlayer(this);
    auto* audio = new QAudioOutput(this);
    player->setAudioOutput(audio);
    player->setVideoOutput(video);
    player->setSource(QUrl::fromLocalFile(path));
    auto* playButton = new QPushButton(tr("Pause"), this);
    // The player's state decides, not the button's text, so a click after the file has ended plays
    // it again.
    connect(playButton, &QPushButton::clicked, this, [player, playButton] {
        if (player->playbackState() == QMediaPlayer::PlayingState) {
            player->pause();
            playButton->setText(tr("Play"));
        } else {
            player->play();
            playButton->setText(tr("Pause"));
        }
    });
    layout()->addWidget(video);
    layout()->addWidget(playButton);
    resize(640, 400);
    player->play();
#else
    Q_UNUSED(path);
    auto* label = new QLabel(tr("This file cannot be played here."), this);
    layout()->addWidget(label);
#endif
}

void QPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    scalePicture();
}

void QPreviewWindow::scalePicture()
{
    // A media window has no label, and an unreadable picture must keep its message, which a pixmap
    // would replace.
    if (!pictureLabel || picture.isNull())
        return;
    const QSize room = pictureLabel->size();
    // Scaling starts from the full picture each time, so repeated resizing loses no detail.
    // Smaller pictures are not enlarged; 1600 x 800 in a 400 x 400 label becomes 400 x 200.
    pictureLabel->setPixmap(QPixmap::fromImage(
        picture.size().width() <= room.width() && picture.size().height() <= room.height()
            ? picture
            : picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
