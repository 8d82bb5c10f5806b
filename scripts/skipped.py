#!/usr/bin/env python3
"""Counts the tests that skipped and says why.

Reads the XML reports the test programs wrote (one per program and shard,
GTEST_OUTPUT in tools/cmake/SgTargets.cmake) and prints how many tests skipped,
then one line per reason, the most frequent first, with the number of tests
that gave it and, for a reason few tests gave, their names.

Usage: skipped.py RESULTS_DIR
"""

import collections
import glob
import os
import sys
import xml.etree.ElementTree as ElementTree


def reason_of(message):
    # The message is "file:line" and, on the lines after it, what the test
    # said when it skipped.
    lines = [line.strip() for line in message.splitlines() if line.strip()]
    if len(lines) > 1:
        return " ".join(lines[1:])
    return lines[0] if lines else "(no reason given)"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    reasons = collections.defaultdict(list)
    unreadable = []
    for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.xml"))):
        try:
            root = ElementTree.parse(path).getroot()
        except ElementTree.ParseError:
            unreadable.append(os.path.basename(path))
            continue
        for case in root.iter("testcase"):
            skipped = case.find("skipped")
            if skipped is None:
                continue
            name = "%s.%s" % (case.get("classname", "?"), case.get("name", "?"))
            reasons[reason_of(skipped.get("message", ""))].append(name)
    total = sum(len(names) for names in reasons.values())
    print("scripts/test: %d test%s skipped" % (total, "" if total == 1 else "s")
          + (":" if total else "."))
    for reason, names in sorted(reasons.items(), key=lambda item: (-len(item[1]), item[0])):
        shown = "" if len(names) > 3 else " (%s)" % ", ".join(sorted(names))
        print("  %5d  %s%s" % (len(names), reason, shown))
    if unreadable:
        print("scripts/test: reports that could not be read (a program that did not finish?): "
              + ", ".join(unreadable))


if __name__ == "__main__":
    main()
