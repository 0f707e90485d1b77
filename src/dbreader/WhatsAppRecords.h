// Records of the WhatsApp chat stores and the chats assembled from them.
#pragma once

#include "dbreader/RecordList.h"
#include "dbreader/Utf8Text.h"

#include <QList>
#include <QString>

#include <cstdint>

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

// One WhatsApp message (list gWAMessageList; copies in a chat's messageChain).
// Its texts are kept as UTF-8: a chat store holds many of them.
struct ZWAMESSAGE
{
    bool DeletedFlag = false;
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
    // The three media texts are filled in the chat's copies from the media item.
    Utf8Text mediaPath;
    Utf8Text mediaVCardName;
    Utf8Text mediaTitle;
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
    // Copies of the chat's messages, owned by this node.
    RecordChain<ZWAMESSAGE> messageChain;
    QList<ZWAGROUPMEMBER> members;
    StructWhatsAppChat* next = nullptr;
};

void FreeRecord(StructWhatsAppChat* node);
