#!/usr/bin/env python3
"""Counts the tests that skipped and says why, and names the tests that failed.

Reads the XML reports the test programs wrote (one per program and shard,
GTEST_OUTPUT in tools/cmake/SgTargets.cmake) and prints how many tests skipped,
then one line per reason, the most frequent first, with the number of tests
that gave it and, for a reason few tests gave, their names; then each test
that failed with the first lines of its failure, which a log cut short in
the middle of a long test program's output still shows at its end.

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
    failed = []
    unreadable = []
    for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.xml"))):
        try:
            root = ElementTree.parse(path).getroot()
        except ElementTree.ParseError:
            unreadable.append(os.path.basename(path))
            continue
        for case in root.iter("testcase"):
            failure = case.find("failure")
            if failure is not None:
                name = "%s.%s" % (case.get("classname", "?"), case.get("name", "?"))
                lines = [line for line in failure.get("message", "").splitlines() if line.strip()]
                failed.append((os.path.basename(path), name, lines[:6]))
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
    for report, name, lines in failed:
        print("scripts/test: FAILED %s (%s)" % (name, report))
        for line in lines:
            print("      " + line[:300])
    if unreadable:
        print("scripts/test: reports that could not be read (a program that did not finish?): "
              + ", ".join(unreadable))


if __name__ == "__main__":
    main()
