// Fields of carved rows, from the engine's values and from the reader's lists.
#include "CarvedRowKeys.h"

#include "dbreader/DateText.h"
#include "dbreader/LiveRecordTexts.h"
#include "dbreader/ResultLists.h"

#include <QJsonArray>

#include <cmath>

namespace {

// Turns both sides of a carving test into comparable lists of strings. ExpectedCarvedFields builds
// one from an engine row in the JSON, and ReaderRecordFields builds the others from the reader's
// global result lists, so a walk must have filled those first. Both branch on the table name and
// must give the same columns in the same order, because FieldKey joins bare values without column
// names. IsCarvable and the two spilled-row functions settle beforehand which rows can be expected
// and in what shape.
constexpr int kSecondWhatsAppStore = 13;

// The engine's value of a column of the row.
struct Column
{
    // The storage class decides how value is read: a blob arrives as hexadecimal text, so the JSON
    // value alone does not tell it from a text column.
    QString type;
    QJsonValue value;
};

// The engine writes a whole-numbered real of a REAL column as an integer
// (the record holds the integer; typeof() still says real).
Column ValueOf(const QJsonObject& row, const QStringList& columns, const QString& name)
{
    // One index serves the column names, the types and the values, so the three arrays must run in
    // parallel.
    const int index = int(columns.indexOf(name));
    // A column the table does not have reads as NULL, which the helpers below turn into an empty
    // text or 0.
    if (index < 0)
        return {QStringLiteral("null"), QJsonValue()};
    Column column{row[QStringLiteral("types")].toArray()[index].toString(),
                  row[QStringLiteral("values")].toArray()[index]};
    if (column.type == QLatin1String("real")) {
        const double value = column.value.toDouble();
        // The bound is 2^47, the reach of a 6-byte integer; larger whole reals stay 8-byte reals.
        // So 5.0 becomes the integer 5 with a width of 1 byte, while 5.5 stays real. The change
        // matters to Date, which treats the two types differently.
        if (value == double(qint64(value)) && std::abs(value) < 140737488355328.0)
            column = {QStringLiteral("integer"), QJsonValue(qint64(value))};
    }
    return column;
}

// A text column as the reader shows it: up to a zero, line breaks as asked.
QString Text(const Column& column, bool keepLineFeeds = false)
{
    // NULL, numbers and blobs all give an empty text.
    if (column.type != QLatin1String("text"))
        return QString();
    QString text = column.value.toString();
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    // Carriage returns become blanks even when line feeds are kept, and each character is replaced
    // by itself, so a CR LF pair gives two blanks.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (!keepLineFeeds)
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Byte width of an integer in a record (0 for the constants 0 and 1).
int IntegerWidth(qint64 value)
{
    // The record format has serial types of their own for these two values, with no bytes in the
    // record body.
    if (value == 0 || value == 1)
        return 0;
    // The record format has no 5-byte or 7-byte integers. The limit is 2^(8 * width - 1): 127 and
    // -128 fit 1 byte, 128 needs 2, and 8388608 (2^23) needs 4.
    for (int width : {1, 2, 3, 4, 6}) {
        const qint64 limit = qint64(1) << (8 * width - 1);
        if (value >= -limit && value < limit)
            return width;
    }
    return 8;
}

qint64 IntegerValue(const Column& column)
{
    if (column.type == QLatin1String("integer"))
        return column.value.toInteger();
    // A real read as an integer column gives its whole part.
    if (column.type == QLatin1String("real"))
        return qint64(std::trunc(column.value.toDouble()));
    // NULL, text and blob count as 0.
    return 0;
}

// An integer column read into a 32-bit field.
QString Integer(const Column& column)
{
    // Only the low 32 bits are kept, so 4294967297 gives 1.
    return QString::number(int32_t(IntegerValue(column)));
}

QString Date(const Column& column)
{
    if (column.type == QLatin1String("integer")) {
        const qint64 value = column.value.toInteger();
        // The stored width goes along with the value because the date rule depends on both: the
        // same count may be a date at one width and none at another.
        return ColumnDateFromInteger(value, IntegerWidth(value));
    }
    // Only reals with a fraction or beyond the 6-byte range arrive here, since ValueOf has turned
    // the others into integers.
    if (column.type == QLatin1String("real"))
        return ColumnDateFromReal(column.value.toDouble());
    return QString();
}

// A date of the messages database: a count of 10^17 or more, of either sign,
// is nanoseconds, whose whole seconds (toward the earlier one) are the date.
QString MessageDate(const Column& column)
{
    constexpr qint64 kNanosecondCounts = 100000000000000000LL;
    if (column.type != QLatin1String("integer"))
        return Date(column);
    const qint64 value = column.value.toInteger();
    // Smaller counts are taken as seconds and follow the ordinary date rule, with their own stored
    // width.
    if (value > -kNanosecondCounts && value < kNanosecondCounts)
        return Date(column);
    // Integer division cuts toward zero, so a negative count with a remainder needs one second
    // less: -100000000500000000 divides to -100000000 with remainder -500000000, and the date is
    // second -100000001.
    const qint64 seconds = value / 1000000000 - (value % 1000000000 < 0 ? 1 : 0);
    // The width is that of the stored nanosecond count, which at this size always takes 8 bytes.
    // Measuring the seconds instead could change it: 3000000000000000000 gives 3000000000 seconds,
    // which IntegerWidth would put at 6 bytes.
    return ColumnDateFromInteger(seconds, 8);
}

// A column's bytes as the digit pairs of its first 20 bytes.
QString DigitPairsOf(const Column& column)
{
    // The JSON holds a blob as hexadecimal, so it is turned back into bytes first; a text column
    // gives its UTF-8 bytes instead.
    if (column.type == QLatin1String("blob"))
        return DigitPairs(QByteArray::fromHex(column.value.toString().toLatin1()));
    if (column.type == QLatin1String("text"))
        return DigitPairs(column.value.toString().toUtf8());
    return QString();
}

QString Tokens(const QString& text, QChar separator)
{
    QList<QString> tokens;
    AppendTokens(tokens, text, separator);
    // Rejoined with single blanks, the same way ReaderRecordFields joins the reader's token lists,
    // so both sides compare as one string.
    return tokens.join(QLatin1Char(' '));
}

QString N(qint64 value)
{
    return QString::number(value);
}

} // namespace

QString FieldKey(const QStringList& fields)
{
    // Empty fields keep their place: a, an empty text and b give a||b, so a value missing in one
    // column cannot pass for one missing in the next.
    return fields.join(QLatin1Char('|'));
}

QStringList ExpectedCarvedFields(int kind, const QString& table, const QJsonObject& row,
                                 const QStringList& columns)
{
    const auto at = [&](const char* name) {
        return ValueOf(row, columns, QString::fromLatin1(name));
    };
    // The order of the fields in this and the following branches must match the branch of the same
    // table in ReaderRecordFields; a swap on one side alone makes the keys differ.
    if (table == QLatin1String("message"))
        return {Text(at("text")),         Text(at("subject")),         MessageDate(at("date")),
                Integer(at("handle_id")), Integer(at("is_delivered")), Integer(at("is_from_me")),
                Integer(at("is_sent"))};
    if (table == QLatin1String("ABPerson")) {
        const QString birthday = Text(at("Birthday"));
        return {Text(at("First")),
                Text(at("Last")),
                Text(at("Middle")),
                Text(at("Organization")),
                Text(at("Department")),
                Text(at("Note")),
                birthday.isEmpty() ? QString() : FormatMonthDay(birthday.toDouble()),
                Text(at("JobTitle")),
                Text(at("Nickname")),
                Text(at("Prefix")),
                Text(at("Suffix")),
                DigitPairsOf(at("FirstSort")),
                Date(at("CreationDate"))};
    }
    if (table == QLatin1String("ABMultiValue")) {
        // The property number decides how the value is read: under 12 it is a number in text form
        // that becomes a date, under others it is compared as plain text.
        const Column property = at("property");
        const QString value = Integer(property) == QLatin1String("12")
                                  ? FormatAppleDate(Text(at("value")).toDouble())
                                  : Text(at("value"));
        return {Integer(at("record_id")), Integer(property), Integer(at("label")), value};
    }
    if (table == QLatin1String("ABPersonSearchKey"))
        return {Integer(at("person_id")), DigitPairsOf(at("SearchKey"))};
    // The row id comes from the row itself, not from its columns, and is cut to 32 bits to match
    // Docid. The address is split at line feeds, so Text is told to keep them; the other token
    // columns are split at blanks.
    if (table == QLatin1String("ABPersonFullTextSearch_content"))
        return {N(int32_t(row[QStringLiteral("rowid")].toInteger())),
                Text(at("c0First")),
                Text(at("c1Last")),
                Text(at("c2Middle")),
                Text(at("c6Organization")),
                Text(at("c7Department")),
                Tokens(Text(at("c15Phone")), QLatin1Char(' ')),
                Tokens(Text(at("c16Email")), QLatin1Char(' ')),
                Tokens(Text(at("c17Address"), true), QLatin1Char('\n')),
                Tokens(Text(at("c18SocialProfile")), QLatin1Char(' ')),
                Tokens(Text(at("c19URL")), QLatin1Char(' '))};
    if (table == QLatin1String("call"))
        return {Text(at("address")), Date(at("date")), Integer(at("duration")),
                Integer(at("flags"))};
    if (table == QLatin1String("ZCALLRECORD")) {
        // A location that counts as unknown is expected as an empty text.
        const QString location = Text(at("ZLOCATION"));
        return {Text(at("ZADDRESS")), Date(at("ZDATE")), Integer(at("ZDURATION")),
                Integer(at("ZORIGINATED")), IsUnknownCallLocation(location) ? QString() : location};
    }
    if (table == QLatin1String("ZNOTE"))
        return {Integer(at("ZBODY")), Date(at("ZCREATIONDATE")), Text(at("ZTITLE"))};
    if (table == QLatin1String("ZNOTEBODY"))
        return {Integer(at("ZOWNER")), Text(at("ZCONTENT"))};
    if (table == QLatin1String("ZICNOTEDATA")) // the row-id alias reads 0; the body's first line
        return {QStringLiteral("0"), row[QStringLiteral("noteText")].toString()};
    if (table == QLatin1String("CalendarItem")) {
        const qint64 entityType = IntegerValue(at("entity_type"));
        QString start = Date(at("start_date"));
        QString end = Date(at("end_date"));
        // SpanWholeDays changes both texts in place, so it has to run before they are put into the
        // list.
        if (IsWholeDayEvent(int32_t(entityType), int32_t(IntegerValue(at("all_day")))))
            SpanWholeDays(start, end);
        // A travel time that has no text gives an empty field, so the number of fields stays the
        // same for every event.
        return {Text(at("summary")),
                Integer(at("location_id")),
                Text(at("description")),
                start,
                end,
                N(int32_t(entityType)),
                Integer(at("calendar_id")),
                Integer(at("priority")),
                Date(at("completion_date")),
                Text(at("url")),
                TravelTimeText(IntegerValue(at("travel_time"))).value_or(QString()),
                AvailabilityText(IntegerValue(at("availability")))};
    }
    if (table == QLatin1String("bookmarks"))
        return {Integer(at("type")), Text(at("title")), Text(at("url"))};
    if (table == QLatin1String("ZWAMESSAGE")) {
        QStringList fields{Integer(at("ZCHATSESSION")),
                           Integer(at("ZGROUPEVENTTYPE")),
                           Integer(at("ZGROUPMEMBER")),
                           Integer(at("ZISFROMME")),
                           Integer(at("ZMEDIAITEM")),
                           Date(at("ZMESSAGEDATE")),
                           Integer(at("ZMESSAGETYPE")),
                           Integer(at("ZSORT")),
                           Text(at("ZTEXT"))};
        // Only this kind compares the sender, push name and recipient. ReaderRecordFields adds its
        // three fields under the same condition; with only one side changed, the lists would
        // differ in length and never match.
        if (kind == kSecondWhatsAppStore)
            fields << WhatsAppNumber(Text(at("ZFROMJID")), true) << Text(at("ZPUSHNAME"))
                   << WhatsAppNumber(Text(at("ZTOJID")), true);
        return fields;
    }
    return {};
}

QList<QStringList> ReaderRecordFields(int kind, const QString& table, bool deleted)
{
    QList<QStringList> records;
    if (table == QLatin1String("message")) {
        // Messages hang under their conversation, and the deleted flag is read there, so a
        // conversation's messages count as deleted or live together. The handle is also the
        // conversation's, compared with the row's handle_id.
        for (const StructConversation* chat = gChatList; chat; chat = chat->next) {
            if (chat->DeletedFlag != deleted)
                continue;
            for (const StructMessage& m : chat->messages)
                records.append({m.text, m.subject, m.date, N(chat->handleRowId), N(m.is_delivered),
                                N(m.is_from_me), N(m.is_sent)});
        }
    } else if (table == QLatin1String("ABPerson")) {
        for (const ABPerson* p = gABPersonList; p; p = p->next)
            if (p->DeletedFlag == deleted)
                records.append({p->first, p->last, p->middle, p->Organization, p->Department,
                                p->Note, p->Birthday, p->jobtitle, p->nickname, p->prefix,
                                p->suffix, p->firstsort, p->CreationDate});
    } else if (table == QLatin1String("ABMultiValue")) {
        for (const ABMultiValueData* v = gABMultiValueList; v; v = v->next)
            if (v->DeletedFlag == deleted)
                records.append({N(v->record_id), N(v->property), N(v->label), v->value});
    } else if (table == QLatin1String("ABPersonSearchKey")) {
        // Search-key records are returned whatever deleted says; CarvedTables leaves this table
        // out.
        for (const ABPersonSearchKey* k = gPersonSearchKeyList; k; k = k->next)
            records.append({N(k->person_id), k->SearchKey});
    } else if (table == QLatin1String("ABPersonFullTextSearch_content")) {
        const auto joined = [](const QList<QString>& list) { return list.join(QLatin1Char(' ')); };
        for (const ABPersonFullTextSearch_content* r = gFullTextSearchList; r; r = r->next)
            if (r->DeletedFlag == deleted)
                records.append({N(r->Docid), r->c0First, r->c1Last, r->c2Middle, r->c6Organization,
                                r->c7Department, joined(r->c15Phone), joined(r->c16Email),
                                joined(r->c17Address), joined(r->c18SocialProfile),
                                joined(r->c19URL)});
    } else if (table == QLatin1String("call") || table == QLatin1String("ZCALLRECORD")) {
        // Both call tables fill the same list, so the table name only chooses which fields are
        // read. It must name the table of the database that was walked.
        const bool newer = table == QLatin1String("ZCALLRECORD");
        for (const StructCall* c = gCallList; c; c = c->next) {
            if (c->DeletedFlag != deleted)
                continue;
            records.append(newer ? QStringList{c->address, c->date, N(c->duration),
                                               N(c->ZORIGINATED), c->ZLOCATION}
                                 : QStringList{c->address, c->date, N(c->duration), N(c->flags)});
        }
    } else if (table == QLatin1String("ZNOTE")) {
        for (const ZNOTE* n = gNoteList; n; n = n->next)
            if (n->DeletedFlag == deleted)
                records.append({N(n->ZBODY), n->ZCREATIONDATE, n->ZTITLE});
    } else if (table == QLatin1String("ZNOTEBODY")) {
        for (const ZNOTEBODY* b = gNoteBodyList; b; b = b->next)
            if (b->DeletedFlag == deleted)
                records.append({N(b->ZOWNER), b->ZCONTENT});
    } else if (table == QLatin1String("ZICNOTEDATA")) {
        // A live record's key is given as 0 to agree with the 0 in ExpectedCarvedFields; a deleted
        // record shows the number it really holds, so a carved one matches only if that is 0.
        for (const ZNOTEIOS9* n = gNoteDataIOS9List; n; n = n->next)
            if (n->DeletedFlag == deleted)
                records.append({N(deleted ? n->Z_PK : 0), n->noteText});
    } else if (table == QLatin1String("CalendarItem")) {
        for (const Calendaritem* i = gCalendarItemList; i; i = i->next)
            if (i->DeletedFlag == deleted)
                records.append({i->summary, N(i->location_id), i->description, i->start_date,
                                i->end_date, N(i->entity_type), N(i->calendar_id), N(i->priority),
                                i->completion_date, i->url, i->travelTime, i->availability});
    } else if (table == QLatin1String("bookmarks")) {
        for (const StructBookmark* b = gBookmarkList; b; b = b->next)
            if (b->DeletedFlag == deleted)
                records.append({N(b->type), b->title, b->url});
    } else if (table == QLatin1String("ZWAMESSAGE")) {
        for (const ZWAMESSAGE* m = gWAMessageList; m; m = m->next) {
            if (m->DeletedFlag != deleted)
                continue;
            QStringList fields{N(m->ZCHATSESSION), N(m->ZGROUPEVENTTYPE), N(m->ZGROUPMEMBER),
                               N(m->ZISFROMME),    N(m->ZMEDIAITEM),      m->ZMESSAGEDATE,
                               N(m->ZMESSAGETYPE), N(m->ZSORT),           m->ZTEXT};
            // These line up with ZFROMJID, ZPUSHNAME and ZTOJID on the expected side, in that
            // order.
            if (kind == kSecondWhatsAppStore)
                fields << m->senderNumber << m->ZPUSHNAME << m->recipientNumber;
            records.append(fields);
        }
    }
    return records;
}

QSet<QString> CarvedKeys(int kind, const QString& table)
{
    // As a set, equal deleted records fall together into one key, so it tells whether a row was
    // found but not how often.
    QSet<QString> keys;
    for (const QStringList& fields : ReaderRecordFields(kind, table, true))
        keys.insert(FieldKey(fields));
    return keys;
}

namespace {

// Places where the engine leaves a deleted row whole.
bool IsFreeSpace(const QString& location)
{
    static const QStringList places = {QStringLiteral("freeblock"), QStringLiteral("gap"),
                                       QStringLiteral("freepage"), QStringLiteral("freelist-trunk"),
                                       QStringLiteral("interior-gap")};
    return places.contains(location);
}

} // namespace

// Search-key, full-text and note-data rows are recognised by their record's
// header length, which the 4-byte header of a freeblock overwrites when the
// freed cell starts the block (a cell freed behind an existing freeblock
// joins it and keeps its header). Search-key rows are searched in freeblocks
// only, and, as in every table, not in a freeblock's last 16 bytes (its size
// counting the 4-byte header): a search-key record is about that short, so
// the last one of a freeblock is never searched.
bool IsCarvable(const QString& table, const QJsonObject& row)
{
    const QString location = row[QStringLiteral("location")].toString();
    // A flag absent from the JSON reads as false, so a row without it is not carvable.
    if (!row[QStringLiteral("intact")].toBool() || !IsFreeSpace(location))
        return false;
    const bool searchKey = table == QLatin1String("ABPersonSearchKey");
    if (searchKey || table == QLatin1String("ABPersonFullTextSearch_content") ||
        table == QLatin1String("ZICNOTEDATA")) {
        if (!row[QStringLiteral("headerIntact")].toBool())
            return false;
    }
    // Other tables have no lower limit on the space their record lies in.
    if (!searchKey)
        return true;
    constexpr qint64 kSearchKeyFreeblockMinimum = 16;
    const qint64 headerLength = row[QStringLiteral("recordOffset")].toInteger();
    const qint64 areaEnd = row[QStringLiteral("freeAreaEnd")].toInteger();
    // The 4 stands for the freeblock's own header. With the area ending at 120, a record at 108
    // gives 12 + 4 = 16 and is out of reach, while one at 107 gives 17 and is searched.
    return location == QLatin1String("freeblock") &&
           areaEnd - headerLength + 4 > kSearchKeyFreeblockMinimum;
}

QJsonObject SpilledRowCut(const QJsonObject& row)
{
    // An empty object tells the caller that the row is no such case: either it never spilled or
    // its in-page part was overwritten.
    if (!row[QStringLiteral("spilled")].toBool() || !row[QStringLiteral("inPageIntact")].toBool())
        return {};
    // The copy keeps the row id, location and other entries. Only types and values are exchanged,
    // which is where ValueOf looks, so the result can go to ExpectedCarvedFields like an ordinary
    // row, with the same column list.
    QJsonObject cut = row;
    cut[QStringLiteral("types")] = row[QStringLiteral("cutTypes")];
    cut[QStringLiteral("values")] = row[QStringLiteral("cutValues")];
    return cut;
}

QJsonObject SpilledRowAsRecovered(const QJsonObject& row)
{
    if (!row[QStringLiteral("spilled")].toBool() || !row[QStringLiteral("inPageIntact")].toBool())
        return {};
    // Without its overflow chain the record can only be given back up to the end of its in-page
    // part. The checks inside SpilledRowCut have already passed here, so it does not return an
    // empty object.
    return row[QStringLiteral("chainIntact")].toBool() ? row : SpilledRowCut(row);
}

QList<QPair<int, QString>> CarvedTables()
{
    // Each pair belongs together: ZWAMESSAGE stands under both 9 and 13, because the kind changes
    // its field list, and calls have one table name per kind.
    return {
        {1, QStringLiteral("message")},      {2, QStringLiteral("ABPerson")},
        {2, QStringLiteral("ABMultiValue")}, {2, QStringLiteral("ABPersonFullTextSearch_content")},
        {3, QStringLiteral("call")},         {12, QStringLiteral("ZCALLRECORD")},
        {4, QStringLiteral("ZNOTE")},        {4, QStringLiteral("ZNOTEBODY")},
        {14, QStringLiteral("ZICNOTEDATA")}, {5, QStringLiteral("CalendarItem")},
        {6, QStringLiteral("bookmarks")},    {9, QStringLiteral("ZWAMESSAGE")},
        {13, QStringLiteral("ZWAMESSAGE")}};
}
