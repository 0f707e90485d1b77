// The save bodies that copy files: Camera Roll, Photo Stream, the three
// attachment folders and the Apps Library with its packages. A fully checked
// category saves every file of its lists; a partly checked one the files
// whose items are checked in its media view, found by the path each item
// carries.
#include "recovery/QScanIPhoneRecovery.h"

#include "dbreader/BackupFileName.h"
#include "dbreader/ResultLists.h"
#include "export/CheckedMedia.h"
#include "export/ExportFiles.h"
#include "export/PackageRebuild.h"
#include "export/SaveRunContext.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QFile>
#include <QListWidget>
#include <QTreeWidgetItem>

namespace {
// What one body saves: all files, or the checked ones.
struct Selection
{
    // True when the category item itself is fully checked; `checked` then stays empty and is not
    // consulted.
    bool all = true;
    CheckedMedia checked;

    // Callers pass the path fields under which a list item may carry the record, plus the name
    // shown for it.
    bool Includes(const QStringList& paths, const QString& shownName) const
    {
        return all || checked.Contains(paths, shownName);
    }
};

// `categoryItem` must not be null. A state other than Qt::Checked, whether partial or unchecked,
// makes the selection depend on the items of `lists`.
Selection SelectionOf(QTreeWidgetItem* categoryItem, const QList<QListWidget*>& lists)
{
    Selection selection;
    selection.all = categoryItem->checkState(0) == Qt::Checked;
    // The views are walked once here, before the copy loop, and not again for each file.
    if (!selection.all)
        selection.checked = CollectCheckedMedia(lists);
    return selection;
}

// "a/b/c.jpg" gives "c.jpg"; a path without a slash comes back whole, and one ending in a slash
// gives an empty name.
QString LastNamePart(const QString& path)
{
    return path.section(QLatin1Char('/'), -1);
}

// A WhatsApp thumbnail is a JPEG picture: its last extension becomes "jpg".
QString SavedWhatsAppName(const StructFile& file)
{
    // These lists keep the extension in their fourth text.
    if (file.dateText.compare(QLatin1String("thumb"), Qt::CaseInsensitive) != 0)
        return file.fileName;
    // With the text "thumb", "abc.thumb" loses its last six characters and becomes "abc.jpg". A
    // name without that ending keeps all its characters, so "abc" also becomes "abc.jpg".
    const QString suffix = QLatin1Char('.') + file.dateText;
    QString name = file.fileName;
    if (name.endsWith(suffix, Qt::CaseInsensitive))
        name.chop(suffix.size());
    return name + QStringLiteral(".jpg");
}

// Saves every selected file of `files` into `folder`.
void SaveFileList(SaveRunContext& run, const Selection& selection, const QString& folder,
                  const QList<StructFile>& files, const QString& label, bool whatsAppNames)
{
    for (const StructFile& file : files) {
        // Asked before each file, so a stop takes effect inside a long list and not just between
        // categories.
        if (run.StopRequested())
            return;
        // Comes before the selection test so that a long stretch of skipped files also keeps the
        // window alive.
        run.KeepResponsive();
        // Matches on the name as listed, before SavedWhatsAppName changes it; the saved ".jpg"
        // name would not be the one recorded for the item.
        if (!selection.Includes({file.filePath, file.sourcePath, file.copyPath}, file.fileName))
            continue;
        const QString name = whatsAppNames ? SavedWhatsAppName(file) : file.fileName;
        // The file is written under `name`, while the last argument keeps the listed name, so the
        // two differ for a renamed thumbnail.
        run.SaveFile(folder, ResolveBackupSource(file.filePath), name, label, file.fileName);
    }
}
} // namespace

void QScanIPhoneRecovery::SaveCameraRoll(QTreeWidgetItem* categoryItem, SaveRunContext& run)
{
    // Gives the progress dialog a chance to paint the category label that was set just before this
    // body was called.
    run.LetEventsRun();
    run.LetEventsRun();
    const QString folder = run.MakeFolder({QStringLiteral("Camera Roll")});
    // An empty path means there is no folder to save into. The body then copies nothing, yet
    // StartSavingData still counts the category as finished unless a stop was requested.
    if (folder.isEmpty())
        return;
    // One media view serves all four lists below, so a single selection is built and shared.
    const Selection selection = SelectionOf(categoryItem, {listWidgetCameraRoll});
    const QString label = QStringLiteral("Saving Camera Roll....");
    // The four lists go into the same folder in this order. After a stop in one of them, the calls
    // for the rest return at their first file.
    for (const QList<StructFile>* files :
         {&gCameraRollVideos, &gCameraRollFiles, &gDeletedThumbnails, &gSyncedPhotos})
        SaveFileList(run, selection, folder, *files, label, false);
}

void QScanIPhoneRecovery::SavePhotoStream(QTreeWidgetItem* categoryItem, SaveRunContext& run)
{
    run.LetEventsRun();
    run.LetEventsRun();
    const QString folder = run.MakeFolder({QStringLiteral("Photo Stream")});
    if (folder.isEmpty())
        return;
    // The temporary selection lives until the call returns, so passing it by reference holds for
    // the whole loop.
    SaveFileList(run, SelectionOf(categoryItem, {listWidgetPhotoStream}), folder, gPhotoStreamFiles,
                 QStringLiteral("Saving Photo Stream...."), false);
}

void QScanIPhoneRecovery::SaveMessageAttachments(QTreeWidgetItem* categoryItem, SaveRunContext& run)
{
    const QString folder = run.MakeFolder({QStringLiteral("Message Attachment")});
    if (folder.isEmpty())
        return;
    const Selection selection = SelectionOf(categoryItem, {listWidgetMessageAttachments});
    // A linked list, not a QList: a null head means no attachments and leaves the new folder
    // without files from here.
    for (const StructAttachment* attachment = gAttachmentList; attachment;
         attachment = attachment->next) {
        if (run.StopRequested())
            return;
        run.KeepResponsive();
        // A cloud backup's records carry no file name: the file's own name serves.
        const QString name = attachment->fileName.isEmpty() ? LastNamePart(attachment->filePath)
                                                            : attachment->fileName;
        // The name is settled before this test because the fallback has to serve for matching, for
        // saving and for the report alike.
        if (!selection.Includes({attachment->filePath}, name))
            continue;
        run.SaveFile(folder, ResolveBackupSource(attachment->filePath), name,
                     QStringLiteral("Saving Message Attachment...."), name);
    }
}

void QScanIPhoneRecovery::SaveWhatsAppAttachments(QTreeWidgetItem* categoryItem,
                                                  SaveRunContext& run)
{
    const QString folder = run.MakeFolder({QStringLiteral("WhatsApp Attachments")});
    if (folder.isEmpty())
        return;
    const Selection selection = SelectionOf(categoryItem, {listWidgetWhatsAppAttachments});
    const QString label = QStringLiteral("Saving WhatsApp Attachments....");
    // Passing true turns on the thumbnail renaming, which the Camera Roll and Photo Stream bodies
    // leave off.
    for (const QList<StructFile>* files :
         {&gWhatsAppCopiedFiles, &gWhatsAppDocFiles, &gWhatsAppMediaFiles})
        SaveFileList(run, selection, folder, *files, label, true);
    // Contact cards are records of another type, so they need their own loop. It shares the
    // folder, label and selection, and a stop during the lists above ends it at its first card.
    for (const StructVCardFile& card : gVCardFiles) {
        if (run.StopRequested())
            return;
        run.KeepResponsive();
        // The card's path is used as it stands; unlike the other attachments, it does not go
        // through ResolveBackupSource.
        if (selection.Includes({card.path}, card.fileName))
            run.SaveFile(folder, card.path, card.fileName, label, card.fileName);
    }
}

void QScanIPhoneRecovery::SaveNotesAttachments(QTreeWidgetItem* categoryItem, SaveRunContext& run)
{
    const QString folder = run.MakeFolder({QStringLiteral("Notes Attachment")});
    if (folder.isEmpty())
        return;
    const Selection selection = SelectionOf(categoryItem, {listWidgetNotesAttachment});
    for (const StructNotesAttachmentIOS9& attachment : gNoteAttachmentsIOS9) {
        if (run.StopRequested())
            return;
        run.KeepResponsive();
        // Matched by its stored path, before ResolveBackupSource turns that into the path to copy
        // from.
        if (!selection.Includes({attachment.filePath}, attachment.fileName))
            continue;
        run.SaveFile(folder, ResolveBackupSource(attachment.filePath), attachment.fileName,
                     QStringLiteral("Saving Notes Attachment...."), attachment.fileName);
    }
}

void QScanIPhoneRecovery::SaveAppsLibrary(QTreeWidgetItem* categoryItem, SaveRunContext& run)
{
    const QString appsFolder = run.MakeFolder({QStringLiteral("AppsLibrary")});
    if (appsFolder.isEmpty())
        return;
    // The documents are spread over several views, so the checked items of all of them are
    // gathered into one selection.
    const Selection selection = SelectionOf(categoryItem, gAppsLists);
    const QString label = QStringLiteral("Saving Apps Library....");
    for (const StructAppsLibrary& document : gAppsLibrary) {
        if (run.StopRequested())
            return;
        run.KeepResponsive();
        // A document is selected when an item matches either its file path or its domain path.
        if (!selection.Includes({document.filePath, document.domainPath}, document.fileName))
            continue;
        // Made after the selection test, so an app with nothing selected gets no folder. The call
        // repeats for each further document of the same app.
        const QString appFolder = run.MakeFolderIn(appsFolder, {document.appName});
        // A missing app folder skips this document alone; the loop goes on to the next one.
        if (appFolder.isEmpty())
            continue;
        // A document with this extension, in upper or lower case, is rebuilt as a package folder
        // from its parts instead of being copied as one file.
        if (document.extension.compare(QLatin1String("key"), Qt::CaseInsensitive) == 0) {
            run.Progress().ResetBar(100);
            run.Progress().ShowLabel(label);
            // CopyKeynoteFile adds the slash itself, so the closing one is cut here:
            // "AppsLibrary/Name/" is passed as "AppsLibrary/Name".
            CopyKeynoteFile(document, document.fileName, appFolder.chopped(1));
        } else {
            run.SaveFile(appFolder, ResolveBackupSource(document.filePath), document.fileName,
                         label, document.fileName);
        }
    }
}

void QScanIPhoneRecovery::CopyKeynoteFile(StructAppsLibrary document, QString folderName,
                                          QString appFolder)
{
    // The run is reached through `activeSave`, which is set while StartSavingData runs; outside a
    // run the call does nothing.
    if (!activeSave)
        return;
    // The package becomes a folder named after the document, so "Talk.key" is a directory inside
    // the app's folder.
    const QString packageFolder =
        activeSave->MakeFolderIn(appFolder + QLatin1Char('/'), {folderName});
    if (packageFolder.isEmpty())
        return;
    QList<StructAppsLibrary> entries;
    entries.reserve(gKeynoteFiles.size());
    // Each entry is taken by value so that its path can be resolved without changing
    // gKeynoteFiles. The next document needs the stored paths again, and resolving an already
    // resolved path would start from the wrong text.
    for (StructAppsLibrary entry : gKeynoteFiles) {
        entry.filePath = ResolveBackupSource(entry.filePath);
        entries.append(entry);
    }
    RebuildPackage(*activeSave, document, packageFolder, entries,
                   QStringLiteral("Saving Apps Library...."));
}
