// The two update offers: QShowUpdate for a minor update ("Update") and
// QMajorUpdate for a major one ("Install"). Both show the offered version
// and either start the download or close; QUpdateOffer holds what they share.
#pragma once

#include "ui_ShowMajorVerAvail.h"
#include "ui_ShowUpdateAvail.h"

#include <QDialog>

class QKeyEvent;
class QPushButton;
class QTextEdit;

// What both offers and the download dialog do with a key: Escape is ignored
// (the dialog stays open), every other key is taken and does nothing.
void SwallowDialogKey(QKeyEvent* event);

class QUpdateOffer : public QDialog
{
    Q_OBJECT

protected:
    QUpdateOffer(QWidget* parent, const QString& updateLink);
    // Wires the form's buttons and shows the version details (texts in `context`).
    void setUpOffer(QPushButton* updateButton, QPushButton* cancelButton, QTextEdit* details,
                    const char* context);
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void DownloadApp();
    void CancelDownload();

private:
    QString updateLink;
};

class QShowUpdate : public QUpdateOffer, public Ui_ShowUpdateAvail
{
    Q_OBJECT

public:
    QShowUpdate(QWidget* parent, const QString& updateLink);
};

class QMajorUpdate : public QUpdateOffer, public Ui_ShowMajorVerAvail
{
    Q_OBJECT

public:
    QMajorUpdate(QWidget* parent, const QString& updateLink);
};
