"""The hostile backup (testdata/hostile/): records whose texts try to break out
of a saved page (script, markup, attribute quotes, javascript: and file:
addresses) and whose names try to break out of the saved folder (../, /, a
300-byte name, Windows device names, control characters, NUL, empty names),
in contacts, messages and their attachments, WhatsApp chats and their media,
old-store notes, bookmarks, camera-roll photos and app documents.
expected/hostile.json lists the texts every saved page must show as text,
the names that must show too, and the files with the folder of the save
that takes each."""

import hashlib
import html
import os

import db_contacts
import db_messages
import db_notes_calendar
import db_whatsapp_photos
import media

# A script that ran leaves this attribute on the page's body.
RUN = "document.body.setAttribute('data-ran','1')"

# Texts that must show on a page as themselves.
HOSTILE_TEXTS = [
    "<script>%s</script>" % RUN,
    "\"><img src=x onerror=\"%s\">' onmouseover='%s'" % (RUN, RUN),
    "<img src=file:///etc/passwd> it's \"quoted\" & <b>bold</b> &amp;",
    "javascript:%s" % RUN,
    "file:///etc/passwd",
    "right\u202Eto-left\u200F marks",
    "bell\u0007 esc\u001B unit\u001F",
]

# Names that must neither leave the saved folder nor break a page. The ones
# without NUL must also show on the pages as text.
HOSTILE_NAMES = [
    "../../../escaped", "..", "a/b", "sub/../../up", "CON", "NUL", "com1", "LPT9.txt",
    "\u00e9" * 150, "x" * 300, "", "ctl\u0001\u001f\u007fname", "nul\u0000name", "back\\..\\slash",
    ".hidden", "trailing. ", "<script>%s</script>" % RUN,
]


def shown_names():
    return [name for name in HOSTILE_NAMES if name and "\u0000" not in name]


def build_address_book(w, rng):
    for statement in db_contacts.ADDRESS_BOOK_SCHEMA:
        w.sql(statement)
    label = w.insert("ABMultiValueLabel", {"value": "_$!<Mobile>!$_"})
    for i, name in enumerate(HOSTILE_NAMES):
        text = HOSTILE_TEXTS[i % len(HOSTILE_TEXTS)]
        person = w.insert("ABPerson", {"First": name, "Organization": text, "Note": text,
                                       "CreationDate": 473385600 + i, "ModificationDate": 473385600 + i,
                                       "StoreID": 0, "PersonLink": -1, "IsPreferredName": 1,
                                       "guid": "BAD00000-0000-0000-0000-%012d" % i})
        phone = "+1555000%04d" % i
        w.insert("ABMultiValue", {"record_id": person, "property": db_contacts.PROPERTY_PHONE, "identifier": 0,
                                  "label": label, "value": phone, "guid": "BAD10000-0000-0000-0000-%012d" % i})
        w.insert("ABMultiValue", {"record_id": person, "property": db_contacts.PROPERTY_EMAIL, "identifier": 1,
                                  "label": label, "value": text, "guid": "BAD20000-0000-0000-0000-%012d" % i})
        w.insert("ABPersonFullTextSearch", {"docid": person, "First": name, "Organization": text,
                                            "Phone": phone, "Email": text})


def attachment_name(name):
    return name + ".jpg"


def message_attachment_path(i, name):
    return "Library/SMS/Attachments/0b/%02d/%s" % (i, attachment_name(name))


def build_messages(w, rng):
    for statement in db_messages.SCHEMA:
        w.sql(statement)
    handles, chats = [], []
    for i, name in enumerate(HOSTILE_NAMES):
        # A handle's address is what the chat page names the person by.
        address = "%s@example.com" % name
        handles.append(w.insert("handle", {"id": address, "service": "iMessage", "uncanonicalized_id": address}))
        chats.append(w.insert("chat", {"guid": "iMessage;-;%d" % i, "style": 45, "state": 3,
                                       "chat_identifier": address, "service_name": "iMessage"}))
        w.insert("chat_handle_join", {"chat_id": chats[-1], "handle_id": handles[-1]})
    for i, name in enumerate(HOSTILE_NAMES):
        text = HOSTILE_TEXTS[i % len(HOSTILE_TEXTS)]
        message = w.insert("message", {"guid": "BAD-MESSAGE-%d" % i, "text": text, "handle_id": handles[i],
                                       "subject": name, "service": "iMessage",
                                       "date": db_messages.DATE_BASE + i * 60, "is_from_me": i % 2,
                                       "is_delivered": 1, "is_sent": i % 2, "cache_has_attachments": 1})
        w.insert("chat_message_join", {"chat_id": chats[i], "message_id": message})
        attachment = w.insert("attachment", {"guid": "BAD-ATTACHMENT-%d" % i,
                                             "created_date": db_messages.DATE_BASE + i,
                                             "filename": "~/" + message_attachment_path(i, name),
                                             "mime_type": "image/jpeg", "transfer_name": attachment_name(name),
                                             "total_bytes": 1000})
        w.insert("message_attachment_join", {"message_id": message, "attachment_id": attachment})


def whatsapp_media_path(i, name):
    return "Library/Media/15550000%03d@s.whatsapp.net/%s" % (i, attachment_name(name))


def build_whatsapp(w, rng):
    for statement in (db_whatsapp_photos.SESSION, db_whatsapp_photos.MEMBER, db_whatsapp_photos.MESSAGE_FIRST,
                      db_whatsapp_photos.MEDIA, db_whatsapp_photos.GROUP):
        w.sql(statement)
    for i, name in enumerate(HOSTILE_NAMES):
        jid = "15550000%03d@s.whatsapp.net" % i
        session = w.insert("ZWACHATSESSION", {"Z_ENT": 4, "Z_OPT": 1, "ZSESSIONTYPE": 0, "ZCONTACTJID": jid,
                                              "ZPARTNERNAME": name, "ZLASTMESSAGEDATE": db_whatsapp_photos.DATE + i})
        path = whatsapp_media_path(i, name)
        item = w.insert("ZWAMEDIAITEM", {"Z_ENT": 6, "Z_OPT": 1, "ZFILESIZE": 1000, "ZMEDIALOCALPATH": path,
                                         "ZXMPPTHUMBPATH": path[len("Library/"):], "ZTITLE": name})
        w.insert("ZWAMESSAGE", {"Z_ENT": 9, "Z_OPT": 1, "ZISFROMME": 0, "ZMESSAGETYPE": 0, "ZSORT": 2 * i + 1,
                                "ZCHATSESSION": session, "ZGROUPEVENTTYPE": 0,
                                "ZMESSAGEDATE": db_whatsapp_photos.DATE + 10 * i, "ZFROMJID": jid,
                                "ZSTANZAID": "BAD%d" % i, "ZTEXT": HOSTILE_TEXTS[i % len(HOSTILE_TEXTS)]})
        w.insert("ZWAMESSAGE", {"Z_ENT": 9, "Z_OPT": 1, "ZISFROMME": 1, "ZMESSAGETYPE": 1, "ZSORT": 2 * i + 2,
                                "ZCHATSESSION": session, "ZMEDIAITEM": item, "ZGROUPEVENTTYPE": 0,
                                "ZMESSAGEDATE": db_whatsapp_photos.DATE + 10 * i + 1, "ZTOJID": jid,
                                "ZSTANZAID": "BADM%d" % i})


def build_notes(w, rng):
    db_notes_calendar.create_notes_tables(w)
    # The store keeps a body as HTML: a typed text is escaped in it; the last
    # body is raw markup, of which the page keeps no tag.
    bodies = ["<div>%s</div>" % html.escape(text, quote=False) for text in HOSTILE_TEXTS]
    bodies.append("<div><script>%s</script><img src=x onerror=\"%s\"></div>" % (RUN, RUN))
    for i, body in enumerate(bodies):
        title = HOSTILE_NAMES[i % len(HOSTILE_NAMES)]
        note = w.insert("ZNOTE", {"Z_ENT": 3, "Z_OPT": 2, "ZCONTAINSCJK": 0, "ZCONTENTTYPE": 0, "ZDELETEDFLAG": 0,
                                  "ZEXTERNALFLAGS": 0, "ZINTEGERID": 100 + i, "ZISBOOKKEEPINGENTRY": 0,
                                  "ZBODY": i + 1, "ZSTORE": 1, "ZCREATIONDATE": db_notes_calendar.DATE + i,
                                  "ZMODIFICATIONDATE": db_notes_calendar.DATE + i, "ZGUID": "BAD-NOTE-%d" % i,
                                  "ZSUMMARY": title, "ZTITLE": title})
        w.insert("ZNOTEBODY", {"Z_ENT": 4, "Z_OPT": 2, "ZOWNER": note, "ZCONTENT": body})


def build_bookmarks(w, rng):
    w.sql(db_notes_calendar.bookmarks_create())
    root = w.insert("bookmarks", {"special_id": 0, "parent": 0, "type": 1, "title": "Root", "order_index": 0,
                                  "external_uuid": "Root"})
    for i, text in enumerate(HOSTILE_TEXTS):
        w.insert("bookmarks", {"parent": root, "type": 0, "title": text, "url": text, "order_index": i + 1,
                               "external_uuid": "BAD-BOOKMARK-%d" % i, "last_modified": 473385600.5})


# (DatabaseKind, domain, relative path, builder)
HOSTILE_DATABASES = [
    (1, "HomeDomain", "Library/SMS/sms.db", build_messages),
    (2, "HomeDomain", "Library/AddressBook/AddressBook.sqlitedb", build_address_book),
    (4, "HomeDomain", "Library/Notes/notes.sqlite", build_notes),
    (6, "HomeDomain", "Library/Safari/Bookmarks.db", build_bookmarks),
    (9, "AppDomain-net.whatsapp.WhatsApp", "Documents/ChatStorage.sqlite", build_whatsapp),
]


def hostile_files():
    """(domain, relative path, bytes, folder of the save that takes it) of
    every attachment, photo and document."""
    files = []
    for i, name in enumerate(HOSTILE_NAMES):
        picture = media.jpeg_bytes(60 + i, ("hostile %d" % i).encode())
        files.append(("MediaDomain", message_attachment_path(i, name), picture, "Message Attachment"))
        files.append(("AppDomain-net.whatsapp.WhatsApp", whatsapp_media_path(i, name),
                      media.jpeg_bytes(90 + i, ("whatsapp %d" % i).encode()), "WhatsApp Attachments"))
        files.append(("CameraRollDomain", "Media/DCIM/100APPLE/%s.JPG" % name,
                      media.jpeg_bytes(120 + i, ("roll %d" % i).encode()), "Camera Roll"))
        files.append(("AppDomain-com.example.hostile", "Documents/%s.pdf" % name,
                      b"%PDF-1.1\n% hostile " + str(i).encode() + b"\n", "AppsLibrary"))
    # An app whose identifier tries to leave the apps folder.
    files.append(("AppDomain-../../escaped", "Documents/report.pdf", b"%PDF-1.1\n% escaped app\n", "AppsLibrary"))
    return files


# The device's name names the saved folder: it tries to leave it too.
HOSTILE_DEVICE_NAME = "../../Hostile <i>iPhone</i>"


def write_hostile_backup(out, expected_dir, write_database, backup_name, write_json, device, backup_date,
                         file_time):
    folder = os.path.join(out, "hostile")
    os.makedirs(folder, exist_ok=True)
    entries = []
    for kind, domain, path, builder in HOSTILE_DATABASES:
        name = backup_name(domain, path)
        write_database(os.path.join(folder, name), builder, seed=kind)
        entries.append({"domain": domain, "relativePath": path, "time": file_time,
                        "size": os.path.getsize(os.path.join(folder, name))})
    written, saved = set(), []
    for i, (domain, path, data, saved_folder) in enumerate(hostile_files()):
        name = backup_name(domain, path)
        # Names that differ only in a NUL-free spelling share no backup file.
        assert name not in written, path
        written.add(name)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        entries.append({"domain": domain, "relativePath": path, "time": file_time + 60 * i, "size": len(data)})
        # A path that climbs out with ".." or holds NUL names no file a device
        # writes: the save may pass it over, as long as nothing lands outside.
        if ".." not in path.split("/") and "\u0000" not in path:
            saved.append({"domain": domain, "relativePath": path, "folder": saved_folder,
                          "sha1": hashlib.sha1(data).hexdigest()})
    device = dict(device, name=HOSTILE_DEVICE_NAME)
    for file_name, data in (("Manifest.mbdb", media.manifest_mbdb(entries)),
                            ("Info.plist", media.info_plist(device, backup_date)),
                            ("Manifest.plist", media.manifest_plist(device, backup_date))):
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(data)
    write_json(os.path.join(expected_dir, "hostile.json"), {"texts": HOSTILE_TEXTS, "names": shown_names(),
                                                            "files": saved})
