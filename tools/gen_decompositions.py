#!/usr/bin/env python3
"""Writes the canonical decompositions of the utility library.

Usage: gen_decompositions.py <UCD folder> <output .inc>

For every code point of the Basic Multilingual Plane whose Unicode Character
Database entry gives a canonical decomposition (one without a <tag>), one
row: the code point, the one or two code points it decomposes into, and
whether it takes part in canonical composition (false for singletons, for
decompositions that start with a combining mark and for the composition
exclusions). Hangul syllables decompose arithmetically and are not listed.

The data come from the Unicode Character Database that Debian installs
(unicode-data): canonical decompositions are stable, so a later version than
the one the library's other tables describe gives the same rows for the
characters those tables know. The output is committed
(SGSystem/sgutil/internal/unicodedecompositions.inc), so the build reads no
database. To write it again:

    tools/gen_decompositions.py /usr/share/unicode \\
        SGSystem/sgutil/internal/unicodedecompositions.inc

Output is deterministic: the same input gives the same bytes.
"""

import os
import sys

BMP_SIZE = 0x10000


def read_lines(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield line


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    folder, output = argv[1], argv[2]
    combining = {}
    decompositions = {}
    for line in read_lines(folder, "UnicodeData.txt"):
        fields = line.split(";")
        cp = int(fields[0], 16)
        if cp >= BMP_SIZE:
            continue
        if fields[3] != "0":
            combining[cp] = int(fields[3])
        mapping = fields[5]
        if not mapping or mapping.startswith("<"):
            continue
        parts = [int(p, 16) for p in mapping.split()]
        if any(p >= BMP_SIZE for p in parts):
            continue
        decompositions[cp] = parts
    exclusions = set()
    for line in read_lines(folder, "CompositionExclusions.txt"):
        exclusions.add(int(line.split()[0], 16))
    rows = []
    for cp in sorted(decompositions):
        parts = decompositions[cp]
        composes = (len(parts) == 2 and cp not in exclusions and
                    combining.get(cp, 0) == 0 and combining.get(parts[0], 0) == 0)
        second = parts[1] if len(parts) == 2 else 0
        rows.append(f"{{0x{cp:04X}, 0x{parts[0]:04X}, 0x{second:04X}, "
                    f"{'true' if composes else 'false'}}},")
    with open(output, "w", encoding="utf-8") as f:
        f.write("// Written by tools/gen_decompositions.py; do not edit.\n")
        f.write("// The canonical decompositions of the Basic Multilingual Plane.\n")
        f.write("constexpr DecompositionEntry kDecompositions[] = {\n")
        for row in rows:
            f.write("    " + row + "\n")
        f.write("};\n")
    print(f"{len(rows)} decompositions")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
