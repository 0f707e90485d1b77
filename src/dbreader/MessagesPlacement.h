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

// The message joins every live conversation of its place: a handle's, or a
// group's whose chat name is the room's (any letter case); it starts one
// when none has it. A room never names a handle's conversation.
void AddMessageToConversations(DatabaseReader& reader, StructMessage&& message,
                               const MessagePlace& place);
