"""One database file written through the real SQLite engine, with the rows it
holds and the rows deleted from it remembered for the expected JSON.

Every connection turns secure_delete off (Debian builds it on), keeps the
rollback journal and never vacuums, so deleted rows stay in the file as a
device leaves them."""

import os
import sqlite3

import sqlite_pages

# Integer and real values whose record serial types are NULL, 0, 1, and the
# 1-, 2-, 3-, 4-, 6- and 8-byte integers, then a real.
SERIAL_WIDTH_VALUES = [None, 0, 1, 100, 1000, 100000, 100000000, 1000000000000,
                       1000000000000000, -7, 2.5]

# The widths again for columns that can only hold a few forms, which a reader
# may check: owners and foreign keys are never negative, flags are 0 or 1,
# types and kinds are small, dates lie between 2001 and 2100 (seconds since
# 2001; the 6-byte one is in 2096, the real one in 2016).
PLAUSIBLE_KEYS = [None, 0, 1, 100, 1000, 100000, 100000000, 1000000000000, 1000000000000000, 7, 2.5]
PLAUSIBLE_FLAGS = [None, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0]
PLAUSIBLE_CODES = [None, 0, 1, 2, 3, 5, 7, 10, 42, 99, 2.5]
PLAUSIBLE_DATES = [None, 0, 1, 100, 1000, 100000, 100000000, 3000000000, 3000000001, 473385600, 473385600.5]


def plausible_key(i):
    return PLAUSIBLE_KEYS[i % len(PLAUSIBLE_KEYS)]


def plausible_flag(i):
    return PLAUSIBLE_FLAGS[i % len(PLAUSIBLE_FLAGS)]


def plausible_code(i):
    return PLAUSIBLE_CODES[i % len(PLAUSIBLE_CODES)]


def plausible_date(i):
    return PLAUSIBLE_DATES[i % len(PLAUSIBLE_DATES)]


def cut_row(record, row):
    """The types and values of a row cut where its in-page record bytes end:
    the columns before the cut as they are, a text cut to its last whole
    character followed by " …", a blob's bytes up to the cut, a number cut
    NULL, and every later column NULL."""
    header_length, width = sqlite_pages.read_varint(record, 0)
    serial_types = []
    position = width
    while position < header_length:
        serial_type, width = sqlite_pages.read_varint(record, position)
        serial_types.append(serial_type)
        position += width
    types, values = list(row["types"]), list(row["values"])
    content = header_length
    for column, serial_type in enumerate(serial_types):
        length = sqlite_pages.content_length(serial_type)
        if content + length <= len(record):
            content += length
            continue
        kept = record[content:]
        if serial_type >= 13 and serial_type % 2:
            for trim in range(4):
                try:
                    text = kept[:len(kept) - trim].decode("utf-8")
                    break
                except UnicodeDecodeError:
                    continue
            types[column], values[column] = "text", (text + " …" if text else "…")
        elif serial_type >= 12:
            types[column], values[column] = "blob", kept.hex()
        else:
            types[column], values[column] = "null", None
        for later in range(column + 1, len(types)):
            types[later], values[later] = "null", None
        break
    return types, values


def encode(value):
    if isinstance(value, bytes):
        return value.hex()
    return value


class DatabaseWriter:
    def __init__(self, path, page_size=4096, schema_forms=None):
        if os.path.exists(path):
            os.remove(path)
        self.path = path
        self.conn = sqlite3.connect(path, isolation_level=None)
        self.conn.execute("PRAGMA page_size=%d" % page_size)
        self.conn.execute("PRAGMA auto_vacuum=NONE")
        self.conn.execute("PRAGMA secure_delete=OFF")
        self.conn.execute("PRAGMA journal_mode=DELETE")
        # Only how fast the file reaches the disk; the bytes written are the same.
        self.conn.execute("PRAGMA synchronous=OFF")
        self.deleted = {}
        self.notes = []
        # Further expected values a builder adds to the database's JSON.
        self.extra = {}
        # Rewrites the CREATE TABLE statements (schema_forms.SchemaForms), if set.
        self.schema_forms = schema_forms

    def sql(self, statement, args=()):
        if self.schema_forms and statement.startswith("CREATE TABLE"):
            return self.schema_forms.run(self.conn, statement)
        return self.conn.execute(statement, args)

    def insert(self, table, row):
        names = ", ".join('"%s"' % k for k in row)
        marks = ", ".join("?" for _ in row)
        cur = self.conn.execute('INSERT INTO "%s" (%s) VALUES (%s)' % (table, names, marks), list(row.values()))
        return cur.lastrowid

    def insert_many(self, table, rows):
        self.conn.execute("BEGIN")
        ids = [self.insert(table, row) for row in rows]
        self.conn.execute("COMMIT")
        return ids

    def insert_spread(self, table, rows, filler, every=2):
        """Inserts rows with a kept filler row (filler(i), a dict) after every
        every-th one, so that rows deleted one at a time leave freeblocks of
        their own or of two, spread over the table's pages. Returns the ids
        of rows."""
        self.conn.execute("BEGIN")
        ids = []
        for i, row in enumerate(rows):
            ids.append(self.insert(table, row))
            if i % every == every - 1:
                self.insert(table, filler(i))
        self.conn.execute("COMMIT")
        return ids

    def insert_bulk(self, table, kept, rows, buffer=7):
        """Inserts buffer kept rows (kept(i), a dict), then rows, to be deleted
        in bulk at the end: the leaf pages they fill go to the freelist. The
        kept rows fill the pages in between, so that the rebalancing after
        the bulk delete leaves the pages of earlier deletes alone. Returns
        the ids of rows."""
        self.insert_many(table, [kept(1000 + i) for i in range(buffer)])
        return self.insert_many(table, rows)

    def columns(self, table):
        return [r[1] for r in self.conn.execute('PRAGMA table_info("%s")' % table)]

    def rows(self, table, where="", args=()):
        cols = self.columns(table)
        select = ", ".join('typeof("%s"), "%s"' % (c, c) for c in cols)
        out = []
        for r in self.conn.execute('SELECT rowid, %s FROM "%s" %s ORDER BY rowid' % (select, table, where), args):
            out.append({"rowid": r[0], "types": list(r[1::2]), "values": [encode(v) for v in r[2::2]]})
        return out

    def root_page(self, table):
        return self.conn.execute("SELECT rootpage FROM sqlite_master WHERE type='table' AND name=?",
                                 (table,)).fetchone()[0]

    def delete(self, table, rowids, how):
        """Deletes the rows one statement each ("one-at-a-time") or in one
        statement ("bulk"), after remembering their values and record bytes."""
        rowids = list(rowids)
        with open(self.path, "rb") as f:
            before = sqlite_pages.DatabaseBytes(f.read())
        cells = before.table_cells(self.root_page(table))
        captured = []
        for rowid in rowids:
            found = self.rows(table, "WHERE rowid=?", (rowid,))
            if not found:
                continue
            row = found[0]
            row["deleted"] = True
            row["how"] = how
            page, offset, prefix, record, payload = cells[rowid]
            # The first four bytes of a freed cell become the freeblock header.
            row["_probe"] = record[max(0, 4 - prefix):]
            row["_record"] = record
            row["_overflows"] = len(record) < payload
            if row["_overflows"]:
                # The first overflow page number behind the in-page part, and
                # every page of the chain as the row left it.
                at = (page - 1) * before.page_size + offset + prefix + len(record)
                row["_pointer"] = before.data[at:at + 4]
                row["_chain"] = before.overflow_chain(row["_pointer"], payload - len(record))
                row["_remaining"] = payload - len(record)
            captured.append(row)
        if how == "bulk":
            self.conn.execute("BEGIN")
        for rowid in rowids:
            self.conn.execute('DELETE FROM "%s" WHERE rowid=?' % table, (rowid,))
        if how == "bulk":
            self.conn.execute("COMMIT")
        self.deleted.setdefault(table, []).extend(captured)

    @staticmethod
    def describe_spilled(db, row, record, probe, hit, free_leaves):
        """What a reader can make of a deleted row whose record ran on into
        overflow pages: inPageIntact (its in-page part and the first
        overflow page number lie in free space as they were), chainIntact
        (besides, every page of the chain is a freelist leaf holding what it
        held), and, when the in-page part survived, cutTypes and cutValues: the
        row cut where its in-page part ends, as a reader gives it back when
        the chain did not survive. _reads holds the pages a reader follows
        from the in-page part as the file now is (see close)."""
        pointer = row.pop("_pointer")
        chain = row.pop("_chain")
        remaining = row.pop("_remaining")
        row["spilled"] = True
        end = hit[1] + len(probe) if hit else -1
        row["inPageIntact"] = bool(hit) and db.data[end:end + 4] == pointer
        row["chainIntact"] = row["inPageIntact"] and all(
            number in free_leaves and db.page(number)[1] == content for number, content in chain)
        if row["inPageIntact"]:
            row["cutTypes"], row["cutValues"] = cut_row(record, row)
        row["_reads"] = {number for number, _ in db.overflow_chain(pointer, remaining)} \
            if row["inPageIntact"] else set()

    def close(self):
        self.conn.close()
        with open(self.path, "rb") as f:
            db = sqlite_pages.DatabaseBytes(f.read())
        areas = db.free_areas()
        _, free_leaves = db.freelist()
        free_leaves = set(free_leaves)
        for rows in self.deleted.values():
            for row in rows:
                probe = row.pop("_probe")
                record = row.pop("_record")
                overflows = row.pop("_overflows")
                # Whether the record's header length survived too: a cell freed
                # behind a freeblock joins it and keeps its first bytes.
                hit = sqlite_pages.locate(db, probe, areas) if len(probe) >= 6 else None
                # The whole record in front of the probe, in the same area.
                whole = None
                if hit and not overflows:
                    start = hit[1] - (len(record) - len(probe))
                    if db.data[start:hit[1] + len(probe)] == record and any(
                            a <= start and hit[1] + len(probe) <= e for a, e, _ in areas):
                        whole = (hit[0], start)
                row["headerIntact"] = whole is not None
                if whole:
                    row["recordOffset"] = whole[1]
                if hit:
                    row["location"], row["fileOffset"], row["freeAreaEnd"] = hit
                    row["intact"] = not overflows
                else:
                    partial = sqlite_pages.locate(db, probe[:12], areas) if len(probe) >= 12 else None
                    row["location"] = "partly-overwritten" if partial else ("unknown" if len(probe) < 6 else "gone")
                    row["intact"] = False
                    if partial:
                        row["fileOffset"] = partial[1]
                row["overwritten"] = row["location"] in ("partly-overwritten", "gone")
                if overflows:
                    self.describe_spilled(db, row, record, probe, hit, free_leaves)
        # chainShared: another deleted row's in-page part names a page of
        # this row's chain too (its pages were used again for that row), and
        # a reader trusts neither row with it.
        spilled = [row for rows in self.deleted.values() for row in rows if "_reads" in row]
        for row in spilled:
            row["chainShared"] = any(other is not row and row["_reads"] & other["_reads"] for other in spilled)
        for row in spilled:
            del row["_reads"]
        trunks, leaves = db.freelist()
        return {"pageSize": db.page_size, "pageCount": db.page_count,
                "freelistTrunks": len(trunks), "freelistPages": len(trunks) + len(leaves)}
