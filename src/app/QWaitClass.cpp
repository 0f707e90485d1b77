// The wait dialog shown while the application gets ready.
#include "app/QWaitClass.h"

#include "app/HomeWindowOpener.h"
#include "app/LocalBackups.h"
#include "app/StartupMessage.h"
#include "app/state/AppState.h"

#include <QCoreApplication>
#include <QMovie>
#include <QTimer>

// Opens the home window after two events that may come in either order: the timer's first tick and
// the end of the start-up thread. Each sets its flag and calls OpenHomeWhenReady(), which acts
// once both are set. Both slots run on the GUI thread, so the flags need no lock.
QWaitClass::QWaitClass(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    initMovie = new QMovie(QStringLiteral(":/images/img_InitProgress.gif"), QByteArray(), this);
    ProgressLabel->setMovie(initMovie);
    initMovie->start();
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);

    FindConsoleUserHome();
    gLocalBackupFolders = ListLocalBackupFolders();
    ReadLocalBackupInfo(gLocalBackupFolders);
    // Lets the dialog paint after the blocking backup reads above.
    QCoreApplication::processEvents(QEventLoop::AllEvents);

    // The home window waits for the work folders: a job started from it must
    // never find them still being emptied.
    connect(&startThread, &QThread::finished, this, &QWaitClass::OnWorkFoldersReady);
    startThread.StartWorkFolderThread();

    initTimer = new QTimer(this);
    connect(initTimer, &QTimer::timeout, this, &QWaitClass::OnInitializeIOSRecovery);
    initTimer->setInterval(2000);
    initTimer->start();
}

QWaitClass::~QWaitClass()
{
    // Still null when start-up failed, which delete accepts.
    delete homeWindow;
}

void QWaitClass::OnInitializeIOSRecovery()
{
    initMovie->stop();
    // The timer repeats, so it is stopped at its first tick.
    initTimer->stop();
    timerDone = true;
    OpenHomeWhenReady();
}

void QWaitClass::OnWorkFoldersReady()
{
    foldersDone = true;
    OpenHomeWhenReady();
}

void QWaitClass::OpenHomeWhenReady()
{
    if (!timerDone || !foldersDone || homeWindow)
        return;
    hide();
    // The thread has finished by now, so this call does not block the GUI.
    const QString failure = startThread.FailureMessage();
    if (!failure.isEmpty()) {
        ShowStartupMessage(QMessageBox::Critical, failure);
        QCoreApplication::exit(2);
        return;
    }
    homeWindow = OpenHomeWindow();
}
