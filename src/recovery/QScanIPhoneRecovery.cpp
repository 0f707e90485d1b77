// The recovery window: construction, the widgets its forms lack, destruction.
#include "recovery/QScanIPhoneRecovery.h"

#include "recovery/ButtonFaceSheets.h"
#include "recovery/CloudSignIn.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QEncPassDialog.h"
#include "recovery/QIPhoneDetailWdgt.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/QSaveDialog.h"
#include "recovery/QSaveProgressDialog.h"
#include "recovery/QTrustDialog.h"
#include "recovery/myLabel.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMovie>
#include <QScrollArea>
#include <QTextEdit>
#include <QTreeWidget>

// The pictures live in a static library: their registration has to be
// referenced from linked code. (The macro cannot be used inside a namespace.)
static void RegisterRecoveryImages()
{
    Q_INIT_RESOURCE(recovery_images);
}

namespace {

// The list starts hidden at the given size and is freed by its parent. Static movement keeps the
// user from dragging items about, which icon mode would otherwise allow.
QListWidget* NewMediaList(QWidget* parent, QSize size)
{
    auto* list = new QListWidget(parent);
    list->resize(size);
    list->setViewMode(QListView::IconMode);
    list->setMovement(QListView::Static);
    list->hide();
    return list;
}

QTreeWidget* NewRecordList(QWidget* parent, QSize size)
{
    auto* list = new QTreeWidget(parent);
    list->resize(size);
    // With sorting on, a row added or changed later moves to its sorted place at once, so a row's
    // index must not be kept across an insert.
    list->setSortingEnabled(true);
    list->hide();
    return list;
}

// The area has no parent, so the caller must free it; the destructor does so. The palette is
// copied as it stands, so gViewPalette has to be filled before this is called.
QScrollArea* NewViewScrollArea(QSize size)
{
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->resize(size);
    area->setPalette(gViewPalette);
    area->setWidgetResizable(true);
    area->hide();
    return area;
}

// The grey rich-text placeholder shown over an empty cloud field.
QString PlaceholderText(const QString& text)
{
    // Escaping makes an ampersand or angle bracket in a translated text show as itself instead of
    // being read as part of the HTML.
    return QStringLiteral(
               "<html><head/><body><p style=\"margin:0px;\"><span style=\" font-family:'Lucida "
               "Grande'; font-size:13pt; font-weight:400; font-style:normal; color:#9a9a9a;\">%1"
               "</span></p></body></html>")
        .arg(text.toHtmlEscaped());
}

} // namespace

// The threads are members without a parent: they are destroyed with this window, so each must have
// left its run by then.
QScanIPhoneRecovery::QScanIPhoneRecovery(QWidget* parent, int pageMode)
    : QWidget(parent), scanThread(nullptr), backupThread(nullptr), decryptThread(nullptr),
      iCloudThread(nullptr), listViewThread(nullptr), timeLineViewThread(nullptr),
      albumViewThread(nullptr)
{
    // Has to come before the first ":/images/" path is opened, as CreateChildWidgets does for the
    // scan movie; an unregistered picture would not be found.
    RegisterRecoveryImages();
    setupUi(this);
    gScanPage = this;
    gRecoveryPageMode = pageMode;
    CreateChildWidgets();
    // Needs the pages, lists and dialogs built just above, because a connection to a null object
    // fails.
    ConnectSignalsAndSlots();
    // A program that quits while a job runs ends that job and waits for it, so
    // that no worker outlives the objects it reports to.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // The order matters: the jobs are told to end first, or the wait would last as long as
        // they do, and the decrypted backup goes only when no worker can still be reading it.
        EndRunningJobs();
        WaitForThreads();
        RemoveDecryptedBackup();
        ForgetCloudAccount();
    });
    // Stays last, since it shows the first page and may start a device backup at once, which
    // relies on the finished widgets and connections.
    InitializeScanMode();
}

QScanIPhoneRecovery::~QScanIPhoneRecovery()
{
    // Destroying a QThread that still runs aborts the program, so the wait precedes every delete.
    // Only the media loaders are told to stop here; another job is waited out unless
    // EndRunningJobs was called before.
    WaitForThreads();
    // The window goes home or the program ends: the decrypted copy of a
    // backup is of no more use once no scan can read it.
    RemoveDecryptedBackup();
    // A newer window may have put itself into these globals since, so each is cleared only while
    // it still points to this window's own object.
    if (gScanPage == this)
        gScanPage = nullptr;
    if (gCloudPage == cloudPage)
        gCloudPage = nullptr;
    // The pages without a parent, with everything built inside them. The
    // views' scroll areas go first: once the media frame holds them, they
    // would go with the result page.
    delete scrollAreaTimeLine;
    delete scrollAreaAlbum;
    delete scrollAreaApps;
    delete resultPage;
    delete deviceListPage;
    delete cloudPage;
    delete trustPage;
    delete progressWait;
    delete scanMovie;
    // May still be null, as this file never creates it; deleting null does nothing.
    delete sourceMovie;
}

void QScanIPhoneRecovery::WaitForThreads()
{
    // The media loaders wait for work until they are told to stop.
    for (MediaViewLoaderThread* loader : std::initializer_list<MediaViewLoaderThread*>{
             &albumViewThread, &timeLineViewThread, &listViewThread})
        loader->StopLoading();
    // wait() returns at once for a thread that never started or has finished, so calling this
    // again is harmless, as when the window is destroyed after aboutToQuit.
    for (QThread* thread :
         std::initializer_list<QThread*>{&albumViewThread, &timeLineViewThread, &listViewThread,
                                         &iCloudThread, &decryptThread, &backupThread, &scanThread})
        thread->wait();
}

// Asks the backup, decryption, cloud and scan workers to end without waiting for their threads;
// follow it with WaitForThreads before freeing what they use.
void QScanIPhoneRecovery::EndRunningJobs()
{
    StopMediaViews();
    backupThread.StopJob();
    decryptThread.StopJob();
    iCloudThread.StopJob();
    // The flag is raised only for a running scan, so that ending the other jobs does not leave a
    // stop request behind with no scan to answer it.
    if (scanThread.isRunning())
        gStopRequested = true;
}

void QScanIPhoneRecovery::CreateChildWidgets()
{
    // All three colour groups get the same brushes, so the views keep their white background when
    // the window loses focus or a list is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        gViewPalette.setBrush(group, QPalette::Base, QBrush(QColor(255, 255, 255)));
        gViewPalette.setBrush(group, QPalette::Window, QBrush(QColor(255, 255, 255)));
        gViewPalette.setBrush(group, QPalette::AlternateBase, QBrush(QColor(240, 240, 240)));
    }

    resultPage = new QIPhonePreviewWdgt(nullptr);
    resultPage->setPalette(gViewPalette);
    resultPage->frame->setFrameShape(QFrame::StyledPanel);
    // The sizes come from the form as setupUi left it and are applied once; the lists made below
    // are in no layout here, so they do not follow a later resize.
    const int frameWidth = resultPage->frame->width();
    const int frameHeight = resultPage->frame->height();
    const QSize mediaSize = resultPage->frame2->size();
    // Integer division drops the remainder: a frame 802 wide gives a quarter of 200, so lists
    // beside the preview are 550 wide, and textEditPreview starts at 551, one pixel further on,
    // with a width of 252.
    const int quarter = frameWidth / 4;
    const QSize withPreview(int(quarter * 2.75), frameHeight);
    const QSize wholeFrame(frameWidth, frameHeight);

    listWidgetCameraRoll = NewMediaList(resultPage->frame2, mediaSize);
    listWidgetPhotoStream = NewMediaList(resultPage->frame2, mediaSize);
    listWidgetMessageAttachments = NewMediaList(resultPage->frame2, mediaSize);
    listWidgetWhatsAppAttachments = NewMediaList(resultPage->frame2, mediaSize);
    listWidgetNotesAttachment = NewMediaList(resultPage->frame2, mediaSize);

    treeWidgetContacts = NewRecordList(resultPage->frame, withPreview);
    treeWidgetCalendar = NewRecordList(resultPage->frame, withPreview);
    treeWidgetNotes = NewRecordList(resultPage->frame, withPreview);
    treeWidgetNotes->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    treeWidgetReminders = NewRecordList(resultPage->frame, withPreview);
    // Bookmarks, like the call history below, take the whole frame width and leave no room beside
    // them for textEditPreview.
    treeWidgetSafariBookmarks = NewRecordList(resultPage->frame, wholeFrame);
    // Unlike the other record lists, this one sits in frame2 at the size of the media lists.
    treeWidgetVoiceMemos = NewRecordList(resultPage->frame2, mediaSize);
    treeWidgetCallHistory = NewRecordList(resultPage->frame, wholeFrame);
    treeWidgetMessages = NewRecordList(resultPage->frame, withPreview);
    treeWidgetWhatsApp = NewRecordList(resultPage->frame, withPreview);

    deviceListPage = new QIPhoneDetailWdgt(nullptr);

    cloudPage = new QCloudWidget(nullptr);
    gCloudPage = cloudPage;
    QTreeWidget* cloudList = cloudPage->treeWidget;
    cloudList->setSortingEnabled(true);
    // The count is set before the labels because only six labels follow: setHeaderLabels adds
    // columns when there are too few but never removes any, so all ten remain.
    cloudList->setColumnCount(10);
    // Columns 4 to 9 carry each row's data for the cloud code and stay hidden.
    cloudList->setHeaderLabels(
        {QStringLiteral("      Media Name"), QStringLiteral("              Date"),
         QStringLiteral(" iOS Version"), QStringLiteral("      iCloud Id"), QString(), QString()});
    for (int column = 4; column < 10; ++column)
        cloudList->setColumnHidden(column, true);
    cloudList->setAlternatingRowColors(true);
    // Room for each header text at the interface font; together the list's width.
    const int columnWidths[] = {245, 160, 85, 195};
    // The four widths add up to 685. The hidden columns take no space, so a change to one width
    // has to be balanced in another.
    for (int column = 0; column < 4; ++column)
        cloudList->header()->resizeSection(column, columnWidths[column]);
    cloudList->header()->setSectionsMovable(false);
    cloudPage->SignInButton->setEnabled(false);
    cloudPage->SignOutButton->hide();

    // Each label lies over its input field and would swallow the click meant for it, so its
    // clicked signal is passed to a slot of this window.
    appleIdPlaceholder = new myLabel(cloudPage->frame);
    passwordPlaceholder = new myLabel(cloudPage->frame_2);
    connect(appleIdPlaceholder, &myLabel::clicked, this, &QScanIPhoneRecovery::slotLabelIdClicked);
    connect(passwordPlaceholder, &myLabel::clicked, this,
            &QScanIPhoneRecovery::slotLabelPassClicked);
    // One line of the 13 pt placeholder text needs 22 pixels at this desktop's
    // resolution; the password placeholder also needs the width of "Required".
    appleIdPlaceholder->setGeometry(90, 10, 141, 22);
    passwordPlaceholder->setGeometry(90, 10, 80, 22);
    appleIdPlaceholder->setText(
        PlaceholderText(QCoreApplication::translate("iCloudWidget", "you@icloud.com")));
    passwordPlaceholder->setText(
        PlaceholderText(QCoreApplication::translate("iCloudWidget", "Required")));

    scrollAreaTimeLine = NewViewScrollArea(mediaSize);
    scrollAreaAlbum = NewViewScrollArea(mediaSize);
    scrollAreaApps = NewViewScrollArea(mediaSize);

    progressPanel = new QIPhoneProgressWdgt(resultPage->frame);
    progressPanel->hide();
    resultPage->hide();

    textEditPreview = new QTextEdit(resultPage->frame);
    textEditPreview->setGeometry(int(quarter * 2.75 + 1.0), 0, int(quarter * 1.26), frameHeight);
    textEditPreview->hide();
    // Must precede setTextInteractionFlags: setReadOnly replaces the interaction flags with its
    // own, which would drop the selection by keyboard allowed below.
    textEditPreview->setReadOnly(true);
    textEditPreview->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                             Qt::TextSelectableByKeyboard);

    // The dialogs given this window as parent are freed with it; progressWait and trustPage have
    // none and are deleted in the destructor.
    saveDialog = new QSaveDialog(this);
    saveProgressDialog = new QSaveProgressDialog(this);
    encPassDialog = new QEncPassDialog(this);
    progressWait = new QProgressWait(nullptr);
    progressWait->hide();
    trustPage = new QTrustDialog(nullptr);
    trustPage->hide();

    scanMovie = new QMovie(QStringLiteral(":/images/img_Scan.gif"));

    resultPage->ListView_Button->setStyleSheet(BorderImageSheet(
        {"ListView1_normal.png", {}, "ListView1_pressed.png", "ListView1_down.png", {}, 28, 32}));
    resultPage->TimeView_Button->setStyleSheet(BorderImageSheet(
        {"ListView2_normal.png", {}, "ListView2_pressed.png", "ListView2_down.png", {}, 28, 32}));
    resultPage->AlbumView_Button->setStyleSheet(BorderImageSheet(
        {"ListView3_normal.png", {}, "ListView3_pressed.png", "ListView3_down.png", {}, 28, 32}));
    resultPage->SaveButton->setStyleSheet(BorderImageSheet(
        {"img_Save.png", "img_SaveH.png", "img_SaveP.png", {}, "img_SaveD.png", 117, 32}));
    // Built once, as the result page and the save progress dialog show the same Stop button.
    const QString stopSheet = BorderImageSheet(
        {"img_Stop.png", "img_StopH.png", "img_StopP.png", {}, "img_StopD.png", 117, 32});
    resultPage->StopButton->setStyleSheet(stopSheet);
    saveProgressDialog->StopButton->setStyleSheet(stopSheet);
    cloudPage->SignInButton->setStyleSheet(BorderImageSheet({"iCloudLoginBtn_normal.png",
                                                             "iCloudLoginBtn_normal.png",
                                                             "iCloudLoginBtn_normal.png",
                                                             {},
                                                             "iCloudLoginBtn_dis.png",
                                                             31,
                                                             31}));

    // The layout moves the three view buttons into frame_Buttons and, with no spacing or margins,
    // sets them edge to edge like one control.
    auto* viewButtons = new QHBoxLayout(resultPage->frame_Buttons);
    viewButtons->setSpacing(0);
    viewButtons->setContentsMargins(0, 0, 0, 0);
    viewButtons->addWidget(resultPage->ListView_Button);
    viewButtons->addWidget(resultPage->TimeView_Button);
    viewButtons->addWidget(resultPage->AlbumView_Button);

    StyleToolbarButtons();
}
