// The save bodies that write the contacts (their page, pictures and vCard
// files) and the two chat pages (Messages and WhatsApp) with their pictures.
// The contacts come from the contact code; the pages are built by the plain
// page builders of src/export; this file only picks the rows and folders.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/state/AppState.h"
#include "contacts/ContactFields.h"
#include "contacts/ContactLookups.h"
#include "contacts/ContactSaveWalk.h"
#include "contacts/ContactState.h"
#include "contacts/ContactVCardFiles.h"
#include "contacts/ContactsPage.h"
#include "dbreader/BackupFileName.h"
#include "dbreader/ResultLists.h"
#include "export/HtmlPage.h"
#include "export/MessagesPage.h"
#include "export/PageFileWriter.h"
#include "export/PageFolder.h"
#include "export/SaveCategories.h"
#include "export/SaveRunContext.h"
#include "export/WhatsAppPage.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/NoteAttachments.h"
#include "results/RecordListFilters.h"

#include <QFileInfo>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The record lists' check box column and the hidden column with the
// conversation's or chat's number.
constexpr int kCheckColumn = 1;
constexpr int kChatNumberColumn = 4;

// The numbers of the rows of `list` that are checked and shown, in the order
// on screen.
QList<int32_t> CheckedShownChatNumbers(QTreeWidget* list)
{
    QList<int32_t> numbers;
    if (list == nullptr)
        return numbers;
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        const QTreeWidgetItem* row = *it;
        if (row->checkState(kCheckColumn) != Qt::Checked || row->isHidden())
            continue;
        // A text that is no number gives 0, which no conversation or chat has.
        numbers.append(row->text(kChatNumberColumn).toInt());
    }
    return numbers;
}

ContactSaveHooks RunHooks(SaveRunContext& run)
{
    return {[&run] { return run.StopRequested(); }, [&run] { run.KeepResponsive(); }};
}

// The contacts of a save: `checkedRows` null for every contact, else the
// checked rows of that list.
void SaveContacts(SaveRunContext& run, QTreeWidget* checkedRows)
{
    const QString contactsFolder =
        PreparePageFolder(run, "Contacts", {"delete.png", "contact.png"});
    if (contactsFolder.isEmpty())
        return;
    run.MakeFolderIn(contactsFolder, {QStringLiteral("VCF")});
    InitializeContactFieldKeys();
    gContactDetails.clear();
    gContactSaveFailures.clear();
    // A page left open by an earlier save that ended abruptly is not continued.
    FinishContactsPage();

    const bool deletedOnly = ShowsDeletedOnly(QStringLiteral("Contacts"));
    const ContactSaveHooks hooks = RunHooks(run);
    const ContactSaver toPage = [](int32_t, bool live) {
        AppendContactToPage(gSavePath, gSaveFolderName, live);
    };
    const bool completed = checkedRows == nullptr
                               ? ForEachSavedContact(deletedOnly, hooks, toPage)
                               : ForEachCheckedContact(checkedRows, deletedOnly, hooks, toPage);
    // Also after a stop: the page keeps the contacts written so far, and the
    // next save's page starts with its head.
    FinishContactsPage();
    if (completed) {
        if (checkedRows == nullptr)
            SaveAllContactVCards(gSavePath, deletedOnly, hooks);
        else
            SaveCheckedContactVCards(gSavePath, checkedRows, deletedOnly, hooks);
    }
    for (const NotSavedItem& failure : std::as_const(gContactSaveFailures))
        run.Report().AddNotSaved(failure.item, failure.reason);
    gContactSaveFailures.clear();
}

// The "Images" folder of a page folder, or an empty text when it could not
// be made (the pictures are then not copied).
QString ImagesFolderOf(const QString& pageFolder)
{
    const QString images = pageFolder + QStringLiteral("Images/");
    return QFileInfo(images).isDir() ? images : QString();
}

// Writes a chat page through `compose`, in blocks as it grows. The page
// goes into the report when it cannot be written; the pictures are copied
// all the same.
void WriteChatPage(SaveRunContext& run, const QString& path, const QString& reportName,
                   const std::function<void(const ChatPageOutput&)>& compose)
{
    PageFileWriter page(path, PageEncoding::Utf8);
    page.Open();
    compose([&page](const QString& text) { page.Append(text); });
    if (!page.Finish())
        run.Report().AddNotSaved(reportName, page.Problem());
}

void SaveMessagesPage(SaveRunContext& run, QTreeWidget* list)
{
    const QString folder = PreparePageFolder(
        run, "Messages",
        {"draft.png", "delete.png", "vcf.png", "video.png", "audio.png", "pdf.png"});
    if (folder.isEmpty())
        return;
    const QString imagesFolder = ImagesFolderOf(folder);
    const ChatContactLookups lookups{
        [](const QString& handle) { return FindContactNameByNumber(handle); },
        [](const QString& handle) { return FindContactByValue(handle); }};
    WriteChatPage(run, folder + QStringLiteral("Message.html"),
                  QStringLiteral("Messages/Message.html"), [&](const ChatPageOutput& out) {
                      WriteMessagesPage(run, imagesFolder, gSaveFolderName,
                                        CheckedShownChatNumbers(list),
                                        ShowsDeletedOnly(QStringLiteral("Messages")), lookups, out);
                  });
}

// Where the picture of a WhatsApp message lies: the downloaded file itself
// for a cloud backup, else the backup's (or its decrypted copy's) file.
QString WhatsAppPictureSource(const QString& mediaPath)
{
    if (gCloudMode)
        return mediaPath;
    const QString found = BackupFileOf(mediaPath);
    // A missing file keeps the name it would have, so that its copy fails and is reported.
    return found.isEmpty() ? BackupReadFolder() + QLatin1Char('/') + BackupFileName(mediaPath)
                           : found;
}

void SaveWhatsAppPage(SaveRunContext& run, QTreeWidget* list)
{
    const QString folder =
        PreparePageFolder(run, "WhatsApp",
                          {"draft.png", "delete.png", "vcf.png", "video.png", "audio.png",
                           "ContactPic.png", "WhatsGroup.png", "location.png", "pdf.png"});
    if (folder.isEmpty())
        return;
    const QString imagesFolder = ImagesFolderOf(folder);
    WriteChatPage(run, folder + QStringLiteral("WhatsApp.html"),
                  QStringLiteral("WhatsApp/WhatsApp.html"), [&](const ChatPageOutput& out) {
                      WriteWhatsAppPage(
                          run, imagesFolder, gSaveFolderName, CheckedShownChatNumbers(list),
                          ShowsDeletedOnly(QStringLiteral("WhatsApp")), WhatsAppPictureSource, out);
                  });
}

} // namespace

void QScanIPhoneRecovery::SaveContactsAndChats(SaveBody body, SaveRunContext& run)
{
    switch (body) {
    case SaveBody::AllContacts:
        SaveContacts(run, nullptr);
        break;
    case SaveBody::SelectedContacts:
        SaveContacts(run, treeWidgetContacts);
        break;
    case SaveBody::Messages:
        SaveMessagesPage(run, treeWidgetMessages);
        break;
    case SaveBody::WhatsApp:
        SaveWhatsAppPage(run, treeWidgetWhatsApp);
        break;
    default:
        break;
    }
}
