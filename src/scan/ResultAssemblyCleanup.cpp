// Chat message order, duplicate removal and pruning of missing files.
//
// The record lists hold every live row and, behind them, whatever the carvers
// found in free space: stale copies of live rows and the same deleted record
// found in several places. Duplicates are found through hash tables keyed by
// the compared fields (RecordKeys.h), so a list of hundreds of thousands of
// records is cleaned in one walk; the records that stay, and their order, are
// those a comparison of every pair would leave.
#include "scan/ResultAssemblyCleanup.h"

#include "dbreader/LiveRecordTexts.h"
#include "dbreader/ResultLists.h"
#include "scan/RecordKeys.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// Every node equal under keyOf to an earlier node goes; the first of each
// group of equal records stays. Equality under a key is transitive, so
// "equal to an earlier node that stayed" and "equal to any earlier node" are
// the same test.
template <typename Node, typename KeyOf> void RemoveRepeats(Node*& head, Node*& tail, KeyOf keyOf)
{
    std::unordered_map<size_t, std::vector<const Node*>> kept;
    Node* previous = nullptr;
    for (Node* node = head; node != nullptr;) {
        const auto key = keyOf(*node);
        std::vector<const Node*>& bucket = kept[KeyHash(key)];
        const bool repeated = std::any_of(bucket.begin(), bucket.end(), [&](const Node* earlier) {
            return KeyEqual(keyOf(*earlier), key);
        });
        if (repeated) {
            node = UnlinkAndFree(head, tail, previous, node);
        } else {
            bucket.push_back(node);
            previous = node;
            node = node->next;
        }
    }
}

// Every deleted node but the list's first that equals a live node under keyOf
// goes, when its row id (rowIdOf) equals the live node's or is 0. Lists
// without that rule pass a rowIdOf that gives 0 for every node.
template <typename Node, typename KeyOf, typename RowIdOf>
void RemoveDeletedCopies(Node*& head, Node*& tail, KeyOf keyOf, RowIdOf rowIdOf)
{
    if (head == nullptr)
        return;
    std::unordered_map<size_t, std::vector<const Node*>> live;
    for (const Node* node = head; node != nullptr; node = node->next) {
        if (!node->DeletedFlag)
            live[KeyHash(keyOf(*node))].push_back(node);
    }
    Node* previous = head;
    for (Node* node = head->next; node != nullptr;) {
        bool copy = false;
        if (node->DeletedFlag) {
            const auto key = keyOf(*node);
            const auto found = live.find(KeyHash(key));
            if (found != live.end()) {
                const int32_t rowId = rowIdOf(*node);
                copy =
                    std::any_of(found->second.begin(), found->second.end(), [&](const Node* kept) {
                        return (rowId == 0 || rowIdOf(*kept) == rowId) &&
                               KeyEqual(keyOf(*kept), key);
                    });
            }
        }
        if (copy) {
            node = UnlinkAndFree(head, tail, previous, node);
        } else {
            previous = node;
            node = node->next;
        }
    }
}

template <typename Node> int32_t NoRowRule(const Node&)
{
    return 0;
}

void RemoveCallDuplicates()
{
    const auto shared = [](const StructCall& call) {
        return std::tie(call.duration, call.flags, call.address, call.date, call.ZLOCATION);
    };
    RemoveRepeats(gCallList, gCallListTail, [&](const StructCall& call) {
        return std::tuple_cat(shared(call), std::tie(call.DeletedFlag));
    });
    RemoveDeletedCopies(gCallList, gCallListTail, shared, NoRowRule<StructCall>);
}

void RemoveCalendarDuplicates()
{
    // Every compared field but the row id, which the deleted-copy pass
    // treats on its own (a carved item often has none).
    const auto shared = [](const Calendaritem& item) {
        return std::tie(item.location_id, item.entity_type, item.calendar_id, item.priority,
                        item.summary, item.description, item.start_date, item.end_date,
                        item.completion_date, item.calendarTitle, item.locationTitle, item.url,
                        item.travelTime);
    };
    RemoveRepeats(gCalendarItemList, gCalendarItemListTail, [&](const Calendaritem& item) {
        return std::tuple_cat(std::tie(item.ROWID, item.DeletedFlag), shared(item));
    });
    RemoveDeletedCopies(gCalendarItemList, gCalendarItemListTail, shared,
                        [](const Calendaritem& item) { return item.ROWID; });
}

void RemoveNoteDuplicates()
{
    const auto shared = [](const ZNOTE& note) {
        return std::tie(note.ZBODY, note.ZTITLE, note.ZCREATIONDATE);
    };
    RemoveRepeats(gNoteList, gNoteListTail, [&](const ZNOTE& note) {
        return std::tuple_cat(std::tie(note.Z_PK, note.DeletedFlag), shared(note));
    });
    RemoveDeletedCopies(gNoteList, gNoteListTail, shared,
                        [](const ZNOTE& note) { return note.Z_PK; });
}

// A device that moved to iOS 12 may list a recording in both voice memo
// stores (Recordings.db, read first, and CloudRecordings.db): by its full path
// in one and its name alone in the other. One file is one recording, so a
// memo goes when an earlier memo names the same recording file by another
// path text (memos of one path text are left to the repeat rule).
void RemoveRecordingsListedTwice()
{
    QHash<QString, QString> pathOfName;
    ZRECORDING* previous = nullptr;
    for (ZRECORDING* memo = gRecordingList; memo != nullptr;) {
        const QString name = RecordingFileName(memo->ZPATH);
        const auto earlier = name.isEmpty() ? pathOfName.constEnd() : pathOfName.constFind(name);
        if (earlier != pathOfName.constEnd() && earlier.value() != memo->ZPATH) {
            memo = UnlinkAndFree(gRecordingList, gRecordingListTail, previous, memo);
            continue;
        }
        if (!name.isEmpty() && earlier == pathOfName.constEnd())
            pathOfName.insert(name, memo->ZPATH);
        previous = memo;
        memo = memo->next;
    }
}

} // namespace

void RemoveWhatsAppRepeats()
{
    RemoveRepeats(gWAMessageList, gWAMessageListTail, [](const ZWAMESSAGE& message) {
        return std::make_tuple(message.DeletedFlag, message.ZCHATSESSION, message.ZISFROMME,
                               message.ZMESSAGETYPE, message.ZGROUPEVENTTYPE, message.ZSORT,
                               message.ZMEDIAITEM, message.ZGROUPMEMBER,
                               message.ZMESSAGEDATE.toString(), message.ZTEXT.toString());
    });
}

void SortChatMessages()
{
    for (StructWhatsAppChat* chat = gWhatsAppChatList; chat != nullptr; chat = chat->next) {
        if (!chat->DeletedFlag) {
            std::stable_sort(
                chat->messages.begin(), chat->messages.end(),
                [](const WhatsAppChatMessage& first, const WhatsAppChatMessage& second) {
                    return first.record->ZSORT < second.record->ZSORT;
                });
            continue;
        }
        // The sort key of each message computed once: its date as
        // "yyyyMMddhhmmss" ("~" for none, which sorts after every date).
        std::vector<std::pair<QString, qsizetype>> keys;
        keys.reserve(chat->messages.size());
        for (qsizetype index = 0; index < qsizetype(chat->messages.size()); ++index)
            keys.emplace_back(
                MessageDateSortKey(chat->messages[size_t(index)].record->ZMESSAGEDATE), index);
        std::stable_sort(keys.begin(), keys.end(), [chat](const auto& first, const auto& second) {
            if (first.first != second.first)
                return first.first < second.first;
            return chat->messages[size_t(first.second)].record->ZSORT <
                   chat->messages[size_t(second.second)].record->ZSORT;
        });
        std::vector<WhatsAppChatMessage> ordered;
        ordered.reserve(chat->messages.size());
        for (const auto& key : keys)
            ordered.push_back(std::move(chat->messages[size_t(key.second)]));
        chat->messages = std::move(ordered);
    }
}

QString MessageDateSortKey(const QString& date)
{
    // "MM-dd-yyyy hh:mm:ss", the form of the date texts.
    static const QRegularExpression form(
        QStringLiteral("^(\\d\\d)-(\\d\\d)-(\\d{4}) (\\d\\d):(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch match = form.match(date);
    if (!match.hasMatch())
        return QStringLiteral("~");
    return match.captured(3) + match.captured(1) + match.captured(2) + match.captured(4) +
           match.captured(5) + match.captured(6);
}

void RemoveDuplicateRecords()
{
    RemoveCallDuplicates();
    RemoveCalendarDuplicates();
    RemoveNoteDuplicates();
    RemoveRepeats(gNoteBodyList, gNoteBodyListTail, [](const ZNOTEBODY& body) {
        return std::tie(body.Z_PK, body.ZOWNER, body.ZCONTENT, body.DeletedFlag);
    });
    RemoveRepeats(gRecordingList, gRecordingListTail, [](const ZRECORDING& memo) {
        return std::tuple<int32_t, const QString&, const QString&, const QString&>(
            int32_t(memo.ZDURATION), memo.ZDATE, memo.ZCUSTOMLABEL, memo.ZPATH);
    });
    RemoveRecordingsListedTwice();
    RemoveRepeats(gBookmarkList, gBookmarkListTail, [](const StructBookmark& bookmark) {
        return std::tie(bookmark.type, bookmark.title, bookmark.url, bookmark.DeletedFlag);
    });
}

void PruneMissingFiles()
{
    const auto missing = [](const auto& entry) { return !QFileInfo::exists(entry.filePath); };
    gCameraRollFiles.removeIf(missing);
    gCameraRollVideos.removeIf(missing);
    gDeletedThumbnails.removeIf(missing);
    gPhotoStreamFiles.removeIf(missing);
    gWhatsAppMediaFiles.removeIf(missing);
    gWhatsAppCopiedFiles.removeIf(missing);
    // Presentation documents are packages that the save copies whole; they
    // stay whether or not their path names anything.
    gAppsLibrary.removeIf([&](const StructAppsLibrary& entry) {
        return !EqualIgnoringCase(entry.appName, QStringLiteral("keynote")) && missing(entry);
    });
}
