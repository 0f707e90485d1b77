// Assembling the WhatsApp chats: messages grouped into one chat per chat
// session and deleted state, with the session's partner, the group members
// and each message's media item; contact cards sent as messages written out
// as ".vcf" files for the WhatsApp attachments.
#pragma once

#include "dbreader/NumberedNames.h"

#include <QString>

// The sub-folder of gDeviceWorkFolder that receives the contact cards.
inline constexpr char kWhatsAppCardFolder[] = "whatsAppAttach";

// Builds gWhatsAppChatList from the WhatsApp record lists (which stay as they
// are; the chats point at the messages of gWAMessageList, so nothing may
// free one of those while the chats exist) and writes the contact cards into
// gDeviceWorkFolder + "whatsAppAttach/", emptied first. In cloud mode media
// paths point into the downloaded backup and no card is written.
void BuildWhatsAppResults();

// Writes `text` as it is (UTF-8) into a new file `folder` + name + ".vcf" and
// lists it in gVCardFiles. The name is one file name: a "/" in it becomes "_".
// A file of that name that already exists is never overwritten: the card takes
// the first free name "<name> (2).vcf", "<name> (3).vcf", ... instead. A card
// that cannot be written is left out of the list.
void WriteVCardFile(const QString& text, const QString& name, const QString& folder);
// The same, with the numbered names of the folder's cards kept in `names`, so
// that the cards of a scan written into one folder find their free name at
// once however many share a name.
void WriteVCardFile(const QString& text, const QString& name, const QString& folder,
                    NumberedNameTable& names);
