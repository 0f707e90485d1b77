// Record numbers and result counters.
//
// Record numbers run 1, 2, 3 ... in list order; persons and multi-values
// share one run, as do the notes of the old store, their bodies and the notes
// of the newer store. Each record is counted once in its category.
#include "scan/ResultAssemblyCounters.h"

#include "dbreader/ResultLists.h"
#include "dbreader/state/ScanInputs.h"
#include "scan/ResultAssemblyCloud.h"
#include "scan/state/ScanResultState.h"

#include <QFileInfo>
#include <QSet>

namespace {

// Numbers every node of a list from `number` on; returns the next number.
template <typename Node> int32_t NumberRecords(Node* head, int32_t number = 1)
{
    for (Node* node = head; node != nullptr; node = node->next)
        node->recordNumber = number++;
    return number;
}

template <typename Node> int32_t CountNodes(const Node* head)
{
    int32_t count = 0;
    for (const Node* node = head; node != nullptr; node = node->next)
        ++count;
    return count;
}

// The contacts as the contacts list shows them and the save writes them:
// every person; one contact per owner and deleted flag of the multi-values
// that belong to no person; and one more for a live person that has
// recovered values with a text (those values saved apart from its live card).
int32_t CountContacts()
{
    QSet<int32_t> personRows;
    QSet<int32_t> livePersonRows;
    for (const ABPerson* person = gABPersonList; person != nullptr; person = person->next) {
        personRows.insert(person->ROWID);
        if (!person->DeletedFlag)
            livePersonRows.insert(person->ROWID);
    }
    int32_t count = CountNodes(gABPersonList);
    gSeenRecordIds.clear();
    QSet<int32_t> seen;
    QSet<QPair<int32_t, bool>> groups;
    QSet<int32_t> livePersonsWithRecoveredValues;
    for (const ABMultiValueData* value = gABMultiValueList; value != nullptr; value = value->next) {
        if (personRows.contains(value->record_id)) {
            if (value->DeletedFlag && !value->value.isEmpty() &&
                livePersonRows.contains(value->record_id))
                livePersonsWithRecoveredValues.insert(value->record_id);
            continue;
        }
        groups.insert(qMakePair(value->record_id, value->DeletedFlag));
        if (!seen.contains(value->record_id)) {
            seen.insert(value->record_id);
            gSeenRecordIds.append(uint32_t(value->record_id));
        }
    }
    return count + int32_t(groups.size()) + int32_t(livePersonsWithRecoveredValues.size());
}

// Old-store notes, their deleted bodies that still hold content (each once,
// whether or not its note has a title) and the newer store's notes.
int32_t CountNotes()
{
    int32_t count = CountNodes(gNoteList) + CountNodes(gNoteDataIOS9List);
    for (const ZNOTEBODY* body = gNoteBodyList; body != nullptr; body = body->next) {
        if (body->DeletedFlag && !body->ZCONTENT.isEmpty())
            ++count;
    }
    return count;
}

// The message attachments whose file the backup holds: the ones the
// attachments view shows and the save copies (a record without its file, as
// a folder that is no backup gives, is no attachment to show).
int32_t CountAttachmentFiles()
{
    int32_t count = 0;
    for (const StructAttachment* attachment = gAttachmentList; attachment != nullptr;
         attachment = attachment->next) {
        if (!attachment->filePath.isEmpty() && QFileInfo::exists(attachment->filePath))
            ++count;
    }
    return count;
}

} // namespace

void CountScanResults()
{
    int32_t* const counts = gCategoryCounts;
    ResetResultCounters();

    NumberRecords(gABMultiValueList, NumberRecords(gABPersonList));
    NumberRecords(gChatList);
    counts[SlotCallHistory] = NumberRecords(gCallList) - 1;
    NumberRecords(gCalendarItemList);
    for (const Calendaritem* item = gCalendarItemList; item != nullptr; item = item->next) {
        if (item->entity_type == 2 || (item->entity_type != 3 && item->DeletedFlag))
            ++counts[SlotCalendar];
        else if (item->entity_type == 3)
            ++counts[SlotReminders];
    }
    NumberRecords(gNoteDataIOS9List, NumberRecords(gNoteBodyList, NumberRecords(gNoteList)));
    counts[SlotVoiceMemos] = NumberRecords(gRecordingList) - 1;
    // Only bookmarks of type 0 are shown; the others keep their number.
    int32_t bookmarkNumber = 1;
    for (StructBookmark* bookmark = gBookmarkList; bookmark != nullptr; bookmark = bookmark->next) {
        if (bookmark->type == 0)
            bookmark->recordNumber = bookmarkNumber++;
    }
    counts[SlotSafariBookmarks] = bookmarkNumber - 1;
    counts[SlotWhatsApp] = NumberRecords(gWhatsAppChatList) - 1;

    counts[SlotCameraRoll] = int32_t(gCameraRollFiles.size() + gSyncedPhotos.size() +
                                     gCameraRollVideos.size() + gDeletedThumbnails.size());
    counts[SlotPhotoStream] = int32_t(gPhotoStreamFiles.size());
    counts[SlotNotesAttachment] = int32_t(gNoteAttachmentsIOS9.size());
    counts[SlotMessageAttachments] = CountAttachmentFiles();
    if (gCloudMode)
        CollectCloudWhatsAppMedia();
    counts[SlotWhatsAppAttachments] =
        int32_t(gWhatsAppMediaFiles.size() + gWhatsAppCopiedFiles.size() + gVCardFiles.size() +
                gWhatsAppDocFiles.size());
    counts[SlotAppsLibrary] = int32_t(gAppsLibrary.size());
    counts[SlotContacts] = CountContacts();

    int32_t conversations = 0;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        if (!chat->messages.isEmpty())
            ++conversations;
    }
    counts[SlotMessages] = conversations;
    counts[SlotNotes] = CountNotes();
}
