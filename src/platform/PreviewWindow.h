// The preview window: one picture, scaled to the window, or one audio or
// video file played with Qt Multimedia when it is built in.
#pragma once

#include <QDialog>
#include <QImage>

class QLabel;

class QPreviewWindow : public QDialog
{
    Q_OBJECT

public:
    explicit QPreviewWindow(const QString& path, QWidget* parent = nullptr);

    // True when this build can play audio and video.
    static bool CanPlayMedia();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicture(const QString& path);
    void playMedia(const QString& path);
    void scalePicture();

    QLabel* pictureLabel = nullptr;
    QImage picture;
};
