"""A small backup of databases in the layouts real devices write, each holding
a case that real data showed the reader grouping or labelling wrongly
(testdata/realdevice/; expected/realdevice.json says what each must give):

- messages: a carrier notice with handle_id 0, no room name and no
  chat_message_join row; a message of no handle that chat_message_join puts
  in a one-to-one chat, and one it puts in a group chat;
- notes (iOS 14 note store, every column of its object table): PNG pictures
  whose attribute runs also carry a paragraph style, the first with no type
  identifier in its run (only its record has one); a note locked with a
  password (sealed body, title in the clear); a note in "Recently Deleted"
  whose body is gone;
- photos: three photos still in the library, whose thumbnails fill the first
  three slots of the cache, and one slot of a photo that is gone;
- calendar: a timed event from noon to noon the next day, and a whole-day
  event.
The main backup and its golden dumps are left alone."""

import datetime
import gzip
import os
import random

import media
from db_messages import SCHEMA as MESSAGE_SCHEMA
from db_notes_calendar import CALENDAR_ITEM_COLUMNS, field, style_field, utf16_length, varint

DEVICE_NAME = "Real Layouts iPhone"
EPOCH_2001 = datetime.datetime(2001, 1, 1)


def seconds_2001(*when):
    return (datetime.datetime(*when) - EPOCH_2001).total_seconds()


# ---- Messages ---------------------------------------------------------------

CARRIER_NOTICE = "Your plan renews on the 1st. Reply STOP to opt out."
JOINED_TO_ONE = "Sent from another device of mine"
JOINED_TO_GROUP = "Hello group, from no handle"
PEOPLE = ["+15550100001", "+15550100002", "+15550100003"]


def build_messages(w, rng, expected):
    for statement in MESSAGE_SCHEMA:
        w.sql(statement)
    handles = w.insert_many("handle", [{"id": p, "country": "us", "service": "SMS", "uncanonicalized_id": p}
                                       for p in PEOPLE])
    chats = []
    for person, handle in zip(PEOPLE, handles):
        chats.append(w.insert("chat", {"guid": "SMS;-;" + person, "style": 45, "state": 3, "chat_identifier": person,
                                       "service_name": "SMS"}))
        w.insert("chat_handle_join", {"chat_id": chats[-1], "handle_id": handle})
    group = w.insert("chat", {"guid": "SMS;+;chat4242", "style": 43, "state": 3, "chat_identifier": "chat4242",
                              "service_name": "SMS", "room_name": "chat4242"})
    for handle in handles[:2]:
        w.insert("chat_handle_join", {"chat_id": group, "handle_id": handle})
    date = int(seconds_2001(2016, 3, 1, 9, 0, 0))
    texts = {}
    for i, (person, handle, chat) in enumerate(zip(PEOPLE, handles, chats)):
        for j in range(2):
            text = "Message %d to %s" % (j, person)
            message = w.insert("message", {"guid": "%08X-0000-4000-8000-%012d" % (i, j), "text": text,
                                           "handle_id": handle, "service": "SMS", "date": date + 60 * (2 * i + j),
                                           "is_from_me": j, "is_sent": j, "is_delivered": 1})
            w.insert("chat_message_join", {"chat_id": chat, "message_id": message})
            texts.setdefault(person, []).append(text)
    w.insert("message", {"guid": "CARRIER-0000-4000-8000-000000000001", "text": CARRIER_NOTICE, "handle_id": 0,
                         "service": "SMS", "date": date + 3600, "is_delivered": 1})
    one = w.insert("message", {"guid": "JOINED-0000-4000-8000-000000000002", "text": JOINED_TO_ONE,
                               "handle_id": 0, "service": "SMS", "date": date + 3660, "is_from_me": 1, "is_sent": 1})
    w.insert("chat_message_join", {"chat_id": chats[1], "message_id": one})
    to_group = w.insert("message", {"guid": "JOINED-0000-4000-8000-000000000003", "text": JOINED_TO_GROUP,
                                    "handle_id": 0, "service": "SMS", "date": date + 3720, "is_from_me": 1,
                                    "is_sent": 1})
    w.insert("chat_message_join", {"chat_id": group, "message_id": to_group})
    expected["messages"] = {"people": PEOPLE, "texts": texts, "carrierNotice": CARRIER_NOTICE,
                            "joinedToOne": {"text": JOINED_TO_ONE, "person": PEOPLE[1]},
                            "joinedToGroup": {"text": JOINED_TO_GROUP, "room": "chat4242",
                                              "members": PEOPLE[:2]}}


# ---- Note store -------------------------------------------------------------

# The columns of the note store's object table, as an iOS 14 device declares
# them.
NOTE_OBJECT_COLUMNS = [
    "Z_PK INTEGER PRIMARY KEY", "Z_ENT INTEGER", "Z_OPT INTEGER", "ZCRYPTOITERATIONCOUNT INTEGER",
    "ZISPASSWORDPROTECTED INTEGER", "ZMARKEDFORDELETION INTEGER", "ZMINIMUMSUPPORTEDNOTESVERSION INTEGER",
    "ZNEEDSINITIALFETCHFROMCLOUD INTEGER", "ZNEEDSTOBEFETCHEDFROMCLOUD INTEGER",
    "ZNEEDSTOSAVEUSERSPECIFICRECORD INTEGER", "ZCLOUDSTATE INTEGER", "ZACCOUNT INTEGER",
    "ZCHECKEDFORLOCATION INTEGER", "ZFILESIZE INTEGER", "ZHANDWRITINGSUMMARYVERSION INTEGER",
    "ZHASMARKUPDATA INTEGER", "ZIMAGECLASSIFICATIONSUMMARYVERSION INTEGER", "ZIMAGEFILTERTYPE INTEGER",
    "ZNEEDSINITIALRELATIONSHIPSETUP INTEGER", "ZOCRSUMMARYVERSION INTEGER", "ZORIENTATION INTEGER",
    "ZSECTION INTEGER", "ZURLEXPIRED INTEGER", "ZLOCATION INTEGER", "ZMEDIA INTEGER", "ZNOTE INTEGER",
    "ZNOTEUSINGTITLEFORNOTETITLE INTEGER", "ZPARENTATTACHMENT INTEGER", "ZAPPEARANCETYPE INTEGER",
    "ZSCALEWHENDRAWING INTEGER", "ZVERSION INTEGER", "ZVERSIONOUTOFDATE INTEGER", "ZATTACHMENT INTEGER",
    "ZSTATE INTEGER", "ZACCOUNT1 INTEGER", "ZACCOUNT2 INTEGER", "ZMENTIONNOTIFICATIONATTEMPTCOUNT INTEGER",
    "ZMENTIONNOTIFICATIONSTATE INTEGER", "ZNOTE1 INTEGER", "ZPARENTATTACHMENT1 INTEGER", "ZTYPE INTEGER",
    "ZACCOUNT3 INTEGER", "ZATTACHMENT1 INTEGER", "ZATTACHMENTVIEWTYPE INTEGER", "ZISPINNED INTEGER",
    "ZISSYSTEMPAPER INTEGER", "ZLEGACYNOTEWASPLAINTEXT INTEGER", "ZNOTEHASCHANGES INTEGER",
    "ZPAPERSTYLETYPE INTEGER", "ZPREFERREDBACKGROUNDTYPE INTEGER", "ZACCOUNT4 INTEGER", "ZFOLDER INTEGER",
    "ZNOTEDATA INTEGER", "ZTITLESOURCEATTACHMENT INTEGER", "ZISHIDDENNOTECONTAINER INTEGER", "ZSORTORDER INTEGER",
    "ZOWNER INTEGER", "ZACCOUNTTYPE INTEGER", "ZDIDCHOOSETOMIGRATE INTEGER", "ZDIDFINISHMIGRATION INTEGER",
    "ZDIDMIGRATEONMAC INTEGER", "ZSERVERSIDEUPDATETASKFAILURECOUNT INTEGER", "ZSTOREDATASEPARATELY INTEGER",
    "ZACCOUNTDATA INTEGER", "ZCUSTOMNOTESORTTYPEVALUE INTEGER", "ZFOLDERTYPE INTEGER", "ZIMPORTEDFROMLEGACY INTEGER",
    "ZACCOUNT5 INTEGER", "ZPARENT INTEGER", "ZCREATIONDATE TIMESTAMP", "ZCROPPINGQUADBOTTOMLEFTX FLOAT",
    "ZCROPPINGQUADBOTTOMLEFTY FLOAT", "ZCROPPINGQUADBOTTOMRIGHTX FLOAT", "ZCROPPINGQUADBOTTOMRIGHTY FLOAT",
    "ZCROPPINGQUADTOPLEFTX FLOAT", "ZCROPPINGQUADTOPLEFTY FLOAT", "ZCROPPINGQUADTOPRIGHTX FLOAT",
    "ZCROPPINGQUADTOPRIGHTY FLOAT", "ZDURATION FLOAT", "ZMODIFICATIONDATE TIMESTAMP", "ZORIGINX FLOAT",
    "ZORIGINY FLOAT", "ZPREVIEWUPDATEDATE TIMESTAMP", "ZSIZEHEIGHT FLOAT", "ZSIZEWIDTH FLOAT", "ZHEIGHT FLOAT",
    "ZMODIFIEDDATE TIMESTAMP", "ZSCALE FLOAT", "ZWIDTH FLOAT", "ZSTATEMODIFICATIONDATE TIMESTAMP",
    "ZCREATIONDATE1 TIMESTAMP", "ZCREATIONDATE2 TIMESTAMP", "ZMODIFICATIONDATEATIMPORT TIMESTAMP",
    "ZCREATIONDATE3 TIMESTAMP", "ZFOLDERMODIFICATIONDATE TIMESTAMP",
    "ZLASTACTIVITYRECENTUPDATESVIEWEDDATE TIMESTAMP", "ZLASTACTIVITYSUMMARYVIEWEDDATE TIMESTAMP",
    "ZLASTATTRIBUTIONSVIEWEDDATE TIMESTAMP", "ZLASTNOTIFIEDDATE TIMESTAMP", "ZLASTOPENEDDATE TIMESTAMP",
    "ZLASTVIEWEDMODIFICATIONDATE TIMESTAMP", "ZLEGACYMODIFICATIONDATEATIMPORT TIMESTAMP",
    "ZMODIFICATIONDATE1 TIMESTAMP", "ZCUSTOMNOTESORTTYPEMODIFICATIONDATE TIMESTAMP",
    "ZDATEFORLASTTITLEMODIFICATION TIMESTAMP", "ZPARENTMODIFICATIONDATE TIMESTAMP", "ZIDENTIFIER VARCHAR",
    "ZPASSWORDHINT VARCHAR", "ZZONEOWNERNAME VARCHAR", "ZADDITIONALINDEXABLETEXT VARCHAR",
    "ZFALLBACKSUBTITLEIOS VARCHAR", "ZFALLBACKSUBTITLEMAC VARCHAR", "ZFALLBACKTITLE VARCHAR",
    "ZHANDWRITINGSUMMARY VARCHAR", "ZIMAGECLASSIFICATIONSUMMARY VARCHAR", "ZOCRSUMMARY VARCHAR",
    "ZREMOTEFILEURLSTRING VARCHAR", "ZSUMMARY VARCHAR", "ZTITLE VARCHAR", "ZTYPEUTI VARCHAR", "ZURLSTRING VARCHAR",
    "ZUSERTITLE VARCHAR", "ZDEVICEIDENTIFIER VARCHAR", "ZDISPLAYTEXT VARCHAR", "ZSTANDARDIZEDCONTENT VARCHAR",
    "ZALTTEXT VARCHAR", "ZTOKENCONTENTIDENTIFIER VARCHAR", "ZTYPEUTI1 VARCHAR", "ZCONTENTHASHATIMPORT VARCHAR",
    "ZFILENAME VARCHAR", "ZLEGACYCONTENTHASHATIMPORT VARCHAR", "ZLEGACYIMPORTDEVICEIDENTIFIER VARCHAR",
    "ZLEGACYMANAGEDOBJECTIDURIREPRESENTATION VARCHAR", "ZSELECTEDINKCOLORSTRING VARCHAR",
    "ZSELECTEDINKIDENTIFIER VARCHAR", "ZSNIPPET VARCHAR", "ZTHUMBNAILATTACHMENTIDENTIFIER VARCHAR",
    "ZTITLE1 VARCHAR", "ZACCOUNTNAMEFORACCOUNTLISTSORTING VARCHAR", "ZNESTEDTITLEFORSORTING VARCHAR",
    "ZNAME VARCHAR", "ZSERVERSIDEUPDATETASKLASTATTEMPTEDBUILD VARCHAR",
    "ZSERVERSIDEUPDATETASKLASTATTEMPTEDVERSION VARCHAR", "ZSERVERSIDEUPDATETASKLASTCOMPLETEDBUILD VARCHAR",
    "ZSERVERSIDEUPDATETASKLASTCOMPLETEDVERSION VARCHAR", "ZUSERRECORDNAME VARCHAR", "ZSMARTFOLDERQUERYJSON VARCHAR",
    "ZTITLE2 VARCHAR", "ZPAPERASSETSURL VARCHAR", "ZPAPERDATABASEURL VARCHAR", "ZREPLICAIDTOBUNDLEIDENTIFIER BLOB",
    "ZACTIVITYEVENTSDATA BLOB", "ZASSETCRYPTOINITIALIZATIONVECTOR BLOB", "ZASSETCRYPTOTAG BLOB",
    "ZCRYPTOINITIALIZATIONVECTOR BLOB", "ZCRYPTOSALT BLOB", "ZCRYPTOTAG BLOB", "ZCRYPTOWRAPPEDKEY BLOB",
    "ZENCRYPTEDVALUESJSON BLOB", "ZREPLICAIDTONOTESVERSIONDATA BLOB", "ZSERVERRECORDDATA BLOB",
    "ZSERVERSHAREDATA BLOB", "ZUNAPPLIEDENCRYPTEDRECORD BLOB", "ZUSERSPECIFICSERVERRECORDDATA BLOB",
    "ZMERGEABLEDATA BLOB", "ZFALLBACKIMAGECRYPTOINITIALIZATIONVECTOR BLOB", "ZFALLBACKIMAGECRYPTOTAG BLOB",
    "ZLINKPRESENTATIONARCHIVEDMETADATA BLOB", "ZMARKUPMODELDATA BLOB", "ZMERGEABLEDATA1 BLOB", "ZMETADATADATA BLOB",
    "ZSYNAPSEDATA BLOB", "ZCRYPTOMETADATAINITIALIZATIONVECTOR BLOB", "ZCRYPTOMETADATATAG BLOB",
    "ZENCRYPTEDMETADATA BLOB", "ZMETADATA BLOB", "ZLASTNOTIFIEDTIMESTAMPDATA BLOB", "ZLASTVIEWEDTIMESTAMPDATA BLOB",
    "ZREPLICAIDTOUSERIDDICTDATA BLOB", "ZCRYPTOVERIFIER BLOB", "ZSERVERSIDEUPDATETASKCONTINUATIONTOKEN BLOB",
    "ZMERGEABLEDATA2 BLOB",
]

NOTE_ENTITY, ATTACHMENT_ENTITY, FOLDER_ENTITY = 11, 4, 14


def picture_run(identifier, uti, paragraph_style):
    """An attachment run: one character, perhaps a paragraph style (field 2),
    the attachment (field 12: identifier, and the type identifier when the
    run carries one)."""
    info = field(1, identifier.encode()) + (field(2, uti.encode()) if uti else b"")
    return field(5, b"\x08\x01" + (field(2, b"\x08\x01\x18\x00") if paragraph_style else b"") + field(12, info))


def note_body(text, pictures):
    """A note document whose attribute runs cover its text, each U+FFFC that
    starts a line a picture's run (pictures: (identifier, run's type
    identifier or None, paragraph style))."""
    runs, pending, start, position, line_start = b"", list(pictures), 0, 0, True
    for character in text:
        if character == "\ufffc" and line_start and pending:
            if position > start:
                runs += field(5, b"\x08" + varint(position - start))
            runs += picture_run(*pending.pop(0))
            start = position + 1
        position += utf16_length(character)
        line_start = character == "\n"
    if position > start:
        runs += field(5, b"\x08" + varint(position - start))
    note = field(2, text.encode()) + style_field(text) + runs
    return gzip.compress(b"\x08\x00" + field(2, b"\x08\x00\x10\x00" + field(3, note)), mtime=0)


def build_note_store(w, rng, expected):
    w.sql("CREATE TABLE ZICCLOUDSYNCINGOBJECT ( %s )" % ", ".join(NOTE_OBJECT_COLUMNS))
    w.sql("CREATE TABLE ZICNOTEDATA ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZNOTE INTEGER, "
          "ZCRYPTOINITIALIZATIONVECTOR BLOB, ZCRYPTOTAG BLOB, ZDATA BLOB )")
    created = seconds_2001(2021, 5, 4, 10, 0, 0)
    trash = w.insert("ZICCLOUDSYNCINGOBJECT", {"Z_ENT": FOLDER_ENTITY, "Z_OPT": 1,
                                               "ZIDENTIFIER": "TrashFolder-CloudKit", "ZTITLE2": "Recently Deleted"})
    folder = w.insert("ZICCLOUDSYNCINGOBJECT", {"Z_ENT": FOLDER_ENTITY, "Z_OPT": 1,
                                                "ZIDENTIFIER": "DefaultFolder-CloudKit", "ZTITLE2": "Notes"})

    def note(number, title, body, folder_pk, locked=False):
        pk = w.insert("ZICCLOUDSYNCINGOBJECT", {"Z_ENT": NOTE_ENTITY, "Z_OPT": 3, "ZISPASSWORDPROTECTED": int(locked),
                                                "ZMARKEDFORDELETION": 0, "ZFOLDER": folder_pk,
                                                "ZCREATIONDATE1": created, "ZMODIFICATIONDATE1": created + 60,
                                                "ZIDENTIFIER": "%08X-1111-4000-8000-000000000000" % number,
                                                "ZTITLE1": title})
        crypto = {"ZCRYPTOINITIALIZATIONVECTOR": bytes(rng.randrange(256) for _ in range(16)),
                  "ZCRYPTOTAG": bytes(rng.randrange(256) for _ in range(16))} if locked else {}
        data = w.insert("ZICNOTEDATA", dict({"Z_ENT": 17, "Z_OPT": 1, "ZNOTE": pk, "ZDATA": body}, **crypto))
        w.sql("UPDATE ZICCLOUDSYNCINGOBJECT SET ZNOTEDATA = ? WHERE Z_PK = ?", (data, pk))
        return pk

    pictures = ["%08X-2222-4000-8000-%012d" % (i + 1, i + 1) for i in range(3)]
    text = "Pictures\n\ufffc\nbetween the first two\n\ufffc\n\ufffc\nend"
    # The first run names no type: only the attachment's record does.
    runs = [(pictures[0], None, False), (pictures[1], "public.png", True), (pictures[2], "public.png", True)]
    pictures_note = note(1, "Pictures", note_body(text, runs), folder)
    for identifier in pictures:
        w.insert("ZICCLOUDSYNCINGOBJECT", {"Z_ENT": ATTACHMENT_ENTITY, "Z_OPT": 2, "ZNOTE": pictures_note,
                                           "ZIDENTIFIER": identifier, "ZTYPEUTI": "public.png", "ZFILESIZE": 100})
    # A locked note's body is sealed: bytes that are no gzip data.
    note(2, "My Secret Note", b"\x5a\x13" + bytes(rng.randrange(256) for _ in range(180)), folder, locked=True)
    note(3, "Old shopping list", None, trash)
    expected["notes"] = {
        "pictures": {"title": "Pictures", "lines": ["Pictures", "between the first two", "end"],
                     "attachments": pictures, "type": "Image"},
        "locked": {"title": "My Secret Note", "text": "This note is locked."},
        "bodiless": {"title": "Old shopping list"},
    }
    return pictures


# ---- Photo library ----------------------------------------------------------

PHOTOS = ["IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"]


def build_photos(w, rng, expected):
    """An iOS 9 photo library: the assets' thumbnail indexes name their slots
    in the thumbnail caches."""
    w.sql("CREATE TABLE ZGENERICASSET ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
          "ZCOMPLETE INTEGER, ZFAVORITE INTEGER, ZHIDDEN INTEGER, ZKIND INTEGER, ZKINDSUBTYPE INTEGER, "
          "ZTHUMBNAILINDEX INTEGER, ZTRASHEDSTATE INTEGER, ZADDITIONALATTRIBUTES INTEGER, "
          "ZDATECREATED TIMESTAMP, ZDURATION FLOAT, ZMODIFICATIONDATE TIMESTAMP, ZAVALANCHEUUID VARCHAR, "
          "ZDIRECTORY VARCHAR, ZFILENAME VARCHAR, ZUNIFORMTYPEIDENTIFIER VARCHAR, ZUUID VARCHAR )")
    w.sql("CREATE TABLE ZGENERICALBUM ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
          "ZCACHEDCOUNT INTEGER, ZCACHEDPHOTOSCOUNT INTEGER, ZCACHEDVIDEOSCOUNT INTEGER, ZKIND INTEGER, "
          "ZTITLE VARCHAR, ZUUID VARCHAR )")
    for i, name in enumerate(PHOTOS):
        w.insert("ZGENERICASSET", {"Z_ENT": 23, "Z_OPT": 4, "ZCOMPLETE": 1, "ZFAVORITE": 0, "ZHIDDEN": 0,
                                   "ZKIND": 0, "ZKINDSUBTYPE": 0, "ZTHUMBNAILINDEX": i, "ZTRASHEDSTATE": 0,
                                   "ZDATECREATED": seconds_2001(2016, 2, 1 + i, 12, 0, 0),
                                   "ZMODIFICATIONDATE": seconds_2001(2016, 2, 1 + i, 12, 0, 10),
                                   "ZDIRECTORY": "DCIM/100APPLE", "ZFILENAME": name,
                                   "ZUNIFORMTYPEIDENTIFIER": "public.jpeg",
                                   "ZUUID": "%08X-3333-4000-8000-000000000000" % i})
    w.insert("ZGENERICALBUM", {"Z_ENT": 16, "Z_OPT": 1, "ZCACHEDCOUNT": 3, "ZCACHEDPHOTOSCOUNT": 3,
                               "ZCACHEDVIDEOSCOUNT": 0, "ZKIND": 1000, "ZTITLE": None})
    # The cache's slots 0-2 hold the three photos' thumbnails, slot 3 that of
    # a photo no longer in the library.
    expected["photos"] = {"livePhotos": PHOTOS, "cacheSlots": 4, "recoveredThumbnails": ["004.bmp"]}


# ---- Calendar ---------------------------------------------------------------

def build_calendar(w, rng, expected):
    w.sql("CREATE TABLE CalendarItem (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, " + ", ".join(CALENDAR_ITEM_COLUMNS)
          + ")")
    w.sql("CREATE TABLE Calendar (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, store_id INTEGER, title TEXT, "
          "flags INTEGER, color TEXT, symbolic_color_name TEXT, display_order INTEGER, notes TEXT, "
          "sharing_status INTEGER, external_id TEXT, external_mod_tag TEXT, external_rep BLOB, "
          "self_identity_email TEXT, last_sync_start INTEGER, UUID TEXT, owner_identity_email TEXT, "
          "shared_owner_name TEXT)")
    home = w.insert("Calendar", {"store_id": 1, "title": "Home", "flags": 0, "UUID": "CAL-HOME"})
    events = [("Handover, noon to noon", 0, (2016, 3, 10, 12, 0, 0), (2016, 3, 11, 12, 0, 0)),
              ("Public holiday", 1, (2016, 3, 14, 0, 0, 0), (2016, 3, 14, 23, 59, 59))]
    shown = []
    for summary, all_day, start, end in events:
        w.insert("CalendarItem", {"summary": summary, "all_day": all_day, "start_date": seconds_2001(*start),
                                  "start_tz": "_float" if all_day else "UTC", "end_date": seconds_2001(*end),
                                  "end_tz": "_float" if all_day else "UTC", "calendar_id": home, "entity_type": 2,
                                  "availability": 0, "travel_time": 0, "hidden": 0, "has_recurrences": 0,
                                  "has_attendees": 0, "UUID": "EVENT-%d" % all_day})
        shown.append({"title": summary, "start": datetime.datetime(*start).strftime("%m-%d-%Y %H:%M:%S"),
                      "end": datetime.datetime(*end).strftime("%m-%d-%Y %H:%M:%S")})
    # The dates as shown in the time zone UTC.
    expected["calendar"] = {"events": shown}


# ---- The backup -------------------------------------------------------------

DATABASES = [
    ("HomeDomain", "Library/SMS/sms.db", build_messages),
    ("AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite", build_note_store),
    ("CameraRollDomain", "Media/PhotoData/Photos.sqlite", build_photos),
    ("HomeDomain", "Library/Calendar/Calendar.sqlitedb", build_calendar),
]


def write_real_layouts_backup(out, expected_dir, write_database, backup_name, write_json, write_descriptions,
                              device, file_time):
    folder = os.path.join(out, "realdevice")
    os.makedirs(folder, exist_ok=True)
    expected, entries, pictures = {}, [], []

    def add_file(domain, path, data):
        with open(os.path.join(folder, backup_name(domain, path)), "wb") as f:
            f.write(data)
        entries.append({"domain": domain, "relativePath": path, "time": file_time + 60 * len(entries),
                        "size": len(data)})

    for seed, (domain, path, builder) in enumerate(DATABASES):
        name = backup_name(domain, path)
        made = []
        write_database(os.path.join(folder, name), lambda w, rng: made.append(builder(w, rng, expected)),
                       seed=4300 + seed)
        pictures = made[0] or pictures
        entries.append({"domain": domain, "relativePath": path, "time": file_time,
                        "size": os.path.getsize(os.path.join(folder, name))})
    for i, identifier in enumerate(pictures):
        add_file("AppDomainGroup-group.com.apple.notes", "Media/%s/%s.png" % (identifier, identifier),
                 media.png_bytes(4 + i, 3, (40 * i, 90, 200), identifier.encode()))
    for i, name in enumerate(PHOTOS):
        add_file("CameraRollDomain", "Media/DCIM/100APPLE/" + name, media.jpeg_bytes(110 + 10 * i, name.encode()))
    add_file("CameraRollDomain", "Media/PhotoData/Thumbnails/3319.ithmb", media.thumbnail_cache(0, [1, 5, 9, 13]))
    write_descriptions(folder, entries, dict(device, name=DEVICE_NAME))
    expected["device"] = DEVICE_NAME
    write_json(os.path.join(expected_dir, "realdevice.json"), expected)
