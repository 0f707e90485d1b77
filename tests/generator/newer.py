"""The backup of a newer device (testdata/newer/): the places where iOS 12 and
later keep data the older backup holds elsewhere.

- sms.db: messages whose text is NULL or empty and lives only in attributedBody,
  an archived attributed string (a typed stream, written here as a device writes
  it; the real archives of tests/dbreader/real/ are the check that reading
  matches a device); a message whose text is set beside its archive, one whose
  archive is damaged, and deleted messages with archives only.
- Photos.sqlite in the iOS 14 form: the asset table ZASSET, the album-asset join
  Z_26ASSETS (Z_26ALBUMS, Z_3ASSETS), and before it a join of another kind that
  a reader must not take for it (Z_1ASSETS: Z_1KEYWORDS, Z_3ASSETS).
- Voice memos in both stores: Recordings.db (ZRECORDING) and CloudRecordings.db
  (ZCLOUDRECORDING, titles in ZENCRYPTEDTITLE), one recording listed in both, one
  path climbing out with "..".
- Camera-roll photos as HEIC (made with heif-enc from libheif-examples when it is
  installed; a fixed stand-in otherwise), a GIF and an M4V video.

expected/newer.json holds the messages' texts by row id (`messageTexts`: what a
reader must show, "" for the damaged archive), the deleted messages' texts
(`deletedMessageTexts`), the recordings a reader lists (`recordings`: file name,
title) and the camera-roll files (`cameraRoll`)."""

import hashlib
import os
import shutil
import subprocess
import tempfile

import db_whatsapp_photos
import media
from shapes import guid

DATE = 600000000  # seconds since 2001-01-01, early 2020


# ---- Archived attributed strings ---------------------------------------------

def typedstream_length(n):
    if n < 0x80:
        return bytes([n])
    if n < 0x10000:
        return b"\x81" + n.to_bytes(2, "little")
    return b"\x82" + n.to_bytes(4, "little")


# The start of a device's archive up to the string's type, and its end after
# the string: one attribute run (the message part) over the whole text.
ARCHIVE_START = (b"\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x84\x84\x19NSMutableAttributedString\x00"
                 b"\x84\x84\x12NSAttributedString\x00\x84\x84\x08NSObject\x00\x85\x92\x84\x84\x84\x0f"
                 b"NSMutableString\x01\x84\x84\x08NSString\x01\x95\x84\x01+")
ARCHIVE_END = (b"\x92\x84\x84\x84\x0cNSDictionary\x00\x95\x84\x01i\x01\x92\x84\x98\x98\x1d"
               b"__kIMMessagePartAttributeName\x86\x92\x84\x84\x84\x08NSNumber\x00\x84\x84\x07NSValue\x00"
               b"\x95\x84\x01*\x84\x9b\x9b\x00\x86\x86\x86")


def attributed_body(text):
    raw = text.encode("utf-8")
    units = len(text.encode("utf-16-le")) // 2
    return (ARCHIVE_START + typedstream_length(len(raw)) + raw + b"\x86\x84\x02iI\x01" +
            typedstream_length(units) + ARCHIVE_END)


# (text column, text of the archive, what a reader shows)
LIVE_MESSAGES = [
    (None, "Edited on a newer phone", "Edited on a newer phone"),
    ("", "Text kept only in the archive, with ünïcödé and emoji \U0001F600", None),
    (None, "A long message " + "that goes on and on " * 12, None),
    (None, "Two\nlines", "Two lines"),
    ("Typed text wins", "Archived text", "Typed text wins"),
    (None, None, ""),
]
DELETED_MESSAGES = ["Deleted, archive only %d " % i + "x" * (20 * i) for i in range(4)]


def build_messages(w, rng):
    from db_messages import SCHEMA
    for statement in SCHEMA:
        w.sql(statement)
    handle = w.insert("handle", {"id": "+15557654321", "country": "us", "service": "iMessage",
                                 "uncanonicalized_id": "+15557654321"})
    chat = w.insert("chat", {"guid": "iMessage;-;+15557654321", "style": 45, "state": 3,
                             "chat_identifier": "+15557654321", "service_name": "iMessage"})
    w.insert("chat_handle_join", {"chat_id": chat, "handle_id": handle})
    texts = {}
    for i, (text, archived, shown) in enumerate(LIVE_MESSAGES):
        body = attributed_body(archived) if archived is not None else None
        row = w.insert("message", {"guid": guid(rng), "text": text, "handle_id": handle, "service": "iMessage",
                                   "attributedBody": body, "date": (DATE + 60 * i) * 1000000000,
                                   "is_delivered": 1, "is_from_me": i % 2, "is_sent": i % 2})
        texts[str(row)] = shown if shown is not None else archived.replace("\n", " ")
    # A damaged archive: its length runs past its end.
    damaged = attributed_body("Cut short")
    damaged = damaged[:damaged.index(b"Cut short") - 1] + b"\x7f" + b"Cut short"
    row = w.insert("message", {"guid": guid(rng), "text": None, "handle_id": handle, "service": "iMessage",
                               "attributedBody": damaged, "date": (DATE + 600) * 1000000000})
    texts[str(row)] = ""
    gone = w.insert_many("message", [{"guid": guid(rng), "text": None, "handle_id": handle, "service": "iMessage",
                                      "attributedBody": attributed_body(text),
                                      "date": (DATE + 900 + i) * 1000000000, "is_delivered": 1}
                                     for i, text in enumerate(DELETED_MESSAGES)])
    w.insert("message", {"guid": guid(rng), "text": "Kept after the deleted ones", "handle_id": handle,
                         "service": "SMS", "attributedBody": attributed_body("Kept after the deleted ones"),
                         "date": (DATE + 2000) * 1000000000})
    texts[str(gone[-1] + 1)] = "Kept after the deleted ones"
    w.delete("message", gone, "one-at-a-time")
    w.extra["messageTexts"] = texts
    w.extra["deletedMessageTexts"] = DELETED_MESSAGES


# ---- The iOS 14 photo library -------------------------------------------------

# (directory, file name, kind, trashed, avalanche (burst) identifier)
PHOTO_ASSETS = [("DCIM/100APPLE", "IMG_0001.HEIC", 0, 0, None),
                ("DCIM/100APPLE", "IMG_0002.HEIC", 0, 1, None),
                ("DCIM/100APPLE", "IMG_0003.GIF", 0, 0, "BURST-0001"),
                ("DCIM/100APPLE", "IMG_0004.M4V", 1, 0, None)]


def build_photos(w, rng):
    w.sql(db_whatsapp_photos.ASSET_TABLE.format("ZASSET"))
    w.sql(db_whatsapp_photos.ALBUM_TABLE)
    # Another many-to-many join named like the album join, read first.
    w.sql("CREATE TABLE Z_1ASSETS ( Z_1KEYWORDS INTEGER, Z_3ASSETS INTEGER, PRIMARY KEY (Z_1KEYWORDS, Z_3ASSETS) )")
    w.sql("CREATE TABLE Z_26ASSETS ( Z_26ALBUMS INTEGER, Z_3ASSETS INTEGER, Z_FOK_3ASSETS INTEGER, "
          "PRIMARY KEY (Z_26ALBUMS, Z_3ASSETS) )")
    w.sql(db_whatsapp_photos.ATTRIBUTES_TABLE)
    ids = []
    for i, (directory, name, kind, trashed, burst) in enumerate(PHOTO_ASSETS):
        ids.append(w.insert("ZASSET", {"Z_ENT": 3, "Z_OPT": 2, "ZCOMPLETE": 1, "ZFAVORITE": 0, "ZKIND": kind,
                                       "ZKINDSUBTYPE": 0, "ZTRASHEDSTATE": trashed,
                                       "ZDATECREATED": DATE + i * 86400 + 0.5, "ZDURATION": 4.5 if kind else 0.0,
                                       "ZMODIFICATIONDATE": DATE + i * 86400 + 10, "ZAVALANCHEUUID": burst,
                                       "ZDIRECTORY": directory, "ZFILENAME": name, "ZUUID": guid(rng)}))
        w.insert("ZADDITIONALASSETATTRIBUTES", {"Z_ENT": 1, "Z_OPT": 1, "ZASSET": ids[-1],
                                                "ZCAMERACAPTUREDEVICE": 0, "ZORIGINALFILENAME": name})
    albums = [w.insert("ZGENERICALBUM", {"Z_ENT": 26, "Z_OPT": 1, "ZCACHEDCOUNT": count, "ZCACHEDPHOTOSCOUNT": count,
                                         "ZCACHEDVIDEOSCOUNT": 0, "ZKIND": 2, "ZTITLE": title, "ZUUID": guid(rng)})
              for title, count in (("Trip 2020", 2), ("Pets", 1))]
    w.insert("Z_1ASSETS", {"Z_1KEYWORDS": albums[1], "Z_3ASSETS": ids[3]})
    for album, asset in ((albums[0], ids[0]), (albums[0], ids[2]), (albums[1], ids[1])):
        w.insert("Z_26ASSETS", {"Z_26ALBUMS": album, "Z_3ASSETS": asset, "Z_FOK_3ASSETS": 1024})


# ---- Voice memos in both stores -----------------------------------------------

OLD_RECORDINGS = [("Old memo", "/var/mobile/Media/Recordings/20190101 100000.m4a"),
                  ("Moved memo", "/var/mobile/Media/Recordings/20190202 100000.m4a")]
# (ZCUSTOMLABEL, ZENCRYPTEDTITLE, ZPATH)
CLOUD_RECORDINGS = [(None, "Titled in the new store", "20200303 100000.m4a"),
                    ("Labelled", "Title not shown", "20200404 100000.m4a"),
                    (None, "Moved memo", "20190202 100000.m4a"),
                    (None, "Climbing out", "../../../Library/SMS/sms.db")]


def build_recordings(w, rng):
    w.sql("CREATE TABLE ZRECORDING ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZDATE TIMESTAMP, "
          "ZDURATION FLOAT, ZCUSTOMLABEL VARCHAR, ZPATH VARCHAR )")
    w.insert_many("ZRECORDING", [{"Z_ENT": 1, "Z_OPT": 1, "ZDATE": DATE + 100 * i, "ZDURATION": 10.5 + i,
                                  "ZCUSTOMLABEL": label, "ZPATH": path}
                                 for i, (label, path) in enumerate(OLD_RECORDINGS)])


def build_cloud_recordings(w, rng):
    w.sql("CREATE TABLE ZCLOUDRECORDING ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
          "ZFLAGS INTEGER, ZDATE TIMESTAMP, ZDURATION FLOAT, ZEVICTIONDATE TIMESTAMP, ZCUSTOMLABEL VARCHAR, "
          "ZCUSTOMLABELFORSORTING VARCHAR, ZENCRYPTEDTITLE VARCHAR, ZPATH VARCHAR, ZUNIQUEID VARCHAR, "
          "ZAUDIODIGEST BLOB, ZAUDIOFUTURE BLOB )")
    w.insert_many("ZCLOUDRECORDING", [{"Z_ENT": 2, "Z_OPT": 3, "ZFLAGS": 0, "ZDATE": DATE + 1000 + 100 * i,
                                       "ZDURATION": 20.25 + i, "ZCUSTOMLABEL": label, "ZENCRYPTEDTITLE": title,
                                       "ZPATH": path, "ZUNIQUEID": guid(rng)}
                                      for i, (label, title, path) in enumerate(CLOUD_RECORDINGS)])


def listed_recordings():
    """(file name, title) of every recording a reader lists, in list order."""
    listed = [(path.split("/")[-1], label) for label, path in OLD_RECORDINGS]
    names = {name for name, _ in listed}
    for label, title, path in CLOUD_RECORDINGS:
        name = "" if ".." in path.split("/") else path.split("/")[-1]
        if name and name in names:
            continue
        listed.append((name, label or title))
    return listed


# ---- Media files --------------------------------------------------------------

def heic_bytes(colour, size=(64, 48)):
    """A HEIC picture of one colour with a thumbnail, made by heif-enc; a fixed
    stand-in (a file type box and nothing more) when heif-enc is missing."""
    encoder = shutil.which("heif-enc")
    if encoder:
        with tempfile.TemporaryDirectory() as folder:
            png = os.path.join(folder, "in.png")
            out = os.path.join(folder, "out.heic")
            with open(png, "wb") as f:
                f.write(media.png_bytes(size[0], size[1], colour, b"heic source"))
            result = subprocess.run([encoder, "-q", "80", "-t", "32", png, "-o", out],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if result.returncode == 0:
                with open(out, "rb") as f:
                    return f.read()
    return b"\x00\x00\x00\x18ftypheic\x00\x00\x00\x00mif1heic"


GIF_BYTES = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
             b",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")


def media_files():
    """(domain, relative path, bytes, what) of the files the manifest names."""
    files = [("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0001.HEIC", heic_bytes((200, 40, 40)),
              "camera-roll-photo"),
             ("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0002.HEIC", heic_bytes((40, 40, 200)),
              "camera-roll-photo"),
             ("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0003.GIF", GIF_BYTES, "camera-roll-photo"),
             ("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0004.M4V", media.movie_bytes(b"M4V ", b"m4v"),
              "camera-roll-video"),
             ("MediaDomain", "Media/PhotoStream/1/100APPLE/IMG_0500.HEIC", heic_bytes((40, 200, 40)),
              "photo-stream")]
    for name, _ in listed_recordings():
        if name:
            files.append(("MediaDomain", "Media/Recordings/" + name, media.movie_bytes(b"M4A ", name.encode()),
                          "voice-memo"))
    return files


NEWER_DATABASES = [
    ("HomeDomain", "Library/SMS/sms.db", build_messages, 1),
    ("CameraRollDomain", "Media/PhotoData/Photos.sqlite", build_photos, 10),
    ("MediaDomain", "Media/Recordings/Recordings.db", build_recordings, 7),
    ("MediaDomain", "Media/Recordings/CloudRecordings.db", build_cloud_recordings, 7),
]


def write_newer_backup(out, expected_dir, write_database, backup_name, write_json, device, backup_date,
                       file_time):
    folder = os.path.join(out, "newer")
    os.makedirs(folder, exist_ok=True)
    entries = []
    expected = {}
    for domain, path, builder, seed in NEWER_DATABASES:
        name = backup_name(domain, path)
        info = write_database(os.path.join(folder, name), builder, seed=seed)
        for key in ("messageTexts", "deletedMessageTexts"):
            if key in info:
                expected[key] = info[key]
        entries.append({"domain": domain, "relativePath": path, "time": file_time,
                        "size": os.path.getsize(os.path.join(folder, name))})
    camera_roll = []
    for i, (domain, path, data, what) in enumerate(media_files()):
        name = backup_name(domain, path)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        entries.append({"domain": domain, "relativePath": path, "time": file_time + 3600 * i, "size": len(data)})
        if what.startswith("camera-roll"):
            camera_roll.append({"relativePath": path, "what": what, "backupFile": name,
                                "sha1": hashlib.sha1(data).hexdigest()})
    for file_name, data in (("Manifest.mbdb", media.manifest_mbdb(entries)),
                            ("Info.plist", media.info_plist(device, backup_date)),
                            ("Manifest.plist", media.manifest_plist(device, backup_date))):
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(data)
    expected["recordings"] = [{"fileName": name, "title": title} for name, title in listed_recordings()]
    expected["cameraRoll"] = camera_roll
    write_json(os.path.join(expected_dir, "newer.json"), expected)
