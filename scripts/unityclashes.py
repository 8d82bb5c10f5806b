#!/usr/bin/env python3
"""Names the sources that failed to compile inside a unity batch.

Reads the output of a failed build of a unity tree (CMAKE_UNITY_BUILD) on
standard input and prints, one per line and relative to the source tree, each
source of a batch that an error was reported in: the error lies in the
source itself or in a header it reached, which is where a name defined by an
earlier source of the same batch (in its anonymous namespace, a `using`
directive, a macro) breaks it. Compiled alone, such a source builds; one
whose error stays when compiled alone has a real error, which the build then
reports as such.

Usage: unityclashes.py SOURCE_DIR BUILD_DIR < build.log
"""

import os
import re
import sys

# g++ prints the chain of includes that leads to a diagnostic whenever it
# differs from the previous diagnostic's; in a unity build its outermost link
# is the batch file and the line that includes the source.
CHAIN = re.compile(r"^(?:In file included from|\s+from) (\S+/Unity/unity_\d+_cxx\.cxx):(\d+)[,:]")
ERROR = re.compile(r"^\S+:\d+(?::\d+)?: (?:fatal )?error: ")
INCLUDE = re.compile(r'^#include "(.+)"')
LOCATION = re.compile(r"^(/[^:]+\.(?:cpp|cc|cxx)):")
COLOUR = re.compile(r"\x1b\[[0-9;]*[mK]")


def included_source(batch, line, cache):
    if batch not in cache:
        with open(batch, encoding="utf-8") as f:
            cache[batch] = f.read().splitlines()
    lines = cache[batch]
    if 0 < line <= len(lines):
        match = INCLUDE.match(lines[line - 1])
        if match:
            return match.group(1)
    return None


def batch_sources(build_dir):
    """Every source that a batch file of the tree includes."""
    sources = set()
    for folder, _, files in os.walk(build_dir):
        if os.path.basename(folder) != "Unity":
            continue
        for name in files:
            if name.startswith("unity_") and name.endswith("_cxx.cxx"):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    sources.update(m.group(1) for m in map(INCLUDE.match, f) if m)
    return sources


def main():
    source_dir, build_dir = (os.path.realpath(p) for p in sys.argv[1:3])
    members = batch_sources(build_dir)
    batches = {}
    # The source of the batch that the diagnostics stand in: named by the
    # include chain, or, where a precompiled header hides the batch file from
    # the chain, by the last diagnostic or context line that names one.
    current = None
    found = []
    for raw in sys.stdin:
        line = COLOUR.sub("", raw.rstrip("\n"))
        chain = CHAIN.match(line)
        if chain:
            batch = os.path.join(build_dir, chain.group(1))
            current = included_source(batch, int(chain.group(2)), batches)
            continue
        path = LOCATION.match(line)
        if path and path.group(1) in members:
            current = path.group(1)
        if ERROR.match(line) and current and current not in found:
            found.append(current)
        elif line.startswith("FAILED: ") or line.startswith("["):
            # The next command's output starts.
            current = None
    for source in found:
        print(os.path.relpath(os.path.realpath(source), source_dir))


if __name__ == "__main__":
    main()
