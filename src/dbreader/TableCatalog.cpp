// The known databases and tables, and the column maps of their CREATE TABLE
// statements.
#include "dbreader/TableCatalog.h"

#include "dbreader/CreateTableColumns.h"

#include <algorithm>
#include <array>

namespace {

// A zero otherKind means the tables belong to one kind of database only. MatchTableName turns away
// kind 0 before it compares, so that zero can't be taken for a match.
TableCatalogEntry Entry(QStringList names, uint8_t kind, QList<QStringList> columns,
                        uint8_t otherKind = 0)
{
    TableCatalogEntry entry;
    entry.tableNames = std::move(names);
    entry.kind = kind;
    entry.otherKind = otherKind;
    entry.columns = std::move(columns);
    return entry;
}

// Each looked-up column answers to one name.
QList<QStringList> Columns(std::initializer_list<const char*> names)
{
    // Each name is wrapped in a list of its own, so that ParseColumnList can treat these columns
    // and those with several spellings, as in entry 27, the same way.
    QList<QStringList> columns;
    for (const char* name : names)
        columns.append(QStringList{QString::fromLatin1(name)});
    return columns;
}

// The array index is the table code. A column's place in its entry is also its index in
// ColumnMap::ordinals, so inserting or reordering names shifts the indexes of those after it. Slot
// 0 stays empty and stands for no table; 36 to 40 stay empty because StorageCode sends them to
// other entries. A new entry also needs its code in WalkedTableCodes under the same kind, or
// MatchTableName never tries it.
std::array<TableCatalogEntry, kLastTableCode + 1> BuildCatalog()
{
    using namespace DatabaseKind;
    std::array<TableCatalogEntry, kLastTableCode + 1> catalog;
    // The spelling's letter case doesn't matter, here or in the other entries: TEXT also finds a
    // column declared as text.
    catalog[1] = Entry(
        {"Message"}, Messages,
        Columns({"TEXT", "handle_id", "subject", "date", "is_delivered", "is_sent", "is_from_me",
                 "cache_roomnames", "guid", "address", "flags", "attributedBody", "madrid_handle",
                 "madrid_roomname", "madrid_flags", "is_madrid"}));
    catalog[2] = Entry({"handle"}, Messages, Columns({"id"}));
    catalog[3] = Entry({"attachment"}, Messages, Columns({"created_date", "filename"}));
    catalog[4] =
        Entry({"message_attachment_join"}, Messages, Columns({"attachment_id", "message_id"}));
    catalog[5] = Entry({"ABPerson"}, Contacts,
                       Columns({"first",
                                "last",
                                "middle",
                                "Organization",
                                "Department",
                                "Note",
                                "Birthday",
                                "jobtitle",
                                "nickname",
                                "prefix",
                                "suffix",
                                "firstsort",
                                "CreationDate",
                                "FirstPhonetic",
                                "MiddlePhonetic",
                                "LastPhonetic",
                                "AlternateBirthday",
                                "PersonLink",
                                "IsPreferredName",
                                "FirstPronunciation",
                                "MiddlePronunciation",
                                "LastPronunciation",
                                "PreviousFamilyName"}));
    catalog[6] = Entry({"ABMultiValue"}, Contacts,
                       Columns({"record_id", "property", "label", "value", "guid"}));
    catalog[7] = Entry({"ABMultiValueEntry"}, Contacts, Columns({"parent_id", "key", "value"}));
    catalog[8] = Entry({"call"}, CallHistory, Columns({"address", "date", "duration", "flags"}));
    catalog[9] = Entry({"ZNOTE"}, Notes, Columns({"ZBODY", "ZCREATIONDATE", "ZTITLE"}));
    catalog[10] = Entry({"ZNOTEBODY"}, Notes, Columns({"ZOWNER", "ZCONTENT"}));
    catalog[11] = Entry(
        {"CalendarItem"}, Calendar,
        Columns({"summary", "location_id", "description", "start_date", "end_date", "entity_type",
                 "calendar_id", "priority", "completion_date", "url", "travel_time", "organizer_id",
                 "self_attendee_id", "availability", "all_day"}));
    catalog[12] = Entry({"bookmarks"}, WebBookmarks, Columns({"type", "title", "url"}));
    catalog[13] = Entry({"Calendar"}, Calendar, Columns({"title"}));
    catalog[14] = Entry({"Alarm"}, Calendar, Columns({"calendaritem_owner_id", "location_id"}));
    catalog[15] = Entry({"Location"}, Calendar, Columns({"title"}));
    // Recordings.db, and CloudRecordings.db from iOS 12 on (where a memo
    // without a label of its own keeps its title in ZENCRYPTEDTITLE).
    catalog[16] =
        Entry({"ZRECORDING", "ZCLOUDRECORDING"}, VoiceMemos,
              Columns({"ZDATE", "ZDURATION", "ZCUSTOMLABEL", "ZPATH", "ZENCRYPTEDTITLE"}));
    catalog[17] = Entry({"ABFullSizeImage"}, ContactPictures, Columns({"record_id", "data"}));
    catalog[18] = Entry({"ABPersonSearchKey"}, Contacts, Columns({"person_id", "SearchKey"}));
    catalog[19] = Entry({"chat"}, Messages, Columns({"room_name"}));
    catalog[20] = Entry({"chat_handle_join"}, Messages, Columns({"chat_id", "handle_id"}));
    // The second kind lets one entry serve both WhatsApp databases; the same holds for 22, 23, 24
    // and 35.
    catalog[21] = Entry({"ZWACHATSESSION"}, WhatsApp,
                        Columns({"ZPARTNERNAME", "ZCONTACTJID", "ZCONTACTABID", "ZGROUPINFO"}),
                        SecondWhatsApp);
    catalog[22] =
        Entry({"ZWAGROUPMEMBER"}, WhatsApp,
              Columns({"ZCHATSESSION", "ZCONTACTABID", "ZCONTACTNAME", "ZISADMIN", "ZMEMBERJID"}),
              SecondWhatsApp);
    catalog[23] = Entry({"ZWAMESSAGE"}, WhatsApp,
                        Columns({"ZCHATSESSION", "ZGROUPEVENTTYPE", "ZGROUPMEMBER", "ZISFROMME",
                                 "ZMEDIAITEM", "ZMESSAGEDATE", "ZMESSAGETYPE", "ZSORT", "ZTEXT",
                                 "ZFROMJID", "ZPUSHNAME", "ZTOJID"}),
                        SecondWhatsApp);
    catalog[24] =
        Entry({"ZWAMEDIAITEM"}, WhatsApp,
              Columns({"ZXMPPTHUMBPATH", "ZVCARDNAME", "ZVCARDSTRING", "ZTITLE"}), SecondWhatsApp);
    // The asset table is ZASSET from iOS 14 on.
    catalog[25] = Entry(
        {"ZGENERICASSET", "ZASSET"}, PhotoLibrary,
        Columns({"ZDATECREATED", "ZMODIFICATIONDATE", "ZDIRECTORY", "ZFILENAME", "ZKINDSUBTYPE",
                 "ZTRASHEDSTATE", "ZDURATION", "ZFAVORITE", "ZAVALANCHEUUID", "ZTHUMBNAILINDEX"}));
    catalog[26] = Entry(
        {"ZGENERICALBUM"}, PhotoLibrary,
        Columns({"ZCACHEDCOUNT", "ZCACHEDPHOTOSCOUNT", "ZCACHEDVIDEOSCOUNT", "ZKIND", "ZTITLE"}));
    // Both columns have several spellings, so the lists are written out without Columns(). The
    // album column must stay first, since IsJoinColumnOf takes index 0 for it. Any spelling in a
    // list is accepted with any table name; their positions aren't paired. Numbers not listed here
    // are recognised by IsNumberedJoinName.
    catalog[27] = Entry({"Z_16ASSETS", "Z_11ASSETS", "Z_17ASSETS", "Z_15ASSETS"}, PhotoLibrary,
                        {{"Z_16ALBUMS", "Z_11ALBUMS", "Z_17ALBUMS", "Z_15ALBUMS"},
                         {"Z_23ASSETS", "Z_17ASSETS", "Z_24ASSETS", "Z_22ASSETS"}});
    catalog[28] = Entry({"history_items"}, WebHistory, Columns({"url"}));
    catalog[29] = Entry({"history_visits"}, WebHistory, Columns({"history_item", "title"}));
    // SQLite's full-text content tables name their columns "c", the position and the declared
    // name, so the number is part of what has to match.
    catalog[30] =
        Entry({"ABPersonFullTextSearch_content"}, Contacts,
              Columns({"c0First", "c1Last", "c2Middle", "c6Organization", "c7Department",
                       "c15Phone", "c16Email", "c17Address", "c18SocialProfile", "c19URL"}));
    catalog[31] = Entry({"ZCALLRECORD"}, CallRecords,
                        Columns({"ZORIGINATED", "ZDATE", "ZDURATION", "ZADDRESS", "ZLOCATION"}));
    catalog[32] = Entry({"ABMultiValueLabel"}, Contacts, Columns({"value"}));
    catalog[33] = Entry({"ABMultiValueEntryKey"}, Contacts, Columns({"value"}));
    catalog[34] = Entry({"ABPersonLink"}, Contacts,
                        Columns({"PreferredImagePersonID", "PreferredNamePersonID"}));
    catalog[35] = Entry({"ZWAGROUPINFO"}, WhatsApp, Columns({"ZCHATSESSION", "ZPICTUREPATH"}),
                        SecondWhatsApp);
    catalog[41] = Entry({"ZNOTEATTACHMENT"}, Notes, Columns({"ZNOTE", "ZCONTENTID"}));
    catalog[42] = Entry({"ZICNOTEDATA"}, NewerNotes, Columns({"Z_PK", "ZDATA", "ZNOTE"}));
    catalog[43] = Entry({"ZICCLOUDSYNCINGOBJECT"}, NewerNotes,
                        Columns({"ZMODIFICATIONDATE1", "ZMARKEDFORDELETION", "ZNOTEDATA",
                                 "ZIDENTIFIER", "ZTYPEUTI", "ZTITLE1", "ZISPASSWORDPROTECTED"}));
    catalog[44] = Entry({"ZADDITIONALASSETATTRIBUTES"}, PhotoLibrary,
                        Columns({"ZCAMERACAPTUREDEVICE", "ZREVERSELOCATIONDATA"}));
    catalog[45] = Entry({"Participant"}, Calendar, Columns({"identity_id", "owner_id"}));
    catalog[46] = Entry({"Identity"}, Calendar, Columns({"display_name", "address"}));
    catalog[47] = Entry({"chat_message_join"}, Messages, Columns({"chat_id", "message_id"}));
    return catalog;
}

// "Z_", a number and suffix, in any letter case: the names Core Data gives
// a many-to-many join table (Z_26ASSETS) and its columns (Z_26ALBUMS,
// Z_3ASSETS). The numbers change between releases.
bool IsNumberedJoinName(QStringView name, QStringView suffix)
{
    // The length test demands at least one character between prefix and suffix. Without it
    // "Z_ASSETS" would pass, because all_of is true for an empty range, and a shorter name could
    // give sliced a negative length.
    if (name.size() <= 2 + suffix.size() || !name.startsWith(u"Z_", Qt::CaseInsensitive) ||
        !name.endsWith(suffix, Qt::CaseInsensitive))
        return false;
    // For "Z_26ASSETS" with suffix "ASSETS" this takes 10 - 2 - 6 = 2 characters from index 2,
    // "26". For "Z_FOK_26ASSETS" it takes "FOK_26", which fails the digit test.
    const QStringView number = name.sliced(2, name.size() - 2 - suffix.size());
    return std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
}

// The album-asset join's columns by their form: its album column
// Z_<n>ALBUMS and its asset column Z_<m>ASSETS (not Z_FOK_<m>ASSETS, the
// order key beside it in later releases).
bool IsJoinColumnOf(uint8_t code, qsizetype column, const QString& name)
{
    if (code != TableCode::AlbumAssetJoin)
        return false;
    // The index is that of the column in the join's catalog entry: 0 for the album list, 1 for the
    // asset list.
    return IsNumberedJoinName(name, column == 0 ? u"ALBUMS" : u"ASSETS");
}

const std::array<TableCatalogEntry, kLastTableCode + 1>& Catalog()
{
    // Built on the first call and kept until the program ends, so references handed out by
    // CatalogEntry stay valid. C++ guarantees that concurrent first calls build it once.
    static const auto catalog = BuildCatalog();
    return catalog;
}

} // namespace

const TableCatalogEntry& CatalogEntry(uint8_t code)
{
    // A code past the end falls back to the empty slot 0, so callers get an entry without names or
    // columns instead of an out-of-range read. Codes 36 to 40 are in range but empty too; pass
    // them through StorageCode first.
    return Catalog()[code <= kLastTableCode ? code : 0];
}

// Maps the second WhatsApp database's codes to the entries that describe the same tables in the
// first. The run isn't even: 36 to 39 become 21 to 24, but 40 becomes 35, as 25 is the photo asset
// table. Other codes come back unchanged.
uint8_t StorageCode(uint8_t code)
{
    switch (code) {
    case 36:
        return 21;
    case 37:
        return 22;
    case 38:
        return 23;
    case 39:
        return 24;
    case 40:
        return 35;
    default:
        return code;
    }
}

// Together these lists hold each code from 1 to 47 exactly once, so a code also tells its kind of
// database. That is why the second WhatsApp database has codes of its own here. An unknown kind
// gives an empty list, which makes KnownTableCount 0 and leaves MatchTableName nothing to try.
QList<uint8_t> WalkedTableCodes(uint8_t kind)
{
    switch (kind) {
    case DatabaseKind::Messages:
        return {2, 1, 3, 4, 19, 20, 47};
    case DatabaseKind::Contacts:
        return {5, 6, 7, 18, 30, 32, 33, 34};
    case DatabaseKind::CallHistory:
        return {8};
    case DatabaseKind::Notes:
        return {9, 10, 41};
    case DatabaseKind::Calendar:
        return {11, 13, 14, 15, 45, 46};
    case DatabaseKind::WebBookmarks:
        return {12};
    case DatabaseKind::VoiceMemos:
        return {16};
    case DatabaseKind::ContactPictures:
        return {17};
    case DatabaseKind::WhatsApp:
        return {21, 22, 23, 24, 35};
    case DatabaseKind::PhotoLibrary:
        return {25, 26, 27, 44};
    case DatabaseKind::WebHistory:
        return {28, 29};
    case DatabaseKind::CallRecords:
        return {31};
    case DatabaseKind::SecondWhatsApp:
        return {36, 37, 38, 39, 40};
    case DatabaseKind::NewerNotes:
        return {42, 43};
    default:
        return {};
    }
}

QList<uint8_t> SchemaTableCodes(uint8_t kind)
{
    QList<uint8_t> codes = WalkedTableCodes(kind);
    // The reference lets the loop rewrite the list in place, keeping order and length: {36, 37,
    // 38, 39, 40} becomes {21, 22, 23, 24, 35}.
    for (uint8_t& code : codes)
        code = StorageCode(code);
    return codes;
}

int KnownTableCount(uint8_t kind)
{
    return static_cast<int>(WalkedTableCodes(kind).size());
}

// Returns the storage code, not the walked one: ZWAMESSAGE in the second WhatsApp database gives
// 23, not 38. Zero means the name isn't known for this kind.
uint8_t MatchTableName(const QString& name, uint8_t kind)
{
    if (kind == 0)
        return 0;
    for (uint8_t code : SchemaTableCodes(kind)) {
        const TableCatalogEntry& entry = CatalogEntry(code);
        // For the second WhatsApp database the entries carry the first one's kind and pass through
        // otherKind.
        if (entry.kind != kind && entry.otherKind != kind)
            continue;
        for (const QString& tableName : entry.tableNames) {
            if (name.compare(tableName, Qt::CaseInsensitive) == 0)
                return code;
        }
        // Tried only after the listed names, for join tables whose number the catalog lacks, such
        // as Z_26ASSETS.
        if (code == TableCode::AlbumAssetJoin && IsNumberedJoinName(name, u"ASSETS"))
            return code;
    }
    return 0;
}

bool IsListedTableName(const QString& name, uint8_t code)
{
    // Looks at the listed names alone, so a join table that MatchTableName accepted by its form,
    // such as Z_26ASSETS, gives false here.
    return CatalogEntry(code).tableNames.contains(name, Qt::CaseInsensitive);
}

ColumnOrdinalTable AbsentColumnOrdinals()
{
    ColumnOrdinalTable table;
    // The fill value is -1 because 0 is a real ordinal, that of the first declared column.
    for (auto& ordinals : table)
        ordinals.fill(-1);
    return table;
}

// Returns false, with map untouched, when the statement doesn't begin with "create" or its column
// names can't be read. True doesn't promise that any looked-up column was found: those missing
// keep -1, so check each ordinal before use.
bool ParseColumnList(const QString& statement, uint8_t code, ColumnMap& map)
{
    // The device's statements all begin so; SQLite writes every statement
    // it keeps in its schema that way.
    if (statement.size() < 6 ||
        QStringView(statement).left(6).compare(u"create", Qt::CaseInsensitive) != 0)
        return false;
    QStringList names;
    if (!DeclaredColumnNames(statement, names))
        return false;
    const TableCatalogEntry& entry = CatalogEntry(code);
    map.ordinals = QList<int>(entry.columns.size(), -1);
    // Counts every declared column, including those the catalog doesn't look up.
    map.columnCount = int(names.size());
    for (qsizetype position = 0; position < names.size(); ++position) {
        for (qsizetype column = 0; column < entry.columns.size(); ++column) {
            // A filled slot is skipped, so the first declared column that fits wins. For the join,
            // declared columns Z_26ALBUMS, Z_3ASSETS and Z_FOK_3ASSETS give ordinals {0, 1} and a
            // columnCount of 3.
            if (map.ordinals[column] < 0 &&
                (entry.columns[column].contains(names[position], Qt::CaseInsensitive) ||
                 IsJoinColumnOf(code, column, names[position]))) {
                // The position counts from 0 in declaration order. With code 1 and declared
                // columns ROWID, guid, text, slot 8 (guid) gets 1, slot 0 (TEXT) gets 2 and the
                // rest stay -1.
                map.ordinals[column] = int(position);
                break;
            }
        }
    }
    return true;
}
