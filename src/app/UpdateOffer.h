// The two update offers: QShowUpdate for a minor update ("Update") and
// QMajorUpdate for a major one ("Install"). Both show the offered version
// and either start the download or close.
#pragma once

#include "ui_ShowMajorVerAvail.h"
#include "ui_ShowUpdateAvail.h"

#include <QDialog>
#include <QUrl>

class QKeyEvent;

class QShowUpdate : public QDialog, public Ui_ShowUpdateAvail
{
    Q_OBJECT

public:
    QShowUpdate(QWidget* parent, const QString& updateLink);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void DownloadApp();
    void CancelDownload();

private:
    QString updateLink;
};

class QMajorUpdate : public QDialog, public Ui_ShowMajorVerAvail
{
    Q_OBJECT

public:
    QMajorUpdate(QWidget* parent, const QString& updateLink);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void DownloadApp();
    void CancelDownload();

private:
    QString updateLink;
};

// What both offers and the download dialog do with a key: Escape is ignored
// (the dialog stays open), every other key is taken and does nothing.
void SwallowDialogKey(QKeyEvent* event);
