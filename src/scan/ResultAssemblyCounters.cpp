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

// Persons, plus one per distinct record_id of the multi-values that belong to
// no person. A live person with deleted values is that one person: it is not
// counted a second time.
int32_t CountContacts()
{
    QSet<int32_t> personRows;
    for (const ABPerson* person = gABPersonList; person != nullptr; person = person->next)
        personRows.insert(person->ROWID);
    int32_t count = CountNodes(gABPersonList);
    gSeenRecordIds.clear();
    QSet<int32_t> seen;
    for (const ABMultiValueData* value = gABMultiValueList; value != nullptr; value = value->next) {
        if (personRows.contains(value->record_id) || seen.contains(value->record_id))
            continue;
        seen.insert(value->record_id);
        gSeenRecordIds.append(uint32_t(value->record_id));
        ++count;
    }
    return count;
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
    counts[SlotMessageAttachments] = CountNodes(gAttachmentList);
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
