// Records of the messages database: conversations with their messages, and
// message attachments.
#pragma once

#include "dbreader/Utf8Text.h"

#include <QList>
#include <QString>

#include <cstdint>

// One message of a conversation, held by value in StructConversation::messages.
// Its texts are kept as UTF-8.
struct StructMessage
{
    Utf8Text text;
    int32_t ROWID = 0;
    Utf8Text subject;
    Utf8Text date;
    int32_t is_delivered = 0;
    int32_t is_from_me = 0;
    int32_t is_sent = 0;
    // The message's own identifier, the same in every copy the engine leaves
    // of its row.
    Utf8Text guid;
    // Set by the result assembly when an attachment row names this message.
    bool hasAttachment = false;
    Utf8Text attachmentDate;
    Utf8Text attachmentDomainPath;
    // A carved record of which only the part in its page survived (its
    // overflow pages were used again): shown as "(partly recovered)".
    bool partlyRecovered = false;
};
// Texts and numbers only: a message moves by its bytes, so a conversation's
// list grows by reallocation instead of element by element.
Q_DECLARE_TYPEINFO(StructMessage, Q_RELOCATABLE_TYPE);

// One conversation (list gChatList): a handle's chat or a group chat.
struct StructConversation
{
    // Handle row id; the message's handle_id for a conversation a message
    // created; 0 for a group conversation.
    int32_t handleRowId = 0;
    // Phone number or e-mail address, or a chat identifier from the chat index.
    QString identifier;
    // The message's cache_roomnames for a group conversation.
    QString chatName;
    // Row id of the chat whose room_name equals chatName.
    int32_t chatRowId = 0;
    bool DeletedFlag = false;
    // handle_id of every chat_handle_join row of chatRowId.
    QList<int64_t> handleIds;
    QList<StructMessage> messages;
    int32_t recordNumber = 0;
    StructConversation* next = nullptr;
};

// One message attachment (list gAttachmentList).
struct StructAttachment
{
    int32_t ROWID = 0;
    QString created_date;
    // From message_attachment_join: the message this attachment belongs to.
    int32_t message_id = 0;
    // Where the attachment file lies on this computer.
    QString filePath;
    // "MediaDomain-" and the file name column from its first "Library" on.
    QString domainPath;
    // The part of domainPath after its last "/".
    QString fileName;
    StructAttachment* next = nullptr;
};
