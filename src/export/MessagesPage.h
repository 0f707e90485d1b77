// The Messages page of a save, "Messages/Message.html": the checked
// conversations as speech bubbles, the conversations that exist on the
// device first, then those rebuilt from recovered messages, each group in the
// order of the rows on screen. Every attachment of a written message is
// copied into "Messages/Images/" and shown in its bubble.
#pragma once

#include "dbreader/MessageRecords.h"
#include "export/ChatPage.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class SaveRunContext;

// The contact lookups a chat page names people with (the contact code
// answers them; tests give their own).
struct ChatContactLookups
{
    // The name of the contact with this phone number or address; "" when none.
    std::function<QString(const QString&)> nameByNumber;
    // The property of the contact's first value (3 phone, 4 e-mail, ...); 0 when none.
    std::function<int(const QString&)> propertyByValue;
};

// The "Name : " and "Phone : " texts of a conversation heading, unescaped.
struct ChatParticipants
{
    QString names;
    QString phones;
};

// The conversations, handles and attachments of the current result lists,
// indexed once per save.
struct MessagesPageIndex
{
    QHash<int32_t, QList<const StructConversation*>> conversationsByNumber;
    // The identifier of the first conversation of each handle row id.
    QHash<int64_t, QString> identifierByHandle;
    // Every attachment of each message id, in list order.
    QHash<int32_t, QList<const StructAttachment*>> attachmentsByMessage;
};
MessagesPageIndex BuildMessagesPageIndex();

// Names and phones of a conversation: for a single handle the contact's name
// and the identifier (kept only when it is a phone number or unknown); for a
// group each member's identifier and contact name, joined by ", ".
ChatParticipants ConversationParticipants(const StructConversation& conversation,
                                          const MessagesPageIndex& index,
                                          const ChatContactLookups& lookups);

// The heading of a conversation, existing or recovered form.
QString ConversationHeading(const ChatParticipants& participants, bool recovered);

// One message with the names its attachments were saved under (in order):
// the date line, its text bubble when it has text, one bubble per
// attachment. Sent messages (is_from_me 1) are green at the right, with the
// draft mark while not delivered; every other message is grey at the left.
// Recovered messages carry the deleted mark.
QString MessageHtml(const StructMessage& message, bool recovered,
                    const QStringList& attachmentNames);

// What a file name's bubble shows: its own picture, or the icon of a card,
// a sound or a video ("vcf.png", "audio.png", "video.png").
QString AttachmentPicture(const QString& fileName);

// Writes the page for the conversations of `rowNumbers` (the numbers of the
// checked, visible rows in display order) piece by piece into `out`, copying
// the attachments into `imagesFolder` through the run. Existing
// conversations are left out while `showDeletedOnly`. Lets events run and
// stops between messages; a stopped page ends with what was written so far
// and its closing part.
void WriteMessagesPage(SaveRunContext& run, const QString& imagesFolder, const QString& deviceName,
                       const QList<int32_t>& rowNumbers, bool showDeletedOnly,
                       const ChatContactLookups& lookups, const ChatPageOutput& out);
