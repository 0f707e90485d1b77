"""The two WhatsApp chat stores and the photo library."""

from dbwriter import SERIAL_WIDTH_VALUES, plausible_code, plausible_date, plausible_flag, plausible_key  # noqa: F401
from shapes import guid

SESSION = ("CREATE TABLE ZWACHATSESSION ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
           "ZARCHIVED INTEGER, ZCONTACTABID INTEGER, ZFLAGS INTEGER, ZHIDDEN INTEGER, "
           "ZIDENTITYVERIFICATIONSTATE INTEGER, ZMESSAGECOUNTER INTEGER, ZREMOVED INTEGER, ZSESSIONTYPE INTEGER, "
           "ZSPOTLIGHTSTATUS INTEGER, ZUNREADCOUNT INTEGER, ZGROUPINFO INTEGER, ZLASTMESSAGE INTEGER, "
           "ZPROPERTIES INTEGER, ZLASTMESSAGEDATE TIMESTAMP, ZLOCATIONSHARINGENDDATE TIMESTAMP, "
           "ZCONTACTIDENTIFIER VARCHAR, ZCONTACTJID VARCHAR, ZETAG VARCHAR, ZLASTMESSAGETEXT VARCHAR, "
           "ZPARTNERNAME VARCHAR, ZSAVEDINPUT VARCHAR )")
MEMBER = ("CREATE TABLE ZWAGROUPMEMBER ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
          "ZCONTACTABID INTEGER, ZISACTIVE INTEGER, ZISADMIN INTEGER, ZSENDERKEYSENT INTEGER, ZCHATSESSION INTEGER, "
          "ZCONTACTIDENTIFIER VARCHAR, ZCONTACTNAME VARCHAR, ZMEMBERJID VARCHAR, ZFIRSTNAME VARCHAR )")
MESSAGE_FIRST = ("CREATE TABLE ZWAMESSAGE ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZDOCID INTEGER, "
                 "ZENCRETRYCOUNT INTEGER, ZFILTEREDRECIPIENTCOUNT INTEGER, ZFLAGS INTEGER, ZISFROMME INTEGER, "
                 "ZMESSAGEERRORSTATUS INTEGER, ZMESSAGESTATUS INTEGER, ZMESSAGETYPE INTEGER, ZTOJID VARCHAR, "
                 "ZSORT INTEGER, ZCHATSESSION INTEGER, ZGROUPMEMBER INTEGER, ZMEDIAITEM INTEGER, "
                 "ZGROUPEVENTTYPE INTEGER, ZMESSAGEDATE TIMESTAMP, ZFROMJID VARCHAR, ZMEDIASECTIONID VARCHAR, "
                 "ZPHASH VARCHAR, ZPUSHNAME VARCHAR, ZSTANZAID VARCHAR, ZTEXT VARCHAR )")
MESSAGE_SECOND = ("CREATE TABLE ZWAMESSAGE ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
                  "ZCHILDMESSAGESDELIVEREDCOUNT INTEGER, ZCHILDMESSAGESPLAYEDCOUNT INTEGER, "
                  "ZCHILDMESSAGESREADCOUNT INTEGER, ZDATAITEMVERSION INTEGER, ZDOCID INTEGER, ZENCRETRYCOUNT INTEGER, "
                  "ZFILTEREDRECIPIENTCOUNT INTEGER, ZFLAGS INTEGER, ZGROUPEVENTTYPE INTEGER, ZISFROMME INTEGER, "
                  "ZMESSAGEERRORSTATUS INTEGER, ZMESSAGESTATUS INTEGER, ZMESSAGETYPE INTEGER, ZSORT INTEGER, "
                  "ZSPOTLIGHTSTATUS INTEGER, ZSTARRED INTEGER, ZCHATSESSION INTEGER, ZGROUPMEMBER INTEGER, "
                  "ZLASTSESSION INTEGER, ZMEDIAITEM INTEGER, ZMESSAGEINFO INTEGER, ZPARENTMESSAGE INTEGER, "
                  "ZMESSAGEDATE TIMESTAMP, "
                  "ZSENTDATE TIMESTAMP, ZFROMJID VARCHAR, ZMEDIASECTIONID VARCHAR, ZPHASH VARCHAR, "
                  "ZPUSHNAME VARCHAR, ZSTANZAID VARCHAR, ZTEXT VARCHAR, ZTOJID VARCHAR )")
MEDIA = ("CREATE TABLE ZWAMEDIAITEM ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZFILESIZE INTEGER, "
         "ZMESSAGE INTEGER, ZMOVIEDURATION INTEGER, ZLATITUDE FLOAT, ZLONGITUDE FLOAT, ZAUTHORNAME VARCHAR, "
         "ZCOLLECTIONNAME VARCHAR, ZMEDIALOCALPATH VARCHAR, ZMEDIAURL VARCHAR, ZTHUMBNAILLOCALPATH VARCHAR, "
         "ZTITLE VARCHAR, ZVCARDNAME VARCHAR, ZVCARDSTRING VARCHAR, ZXMPPTHUMBPATH VARCHAR )")
GROUP = ("CREATE TABLE ZWAGROUPINFO ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZCHATSESSION INTEGER, "
         "ZLASTMESSAGEOWNER INTEGER, ZCREATIONDATE TIMESTAMP, ZCREATORJID VARCHAR, ZOWNERJID VARCHAR, "
         "ZPICTUREID VARCHAR, ZPICTUREPATH VARCHAR, ZSOURCEJID VARCHAR, ZSUBJECTOWNERJID VARCHAR )")

DATE = 473385600


def build_whatsapp(w, rng, second_store, media_paths):
    w.sql(SESSION)
    w.sql(MEMBER)
    w.sql(MESSAGE_SECOND if second_store else MESSAGE_FIRST)
    w.sql(MEDIA)
    w.sql(GROUP)
    jids = ["15551230001@s.whatsapp.net", "447700900123@s.whatsapp.net", "15551230003-1450000000@g.us"]
    sessions = []
    for i, jid in enumerate(jids):
        sessions.append(w.insert("ZWACHATSESSION", {"Z_ENT": 4, "Z_OPT": 5, "ZCONTACTABID": i + 1 if i < 2 else None,
                                                    "ZSESSIONTYPE": 1 if i == 2 else 0, "ZGROUPINFO": 1 if i == 2 else None,
                                                    "ZCONTACTJID": jid, "ZPARTNERNAME": ["Anna", "Jürgen", "Family 👪"][i],
                                                    "ZLASTMESSAGEDATE": DATE + i}))
    w.insert("ZWAGROUPINFO", {"Z_ENT": 3, "Z_OPT": 1, "ZCHATSESSION": sessions[2],
                              "ZPICTUREPATH": "Media/Profile/15551230003-1450000000.thumb"})
    for i, jid in enumerate(["15551230001@s.whatsapp.net", "447700900123@s.whatsapp.net", "@odd", "-x@y"]):
        w.insert("ZWAGROUPMEMBER", {"Z_ENT": 5, "Z_OPT": 1, "ZCONTACTABID": i, "ZISADMIN": 1 if i == 0 else 0,
                                    "ZISACTIVE": 1, "ZCHATSESSION": sessions[2], "ZCONTACTNAME": "Member %d" % i,
                                    "ZMEMBERJID": jid})
    media_ids = []
    for i, path in enumerate(media_paths):
        # The store names a file relative to the app's "Library/" folder; the
        # paths outside it name no file of the backup.
        thumb = path[len("Library/"):] if path.startswith("Library/") else path
        media_ids.append(w.insert("ZWAMEDIAITEM", {"Z_ENT": 6, "Z_OPT": 1, "ZFILESIZE": 1000 + i,
                                                   "ZMEDIALOCALPATH": path, "ZXMPPTHUMBPATH": thumb,
                                                   "ZTITLE": "Caption %d" % i}))
    media_ids.append(w.insert("ZWAMEDIAITEM", {"Z_ENT": 6, "Z_OPT": 1, "ZVCARDNAME": "Anna Berg",
                                               "ZVCARDSTRING": "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Berg\r\n"
                                                               "TEL:+15551230001\r\nEND:VCARD"}))
    add_group_chat(w, rng, [media_ids[0], media_ids[2], media_ids[3], media_ids[5], media_ids[-1]])
    texts = ["Hi!", "Line one\nline two", "Ünïcode ✓", "", None, "Group hello"]
    for i, text in enumerate(texts):
        group = i == 5
        w.insert("ZWAMESSAGE", {"Z_ENT": 9, "Z_OPT": 2, "ZISFROMME": i % 2, "ZMESSAGETYPE": 1 if i == 3 else 0,
                                "ZSORT": i + 1, "ZCHATSESSION": sessions[2 if group else i % 2],
                                "ZGROUPMEMBER": 1 if group else None, "ZMEDIAITEM": media_ids[0] if i == 3 else None,
                                "ZGROUPEVENTTYPE": 0, "ZMESSAGEDATE": DATE + 100 * i + (0.5 if i % 2 else 0),
                                "ZFROMJID": jids[2] if group else (None if i % 2 else jids[i % 2]),
                                "ZTOJID": jids[i % 2] if i % 2 else None,
                                "ZPUSHNAME": "Anna" if group else None, "ZSTANZAID": guid(rng)[:20], "ZTEXT": text})
    gone = []
    for i, width in enumerate(SERIAL_WIDTH_VALUES):
        date = DATE + 5000 + i + (0.5 if i % 2 else 0)  # 4-byte integer or real: the carving anchor
        gone.append(w.insert("ZWAMESSAGE", {"Z_ENT": 9, "Z_OPT": width, "ZISFROMME": plausible_flag(i), "ZMESSAGETYPE": plausible_code(i),
                                            "ZSORT": width, "ZCHATSESSION": plausible_key(i), "ZGROUPMEMBER": plausible_key(i),
                                            "ZMEDIAITEM": plausible_key(i), "ZGROUPEVENTTYPE": plausible_code(i), "ZMESSAGEDATE": date,
                                            "ZFROMJID": "15559990%03d@s.whatsapp.net" % i, "ZPUSHNAME": "Gone",
                                            "ZSTANZAID": guid(rng)[:20], "ZTEXT": "Deleted WhatsApp %d" % i,
                                            "ZTOJID": "15558880%03d@s.whatsapp.net" % i,
                                            "ZMEDIASECTIONID": "2016-01", "ZPHASH": "p"}))
    gone_sessions = [w.insert("ZWACHATSESSION", {"Z_ENT": 4, "Z_OPT": 1, "ZCONTACTABID": width, "ZFLAGS": width,
                                                 "ZCONTACTJID": jid, "ZETAG": "e", "ZLASTMESSAGETEXT": "last",
                                                 "ZPARTNERNAME": "Gone partner", "ZSAVEDINPUT": ""})
                     for width, jid in ((100, "447700900999@s.whatsapp.net"), (1000, "4477009009999@s.whatsapp.net"))]
    gone_members = [w.insert("ZWAGROUPMEMBER", {"Z_ENT": 5, "Z_OPT": 1, "ZCONTACTABID": width, "ZISACTIVE": 0,
                                                "ZISADMIN": 0, "ZCHATSESSION": sessions[2],
                                                "ZCONTACTNAME": "Gone member", "ZMEMBERJID": "447700900777@s.whatsapp.net"})
                    for width in (5, 100000)]
    w.insert("ZWAMESSAGE", {"Z_ENT": 9, "Z_OPT": 1, "ZMESSAGEDATE": DATE, "ZTEXT": "Kept"})
    spread = w.insert_spread("ZWAMESSAGE", [
        {"Z_ENT": 9, "Z_OPT": width, "ZFLAGS": width, "ZISFROMME": plausible_flag(i), "ZSORT": width, "ZCHATSESSION": plausible_key(i),
         "ZMEDIAITEM": plausible_key(i), "ZMESSAGEDATE": DATE + 6000 + i + (0.5 if i % 2 else 0),
         "ZFROMJID": "15557770%03d@s.whatsapp.net" % i, "ZSTANZAID": guid(rng)[:20], "ZTEXT": "Spread WhatsApp %d" % i}
        for i, width in enumerate(SERIAL_WIDTH_VALUES)],
        lambda i: {"Z_ENT": 9, "Z_OPT": 1, "ZMESSAGEDATE": DATE + 7000 + i, "ZTEXT": "Filler " + "w" * 1200})
    w.insert("ZWACHATSESSION", {"Z_ENT": 4, "Z_OPT": 1, "ZCONTACTJID": "1@s.whatsapp.net"})
    w.insert("ZWAGROUPMEMBER", {"Z_ENT": 5, "Z_OPT": 1, "ZMEMBERJID": "2@s.whatsapp.net"})
    bulk = w.insert_bulk("ZWAMESSAGE", lambda i: {"Z_ENT": 9, "Z_OPT": 1, "ZMESSAGEDATE": DATE + 7000 + i,
                                                  "ZTEXT": "Filler " + "w" * 1200}, [
        {"Z_ENT": 9, "Z_OPT": width, "ZFLAGS": width, "ZISFROMME": plausible_flag(i), "ZSORT": width, "ZCHATSESSION": plausible_key(i),
         "ZMEDIAITEM": plausible_key(i), "ZMESSAGEDATE": DATE + 8000 + i + (0.5 if i % 2 else 0),
         "ZFROMJID": "15556660%03d@s.whatsapp.net" % i, "ZSTANZAID": guid(rng)[:20], "ZTEXT": "Bulk WhatsApp %d" % i}
        for i, width in enumerate(SERIAL_WIDTH_VALUES * 12)])
    w.delete("ZWAMESSAGE", gone, "one-at-a-time")
    w.delete("ZWAMESSAGE", spread, "one-at-a-time")
    w.delete("ZWAMESSAGE", bulk, "bulk")
    w.delete("ZWACHATSESSION", gone_sessions, "one-at-a-time")
    w.delete("ZWAGROUPMEMBER", gone_members, "one-at-a-time")


# The group chat's members: (name, number).
GROUP_MEMBERS = [("Clara", "15551230011"), ("Dev", "15551230012"), ("Eli", "15551230013")]


def add_group_chat(w, rng, media_ids):
    """A group chat with every message type a transcript shows (text, picture,
    video, audio, contact card, location, document), sent and received, with
    captions, and the group events: subject changed, joined, left, removed,
    broadcast list, group created. media_ids: the picture, video, audio,
    document and contact-card items made before."""
    picture, video, audio, document, card = media_ids
    place = w.insert("ZWAMEDIAITEM", {"Z_ENT": 6, "Z_OPT": 1, "ZLATITUDE": 48.2085, "ZLONGITUDE": 16.3731,
                                      "ZVCARDNAME": "Stephansplatz", "ZTITLE": "Meet here"})
    jid = "15551230011-1460000000@g.us"
    session = w.insert("ZWACHATSESSION", {"Z_ENT": 4, "Z_OPT": 3, "ZSESSIONTYPE": 1, "ZCONTACTJID": jid,
                                          "ZPARTNERNAME": "Hiking club", "ZLASTMESSAGEDATE": DATE + 900})
    w.insert("ZWAGROUPINFO", {"Z_ENT": 3, "Z_OPT": 1, "ZCHATSESSION": session, "ZCREATORJID": jid})
    members = [w.insert("ZWAGROUPMEMBER", {"Z_ENT": 5, "Z_OPT": 1, "ZISACTIVE": 1, "ZISADMIN": 0,
                                           "ZCHATSESSION": session, "ZCONTACTNAME": name,
                                           "ZMEMBERJID": number + "@s.whatsapp.net"})
               for name, number in GROUP_MEMBERS]
    # (from me, type, media item, group event, member, text)
    messages = [(0, 6, None, 12, members[0], None), (0, 6, None, 2, members[1], None), (1, 6, None, 2, None, None),
                (0, 0, None, 0, members[0], "Welcome, all"), (1, 0, None, 0, None, "Thanks!"),
                (0, 1, picture, 0, members[1], None), (1, 1, picture, 0, None, None),
                (0, 2, video, 0, members[2], None), (1, 2, video, 0, None, None),
                (0, 3, audio, 0, members[0], None), (1, 3, audio, 0, None, None),
                (0, 4, card, 0, members[1], None), (1, 4, card, 0, None, None),
                (0, 5, place, 0, members[2], None), (1, 5, place, 0, None, None),
                (0, 8, document, 0, members[0], "report.pdf"), (1, 8, document, 0, None, "report.pdf"),
                (0, 6, None, 1, members[2], "Summit 2016"), (1, 6, None, 1, None, "Hiking club"),
                (0, 6, None, 7, members[1], None), (0, 6, None, 3, members[2], None), (1, 6, None, 3, None, None),
                (1, 6, None, 8, None, "3")]
    for i, (mine, kind, item, event, member, text) in enumerate(messages):
        w.insert("ZWAMESSAGE", {"Z_ENT": 9, "Z_OPT": 2, "ZISFROMME": mine, "ZMESSAGETYPE": kind, "ZSORT": 100 + i,
                                "ZCHATSESSION": session, "ZGROUPMEMBER": member, "ZMEDIAITEM": item,
                                "ZGROUPEVENTTYPE": event, "ZMESSAGEDATE": DATE + 800 + i,
                                "ZFROMJID": None if mine else jid, "ZTOJID": jid if mine else None,
                                "ZPUSHNAME": None if mine else "Push %d" % i, "ZSTANZAID": guid(rng)[:20],
                                "ZTEXT": text})


def place_blob(strings):
    out = bytearray(b"bplist00\x01\x02\x22\x03abc")
    for s in strings:
        raw = s.encode("latin-1")
        out += b"\x10Z" + bytes([len(raw)]) + raw
    return bytes(out)


# The photo library's tables other than the album join, whose name and
# columns change between releases: the asset table ({} its name, ZGENERICASSET
# or from iOS 14 on ZASSET), the albums and the assets' extra attributes.
ASSET_TABLE = ("CREATE TABLE {} ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
               "ZCOMPLETE INTEGER, ZFAVORITE INTEGER, ZHIDDEN INTEGER, ZKIND INTEGER, ZKINDSUBTYPE INTEGER, "
               "ZTRASHEDSTATE INTEGER, ZADDITIONALATTRIBUTES INTEGER, ZDATECREATED TIMESTAMP, ZDURATION FLOAT, "
               "ZMODIFICATIONDATE TIMESTAMP, ZAVALANCHEUUID VARCHAR, ZDIRECTORY VARCHAR, ZFILENAME VARCHAR, "
               "ZUNIFORMTYPEIDENTIFIER VARCHAR, ZUUID VARCHAR )")
ALBUM_TABLE = ("CREATE TABLE ZGENERICALBUM ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
               "ZCACHEDCOUNT INTEGER, ZCACHEDPHOTOSCOUNT INTEGER, ZCACHEDVIDEOSCOUNT INTEGER, ZKIND INTEGER, "
               "ZTITLE VARCHAR, ZUUID VARCHAR )")
ATTRIBUTES_TABLE = ("CREATE TABLE ZADDITIONALASSETATTRIBUTES ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, "
                    "Z_OPT INTEGER, ZASSET INTEGER, ZCAMERACAPTUREDEVICE INTEGER, ZORIGINALFILENAME VARCHAR, "
                    "ZREVERSELOCATIONDATA BLOB )")


def build_photos(w, rng, assets):
    """assets: (directory, file name, kind subtype, duration, favourite)."""
    w.sql(ASSET_TABLE.format("ZGENERICASSET"))
    w.sql(ALBUM_TABLE)
    w.sql("CREATE TABLE Z_16ASSETS ( Z_16ALBUMS INTEGER, Z_23ASSETS INTEGER, Z_FOK_23ASSETS INTEGER, "
          "PRIMARY KEY (Z_16ALBUMS, Z_23ASSETS) )")
    w.sql(ATTRIBUTES_TABLE)
    ids = []
    for i, (directory, name, subtype, duration, favourite) in enumerate(assets):
        ids.append(w.insert("ZGENERICASSET", {"Z_ENT": 23, "Z_OPT": 4, "ZCOMPLETE": 1, "ZFAVORITE": favourite,
                                              "ZKIND": 1 if duration else 0, "ZKINDSUBTYPE": subtype,
                                              "ZTRASHEDSTATE": 1 if i == 2 else 0,
                                              "ZDATECREATED": DATE + i * 86400 + 0.5, "ZDURATION": duration,
                                              "ZMODIFICATIONDATE": DATE + i * 86400 + 10,
                                              "ZAVALANCHEUUID": guid(rng) if i == 1 else None,
                                              "ZDIRECTORY": directory, "ZFILENAME": name, "ZUUID": guid(rng)}))
        places = [["Infinite Loop", "Cupertino", "CA", "United States", "Fifth"], [], ["Wien"]][i % 3]
        attributes = w.insert("ZADDITIONALASSETATTRIBUTES", {"Z_ENT": 2, "Z_OPT": 1, "ZASSET": ids[-1],
                                                             "ZCAMERACAPTUREDEVICE": i % 2, "ZORIGINALFILENAME": name,
                                                             "ZREVERSELOCATIONDATA": place_blob(places) if places else None})
        # The place text a reader takes from the blob: its first four strings.
        w.extra.setdefault("placeNames", {})[str(attributes)] = ",".join(places[:4])
    albums = [w.insert("ZGENERICALBUM", {"Z_ENT": 16, "Z_OPT": 1, "ZCACHEDCOUNT": len(ids), "ZCACHEDPHOTOSCOUNT": 2,
                                         "ZCACHEDVIDEOSCOUNT": 1, "ZKIND": 2, "ZTITLE": title, "ZUUID": guid(rng)})
              for title in ("Holidays", "Ünïcode album", "")]
    for i, asset in enumerate(ids):
        w.insert("Z_16ASSETS", {"Z_16ALBUMS": albums[i % 2], "Z_23ASSETS": asset, "Z_FOK_23ASSETS": 1024 * i})
