#!/usr/bin/env python3
"""Seed corpora of the fuzz targets, made from the generated test data.

make_corpus.py TESTDATA_FOLDER CORPUS_FOLDER

Each seed is one choosing byte and the bytes of a file (see FuzzSupport.h):
  database/  every generated database (backup, page-size variants, schema
             forms, damaged files), the byte being its DatabaseKind - 1;
  manifest/  the backup's Manifest.mbdb (byte 0) and property lists (byte 2),
             and a property list nested far too deeply;
  scan/      every file of the backup up to 8 MiB, the byte being its place
             among the backup's file names in code-unit order.
"""
import json
import os
import sys

LARGEST_SCAN_FILE = 8 * 1024 * 1024


def write_seed(folder, name, choice, path):
    with open(path, "rb") as source:
        content = source.read()
    with open(os.path.join(folder, name), "wb") as seed:
        seed.write(bytes([choice]) + content)


def database_seeds(testdata, folder):
    expected = os.path.join(testdata, "expected")
    for index_name in sorted(os.listdir(expected)):
        with open(os.path.join(expected, index_name)) as index_file:
            index = json.load(index_file)
        if not isinstance(index, list):
            continue
        for entry in index:
            if not isinstance(entry, dict) or "kind" not in entry:
                continue
            if "backupFile" in entry:
                relative = os.path.join(entry.get("folder", "backup"), entry["backupFile"])
            elif "file" in entry:
                relative = entry["file"]
            else:
                continue
            path = os.path.join(testdata, relative)
            if os.path.isfile(path):
                name = relative.replace("/", "_") + "-kind%d" % entry["kind"]
                write_seed(folder, name, entry["kind"] - 1, path)
    damaged = os.path.join(testdata, "damaged")
    with open(os.path.join(damaged, "damaged.json")) as index_file:
        index = json.load(index_file)
    for entry in index["files"]:
        write_seed(folder, "damaged_" + entry["file"], entry["kind"] - 1,
                   os.path.join(damaged, entry["file"]))


def manifest_seeds(testdata, folder):
    backup = os.path.join(testdata, "backup")
    write_seed(folder, "Manifest.mbdb", 0, os.path.join(backup, "Manifest.mbdb"))
    for name in ("Info.plist", "Manifest.plist"):
        write_seed(folder, name, 2, os.path.join(backup, name))
    # 200,000 nested arrays whose closing tags sit in comments: a nesting
    # check that counted tags as text let it through to libplist, whose
    # recursive free then overflowed the stack.
    nested = (b'<?xml version="1.0"?><plist version="1.0">' +
              b"<array><!-- </array> -->" * 200000 + b"</plist>")
    with open(os.path.join(folder, "nested_hidden_closers.plist"), "wb") as seed:
        seed.write(bytes([2]) + nested)


def scan_seeds(testdata, folder):
    backup = os.path.join(testdata, "backup")
    names = sorted(name for name in os.listdir(backup)
                   if os.path.isfile(os.path.join(backup, name))
                   and os.path.getsize(os.path.join(backup, name)) <= LARGEST_SCAN_FILE)
    for place, name in enumerate(names):
        write_seed(folder, name, place % 256, os.path.join(backup, name))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_corpus.py TESTDATA_FOLDER CORPUS_FOLDER")
    testdata, corpus = sys.argv[1], sys.argv[2]
    for target, make in (("database", database_seeds), ("manifest", manifest_seeds),
                         ("scan", scan_seeds)):
        folder = os.path.join(corpus, target)
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            os.remove(os.path.join(folder, old))
        make(testdata, folder)
    open(os.path.join(corpus, "stamp"), "w").close()


if __name__ == "__main__":
    main()
