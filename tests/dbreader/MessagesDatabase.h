// The tables of a device's messages database as the device lays them out,
// for the tests that build one with the SQLite engine, and the messages the
// reader finds in such a file.
#pragma once

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"
#include "dbreader/StaleCopies.h"

#include <QString>
#include <QStringList>

// The handle and message tables of iOS 6 and later, in their column order.
inline QString MessagesTables()
{
    return QStringLiteral(
        "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, id TEXT NOT NULL, "
        "country TEXT, service TEXT NOT NULL, uncanonicalized_id TEXT, UNIQUE (id, service));"
        "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT "
        "NULL, text TEXT, replace INTEGER DEFAULT 0, service_center TEXT, handle_id INTEGER "
        "DEFAULT 0, subject TEXT, country TEXT, attributedBody BLOB, version INTEGER DEFAULT 0, "
        "type INTEGER DEFAULT 0, service TEXT, account TEXT, account_guid TEXT, error INTEGER "
        "DEFAULT 0, date INTEGER, date_read INTEGER, date_delivered INTEGER, is_delivered "
        "INTEGER DEFAULT 0, is_finished INTEGER DEFAULT 0, is_emote INTEGER DEFAULT 0, "
        "is_from_me INTEGER DEFAULT 0, is_empty INTEGER DEFAULT 0, is_delayed INTEGER DEFAULT 0, "
        "is_auto_reply INTEGER DEFAULT 0, is_prepared INTEGER DEFAULT 0, is_read INTEGER DEFAULT "
        "0, is_system_message INTEGER DEFAULT 0, is_sent INTEGER DEFAULT 0, has_dd_results "
        "INTEGER DEFAULT 0, is_service_message INTEGER DEFAULT 0, is_forward INTEGER DEFAULT 0, "
        "was_downgraded INTEGER DEFAULT 0, is_archive INTEGER DEFAULT 0, cache_has_attachments "
        "INTEGER DEFAULT 0, cache_roomnames TEXT, was_data_detected INTEGER DEFAULT 0, "
        "was_deduplicated INTEGER DEFAULT 0);");
}

// An INSERT of one message of handle_id handle: its guid is made from number.
inline QString InsertMessage(int number, const QString& text, int handle, int fromMe = 0)
{
    return QStringLiteral("INSERT INTO message (guid, text, handle_id, service, date, "
                          "is_delivered, is_from_me, is_sent) VALUES "
                          "('%1-4E5F-6071-8293-A4B5C6D7E8F9', '%2', %3, 'SMS', %4, 1, %5, %5);")
        .arg(QStringLiteral("%1").arg(number, 8, 16, QLatin1Char('0')).toUpper(), text)
        .arg(handle)
        .arg(473385600 + number * 60)
        .arg(fromMe);
}

// The message table of iOS 5, before the handle table: the other side's
// number in address, the direction in flags; and its group tables.
inline QString OlderMessagesTables()
{
    return QStringLiteral(
        "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, address TEXT, date "
        "INTEGER, text TEXT, flags INTEGER, replace INTEGER, svc_center TEXT, group_id INTEGER, "
        "association_id INTEGER, height INTEGER, UIFlags INTEGER, version INTEGER, subject TEXT, "
        "country TEXT, headers BLOB, recipients BLOB, read INTEGER, madrid_attributedBody BLOB, "
        "madrid_handle TEXT, madrid_version INTEGER, madrid_guid TEXT, madrid_type INTEGER, "
        "madrid_roomname TEXT, madrid_service TEXT, madrid_account TEXT, madrid_account_guid "
        "TEXT, madrid_flags INTEGER, madrid_attachmentInfo BLOB, madrid_url TEXT, madrid_error "
        "INTEGER, is_madrid INTEGER, madrid_date_read INTEGER, madrid_date_delivered INTEGER);"
        "CREATE TABLE msg_group (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER, "
        "newest_message INTEGER, unread_count INTEGER, hash INTEGER);"
        "CREATE TABLE group_member (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, group_id INTEGER, "
        "address TEXT, country TEXT);");
}

// The texts of the live and of the deleted messages the reader lists.
struct MessageTexts
{
    QStringList live;
    QStringList deleted;
};

inline MessageTexts ListedMessageTexts()
{
    MessageTexts texts;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
        for (const StructMessage& message : chat->messages)
            (chat->DeletedFlag ? texts.deleted : texts.live).append(message.text);
    }
    return texts;
}

// Reads the messages database open in gDatabaseFile as a scan does (the
// stale copies dropped) into emptied result lists, and closes it.
inline void ReadOpenMessagesDatabase()
{
    ClearResultLists();
    DatabaseReader reader;
    reader.WalkDatabaseFile(1);
    gDatabaseFile.Close();
    DropStaleCarvedCopies();
}
