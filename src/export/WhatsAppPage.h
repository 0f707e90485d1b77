// The WhatsApp page of a save, "WhatsApp/WhatsApp.html": the checked chats
// in the order of the rows on screen, each with a heading of its name and
// participants, then its messages as speech bubbles (grey received, green
// sent, orange recovered), pictures, icons of sounds, cards, places and
// documents, and centred lines for group events. The picture of every
// written picture or video message is copied into "WhatsApp/Images/".
#pragma once

#include "dbreader/WhatsAppRecords.h"
#include "export/MessagesPage.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class SaveRunContext;

// The "Name : " and "Phone : " texts of a chat: members in the address book
// by name, the others by number; a live chat without them falls back on its
// partner name and the number of its contact id.
ChatParticipants WhatsAppParticipants(const StructWhatsAppChat& chat);

// The heading of a chat, live or deleted form.
QString WhatsAppHeading(const StructWhatsAppChat& chat, const ChatParticipants& participants);

// The text of a group event (subject changed, joined, left); "" for any
// other event type.
QString WhatsAppEventText(const ZWAMESSAGE& message, const QList<ZWAGROUPMEMBER>& members);

// The kinds of WhatsApp messages by ZMESSAGETYPE.
enum class WhatsAppKind
{
    Text,
    Picture,
    Audio,
    ContactCard,
    Location,
    Document,
    GroupEvent,
    Other
};
WhatsAppKind WhatsAppKindOf(int32_t messageType);

// The part of a media path after its last "/".
QString WhatsAppMediaFileName(const WhatsAppMedia& media);

// One message of a chat (live or deleted form), its date line first: the
// bubble or event line of its kind, or, for a message no kind writes, its
// text in a text bubble; "" for such a message without text. `pictureName` is the name its picture
// was saved under (picture and video messages).
QString WhatsAppMessageHtml(const WhatsAppChatMessage& message, const StructWhatsAppChat& chat,
                            const QString& pictureName);

// True when the message gets a picture copy (it is written as a picture).
bool WhatsAppMessageHasPicture(const ZWAMESSAGE& message);

// Writes the page for the chats of `rowNumbers` (the numbers of the checked,
// visible rows in display order) piece by piece into `out`, copying pictures
// into `imagesFolder` from `pictureSource(mediaPath)` through the run. Live
// chats are left out while `showDeletedOnly`. Lets events run and stops
// between messages; a stopped page ends with what was written and its
// closing part.
void WriteWhatsAppPage(SaveRunContext& run, const QString& imagesFolder, const QString& deviceName,
                       const QList<int32_t>& rowNumbers, bool showDeletedOnly,
                       const std::function<QString(const QString&)>& pictureSource,
                       const ChatPageOutput& out);
