#!/usr/bin/env python3
"""Runs the scan dump tool on a generated backup and compares its output with a
checked-in dump, or rewrites that dump.

    golden_dump.py [--write] [--cloud] TOOL BACKUP_FOLDER GOLDEN_FILE

Without --write: exit status 0 when the output equals GOLDEN_FILE line for line;
otherwise 1, after printing the first differing lines (each JSON line also
pretty-printed, so that a long record shows the field that changed). With
--write the output replaces GOLDEN_FILE. The tool always runs in the UTC time
zone and a UTF-8 locale, so that date texts and written files do not depend on
the machine. Texts longer than LONG_TEXT characters are shortened (start,
length, hash) in both."""

import difflib
import hashlib
import json
import os
import subprocess
import sys

MAX_REPORTED = 5
# Texts longer than this are kept as their start, their length and a hash, so
# that the bulk messages do not make the file megabytes long; a change of
# such a text still shows.
LONG_TEXT = 160


def shortened(value):
    if isinstance(value, str) and len(value) > LONG_TEXT:
        digest = hashlib.sha1(value.encode("utf-8", "surrogatepass")).hexdigest()[:12]
        return "%s... <%d characters, sha1 %s>" % (value[:60], len(value), digest)
    if isinstance(value, list):
        return [shortened(item) for item in value]
    if isinstance(value, dict):
        return {key: shortened(item) for key, item in value.items()}
    return value


def normalised(output):
    """The tool's output with long texts shortened, one compact JSON line each."""
    lines = []
    for line in output.splitlines():
        if line:
            lines.append(json.dumps(shortened(json.loads(line)), sort_keys=True, ensure_ascii=False,
                                    separators=(",", ":")))
    return "".join(line + "\n" for line in lines)


def run_tool(tool, backup, cloud):
    env = dict(os.environ, TZ="UTC", LC_ALL="C.UTF-8", LANG="C.UTF-8", QT_QPA_PLATFORM="offscreen")
    arguments = [tool] + (["--cloud"] if cloud else []) + [backup]
    result = subprocess.run(arguments, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode("utf-8", "replace")[-4000:])
        print("golden_dump: %s exited with status %d" % (" ".join(arguments), result.returncode))
        return None
    return normalised(result.stdout.decode("utf-8"))


def pretty(line):
    try:
        return json.dumps(json.loads(line), indent=1, sort_keys=True, ensure_ascii=False).splitlines()
    except ValueError:
        return [line]


def report(expected, actual, golden):
    """Prints the first differing lines of the two dumps; returns their number."""
    matcher = difflib.SequenceMatcher(None, expected, actual, autojunk=False)
    reported = 0
    for tag, e1, e2, a1, a2 in matcher.get_opcodes():
        if tag == "equal":
            continue
        reported += 1
        if reported > MAX_REPORTED:
            continue
        print("--- %s lines %d-%d, +++ dump lines %d-%d (%s)" % (golden, e1 + 1, e2, a1 + 1, a2, tag))
        old = [l for line in expected[e1:e2] for l in pretty(line)]
        new = [l for line in actual[a1:a2] for l in pretty(line)]
        diff = list(difflib.unified_diff(old, new, "expected", "dump", n=3, lineterm=""))
        for text in diff[:80]:
            print(text)
        if len(diff) > 80:
            print("... %d more diff lines" % (len(diff) - 80))
    if reported > MAX_REPORTED:
        print("... %d more differing places" % (reported - MAX_REPORTED))
    return reported


def main(argv):
    write = "--write" in argv
    cloud = "--cloud" in argv
    positional = [a for a in argv if not a.startswith("--")]
    if len(positional) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    tool, backup, golden = positional
    output = run_tool(tool, backup, cloud)
    if output is None:
        return 1
    if write:
        with open(golden, "w", encoding="utf-8") as f:
            f.write(output)
        print("golden_dump: wrote %s (%d lines)" % (golden, output.count("\n")))
        return 0
    try:
        with open(golden, encoding="utf-8") as f:
            expected = f.read()
    except OSError as error:
        print("golden_dump: cannot read %s: %s" % (golden, error))
        return 1
    if expected == output:
        return 0
    count = report(expected.splitlines(), output.splitlines(), os.path.basename(golden))
    print("golden_dump: the dump differs from %s in %d places. If the change is meant, run "
          "tests/scan/golden/update.sh and read the new dump through before committing it." % (golden, count))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
