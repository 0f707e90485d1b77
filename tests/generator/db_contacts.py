"""The address book, its contact pictures and the two call stores."""

from dbwriter import SERIAL_WIDTH_VALUES, plausible_code, plausible_date, plausible_flag, plausible_key  # noqa: F401
from shapes import guid, phone
import media

PERSON_COLUMNS = [
    "First TEXT", "Last TEXT", "Middle TEXT", "FirstPhonetic TEXT", "MiddlePhonetic TEXT", "LastPhonetic TEXT",
    "Organization TEXT", "Department TEXT", "Note TEXT", "Kind INTEGER", "Birthday TEXT", "JobTitle TEXT",
    "Nickname TEXT", "Prefix TEXT", "Suffix TEXT", "FirstSort TEXT", "LastSort TEXT", "CreationDate INTEGER",
    "ModificationDate INTEGER", "CompositeNameFallback TEXT", "ExternalIdentifier TEXT",
    "ExternalModificationTag TEXT", "ExternalUUID TEXT", "StoreID INTEGER", "DisplayName TEXT",
    "ExternalRepresentation BLOB", "FirstSortSection TEXT", "LastSortSection TEXT",
    "FirstSortLanguageIndex INTEGER DEFAULT 2147483647", "LastSortLanguageIndex INTEGER DEFAULT 2147483647",
    "PersonLink INTEGER DEFAULT -1", "ImageURI TEXT", "IsPreferredName INTEGER DEFAULT 1",
    "guid TEXT DEFAULT (NULL)", "PhonemeData TEXT", "AlternateBirthday TEXT", "MapsData TEXT",
    "FirstPronunciation TEXT", "MiddlePronunciation TEXT", "LastPronunciation TEXT", "OrganizationPhonetic TEXT",
    "OrganizationPronunciation TEXT", "PreviousFamilyName TEXT",
]

FULLTEXT_COLUMNS = ["First", "Last", "Middle", "FirstPhonetic", "MiddlePhonetic", "LastPhonetic", "Organization",
                    "Department", "Note", "Birthday", "JobTitle", "Nickname", "Prefix", "Suffix", "DisplayName",
                    "Phone", "Email", "Address", "SocialProfile", "URL", "RelatedNames", "IM", "Date",
                    "SupplementalCompositeNameTerms"]

ADDRESS_BOOK_SCHEMA = [
    "CREATE TABLE ABPerson (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, " + ", ".join(PERSON_COLUMNS) + ")",
    "CREATE TABLE ABMultiValue (UID INTEGER PRIMARY KEY, record_id INTEGER, property INTEGER, "
    "identifier INTEGER, label INTEGER, value TEXT, guid TEXT)",
    "CREATE TABLE ABMultiValueEntry (parent_id INTEGER, key INTEGER, value TEXT, UNIQUE(parent_id, key))",
    "CREATE TABLE ABMultiValueLabel (value TEXT, UNIQUE(value))",
    "CREATE TABLE ABMultiValueEntryKey (value TEXT, UNIQUE(value))",
    "CREATE TABLE ABPersonSearchKey (person_id INTEGER, source_id INTEGER, SearchKey BLOB, "
    "UNIQUE(person_id, source_id))",
    "CREATE TABLE ABPersonLink (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
    "PreferredImagePersonID INTEGER, PreferredNamePersonID INTEGER)",
    "CREATE VIRTUAL TABLE ABPersonFullTextSearch USING fts4(" + ", ".join(FULLTEXT_COLUMNS) + ")",
]

PEOPLE = [
    {"First": "Anna", "Last": "Berg", "Organization": "Acme", "Department": "R&D", "JobTitle": "Engineer",
     "Note": "Met at the\r\nconference", "Birthday": "-31536000.0", "Nickname": "Annie"},
    {"First": "Jürgen", "Last": "Ölmann", "Middle": "K.", "Prefix": "Dr.", "Suffix": "Jr.",
     "FirstPhonetic": "yur-gen", "LastPhonetic": "ol-man", "Birthday": "-12498235200.0",
     "AlternateBirthday": "{calendarIdentifier=chinese}"},
    {"First": "李", "Last": "小龙", "Organization": "", "Note": None},
    {"Organization": "Plumbing & Sons", "Kind": 1, "PreviousFamilyName": "Smith"},
    {"First": "Zoë", "Last": None, "Note": "A long note " + "z" * 4300, "FirstPronunciation": "zo-ee",
     "MiddlePronunciation": "m", "LastPronunciation": "l"},
]

PROPERTY_PHONE, PROPERTY_EMAIL, PROPERTY_ADDRESS, PROPERTY_DATE, PROPERTY_URL = 3, 4, 5, 12, 22


def build_address_book(w, rng):
    for statement in ADDRESS_BOOK_SCHEMA:
        w.sql(statement)
    labels = ["_$!<Mobile>!$_", "_$!<Home>!$_", "_$!<Work>!$_", "iPhone", "_$!<Anniversary>!$_"]
    label_ids = w.insert_many("ABMultiValueLabel", [{"value": v} for v in labels])
    key_ids = w.insert_many("ABMultiValueEntryKey", [{"value": v} for v in
                                                     ["Street", "City", "State", "ZIP", "Country", "CountryCode"]])
    person_ids = []
    for i, person in enumerate(PEOPLE):
        row = dict(person)
        row.update({"CreationDate": 473385600 + i * 86400, "ModificationDate": 473385600 + i * 86400 + 5,
                    "FirstSort": bytes([0x2B, 0x31 + i, 0x2F, 0x01]).decode("latin-1"),
                    "guid": guid(rng) + (":ABPerson" if i % 2 else ""), "PersonLink": -1 if i != 1 else 1,
                    "IsPreferredName": 1, "StoreID": 0})
        person_ids.append(w.insert("ABPerson", row))
    values = []
    for i, pid in enumerate(person_ids):
        values.append({"record_id": pid, "property": PROPERTY_PHONE, "identifier": 0, "label": label_ids[0],
                       "value": phone(rng), "guid": guid(rng)})
        values.append({"record_id": pid, "property": PROPERTY_EMAIL, "identifier": 1, "label": label_ids[1],
                       "value": "person%d@example.com" % i, "guid": guid(rng)})
    values.append({"record_id": person_ids[0], "property": PROPERTY_DATE, "identifier": 2, "label": label_ids[4],
                   "value": "315532800", "guid": guid(rng)})
    values.append({"record_id": person_ids[0], "property": PROPERTY_DATE, "identifier": 3, "label": label_ids[4],
                   "value": "", "guid": guid(rng)})
    values.append({"record_id": person_ids[1], "property": PROPERTY_URL, "identifier": 4, "label": label_ids[3],
                   "value": "https://example.com/~jk", "guid": guid(rng)})
    address = w.insert("ABMultiValue", {"record_id": person_ids[0], "property": PROPERTY_ADDRESS, "identifier": 5,
                                        "label": label_ids[2], "value": None, "guid": guid(rng)})
    w.insert_many("ABMultiValue", values)
    for key, value in zip(key_ids, ["1 Infinite Loop", "Cupertino", "CA", "95014", "United States", "us"]):
        w.insert("ABMultiValueEntry", {"parent_id": address, "key": key, "value": value})
    w.insert("ABMultiValueEntry", {"parent_id": 4242, "key": key_ids[1], "value": "Orphan City"})
    for i, pid in enumerate(person_ids):
        w.insert("ABPersonSearchKey", {"person_id": pid, "source_id": 0,
                                       "SearchKey": bytes([0x2B, 0x31 + i, 0x2F, 0x37, 0x01, 0x08])})
        person = PEOPLE[i]
        w.insert("ABPersonFullTextSearch", {"docid": pid, "First": person.get("First"), "Last": person.get("Last"),
                                            "Organization": person.get("Organization"),
                                            "Phone": "%s %s" % (phone(rng), phone(rng)) if i % 2 else phone(rng),
                                            "Email": "person%d@example.com" % i,
                                            "Address": "1 Infinite Loop\nCupertino\nCA" if i == 0 else "",
                                            "URL": "https://example.com/%d" % i})
    w.insert("ABPersonLink", {"name": "Jürgen Ölmann", "PreferredImagePersonID": person_ids[1],
                              "PreferredNamePersonID": person_ids[1]})
    odd_values = build_odd_contacts(w)

    # Deleted contacts with the 36- and the 45-character guid, their values and search rows.
    gone = []
    for i, width in enumerate(SERIAL_WIDTH_VALUES):
        gone.append(w.insert("ABPerson", {
            "First": "Gone%d" % i, "Last": "Person", "Organization": "Deleted Inc" if i % 2 else None,
            "Kind": width, "CreationDate": plausible_date(i), "ModificationDate": width, "StoreID": width,
            "guid": guid(rng) + (":ABPerson" if i % 2 else ""), "Birthday": "0.0" if i == 3 else None,
            "FirstSort": "+G/" + str(i)}))
        w.insert("ABMultiValue", {"record_id": plausible_key(i), "property": PROPERTY_PHONE if i % 2 else PROPERTY_DATE,
                                  "identifier": width, "label": plausible_key(i),
                                  "value": phone(rng) if i % 2 else "473385600", "guid": guid(rng)})
        w.insert("ABPersonFullTextSearch", {"docid": gone[-1], "First": "Gone%d" % i, "Last": "Person",
                                            "Phone": phone(rng), "Email": "gone%d@example.com" % i})
        w.insert("ABPersonSearchKey", {"person_id": gone[-1], "source_id": 0, "SearchKey": b"+G/\x01\x08"})
    keep = w.insert("ABPerson", {"First": "Kept", "Last": "Last", "guid": guid(rng)})
    values = [r[0] for r in w.sql("SELECT UID FROM ABMultiValue WHERE value NOT LIKE '%@%' ORDER BY UID DESC LIMIT 11")]
    spread_people, spread_values, spread_search = spread_contacts(w, rng)
    bulk = bulk_contacts(w, rng)
    w.delete("ABPerson", gone, "one-at-a-time")
    w.delete("ABMultiValue", values, "one-at-a-time")
    w.delete("ABMultiValue", odd_values, "one-at-a-time")
    w.delete("ABPersonFullTextSearch_content", gone, "one-at-a-time")
    w.delete("ABPerson", spread_people, "one-at-a-time")
    w.delete("ABMultiValue", spread_values, "one-at-a-time")
    # Highest cells first: each freed cell joins the freeblock below it and
    # keeps its record header, which the full-text signature needs.
    w.delete("ABPersonFullTextSearch_content", sorted(spread_people, reverse=True), "one-at-a-time")
    w.delete("ABPersonSearchKey", sorted(spread_search, reverse=True), "one-at-a-time")
    w.delete("ABPersonSearchKey", [r[0] for r in w.sql("SELECT rowid FROM ABPersonSearchKey WHERE person_id IN (%s)"
                                                       % ",".join(map(str, gone)))], "one-at-a-time")
    # Last, so that no later insert takes the freed pages.
    for table, ids in bulk:
        w.delete(table, ids, "bulk")
    return keep


# ---- Odd and hostile contacts (for the contact rows, lookups and writers) ----
# Texts that must come out of every writer as themselves: markup, vCard
# separators, a path, an emoji, a name far longer than a file name allows.
HOSTILE_FIRST = 'Semi;colon\\Back:slash/Slash <script>alert(1)</script>'
HOSTILE_LAST = '<img src=file:x.png> \U0001F600'
LONG_CJK_NAME = "".join(chr(0x4E00 + (i * 37) % 20000) for i in range(300))
PROPERTY_IM, PROPERTY_SOCIAL = 13, 46
# Row ids the odd persons get (right after PEOPLE): the hostile person, the
# long-named one and the linked pair, whose second card holds the picture.
ODD_PERSON_IDS = [len(PEOPLE) + 1, len(PEOPLE) + 2, len(PEOPLE) + 3, len(PEOPLE) + 4]
LINKED_PICTURE_PERSON = ODD_PERSON_IDS[3]
ODD_LINK = 77
# An owner no person has, holding live values and one deleted value.
ODD_OWNER_WITHOUT_PERSON = 4343


def build_odd_contacts(w):
    """The odd persons, their values and search rows; returns the ids of the
    values to delete one at a time."""
    rows = [
        {"First": HOSTILE_FIRST, "Last": HOSTILE_LAST, "Organization": "Org; <b>bold</b> & \"quoted\"",
         "JobTitle": "it's", "Note": "line one\nline two; back\\slash"},
        {"First": LONG_CJK_NAME},
        {"First": "Linda", "Last": "Linked", "PersonLink": ODD_LINK, "IsPreferredName": 1,
         "Note": "preferred card"},
        {"First": "Linda", "Last": "Work", "PersonLink": ODD_LINK, "IsPreferredName": 0,
         "Organization": "Linked Works", "Note": "work card"},
    ]
    ids = []
    for i, row in enumerate(rows):
        row = dict(row)
        row.setdefault("PersonLink", -1)
        row.setdefault("IsPreferredName", 1)
        row.update({"CreationDate": 473900000 + i, "ModificationDate": 473900000 + i, "StoreID": 0,
                    "guid": "0DD00000-0000-0000-0000-%012d" % i})
        ids.append(w.insert("ABPerson", row))
    assert ids == ODD_PERSON_IDS, ids
    custom_label = w.insert("ABMultiValueLabel", {"value": "Bürofax ;:"})
    facebook_label = w.insert("ABMultiValueLabel", {"value": "facebook"})
    service_key = w.insert("ABMultiValueEntryKey", {"value": "service"})
    username_key = w.insert("ABMultiValueEntryKey", {"value": "username"})
    hostile, long_named, linked, linked_work = ids

    def value(owner, prop, label, text, identifier):
        return w.insert("ABMultiValue", {"record_id": owner, "property": prop, "identifier": identifier,
                                         "label": label, "value": text,
                                         "guid": "0DD10000-0000-0000-0000-%012d" % identifier})

    value(hostile, PROPERTY_PHONE, custom_label, "+1 555-0100;ext=2", 0)
    value(hostile, PROPERTY_EMAIL, 0, "<script>@example.com", 1)
    skype = value(hostile, PROPERTY_IM, 0, None, 2)
    for key, text in [(service_key, "Skype"), (username_key, "hostile.skype")]:
        w.insert("ABMultiValueEntry", {"parent_id": skype, "key": key, "value": text})
    profile = value(hostile, PROPERTY_SOCIAL, facebook_label, None, 3)
    for key, text in [(service_key, "facebook"), (username_key, "hostile.fb")]:
        w.insert("ABMultiValueEntry", {"parent_id": profile, "key": key, "value": text})
    value(long_named, PROPERTY_PHONE, 0, "+15550000300", 4)
    value(linked, PROPERTY_PHONE, 0, "+15550000077", 5)
    value(linked_work, PROPERTY_EMAIL, 0, "linda@linked.example", 6)
    value(ODD_OWNER_WITHOUT_PERSON, PROPERTY_PHONE, 0, "+15550004343", 7)
    value(ODD_OWNER_WITHOUT_PERSON, PROPERTY_EMAIL, 0, "orphan@example.com", 8)
    gone = value(ODD_OWNER_WITHOUT_PERSON, PROPERTY_PHONE, 0, "+15550004344", 9)
    w.insert("ABPersonLink", {"name": "Linda Linked", "PreferredImagePersonID": linked_work,
                              "PreferredNamePersonID": linked})
    w.insert("ABPersonFullTextSearch", {"docid": hostile, "First": HOSTILE_FIRST, "Last": HOSTILE_LAST,
                                        "Phone": "+15550100", "Email": "<script>@example.com"})
    w.insert("ABPersonFullTextSearch", {"docid": linked, "First": "Linda", "Last": "Linked",
                                        "Phone": "+15550000077"})
    return [gone]


def bulk_contacts(w, rng):
    """Contacts, values and search rows to be deleted in bulk, behind every
    other row: the leaf pages they fill go to the freelist. Returns (table,
    ids) pairs."""
    width = lambda i: SERIAL_WIDTH_VALUES[i % len(SERIAL_WIDTH_VALUES)]  # noqa: E731
    filler_note = "Kept filler " + "k" * 1100
    people = w.insert_bulk("ABPerson", lambda i: {"First": "Filler%d" % i, "Note": filler_note, "guid": guid(rng)}, [
        {"First": "Bulk%d" % i, "Last": "Person", "Organization": "Bulk Inc" if i % 2 else None,
         "Kind": width(i), "CreationDate": plausible_date(i), "StoreID": width(i), "guid": guid(rng),
         "FirstSort": "+B/" + str(i)} for i in range(120)])
    values = w.insert_bulk("ABMultiValue", lambda i: {"record_id": 1, "property": PROPERTY_URL, "guid": guid(rng),
                                                      "value": "https://example.com/" + "f" * 1100}, [
        {"record_id": plausible_key(i), "property": PROPERTY_PHONE, "identifier": width(i), "label": plausible_key(i),
         "value": phone(rng), "guid": guid(rng)} for i in range(150)])
    # The kept full-text rows take the row ids of the seven kept persons in
    # front of the bulk ones, so they lie between the spread rows and these.
    for i in range(7):
        w.insert("ABPersonFullTextSearch", {"docid": people[0] - 7 + i, "First": "Filler", "Note": filler_note})
    for i, person in enumerate(people):
        w.insert("ABPersonFullTextSearch", {"docid": person, "First": "Bulk%d" % i, "Last": "Person",
                                            "Phone": phone(rng), "Email": "bulk%d@example.com" % i})
    search = w.insert_bulk("ABPersonSearchKey", lambda i: {"person_id": 6000 + i, "source_id": 0,
                                                           "SearchKey": b"+F/" + bytes(1100)}, [
        {"person_id": 8000 + i, "source_id": width(i), "SearchKey": b"+B/\x01\x08"} for i in range(360)])
    return [("ABPerson", people), ("ABMultiValue", values), ("ABPersonFullTextSearch_content", people),
            ("ABPersonSearchKey", search)]


def spread_contacts(w, rng):
    """Contacts, values and search rows in every serial-type width, placed
    between kept rows over several pages, to be deleted one at a time."""
    filler_note = "Kept filler " + "k" * 1100
    people = w.insert_spread("ABPerson", [
        {"First": "Spread%d" % i, "Last": "Person", "Organization": "Spread Inc" if i % 2 else None,
         "Kind": width, "CreationDate": plausible_date(i), "StoreID": width, "guid": guid(rng), "FirstSort": "+S/" + str(i)}
        for i, width in enumerate(SERIAL_WIDTH_VALUES)],
        lambda i: {"First": "Filler%d" % i, "Note": filler_note, "guid": guid(rng)})
    values = w.insert_spread("ABMultiValue", [
        {"record_id": plausible_key(i), "property": PROPERTY_PHONE, "identifier": width, "label": plausible_key(i),
         "value": phone(rng), "guid": guid(rng)} for i, width in enumerate(SERIAL_WIDTH_VALUES)],
        lambda i: {"record_id": 1, "property": PROPERTY_URL, "value": "https://example.com/" + "f" * 1100,
                   "guid": guid(rng)})
    w.insert_spread("ABPersonFullTextSearch", [
        {"docid": person, "First": "Spread%d" % i, "Last": "Person", "Phone": phone(rng),
         "Email": "spread%d@example.com" % i} for i, person in enumerate(people)],
        # Full-text rows are keyed by the person: a filler takes the row id of
        # the filler person behind the fourth spread person.
        lambda i: {"docid": people[i] + 1, "First": "Filler", "Note": "Kept filler " + "k" * 3000}, every=4)
    search = w.insert_spread("ABPersonSearchKey", [
        {"person_id": person, "source_id": width, "SearchKey": b"+S/\x01\x08"}
        for person, width in zip(people, SERIAL_WIDTH_VALUES)],
        lambda i: {"person_id": 6000 + i, "source_id": 0, "SearchKey": b"+F/" + bytes(3000)}, every=4)
    return people, values, search


def build_images(w, rng):
    w.sql("CREATE TABLE ABFullSizeImage (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, record_id INTEGER, "
          "crop_x INTEGER, crop_y INTEGER, crop_width INTEGER, data BLOB, UNIQUE(record_id))")
    pictures = {}
    for i, record_id in enumerate([1, 2, 3, LINKED_PICTURE_PERSON]):
        comment = b"contact picture %d " % record_id + (b"p" * 9000 if i == 2 else b"")
        pictures[record_id] = media.jpeg_bytes(100 + 20 * i, comment)
        w.insert("ABFullSizeImage", {"record_id": record_id, "crop_x": 0, "crop_y": 0, "crop_width": 8,
                                     "data": pictures[record_id]})
    # A table whose data column comes before record_id.
    return pictures


def build_call_history(w, rng):
    w.sql("CREATE TABLE _SqliteDatabaseProperties (key TEXT, value TEXT, UNIQUE(key))")
    w.sql("CREATE TABLE call (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, address TEXT, date INTEGER, "
          "duration INTEGER, flags INTEGER, id INTEGER, name TEXT, country_code TEXT, network_code TEXT, "
          "read INTEGER, assisted INTEGER, face_time_data BLOB, originalAddress TEXT)")
    rows = []
    for i in range(8):
        rows.append({"address": phone(rng) if i != 5 else "", "date": 1451606400 + i * 3600,
                     "duration": [0, 1, 59, 3600, 100000, 7, 12, 300][i], "flags": [4, 5, 0, 1, 16, 20, 4, 5][i],
                     "id": -1, "name": "", "country_code": "310", "network_code": "410", "read": 1, "assisted": 0})
    w.insert_many("call", rows)
    gone = []
    for i, width in enumerate(SERIAL_WIDTH_VALUES):
        gone.append(w.insert("call", {"address": phone(rng), "date": 1451606400 + 1000000 + i,
                                      "duration": plausible_key(i), "flags": plausible_key(i), "id": width, "name": "n%d" % i,
                                      "country_code": "310", "network_code": "410", "read": width,
                                      "assisted": width}))
    w.insert("call", {"address": "+15550000000", "date": 1451606400 + 2000000, "duration": 1, "flags": 4,
                      "id": 1, "country_code": "310", "network_code": "410", "read": 1, "assisted": 0})
    spread = w.insert_spread("call", [{"address": phone(rng), "date": 1451606400 + 3000000 + i, "duration": plausible_key(i),
                                       "flags": plausible_key(i), "id": width, "name": "s%d" % i, "country_code": "310",
                                       "network_code": "410", "read": width}
                                      for i, width in enumerate(SERIAL_WIDTH_VALUES)],
                             lambda i: {"address": phone(rng), "date": 1451606400 + 3100000 + i, "flags": 4,
                                        "name": "filler " * 180})
    bulk = w.insert_bulk("call", lambda i: {"address": phone(rng), "date": 1451606400 + 3100000 + i, "flags": 4,
                                            "name": "filler " * 180}, [
        {"address": phone(rng), "date": 1451606400 + 4000000 + i, "duration": plausible_key(i), "flags": plausible_key(i), "id": width,
         "name": "bulk %d" % i, "country_code": "310", "network_code": "410", "read": width}
        for i, width in enumerate(SERIAL_WIDTH_VALUES * 12)])
    w.delete("call", gone, "one-at-a-time")
    w.delete("call", spread, "one-at-a-time")
    w.delete("call", bulk, "bulk")


def build_call_records(w, rng):
    w.sql("CREATE TABLE ZCALLRECORD ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZANSWERED INTEGER, "
          "ZCALLTYPE INTEGER, ZDISCONNECTED_CAUSE INTEGER, ZHANDLE_TYPE INTEGER, ZNUMBER_AVAILABILITY INTEGER, "
          "ZFACE_TIME_DATA BLOB, "
          "ZORIGINATED INTEGER, ZREAD INTEGER, ZDATE TIMESTAMP, ZDURATION FLOAT, ZADDRESS VARCHAR, "
          "ZDEVICE_ID VARCHAR, ZISO_COUNTRY_CODE VARCHAR, ZUNIQUE_ID VARCHAR, ZLOCATION VARCHAR, ZNAME VARCHAR, "
          "ZSERVICE_PROVIDER VARCHAR )")
    w.sql("CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER)")
    locations = ["Cupertino, CA", "<<RecentsNumberLocationNotFound>>", "<<recentsnumberlocationnotfound>>", "", None]
    for i in range(5):
        w.insert("ZCALLRECORD", {"Z_ENT": 2, "Z_OPT": 3, "ZANSWERED": i % 2, "ZCALLTYPE": 1,
                                 "ZDISCONNECTED_CAUSE": 0, "ZNUMBER_AVAILABILITY": 0, "ZORIGINATED": i % 2,
                                 "ZREAD": 1, "ZDATE": 473385600.25 + i * 1000, "ZDURATION": [0.0, 12.5, 61.0, 3600.75, 2][i],
                                 "ZADDRESS": phone(rng), "ZISO_COUNTRY_CODE": "us", "ZUNIQUE_ID": guid(rng),
                                 "ZLOCATION": locations[i], "ZSERVICE_PROVIDER": "com.apple.Telephony"})
    gone = []
    for i, width in enumerate(SERIAL_WIDTH_VALUES):
        gone.append(w.insert("ZCALLRECORD", {"Z_ENT": 2, "Z_OPT": width, "ZANSWERED": width, "ZCALLTYPE": width,
                                             "ZDISCONNECTED_CAUSE": width, "ZNUMBER_AVAILABILITY": width,
                                             "ZORIGINATED": plausible_flag(i), "ZREAD": width, "ZDATE": plausible_date(i),
                                             "ZDURATION": 5.5, "ZADDRESS": phone(rng), "ZUNIQUE_ID": guid(rng),
                                             "ZLOCATION": "Deleted place %d" % i}))
    w.insert("ZCALLRECORD", {"Z_ENT": 2, "Z_OPT": 1, "ZDATE": 473390000, "ZADDRESS": "+15550001111",
                             "ZUNIQUE_ID": guid(rng)})
    spread = w.insert_spread("ZCALLRECORD", [
        {"Z_ENT": 2, "Z_OPT": width, "ZHANDLE_TYPE": width, "ZORIGINATED": plausible_flag(i), "ZREAD": width, "ZDATE": plausible_date(i),
         "ZDURATION": plausible_key(i), "ZFACE_TIME_DATA": b"\x01\x02" if i % 3 == 0 else None, "ZADDRESS": phone(rng),
         "ZUNIQUE_ID": guid(rng), "ZLOCATION": "Spread place %d" % i} for i, width in enumerate(SERIAL_WIDTH_VALUES)],
        lambda i: {"Z_ENT": 2, "Z_OPT": 1, "ZADDRESS": phone(rng), "ZUNIQUE_ID": guid(rng), "ZNAME": "filler " * 180})
    bulk = w.insert_bulk("ZCALLRECORD", lambda i: {"Z_ENT": 2, "Z_OPT": 1, "ZADDRESS": phone(rng),
                                                   "ZUNIQUE_ID": guid(rng), "ZNAME": "filler " * 180}, [
        {"Z_ENT": 2, "Z_OPT": width, "ZHANDLE_TYPE": width, "ZORIGINATED": plausible_flag(i), "ZREAD": width, "ZDATE": plausible_date(i),
         "ZDURATION": plausible_key(i), "ZADDRESS": phone(rng), "ZUNIQUE_ID": guid(rng), "ZLOCATION": "Bulk place %d" % i}
        for i, width in enumerate(SERIAL_WIDTH_VALUES * 12)])
    w.delete("ZCALLRECORD", gone, "one-at-a-time")
    w.delete("ZCALLRECORD", spread, "one-at-a-time")
    w.delete("ZCALLRECORD", bulk, "bulk")
