#!/usr/bin/env python3
"""import_bookmarks_firefox.py PAGE [--expected BOOKMARKS_JSON] [--keep]

Imports a saved "Safari BookMark.html" into Firefox the way a new user's
Firefox takes a bookmark file: a fresh profile whose user.js sets
browser.places.importBookmarksHTML and points browser.bookmarks.file at the
page, started headless until its places.sqlite holds the import. Then reads
the bookmarks (moz_bookmarks joined with moz_places) and compares them with
every link entry of the page, read line by line (title and URL). Entries
written as text (an address that is no http, https or ftp link) must not
come back as bookmarks.

With --expected, the generator's expected JSON of the Safari bookmarks
database (testdata/expected/<name>.json): every live bookmark in it with a
link address must be among the imported ones too.

Run by hand, not by CTest (Firefox is no build dependency):
  KESTRUNE_KEEP_SAVE=1 QT_QPA_PLATFORM=offscreen \\
      build/tests/export/tst_savepageswindow pagesFollowTheListsAsShown
  tests/export/import_bookmarks_firefox.py \\
      "<kept home>/.../Safari BookMarks/Safari BookMark.html" \\
      --expected build/testdata/expected/<bookmarks>.json

Exit status 0 when every bookmark came back, 1 when not, 77 when Firefox or
sqlite3 is missing or Firefox imported nothing."""

import html
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.parse

LINK = re.compile(r'^<DT><A HREF="([^"]*)" class="a[12]">(?:<IMG src=[^>]*>)?(.*)</A>$')
TEXT = re.compile(r'^<DT>(?:<IMG src=[^>]*>)?<font color="[^"]*">(.*)</font> (.*)$')
LINK_SCHEMES = ("http:", "https:", "ftp:")
# Firefox keeps titles up to this many characters.
TITLE_LIMIT = 4096


def same_form(url):
    """The URL as Firefox stores it: a host in other scripts as its ASCII
    (punycode) form, so "http://ünï.example/" and "http://xn--n-nga1b.example/"
    are one address."""
    try:
        parts = urllib.parse.urlsplit(url)
        host = parts.hostname
        if host and not host.isascii():
            netloc = parts.netloc.replace(host, host.encode("idna").decode("ascii"))
            return urllib.parse.urlunsplit(parts._replace(netloc=netloc))
    except (ValueError, UnicodeError):
        pass
    return url


def page_entries(path):
    """The page's link entries [(title, url)] and its text entries' addresses."""
    links, texts = [], []
    with open(path, encoding="utf-8") as page:
        for line in page.read().split("\n"):
            match = LINK.match(line)
            if match:
                links.append((html.unescape(match.group(2)), same_form(html.unescape(match.group(1)))))
                continue
            match = TEXT.match(line)
            if match:
                texts.append(html.unescape(match.group(2)))
    return links, texts


def expected_live_links(path):
    with open(path, encoding="utf-8") as source:
        tables = json.load(source)["tables"]
    table = tables["bookmarks"]
    columns = table["columns"]
    title, url, kind = columns.index("title"), columns.index("url"), columns.index("type")
    links = []
    for row in table["rows"]:
        values = row["values"]
        if row["deleted"] or values[kind] != 0 or not values[url]:
            continue
        if values[url].lower().startswith(LINK_SCHEMES):
            # The list shows an empty title as "--", and the page writes what it shows.
            links.append((values[title] or "--", same_form(values[url])))
    return links


def imported_bookmarks(profile, timeout_seconds):
    """Starts Firefox on the profile until its bookmarks stop changing; the
    bookmarks [(title, url)] and what Firefox printed."""
    firefox = shutil.which("firefox-esr") or shutil.which("firefox")
    log_path = os.path.join(profile, "firefox.log")
    with open(log_path, "w") as log:
        process = subprocess.Popen([firefox, "--headless", "--no-remote", "--profile", profile,
                                    "about:blank"], stdout=log, stderr=subprocess.STDOUT)
    found, last_change, started = [], time.time(), time.time()
    try:
        while time.time() - started < timeout_seconds:
            time.sleep(2)
            now = read_places(profile)
            if now != found:
                found, last_change = now, time.time()
            elif found and time.time() - last_change > 6:
                break
    finally:
        process.terminate()
        try:
            process.wait(20)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    found = read_places(profile) or found
    with open(log_path) as log:
        return found, log.read()


def read_places(profile):
    """The bookmarks of the profile's places.sqlite, read from a copy (the
    running Firefox holds the file)."""
    source = os.path.join(profile, "places.sqlite")
    if not os.path.exists(source):
        return []
    with tempfile.TemporaryDirectory() as copy_dir:
        for suffix in ("", "-wal"):
            if os.path.exists(source + suffix):
                shutil.copy(source + suffix, os.path.join(copy_dir, "places.sqlite" + suffix))
        try:
            with sqlite3.connect(os.path.join(copy_dir, "places.sqlite")) as db:
                return db.execute("SELECT b.title, p.url FROM moz_bookmarks b "
                                  "JOIN moz_places p ON p.id = b.fk WHERE b.type = 1 "
                                  "ORDER BY b.parent, b.position").fetchall()
        except sqlite3.Error:
            return []


def main():
    args = sys.argv[1:]
    keep = "--keep" in args
    if keep:
        args.remove("--keep")
    expected_json = None
    if "--expected" in args:
        at = args.index("--expected")
        expected_json = args[at + 1]
        del args[at:at + 2]
    if len(args) != 1:
        print(__doc__)
        return 2
    page = os.path.abspath(args[0])
    if not (shutil.which("firefox-esr") or shutil.which("firefox")):
        print("firefox-esr is not installed")
        return 77

    links, texts = page_entries(page)
    profile = tempfile.mkdtemp(prefix="kestrune-firefox-")
    with open(os.path.join(profile, "user.js"), "w") as user:
        user.write('user_pref("browser.places.importBookmarksHTML", true);\n')
        user.write('user_pref("browser.bookmarks.file", %s);\n' % json.dumps(page))
    found, log = imported_bookmarks(profile, 90)
    print("page: %d link entries, %d text entries; Firefox imported %d bookmarks"
          % (len(links), len(texts), len(found)))
    failures = 0
    if not found:
        print("Firefox imported nothing. Its output:\n" + log)
        failures = -1
    imported = [((title or "")[:TITLE_LIMIT], same_form(url)) for title, url in found]
    remaining = list(imported)
    for title, url in links:
        wanted = (title[:TITLE_LIMIT], url)
        if wanted in remaining:
            remaining.remove(wanted)
        else:
            failures += 1
            print("missing from Firefox: %r %r" % (title[:80], url))
    for title, url in remaining:
        print("imported but not a link entry of the page: %r %r" % (title[:80], url))
        failures += 1
    for url in texts:
        if any(found_url == same_form(url) for _, found_url in imported):
            print("a text entry became a bookmark: %r" % url)
            failures += 1
    if expected_json:
        live = expected_live_links(expected_json)
        missing = [entry for entry in live if (entry[0][:TITLE_LIMIT], entry[1]) not in imported]
        print("generator's live link bookmarks: %d, imported: %d"
              % (len(live), len(live) - len(missing)))
        for title, url in missing:
            print("live bookmark missing: %r %r" % (title[:80], url))
        failures += len(missing)
    if imported == [(t[:TITLE_LIMIT], u) for t, u in links]:
        print("same titles and URLs in the same order")
    if keep:
        print("profile kept in " + profile)
    else:
        shutil.rmtree(profile, ignore_errors=True)
    if failures < 0:
        return 77
    print("OK" if failures == 0 else "%d differences" % failures)
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
