#!/usr/bin/env python3
"""check_saved_pages.py SAVED_FOLDER [--screenshots OUT_FOLDER]

Opens the pages of one save (Contacts/Contact.html, Messages/Message.html,
WhatsApp/WhatsApp.html, whichever exist) in headless Chromium as a user's
browser would, and checks the document Chromium built from each: no script
element and no element a recovered text could have made, and every picture
the page shows resolves to a file of the save. With --screenshots it also
saves a picture of each page for looking at. Exit status 0 when every page
passes, 77 when Chromium is missing."""

import html.parser
import os
import shutil
import subprocess
import sys
import urllib.parse

PAGES = ["Contacts/Contact.html", "Messages/Message.html", "WhatsApp/WhatsApp.html"]
# The elements the pages are written with; anything else came from a text.
KNOWN = {"html", "head", "meta", "title", "style", "body", "h1", "h3", "div", "p", "font", "img",
         "br", "table", "tbody", "tr", "th", "td", "center"}


class Collector(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.tags = set()
        self.sources = []

    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        if tag == "img":
            self.sources.append(dict(attrs).get("src", ""))


def chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        if shutil.which(name):
            return name
    return None


def dump_dom(browser, path):
    result = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--dump-dom",
                             "file://" + urllib.parse.quote(path)],
                            capture_output=True, text=True, timeout=120)
    return result.stdout


def resolve(page, source):
    # Browsers read a backslash in a file URL as a slash.
    relative = urllib.parse.unquote(source.replace("\\", "/"))
    return os.path.normpath(os.path.join(os.path.dirname(page), relative))


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    folder = os.path.abspath(args[0])
    shots = args[args.index("--screenshots") + 1] if "--screenshots" in args else None
    browser = chromium()
    if browser is None:
        print("no Chromium: skipped")
        return 77
    failures = 0
    for relative in PAGES:
        page = os.path.join(folder, relative)
        if not os.path.exists(page):
            continue
        dom = dump_dom(browser, page)
        collector = Collector()
        collector.feed(dom)
        unknown = collector.tags - KNOWN
        missing = sorted({s for s in collector.sources if not os.path.isfile(resolve(page, s))})
        print("%s: %d pictures, elements %s" % (relative, len(collector.sources), sorted(collector.tags)))
        if not dom.strip() or unknown or missing:
            failures += 1
            print("  FAILED: unknown elements %s, missing pictures %s" % (sorted(unknown), missing[:10]))
        if shots:
            os.makedirs(shots, exist_ok=True)
            subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu",
                            "--window-size=900,1400",
                            "--screenshot=" + os.path.join(shots, os.path.basename(page) + ".png"),
                            "file://" + urllib.parse.quote(page)], capture_output=True, timeout=120)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
