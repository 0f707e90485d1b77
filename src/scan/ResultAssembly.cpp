// The result assembly's order of steps and its record joins.
//
// The joins look their partners up in hash tables built once per step; each
// table keeps the node that a walk of the partner list would pick (the first
// or the last in list order, as the step says), so the results are those of
// walking the lists, in time proportional to their length.
#include "scan/ResultAssembly.h"

#include "dbreader/NoteBody.h"
#include "dbreader/ResultLists.h"
#include "dbreader/StaleCopies.h"
#include "scan/CaseFoldKey.h"
#include "scan/RecordKeys.h"
#include "scan/ResultAssemblyCleanup.h"
#include "scan/ResultAssemblyCounters.h"
#include "scan/ResultAssemblyPhotoMaps.h"
#include "scan/ResultAssemblyPhotos.h"
#include "scan/ResultAssemblyWhatsApp.h"
#include "scan/state/ScanResultState.h"

#include <QHash>
#include <QSet>

namespace {

// Address-book property codes of the rebuilt multi-values.
constexpr int32_t kPhoneProperty = 3;
constexpr int32_t kEmailProperty = 4;
constexpr int32_t kAddressProperty = 5;
constexpr int32_t kUrlProperty = 22;
constexpr int32_t kSocialProfileProperty = 46;

bool HoldsContact(const ABPersonFullTextSearch_content& row)
{
    // Addresses alone do not make a contact.
    return !row.c0First.isEmpty() || !row.c1Last.isEmpty() || !row.c2Middle.isEmpty() ||
           !row.c6Organization.isEmpty() || !row.c7Department.isEmpty() ||
           !row.c15Phone.isEmpty() || !row.c16Email.isEmpty() || !row.c18SocialProfile.isEmpty() ||
           !row.c19URL.isEmpty();
}

// What makes two values of one kind the same value: a phone's digits (the
// search table keeps a number in another spelling than the value row), any
// other text folded.
QString ValueIdentity(int32_t property, const QString& text)
{
    QString identity = QString::number(property) + QLatin1Char(':');
    if (property != kPhoneProperty)
        return identity + FoldedText(text);
    for (QChar character : text) {
        if (character.isDigit())
            identity += character;
    }
    return identity;
}

// The name a recovered person and a search row share when they are one
// contact: first, middle and last name folded; the organization when there
// is no name; empty (never one contact) when there is neither.
QString PersonIdentity(const QString& first, const QString& middle, const QString& last,
                       const QString& organization)
{
    if (first.isEmpty() && middle.isEmpty() && last.isEmpty()) {
        if (organization.isEmpty())
            return QString();
        return QStringLiteral("org:") + FoldedText(organization);
    }
    return QStringLiteral("name:") + FoldedText(first) + QLatin1Char('\x1f') + FoldedText(middle) +
           QLatin1Char('\x1f') + FoldedText(last);
}

// The values of the recovered persons, by owner: what each owns already, so
// that merged values are added only where they are missing.
using OwnedValues = QHash<int32_t, QSet<QString>>;

void AppendRebuiltValues(int32_t rowId, int32_t property, const QList<QString>& values,
                         OwnedValues& owned)
{
    for (const QString& text : values) {
        // An empty element of a search column is no value.
        if (text.trimmed().isEmpty())
            continue;
        QSet<QString>& ownedByPerson = owned[rowId];
        const QString identity = ValueIdentity(property, text);
        if (ownedByPerson.contains(identity))
            continue;
        ownedByPerson.insert(identity);
        ABMultiValueData* value = AppendNode(gABMultiValueList, gABMultiValueListTail);
        value->DeletedFlag = true;
        value->record_id = rowId;
        value->property = property;
        value->label = -1;
        value->value = text;
    }
}

void AppendRebuiltRowValues(int32_t rowId, const ABPersonFullTextSearch_content& row,
                            OwnedValues& owned)
{
    AppendRebuiltValues(rowId, kPhoneProperty, row.c15Phone, owned);
    AppendRebuiltValues(rowId, kEmailProperty, row.c16Email, owned);
    AppendRebuiltValues(rowId, kSocialProfileProperty, row.c18SocialProfile, owned);
    AppendRebuiltValues(rowId, kUrlProperty, row.c19URL, owned);
    AppendRebuiltValues(rowId, kAddressProperty, row.c17Address, owned);
}

// The display text of every identity that has one (the last node per ROWID).
QHash<int32_t, QString> IdentityTexts()
{
    QHash<int32_t, QString> texts;
    for (const Identity* identity = gIdentityList; identity != nullptr; identity = identity->next) {
        if (!identity->address.isEmpty())
            texts.insert(identity->ROWID,
                         identity->display_name + QStringLiteral(" ,") + identity->address);
    }
    return texts;
}

} // namespace

void AppendDefaultBookmarks()
{
    static const char* const titles[] = {"Apple", "Yahoo!", "Google", "Bing", "iPhone User Guide"};
    for (qsizetype index = 0; index < qsizetype(std::size(titles)); ++index) {
        StructBookmark* bookmark = AppendNode(gBookmarkList, gBookmarkListTail);
        bookmark->type = 0;
        bookmark->title = QString::fromLatin1(titles[index]);
        bookmark->url = gBuiltInBookmarkUrls.value(index);
    }
}

void NameRemindersCalendar()
{
    for (Calendaritem* item = gCalendarItemList; item != nullptr; item = item->next) {
        if (EqualIgnoringCase(item->calendarTitle, QStringLiteral("DEFAULT_TASK_CALENDAR_NAME")))
            item->calendarTitle = QStringLiteral("Reminders");
    }
}

void FillCarvedContactRowIds()
{
    QHash<QString, int32_t> personBySearchKey;
    for (const ABPersonSearchKey* key = gPersonSearchKeyList; key != nullptr; key = key->next)
        InsertFirst(personBySearchKey, FoldedText(key->SearchKey), key->person_id);
    for (ABPerson* person = gABPersonList; person != nullptr; person = person->next) {
        if (person->ROWID != 0)
            continue;
        const auto found = personBySearchKey.constFind(FoldedText(person->firstsort));
        if (found != personBySearchKey.constEnd())
            person->ROWID = found.value();
    }
}

void RebuildContactsFromFullText()
{
    // The recovered persons by name, and what each owns, so that a search row
    // of a person already recovered completes that person instead of
    // listing it a second time.
    QHash<QString, ABPerson*> recoveredByName;
    OwnedValues owned;
    for (ABPerson* person = gABPersonList; person != nullptr; person = person->next) {
        if (!person->DeletedFlag)
            continue;
        const QString identity =
            PersonIdentity(person->first, person->middle, person->last, person->Organization);
        if (!identity.isEmpty())
            InsertFirst(recoveredByName, identity, person);
    }
    for (const ABMultiValueData* value = gABMultiValueList; value != nullptr; value = value->next) {
        if (value->DeletedFlag && !value->value.isEmpty())
            owned[value->record_id].insert(ValueIdentity(value->property, value->value));
    }

    int32_t rowId = kFirstRebuiltContactRowId;
    for (const ABPersonFullTextSearch_content* row = gFullTextSearchList; row != nullptr;
         row = row->next) {
        if (!row->DeletedFlag || !HoldsContact(*row))
            continue;
        const QString identity =
            PersonIdentity(row->c0First, row->c2Middle, row->c1Last, row->c6Organization);
        if (ABPerson* person = recoveredByName.value(identity, nullptr)) {
            if (person->Organization.isEmpty())
                person->Organization = row->c6Organization;
            if (person->Department.isEmpty())
                person->Department = row->c7Department;
            // A person carved without its row id owns no values yet: it takes
            // a number of its own for the ones it gets here.
            if (person->ROWID == 0)
                person->ROWID = rowId++;
            AppendRebuiltRowValues(person->ROWID, *row, owned);
            continue;
        }
        ABPerson* person = AppendNode(gABPersonList, gABPersonListTail);
        person->DeletedFlag = true;
        person->ROWID = rowId;
        person->first = row->c0First;
        person->last = row->c1Last;
        person->middle = row->c2Middle;
        person->Organization = row->c6Organization;
        person->Department = row->c7Department;
        AppendRebuiltRowValues(rowId, *row, owned);
        if (!identity.isEmpty())
            recoveredByName.insert(identity, person);
        ++rowId;
    }
}

void JoinMessageAttachments()
{
    QHash<int32_t, const StructAttachment*> lastByMessage;
    for (const StructAttachment* attachment = gAttachmentList; attachment != nullptr;
         attachment = attachment->next)
        lastByMessage.insert(attachment->message_id, attachment);
    for (StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        for (StructMessage& message : chat->messages) {
            const StructAttachment* attachment = lastByMessage.value(message.ROWID);
            if (attachment == nullptr)
                continue;
            message.hasAttachment = true;
            message.attachmentDate = attachment->created_date;
            message.attachmentDomainPath = attachment->domainPath;
        }
    }
}

void AppendHistoryBookmarks()
{
    QHash<int32_t, QString> titleByItem;
    for (const StructHistoryVisit* visit = gHistoryVisitList; visit != nullptr;
         visit = visit->next) {
        if (!visit->title.isEmpty())
            InsertFirst(titleByItem, visit->history_item, visit->title);
    }
    for (const StructHistoryItem* item = gHistoryItemList; item != nullptr; item = item->next) {
        StructBookmark* bookmark = AppendNode(gBookmarkList, gBookmarkListTail);
        bookmark->type = 0;
        bookmark->title = titleByItem.value(item->ROWID);
        bookmark->url = item->url;
    }
}

void CompleteIOS9Notes()
{
    QHash<int32_t, QList<ZNOTEIOS9*>> notesByObject;
    QHash<int32_t, QList<ZNOTEIOS9*>> notesByRow;
    for (ZNOTEIOS9* note = gNoteDataIOS9List; note != nullptr; note = note->next) {
        notesByObject[note->ZNOTE].append(note);
        notesByRow[note->Z_PK].append(note);
    }
    // The type identifier of every attachment object, by its identifier.
    QHash<QString, QString> attachmentTypes;
    for (const ZICCLOUDSYNCINGOBJECT* object = gNoteObjectIOS9List; object != nullptr;
         object = object->next) {
        for (ZNOTEIOS9* note : notesByObject.value(object->Z_PK)) {
            note->modificationDate = object->ZMODIFICATIONDATE1;
            // A locked note's body is sealed, a note whose body is gone has
            // none: both show the title the store keeps in the clear.
            note->locked = note->locked || object->ZISPASSWORDPROTECTED != 0;
            if ((note->locked || note->noteText.isEmpty()) && !object->ZTITLE1.isEmpty())
                note->noteText = object->ZTITLE1;
        }
        if (!object->ZIDENTIFIER.isEmpty() && !object->ZTYPEUTI.isEmpty())
            attachmentTypes.insert(object->ZIDENTIFIER.toUpper(), object->ZTYPEUTI);
    }
    // Each attachment part takes its type from its own record.
    if (!attachmentTypes.isEmpty()) {
        for (ZNOTEIOS9* note = gNoteDataIOS9List; note != nullptr; note = note->next) {
            for (StructNotePart& part : note->parts) {
                if (PartTypeIs(part, QLatin1StringView("Text")))
                    continue;
                const auto type = attachmentTypes.constFind(part.partText.toString().toUpper());
                if (type != attachmentTypes.constEnd())
                    part.partType = NoteAttachmentTypeWord(type.value());
            }
        }
    }
    for (const ZICCLOUDSYNCINGOBJECT* object = gNoteObjectIOS9List; object != nullptr;
         object = object->next) {
        if (object->ZNOTEDATA == 0 || object->ZMARKEDFORDELETION != 1)
            continue;
        for (ZNOTEIOS9* note : notesByRow.value(object->ZNOTEDATA))
            note->DeletedFlag = true;
    }
}

void FillEventInvitees()
{
    QHash<int32_t, const Participant*> participantByRow;
    QHash<int32_t, QList<const Participant*>> participantsByOwner;
    for (const Participant* participant = gParticipantList; participant != nullptr;
         participant = participant->next) {
        InsertFirst(participantByRow, participant->ROWID, participant);
        participantsByOwner[participant->owner_id].append(participant);
    }
    const QHash<int32_t, QString> identityTexts = IdentityTexts();

    for (Calendaritem* item = gCalendarItemList; item != nullptr; item = item->next) {
        int32_t selfIdentity = 0;
        if (item->self_attendee_id != 0) {
            if (const Participant* self = participantByRow.value(item->self_attendee_id))
                selfIdentity = self->identity_id;
        }
        const Participant* organizer =
            item->organizer_id != 0 ? participantByRow.value(item->organizer_id) : nullptr;
        if (organizer == nullptr)
            continue;
        // The organizer is left out when it leads its participants, an
        // identity repeated right after itself appears once, and the user's
        // own attendee entry is left out.
        int32_t currentIdentity = organizer->identity_id;
        for (const Participant* participant : participantsByOwner.value(organizer->owner_id)) {
            if (participant->identity_id == currentIdentity ||
                participant->identity_id == selfIdentity)
                continue;
            currentIdentity = participant->identity_id;
            item->invitees += identityTexts.value(participant->identity_id);
        }
    }
}

QString IdentityDisplayText(int identity)
{
    return IdentityTexts().value(identity);
}

void FinishScanResults()
{
    // Before the chats are built: they point at the WhatsApp messages, so no
    // message may be freed after BuildWhatsAppResults.
    DropStaleCarvedCopies();
    AppendDefaultBookmarks();
    NameRemindersCalendar();
    FillCarvedContactRowIds();
    RebuildContactsFromFullText();
    JoinMessageAttachments();
    AppendHistoryBookmarks();

    RemoveWhatsAppRepeats();
    BuildWhatsAppResults();
    SortChatMessages();
    RemoveDuplicateRecords();
    PruneMissingFiles();
    CountScanResults();

    BuildPhotoDateList();
    BuildPhotoAlbums();
    BuildPhotoSelections(true);

    CompleteIOS9Notes();
    FillEventInvitees();
}
