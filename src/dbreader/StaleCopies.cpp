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
// A carved message with a live one's guid, text and direction goes when its
// subject is blank or the live one's (an earlier version of that message).
#include "dbreader/StaleCopies.h"

#include "dbreader/CarvedOverflow.h"
#include "dbreader/ResultLists.h"
#include "dbreader/Utf8Text.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

// A record's texts as the pass compares them. Kept as UTF-8: most are the
// record's own texts, shared rather than copied, and equal exactly when the
// QStrings they stand for are.
using ShapeTexts = QList<Utf8Text>;

// A record as the pass compares it: its key fields as a tuple (numbers and
// texts, compared whole) and its texts.
template <typename Key> struct Shape
{
    Key key;
    size_t keyHash = 0;
    ShapeTexts texts;
};

// The fewest characters a cut text keeps to count as the start of another.
constexpr qsizetype kShortestCut = 8;

// Whether a carved text, without the mark of a record cut where its
// overflow pages were lost (which marked requires), is the start of a live
// one: at least a few characters of it.
bool CutStartOf(const Utf8Text& carved, const Utf8Text& live, bool marked)
{
    const QString mark = QString::fromUtf8(kCutTextMark);
    QString cut = carved.toString();
    if (cut.endsWith(mark))
        cut.chop(mark.size());
    else if (marked)
        return false;
    return cut.size() >= kShortestCut && live.toString().startsWith(cut);
}

bool CopyOf(const ShapeTexts& texts, const ShapeTexts& live)
{
    if (texts.size() != live.size())
        return false;
    qsizetype index = 0;
    while (index < texts.size() && texts[index] == live[index])
        ++index;
    if (index == texts.size())
        return true;
    // A text cut short (with or without the mark of a record cut where its
    // overflow pages were lost), or the texts a carved record does not read.
    if (!texts[index].isEmpty() && !CutStartOf(texts[index], live[index], false))
        return false;
    for (++index; index < texts.size(); ++index) {
        if (!texts[index].isEmpty())
            return false;
    }
    return true;
}

// A record cut where its overflow pages were lost keeps its columns up to
// the cut, the cut text ending in the mark, and loses the ones after it; in
// a table whose columns stand in another order than the texts compared, the
// lost ones may come before the cut one. It is a copy of a live record when
// its cut text is the start of the live one's and each other text is the
// live one's or empty.
bool CutCopyOf(const ShapeTexts& texts, const ShapeTexts& live)
{
    if (texts.size() != live.size())
        return false;
    bool cutFound = false;
    for (qsizetype index = 0; index < texts.size(); ++index) {
        if (texts[index].isEmpty() || texts[index] == live[index])
            continue;
        if (cutFound || !CutStartOf(texts[index], live[index], true))
            return false;
        cutFound = true;
    }
    return cutFound;
}

bool FieldSaysSomething(const QString& field)
{
    return !field.isEmpty() && field != QLatin1String("0");
}

template <typename Number>
requires std::is_integral_v<Number>
bool FieldSaysSomething(Number value)
{
    return value != 0;
}

// Whether key fields say something about the row (not all empty or zero).
template <typename... Fields> bool Informative(const std::tuple<Fields...>& fields)
{
    return std::apply([](const auto&... field) { return (FieldSaysSomething(field) || ...); },
                      fields);
}

template <typename... Fields> size_t KeyHash(const std::tuple<Fields...>& fields)
{
    return std::apply([](const auto&... field) { return qHashMulti(0, field...); }, fields);
}

// The fate of each carved record among shapes (deleted[i] marks the carved
// ones): true for the records to drop.
template <typename Key>
std::vector<bool> CopiesToDrop(const std::vector<Shape<Key>>& shapes,
                               const std::vector<bool>& deleted, StaleCopyCount& count)
{
    // Indexed by the key's hash; the loops below compare the keys themselves.
    QHash<size_t, std::vector<size_t>> liveByKey;
    QHash<size_t, std::vector<size_t>> carvedByKey;
    for (size_t index = 0; index < shapes.size(); ++index)
        (deleted[index] ? carvedByKey : liveByKey)[shapes[index].keyHash].push_back(index);
    const std::vector<size_t> none;
    const auto withKey = [&](const auto& byKey, size_t hash) -> const std::vector<size_t>& {
        const auto found = byKey.constFind(hash);
        return found == byKey.constEnd() ? none : found.value();
    };
    std::vector<bool> drop(shapes.size(), false);
    for (size_t index = 0; index < shapes.size(); ++index) {
        if (!deleted[index])
            continue;
        const Shape<Key>& shape = shapes[index];
        bool stale = false;
        bool older = false;
        for (const size_t live : withKey(liveByKey, shape.keyHash)) {
            if (shapes[live].key != shape.key)
                continue;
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
        for (const size_t other : withKey(carvedByKey, shape.keyHash)) {
            if (other >= index)
                break;
            if (shapes[other].key == shape.key && shape.texts == shapes[other].texts) {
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

// The records a pass compares: only those whose key fields hash like a
// carved record's, so the texts of the many live rows no carved record can
// match are never gathered. Equal hashes are only candidates: the shapes
// compare the fields themselves.
template <typename Key> class Candidates
{
public:
    // Called once per record in list order with its key.
    void Count(const Key& key, bool deleted)
    {
        const size_t hash = KeyHash(key);
        hashes.push_back(hash);
        carved.push_back(deleted);
        if (deleted)
            carvedHashes.insert(hash);
    }
    bool Wanted(size_t index) const
    {
        return !carvedHashes.isEmpty() && carvedHashes.contains(hashes[index]);
    }
    // Called in list order for the wanted records.
    void Add(size_t index, Key key, ShapeTexts texts)
    {
        positions.push_back(index);
        shapes.push_back({std::move(key), hashes[index], std::move(texts)});
        shapeCarved.push_back(carved[index]);
    }
    // Per record of the list: whether it goes.
    std::vector<bool> Drops(StaleCopyCount& count) const
    {
        std::vector<bool> drop(hashes.size(), false);
        const std::vector<bool> dropShape = CopiesToDrop(shapes, shapeCarved, count);
        for (size_t shape = 0; shape < shapes.size(); ++shape)
            drop[positions[shape]] = dropShape[shape];
        return drop;
    }

private:
    std::vector<size_t> hashes;
    std::vector<bool> carved;
    QSet<size_t> carvedHashes;
    std::vector<size_t> positions;
    std::vector<Shape<Key>> shapes;
    std::vector<bool> shapeCarved;
};

// The pass over one singly linked record list: keyOf gives a record's key
// fields as a tuple, textsOf its texts.
// A record cut where its overflow pages were lost holds no key fields after
// the cut, so its key is not the live row's: it is a copy of a live row when
// its texts are (CopyOf or CutCopyOf, the cut text a start of the live
// one's), whatever its key. Such records are few; each is compared with
// every live record.
template <typename Node, typename TextsOf>
void DropCutCopies(const Node* head, TextsOf textsOf, std::vector<bool>& drop,
                   StaleCopyCount& count)
{
    std::vector<ShapeTexts> live;
    size_t index = 0;
    for (const Node* node = head; node != nullptr; node = node->next, ++index) {
        if (!node->DeletedFlag || !node->partlyRecovered || drop[index])
            continue;
        if (live.empty()) {
            for (const Node* other = head; other != nullptr; other = other->next) {
                if (!other->DeletedFlag)
                    live.push_back(textsOf(*other));
            }
        }
        const ShapeTexts texts = textsOf(*node);
        if (std::any_of(live.cbegin(), live.cend(), [&](const ShapeTexts& liveTexts) {
                return CopyOf(texts, liveTexts) || CutCopyOf(texts, liveTexts);
            })) {
            drop[index] = true;
            ++count.dropped;
        }
    }
}

template <typename Node, typename KeyOf, typename TextsOf>
StaleCopyCount DropFromList(Node*& head, Node*& tail, KeyOf keyOf, TextsOf textsOf)
{
    StaleCopyCount count;
    Candidates<std::invoke_result_t<KeyOf, const Node&>> candidates;
    for (const Node* node = head; node != nullptr; node = node->next)
        candidates.Count(keyOf(*node), node->DeletedFlag);
    size_t index = 0;
    for (const Node* node = head; node != nullptr; node = node->next, ++index) {
        if (candidates.Wanted(index))
            candidates.Add(index, keyOf(*node), textsOf(*node));
    }
    std::vector<bool> drop = candidates.Drops(count);
    if constexpr (requires(const Node& node) { node.partlyRecovered; })
        DropCutCopies(head, textsOf, drop, count);
    Node* previous = nullptr;
    index = 0;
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

bool BlankOrEqual(const Utf8Text& carved, const Utf8Text& live)
{
    return carved.isEmpty() || carved == live;
}

// A message's identity is its guid, its text and its direction. The engine
// leaves earlier versions of a row behind as the row changes (a cell moved
// to another page, a page written again through the write-ahead log): a
// carved message with a live one's identity and its subject, or none, holds
// nothing that message does not. Its date and delivery flags may differ: a
// message waiting to go out is written again with the moment it went and
// its delivery, and the copy of an earlier moment is the same message.
bool EarlierVersionOf(const StructMessage& carved, const StructMessage& live)
{
    return carved.guid == live.guid && carved.text == live.text &&
           carved.is_from_me == live.is_from_me && BlankOrEqual(carved.subject, live.subject);
}

// Per message of every conversation, in list order: whether it is a carved
// earlier version of a live message.
std::vector<bool> EarlierVersionsOfLiveMessages()
{
    QHash<Utf8Text, std::vector<const StructMessage*>> liveByGuid;
    std::vector<bool> earlier;
    for (int pass = 0; pass < 2; ++pass) {
        for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
            for (const StructMessage& message : chat->messages) {
                if (pass == 0) {
                    if (!chat->DeletedFlag && !message.guid.isEmpty())
                        liveByGuid[message.guid].push_back(&message);
                    continue;
                }
                bool copy = false;
                if (chat->DeletedFlag && !message.guid.isEmpty()) {
                    const auto live = liveByGuid.constFind(message.guid);
                    if (live != liveByGuid.constEnd())
                        copy = std::any_of(live->begin(), live->end(),
                                           [&](const StructMessage* original) {
                                               return EarlierVersionOf(message, *original);
                                           });
                }
                earlier.push_back(copy);
            }
        }
        if (liveByGuid.isEmpty())
            break; // no live message has a guid: nothing is an earlier version
    }
    return earlier;
}

// Messages live in their conversations: carved ones in the deleted
// conversations. A deleted conversation that loses every message it had goes
// with them.
StaleCopyCount DropMessageCopies()
{
    const auto keyOf = [](const StructConversation& chat, const StructMessage& message) {
        return std::tuple(chat.handleRowId, message.date, message.is_delivered, message.is_from_me,
                          message.is_sent);
    };
    Candidates<
        std::invoke_result_t<decltype(keyOf), const StructConversation&, const StructMessage&>>
        candidates;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        for (const StructMessage& message : chat->messages)
            candidates.Count(keyOf(*chat, message), chat->DeletedFlag);
    }
    size_t index = 0;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        for (const StructMessage& message : chat->messages) {
            if (candidates.Wanted(index))
                candidates.Add(index, keyOf(*chat, message), {message.text, message.subject});
            ++index;
        }
    }
    StaleCopyCount count;
    std::vector<bool> drop = candidates.Drops(count);
    const std::vector<bool> earlier = EarlierVersionsOfLiveMessages();
    for (size_t message = 0; message < earlier.size(); ++message) {
        if (earlier[message] && !drop[message]) {
            drop[message] = true;
            ++count.dropped;
        }
    }
    index = 0;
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

// A note body's parts as one text: its texts, and a mark for each
// attachment. A stale copy of a body often lacks the runs that name its
// attachments (its placeholder then reads without type or identifier), so
// an attachment counts as the same attachment whatever names it.
bool IsTextPart(const StructNotePart& part)
{
    return PartTypeIs(part, QLatin1StringView("Text"));
}

QString PartsText(const ZNOTEIOS9& note)
{
    QString text;
    for (const StructNotePart& part : note.parts) {
        if (IsTextPart(part))
            text += QLatin1String("Text:") + part.partText.toString() + QLatin1Char('\n');
        else
            text += QLatin1String("attachment\n");
    }
    return text;
}

// The first line of PartsText, made from the first part alone: the key of
// a note body.
QString FirstPartsLine(const ZNOTEIOS9& note)
{
    if (note.parts.isEmpty())
        return QString();
    const StructNotePart& first = note.parts.constFirst();
    if (!IsTextPart(first))
        return QStringLiteral("attachment");
    const QString line = QLatin1String("Text:") + first.partText.toString();
    return line.left(line.indexOf(QLatin1Char('\n')));
}

// The parts text a carved body is compared by: a damaged body's last text
// is left out (its end may hold bytes the damage made), so that a stale
// copy whose tail was overwritten counts as cut short.
QString ComparedPartsText(const ZNOTEIOS9& note)
{
    QString text = PartsText(note);
    if (!note.bodyDamaged)
        return text;
    const qsizetype lastText = text.lastIndexOf(QLatin1String("Text:"));
    if (lastText > 0)
        text.truncate(lastText + 5);
    return text;
}

} // namespace

QHash<QString, StaleCopyCount> DropStaleCarvedCopies()
{
    QHash<QString, StaleCopyCount> counts;
    counts.insert(QStringLiteral("message"), DropMessageCopies());
    counts.insert(QStringLiteral("ABPerson"),
                  DropFromList(
                      gABPersonList, gABPersonListTail,
                      [](const ABPerson& p) { return std::tuple(p.CreationDate); },
                      [](const ABPerson& p) {
                          return ShapeTexts{p.first,      p.last,   p.middle,   p.Organization,
                                            p.Department, p.Note,   p.Birthday, p.jobtitle,
                                            p.nickname,   p.prefix, p.suffix,   p.firstsort};
                      }));
    counts.insert(
        QStringLiteral("ABMultiValue"),
        DropFromList(
            gABMultiValueList, gABMultiValueListTail,
            [](const ABMultiValueData& v) { return std::tuple(v.record_id, v.property, v.label); },
            [](const ABMultiValueData& v) { return ShapeTexts{v.value}; }));
    counts.insert(QStringLiteral("ABPersonFullTextSearch_content"),
                  DropFromList(
                      gFullTextSearchList, gFullTextSearchListTail,
                      [](const ABPersonFullTextSearch_content& r) { return std::tuple(r.Docid); },
                      [](const ABPersonFullTextSearch_content& r) {
                          const QChar blank = QLatin1Char(' ');
                          return ShapeTexts{r.c0First,
                                            r.c1Last,
                                            r.c2Middle,
                                            r.c6Organization,
                                            r.c7Department,
                                            r.c15Phone.join(blank),
                                            r.c16Email.join(blank),
                                            r.c17Address.join(blank),
                                            r.c18SocialProfile.join(blank),
                                            r.c19URL.join(blank)};
                      }));
    counts.insert(QStringLiteral("call"),
                  DropFromList(
                      gCallList, gCallListTail,
                      [](const StructCall& c) {
                          return std::tuple(c.address, c.date, c.duration, c.flags, c.ZORIGINATED);
                      },
                      [](const StructCall& c) { return ShapeTexts{c.ZLOCATION}; }));
    counts.insert(QStringLiteral("ZNOTE"),
                  DropFromList(
                      gNoteList, gNoteListTail,
                      [](const ZNOTE& n) { return std::tuple(n.ZBODY, n.ZCREATIONDATE); },
                      [](const ZNOTE& n) { return ShapeTexts{n.ZTITLE}; }));
    counts.insert(QStringLiteral("ZNOTEBODY"),
                  DropFromList(
                      gNoteBodyList, gNoteBodyListTail,
                      [](const ZNOTEBODY& b) { return std::tuple(b.ZOWNER); },
                      [](const ZNOTEBODY& b) { return ShapeTexts{b.ZCONTENT}; }));
    counts.insert(
        QStringLiteral("ZICNOTEDATA"),
        DropFromList(
            gNoteDataIOS9List, gNoteDataIOS9ListTail,
            [](const ZNOTEIOS9& n) { return std::tuple(FirstPartsLine(n)); },
            [](const ZNOTEIOS9& n) { return ShapeTexts{Utf8Text(ComparedPartsText(n))}; }));
    counts.insert(QStringLiteral("CalendarItem"),
                  DropFromList(
                      gCalendarItemList, gCalendarItemListTail,
                      [](const Calendaritem& i) {
                          return std::tuple(i.start_date, i.end_date, i.entity_type, i.calendar_id,
                                            i.location_id, i.priority, i.completion_date,
                                            i.travelTime, i.availability);
                      },
                      [](const Calendaritem& i) {
                          return ShapeTexts{i.summary, i.description, i.url};
                      }));
    StaleCopyCount bookmarks = DropFromList(
        gBookmarkList, gBookmarkListTail,
        [](const StructBookmark& b) { return std::tuple(b.type, SiteOf(b.url)); },
        [](const StructBookmark& b) {
            return ShapeTexts{b.title, b.url};
        });
    DropAddressOnlyBookmarks(bookmarks);
    counts.insert(QStringLiteral("bookmarks"), bookmarks);
    counts.insert(
        QStringLiteral("ZWAMESSAGE"),
        DropFromList(
            gWAMessageList, gWAMessageListTail,
            [](const ZWAMESSAGE& m) {
                return std::tuple(m.ZCHATSESSION, m.ZMESSAGEDATE, m.ZISFROMME, m.ZSORT,
                                  m.ZMESSAGETYPE, m.ZGROUPEVENTTYPE, m.ZGROUPMEMBER, m.ZMEDIAITEM);
            },
            [](const ZWAMESSAGE& m) {
                return ShapeTexts{m.ZTEXT, m.ZPUSHNAME, m.senderNumber, m.recipientNumber};
            }));
    return counts;
}
