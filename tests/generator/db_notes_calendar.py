"""Both note stores, the calendar, Safari bookmarks and history, and voice memos."""

import gzip

from dbwriter import SERIAL_WIDTH_VALUES, plausible_code, plausible_date, plausible_flag, plausible_key  # noqa: F401
from shapes import guid, long_text

DATE = 473385600


def create_notes_tables(w):
    """The tables of the old note store."""
    w.sql("CREATE TABLE ZNOTE ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZCONTAINSCJK INTEGER, "
          "ZCONTENTTYPE INTEGER, ZDELETEDFLAG INTEGER, ZEXTERNALFLAGS INTEGER, ZEXTERNALSERVERINTID INTEGER, "
          "ZINTEGERID INTEGER, ZISBOOKKEEPINGENTRY INTEGER, ZBODY INTEGER, ZFOLDER INTEGER, ZSTORE INTEGER, "
          "ZCREATIONDATE TIMESTAMP, ZMODIFICATIONDATE TIMESTAMP, ZAUTHOR VARCHAR, ZGUID VARCHAR, "
          "ZSERVERID VARCHAR, ZSUMMARY VARCHAR, ZTITLE VARCHAR )")
    w.sql("CREATE TABLE ZNOTEBODY ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZOWNER INTEGER, "
          "ZCONTENT VARCHAR, ZEXTERNALCONTENTREF VARCHAR, ZEXTERNALREPRESENTATION BLOB )")
    w.sql("CREATE TABLE ZNOTEATTACHMENT ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZNOTE INTEGER, "
          "ZCONTENTID VARCHAR, ZFILENAME VARCHAR, ZMIMETYPE VARCHAR )")


def build_notes(w, rng):
    create_notes_tables(w)
    bodies = ["<div>Shopping<br>milk</div>", "Plain body\r\nwith lines", "Unicode body: naïve façade 東京",
              "", "Long body " + long_text(rng, 6000)]
    for i, body in enumerate(bodies):
        date = DATE + i * 1000 + (0.5 if i % 2 else 0)
        note = w.insert("ZNOTE", {"Z_ENT": 3, "Z_OPT": 2, "ZCONTAINSCJK": 0, "ZCONTENTTYPE": 0, "ZDELETEDFLAG": 0,
                                  "ZEXTERNALFLAGS": 0, "ZINTEGERID": 100 + i, "ZISBOOKKEEPINGENTRY": 0,
                                  "ZBODY": i + 1, "ZSTORE": 1, "ZCREATIONDATE": date, "ZMODIFICATIONDATE": date,
                                  "ZGUID": guid(rng), "ZSUMMARY": body[:20], "ZTITLE": "Note %d" % i})
        w.insert("ZNOTEBODY", {"Z_ENT": 4, "Z_OPT": 2, "ZOWNER": note, "ZCONTENT": body})
    w.insert("ZNOTEATTACHMENT", {"Z_ENT": 2, "Z_OPT": 1, "ZNOTE": 1, "ZCONTENTID": "<image-1@example>",
                                 "ZFILENAME": "IMG_0001.jpg", "ZMIMETYPE": "image/jpeg"})
    add_tricky_old_note(w, rng)
    gone_notes, gone_bodies = [], []
    for i, width in enumerate(SERIAL_WIDTH_VALUES):
        date = DATE + 50000 + i + (0.25 if i % 2 else 0)  # both dates 4-byte integers or both reals
        gone_notes.append(w.insert("ZNOTE", {"Z_ENT": 3, "Z_OPT": width, "ZCONTAINSCJK": width,
                                             "ZCONTENTTYPE": width, "ZDELETEDFLAG": width, "ZINTEGERID": width,
                                             "ZBODY": plausible_key(i), "ZSTORE": 1, "ZCREATIONDATE": date,
                                             "ZMODIFICATIONDATE": date, "ZGUID": guid(rng),
                                             "ZTITLE": "Deleted note %d" % i}))
        gone_bodies.append(w.insert("ZNOTEBODY", {"Z_ENT": 4, "Z_OPT": width, "ZOWNER": plausible_key(i),
                                                  "ZCONTENT": "Deleted body %d\nline" % i}))
    w.insert("ZNOTE", {"Z_ENT": 3, "Z_OPT": 1, "ZTITLE": "Kept", "ZCREATIONDATE": DATE})
    w.insert("ZNOTEBODY", {"Z_ENT": 4, "Z_OPT": 1, "ZCONTENT": "Kept"})
    spread_notes = w.insert_spread("ZNOTE", [
        {"Z_ENT": 3, "Z_OPT": width, "ZINTEGERID": width, "ZBODY": plausible_key(i), "ZFOLDER": width, "ZSTORE": 1,
         "ZCREATIONDATE": DATE + 60000 + i + (0.5 if i % 2 else 0), "ZMODIFICATIONDATE": DATE + 60000 + i + 0.5 * (i % 2),
         "ZGUID": guid(rng), "ZTITLE": "Spread note %d" % i} for i, width in enumerate(SERIAL_WIDTH_VALUES)],
        lambda i: {"Z_ENT": 3, "Z_OPT": 1, "ZTITLE": "Filler", "ZSUMMARY": long_text(rng, 1200)})
    spread_bodies = w.insert_spread("ZNOTEBODY", [
        {"Z_ENT": 4, "Z_OPT": width, "ZOWNER": plausible_key(i), "ZCONTENT": "Spread body %d" % i}
        for i, width in enumerate(SERIAL_WIDTH_VALUES)],
        lambda i: {"Z_ENT": 4, "Z_OPT": 1, "ZCONTENT": "Filler " + long_text(rng, 1200)})
    bulk_notes = w.insert_bulk("ZNOTE", lambda i: {"Z_ENT": 3, "Z_OPT": 1, "ZTITLE": "Filler",
                                                   "ZSUMMARY": long_text(rng, 1200)}, [
        {"Z_ENT": 3, "Z_OPT": width, "ZINTEGERID": width, "ZBODY": plausible_key(i), "ZSTORE": 1,
         "ZCREATIONDATE": DATE + 70000 + i + (0.5 if i % 2 else 0), "ZMODIFICATIONDATE": DATE + 70000 + i + 0.5 * (i % 2),
         "ZGUID": guid(rng), "ZTITLE": "Bulk note %d" % i} for i, width in enumerate(SERIAL_WIDTH_VALUES * 12)])
    bulk_bodies = w.insert_bulk("ZNOTEBODY", lambda i: {"Z_ENT": 4, "Z_OPT": 1,
                                                        "ZCONTENT": "Filler " + long_text(rng, 1200)}, [
        {"Z_ENT": 4, "Z_OPT": width, "ZOWNER": plausible_key(i), "ZCONTENT": "Bulk body %d " % i + long_text(rng, 100)}
        for i, width in enumerate(SERIAL_WIDTH_VALUES * 12)])
    w.delete("ZNOTE", gone_notes, "one-at-a-time")
    w.delete("ZNOTEBODY", gone_bodies, "one-at-a-time")
    w.delete("ZNOTE", spread_notes, "one-at-a-time")
    w.delete("ZNOTEBODY", spread_bodies, "one-at-a-time")
    w.delete("ZNOTE", bulk_notes, "bulk")
    w.delete("ZNOTEBODY", bulk_bodies, "bulk")


def add_tricky_old_note(w, rng):
    """An old-store note that starts with a picture and whose text holds an
    escaped tag and the look of a picture mark. The picture's attachment row is
    numbered 12: the backup's old-store picture lies in the folder of key p12."""
    note = w.insert("ZNOTE", {"Z_ENT": 3, "Z_OPT": 2, "ZCONTAINSCJK": 0, "ZCONTENTTYPE": 0, "ZDELETEDFLAG": 0,
                              "ZEXTERNALFLAGS": 0, "ZINTEGERID": 120, "ZISBOOKKEEPINGENTRY": 0, "ZSTORE": 1,
                              "ZCREATIONDATE": DATE + 9000, "ZMODIFICATIONDATE": DATE + 9000, "ZGUID": guid(rng),
                              "ZSUMMARY": "&lt;b&gt; Image$0", "ZTITLE": "Picture first"})
    w.insert("ZNOTEBODY", {"Z_ENT": 4, "Z_OPT": 2, "ZOWNER": note,
                           "ZCONTENT": '<div><object type="image/jpeg" data="cid:picture-first@example"></object></div>'
                                       "<div>&lt;b&gt; is no tag</div><div>Image$0 is no picture</div>"})
    w.insert("ZNOTEATTACHMENT", {"Z_PK": 12, "Z_ENT": 2, "Z_OPT": 1, "ZNOTE": note,
                                 "ZCONTENTID": "picture-first@example", "ZFILENAME": "IMG_0001.jpg",
                                 "ZMIMETYPE": "image/jpeg"})


def varint(n):
    out = bytearray()
    while True:
        byte = n & 0x7F
        n >>= 7
        out.append(byte | (0x80 if n else 0))
        if not n:
            return bytes(out)


def field(number, payload):
    return varint(number << 3 | 2) + varint(len(payload)) + payload


# The type identifier each attachment's run and record carry, by the word the
# reader shows it under.
ATTACHMENT_UTIS = {"Location": "public.geo", "Image": "public.jpeg", "Audio": "public.mpeg-4-audio",
                   "Sketch": "com.apple.notes.sketch", "Mov": "com.apple.quicktime-movie"}


def utf16_length(text):
    return len(text.encode("utf-16-le")) // 2


def attribute_runs(text, attachments):
    """The note's attribute runs (field 5 of the note): they follow the text
    from its start, each counting its characters (UTF-16 units) in field 1.
    Each U+FFFC that starts a line takes the next attachment, in a run of its
    own that names the attachment's identifier and type (field 12); the
    second attachment's run also carries a paragraph style (field 2), as the
    device writes for a picture in a list."""
    runs, pending, start, position = b"", list(attachments), 0, 0

    def text_run(length):
        return field(5, b"\x08" + varint(length)) if length else b""

    line_start = True
    for character in text:
        if character == "\ufffc" and line_start and pending:
            kind, identifier = pending.pop(0)
            runs += text_run(position - start)
            info = field(1, identifier.encode()) + field(2, ATTACHMENT_UTIS[kind].encode())
            style = field(2, b"\x08\x01") if len(attachments) - len(pending) == 2 else b""
            runs += field(5, b"\x08\x01" + style + field(12, info))
            start = position + 1
        position += utf16_length(character)
        line_start = character == "\n"
    return runs + text_run(position - start)


def style_field(text):
    """The 16-byte field 3 the device writes after a note's text (it begins
    1A 10 0A 04, where a reader finds the text's end)."""
    return b"\x1a\x10" + (b"\x0a\x04\x08\x00\x10\x00\x10" + varint(len(text.encode()))).ljust(16, b"\x00")


def note_document(text, attachments, old_style_image=None):
    """The protocol-buffer document of a note body: version, data, the note text
    (the second 0x12 tag), a style run, then the attribute runs."""
    if attachments:
        runs = style_field(text) + attribute_runs(text, attachments)
    else:
        # A note without attachments ends at its text's first style bytes.
        runs = b"\x1a\x10\x0a\x04\x08\x00\x10\x00" + b"\x10" + varint(len(text.encode())) + b"\x00" * 5
    if old_style_image:
        runs += b"\x3f\x62\x33\x0a" + bytes([len(old_style_image)]) + old_style_image.encode()
    note = field(2, text.encode()) + runs
    data = b"\x08\x00\x10\x00" + field(3, note)
    if data[4:6].count(0x12):
        data = b"\x08\x01" + data[2:]
    return b"\x08\x00" + field(2, data)


def expected_note_parts(text, attachments, old_style_image=None):
    """The parts a note body holds: one per line of its text, a line that begins
    with U+FFFC standing for the next attachment (its type and identifier)."""
    runs = list(attachments) + ([("Image", old_style_image)] if old_style_image else [])
    lines = text.split("\n")
    if text.endswith("\n"):
        lines.pop()
    parts = []
    for line in lines if text else []:
        if line.startswith("\ufffc"):
            kind, identifier = runs.pop(0) if runs else ("", "VOKRFIImage")
            parts.append({"partType": kind, "partText": identifier})
        else:
            parts.append({"partType": "Text", "partText": line})
    return parts


def checked_note_document(text, attachments, old_style_image=None):
    """note_document, checked to carry the text after its second 0x12 byte."""
    document = note_document(text, attachments, old_style_image)
    raw = text.encode()
    second = document.index(b"\x12", document.index(b"\x12") + 1)
    assert document[second:].startswith(b"\x12" + varint(len(raw)) + raw), text[:20]
    return document


def build_note_store(w, rng):
    w.sql("CREATE TABLE ZICNOTEDATA ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZNOTE INTEGER, "
          "ZDATA BLOB )")
    w.sql("CREATE TABLE ZICCLOUDSYNCINGOBJECT ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
          "ZMARKEDFORDELETION INTEGER, ZNOTEDATA INTEGER, ZNOTE INTEGER, ZCREATIONDATE TIMESTAMP, "
          "ZMODIFICATIONDATE1 TIMESTAMP, ZIDENTIFIER VARCHAR, ZTITLE1 VARCHAR, ZSNIPPET VARCHAR, "
          "ZTYPEUTI VARCHAR )")
    image, sketch, movie = guid(rng), guid(rng), guid(rng)
    notes = [
        ("Groceries\n\ufffc\nbread and jam", [("Image", image)], None),
        ("Trip plan\nDay 1: Zürich\nDay 2: 東京\n", [], None),
        ("\ufffc\nAudio first\nthen text", [("Audio", guid(rng))], None),
        ("a\n\nb", [], None),
        ("Two attachments\n\ufffc\n\ufffc trailing lost\nend", [("Sketch", sketch), ("Mov", movie)], None),
        ("Place\n\ufffc", [("Location", guid(rng))], None),
        ("Old style\n\ufffc", [], guid(rng)),
    ]
    documents = [checked_note_document(*note) for note in notes]
    bodies = [gzip.compress(d, mtime=0) for d in documents] + [b"not gzip data at all, just bytes " * 3]
    parts = {}
    for i, body in enumerate(bodies):
        data = w.insert("ZICNOTEDATA", {"Z_ENT": 9, "Z_OPT": 3, "ZNOTE": 100 + i, "ZDATA": body})
        parts[str(data)] = expected_note_parts(*notes[i]) if i < len(notes) else []
        w.insert("ZICCLOUDSYNCINGOBJECT", {"Z_ENT": 11, "Z_OPT": 4, "ZMARKEDFORDELETION": 1 if i == 3 else 0,
                                           "ZNOTEDATA": data, "ZCREATIONDATE": DATE + i,
                                           "ZMODIFICATIONDATE1": DATE + i * 60 + 0.5,
                                           "ZIDENTIFIER": guid(rng), "ZTITLE1": "Note %d" % i})
    for kind, identifier in (("public.jpeg", image), ("com.apple.notes.sketch", sketch),
                             ("com.apple.quicktime-movie", movie)):
        w.insert("ZICCLOUDSYNCINGOBJECT", {"Z_ENT": 5, "Z_OPT": 1, "ZIDENTIFIER": identifier, "ZTYPEUTI": kind})
    add_damaged_note_bodies(w, rng, parts)
    w.extra["noteParts"] = parts
    deleted_texts = {}

    def deleted_note(name, i, width):
        text = "%s note %d\nsecond line" % (name, i) + " padding" * 6
        row = {"Z_ENT": 9, "Z_OPT": 2 + i % 100, "ZNOTE": width,
               "ZDATA": gzip.compress(checked_note_document(text, []), mtime=0)}
        return row, text

    gone = []
    for i, width in enumerate(SERIAL_WIDTH_VALUES):
        row, text = deleted_note("Deleted", i, width)
        gone.append(w.insert("ZICNOTEDATA", row))
        deleted_texts[gone[-1]] = text
    w.insert("ZICNOTEDATA", {"Z_ENT": 9, "Z_OPT": 1, "ZNOTE": 1, "ZDATA": gzip.compress(note_document("k", []), mtime=0)})
    # Spread over pages between kept notes whose bodies are long enough to
    # fill them.
    spread_rows = [deleted_note("Spread", i, width) for i, width in enumerate(SERIAL_WIDTH_VALUES)]
    filler_texts = []

    def filler(i):
        # Letters at random hardly compress: the body takes about 1500 bytes.
        text = "Filler note %d\n" % i + "".join(rng.choice("abcdefghijklmnopqrstuvwxyz ") for _ in range(2000))
        filler_texts.append(text)
        return {"Z_ENT": 9, "Z_OPT": 1, "ZNOTE": 2, "ZDATA": gzip.compress(checked_note_document(text, []), mtime=0)}

    before = w.sql("SELECT max(Z_PK) FROM ZICNOTEDATA").fetchone()[0]
    spread = w.insert_spread("ZICNOTEDATA", [row for row, _ in spread_rows], filler)
    deleted_texts.update(zip(spread, (text for _, text in spread_rows)))
    bulk_rows = [deleted_note("Bulk", i, width) for i, width in enumerate(SERIAL_WIDTH_VALUES * 8)]
    bulk = w.insert_bulk("ZICNOTEDATA", filler, [row for row, _ in bulk_rows])
    deleted_texts.update(zip(bulk, (text for _, text in bulk_rows)))
    fillers = [r[0] for r in w.sql("SELECT Z_PK FROM ZICNOTEDATA WHERE Z_PK > ? ORDER BY Z_PK", (before,))
               if r[0] not in deleted_texts]
    assert len(fillers) == len(filler_texts)
    for rowid, text in zip(fillers, filler_texts):
        parts[str(rowid)] = expected_note_parts(text, [])
    w.delete("ZICNOTEDATA", gone, "one-at-a-time")
    # Highest cells first: each freed cell joins the freeblock below it and
    # keeps its header length, the byte the note-data signature starts at.
    w.delete("ZICNOTEDATA", sorted(spread, reverse=True), "one-at-a-time")
    w.delete("ZICNOTEDATA", bulk, "bulk")
    # The text carved back from each deleted body: its first line.
    for row in w.deleted["ZICNOTEDATA"]:
        row["noteText"] = expected_note_parts(deleted_texts[row["rowid"]], [])[0]["partText"]
    # The identifiers the attachment files of the backup are named by.
    w.extra["attachmentIdentifiers"] = {"image": image, "sketch": sketch, "movie": movie}
    return {"image": image, "sketch": sketch, "movie": movie}


def add_damaged_note_bodies(w, rng, parts):
    """Live note rows whose bodies a reader must take apart with care: one that
    spills into overflow pages, one cut short, one whose gzip trailer is wrong
    and one whose compressed data is noise. noteDamage says which is which; the
    parts are those of the whole body."""
    damage = {}
    long_text = "\n".join("Line %03d %s" % (i, guid(rng)) for i in range(260)) + "\n\ufffc"
    cut_text = "\n".join("Cut note line %02d with some words" % i for i in range(60))
    long_note = (long_text, [("Image", guid(rng))], None)
    cut_note = (cut_text, [], None)
    long_body = gzip.compress(checked_note_document(*long_note), mtime=0)
    assert len(long_body) > 4096, "the long body must spill into overflow pages"
    cut_body = gzip.compress(checked_note_document(*cut_note), mtime=0)
    bad_trailer = cut_body[:-8] + bytes(b ^ 0xFF for b in cut_body[-8:])
    noise = cut_body[:10] + bytes(rng.getrandbits(8) for _ in range(200))
    for what, body, note in (("overflow", long_body, long_note), ("truncated", cut_body[:len(cut_body) * 2 // 3], cut_note),
                             ("bad-trailer", bad_trailer, cut_note), ("noise", noise, cut_note)):
        data = w.insert("ZICNOTEDATA", {"Z_ENT": 9, "Z_OPT": 3, "ZNOTE": 200 + len(damage), "ZDATA": body})
        parts[str(data)] = expected_note_parts(*note)
        damage[str(data)] = what
    w.extra["noteDamage"] = damage


CALENDAR_ITEM_COLUMNS = [
    # 1..34 before the UUID, typed to fit the carving signature; 36.. after it.
    "summary TEXT", "location_id INTEGER", "all_day INTEGER", "description TEXT", "start_date REAL",
    "start_tz TEXT", "end_date REAL", "end_tz TEXT", "calendar_id INTEGER", "orig_item_id INTEGER",
    "orig_date REAL", "organizer_id INTEGER", "self_attendee_id INTEGER", "status INTEGER",
    "invitation_status INTEGER", "availability INTEGER", "privacy_level INTEGER", "travel_time INTEGER",
    "url TEXT", "last_modified REAL", "sequence_num INTEGER", "birthday_id INTEGER",
    "modified_properties INTEGER", "external_tracking_status INTEGER", "external_id TEXT",
    "external_mod_tag TEXT", "unique_identifier TEXT", "external_schedule_id TEXT", "external_rep BLOB",
    "response_comment TEXT", "conference TEXT", "hidden INTEGER", "has_recurrences INTEGER",
    "has_attendees INTEGER", "UUID TEXT", "entity_type INTEGER", "priority INTEGER", "due_date REAL",
    "due_tz TEXT", "due_all_day INTEGER", "completion_date REAL", "creation_date REAL", "display_order INTEGER",
]


def synced_event_texts(rng):
    """Texts a device stores in an event it synced: time zones and server
    identifiers. They make a record as long as the device's, which the
    carving minimum of the calendar assumes."""
    return {"start_tz": "Europe/Vienna", "end_tz": "Europe/Vienna", "unique_identifier": guid(rng),
            "external_id": "/calendars/home/%s.ics" % guid(rng)[:8]}


def build_calendar(w, rng):
    w.sql("CREATE TABLE CalendarItem (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, " + ", ".join(CALENDAR_ITEM_COLUMNS) + ")")
    w.sql("CREATE TABLE Calendar (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, store_id INTEGER, title TEXT, "
          "flags INTEGER, color TEXT, symbolic_color_name TEXT, display_order INTEGER, notes TEXT, "
          "sharing_status INTEGER, external_id TEXT, external_mod_tag TEXT, external_rep BLOB, "
          "self_identity_email TEXT, last_sync_start INTEGER, UUID TEXT, owner_identity_email TEXT, "
          "shared_owner_name TEXT)")
    w.sql("CREATE TABLE Alarm (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, trigger_date REAL, "
          "trigger_interval INTEGER, type INTEGER, calendaritem_owner_id INTEGER, calendar_owner_id INTEGER, "
          "location_id INTEGER, UUID TEXT)")
    w.sql("CREATE TABLE Location (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, address TEXT, "
          "latitude REAL, longitude REAL, radius REAL, routing TEXT, map_kit_handle BLOB, item_owner_id INTEGER, "
          "contact_label TEXT, calendar_owner_id INTEGER, reference_frame INTEGER)")
    w.sql("CREATE TABLE Participant (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, entity_type INTEGER, type INTEGER, "
          "status INTEGER, role INTEGER, identity_id INTEGER, owner_id INTEGER, email TEXT, UUID TEXT)")
    w.sql("CREATE TABLE Identity (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, display_name TEXT, address TEXT, "
          "first_name TEXT, last_name TEXT)")
    home = w.insert("Calendar", {"store_id": 1, "title": "Home", "flags": 0, "color": "#1BADF8", "UUID": guid(rng)})
    work = w.insert("Calendar", {"store_id": 1, "title": "Wörk", "flags": 0, "UUID": guid(rng)})
    place = w.insert("Location", {"title": "Café Central\nWien", "latitude": 48.21, "longitude": 16.36,
                                  "radius": 0.5})
    alarm_place = w.insert("Location", {"title": "Reached through an alarm", "latitude": 1.5})
    items = [
        {"summary": "Dentist", "location_id": place, "description": "Bring card\r\nfloor 2",
         "start_date": 473400000.0, "end_date": 473403600.0, "calendar_id": home, "entity_type": 2,
         "availability": 0, "travel_time": 900},
        {"summary": "Overnight", "start_date": 473464800.0, "end_date": 473544000 - 1.0, "calendar_id": work,
         "entity_type": 2, "availability": 1, "travel_time": 5400, "url": "https://example.com/event"},
        {"summary": "Buy milk", "start_date": None, "end_date": None, "calendar_id": home, "entity_type": 3,
         "priority": 1, "completion_date": 473500000.5, "travel_time": 600},
        {"summary": "Long description", "description": long_text(rng, 4500), "start_date": 473600000.0,
         "end_date": 473780000.0, "calendar_id": work, "entity_type": 2, "availability": 2, "travel_time": 7200},
        {"summary": "", "start_date": 0.0, "end_date": 0.0, "entity_type": 2, "travel_time": 0},
    ]
    ids = []
    for item in items:
        item.update({"UUID": guid(rng), "hidden": 0, "has_recurrences": 0, "has_attendees": 0})
        ids.append(w.insert("CalendarItem", item))
    w.insert("Alarm", {"trigger_interval": -900, "type": 0, "calendaritem_owner_id": ids[1],
                       "location_id": alarm_place, "UUID": guid(rng)})
    identity = w.insert("Identity", {"display_name": "Anna Berg", "address": "mailto:anna@example.com"})
    w.insert("Participant", {"entity_type": 7, "identity_id": identity, "owner_id": ids[0], "email": "anna@example.com"})
    gone = []
    for i, width in enumerate(SERIAL_WIDTH_VALUES):
        gone.append(w.insert("CalendarItem", {
            "summary": "Deleted event %d" % i, "location_id": plausible_key(i), "all_day": width, "start_date": 473900000.5,
            "end_date": 473903600.5, "calendar_id": home, "availability": width, "travel_time": 1800,
            "status": width, "hidden": width, "has_recurrences": width, "has_attendees": width,
            "UUID": guid(rng), "entity_type": 2 if i % 2 else 3, "priority": plausible_code(i), "due_date": None,
            "due_all_day": width, "completion_date": None, **synced_event_texts(rng)}))
    gone_places = [w.insert("Location", {"title": "Deleted place", "latitude": 40.5, "longitude": -3.7,
                                         "radius": 1.25, "item_owner_id": 3, "reference_frame": 1}),
                   w.insert("Location", {"title": "Null latitude", "latitude": None})]
    w.insert("CalendarItem", {"summary": "Kept", "UUID": guid(rng), "calendar_id": home})
    spread = w.insert_spread("CalendarItem", [{
        "summary": "Spread event %d" % i, "location_id": plausible_key(i), "start_date": plausible_date(i), "end_date": plausible_date(i),
        "calendar_id": plausible_key(i), "availability": width, "travel_time": 300, "status": width, "priority": plausible_code(i),
        "UUID": guid(rng), "entity_type": 2, **synced_event_texts(rng)} for i, width in enumerate(SERIAL_WIDTH_VALUES)],
        lambda i: {"summary": "Filler", "description": long_text(rng, 1200), "UUID": guid(rng), "entity_type": 2})
    gone_calendar = w.insert("Calendar", {"store_id": 1, "title": "Deleted calendar", "flags": 0, "UUID": guid(rng),
                                          "owner_identity_email": "x@example.com", "shared_owner_name": "X"})
    w.insert("Calendar", {"store_id": 1, "title": "Kept calendar", "UUID": guid(rng)})
    bulk = w.insert_bulk("CalendarItem", lambda i: {"summary": "Filler", "description": long_text(rng, 1200),
                                                    "UUID": guid(rng), "entity_type": 2}, [{
        "summary": "Bulk event %d" % i, "location_id": plausible_key(i), "start_date": plausible_date(i), "end_date": plausible_date(i),
        "calendar_id": plausible_key(i), "availability": width, "travel_time": 300, "status": width, "priority": plausible_code(i),
        "UUID": guid(rng), "entity_type": 2, **synced_event_texts(rng)}
        for i, width in enumerate(SERIAL_WIDTH_VALUES * 8)])
    w.delete("CalendarItem", gone, "one-at-a-time")
    w.delete("CalendarItem", spread, "one-at-a-time")
    w.delete("CalendarItem", bulk, "bulk")
    w.delete("Location", gone_places, "one-at-a-time")
    w.delete("Calendar", [gone_calendar], "one-at-a-time")


def bookmarks_create():
    columns = ["id INTEGER PRIMARY KEY", "special_id INTEGER DEFAULT 0", "parent INTEGER", "type INTEGER",
               "title TEXT", "url TEXT", "num_children INTEGER DEFAULT 0", "editable INTEGER DEFAULT 1",
               "deletable INTEGER DEFAULT 1", "hidden INTEGER DEFAULT 0", "hidden_ancestor_count INTEGER DEFAULT 0",
               "order_index INTEGER NOT NULL", "external_uuid TEXT", "read INTEGER DEFAULT NULL",
               "last_modified REAL", "server_id TEXT", "sync_key TEXT", "sync_data BLOB", "added INTEGER DEFAULT 1",
               "deleted INTEGER DEFAULT 0", "extra_attributes BLOB"]
    return "CREATE TABLE bookmarks (" + (",\n" + " " * 58).join(columns) + ")"


def synced_bookmark_columns(rng, i):
    """What a device keeps beside a synced bookmark: server id, sync key and
    the sync data property list. They make a record as long as the device's,
    which the carving minimum of the bookmarks assumes."""
    plist = b"bplist00\xd1\x01\x02UTitle_\x10\x1d" + ("Synced bookmark %02d on server" % i).encode()
    return {"server_id": "Server-%s" % guid(rng), "sync_key": "key-%d" % i,
            "sync_data": plist + bytes(rng.getrandbits(8) for _ in range(60)), "added": 1, "deleted": 0}


def build_bookmarks(w, rng):
    w.sql(bookmarks_create())
    # Devices add the newest column with ALTER TABLE, which joins it to the
    # statement with a plain ", ": a reader that splits the columns at the
    # long separator counts one column fewer than a record holds.
    w.sql("ALTER TABLE bookmarks ADD COLUMN fetched_icon BOOLEAN DEFAULT 0")
    w.sql("CREATE INDEX parent_index ON bookmarks (parent, order_index)")
    w.sql("CREATE INDEX url_index ON bookmarks (url)")
    root = w.insert("bookmarks", {"special_id": 0, "parent": 0, "type": 1, "title": "Root", "order_index": 0,
                                  "external_uuid": "Root"})
    entries = [("Example", "https://example.com/"), ("Wikipedia", "https://en.wikipedia.org/wiki/SQLite"),
               ("Ünïcödé title", "http://example.org/path?q=1&r=2"), ("", "http://x.y/"),
               ("Nested", "https://redirect.example/?to=https://inner.example/page")]
    for i, (title, url) in enumerate(entries):
        w.insert("bookmarks", {"parent": root, "type": 0, "title": title, "url": url, "order_index": i + 1,
                               "external_uuid": guid(rng), "last_modified": 473385600.5})
    gone = []
    for i, width in enumerate(SERIAL_WIDTH_VALUES):
        gone.append(w.insert("bookmarks", {"special_id": width, "parent": width, "type": 0 if i % 2 else plausible_code(i),
                                           "title": "Deleted bookmark %d" % i,
                                           "url": "https://deleted%d.example.com/page" % i, "num_children": width,
                                           "editable": width, "deletable": width, "hidden": width,
                                           "hidden_ancestor_count": width, "order_index": 100 + i,
                                           "external_uuid": guid(rng), **synced_bookmark_columns(rng, i)}))
    w.insert("bookmarks", {"parent": root, "type": 0, "title": "Kept", "url": "https://kept.example/",
                           "order_index": 99, "external_uuid": guid(rng)})
    spread = w.insert_spread("bookmarks", [
        {"special_id": width, "parent": width, "type": plausible_code(i), "title": "Spread bookmark %d" % i,
         "url": "https://spread%d.example.com/" % i, "hidden": width, "order_index": 200 + i,
         "external_uuid": guid(rng), **synced_bookmark_columns(rng, i)} for i, width in enumerate(SERIAL_WIDTH_VALUES)],
        lambda i: {"parent": root, "type": 0, "title": "Filler " + long_text(rng, 1200), "url": "https://f.example/",
                   "order_index": 300 + i, "external_uuid": guid(rng)})
    bulk = w.insert_bulk("bookmarks", lambda i: {"parent": root, "type": 0, "title": "Filler " + long_text(rng, 1200),
                                                 "url": "https://f.example/", "order_index": 300 + i,
                                                 "external_uuid": guid(rng)}, [
        {"special_id": width, "parent": width, "type": plausible_code(i), "title": "Bulk bookmark %d" % i,
         "url": "https://bulk%d.example.com/" % i, "hidden": width, "order_index": 400 + i,
         "external_uuid": guid(rng), **synced_bookmark_columns(rng, i)}
        for i, width in enumerate(SERIAL_WIDTH_VALUES * 8)])
    w.delete("bookmarks", gone, "one-at-a-time")
    w.delete("bookmarks", spread, "one-at-a-time")
    w.delete("bookmarks", bulk, "bulk")


def build_history(w, rng):
    w.sql("CREATE TABLE history_items (id INTEGER PRIMARY KEY AUTOINCREMENT,url TEXT NOT NULL UNIQUE,"
          "domain_expansion TEXT NULL,visit_count INTEGER NOT NULL,daily_visit_counts BLOB NOT NULL,"
          "weekly_visit_counts BLOB NULL,autocomplete_triggers BLOB NULL,should_recompute_derived_visit_counts "
          "INTEGER NOT NULL,visit_count_score INTEGER NOT NULL)")
    w.sql("CREATE TABLE history_visits (id INTEGER PRIMARY KEY AUTOINCREMENT,history_item INTEGER NOT NULL "
          "REFERENCES history_items(id) ON DELETE CASCADE,visit_time REAL NOT NULL,title TEXT NULL,"
          "load_successful BOOLEAN NOT NULL DEFAULT 1,http_non_get BOOLEAN NOT NULL DEFAULT 0,"
          "synthesized BOOLEAN NOT NULL DEFAULT 0,redirect_source INTEGER NULL UNIQUE,"
          "redirect_destination INTEGER NULL UNIQUE,origin INTEGER NOT NULL DEFAULT 0,"
          "generation INTEGER NOT NULL DEFAULT 0,attributes INTEGER NOT NULL DEFAULT 0,score INTEGER NOT NULL "
          "DEFAULT 0)")
    for i, (url, title) in enumerate([("https://example.com/", "Example"), ("https://news.example/a?b=c", None),
                                      ("http://ünï.example/", "Ünïcode\ntitle")]):
        item = w.insert("history_items", {"url": url, "domain_expansion": "example", "visit_count": i + 1,
                                          "daily_visit_counts": b"\x00\x01", "should_recompute_derived_visit_counts": 0,
                                          "visit_count_score": 100})
        w.insert("history_visits", {"history_item": item, "visit_time": 473385600.5 + i, "title": title})


def recording_names():
    """The file names of the recordings build_recordings lists."""
    return ["20160101 %06d.m4a" % i for i in range(5)] + ["m%02d.m4a" % i for i in range(20)]


def build_recordings(w, rng):
    w.sql("CREATE TABLE ZRECORDING ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZDATE TIMESTAMP, "
          "ZDURATION FLOAT, ZCUSTOMLABEL VARCHAR, ZPATH VARCHAR )")
    rows = [{"Z_ENT": 1, "Z_OPT": 1, "ZDATE": DATE + 10 * i + (0.5 if i % 2 else 0),
             "ZDURATION": [12.9, 0.0, 3600.25, 5, -0.5][i % 5], "ZCUSTOMLABEL": label,
             "ZPATH": "/var/mobile/Media/Recordings/20160101 %06d.m4a" % i}
            for i, label in enumerate(["Lecture", "Idea\nline two", "Ünïcode memo", "", None])]
    # Row numbers past 15 in their low byte as well.
    for i in range(20):
        rows.append({"Z_ENT": 1, "Z_OPT": 1, "ZDATE": DATE + 1000 + i, "ZDURATION": 1.5 + i,
                     "ZCUSTOMLABEL": "Memo %d" % i, "ZPATH": "/var/mobile/Media/Recordings/m%02d.m4a" % i})
    w.insert_many("ZRECORDING", rows)
