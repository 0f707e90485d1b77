// Keys of carved rows, from the engine's values and from the reader's lists.
#include "CarvedRowKeys.h"

#include "dbreader/DateText.h"
#include "dbreader/ResultLists.h"

#include <QJsonArray>
#include <QStringList>

#include <bit>
#include <cstring>

namespace {

QString Join(const QStringList& parts)
{
    return parts.join(QLatin1Char('|'));
}

// The engine's value of a column of the row.
struct Column
{
    QString type;
    QJsonValue value;
};

Column ValueOf(const QJsonObject& row, const QStringList& columns, const QString& name)
{
    const int index = columns.indexOf(name);
    if (index < 0)
        return {QStringLiteral("null"), QJsonValue()};
    return {row[QStringLiteral("types")].toArray()[index].toString(),
            row[QStringLiteral("values")].toArray()[index]};
}

// A text column as the reader shows it: line breaks as blanks, up to a zero.
QString Text(const Column& column, bool keepLineFeeds = false)
{
    if (column.type != QLatin1String("text"))
        return QString();
    QString text = column.value.toString();
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (!keepLineFeeds)
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Byte width of an integer in a record (0 for the constants 0 and 1).
int IntegerWidth(qint64 value)
{
    if (value == 0 || value == 1)
        return 0;
    for (int width : {1, 2, 3, 4, 6}) {
        const qint64 limit = qint64(1) << (8 * width - 1);
        if (value >= -limit && value < limit)
            return width;
    }
    return 8;
}

// An integer column read into a 32-bit field: a real gives the low bits of
// its pattern, as the reader's integer kind reads any 8-byte column.
QString Integer(const Column& column)
{
    if (column.type == QLatin1String("integer"))
        return QString::number(int32_t(column.value.toInteger()));
    if (column.type == QLatin1String("real"))
        return QString::number(int32_t(std::bit_cast<uint64_t>(column.value.toDouble())));
    return QStringLiteral("0");
}

QString Date(const Column& column)
{
    if (column.type == QLatin1String("integer")) {
        const qint64 value = column.value.toInteger();
        return ColumnDateFromInteger(value, IntegerWidth(value));
    }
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
    if (value > -kNanosecondCounts && value < kNanosecondCounts)
        return Date(column);
    const qint64 seconds = value / 1000000000 - (value % 1000000000 < 0 ? 1 : 0);
    return ColumnDateFromInteger(seconds, 8);
}

QString Hex(const Column& column)
{
    const QByteArray bytes = QByteArray::fromHex(column.value.toString().toLatin1());
    return DigitPairs(bytes);
}

} // namespace

QString ExpectedCarvedKey(const QString& table, const QJsonObject& row, const QStringList& columns)
{
    const auto at = [&](const char* name) {
        return ValueOf(row, columns, QString::fromLatin1(name));
    };
    if (table == QLatin1String("message"))
        return Join({Text(at("text")), Text(at("subject")), MessageDate(at("date")),
                     Integer(at("handle_id")), Integer(at("is_delivered")),
                     Integer(at("is_from_me")), Integer(at("is_sent"))});
    if (table == QLatin1String("ABPerson"))
        return Join({Text(at("First")), Text(at("Last")), Text(at("Organization")),
                     Date(at("CreationDate"))});
    if (table == QLatin1String("ABMultiValue")) {
        const Column property = at("property");
        const QString value = Integer(property) == QLatin1String("12")
                                  ? FormatAppleDate(Text(at("value")).toDouble())
                                  : Text(at("value"));
        return Join({Integer(at("record_id")), Integer(property), Integer(at("label")), value});
    }
    if (table == QLatin1String("ABPersonSearchKey"))
        return Join({Integer(at("person_id")), Hex(at("SearchKey"))});
    if (table == QLatin1String("ABPersonFullTextSearch_content"))
        return Join(
            {Text(at("c0First")), Text(at("c1Last")), Text(at("c15Phone")), Text(at("c16Email"))});
    if (table == QLatin1String("call"))
        return Join(
            {Text(at("address")), Date(at("date")), Integer(at("duration")), Integer(at("flags"))});
    if (table == QLatin1String("ZCALLRECORD"))
        return Join({Text(at("ZADDRESS")), Date(at("ZDATE")), Integer(at("ZORIGINATED")),
                     Text(at("ZLOCATION"))});
    if (table == QLatin1String("ZNOTE"))
        return Join({Integer(at("ZBODY")), Date(at("ZCREATIONDATE")), Text(at("ZTITLE"))});
    if (table == QLatin1String("ZNOTEBODY"))
        return Join({Integer(at("ZOWNER")), Text(at("ZCONTENT"))});
    if (table == QLatin1String("CalendarItem"))
        return Join({Text(at("summary")), Integer(at("location_id")), Text(at("description")),
                     Integer(at("entity_type")), Integer(at("calendar_id")), Text(at("url"))});
    if (table == QLatin1String("bookmarks"))
        return Join({Integer(at("type")), Text(at("title")), Text(at("url"))});
    if (table == QLatin1String("ZWAMESSAGE"))
        return Join({Integer(at("ZCHATSESSION")), Integer(at("ZISFROMME")),
                     Date(at("ZMESSAGEDATE")), Integer(at("ZSORT")), Text(at("ZTEXT"))});
    if (table == QLatin1String("ZICNOTEDATA")) // the row-id alias reads 0; the body's first line
        return Join({QStringLiteral("0"), row[QStringLiteral("noteText")].toString()});
    return QString();
}

QSet<QString> CarvedKeys(const QString& table)
{
    QSet<QString> keys;
    const auto number = [](qint64 value) { return QString::number(value); };
    if (table == QLatin1String("message")) {
        for (const StructConversation* chat = gChatList; chat; chat = chat->next) {
            if (!chat->DeletedFlag)
                continue;
            for (const StructMessage& m : chat->messages)
                keys.insert(
                    Join({m.text, m.subject, m.date, number(chat->handleRowId),
                          number(m.is_delivered), number(m.is_from_me), number(m.is_sent)}));
        }
    } else if (table == QLatin1String("ABPerson")) {
        for (const ABPerson* p = gABPersonList; p; p = p->next)
            if (p->DeletedFlag)
                keys.insert(Join({p->first, p->last, p->Organization, p->CreationDate}));
    } else if (table == QLatin1String("ABMultiValue")) {
        for (const ABMultiValueData* v = gABMultiValueList; v; v = v->next)
            if (v->DeletedFlag)
                keys.insert(
                    Join({number(v->record_id), number(v->property), number(v->label), v->value}));
    } else if (table == QLatin1String("ABPersonSearchKey")) {
        for (const ABPersonSearchKey* k = gPersonSearchKeyList; k; k = k->next)
            keys.insert(Join({number(k->person_id), k->SearchKey}));
    } else if (table == QLatin1String("ABPersonFullTextSearch_content")) {
        for (const ABPersonFullTextSearch_content* r = gFullTextSearchList; r; r = r->next)
            if (r->DeletedFlag)
                keys.insert(Join({r->c0First, r->c1Last, r->c15Phone.join(QLatin1Char(' ')),
                                  r->c16Email.join(QLatin1Char(' '))}));
    } else if (table == QLatin1String("call") || table == QLatin1String("ZCALLRECORD")) {
        const bool newer = table == QLatin1String("ZCALLRECORD");
        for (const StructCall* c = gCallList; c; c = c->next) {
            if (!c->DeletedFlag)
                continue;
            keys.insert(newer ? Join({c->address, c->date, number(c->ZORIGINATED), c->ZLOCATION})
                              : Join({c->address, c->date, number(c->duration), number(c->flags)}));
        }
    } else if (table == QLatin1String("ZNOTE")) {
        for (const ZNOTE* n = gNoteList; n; n = n->next)
            if (n->DeletedFlag)
                keys.insert(Join({number(n->ZBODY), n->ZCREATIONDATE, n->ZTITLE}));
    } else if (table == QLatin1String("ZNOTEBODY")) {
        for (const ZNOTEBODY* b = gNoteBodyList; b; b = b->next)
            if (b->DeletedFlag)
                keys.insert(Join({number(b->ZOWNER), b->ZCONTENT}));
    } else if (table == QLatin1String("CalendarItem")) {
        for (const Calendaritem* i = gCalendarItemList; i; i = i->next)
            if (i->DeletedFlag)
                keys.insert(Join({i->summary, number(i->location_id), i->description,
                                  number(i->entity_type), number(i->calendar_id), i->url}));
    } else if (table == QLatin1String("bookmarks")) {
        for (const StructBookmark* b = gBookmarkList; b; b = b->next)
            if (b->DeletedFlag)
                keys.insert(Join({number(b->type), b->title, b->url}));
    } else if (table == QLatin1String("ZWAMESSAGE")) {
        for (const ZWAMESSAGE* m = gWAMessageList; m; m = m->next)
            if (m->DeletedFlag)
                keys.insert(Join({number(m->ZCHATSESSION), number(m->ZISFROMME), m->ZMESSAGEDATE,
                                  number(m->ZSORT), m->ZTEXT}));
    } else if (table == QLatin1String("ZICNOTEDATA")) {
        for (const ZNOTEIOS9* n = gNoteDataIOS9List; n; n = n->next)
            if (n->DeletedFlag)
                keys.insert(Join({number(n->Z_PK), n->noteText}));
    }
    return keys;
}
