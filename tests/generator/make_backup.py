#!/usr/bin/env python3
"""Writes the synthetic device backups the reader tests run on, and beside them
what the SQLite engine stored: make_backup.py OUTPUT_FOLDER. See README.md."""

import datetime
import hashlib
import json
import os
import plistlib
import random
import shutil
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import db_contacts  # noqa: E402
import db_messages  # noqa: E402
import db_notes_calendar  # noqa: E402
import db_whatsapp_photos  # noqa: E402
import hostile  # noqa: E402
import manifest_db  # noqa: E402
import media  # noqa: E402
import newer  # noqa: E402
import realdevice  # noqa: E402
from dbwriter import DatabaseWriter  # noqa: E402
from schema_forms import SchemaForms  # noqa: E402
from spilled_rows import add_spilled_rows  # noqa: E402
from table_layouts import TableLayouts  # noqa: E402

DEVICE = {"name": "Test iPhone", "productType": "iPhone8,1", "productVersion": "9.3.5", "serial": "F00TESTSERIAL",
          "udid": "0123456789abcdef0123456789abcdef01234567", "itunesVersion": "12.5.1", "build": "13G36"}
BACKUP_DATE = datetime.datetime(2016, 9, 1, 12, 0, 0)
FILE_TIME = 1457946307  # 2016-03-14 09:05:07 UTC

SMS_ATTACHMENTS = ["IMG_0001.JPG", "IMG_0002.jpeg", "photo ü.png"]
WHATSAPP_MEDIA = ["Library/Media/15551230001@s.whatsapp.net/a/b/photo1.jpg", "Media/Profile/15551230003-1450000000.thumb",
                  "Library/Media/447700900123@s.whatsapp.net/c/d/video1.mp4", "Message/Media/x/voice.aac",
                  "Library/Other/not-in-media.jpg", "Library/Media/doc/report.pdf", "Library/Media/sticker.png"]
# What the manifest reading makes of each WhatsApp file, by its extension ("jpg"
# counts only under "Library/Media/").
WHATSAPP_CLASSES = {"jpg": "whatsapp-media", "png": "whatsapp-media", "thumb": "whatsapp-media",
                    "mp4": "whatsapp-copied", "aac": "whatsapp-copied", "pdf": "whatsapp-document"}
PHOTO_ASSETS = [("DCIM/100APPLE", "IMG_0001.JPG", 0, 0.0, 0), ("DCIM/100APPLE", "IMG_0002.PNG", 2, 0.0, 1),
                ("DCIM/100APPLE", "IMG_0003.MOV", 0, 12.9, 0), ("PhotoData/Sync/100SYNCD", "IMG_9001.JPG", 0, 0.0, 0)]

# (DatabaseKind, file stem for the expected JSON, domain, relative path, builder)
DATABASES = [
    (1, "sms", "HomeDomain", "Library/SMS/sms.db",
     lambda w, rng: db_messages.build(w, rng, SMS_ATTACHMENTS, bulk_text=3000)),
    (2, "addressbook", "HomeDomain", "Library/AddressBook/AddressBook.sqlitedb", db_contacts.build_address_book),
    (3, "call_history", "WirelessDomain", "Library/CallHistory/call_history.db", db_contacts.build_call_history),
    (12, "call_records", "HomeDomain", "Library/CallHistoryDB/CallHistory.storedata", db_contacts.build_call_records),
    (4, "notes", "HomeDomain", "Library/Notes/notes.sqlite", db_notes_calendar.build_notes),
    (14, "notestore", "AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite", db_notes_calendar.build_note_store),
    (5, "calendar", "HomeDomain", "Library/Calendar/Calendar.sqlitedb", db_notes_calendar.build_calendar),
    (6, "bookmarks", "HomeDomain", "Library/Safari/Bookmarks.db", db_notes_calendar.build_bookmarks),
    (11, "history", "AppDomain-com.apple.mobilesafari", "Library/Safari/History.db", db_notes_calendar.build_history),
    (7, "recordings", "MediaDomain", "Media/Recordings/Recordings.db", db_notes_calendar.build_recordings),
    (8, "addressbook_images", "HomeDomain", "Library/AddressBook/AddressBookImages.sqlitedb", db_contacts.build_images),
    (9, "whatsapp", "AppDomain-net.whatsapp.WhatsApp", "Documents/ChatStorage.sqlite",
     lambda w, rng: db_whatsapp_photos.build_whatsapp(w, rng, False, WHATSAPP_MEDIA)),
    (13, "whatsapp_shared", "AppDomainGroup-group.net.whatsapp.WhatsApp.shared", "ChatStorage.sqlite",
     lambda w, rng: db_whatsapp_photos.build_whatsapp(w, rng, True, WHATSAPP_MEDIA)),
    (10, "photos", "CameraRollDomain", "Media/PhotoData/Photos.sqlite",
     lambda w, rng: db_whatsapp_photos.build_photos(w, rng, PHOTO_ASSETS)),
]

THUMBNAIL_CACHES = [(0, "Media/PhotoData/Thumbnails/3319.ithmb", [1, None, 9]),
                    (1, "Media/PhotoData/Thumbnails/3310.ithmb", [3, None, 5, 6]),
                    (2, "Media/PhotoData/Thumbnails/3315.ithmb", [7, None, 11]),
                    (2, "Media/PhotoData/Thumbnails/3314.ithmb", [13])]


def backup_name(domain, path):
    return hashlib.sha1(("%s-%s" % (domain, path)).encode("utf-8")).hexdigest()


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1, sort_keys=True, ensure_ascii=False)
        f.write("\n")


def expected_tables(w):
    tables = {}
    for name, sql, root in w.sql("SELECT name, sql, rootpage FROM sqlite_master WHERE type='table' ORDER BY name"):
        if sql.upper().startswith("CREATE VIRTUAL"):
            continue
        live = w.rows(name)
        for row in live:
            row["deleted"] = False
        tables[name] = {"sql": sql, "rootPage": root, "columns": w.columns(name),
                        "liveCount": len(live), "rows": live + w.deleted.get(name, [])}
    return tables


def write_database(path, builder, seed, page_size=4096, schema_forms=None):
    w = DatabaseWriter(path, page_size, schema_forms)
    builder(w, random.Random(seed))
    tables = expected_tables(w)
    info = w.close()
    info["tables"] = tables
    info.update(w.extra)
    return info


def media_files(note_image=None):
    """(domain, relative path, bytes, what) of every non-database file the manifest names.
    note_image: the identifier of the note store's picture, its file's name."""
    files = []
    for i, name in enumerate(["IMG_0001.JPG", "IMG_0004.jpg", "IMG_0005.THM"]):
        files.append(("CameraRollDomain", "Media/DCIM/100APPLE/" + name, media.jpeg_bytes(110 + i * 10, name.encode()),
                      "camera-roll-photo"))
    files.append(("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0002.PNG", media.png_bytes(4, 3, (200, 30, 30), b"roll"),
                  "camera-roll-photo"))
    files.append(("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0003.MOV", media.movie_bytes(b"qt  ", b"movie 3"),
                  "camera-roll-video"))
    files.append(("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0006.mp4", media.movie_bytes(b"mp42", b"movie 6"),
                  "camera-roll-video"))
    files.append(("CameraRollDomain", "Media/PhotoData/CPLAssets/group1/IMG_0100.JPG", media.jpeg_bytes(120, b"cpl"),
                  "photo-data"))
    files.append(("CameraRollDomain", "Media/PhotoData/Videos/VID_0200.mov", media.movie_bytes(b"qt  ", b"pd video"),
                  "camera-roll-video"))
    for size in ("120x120", "5005"):
        files.append(("CameraRollDomain", "Media/PhotoData/Sync/100SYNCD/Thumbnails/IMG_9001.JPG/%s.jpg" % size,
                      media.jpeg_bytes(130, size.encode()), "synced-photo"))
    files.append(("CameraRollDomain", "Media/PhotoData/Thumbnails/V2/DCIM/IMG_0001.JPG/5005.JPG",
                  media.jpeg_bytes(131, b"thumb"), "ignored-thumbnail"))
    for i in range(2):
        files.append(("MediaDomain", "Media/PhotoStreamsData/%d/100APPLE/IMG_%04d.JPG" % (i, 500 + i),
                      media.jpeg_bytes(140 + i, b"stream"), "photo-stream"))
        files.append(("MediaDomain", "Media/PhotoStream/Test/100APPLE/IMG_%04d.jpg" % (600 + i),
                      media.jpeg_bytes(142 + i, b"stream2"), "photo-stream"))
    files.append(("MediaDomain", "Media/PhotoStream/Test/100APPLE/IMG_0700.jpeg", media.jpeg_bytes(144, b"j"),
                  "ignored-jpeg-ending"))
    for i, name in enumerate(SMS_ATTACHMENTS):
        files.append(("MediaDomain", "Library/SMS/Attachments/%02x/%02d/%s" % (0x3c + i, i, name),
                      media.jpeg_bytes(100 + i, name.encode()), "message-attachment"))
    for i, path in enumerate(WHATSAPP_MEDIA):
        ext = path.rsplit(".", 1)[1]
        data = (media.movie_bytes(b"mp42", path.encode()) if ext in ("mp4", "aac") else
                b"%PDF-1.1\n% generated\n" if ext == "pdf" else media.jpeg_bytes(150 + i, path.encode()))
        files.append(("AppDomain-net.whatsapp.WhatsApp", path, data, WHATSAPP_CLASSES[ext] if
                      ext != "jpg" or path.startswith("Library/Media/") else "ignored-whatsapp"))
    apps = [("AppDomain-com.apple.Pages", "Documents/report.pdf", b"%PDF-1.1\n"),
            ("AppDomain-com.apple.Pages", "Documents/Photo.JPG", media.jpeg_bytes(99, b"caps"), "ignored-app-file"),
            ("AppDomain-com.viber", "Documents/clip.mov", media.movie_bytes(b"qt  ", b"viber")),
            ("AppDomain-com.example.notes", "Documents/a.b.txt", b"plain text\n"),
            ("AppDomain-com.example.notes", "Documents/x.pdf.pdf", b"%PDF-1.1\n"),
            ("AppDomain-com.example.notes", "Documents/Résumé ü.pdf", b"%PDF-1.1\n% unicode name\n"),
            ("AppDomain-nodots", "Documents/Picture.JPG", media.jpeg_bytes(98, b"nodots")),
            ("AppDomain-com.apple.Keynote", "Documents/Talk.key", None),
            ("AppDomain-com.apple.Keynote", "Documents/Talk.key/Index.zip", b"PK\x05\x06" + bytes(18),
             "presentation-part"),
            ("AppDomain-com.apple.Keynote", "Documents/Talk.key/Data/image.png", media.png_bytes(2, 2, (1, 2, 3), b"k"),
             "presentation-part"),
            ("AppDomain-com.example.notes", "Documents/notes.db", b"not a document\n", "ignored-app-file")]
    for domain, path, data, *what in apps:
        files.append((domain, path, data, what[0] if what else "app-document"))
    files.append(("AppDomainGroup-group.com.apple.notes", "Media/ABCDEF/image.jpg", media.jpeg_bytes(120, b"n9"),
                  "note-attachment-new"))
    if note_image:
        files.append(("AppDomainGroup-group.com.apple.notes", "Media/%s/%s.jpg" % (note_image, note_image),
                      media.jpeg_bytes(123, b"n9 part"), "note-attachment-new"))
    files.append(("AppDomainGroup-group.com.apple.notes", "Media/ABCDEF/.jpg", media.jpeg_bytes(121, b"n9b"),
                  "ignored-empty-base"))
    files.append(("HomeDomain", "Library/Notes/Attachments/x-coredata%3A%2F%2Fstore%2FICNote%2Fp12/IMG_0001.jpg",
                  media.jpeg_bytes(122, b"old note"), "note-attachment-old"))
    files.append(("HomeDomain", "Library/Notes/Attachments/plain/drawing.png", media.png_bytes(3, 3, (9, 9, 9), b"n"),
                  "note-attachment-old"))
    # The recordings of every voice memo; one spans more than one 1 MiB block of the copy.
    for name in db_notes_calendar.recording_names():
        data = media.movie_bytes(b"M4A ", name.encode())
        if name.endswith("000002.m4a"):
            data += bytes(range(256)) * 5000
        files.append(("MediaDomain", "Media/Recordings/" + name, data, "voice-memo"))
    return files


def write_backup_descriptions(folder, manifest, device=DEVICE):
    """Manifest.mbdb of the manifest entries, Info.plist and Manifest.plist."""
    with open(os.path.join(folder, "Manifest.mbdb"), "wb") as f:
        f.write(media.manifest_mbdb(manifest))
    with open(os.path.join(folder, "Info.plist"), "wb") as f:
        f.write(media.info_plist(device, BACKUP_DATE))
    with open(os.path.join(folder, "Manifest.plist"), "wb") as f:
        f.write(media.manifest_plist(device, BACKUP_DATE))


def write_backup(out, expected_dir):
    backup = os.path.join(out, "backup")
    cloud = os.path.join(out, "cloud")
    for folder in (backup, cloud, expected_dir):
        os.makedirs(folder, exist_ok=True)
    entries, index = [], []
    note_image = None
    for kind, stem, domain, path, builder in DATABASES:
        name = backup_name(domain, path)
        info = write_database(os.path.join(backup, name), builder, seed=kind)
        note_image = info.get("attachmentIdentifiers", {}).get("image", note_image)
        info.update({"kind": kind, "domain": domain, "relativePath": path, "backupFile": name})
        write_json(os.path.join(expected_dir, stem + ".json"), info)
        index.append({"kind": kind, "expected": stem + ".json", "backupFile": name, "domain": domain,
                      "relativePath": path})
        entries.append({"domain": domain, "relativePath": path, "time": FILE_TIME, "size": os.path.getsize(
            os.path.join(backup, name)), "what": "database", "backupFile": name})
    files = []
    for i, (domain, path, data, what) in enumerate(media_files(note_image)):
        name = backup_name(domain, path)
        entry = {"domain": domain, "relativePath": path, "time": FILE_TIME + 3600 * i, "what": what,
                 "isDirectory": data is None}
        if data is not None:
            with open(os.path.join(backup, name), "wb") as f:
                f.write(data)
            entry.update({"backupFile": name, "size": len(data), "sha1": hashlib.sha1(data).hexdigest()})
        files.append(entry)
    # A camera-roll video larger than 100 MiB, sparse so that it takes no disk space.
    big = "Media/DCIM/100APPLE/IMG_0900.MOV"
    name = backup_name("CameraRollDomain", big)
    with open(os.path.join(backup, name), "wb") as f:
        f.write(media.movie_bytes(b"qt  ", b"large"))
        f.truncate(104857600 + 65536)
        f.seek(104857600 + 65535)
        f.write(b"\x01")
    files.append({"domain": "CameraRollDomain", "relativePath": big, "time": FILE_TIME, "what": "camera-roll-video",
                  "backupFile": name, "size": 104857600 + 65536, "sparse": True})
    for cache_type, path, pictures in THUMBNAIL_CACHES:
        data = media.thumbnail_cache(cache_type, pictures)
        name = backup_name("CameraRollDomain", path)
        with open(os.path.join(backup, name), "wb") as f:
            f.write(data)
        files.append({"domain": "CameraRollDomain", "relativePath": path, "time": FILE_TIME, "what": "thumbnail-cache",
                      "cacheType": cache_type, "records": len(pictures),
                      "emptyRecords": [i + 1 for i, p in enumerate(pictures) if p is None],
                      "backupFile": name, "size": len(data)})
    manifest = entries + files
    write_backup_descriptions(backup, manifest)
    # The same backup as a device of iOS 10 or later writes it.
    manifest_db.write_plain_form(backup, os.path.join(out, "backup-db"), manifest,
                                 [("Info.plist", media.info_plist(DEVICE, BACKUP_DATE)),
                                  ("Manifest.plist", media.manifest_plist(DEVICE, BACKUP_DATE))])
    # ... and encrypted as from iOS 10.2 (without the sparse video, which would be written whole).
    digests = manifest_db.write_encrypted_form(
        backup, os.path.join(out, "backup-db-encrypted"), [e for e in manifest if not e.get("sparse")],
        media.info_plist(DEVICE, BACKUP_DATE), plistlib.loads(media.manifest_plist(DEVICE, BACKUP_DATE)),
        random.Random(41))
    write_json(os.path.join(expected_dir, "backup-db-encrypted.json"),
               {"password": manifest_db.PASSWORD.decode(), "files": digests})
    # A few of its files again, one of them with a key that does not unwrap.
    few = [e for e in entries[:4]]
    manifest_db.write_encrypted_form(
        backup, os.path.join(out, "backup-db-damaged-key"), few, media.info_plist(DEVICE, BACKUP_DATE),
        plistlib.loads(media.manifest_plist(DEVICE, BACKUP_DATE)), random.Random(42),
        damaged_key_for=few[1]["backupFile"])
    write_json(os.path.join(expected_dir, "databases.json"), index)
    write_json(os.path.join(expected_dir, "manifest.json"), {"device": DEVICE, "entries": manifest})
    write_cloud(backup, cloud, manifest)


def write_cloud(backup, cloud, manifest):
    """A downloaded cloud backup: the same files under their plain relative paths."""
    for entry in manifest:
        if "backupFile" not in entry or entry.get("sparse"):
            continue
        target = os.path.join(cloud, entry["relativePath"])
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if not os.path.exists(target):
            shutil.copyfile(os.path.join(backup, entry["backupFile"]), target)


def patch(path, offset, data):
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write(data)


def page_header(data, number, page_size):
    return (number - 1) * page_size + (100 if number == 1 else 0)


def write_damaged(out):
    """Copies of one small clean database, each damaged in one way."""
    folder = os.path.join(out, "damaged")
    os.makedirs(folder, exist_ok=True)
    clean = os.path.join(folder, "clean.sqlite")
    write_database(clean, lambda w, rng: db_messages.build(w, rng, SMS_ATTACHMENTS, bulk_messages=300, bulk_text=700),
                   seed=31, page_size=1024)
    with open(clean, "rb") as f:
        data = f.read()
    ps = 1024
    import sqlite3
    conn = sqlite3.connect(clean)
    root = conn.execute("SELECT rootpage FROM sqlite_master WHERE name='message'").fetchone()[0]
    conn.close()
    interior = (root - 1) * ps
    assert data[interior] == 5, "the message table needs an interior root"
    first_child = struct.unpack(">I", data[interior + struct.unpack(">H", data[interior + 12:interior + 14])[0]:][:4])[0]
    leaf = None
    for number in range(2, len(data) // ps + 1):
        if data[(number - 1) * ps] == 13 and struct.unpack(">H", data[(number - 1) * ps + 3:(number - 1) * ps + 5])[0] > 1:
            leaf = number
            break
    trunk = struct.unpack(">I", data[32:36])[0]
    cases = [
        ("page-size-0", "page size field (offset 16) set to 0", [(16, b"\x00\x00")]),
        ("page-size-3000", "page size field set to 3000, not a power of two", [(16, struct.pack(">H", 3000))]),
        ("cyclic-interior-self", "the message table's interior root lists itself as its right-most child",
         [(interior + 8, struct.pack(">I", root))]),
        ("cyclic-interior-ancestor", "a child of the interior root points back to the root",
         [((first_child - 1) * ps + 8, struct.pack(">I", root))] if data[(first_child - 1) * ps] == 5 else
         [(interior + struct.unpack(">H", data[interior + 12:interior + 14])[0], struct.pack(">I", root))]),
        ("cell-pointer-past-page", "the first cell pointer of leaf page %d is 0xFFF0" % leaf,
         [((leaf - 1) * ps + 8, b"\xff\xf0")]),
        ("child-outside-file", "the interior root's right-most child is page 0x7FFFFFFF",
         [(interior + 8, b"\x7f\xff\xff\xff")]),
        ("freelist-trunk-self", "the first freelist trunk page names itself as the next trunk",
         [((trunk - 1) * ps, struct.pack(">I", trunk))]),
        ("freelist-trunk-overfull", "the first freelist trunk claims 100000 leaves",
         [((trunk - 1) * ps + 4, struct.pack(">I", 100000))]),
        ("freeblock-loop", "the first freeblock of leaf page %d points to itself" % leaf,
         [((leaf - 1) * ps + 1, struct.pack(">H", 900)), ((leaf - 1) * ps + 900, struct.pack(">HH", 900, 40))]),
        ("freeblock-past-page", "the first freeblock offset of leaf page %d is 0xFFFE" % leaf,
         [((leaf - 1) * ps + 1, b"\xff\xfe")]),
        ("header-length-past-cell", "the record header size of the first cell of leaf page %d is 0x7F7F" % leaf, None),
    ]
    described = []
    for name, what, patches in cases:
        path = os.path.join(folder, name + ".sqlite")
        shutil.copyfile(clean, path)
        if patches is None:
            cell = (leaf - 1) * ps + struct.unpack(">H", data[(leaf - 1) * ps + 8:(leaf - 1) * ps + 10])[0]
            pos = cell
            for _ in range(2):  # payload length, row id
                while data[pos] & 0x80:
                    pos += 1
                pos += 1
            patches = [(pos, b"\xff")]
        for offset, raw in patches:
            patch(path, offset, raw)
        described.append({"file": name + ".sqlite", "damage": what, "kind": 1})
    truncated = os.path.join(folder, "truncated.sqlite")
    with open(truncated, "wb") as f:
        f.write(data[:len(data) // 2 + 300])
    described.append({"file": "truncated.sqlite", "damage": "cut to half its length plus 300 bytes, mid-page",
                      "kind": 1})
    write_json(os.path.join(folder, "damaged.json"), {"clean": "clean.sqlite", "pageSize": ps, "files": described})


def write_variants(out, expected_dir):
    folder = os.path.join(out, "variants")
    os.makedirs(folder, exist_ok=True)
    variants = [("sms_1024", 1024, 700), ("sms_65536", 65536, 700)]
    index = []
    for stem, page_size, bulk_text in variants:
        path = os.path.join(folder, stem + ".db")
        info = write_database(path, lambda w, rng: db_messages.build(w, rng, SMS_ATTACHMENTS, bulk_text=bulk_text,
                                                                     bulk_messages=560 if page_size == 1024 else 40),
                              seed=1, page_size=page_size)
        info.update({"kind": 1, "file": "variants/" + stem + ".db"})
        write_json(os.path.join(expected_dir, stem + ".json"), info)
        index.append({"kind": 1, "file": "variants/" + stem + ".db", "expected": stem + ".json", "pageSize": page_size})
    write_json(os.path.join(expected_dir, "variants.json"), index)


# ---- Media views backup ------------------------------------------------------
# A small backup of its own, testdata/mediaviews/, for the media views: photos of
# the same name in two camera folders, a photo in two albums and twice in one,
# damaged and hostile pictures, and app documents whose names, elided in the
# middle, read the same. The main backup and its golden dumps are left alone.

def png_header_only(width, height):
    """A PNG whose header declares width x height and that holds no pixels."""
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    chunk = b"IHDR" + header
    import zlib
    return (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", len(header)) + chunk + struct.pack(">I", zlib.crc32(chunk))
            + struct.pack(">I", 0) + b"IEND" + struct.pack(">I", zlib.crc32(b"IEND")))


MEDIA_VIEW_PHOTOS = [
    ("Media/DCIM/100APPLE/IMG_0001.JPG", media.jpeg_bytes(110, b"100APPLE one")),
    ("Media/DCIM/101APPLE/IMG_0001.JPG", media.jpeg_bytes(150, b"101APPLE one")),
    ("Media/DCIM/100APPLE/IMG_0002.JPG", media.jpeg_bytes(130, b"two")),
    ("Media/DCIM/100APPLE/IMG_0010.JPG", b""),
    ("Media/DCIM/100APPLE/IMG_0011.JPG", media.jpeg_bytes(120, b"cut")[:40]),
    ("Media/DCIM/100APPLE/IMG_0012.JPG", b"plain text, not a picture\n"),
    ("Media/DCIM/100APPLE/IMG_0013.PNG", png_header_only(60000, 60000)),
]
# (directory, file name, kind subtype, duration, favourite); asset 2 is trashed.
MEDIA_VIEW_ASSETS = [("DCIM/100APPLE", "IMG_0001.JPG", 0, 0.0, 0), ("DCIM/101APPLE", "IMG_0001.JPG", 0, 0.0, 0),
                     ("DCIM/100APPLE", "IMG_0002.JPG", 0, 0.0, 0), ("DCIM/100APPLE", "IMG_0010.JPG", 0, 0.0, 0)]
MEDIA_VIEW_DOCUMENTS = ["Annual report 2015 version one final.pdf", "Annual report 2015 version two final.pdf",
                        "Photo.JPG"]


def build_media_view_photos(w, rng):
    db_whatsapp_photos.build_photos(w, rng, MEDIA_VIEW_ASSETS)
    # Assets alternate between the first two albums; the second asset (the
    # other IMG_0001.JPG) also joins the first album, which so lists the name twice.
    albums = [row[0] for row in w.sql("SELECT Z_PK FROM ZGENERICALBUM ORDER BY Z_PK")]
    assets = [row[0] for row in w.sql("SELECT Z_PK FROM ZGENERICASSET ORDER BY Z_PK")]
    w.insert("Z_16ASSETS", {"Z_16ALBUMS": albums[0], "Z_23ASSETS": assets[1], "Z_FOK_23ASSETS": 4096})


def write_media_views_backup(out):
    folder = os.path.join(out, "mediaviews")
    os.makedirs(folder, exist_ok=True)
    entries = []
    photos_path = "Media/PhotoData/Photos.sqlite"
    name = backup_name("CameraRollDomain", photos_path)
    write_database(os.path.join(folder, name), build_media_view_photos, seed=77)
    entries.append({"domain": "CameraRollDomain", "relativePath": photos_path, "time": FILE_TIME,
                    "size": os.path.getsize(os.path.join(folder, name))})
    files = [("CameraRollDomain", path, data) for path, data in MEDIA_VIEW_PHOTOS]
    files += [("AppDomain-com.example.docs", "Documents/" + document, b"%PDF-1.1\n" if document.endswith(".pdf")
               else media.jpeg_bytes(99, b"doc")) for document in MEDIA_VIEW_DOCUMENTS]
    for i, (domain, path, data) in enumerate(files):
        with open(os.path.join(folder, backup_name(domain, path)), "wb") as f:
            f.write(data)
        entries.append({"domain": domain, "relativePath": path, "time": FILE_TIME + 86400 * (i % 3),
                        "size": len(data)})
    write_backup_descriptions(folder, entries)

# ---- End of the media views backup -------------------------------------------


# The databases of a newer device: their CREATE TABLE statements written over
# several lines (schema_forms), the message dates in nanoseconds.
# (DatabaseKind, file stem, domain, relative path, builder, tables renamed and
# grown by ALTER TABLE)
SCHEMA_FORM_DATABASES = [
    (1, "sms", "HomeDomain", "Library/SMS/sms.db",
     lambda w, rng: db_messages.build(w, rng, SMS_ATTACHMENTS, bulk_text=3000, nanoseconds=True),
     ["handle"], ["message"]),
    (4, "notes", "HomeDomain", "Library/Notes/notes.sqlite", db_notes_calendar.build_notes, ["ZNOTE"], ["ZNOTEBODY"]),
    (9, "whatsapp", "AppDomain-net.whatsapp.WhatsApp", "Documents/ChatStorage.sqlite",
     lambda w, rng: db_whatsapp_photos.build_whatsapp(w, rng, False, WHATSAPP_MEDIA), ["ZWAMESSAGE"],
     ["ZWACHATSESSION"]),
]


def write_schema_forms(out, expected_dir):
    folder = os.path.join(out, "schema_forms")
    os.makedirs(folder, exist_ok=True)
    index = []
    for kind, stem, domain, path, builder, renamed, grown in SCHEMA_FORM_DATABASES:
        name = backup_name(domain, path)
        info = write_database(os.path.join(folder, name), builder, seed=kind,
                              schema_forms=SchemaForms(renamed, grown))
        info.update({"kind": kind, "domain": domain, "relativePath": path, "backupFile": name})
        write_json(os.path.join(expected_dir, "schema_forms_" + stem + ".json"), info)
        index.append({"kind": kind, "expected": "schema_forms_" + stem + ".json", "backupFile": name,
                      "folder": "schema_forms", "domain": domain, "relativePath": path})
    write_json(os.path.join(expected_dir, "schema_forms.json"), index)


# The databases of every carved table again, their tables laid out as other
# releases do (table_layouts): the columns in another order, or with the
# columns a later release added. (layout, page size): the set's name.
TABLE_LAYOUT_SETS = [("reordered", 4096, "layouts_reordered"), ("extended", 4096, "layouts_extended"),
                     ("reordered", 1024, "layouts_reordered_1024")]
TABLE_LAYOUT_KINDS = [1, 2, 3, 12, 4, 14, 5, 6, 9, 13]


def write_database_set(out, expected_dir, set_name, kinds, page_size, builder_of, schema_forms=None):
    """Writes the databases of the kinds again into out/set_name, each built
    by builder_of(builder), and their expected JSON, indexed by
    expected/set_name.json."""
    folder = os.path.join(out, set_name)
    os.makedirs(folder, exist_ok=True)
    index = []
    for kind, stem, domain, path, builder in DATABASES:
        if kind not in kinds:
            continue
        name = backup_name(domain, path)
        info = write_database(os.path.join(folder, name), builder_of(builder), seed=kind, page_size=page_size,
                              schema_forms=schema_forms)
        info.update({"kind": kind, "domain": domain, "relativePath": path, "backupFile": name})
        expected = "%s_%s.json" % (set_name, stem)
        write_json(os.path.join(expected_dir, expected), info)
        index.append({"kind": kind, "expected": expected, "backupFile": name, "folder": set_name,
                      "domain": domain, "relativePath": path, "pageSize": page_size})
    write_json(os.path.join(expected_dir, set_name + ".json"), index)


def write_table_layouts(out, expected_dir):
    for layout, page_size, set_name in TABLE_LAYOUT_SETS:
        write_database_set(out, expected_dir, set_name, TABLE_LAYOUT_KINDS, page_size, lambda builder: builder,
                           TableLayouts(layout))


# The databases of every carved table that can hold a long text again, with
# long deleted rows that ran on into overflow pages (spilled_rows), on 4096-
# and 1024-byte pages. The main backup and its golden dumps are left alone.
SPILLED_SETS = [(4096, "spilled"), (1024, "spilled_1024")]
SPILLED_KINDS = [1, 2, 4, 5, 6, 9, 13]


def write_spilled_sets(out, expected_dir):
    for page_size, set_name in SPILLED_SETS:
        def with_spilled_rows(builder, page_size=page_size):
            def build(w, rng):
                builder(w, rng)
                add_spilled_rows(w, rng, page_size)
            return build

        write_database_set(out, expected_dir, set_name, SPILLED_KINDS, page_size, with_spilled_rows)


def main():
    if len(sys.argv) != 2:
        print("usage: make_backup.py OUTPUT_FOLDER", file=sys.stderr)
        return 2
    out = sys.argv[1]
    if os.path.isdir(out):
        shutil.rmtree(out)
    expected_dir = os.path.join(out, "expected")
    write_backup(out, expected_dir)
    write_variants(out, expected_dir)
    write_schema_forms(out, expected_dir)
    write_table_layouts(out, expected_dir)
    write_spilled_sets(out, expected_dir)
    write_damaged(out)
    write_media_views_backup(out)
    hostile.write_hostile_backup(out, expected_dir, write_database, backup_name, write_json, DEVICE, BACKUP_DATE,
                                 FILE_TIME)
    realdevice.write_real_layouts_backup(out, expected_dir, write_database, backup_name, write_json,
                                         write_backup_descriptions, DEVICE, FILE_TIME)
    newer.write_newer_backup(out, expected_dir, write_database, backup_name, write_json, DEVICE, BACKUP_DATE,
                             FILE_TIME)
    with open(os.path.join(out, "stamp"), "w") as f:
        f.write("generated\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
