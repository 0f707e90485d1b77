"""Saves every contact of the generated backup with contact-export and checks
the files independently of the program: the vCards decoded with Python's own
quoted-printable decoder, the page parsed with Python's HTML parser, both held
against the rows the program built and the texts the database engine stored.

usage: check_contact_export.py CONTACT_EXPORT BACKUP_FOLDER EXPECTED_FOLDER"""

import html.parser
import json
import os
import quopri
import subprocess
import sys
import tempfile

try:
    import vobject
except ImportError:
    # Debian's python3-vobject, when another interpreter runs the check.
    sys.path.append("/usr/lib/python3/dist-packages")
    import vobject

PAGE_ELEMENTS = {"html", "head", "meta", "title", "p", "font", "table", "tr", "th", "img", "br"}
PHONE_KEYS = {"home_phone", "work_phone", "mobile_phone", "iphone", "main_phone", "home_fax", "work_fax",
              "pager", "voice", "other_phone", "phone"}
FIRST_PAGE_FIELD = 7

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def unescape_vcard(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append(text[i + 1])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def content_lines(path):
    """The card's content lines: CRLF-separated physical lines, a quoted-printable
    value's soft breaks ("=" at a line's end) joined (a Base64 photo may end in "=")."""
    physical = open(path, "rb").read().decode("ascii", "replace").split("\r\n")
    lines, i = [], 0
    while i < len(physical):
        line = physical[i]
        if "QUOTED-PRINTABLE" in line.split(":", 1)[0]:
            while line.endswith("=") and i + 1 < len(physical):
                i += 1
                line = line[:-1] + physical[i]
        lines.append(line)
        i += 1
    return lines


def read_vcard(path):
    """(property, decoded value) per content line."""
    data = open(path, "rb").read()
    check(all(b < 0x80 for b in data), "%s is not ASCII" % path)
    check(data.count(b"\n") == data.count(b"\r\n") and data.endswith(b"\r\n"),
          "%s has lines not ended by CRLF" % path)
    result = []
    for line in content_lines(path):
        prop, _, value = line.partition(":")
        if "QUOTED-PRINTABLE" in prop:
            value = quopri.decodestring(value.encode("ascii")).decode("utf-8")
        result.append((prop, value))
    return result


MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
PROPERTY_PHONE, PROPERTY_EMAIL, PROPERTY_URL = 3, 4, 22


def parse_vcard(path):
    """The card as an independent parser reads it, quoted-printable soft breaks joined first."""
    return vobject.readOne("\r\n".join(content_lines(path)))


def card_values(card, name):
    return [line.value for line in card.lines() if line.name == name]


def vcard_date(birthday):
    """The vCard date of a birthday row: "Dec 12 1985" -> 1985-12-12, "Dec 12 " -> --12-12."""
    parts = birthday.split()
    month, day = MONTHS.index(parts[0]) + 1, int(parts[1])
    return ("%04d-" % int(parts[2]) if len(parts) == 3 else "--") + "%02d-%02d" % (month, day)


def check_card_fields(record, path, rows):
    """The card read by vobject, field by field against the contact's rows."""
    try:
        card = parse_vcard(path)
    except Exception as error:  # any parser failure is a fault of the card
        check(False, "contact %d: vobject cannot read %s: %s" % (record, path, error))
        return
    names = [(v, parts) for k, v, _, parts in rows if k.lower() == "contact name" and v]
    fn = card_values(card, "FN")
    check(len(fn) == 1, "contact %d: %d FN lines" % (record, len(fn)))
    n = card_values(card, "N")
    check(len(n) == 1, "contact %d: %d N lines" % (record, len(n)))
    if names and n:
        value, parts = names[-1]
        if len(parts) == 5:
            check((n[0].family, n[0].given) == (parts[0], parts[1]),
                  "contact %d: N %r, name parts %r" % (record, n[0], parts))
            shown = " ".join(p for p in [parts[3], parts[1], parts[2], parts[0], parts[4]] if p)
            check(fn[:1] == [shown or value], "contact %d: FN %r, name %r" % (record, fn, shown))
        else:
            check(n[0].given == value and fn[:1] == [value], "contact %d: N %r FN %r" % (record, n[0], fn))
    titles = card_values(card, "TITLE")
    check(titles == [v for k, v, _, _ in rows if k.lower() == "job title" and v],
          "contact %d: TITLE %r" % (record, titles))
    for prop, kind in [("TEL", PROPERTY_PHONE), ("EMAIL", PROPERTY_EMAIL), ("URL", PROPERTY_URL)]:
        expected = sorted(v for k, v, p, _ in rows if p == kind and v)
        found = sorted(card_values(card, prop))
        check(found == expected, "contact %d: %s %r, rows %r" % (record, prop, found, expected))
    birthdays = [vcard_date(v) for k, v, _, _ in rows if k.lower() == "birthday" and v]
    check(card_values(card, "BDAY") == birthdays,
          "contact %d: BDAY %r, rows %r" % (record, card_values(card, "BDAY"), birthdays))


class PageParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []
        self.texts = []
        self.images = []

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "img":
            self.images.append(dict(attrs).get("src"))

    def handle_data(self, data):
        self.texts.append(data)


def main():
    tool, backup, expected = sys.argv[1:4]
    out = tempfile.mkdtemp(prefix="contact-export-")
    run = subprocess.run([tool, backup, out], capture_output=True, text=True)
    check(run.returncode == 0, "contact-export failed: %s" % run.stderr)
    saved = json.load(open(os.path.join(out, "contacts.json"), encoding="utf-8"))
    contacts = saved["contacts"]
    keys = [k.lower() for k in saved["fieldKeys"]]
    vcf_folder = os.path.join(out, "Contacts", "VCF")
    files = sorted(os.listdir(vcf_folder))
    check(len(files) == len(contacts), "%d vCards for %d contacts" % (len(files), len(contacts)))
    for name in files:
        check(len(name.encode("utf-8")) <= 255, "file name too long: %r" % name)
        mode = os.stat(os.path.join(vcf_folder, name)).st_mode & 0o777
        check(mode == 0o600, "%s has mode %o" % (name, mode))

    cards = {}
    for contact in contacts:
        matches = [n for n in files if n.endswith("_%d.vcf" % contact["record"])]
        check(len(matches) == 1, "contact %d has %d vCards" % (contact["record"], len(matches)))
        if len(matches) != 1:
            continue
        card = read_vcard(os.path.join(vcf_folder, matches[0]))
        cards[contact["record"]] = card
        check_card_fields(contact["record"], os.path.join(vcf_folder, matches[0]), contact["rows"])
        rows = [(row[0], row[1]) for row in contact["rows"]]
        notes = [v for k, v in rows if k.lower() == "note" and v]
        card_notes = [unescape_vcard(v) for p, v in card if p.split(";")[0] == "NOTE"]
        check(card_notes == notes, "contact %d: notes differ" % contact["record"])
        # Phones by their key; a web address or a date keyed by a phone label
        # ("iPhone", "Mobile") is no phone.
        phones = sorted(row[1] for row in contact["rows"]
                        if row[0].lower() in PHONE_KEYS and row[1] and row[2] in (0, PROPERTY_PHONE))
        card_phones = sorted(unescape_vcard(v) for p, v in card if p.split(";")[0] == "TEL")
        check(card_phones == phones, "contact %d: phones %r, rows %r" % (contact["record"], card_phones, phones))

    # The texts the engine stored, found in the decoded vCards.
    book = json.load(open(os.path.join(expected, "addressbook.json"), encoding="utf-8"))
    person_table = book["tables"]["ABPerson"]
    columns = person_table["columns"]
    all_notes = {unescape_vcard(v) for card in cards.values() for p, v in card if p.split(";")[0] == "NOTE"}
    all_fn = [unescape_vcard(v) for card in cards.values() for p, v in card if p.split(";")[0] == "FN"]
    live = [dict(zip(columns, row["values"])) for row in person_table["rows"] if not row["deleted"]]
    for person in live:
        # The reader turns line breaks of a note into blanks; those notes are
        # held against the rows above only.
        note = person.get("Note")
        if note and "\n" not in note and "\r" not in note:
            check(note in all_notes, "note of person %r missing" % person.get("First"))
        if person.get("First"):
            check(any(person["First"] in name for name in all_fn), "first name %r missing" % person["First"])
    for text in ["Jürgen", "李", "Semi;colon\\Back:slash/Slash <script>alert(1)</script>"]:
        check(any(text in name for name in all_fn), "no card names %r" % text)
    check(any(len(n) >= 4300 and n.startswith("A long note") for n in all_notes), "the long note is missing")

    # The page: only the pieces' elements, its texts the rows' texts.
    page_bytes = open(os.path.join(out, "Contacts", "Contact.html"), "rb").read()
    page = page_bytes.decode("cp1252")
    parser = PageParser()
    parser.feed(page)
    unexpected = set(parser.tags) - PAGE_ELEMENTS
    check(not unexpected, "page holds elements %r" % unexpected)
    check(page.count('<table align="center"') == len(contacts), "page tables differ from contacts")
    check(all(src and src.startswith("Images/") for src in parser.images), "image outside Images: %r"
          % [s for s in parser.images if not (s and s.startswith("Images/"))])
    texts = set(parser.texts)
    check("Test <iPhone> & Co Contacts" in parser.texts[0:1] or any("Test <iPhone> & Co" in t for t in texts),
          "device name not shown as text")
    for contact in contacts:
        rows = [(row[0], row[1]) for row in contact["rows"]]
        names = [v for k, v in rows if k.lower() == "contact name" and v]
        if names:
            check(names[-1] in texts, "name %r not a text of the page" % names[-1])
        for key, value in rows:
            if value and key.lower() in keys[FIRST_PAGE_FIELD:]:
                check(value + "\xa0" in texts, "value %r of %r not a text of the page" % (value, key))
    if failures:
        for failure in failures[:40]:
            print("FAIL:", failure)
        print("%d failures; output kept in %s" % (len(failures), out))
        return 1
    print("%d contacts checked in %s" % (len(contacts), out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
