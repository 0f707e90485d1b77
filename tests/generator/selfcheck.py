#!/usr/bin/env python3
"""Checks the generated test data against the SQLite engine: clean databases
pass integrity_check, the expected JSON matches the engine's row counts, and
the databases meant to hold free pages have them."""

import hashlib
import json
import os
import plistlib
import sqlite3
import struct
import unittest

DATA = os.path.join(os.environ.get("KESTRUNE_BINARY_DIR", "."), "testdata")


def load(name):
    with open(os.path.join(DATA, "expected", name), encoding="utf-8") as f:
        return json.load(f)


def databases():
    for entry in load("databases.json"):
        yield os.path.join(DATA, "backup", entry["backupFile"]), load(entry["expected"])
    for entry in load("variants.json"):
        yield os.path.join(DATA, entry["file"]), load(entry["expected"])
    for set_name in ("layouts_reordered", "layouts_extended", "layouts_reordered_1024"):
        for entry in load(set_name + ".json"):
            yield os.path.join(DATA, entry["folder"], entry["backupFile"]), load(entry["expected"])


class GeneratedData(unittest.TestCase):
    def test_clean_databases_pass_integrity_check(self):
        for path, _ in databases():
            with self.subTest(path=path):
                conn = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
                self.assertEqual(conn.execute("PRAGMA integrity_check").fetchone()[0], "ok")
                conn.close()

    def test_expected_rows_match_the_engine(self):
        for path, expected in databases():
            conn = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
            for table, content in expected["tables"].items():
                with self.subTest(path=path, table=table):
                    count = conn.execute('SELECT count(*) FROM "%s"' % table).fetchone()[0]
                    live = [r for r in content["rows"] if not r["deleted"]]
                    self.assertEqual(count, len(live))
                    self.assertEqual(count, content["liveCount"])
                    for row in live:
                        self.assertEqual(len(row["values"]), len(content["columns"]))
                    ids = {r[0] for r in conn.execute('SELECT rowid FROM "%s"' % table)}
                    for row in content["rows"]:
                        if row["deleted"]:
                            self.assertNotIn(row["rowid"], ids)
            conn.close()

    def test_bulk_deletes_left_free_pages(self):
        for name, trunks in (("sms.json", 1), ("sms_1024.json", 2)):
            with self.subTest(name=name):
                expected = load(name)
                self.assertGreater(expected["freelistPages"], 499)
                self.assertGreaterEqual(expected["freelistTrunks"], trunks)
                self.assertTrue(any(r.get("location") == "freepage" for r in expected["tables"]["message"]["rows"]))

    def test_every_carved_table_has_spread_and_bulk_deletes(self):
        carved = {"sms.json": ["message"],
                  "addressbook.json": ["ABPerson", "ABMultiValue", "ABPersonSearchKey",
                                       "ABPersonFullTextSearch_content"],
                  "call_history.json": ["call"], "call_records.json": ["ZCALLRECORD"],
                  "notes.json": ["ZNOTE", "ZNOTEBODY"], "notestore.json": ["ZICNOTEDATA"],
                  "calendar.json": ["CalendarItem"], "bookmarks.json": ["bookmarks"],
                  "whatsapp.json": ["ZWAMESSAGE"], "whatsapp_shared.json": ["ZWAMESSAGE"]}
        for name, tables in carved.items():
            expected = load(name)
            for table in tables:
                with self.subTest(name=name, table=table):
                    rows = [r for r in expected["tables"][table]["rows"] if r["deleted"]]
                    single_pages = {r["fileOffset"] // expected["pageSize"] for r in rows
                                    if r["how"] == "one-at-a-time" and r["intact"]}
                    self.assertGreater(len(single_pages), 1)
                    self.assertTrue(any(r["how"] == "bulk" and r["location"] == "freepage" and r["intact"]
                                        for r in rows))

    def test_deleted_rows_lie_in_free_space(self):
        found = set()
        for _, expected in databases():
            for content in expected["tables"].values():
                found.update(r["location"] for r in content["rows"] if r["deleted"])
        for place in ("freeblock", "gap", "freepage", "partly-overwritten"):
            self.assertIn(place, found)

    def test_damaged_files_exist(self):
        with open(os.path.join(DATA, "damaged", "damaged.json"), encoding="utf-8") as f:
            damaged = json.load(f)
        self.assertGreaterEqual(len(damaged["files"]), 8)
        for entry in damaged["files"]:
            self.assertTrue(os.path.isfile(os.path.join(DATA, "damaged", entry["file"])), entry["file"])

    def test_manifest_names_every_backup_file(self):
        manifest = load("manifest.json")
        for entry in manifest["entries"]:
            if "backupFile" in entry:
                self.assertTrue(os.path.isfile(os.path.join(DATA, "backup", entry["backupFile"])))
        for name in ("Info.plist", "Manifest.plist", "Manifest.mbdb"):
            self.assertTrue(os.path.isfile(os.path.join(DATA, "backup", name)))


MODERN = os.path.join(os.environ.get("KESTRUNE_SHARED_DIR", "shared"), "fixtures", "modern")


def archive_keys(blob):
    archive = plistlib.loads(blob)
    return set(archive["$objects"][archive["$top"]["root"].data].keys())


@unittest.skipUnless(os.path.exists(os.path.join(MODERN, "plain", "Manifest.db")), "no reference backups")
class NewerFormMatchesTheReference(unittest.TestCase):
    """The generator's iOS 10+ forms have the layout of backups made outside
    the project: the same schema, the same file-record keys, keys wrapped the same way."""

    def rows(self, folder):
        conn = sqlite3.connect("file:%s?mode=ro" % os.path.join(folder, "Manifest.db"), uri=True)
        schema = sorted(r[0] for r in conn.execute("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL"))
        rows = conn.execute("SELECT fileID, domain, relativePath, flags, file FROM Files").fetchall()
        conn.close()
        return schema, rows

    def test_schema_and_file_records(self):
        reference_schema, reference_rows = self.rows(os.path.join(MODERN, "plain"))
        schema, rows = self.rows(os.path.join(DATA, "backup-db"))
        self.assertEqual(schema, reference_schema)
        for flags in (1, 2):
            reference = next(archive_keys(r[4]) for r in reference_rows if r[3] == flags)
            ours = next(archive_keys(r[4]) for r in rows if r[3] == flags)
            self.assertLessEqual(reference - {"ExtendedAttributes", "Digest"}, ours)
        for file_id, domain, path, _, _ in rows:
            self.assertEqual(file_id, hashlib.sha1(("%s-%s" % (domain, path)).encode()).hexdigest())

    def test_encrypted_manifest_key_and_keybag(self):
        with open(os.path.join(MODERN, "encrypted", "Manifest.plist"), "rb") as f:
            reference = plistlib.load(f)
        with open(os.path.join(DATA, "backup-db-encrypted", "Manifest.plist"), "rb") as f:
            ours = plistlib.load(f)
        self.assertEqual(len(ours["ManifestKey"]), len(reference["ManifestKey"]))
        self.assertEqual(ours["ManifestKey"][:4], reference["ManifestKey"][:4])

        def tags(keybag):
            found, position = [], 0
            while position + 8 <= len(keybag):
                tag, length = keybag[position:position + 4], struct.unpack(">I", keybag[position + 4:position + 8])[0]
                found.append(tag)
                position += 8 + length
            return found
        self.assertEqual(set(tags(ours["BackupKeyBag"])), set(tags(reference["BackupKeyBag"])))


if __name__ == "__main__":
    unittest.main()
