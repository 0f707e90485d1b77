// Saves pictures of the media views into the folder given as the first
// argument (for looking at them; not a test): the busy dialog, the flat Camera
// Roll list with its fallback icons, the timeline with a collapsed group, the
// album and apps library views, and the four attachment and photo-stream
// lists; then an album with a partly checked group, the "No preview
// available!" box and a picture previewed from the album view. The
// generated backups are scanned through the scan thread; the
// second argument is the build folder holding testdata/.
// Run it under a display server or QT_QPA_PLATFORM=offscreen. Each picture
// is taken once its window is on screen at its own size and laid out, in the
// program's own style and fonts.
#include "app/AppStyle.h"
#include "app/state/AppState.h"
#include "dbreader/ResultLists.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "views/MediaItemRoles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>

namespace {

void Pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Waits until `window` is on screen at the size it was given and its layouts
// have been applied: what a person would see. False when it was closed or
// never shown within five seconds.
bool WaitUntilShown(QWidget* window)
{
    const bool shown = QTest::qWaitFor(
        [window] {
            const QWindow* handle = window->windowHandle();
            return window->isVisible() && handle && handle->isExposed() &&
                   handle->size() == window->size();
        },
        5000);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    return shown && window->isVisible();
}

void Grab(QWidget* widget, const QString& folder, const QString& name)
{
    widget->show();
    widget->raise();
    WaitUntilShown(widget->window());
    // Time for the thumbnails in view to arrive.
    Pause(1500);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    widget->hide();
}

void Scan(QScanIPhoneRecovery* window, const QString& backup)
{
    window->ResetMediaViewsForScan();
    ClearResultLists();
    gBackupFolder = backup;
    window->scanThread.StartScanThread(1);
    window->scanThread.wait();
    QApplication::processEvents();
    QTreeWidget* tree = window->resultPage->treeWidget;
    tree->clear();
    int id = 1;
    for (const char* name : {"Camera Roll", "Photo Stream", "Message Attachments",
                             "WhatsApp Attachments", "Notes Attachment", "Apps Library"}) {
        auto* leaf = new QTreeWidgetItem(tree, {QLatin1String(name), QString::number(id++),
                                                QLatin1String(name), QStringLiteral("1")});
        leaf->setCheckState(0, Qt::Checked);
    }
}

// Saves the next modal window (a message box or the preview) once it is on
// screen at its size, then closes it.
void GrabNextModal(const QString& path)
{
    QTimer::singleShot(20, [path] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            GrabNextModal(path);
            return;
        }
        if (!WaitUntilShown(modal))
            std::fprintf(stderr, "show_media_views: %s was not shown in time\n",
                         qPrintable(QDir::toNativeSeparators(path)));
        modal->grab().save(path);
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->button(QMessageBox::Ok)->click();
        else
            modal->close();
    });
}

// A partly checked album group, the box of a file without preview and a
// preview opened from the album view.
void ShowSelectionAndPreview(QScanIPhoneRecovery* window, const QString& folder)
{
    while (!(gListViewFilled && gTimelineViewFilled && gAlbumViewFilled && gAppsViewFilled))
        Pause(50);
    QMetaObject::invokeMethod(window, "OnAlbumView");
    for (QListWidget* list : gAlbumLists) {
        if (list->count() < 2)
            continue;
        QListWidgetItem* item = list->item(1);
        item->setCheckState(Qt::Unchecked);
        emit list->itemClicked(item);
        break;
    }
    Pause(1500);
    window->resultPage->grab().save(folder + QStringLiteral("/album-partly-checked.png"));

    if (gAlbumLists.isEmpty()) {
        std::fprintf(stderr, "show_media_views: the backup lists no album; no album pictures\n");
        return;
    }
    auto* note = new QListWidgetItem(QStringLiteral("notes.txt"), gAlbumLists.first());
    GrabNextModal(folder + QStringLiteral("/no-preview-box.png"));
    emit gAlbumLists.first()->itemDoubleClicked(note);
    delete note;
    Pause(1100);
    for (QListWidget* list : gAlbumLists) {
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            if (!QImage(item->data(kMediaFilePathRole).toString()).isNull()) {
                GrabNextModal(folder + QStringLiteral("/album-preview.png"));
                emit list->itemDoubleClicked(item);
                return;
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    UseLayoutFontResolution();
    QApplication application(argc, argv);
    ApplyApplicationStyle();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString testData = (argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(".")) +
                             QStringLiteral("/testdata/");
    // Both generated backups must be there: without them the views stay empty
    // and there is nothing to show.
    for (const char* backup : {"mediaviews", "backup"}) {
        const QString path = testData + QLatin1String(backup);
        if (!QFileInfo(path + QStringLiteral("/Manifest.db")).isFile() &&
            !QFileInfo(path + QStringLiteral("/Manifest.mbdb")).isFile()) {
            std::fprintf(stderr,
                         "show_media_views: no generated backup at %s\n"
                         "usage: show_media_views OUTPUT_FOLDER BUILD_FOLDER (the build folder "
                         "holds testdata/, made by the test data generator)\n",
                         qPrintable(QDir::toNativeSeparators(path)));
            return 2;
        }
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "show_media_views: cannot make the folder %s\n",
                     qPrintable(QDir::toNativeSeparators(folder)));
        return 2;
    }
    QTemporaryDir work;
    InitWorkFolderPaths(work.path() + QStringLiteral("/"));
    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    window->resultPage->show();
    window->resultPage->frame2->show();

    Scan(window, testData + QStringLiteral("mediaviews"));
    window->FillMediaList(QStringLiteral("Camera Roll"));
    // The busy dialog while the load runs, with a frame of its animation.
    QLabel* animation = window->progressWait->label_Movie;
    if (WaitUntilShown(window->progressWait) &&
        QTest::qWaitFor(
            [animation] {
                return animation->movie() && !animation->movie()->currentPixmap().isNull();
            },
            2000) &&
        window->progressWait->isVisible())
        window->progressWait->grab().save(folder + QStringLiteral("/busy-dialog.png"));
    else
        std::fprintf(stderr, "show_media_views: the busy dialog closed before it was shown\n");
    while (window->progressWait->isVisible())
        Pause(50);
    Grab(window->listWidgetCameraRoll, folder, QStringLiteral("camera-roll-list"));
    Grab(window->scrollAreaTimeLine, folder, QStringLiteral("timeline"));
    if (!gTimelineCollapseButtons.isEmpty()) {
        gTimelineCollapseButtons.first()->setDown(true);
        emit gTimelineCollapseButtons.first()->pressed();
        gTimelineCollapseButtons.first()->setDown(false);
    }
    Grab(window->scrollAreaTimeLine, folder, QStringLiteral("timeline-collapsed"));
    Grab(window->scrollAreaAlbum, folder, QStringLiteral("album"));
    Grab(window->scrollAreaApps, folder, QStringLiteral("apps-library"));
    ShowSelectionAndPreview(window, folder);

    Scan(window, testData + QStringLiteral("backup"));
    const std::pair<const char*, QListWidget*> lists[] = {
        {"Photo Stream", window->listWidgetPhotoStream},
        {"Message Attachments", window->listWidgetMessageAttachments},
        {"WhatsApp Attachments", window->listWidgetWhatsAppAttachments},
        {"Notes Attachment", window->listWidgetNotesAttachment},
    };
    for (const auto& [name, list] : lists) {
        window->FillMediaList(QLatin1String(name));
        while (window->progressWait->isVisible())
            Pause(50);
        Grab(list, folder, QString::fromLatin1(name).replace(' ', '-').toLower());
    }
    window->FillMediaList(QStringLiteral("Camera Roll"));
    while (window->progressWait->isVisible())
        Pause(50);
    Grab(window->listWidgetCameraRoll, folder, QStringLiteral("camera-roll-main-backup"));
    Grab(window->scrollAreaApps, folder, QStringLiteral("apps-library-main-backup"));
    delete window;
    ClearResultLists();
    return 0;
}
