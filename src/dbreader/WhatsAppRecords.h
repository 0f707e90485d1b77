// Records of the WhatsApp chat stores and the chats assembled from them.
#pragma once

#include "dbreader/Utf8Text.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// One chat session (list gWAChatSessionList).
struct ZWACHATSESSION
{
    int32_t Z_PK = 0;
    int32_t ZCONTACTABID = 0;
    int32_t ZGROUPINFO = 0;
    QString ZPARTNERNAME;
    QString ZCONTACTJID;
    ZWACHATSESSION* next = nullptr;
};

// One member of a group (list gWAGroupMemberList; copies in StructWhatsAppChat::members).
struct ZWAGROUPMEMBER
{
    int32_t Z_PK = 0;
    int32_t ZCONTACTABID = 0;
    int32_t ZCHATSESSION = 0;
    int32_t ZISADMIN = 0;
    // "+" and the member's JID before its "@".
    QString memberNumber;
    QString ZCONTACTNAME;
    ZWAGROUPMEMBER* next = nullptr;
};

// One WhatsApp message (list gWAMessageList, which owns it; the assembled
// chats point at it). Its texts are kept as UTF-8: a chat store holds many
// of them.
struct ZWAMESSAGE
{
    bool DeletedFlag = false;
    // A carved record of which only the part in its page survived (its
    // overflow pages were used again): shown as "(partly recovered)".
    bool partlyRecovered = false;
    int32_t ZGROUPEVENTTYPE = 0;
    int32_t ZISFROMME = 0;
    int32_t ZMESSAGETYPE = 0;
    // The chat order key.
    int32_t ZSORT = 0;
    int32_t ZCHATSESSION = 0;
    int32_t ZGROUPMEMBER = 0;
    int32_t ZMEDIAITEM = 0;
    Utf8Text ZMESSAGEDATE;
    Utf8Text ZTEXT;
    // "+" and the digits of the sender's JID.
    Utf8Text senderNumber;
    Utf8Text ZPUSHNAME;
    // "+" and the digits of the recipient's JID.
    Utf8Text recipientNumber;
    ZWAMESSAGE* next = nullptr;
};

// One media item (list gWAMediaItemList).
struct ZWAMEDIAITEM
{
    int32_t Z_PK = 0;
    QString ZXMPPTHUMBPATH;
    QString ZVCARDNAME;
    QString ZVCARDSTRING;
    QString ZTITLE;
    ZWAMEDIAITEM* next = nullptr;
};

// One group's info (list gWAGroupInfoList).
struct ZWAGROUPINFO
{
    int32_t Z_PK = 0;
    int32_t ZCHATSESSION = 0;
    QString ZPICTUREPATH;
    ZWAGROUPINFO* next = nullptr;
};

// The texts of a message's media item as its chat shows them.
struct WhatsAppMedia
{
    // The media file: its backup domain and path, or its file in a
    // downloaded cloud backup.
    Utf8Text mediaPath;
    Utf8Text mediaVCardName;
    Utf8Text mediaTitle;
};

// One message of an assembled chat: the record of gWAMessageList, which the
// list keeps, and what only the chat adds to it, the texts of its media item.
// The chat's DeletedFlag stands for all of its messages.
struct WhatsAppChatMessage
{
    const ZWAMESSAGE* record = nullptr;
    // Null when the message has no media item.
    std::unique_ptr<WhatsAppMedia> media;

    // Its media texts, all empty without a media item.
    const WhatsAppMedia& Media() const
    {
        static const WhatsAppMedia none;
        return media ? *media : none;
    }
};

// One assembled chat (list gWhatsAppChatList).
struct StructWhatsAppChat
{
    int32_t recordNumber = 0;
    // The ZCHATSESSION of its messages.
    int32_t chatSessionId = 0;
    QString ZPARTNERNAME;
    QString ZCONTACTJID;
    // Copied from each message as it is appended.
    bool DeletedFlag = false;
    // Its messages in chat order. The records stay in gWAMessageList, so a
    // chat lives no longer than that list's nodes: the chats are freed first.
    std::vector<WhatsAppChatMessage> messages;
    QList<ZWAGROUPMEMBER> members;
    StructWhatsAppChat* next = nullptr;
};
