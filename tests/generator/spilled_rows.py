"""Long deleted rows: in every carved table that can hold a long text, rows
whose record runs on into overflow pages, deleted one at a time between kept
rows (their cells become freeblocks, their overflow pages free pages) and in
bulk at the end (their leaf pages go to the freelist too). The kept rows
inserted after the single deletions take free pages again, so some chains
end up with a page used again, and a deletion into an empty freelist makes
the chain's first page a freelist trunk: the expected JSON says of each
row whether its in-page part and its chain survived.

Each long row copies a live row of its table (so that its other columns hold
values the table holds; identifiers made anew) and takes a long text in the
column that holds the table's longest texts."""

import re
import uuid

LONG_COLUMNS = {"message": "text", "ABPerson": "Note", "ABMultiValue": "value", "ZNOTEBODY": "ZCONTENT",
                "CalendarItem": "description", "bookmarks": "url", "ZWAMESSAGE": "ZTEXT"}

# The long texts' lengths, in pages: just past one page's local part, two
# and a half pages, four and a third.
LENGTHS = [1.1, 2.5, 4.3]

UUID_FORM = re.compile(r"^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$")
WORDS = ["harbour", "meeting", "tomorrow", "grüße", "ticket", "évening", "dinner", "garden", "call", "museum",
         "train", "weekend", "photos", "price", "€", "list", "birthday", "office"]


def long_text(rng, length, prefix, separator=" "):
    words = [prefix]
    size = len(prefix.encode("utf-8"))
    while size < length:
        word = rng.choice(WORDS) + str(rng.randrange(100))
        words.append(word)
        size += len(word.encode("utf-8")) + 1
    return separator.join(words)


def rowid_alias(w, table):
    for _, name, kind, _, _, pk in w.conn.execute('PRAGMA table_info("%s")' % table):
        if pk == 1 and kind.upper() == "INTEGER":
            return name
    return None


def template_row(w, table, column):
    """A live row of the table to copy, as {column: value}, or None."""
    names = w.columns(table)
    extra = " AND property != 12" if table == "ABMultiValue" else ""
    found = w.conn.execute('SELECT * FROM "%s" WHERE typeof("%s") = \'text\'%s ORDER BY rowid LIMIT 1'
                           % (table, column, extra)).fetchone()
    if found is None:
        return None
    alias = rowid_alias(w, table)
    row = {}
    for name, value in zip(names, found):
        if name == alias:
            continue
        if isinstance(value, str) and UUID_FORM.match(value):
            value = None  # made anew for each copy
        row[name] = value
    return row


# Identifier columns, made anew for each copy (some are unique).
IDENTIFIERS = ("guid", "external_uuid", "zstanzaid", "zunique_id", "zguid", "unique_identifier", "uuid")


def fresh(rng, row, column, text):
    copy = dict(row)
    for name, value in row.items():
        if value is None and name.lower() in IDENTIFIERS:
            copy[name] = str(uuid.UUID(int=rng.getrandbits(128))).upper()
    copy[column] = text
    return copy


def long_copies(rng, row, column, page_size, tag):
    out = []
    for index, pages in enumerate(LENGTHS):
        # Lengths as people write them, not all alike: no two rows need the
        # same number of pages by design.
        length = int(page_size * pages) + rng.randrange(page_size // 2)
        if column == "url":
            text = long_text(rng, length, "https://long.example/%s%d" % (tag, index), "/")
        else:
            text = long_text(rng, length, "%s %d:" % (tag, index))
        out.append(fresh(rng, row, column, text))
    return out


def add_spilled_rows(w, rng, page_size):
    """Adds and deletes the long rows of every carved table the database holds."""
    tables = [name for (name,) in w.conn.execute("SELECT name FROM sqlite_master WHERE type='table'")]
    planned = []
    for table, column in LONG_COLUMNS.items():
        if table not in tables:
            continue
        template = template_row(w, table, column)
        if template is None:
            continue
        planned.append((table, column, template))
    # One at a time: each between two kept rows.
    for table, column, template in planned:
        rows = long_copies(rng, template, column, page_size, "Long%s" % table)
        ids = w.insert_spread(table, rows, lambda i: fresh(rng, template, column, "kept between %d" % i), every=1)
        # Kept rows of half a page fill the leaf behind them, so that later
        # rows start a new leaf instead of taking the freed space.
        w.insert_many(table, [fresh(rng, template, column, long_text(rng, page_size // 2, "kept after %d" % i))
                              for i in range(4)])
        w.delete(table, ids, "one-at-a-time")
    # In bulk, after every other change.
    for table, column, template in planned:
        rows = long_copies(rng, template, column, page_size, "Bulk%s" % table) + \
            long_copies(rng, template, column, page_size, "More%s" % table)
        ids = w.insert_bulk(table, lambda i: fresh(rng, template, column, "kept %d" % i), rows)
        w.delete(table, ids, "bulk")
