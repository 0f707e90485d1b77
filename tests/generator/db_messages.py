"""The messages database (Library/SMS/sms.db): handles, chats, messages and
attachments, with group chats, texts of every shape and deleted rows."""

from dbwriter import SERIAL_WIDTH_VALUES, plausible_code, plausible_date, plausible_flag, plausible_key  # noqa: F401
from shapes import SAMPLE_TEXTS, guid, long_text

SCHEMA = [
    "CREATE TABLE _SqliteDatabaseProperties (key TEXT, value TEXT, UNIQUE(key))",
    "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, id TEXT NOT NULL, country TEXT, "
    "service TEXT NOT NULL, uncanonicalized_id TEXT, UNIQUE (id, service) )",
    "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, text TEXT, "
    "replace INTEGER DEFAULT 0, service_center TEXT, handle_id INTEGER DEFAULT 0, subject TEXT, country TEXT, "
    "attributedBody BLOB, version INTEGER DEFAULT 0, type INTEGER DEFAULT 0, service TEXT, account TEXT, "
    "account_guid TEXT, error INTEGER DEFAULT 0, date INTEGER, date_read INTEGER, date_delivered INTEGER, "
    "is_delivered INTEGER DEFAULT 0, is_finished INTEGER DEFAULT 0, is_emote INTEGER DEFAULT 0, "
    "is_from_me INTEGER DEFAULT 0, is_empty INTEGER DEFAULT 0, is_delayed INTEGER DEFAULT 0, "
    "is_auto_reply INTEGER DEFAULT 0, is_prepared INTEGER DEFAULT 0, is_read INTEGER DEFAULT 0, "
    "is_system_message INTEGER DEFAULT 0, is_sent INTEGER DEFAULT 0, has_dd_results INTEGER DEFAULT 0, "
    "is_service_message INTEGER DEFAULT 0, is_forward INTEGER DEFAULT 0, was_downgraded INTEGER DEFAULT 0, "
    "is_archive INTEGER DEFAULT 0, cache_has_attachments INTEGER DEFAULT 0, cache_roomnames TEXT, "
    "was_data_detected INTEGER DEFAULT 0, was_deduplicated INTEGER DEFAULT 0)",
    "CREATE TABLE chat (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, style INTEGER, "
    "state INTEGER, account_id TEXT, properties BLOB, chat_identifier TEXT, service_name TEXT, room_name TEXT, "
    "account_login TEXT, is_archived INTEGER DEFAULT 0, last_addressed_handle TEXT, display_name TEXT, "
    "group_id TEXT, is_filtered INTEGER, successful_query INTEGER)",
    "CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, "
    "created_date INTEGER DEFAULT 0, start_date INTEGER DEFAULT 0, filename TEXT, uti TEXT, mime_type TEXT, "
    "transfer_state INTEGER DEFAULT 0, is_outgoing INTEGER DEFAULT 0, user_info BLOB, transfer_name TEXT, "
    "total_bytes INTEGER DEFAULT 0)",
    "CREATE TABLE chat_handle_join (chat_id INTEGER REFERENCES chat (ROWID) ON DELETE CASCADE, "
    "handle_id INTEGER REFERENCES handle (ROWID) ON DELETE CASCADE, UNIQUE(chat_id, handle_id))",
    "CREATE TABLE message_attachment_join (message_id INTEGER REFERENCES message (ROWID) ON DELETE CASCADE, "
    "attachment_id INTEGER REFERENCES attachment (ROWID) ON DELETE CASCADE, UNIQUE(message_id, attachment_id))",
    "CREATE TABLE chat_message_join (chat_id INTEGER REFERENCES chat (ROWID) ON DELETE CASCADE, "
    "message_id INTEGER REFERENCES message (ROWID) ON DELETE CASCADE, PRIMARY KEY (chat_id, message_id))",
]

PEOPLE = ["+15551230001", "+15551230002", "+447700900123", "ana@example.com", "+33612345678",
          "+15551230006", "bo@example.org", "+15551230008"]
DATE_BASE = 473385600  # seconds since 2001-01-01, early 2016


# Texts that look like markup: a preview must show them as these characters,
# never run or load what they name.
HOSTILE_TEXTS = ["<script>alert(1)</script>", '<img src="file:///etc/hostname">',
                 "<b>not bold</b> &amp; <a href=\"https://example.com\">not a link</a>"]


def add_hostile_messages(w, rng, handle, date):
    """Received and sent messages whose texts are HTML, in one conversation."""
    return w.insert_many("message", [{"guid": guid(rng), "text": text, "handle_id": handle, "service": "SMS",
                                      "date": date + i, "is_delivered": 1, "is_from_me": i % 2, "is_sent": 1,
                                      "is_read": 1} for i, text in enumerate(HOSTILE_TEXTS)])


def build(w, rng, attachments, bulk_messages=560, bulk_text=700, nanoseconds=False):
    """nanoseconds: the message dates count nanoseconds, as from iOS 11 on
    (the deleted rows of every serial-type width keep their raw values)."""
    def when(seconds):
        return seconds * 1000000000 + 539788032 if nanoseconds else seconds

    for statement in SCHEMA:
        w.sql(statement)
    w.insert("_SqliteDatabaseProperties", {"key": "counter_in_all", "value": "0"})

    handles = w.insert_many("handle", [{"id": p, "country": "us", "service": "SMS" if p[0] == "+" else "iMessage",
                                        "uncanonicalized_id": p} for p in PEOPLE])
    chats = []
    for i, p in enumerate(PEOPLE):
        service = "SMS" if p[0] == "+" else "iMessage"
        chats.append(w.insert("chat", {"guid": "%s;-;%s" % (service, p), "style": 45, "state": 3,
                                       "chat_identifier": p, "service_name": service, "is_archived": 0}))
        w.insert("chat_handle_join", {"chat_id": chats[-1], "handle_id": handles[i]})
    group = w.insert("chat", {"guid": "SMS;+;chat915472", "style": 43, "state": 3, "chat_identifier": "chat915472",
                              "service_name": "SMS", "room_name": "chat915472", "display_name": "Family"})
    for h in handles[:3]:
        w.insert("chat_handle_join", {"chat_id": group, "handle_id": h})

    messages = []
    for i, text in enumerate(SAMPLE_TEXTS):
        h = handles[i % len(handles)]
        messages.append({"guid": guid(rng), "text": text, "handle_id": h, "subject": "Re: plans" if i % 5 == 0 else None,
                         "service": "SMS", "date": when(DATE_BASE + i * 3607),
                         "date_read": when(DATE_BASE + i * 3607 + 60),
                         "is_delivered": 1, "is_from_me": i % 2, "is_sent": i % 2, "is_read": 1})
    for i in range(4):
        messages.append({"guid": guid(rng), "text": "Group line %d\r\nwith a break" % i, "handle_id": 0,
                         "cache_roomnames": "chat915472" if i != 2 else "CHAT915472", "date": when(DATE_BASE + 90000 + i),
                         "is_from_me": 1 if i == 1 else 0, "is_sent": 1, "is_delivered": 1})
    messages.append({"guid": guid(rng), "text": long_text(rng, 5200), "handle_id": handles[1],
                     "date": when(DATE_BASE + 100000), "is_delivered": 1})
    messages.append({"guid": guid(rng), "text": long_text(rng, 2100), "handle_id": handles[2],
                     "date": when(DATE_BASE + 100100), "is_delivered": 1})
    messages.append({"guid": guid(rng)})  # nearly every column NULL or default
    message_ids = w.insert_many("message", messages)
    for m in message_ids[:len(SAMPLE_TEXTS)]:
        w.insert("chat_message_join", {"chat_id": chats[0], "message_id": m})
    # A row number that needs a two-byte varint.
    wide = w.insert("message", {"ROWID": 200, "guid": guid(rng), "text": "Row two hundred", "handle_id": handles[0],
                                "date": when(DATE_BASE + 200000), "is_delivered": 1, "cache_has_attachments": 1})
    for m in add_hostile_messages(w, rng, handles[4], when(DATE_BASE + 210000)):
        w.insert("chat_message_join", {"chat_id": chats[4], "message_id": m})

    for i, name in enumerate(attachments):
        a = w.insert("attachment", {"guid": guid(rng), "created_date": DATE_BASE + 5000 + i,
                                    "start_date": 0, "filename": "~/Library/SMS/Attachments/%02x/%02d/%s" % (
                                        0x3c + i, i, name), "mime_type": "image/jpeg", "transfer_name": name,
                                    "total_bytes": 1000 + i})
        w.insert("message_attachment_join", {"message_id": wide if i == 0 else message_ids[i], "attachment_id": a})
    w.insert("message_attachment_join", {"message_id": message_ids[3], "attachment_id": 999})

    # Deleted rows: one at a time (freeblocks), with every serial-type width in
    # the key and date fields, a chat and a handle whose index entries linger.
    carved = []
    for i, width in enumerate(SERIAL_WIDTH_VALUES):
        carved.append({"guid": guid(rng), "text": "Deleted message %d, width %r" % (i, width),
                       "handle_id": plausible_key(i) if i % 2 else handles[i % len(handles)],
                       "date": plausible_date(i), "is_delivered": plausible_flag(i), "is_from_me": 1, "is_sent": 0,
                       "subject": "gone" if i % 3 == 0 else None})
    carved_ids = w.insert_many("message", carved)
    keep_between = w.insert_many("message", [{"guid": guid(rng), "text": "Kept %d" % i, "handle_id": handles[0],
                                              "date": when(DATE_BASE + 300000 + i)} for i in range(len(carved_ids))])
    # The same widths again, spread over several pages between kept rows.
    spread = w.insert_spread("message", [dict(row, guid=guid(rng), text="Spread " + row["text"]) for row in carved],
                             lambda i: {"guid": guid(rng), "text": "Filler %d " % i + long_text(rng, 1200),
                                        "handle_id": handles[1], "date": when(DATE_BASE + 310000 + i)})
    # A row too big to share the page closes it: later rows go to a new page
    # and leave the freeblocks below alone.
    page_size = w.sql("PRAGMA page_size").fetchone()[0]
    w.insert("message", {"guid": guid(rng), "text": long_text(rng, page_size - 300), "handle_id": handles[0],
                         "date": when(DATE_BASE + 350000)})
    w.delete("message", carved_ids[:-1], "one-at-a-time")
    w.delete("message", spread, "one-at-a-time")
    w.delete("message", keep_between[-1:], "one-at-a-time")  # the page's lowest cell: the gap grows
    lost_handle = w.insert("handle", {"id": "+15559870000", "country": "us", "service": "SMS"})
    lost_chat = w.insert("chat", {"guid": "SMS;-;+15559870000", "style": 45, "chat_identifier": "+15559870000",
                                  "service_name": "SMS"})
    w.insert("chat", {"guid": "iMessage;-;zed@example.net", "style": 45, "chat_identifier": "zed@example.net"})
    w.delete("chat", [lost_chat], "one-at-a-time")
    w.delete("handle", [lost_handle], "one-at-a-time")

    # A deleted row partly overwritten: the new, shorter row is placed at the
    # end of the freeblock the deleted one left.
    victim = w.insert("message", {"guid": guid(rng), "text": "Overwritten soon: " + "x" * 300,
                                  "handle_id": handles[3], "date": when(DATE_BASE + 400000)})
    w.delete("message", [victim], "one-at-a-time")
    w.insert("message", {"guid": guid(rng), "text": "Newer row", "handle_id": handles[3], "date": when(DATE_BASE + 400001)})

    # Deleted in bulk: whole leaf pages go to the freelist.
    bulk = w.insert_many("message", [{"guid": guid(rng), "text": "Bulk %04d " % i + long_text(rng, bulk_text),
                                      "handle_id": handles[i % 4], "date": when(DATE_BASE + 500000 + i * 61),
                                      "is_delivered": 1} for i in range(bulk_messages)])
    w.insert("message", {"guid": guid(rng), "text": "After the bulk", "handle_id": handles[0],
                         "date": when(DATE_BASE + 900000)})
    w.delete("message", bulk, "bulk")
