// The scan's results as JSON Lines.
#include "ScanDump.h"

#include "RecordJson.h"
#include "dbreader/ResultLists.h"

#include <array>

namespace {

template <typename Record> bool DeletedOf(const Record& record)
{
    if constexpr (requires { record.DeletedFlag; })
        return record.DeletedFlag;
    else
        return false;
}

// Texts with the path prefixes replaced, everywhere in a JSON value.
QJsonValue Renamed(const QJsonValue& value, const QList<QPair<QString, QString>>& rename)
{
    if (value.isString()) {
        QString text = value.toString();
        for (const auto& [from, to] : rename) {
            if (!from.isEmpty() && text.startsWith(from))
                text = to + text.mid(from.size());
        }
        return text;
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& item : value.toArray())
            array.append(Renamed(item, rename));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = Renamed(it.value(), rename);
        return object;
    }
    return value;
}

class Dump
{
public:
    explicit Dump(const QList<QPair<QString, QString>>& rename) : rename(rename) {}

    template <typename Node> void Records(const char* listName, const Node* head)
    {
        for (const Node* node = head; node != nullptr; node = node->next) {
            lines.append(QJsonObject{{"list", QString::fromLatin1(listName)},
                                     {"deleted", DeletedOf(*node)},
                                     {"record", Renamed(RecordJson(*node), rename)}});
        }
    }

    template <typename Entry> void Files(const char* listName, const QList<Entry>& entries)
    {
        QJsonArray array;
        for (const Entry& entry : entries)
            array.append(Renamed(RecordJson(entry), rename));
        lines.append(QJsonObject{{"files", QString::fromLatin1(listName)}, {"entries", array}});
    }

    void Texts(const char* listName, const QList<QString>& texts)
    {
        QJsonArray array;
        for (const QString& text : texts)
            array.append(Renamed(text, rename));
        lines.append(QJsonObject{{"files", QString::fromLatin1(listName)}, {"entries", array}});
    }

    QList<QJsonObject> lines;

private:
    QList<QPair<QString, QString>> rename;
};

} // namespace

#define RECORDS(list) dump.Records(#list, list)
#define FILES(list) dump.Files(#list, list)

QList<QJsonObject> ScanDumpLines(const QList<QPair<QString, QString>>& rename)
{
    Dump dump(rename);
    RECORDS(gChatList);
    RECORDS(gAttachmentList);
    RECORDS(gABPersonList);
    RECORDS(gABMultiValueList);
    RECORDS(gPersonSearchKeyList);
    RECORDS(gCallList);
    RECORDS(gNoteList);
    RECORDS(gNoteBodyList);
    RECORDS(gNoteDataIOS9List);
    RECORDS(gNoteAttachmentList);
    RECORDS(gNoteObjectIOS9List);
    RECORDS(gCalendarItemList);
    RECORDS(gAlarmList);
    RECORDS(gParticipantList);
    RECORDS(gIdentityList);
    RECORDS(gBookmarkList);
    RECORDS(gHistoryItemList);
    RECORDS(gHistoryVisitList);
    RECORDS(gRecordingList);
    RECORDS(gContactImageList);
    RECORDS(gWAChatSessionList);
    RECORDS(gWAGroupMemberList);
    RECORDS(gWAMessageList);
    RECORDS(gWAMediaItemList);
    RECORDS(gWAGroupInfoList);
    RECORDS(gWhatsAppChatList);
    RECORDS(gAssetList);
    RECORDS(gAlbumList);
    RECORDS(gAlbumAssetList);
    RECORDS(gAssetAttributesList);
    RECORDS(gFullTextSearchList);
    RECORDS(gMultiValueLabelList);
    RECORDS(gMultiValueEntryKeyList);
    RECORDS(gPersonLinkList);
    RECORDS(gPhotoAlbumList);

    FILES(gCameraRollFiles);
    FILES(gCameraRollVideos);
    FILES(gDeletedThumbnails);
    FILES(gSyncedPhotos);
    FILES(gPhotoStreamFiles);
    FILES(gPhotoDataFiles);
    FILES(gWhatsAppMediaFiles);
    FILES(gWhatsAppCopiedFiles);
    FILES(gWhatsAppDocFiles);
    FILES(gAppsLibrary);
    FILES(gKeynoteFiles);
    FILES(gNoteAttachmentKeys);
    FILES(gNoteAttachmentsIOS9);
    FILES(gVCardFiles);
    dump.Texts("gPhotoDates", gPhotoDates);

    // The fifteen result counters belong to the result assembly; until it
    // fills them the line holds zeros.
    QJsonArray counters;
    for (int slot = 0; slot < 15; ++slot)
        counters.append(0);
    dump.lines.append(QJsonObject{{"counters", counters}});
    return dump.lines;
}
