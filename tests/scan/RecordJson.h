// JSON objects of the result records, for the scan dump and the scan tests.
#pragma once

#include "dbreader/RecordTypes.h"

#include <QJsonArray>
#include <QJsonObject>

// Gives the record types one shared function name, so that a caller writes RecordJson(record) and
// the static type of the argument picks the fields. The object returned is independent of the
// record and may outlive it. The templates of the dump and of the nested lists rely on the shared
// name: a new record type needs its overload declared here before a list of it can be dumped or
// nested in another record.
QJsonObject RecordJson(const Calendaritem& record);
QJsonObject RecordJson(const Alarm& record);
QJsonObject RecordJson(const Participant& record);
QJsonObject RecordJson(const Identity& record);
QJsonObject RecordJson(const StructBookmark& record);
QJsonObject RecordJson(const StructHistoryItem& record);
QJsonObject RecordJson(const StructHistoryVisit& record);
QJsonObject RecordJson(const ZRECORDING& record);
QJsonObject RecordJson(const ABPerson& record);
QJsonObject RecordJson(const StructMultiValueEntry& record);
QJsonObject RecordJson(const ABMultiValueData& record);
QJsonObject RecordJson(const ABPersonSearchKey& record);
QJsonObject RecordJson(const ABFullSizeImage& record);
QJsonObject RecordJson(const ABPersonFullTextSearch_content& record);
QJsonObject RecordJson(const ABMultiValueLabel& record);
QJsonObject RecordJson(const ABMultiValueEntryKey& record);
QJsonObject RecordJson(const ABPersonLink& record);
QJsonObject RecordJson(const StructCall& record);
QJsonObject RecordJson(const StructFile& record);
QJsonObject RecordJson(const StructAppsLibrary& record);
QJsonObject RecordJson(const StructNoteAttachment& record);
QJsonObject RecordJson(const StructNotesAttachmentIOS9& record);
QJsonObject RecordJson(const StructVCardFile& record);
QJsonObject RecordJson(const StructiCloudBackup& record);
QJsonObject RecordJson(const StructMessage& record);
QJsonObject RecordJson(const StructConversation& record);
QJsonObject RecordJson(const StructAttachment& record);
QJsonObject RecordJson(const ZNOTE& record);
QJsonObject RecordJson(const ZNOTEBODY& record);
// A part is numbered by its place in its note, 1 for the first.
QJsonObject RecordJson(const StructNotePart& record, int partNumber);
// Numbers the parts of the note itself, so a caller with a whole note has no need of the overload
// for a single part.
QJsonObject RecordJson(const ZNOTEIOS9& record);
QJsonObject RecordJson(const ZNOTEATTACHMENT& record);
QJsonObject RecordJson(const ZICCLOUDSYNCINGOBJECT& record);
QJsonObject RecordJson(const ZGENERICASSET& record);
QJsonObject RecordJson(const ZGENERICALBUM& record);
QJsonObject RecordJson(const StructAlbumAsset& record);
QJsonObject RecordJson(const ZADDITIONALASSETATTRIBUTES& record);
QJsonObject RecordJson(const StructPhotoAlbum& record);
QJsonObject RecordJson(const ZWACHATSESSION& record);
QJsonObject RecordJson(const ZWAGROUPMEMBER& record);
QJsonObject RecordJson(const ZWAMESSAGE& record);
// For a message inside a chat. The keys are those of the ZWAMESSAGE form, so the two can be
// compared field by field; they can differ in the deleted state and the media texts.
QJsonObject RecordJson(const WhatsAppChatMessage& record);
QJsonObject RecordJson(const ZWAMEDIAITEM& record);
QJsonObject RecordJson(const ZWAGROUPINFO& record);
QJsonObject RecordJson(const StructWhatsAppChat& record);
