// Every record type of the results as a JSON object: each field under its
// name in the code; chains and nested lists as arrays of objects.
#include "RecordJson.h"

#include <type_traits>
#include <vector>

namespace {

// Turns result records into JSON objects through two sets of overloads that call each other. A
// RecordJson function names its fields with FIELD, which hands each value to JsonOf; JsonOf is
// picked by the value's type and, for a nested record, calls RecordJson again, so records inside
// records come out in one call. Nothing is shared between calls and the records are only read. The
// plain JsonOf overloads must stand before the templates that use them, since those templates find
// them only by ordinary lookup at their definition.
QJsonValue JsonOf(const QString& value)
{
    return value;
}
// Without this overload the record template below would take the value and look for a RecordJson
// that fits it.
QJsonValue JsonOf(const Utf8Text& value)
{
    return value.toString();
}
// Keeps a flag a JSON true or false. Without it the record template would win over a conversion to
// int32_t.
QJsonValue JsonOf(bool value)
{
    return value;
}
QJsonValue JsonOf(int32_t value)
{
    return value;
}
QJsonValue JsonOf(int64_t value)
{
    // QJsonValue has constructors for bool, int, double and qint64. Where int64_t is long and
    // qint64 is long long, passing the value unchanged would be ambiguous, so it is cast to the
    // exact type first.
    return qint64(value);
}
// Takes what no closer overload takes, which leaves the record types. The call inside depends on
// T, so the matching RecordJson is looked up where the template is used and may be defined further
// down.
template <typename T> QJsonValue JsonOf(const T& record)
{
    return RecordJson(record);
}
// More specialized than the record template, so it wins for a QList. Order and duplicates are
// kept, and an empty list gives an empty array, so the key is there even when the list holds
// nothing.
template <typename T> QJsonValue JsonOf(const QList<T>& list)
{
    QJsonArray array;
    for (const T& item : list)
        array.append(JsonOf(item));
    return array;
}
// Not a template, so it is chosen over the QList template for note parts. They need it because
// their RecordJson takes a second argument, the place in the list: index 0 is written as part 1,
// index 1 as part 2.
QJsonValue JsonOf(const QList<StructNotePart>& parts)
{
    QJsonArray array;
    for (qsizetype index = 0; index < parts.size(); ++index)
        array.append(RecordJson(parts[index], int(index + 1)));
    return array;
}
// Gives the same JSON as the QList form, so a field can move between the two containers without a
// change in the output.
template <typename T> QJsonValue JsonOf(const std::vector<T>& items)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(JsonOf(item));
    return array;
}
// Follows next from the head until it is null, so the chain must end in null and its nodes must
// stay alive during the call. A null head gives an empty array.
template <typename T> QJsonValue JsonOf(const RecordChain<T>& chain)
{
    QJsonArray array;
    for (const T* node = chain.head; node != nullptr; node = node->next)
        array.append(JsonOf(*node));
    return array;
}

} // namespace

// Expects names object and record where it is used. FIELD(ROWID) inserts JsonOf(record.ROWID)
// under the key "ROWID", so key and member cannot drift apart, but renaming a member also renames
// its key in the output. The order of the FIELD lines does not matter to the result, as
// QJsonObject keeps its keys sorted.
#define FIELD(name) object.insert(QStringLiteral(#name), JsonOf(record.name))

namespace {

// Writes the media keys for both forms of a message, so that both have the same set of keys. The
// parameter is called record because FIELD reads that name.
void InsertMediaJson(QJsonObject& object, const WhatsAppMedia& record)
{
    FIELD(mediaPath);
    FIELD(mediaVCardName);
    FIELD(mediaTitle);
}

} // namespace

// The fields are listed by hand, here and in the functions after it: a member added to the struct
// shows in the JSON only once it has a FIELD line.
QJsonObject RecordJson(const Calendaritem& record)
{
    QJsonObject object;
    FIELD(ROWID);
    FIELD(summary);
    FIELD(location_id);
    FIELD(description);
    FIELD(start_date);
    FIELD(end_date);
    FIELD(entity_type);
    FIELD(calendar_id);
    FIELD(priority);
    FIELD(completion_date);
    FIELD(calendarTitle);
    FIELD(locationTitle);
    FIELD(url);
    FIELD(travelTime);
    // The dump also writes this flag beside the record, as "deleted", for the types that have the
    // member.
    FIELD(DeletedFlag);
    FIELD(recordNumber);
    FIELD(organizer_id);
    FIELD(self_attendee_id);
    FIELD(availability);
    FIELD(invitees);
    return object;
}

QJsonObject RecordJson(const Alarm& record)
{
    QJsonObject object;
    FIELD(calendaritem_owner_id);
    FIELD(location_id);
    return object;
}

QJsonObject RecordJson(const Participant& record)
{
    QJsonObject object;
    FIELD(ROWID);
    FIELD(identity_id);
    FIELD(owner_id);
    return object;
}

QJsonObject RecordJson(const Identity& record)
{
    QJsonObject object;
    FIELD(ROWID);
    FIELD(display_name);
    FIELD(address);
    return object;
}

QJsonObject RecordJson(const StructBookmark& record)
{
    QJsonObject object;
    FIELD(type);
    FIELD(title);
    FIELD(url);
    FIELD(DeletedFlag);
    FIELD(recordNumber);
    return object;
}

QJsonObject RecordJson(const StructHistoryItem& record)
{
    QJsonObject object;
    FIELD(ROWID);
    FIELD(url);
    return object;
}

QJsonObject RecordJson(const StructHistoryVisit& record)
{
    QJsonObject object;
    FIELD(history_item);
    FIELD(title);
    return object;
}

QJsonObject RecordJson(const ZRECORDING& record)
{
    QJsonObject object;
    FIELD(ZDATE);
    FIELD(ZDURATION);
    FIELD(ZCUSTOMLABEL);
    FIELD(ZPATH);
    FIELD(recordNumber);
    return object;
}

QJsonObject RecordJson(const ABPerson& record)
{
    QJsonObject object;
    FIELD(ROWID);
    FIELD(first);
    FIELD(last);
    FIELD(middle);
    FIELD(Organization);
    FIELD(Department);
    FIELD(Note);
    FIELD(Birthday);
    FIELD(jobtitle);
    FIELD(nickname);
    FIELD(prefix);
    FIELD(suffix);
    FIELD(firstsort);
    FIELD(CreationDate);
    FIELD(FirstPhonetic);
    FIELD(MiddlePhonetic);
    FIELD(LastPhonetic);
    FIELD(AlternateBirthday);
    FIELD(PreviousFamilyName);
    FIELD(FirstPronunciation);
    FIELD(MiddlePronunciation);
    FIELD(LastPronunciation);
    FIELD(PersonLink);
    FIELD(IsPreferredName);
    FIELD(DeletedFlag);
    FIELD(recordNumber);
    return object;
}

QJsonObject RecordJson(const StructMultiValueEntry& record)
{
    QJsonObject object;
    FIELD(key);
    FIELD(value);
    return object;
}

QJsonObject RecordJson(const ABMultiValueData& record)
{
    QJsonObject object;
    FIELD(UID);
    FIELD(record_id);
    FIELD(property);
    FIELD(label);
    FIELD(value);
    FIELD(DeletedFlag);
    FIELD(entries);
    FIELD(recordNumber);
    return object;
}

QJsonObject RecordJson(const ABPersonSearchKey& record)
{
    QJsonObject object;
    FIELD(person_id);
    FIELD(SearchKey);
    return object;
}

QJsonObject RecordJson(const ABFullSizeImage& record)
{
    QJsonObject object;
    FIELD(record_id);
    FIELD(picturePath);
    return object;
}

QJsonObject RecordJson(const ABPersonFullTextSearch_content& record)
{
    QJsonObject object;
    FIELD(Docid);
    FIELD(c15Phone);
    FIELD(c16Email);
    FIELD(c0First);
    FIELD(c1Last);
    FIELD(c2Middle);
    FIELD(c6Organization);
    FIELD(c7Department);
    FIELD(c18SocialProfile);
    FIELD(c19URL);
    FIELD(c17Address);
    FIELD(DeletedFlag);
    return object;
}

QJsonObject RecordJson(const ABMultiValueLabel& record)
{
    QJsonObject object;
    FIELD(ROWID);
    FIELD(value);
    return object;
}

// Writes the same keys as ABMultiValueLabel, so in a dump only the list name beside the record
// tells the two apart.
QJsonObject RecordJson(const ABMultiValueEntryKey& record)
{
    QJsonObject object;
    FIELD(ROWID);
    FIELD(value);
    return object;
}

QJsonObject RecordJson(const ABPersonLink& record)
{
    QJsonObject object;
    FIELD(PreferredImagePersonID);
    FIELD(PreferredNamePersonID);
    return object;
}

QJsonObject RecordJson(const StructCall& record)
{
    QJsonObject object;
    FIELD(address);
    FIELD(date);
    FIELD(duration);
    FIELD(flags);
    FIELD(ZORIGINATED);
    FIELD(DeletedFlag);
    FIELD(recordNumber);
    FIELD(ZLOCATION);
    return object;
}

// The paths go out as the record holds them. ScanDumpLines swaps their prefixes afterwards, so a
// test that calls this directly sees the unchanged paths.
QJsonObject RecordJson(const StructFile& record)
{
    QJsonObject object;
    FIELD(filePath);
    FIELD(domainPath);
    FIELD(fileName);
    FIELD(dateText);
    FIELD(sourcePath);
    FIELD(extension);
    FIELD(copyPath);
    return object;
}

QJsonObject RecordJson(const StructAppsLibrary& record)
{
    QJsonObject object;
    FIELD(filePath);
    FIELD(domainPath);
    FIELD(fileName);
    FIELD(extension);
    FIELD(appName);
    return object;
}

QJsonObject RecordJson(const StructNoteAttachment& record)
{
    QJsonObject object;
    FIELD(noteKey);
    FIELD(domainPath);
    return object;
}

QJsonObject RecordJson(const StructNotesAttachmentIOS9& record)
{
    QJsonObject object;
    FIELD(filePath);
    FIELD(domainPath);
    FIELD(fileName);
    FIELD(extension);
    FIELD(spareText);
    return object;
}

QJsonObject RecordJson(const StructVCardFile& record)
{
    QJsonObject object;
    FIELD(path);
    FIELD(fileName);
    return object;
}

QJsonObject RecordJson(const StructiCloudBackup& record)
{
    QJsonObject object;
    FIELD(BackupId);
    FIELD(ListField2);
    FIELD(DeviceName);
    FIELD(iOSVersion);
    FIELD(BackupKey);
    FIELD(BackupSubKey);
    FIELD(DateText);
    FIELD(SizeText);
    FIELD(AppleId);
    FIELD(State);
    FIELD(Location);
    return object;
}

QJsonObject RecordJson(const StructMessage& record)
{
    QJsonObject object;
    FIELD(text);
    FIELD(ROWID);
    FIELD(subject);
    FIELD(date);
    FIELD(is_delivered);
    FIELD(is_from_me);
    FIELD(is_sent);
    FIELD(hasAttachment);
    FIELD(attachmentDate);
    FIELD(attachmentDomainPath);
    return object;
}

// The handle ids and messages are handed to JsonOf like the other fields, so a whole conversation
// lands in one object, however long it is.
QJsonObject RecordJson(const StructConversation& record)
{
    QJsonObject object;
    FIELD(handleRowId);
    FIELD(identifier);
    FIELD(chatName);
    FIELD(chatRowId);
    FIELD(DeletedFlag);
    FIELD(handleIds);
    FIELD(messages);
    FIELD(recordNumber);
    return object;
}

QJsonObject RecordJson(const StructAttachment& record)
{
    QJsonObject object;
    FIELD(ROWID);
    FIELD(created_date);
    FIELD(message_id);
    FIELD(filePath);
    FIELD(domainPath);
    FIELD(fileName);
    return object;
}

QJsonObject RecordJson(const ZNOTE& record)
{
    QJsonObject object;
    FIELD(Z_PK);
    FIELD(ZBODY);
    FIELD(ZCREATIONDATE);
    FIELD(ZTITLE);
    FIELD(DeletedFlag);
    FIELD(recordNumber);
    return object;
}

QJsonObject RecordJson(const ZNOTEBODY& record)
{
    QJsonObject object;
    FIELD(Z_PK);
    FIELD(ZOWNER);
    FIELD(ZCONTENT);
    FIELD(DeletedFlag);
    FIELD(recordNumber);
    return object;
}

QJsonObject RecordJson(const StructNotePart& record, int partNumber)
{
    QJsonObject object;
    FIELD(partText);
    // Inserted by hand, because FIELD would read record.partNumber while the number is an argument
    // here.
    object.insert(QStringLiteral("partNumber"), partNumber);
    FIELD(partType);
    return object;
}

QJsonObject RecordJson(const ZNOTEIOS9& record)
{
    QJsonObject object;
    FIELD(Z_PK);
    FIELD(modificationDate);
    FIELD(noteText);
    FIELD(DeletedFlag);
    FIELD(recordNumber);
    // After "record." this name means the member, not the record type ZNOTE.
    FIELD(ZNOTE);
    // Goes to the JsonOf overload for note parts, which counts them afresh for each note: three
    // parts get 1, 2 and 3.
    FIELD(parts);
    return object;
}

QJsonObject RecordJson(const ZNOTEATTACHMENT& record)
{
    QJsonObject object;
    FIELD(Z_PK);
    FIELD(ZNOTE);
    FIELD(ZCONTENTID);
    return object;
}

QJsonObject RecordJson(const ZICCLOUDSYNCINGOBJECT& record)
{
    QJsonObject object;
    FIELD(ZNOTEDATA);
    FIELD(ZMARKEDFORDELETION);
    FIELD(Z_PK);
    FIELD(ZMODIFICATIONDATE1);
    return object;
}

QJsonObject RecordJson(const ZGENERICASSET& record)
{
    QJsonObject object;
    FIELD(ZDATECREATED);
    FIELD(ZMODIFICATIONDATE);
    FIELD(ZDIRECTORY);
    FIELD(ZFILENAME);
    FIELD(ZAVALANCHEUUID);
    FIELD(Z_PK);
    FIELD(ZKINDSUBTYPE);
    FIELD(ZTRASHEDSTATE);
    FIELD(ZDURATION);
    FIELD(ZFAVORITE);
    return object;
}

QJsonObject RecordJson(const ZGENERICALBUM& record)
{
    QJsonObject object;
    FIELD(Z_PK);
    FIELD(ZCACHEDCOUNT);
    FIELD(ZCACHEDPHOTOSCOUNT);
    FIELD(ZCACHEDVIDEOSCOUNT);
    FIELD(ZKIND);
    FIELD(ZTITLE);
    return object;
}

QJsonObject RecordJson(const StructAlbumAsset& record)
{
    QJsonObject object;
    FIELD(albumId);
    FIELD(assetId);
    return object;
}

QJsonObject RecordJson(const ZADDITIONALASSETATTRIBUTES& record)
{
    QJsonObject object;
    FIELD(Z_PK);
    FIELD(ZCAMERACAPTUREDEVICE);
    FIELD(placeName);
    return object;
}

QJsonObject RecordJson(const StructPhotoAlbum& record)
{
    QJsonObject object;
    FIELD(title);
    FIELD(subtitle);
    FIELD(files);
    return object;
}

QJsonObject RecordJson(const ZWACHATSESSION& record)
{
    QJsonObject object;
    FIELD(Z_PK);
    FIELD(ZCONTACTABID);
    FIELD(ZGROUPINFO);
    FIELD(ZPARTNERNAME);
    FIELD(ZCONTACTJID);
    return object;
}

QJsonObject RecordJson(const ZWAGROUPMEMBER& record)
{
    QJsonObject object;
    FIELD(Z_PK);
    FIELD(ZCONTACTABID);
    FIELD(ZCHATSESSION);
    FIELD(ZISADMIN);
    FIELD(memberNumber);
    FIELD(ZCONTACTNAME);
    return object;
}

// Serves a message on its own and is also the base of the JSON of a message inside a chat, so a
// key added here shows up in both.
QJsonObject RecordJson(const ZWAMESSAGE& record)
{
    QJsonObject object;
    FIELD(DeletedFlag);
    FIELD(ZGROUPEVENTTYPE);
    FIELD(ZISFROMME);
    FIELD(ZMESSAGETYPE);
    FIELD(ZSORT);
    FIELD(ZCHATSESSION);
    FIELD(ZGROUPMEMBER);
    FIELD(ZMEDIAITEM);
    FIELD(ZMESSAGEDATE);
    FIELD(ZTEXT);
    FIELD(senderNumber);
    FIELD(ZPUSHNAME);
    FIELD(recipientNumber);
    // The media texts are what a chat adds to the message; a listed message
    // shows them empty.
    InsertMediaJson(object, WhatsAppMedia());
    return object;
}

QJsonObject RecordJson(const WhatsAppChatMessage& record)
{
    // The pointer is followed without a test, so it must lead to a living message for the length
    // of the call. The object is a copy, and the changes below do not reach the message.
    QJsonObject object = RecordJson(*record.record);
    // The chat carries the deleted state of its messages.
    object.insert(QStringLiteral("DeletedFlag"), false);
    // Replaces the empty texts that the message's own JSON put under these keys, so it has to come
    // after that object is made.
    InsertMediaJson(object, record.Media());
    return object;
}

QJsonObject RecordJson(const ZWAMEDIAITEM& record)
{
    QJsonObject object;
    FIELD(Z_PK);
    FIELD(ZXMPPTHUMBPATH);
    FIELD(ZVCARDNAME);
    FIELD(ZVCARDSTRING);
    FIELD(ZTITLE);
    return object;
}

QJsonObject RecordJson(const ZWAGROUPINFO& record)
{
    QJsonObject object;
    FIELD(Z_PK);
    FIELD(ZCHATSESSION);
    FIELD(ZPICTUREPATH);
    return object;
}

QJsonObject RecordJson(const StructWhatsAppChat& record)
{
    QJsonObject object;
    FIELD(recordNumber);
    FIELD(chatSessionId);
    FIELD(ZPARTNERNAME);
    FIELD(ZCONTACTJID);
    // The messages of the chat are written with false under this key, so the deleted state has to
    // be read here.
    FIELD(DeletedFlag);
    // Under the name the dumps have always given a chat's messages.
    object.insert(QStringLiteral("messageChain"), JsonOf(record.messages));
    FIELD(members);
    return object;
}
