// WhatsApp chats assembled from the flat lists of the chat stores.
//
// The lookups by session, member number and media item go through hash
// tables built once per run; each keeps the first node in list order, as a
// walk of the list would find it.
#include "scan/ResultAssemblyWhatsApp.h"

#include "dbreader/ResultLists.h"
#include "dbreader/state/ScanInputs.h"
#include "scan/CaseFoldKey.h"
#include "scan/FolderRemoval.h"
#include "scan/RecordKeys.h"
#include "scan/ResultAssemblyCloud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A card file name is at most this many bytes before ".vcf" and a number
// suffix, so that the file system accepts it (255 bytes per name).
constexpr qsizetype kMaxCardBaseBytes = 200;

// Empties (or creates) the contact-card folder and tells whether cards may be
// written there: a real folder, not a link, inside an absolute work folder.
bool PrepareCardFolder(const QString& folder)
{
    if (gDeviceWorkFolder.isEmpty() || QDir::isRelativePath(gDeviceWorkFolder))
        return false;
    const QString path = QDir::cleanPath(folder);
    const QFileInfo existing(path);
    if (existing.isSymLink() || (existing.exists() && !existing.isDir()))
        QFile::remove(path);
    else if (existing.isDir())
        RemoveFolderRecursively(folder);
    QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QFileInfo prepared(path);
    return prepared.isDir() && !prepared.isSymLink();
}

// One file name from a card name: no "/" (which would reach another folder)
// and no NUL, and short enough for the file system.
QString CardBaseName(const QString& name)
{
    QString base = name;
    base.replace(QLatin1Char('/'), QLatin1Char('_'));
    base.replace(QChar(0), QLatin1Char('_'));
    while (base.toUtf8().size() > kMaxCardBaseBytes)
        base.chop(1);
    if (!base.isEmpty() && base.back().isHighSurrogate())
        base.chop(1);
    return base;
}

// The hash tables of one assembly run.
struct WhatsAppIndex
{
    // First session node per Z_PK.
    QHash<int32_t, const ZWACHATSESSION*> sessionById;
    // Group members in list order, and their positions per session and per
    // member number (exact text).
    std::vector<const ZWAGROUPMEMBER*> members;
    QHash<int32_t, QList<int>> memberPositionsBySession;
    QHash<QString, QList<int>> memberPositionsByNumber;
    // First media item per Z_PK, and first one with a thumbnail path.
    QHash<int32_t, const ZWAMEDIAITEM*> mediaById;
    QHash<int32_t, const ZWAMEDIAITEM*> mediaWithPathById;
    // First chat per session and deleted state, and the number of messages
    // of each, so that a chat's array is sized once.
    QHash<QPair<int32_t, bool>, StructWhatsAppChat*> chatBySession;
    QHash<QPair<int32_t, bool>, qsizetype> messageCountBySession;

    WhatsAppIndex()
    {
        for (const ZWACHATSESSION* session = gWAChatSessionList; session != nullptr;
             session = session->next)
            InsertFirst(sessionById, session->Z_PK, session);
        for (const ZWAGROUPMEMBER* member = gWAGroupMemberList; member != nullptr;
             member = member->next) {
            const int position = int(members.size());
            members.push_back(member);
            memberPositionsBySession[member->ZCHATSESSION].append(position);
            memberPositionsByNumber[member->memberNumber].append(position);
        }
        for (const ZWAMEDIAITEM* item = gWAMediaItemList; item != nullptr; item = item->next) {
            InsertFirst(mediaById, item->Z_PK, item);
            if (!item->ZXMPPTHUMBPATH.isEmpty())
                InsertFirst(mediaWithPathById, item->Z_PK, item);
        }
        for (StructWhatsAppChat* chat = gWhatsAppChatList; chat != nullptr; chat = chat->next)
            InsertFirst(chatBySession, qMakePair(chat->chatSessionId, chat->DeletedFlag), chat);
        for (const ZWAMESSAGE* message = gWAMessageList; message != nullptr;
             message = message->next)
            ++messageCountBySession[qMakePair(message->ZCHATSESSION, message->DeletedFlag)];
    }
};

// The members of a chat opened by `message`: every group member of its
// session or whose number is the message's recipient, in list order, one per
// contact name (ignoring case).
QList<ZWAGROUPMEMBER> ChatMembers(const WhatsAppIndex& index, const ZWAMESSAGE& message)
{
    QList<int> positions = index.memberPositionsBySession.value(message.ZCHATSESSION);
    positions += index.memberPositionsByNumber.value(message.recipientNumber);
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());

    QList<ZWAGROUPMEMBER> members;
    QSet<QString> names;
    for (const int position : positions) {
        const ZWAGROUPMEMBER& source = *index.members[size_t(position)];
        const QString name = FoldedText(source.ZCONTACTNAME);
        if (names.contains(name))
            continue;
        names.insert(name);
        ZWAGROUPMEMBER member;
        member.Z_PK = source.Z_PK;
        member.ZCONTACTABID = source.ZCONTACTABID;
        member.memberNumber = source.memberNumber;
        member.ZCONTACTNAME = source.ZCONTACTNAME;
        members.append(member);
    }
    return members;
}

StructWhatsAppChat* OpenChat(WhatsAppIndex& index, const ZWAMESSAGE& message)
{
    StructWhatsAppChat* chat = AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);
    chat->chatSessionId = message.ZCHATSESSION;
    if (const ZWACHATSESSION* session = index.sessionById.value(message.ZCHATSESSION)) {
        chat->ZPARTNERNAME = session->ZPARTNERNAME;
        chat->ZCONTACTJID = session->ZCONTACTJID;
    }
    chat->members = ChatMembers(index, message);
    chat->DeletedFlag = message.DeletedFlag;
    const auto session = qMakePair(message.ZCHATSESSION, message.DeletedFlag);
    chat->messages.reserve(size_t(index.messageCountBySession.value(session)));
    index.chatBySession.insert(session, chat);
    return chat;
}

// The texts a chat shows for a message of this media item.
std::unique_ptr<WhatsAppMedia> MediaTexts(const ZWAMEDIAITEM& item)
{
    auto media = std::make_unique<WhatsAppMedia>();
    if (gCloudMode)
        media->mediaPath = CloudFilePath(QStringLiteral("Library/") + item.ZXMPPTHUMBPATH);
    else
        media->mediaPath =
            QStringLiteral("AppDomain-net.whatsapp.WhatsApp-Library/") + item.ZXMPPTHUMBPATH;
    media->mediaVCardName = item.ZVCARDNAME;
    media->mediaTitle = item.ZTITLE;
    return media;
}

} // namespace

void WriteVCardFile(const QString& text, const QString& name, const QString& folder)
{
    NumberedNameTable names;
    WriteVCardFile(text, name, folder, names);
}

void WriteVCardFile(const QString& text, const QString& name, const QString& folder,
                    NumberedNameTable& names)
{
    const QString base = CardBaseName(name);
    const QByteArray content = text.toUtf8();
    // NewOnly opens with O_EXCL: an existing file, or a link planted under
    // the name, is never written through.
    for (int number = names.FirstFree(base); number < 10000; ++number) {
        const QString fileName = number == 1 ? base + QStringLiteral(".vcf")
                                             : QStringLiteral("%1 (%2).vcf").arg(base).arg(number);
        const QString path = folder + fileName;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            names.Take(base, number);
            const bool written = file.write(content) == content.size();
            file.close();
            if (written)
                gVCardFiles.append(StructVCardFile{path, fileName});
            else
                QFile::remove(path);
            return;
        }
        const QFileInfo taken(path);
        if (!taken.exists() && !taken.isSymLink())
            return;
    }
}

void BuildWhatsAppResults()
{
    const QString cardFolder =
        gDeviceWorkFolder + QLatin1String(kWhatsAppCardFolder) + QLatin1Char('/');
    const bool cardsWritable = PrepareCardFolder(cardFolder);

    WhatsAppIndex index;
    NumberedNameTable cardNames;
    // A card sent in several messages (or read from both copies of the store)
    // is one card: one file per name and text.
    QSet<QPair<QString, QString>> cardsWritten;
    for (const ZWAMESSAGE* message = gWAMessageList; message != nullptr; message = message->next) {
        StructWhatsAppChat* chat =
            index.chatBySession.value(qMakePair(message->ZCHATSESSION, message->DeletedFlag));
        const bool opensChat = chat == nullptr;
        if (opensChat)
            chat = OpenChat(index, *message);
        chat->messages.push_back(WhatsAppChatMessage{message, nullptr});
        if (message->ZMEDIAITEM == 0)
            continue;

        // The message that opens a chat prefers an item that has a file; a
        // contact card has none, and falls back to the first item.
        const ZWAMEDIAITEM* item = nullptr;
        if (opensChat)
            item = index.mediaWithPathById.value(message->ZMEDIAITEM);
        if (item == nullptr)
            item = index.mediaById.value(message->ZMEDIAITEM);
        if (item == nullptr)
            continue;
        chat->messages.back().media = MediaTexts(*item);
        if (!gCloudMode && message->ZMESSAGETYPE == 4 && cardsWritable) {
            const auto card = qMakePair(item->ZVCARDNAME, item->ZVCARDSTRING);
            if (!cardsWritten.contains(card)) {
                cardsWritten.insert(card);
                WriteVCardFile(item->ZVCARDSTRING, item->ZVCARDNAME, cardFolder, cardNames);
            }
        }
    }
}
