// Where a live message of the messages database goes: the conversations of
// a handle, or those of a group chat's room.
#pragma once

#include "dbreader/MessageRecords.h"

#include <QString>

#include <cstdint>

class DatabaseReader;

// A handle's conversations (handleRowId not 0), or a room's (handleRowId 0).
struct MessagePlace
{
    int32_t handleRowId = 0;
    QString roomName;
    bool operator==(const MessagePlace& other) const
    {
        return handleRowId == other.handleRowId &&
               roomName.compare(other.roomName, Qt::CaseInsensitive) == 0;
    }
};

// What places a message of the iOS 5 layout, which has no handle table. An
// SMS names the other side in address, and its flags' low bit marks a
// message this device sent (3 sent, 2 received). An iMessage (is_madrid 1)
// leaves both empty and keeps its own: madrid_roomname names a group chat,
// madrid_handle the other side of a one-to-one chat, and madrid_flags has
// bit 0x4 set on a message this device sent (36869 = 0x9005 sent, 12289 =
// 0x3001 received, 102405 and 77825 the same with an attachment).
struct OlderMessageFields
{
    QString address;
    int32_t flags = 0;
    QString madridHandle;
    QString madridRoomName;
    int64_t madridFlags = 0;
    bool isMadrid = false;

    // An iMessage row: marked so, or (a record cut before the mark) one with
    // no address that holds an iMessage's own fields.
    bool IsIMessage() const
    {
        return isMadrid ||
               (address.isEmpty() && (!madridHandle.isEmpty() || !madridRoomName.isEmpty()));
    }
    // The conversation's identifier: the address, the room of a group
    // chat or the other side of an iMessage.
    const QString& Identifier() const
    {
        if (IsIMessage() && !madridRoomName.isEmpty())
            return madridRoomName;
        if (IsIMessage() && !madridHandle.isEmpty())
            return madridHandle;
        return address;
    }
    // Whether this device sent the message.
    bool FromMe() const { return IsIMessage() ? (madridFlags & 0x4) != 0 : (flags & 1) != 0; }
};

// The message joins every live conversation of its place: a handle's, or a
// group's whose chat name is the room's (any letter case); it starts one
// when none has it. A room never names a handle's conversation.
void AddMessageToConversations(DatabaseReader& reader, StructMessage&& message,
                               const MessagePlace& place);
