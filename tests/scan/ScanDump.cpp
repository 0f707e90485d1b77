// The scan's results as JSON Lines.
#include "ScanDump.h"

#include "RecordJson.h"
#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryState.h"
#include "scan/state/ScanResultState.h"

#include <QFile>

#include <algorithm>
#include <array>

namespace {

// Walks the process-wide result lists and returns them as a flat list of JSON objects. One Dump
// object collects the lines: its methods turn records, file lists, texts and maps into JSON, pass
// them through Renamed to swap path prefixes, and append to its lines. ScanDumpLines sets the
// order of the output by the order of its calls and adds the counters and skipped files itself.
// The lists are read in place, so no scan may be changing them meanwhile, and the card files must
// still be on disk for their text to show.
template <typename Record> bool DeletedOf(const Record& record)
{
    // Settled at compile time for each record type, so a type with no DeletedFlag compiles as well
    // and its lines say false.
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
    // Only the values change. The keys of a record are field names and stay as they are; Map
    // renames its own keys.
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

    // An empty list leaves no line at all, unlike the file lists, which then show an empty array
    // of entries.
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

    // The contact-card files with the text each file holds now, so that a
    // card overwritten by a later one shows.
    void VCardFiles(const QList<StructVCardFile>& cards)
    {
        QJsonArray array;
        for (const StructVCardFile& card : cards) {
            // Renamed before the content is added, so the card's text stays as the file holds it.
            // The file is opened by the path in the card, as the renamed one need not exist.
            QJsonObject entry = Renamed(RecordJson(card), rename).toObject();
            QFile file(card.path);
            entry.insert(QStringLiteral("content"), file.open(QIODevice::ReadOnly)
                                                        ? QString::fromUtf8(file.readAll())
                                                        : QStringLiteral("<unreadable>"));
            array.append(entry);
        }
        lines.append(QJsonObject{{"files", QStringLiteral("gVCardFiles")}, {"entries", array}});
    }

    void Texts(const char* listName, const QList<QString>& texts)
    {
        QJsonArray array;
        for (const QString& text : texts)
            array.append(Renamed(text, rename));
        lines.append(QJsonObject{{"files", QString::fromLatin1(listName)}, {"entries", array}});
    }

    // A media map, keys in sorted order (a hash has none of its own), each
    // with its values as the map gives them (latest insertion first).
    template <typename Hash> void Map(const char* mapName, const Hash& map)
    {
        // A multi-hash gives a key once for each of its values. Sorting brings the copies
        // together, which std::unique needs: b, a, b becomes a, b, b and then a, b.
        QList<QString> keys = map.keys();
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        QJsonObject entries;
        for (const QString& key : keys) {
            QJsonArray values;
            // A map type without values(key) takes the other branch and gives an array of one
            // value, so a reader of the dump finds an array in both cases.
            if constexpr (requires { map.values(key); }) {
                for (const QString& value : map.values(key))
                    values.append(Renamed(value, rename));
            } else {
                values.append(Renamed(map.value(key), rename));
            }
            // The lookups above need the key as the map holds it, so it is renamed only here.
            entries.insert(Renamed(key, rename).toString(), values);
        }
        lines.append(QJsonObject{{"map", QString::fromLatin1(mapName)}, {"entries", entries}});
    }

    // Public because ScanDumpLines appends the lines of the counters and skipped files directly.
    QList<QJsonObject> lines;

private:
    QList<QPair<QString, QString>> rename;
};

} // namespace

// Both macros use the list's own name as its label and expect a local called dump, so renaming a
// list changes the output.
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
    dump.VCardFiles(gVCardFiles);
    dump.Texts("gPhotoDates", gPhotoDates);

    dump.Map("gPhotoDateGroups", gPhotoDateGroups);
    dump.Map("gPhotoDateIndex", gPhotoDateIndex);
    dump.Map("gAlbumPhotoGroups", gAlbumPhotoGroups);
    dump.Map("gMediaNameIndex", gMediaNameIndex);
    dump.Map("gAppDocumentGroups", gAppDocumentGroups);
    dump.Map("gAppDocumentIndex", gAppDocumentIndex);

    // The counts are told apart by position alone, so zeros are written too.
    QJsonArray counters;
    for (const int32_t count : gCategoryCounts)
        counters.append(count);
    dump.lines.append(QJsonObject{{"counters", counters}});

    // Files the scan went past: a line only when there are some, so the dump
    // of a sound backup ends with the counters.
    if (gSkippedFileCount > 0) {
        QJsonArray skipped;
        for (const StructSkippedFile& file : gSkippedFiles) {
            QJsonObject entry{{"name", file.name}, {"reason", file.reason}};
            // Written only when true; an entry without this key is a file not marked as damaged.
            if (file.damaged)
                entry.insert(QStringLiteral("damaged"), true);
            skipped.append(entry);
        }
        dump.lines.append(
            QJsonObject{{"skippedCount", gSkippedFileCount}, {"skippedFiles", skipped}});
    }
    return dump.lines;
}
