// Removal of carved records that hold nothing new, in one walk per list with
// hash lookups.
//
// Each record is seen as its key fields (numbers and dates, compared whole)
// and its texts. A carved record is a copy of a live record when the key
// fields are equal and so are its texts, or when they were cut short as the
// end of free space cuts a record: equal up to one text that is the start of
// the live one's (at least a few characters of it) or empty, and nothing
// after it (a carved record lacks the texts its decoder does not read). A
// copy of a live record goes, and so does a carved record equal to an
// earlier carved one. A carved record with the key fields of a live one but
// other texts stays: it is an older version of that row (counted when the
// key fields say something: not all empty or zero). A carved bookmark that
// holds nothing but an address goes when another bookmark has that address.
#include "dbreader/StaleCopies.h"

#include "dbreader/ResultLists.h"

#include <QSet>
#include <QStringList>

#include <vector>

namespace {

struct Shape
{
    QString key;
    QStringList texts;
};

// The fewest characters a cut text keeps to count as the start of another.
constexpr qsizetype kShortestCut = 8;

bool CopyOf(const QStringList& texts, const QStringList& live)
{
    if (texts.size() != live.size())
        return false;
    qsizetype index = 0;
    while (index < texts.size() && texts[index] == live[index])
        ++index;
    if (index == texts.size())
        return true;
    // A text cut short, or the texts a carved record does not read.
    if (!texts[index].isEmpty() &&
        (texts[index].size() < kShortestCut || !live[index].startsWith(texts[index])))
        return false;
    for (++index; index < texts.size(); ++index) {
        if (!texts[index].isEmpty())
            return false;
    }
    return true;
}

// Whether key fields say something about the row (not all empty or zero).
bool Informative(const QString& key)
{
    for (const QString& field : key.split(QChar(0x1F), Qt::SkipEmptyParts)) {
        if (field != QLatin1String("0"))
            return true;
    }
    return false;
}

QString Key(std::initializer_list<QString> fields)
{
    QString key;
    for (const QString& field : fields) {
        key += field;
        key += QChar(0x1F);
    }
    return key;
}

QString N(int64_t value)
{
    return QString::number(value);
}

// The fate of each carved record among shapes (deleted[i] marks the carved
// ones): true for the records to drop.
std::vector<bool> CopiesToDrop(const std::vector<Shape>& shapes, const std::vector<bool>& deleted,
                               StaleCopyCount& count)
{
    QHash<QString, std::vector<size_t>> liveByKey;
    QHash<QString, std::vector<size_t>> carvedByKey;
    for (size_t index = 0; index < shapes.size(); ++index)
        (deleted[index] ? carvedByKey : liveByKey)[shapes[index].key].push_back(index);
    std::vector<bool> drop(shapes.size(), false);
    for (size_t index = 0; index < shapes.size(); ++index) {
        if (!deleted[index])
            continue;
        const Shape& shape = shapes[index];
        bool stale = false;
        bool older = false;
        for (const size_t live : liveByKey.value(shape.key)) {
            if (CopyOf(shape.texts, shapes[live].texts))
                stale = true;
            else
                older = true;
        }
        if (stale) {
            drop[index] = true;
            ++count.dropped;
            continue;
        }
        for (const size_t other : carvedByKey.value(shape.key)) {
            if (other >= index)
                break;
            if (shape.texts == shapes[other].texts) {
                drop[index] = true;
                ++count.repeats;
                break;
            }
        }
        if (!drop[index] && older && Informative(shape.key))
            ++count.olderKept;
    }
    return drop;
}

// The pass over one singly linked record list.
template <typename Node, typename ShapeOf>
StaleCopyCount DropFromList(Node*& head, Node*& tail, ShapeOf shapeOf)
{
    StaleCopyCount count;
    std::vector<Shape> shapes;
    std::vector<bool> deleted;
    for (const Node* node = head; node != nullptr; node = node->next) {
        shapes.push_back(shapeOf(*node));
        deleted.push_back(node->DeletedFlag);
    }
    const std::vector<bool> drop = CopiesToDrop(shapes, deleted, count);
    Node* previous = nullptr;
    size_t index = 0;
    for (Node* node = head; node != nullptr; ++index) {
        if (drop[index]) {
            node = UnlinkAndFree(head, tail, previous, node);
        } else {
            previous = node;
            node = node->next;
        }
    }
    return count;
}

// Messages live in their conversations: carved ones in the deleted
// conversations. A deleted conversation that loses every message it had goes
// with them.
StaleCopyCount DropMessageCopies()
{
    std::vector<Shape> shapes;
    std::vector<bool> deleted;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        for (const StructMessage& message : chat->messages) {
            shapes.push_back({Key({N(chat->handleRowId), message.date, N(message.is_delivered),
                                   N(message.is_from_me), N(message.is_sent)}),
                              {message.text, message.subject}});
            deleted.push_back(chat->DeletedFlag);
        }
    }
    StaleCopyCount count;
    const std::vector<bool> drop = CopiesToDrop(shapes, deleted, count);
    size_t index = 0;
    StructConversation* previous = nullptr;
    for (StructConversation* chat = gChatList; chat != nullptr;) {
        size_t position = index;
        index += size_t(chat->messages.size());
        const bool hadMessages = !chat->messages.isEmpty();
        chat->messages.removeIf([&](const StructMessage&) { return drop[position++]; });
        if (chat->DeletedFlag && hadMessages && chat->messages.isEmpty()) {
            chat = UnlinkAndFree(gChatList, gChatListTail, previous, chat);
        } else {
            previous = chat;
            chat = chat->next;
        }
    }
    return count;
}

// The scheme and host of an address: the key of bookmarks, so that an
// address-only bookmark meets the records of its site.
QString SiteOf(const QString& url)
{
    const qsizetype slash = url.indexOf(QLatin1Char('/'), url.indexOf(QLatin1String("//")) + 2);
    return slash < 0 ? url : url.left(slash);
}

// A deleted bookmark of an address alone (the address carver's) holds nothing
// when the address is that of a bookmark with a title, or of a live one, or
// of another address-only bookmark that came first. The carver reads an
// address on up to the first byte that is no printable ASCII, so an address
// that ends a record's url column often runs on into the next column: an
// address that begins with a known one is that one. So is an address found
// inside a known one (a redirect's target).
void DropAddressOnlyBookmarks(StaleCopyCount& count)
{
    QHash<QString, bool> known; // address -> held by a live bookmark
    const auto add = [&](const QString& url, bool live) {
        bool& held = known[url];
        held = held || live;
    };
    for (const StructBookmark* b = gBookmarkList; b != nullptr; b = b->next) {
        if (b->url.isEmpty() || (b->title.isEmpty() && b->DeletedFlag))
            continue;
        add(b->url, !b->DeletedFlag);
        for (qsizetype inner = b->url.indexOf(QLatin1String("http"), 1); inner > 0;
             inner = b->url.indexOf(QLatin1String("http"), inner + 1))
            add(b->url.mid(inner), !b->DeletedFlag);
    }
    // The known address the address begins with, if any.
    const auto knownStart = [&](const QString& url) {
        for (qsizetype length = url.size(); length >= 8; --length) {
            const auto found = known.constFind(url.left(length));
            if (found != known.constEnd())
                return found;
        }
        return known.constEnd();
    };
    QSet<QString> seen;
    StructBookmark* previous = nullptr;
    for (StructBookmark* b = gBookmarkList; b != nullptr;) {
        const bool addressOnly = b->DeletedFlag && b->title.isEmpty() && b->type == 0;
        const auto held = addressOnly ? knownStart(b->url) : known.constEnd();
        const bool drop =
            addressOnly && (held != known.constEnd() || seen.contains(b->url) || b->url.isEmpty());
        if (drop) {
            ++(held != known.constEnd() && held.value() ? count.dropped : count.repeats);
            b = UnlinkAndFree(gBookmarkList, gBookmarkListTail, previous, b);
        } else {
            if (addressOnly)
                seen.insert(b->url);
            previous = b;
            b = b->next;
        }
    }
}

QString PartsText(const ZNOTEIOS9& note)
{
    QString text;
    for (const StructNotePart* part = note.parts.head; part != nullptr; part = part->next)
        text += part->partType + QLatin1Char(':') + part->partText + QLatin1Char('\n');
    return text;
}

} // namespace

QHash<QString, StaleCopyCount> DropStaleCarvedCopies()
{
    QHash<QString, StaleCopyCount> counts;
    counts.insert(QStringLiteral("message"), DropMessageCopies());
    counts.insert(QStringLiteral("ABPerson"),
                  DropFromList(gABPersonList, gABPersonListTail, [](const ABPerson& p) {
                      return Shape{Key({p.CreationDate}),
                                   {p.first, p.last, p.middle, p.Organization, p.Department, p.Note,
                                    p.Birthday, p.jobtitle, p.nickname, p.prefix, p.suffix,
                                    p.firstsort}};
                  }));
    counts.insert(
        QStringLiteral("ABMultiValue"),
        DropFromList(gABMultiValueList, gABMultiValueListTail, [](const ABMultiValueData& v) {
            return Shape{Key({N(v.record_id), N(v.property), N(v.label)}), {v.value}};
        }));
    counts.insert(QStringLiteral("ABPersonFullTextSearch_content"),
                  DropFromList(gFullTextSearchList, gFullTextSearchListTail,
                               [](const ABPersonFullTextSearch_content& r) {
                                   const QChar blank = QLatin1Char(' ');
                                   return Shape{Key({N(r.Docid)}),
                                                {r.c0First, r.c1Last, r.c2Middle, r.c6Organization,
                                                 r.c7Department, r.c15Phone.join(blank),
                                                 r.c16Email.join(blank), r.c17Address.join(blank),
                                                 r.c18SocialProfile.join(blank),
                                                 r.c19URL.join(blank)}};
                               }));
    counts.insert(
        QStringLiteral("call"), DropFromList(gCallList, gCallListTail, [](const StructCall& c) {
            return Shape{Key({c.address, c.date, N(c.duration), N(c.flags), N(c.ZORIGINATED)}),
                         {c.ZLOCATION}};
        }));
    counts.insert(QStringLiteral("ZNOTE"),
                  DropFromList(gNoteList, gNoteListTail, [](const ZNOTE& n) {
                      return Shape{Key({N(n.ZBODY), n.ZCREATIONDATE}), {n.ZTITLE}};
                  }));
    counts.insert(QStringLiteral("ZNOTEBODY"),
                  DropFromList(gNoteBodyList, gNoteBodyListTail, [](const ZNOTEBODY& b) {
                      return Shape{Key({N(b.ZOWNER)}), {b.ZCONTENT}};
                  }));
    counts.insert(QStringLiteral("ZICNOTEDATA"),
                  DropFromList(gNoteDataIOS9List, gNoteDataIOS9ListTail, [](const ZNOTEIOS9& n) {
                      const QString text = PartsText(n);
                      return Shape{text.left(text.indexOf(QLatin1Char('\n'))), {text}};
                  }));
    counts.insert(QStringLiteral("CalendarItem"),
                  DropFromList(gCalendarItemList, gCalendarItemListTail, [](const Calendaritem& i) {
                      return Shape{Key({i.start_date, i.end_date, N(i.entity_type),
                                        N(i.calendar_id), N(i.location_id), N(i.priority),
                                        i.completion_date, i.travelTime, i.availability}),
                                   {i.summary, i.description, i.url}};
                  }));
    StaleCopyCount bookmarks =
        DropFromList(gBookmarkList, gBookmarkListTail, [](const StructBookmark& b) {
            return Shape{Key({N(b.type), SiteOf(b.url)}), {b.title, b.url}};
        });
    DropAddressOnlyBookmarks(bookmarks);
    counts.insert(QStringLiteral("bookmarks"), bookmarks);
    counts.insert(QStringLiteral("ZWAMESSAGE"),
                  DropFromList(gWAMessageList, gWAMessageListTail, [](const ZWAMESSAGE& m) {
                      return Shape{Key({N(m.ZCHATSESSION), m.ZMESSAGEDATE, N(m.ZISFROMME),
                                        N(m.ZSORT), N(m.ZMESSAGETYPE), N(m.ZGROUPEVENTTYPE),
                                        N(m.ZGROUPMEMBER), N(m.ZMEDIAITEM)}),
                                   {m.ZTEXT, m.ZPUSHNAME, m.senderNumber, m.recipientNumber}};
                  }));
    return counts;
}
