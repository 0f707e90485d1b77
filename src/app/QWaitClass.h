// The start-up wait dialog: reads the local backups, prepares the work folders
// on the start-up thread, then opens the home window.
#pragma once

#include "app/QThreadStart.h"
#include "ui_WaitDlg.h"

#include <QDialog>

class QMovie;
class QTimer;

class QWaitClass : public QDialog, public Ui::WaitDlg
{
    Q_OBJECT

public:
    explicit QWaitClass(QWidget* parent = nullptr);
    ~QWaitClass() override;

public slots:
    // The 2000 ms start-up timer has run out.
    void OnInitializeIOSRecovery();

protected:
    // Escape does not dismiss the dialog: with no window left, the program
    // would quit before the home window opens.
    void reject() override {}

private slots:
    void OnWorkFoldersReady();

private:
    // Opens the home window once both the timer and the start-up thread are done.
    void OpenHomeWhenReady();

    QWidget* homeWindow = nullptr;
    QMovie* initMovie = nullptr;
    QTimer* initTimer = nullptr;
    QThreadStart startThread;
    bool timerDone = false;
    bool foldersDone = false;
};
