#!/usr/bin/env python3
"""Writes the Unicode character tables of the utility library.

Usage: gen_unicode.py <UCD folder> <output .inc>

Reads UnicodeData.txt, DerivedAge.txt and Blocks.txt of the Unicode Character
Database and cuts them back to what Unicode 6.0 assigned in the Basic
Multilingual Plane, so that the tables stay the same whatever newer version
the build machine has:

- blocks: the BMP blocks that hold at least one code point of age 6.0 or
  older, with their standard names;
- per block, the general category and bidirectional class, as one value for
  the whole block or a byte table (255 marks a table); a code point assigned
  after 6.0 counts as unassigned (category Cn, bidirectional byte 255);
- every BMP code point with a canonical combining class other than 0;
- the base-letter pairs of the extended Latin blocks (see BaseLetter).

The tables are checked against the counts the library is built for; a
database that gives other counts stops the build rather than change them.
Output is deterministic: the same input gives the same bytes.
"""

import os
import re
import sys

MAX_AGE = (6, 0)

EXPECTED_BLOCKS = 153
EXPECTED_COMBINING = 563
EXPECTED_BASE_LETTERS = 538

CATEGORIES = [
    "Lu", "Ll", "Lt", "Mn", "Mc", "Me", "Nd", "Nl", "No", "Zs",
    "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Cn", "Lm", "Lo", "Pc",
    "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So",
]
BIDI_CLASSES = [
    "L", "LRE", "LRO", "R", "AL", "RLE", "RLO", "PDF", "EN", "ES",
    "ET", "AN", "CS", "NSM", "BN", "B", "S", "WS", "ON",
]
CATEGORY_CN = CATEGORIES.index("Cn")
TABLE_MARKER = 255
UNASSIGNED_BIDI = 255

# The blocks whose letters get a base letter.
LATIN_BLOCKS = [
    "Latin Extended-A", "Latin Extended-B", "IPA Extensions",
    "Latin Extended Additional", "Latin Extended-C", "Latin Extended-D",
]


class DataError(Exception):
    pass


def read_lines(folder, name):
    path = os.path.join(folder, name)
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()
    except OSError as e:
        raise DataError(f"cannot read {path}: {e.strerror}")


def data_fields(lines):
    """Yields the ';'-separated fields of every line that is not a comment."""
    for line in lines:
        line = line.split("#", 1)[0].strip()
        if line:
            yield [f.strip() for f in line.split(";")]


def code_range(text):
    if ".." in text:
        first, last = text.split("..")
        return int(first, 16), int(last, 16)
    return int(text, 16), int(text, 16)


def read_old_code_points(folder):
    """BMP code points whose age is 6.0 or older."""
    old = set()
    for fields in data_fields(read_lines(folder, "DerivedAge.txt")):
        first, last = code_range(fields[0])
        major, minor = (int(x) for x in fields[1].split("."))
        if (major, minor) <= MAX_AGE and first <= 0xFFFF:
            old.update(range(first, min(last, 0xFFFF) + 1))
    return old


def read_unicode_data(folder):
    """Code point -> fields of UnicodeData.txt for the BMP, ranges expanded."""
    records = {}
    range_first = None
    for line in read_lines(folder, "UnicodeData.txt"):
        if not line:
            continue
        fields = line.split(";")
        if len(fields) != 15:
            raise DataError(f"UnicodeData.txt: bad line {line!r}")
        cp = int(fields[0], 16)
        name = fields[1]
        if name.endswith(", First>"):
            range_first = cp
            continue
        if name.endswith(", Last>"):
            if range_first is None:
                raise DataError(f"UnicodeData.txt: range end without start at {cp:04X}")
            for x in range(range_first, min(cp, 0xFFFF) + 1):
                records[x] = fields
            range_first = None
            continue
        if cp <= 0xFFFF:
            records[cp] = fields
    return records


def read_blocks(folder, old):
    blocks = []
    for fields in data_fields(read_lines(folder, "Blocks.txt")):
        first, last = code_range(fields[0])
        if last <= 0xFFFF and any(cp in old for cp in range(first, last + 1)):
            blocks.append((first, last, fields[1]))
    blocks.sort()
    return blocks


def decomposition(fields):
    """The code points of the canonical or compatibility decomposition."""
    parts = fields[5].split()
    if parts and parts[0].startswith("<"):
        parts = parts[1:]
    return [int(part, 16) for part in parts]


# Attachments that are drawn across or onto the letter's body (strokes, bars,
# the middle tilde, overlays), so that the letter still reads as its base.
# Hooks, tails, curls, loops and descenders change the letter's shape instead.
OVERLAY_WORDS = ("STROKE", "BAR", "MIDDLE TILDE", "OVERLAY")
LATIN_NAME = re.compile(r"^LATIN (CAPITAL|SMALL) LETTER (.+?)(?: WITH (.*))?$")
# Letter bodies that are drawn as a plain letter (possibly with an overlay).
BODY_FORMS = [
    re.compile(r"^([A-Z])$"),
    re.compile(r"^DOTLESS ([A-Z])$"),
    re.compile(r"^BARRED ([A-Z])$"),
    re.compile(r"^([A-Z]) BAR$"),
    # The African D is drawn as a D with stroke.
    re.compile(r"^AFRICAN (D)$"),
]


def is_ascii_letter(cp):
    return 0x41 <= cp <= 0x5A or 0x61 <= cp <= 0x7A


def in_case(letter, capital):
    return ord(letter.upper() if capital else letter.lower())


def base_letter(records, cp, depth=0):
    """The ASCII letter whose shape cp is built on, or None:
    - the long s is drawn as an f without its crossbar (its compatibility
      decomposition to s gives its meaning, not its shape), and so are the
      letters built on it;
    - otherwise the base of the first character of its canonical or
      compatibility decomposition that is not a modifier letter (U+0149 is an
      apostrophe and n);
    - otherwise the character name, when it names one letter with nothing but
      overlays attached ("LATIN SMALL LETTER D WITH STROKE" -> d).
    """
    if is_ascii_letter(cp):
        return cp
    fields = records.get(cp)
    if fields is None or depth > 8:
        return None
    match = LATIN_NAME.match(fields[1])
    if match and match.group(2) == "LONG S":
        return in_case("f", match.group(1) == "CAPITAL")
    if fields[5]:
        parts = decomposition(fields)
        while parts and records.get(parts[0], [""] * 15)[2] == "Lm":
            parts = parts[1:]
        if not parts:
            return None
        return base_letter(records, parts[0], depth + 1)
    if not match:
        return None
    body, attachments = match.group(2), match.group(3)
    if attachments:
        for part in attachments.split(" AND "):
            if not any(word in part for word in OVERLAY_WORDS):
                return None
    for form in BODY_FORMS:
        body_match = form.match(body)
        if body_match:
            return in_case(body_match.group(1), match.group(1) == "CAPITAL")
    return None


def build_tables(folder):
    old = read_old_code_points(folder)
    records = read_unicode_data(folder)
    assigned = {cp: fields for cp, fields in records.items() if cp in old}
    blocks = read_blocks(folder, old)
    if len(blocks) != EXPECTED_BLOCKS:
        raise DataError(f"{len(blocks)} blocks, expected {EXPECTED_BLOCKS}")

    block_rows = []
    for first, last, name in blocks:
        categories = []
        bidi = []
        for cp in range(first, last + 1):
            fields = assigned.get(cp)
            if fields is None:
                categories.append(CATEGORY_CN)
                bidi.append(UNASSIGNED_BIDI)
                continue
            if fields[2] not in CATEGORIES:
                raise DataError(f"U+{cp:04X}: unknown general category {fields[2]}")
            if fields[4] not in BIDI_CLASSES:
                raise DataError(f"U+{cp:04X}: unknown bidirectional class {fields[4]}")
            categories.append(CATEGORIES.index(fields[2]))
            bidi.append(BIDI_CLASSES.index(fields[4]))
        block_rows.append((first, last, name, categories, bidi))

    combining = []
    for cp in sorted(assigned):
        ccc = int(assigned[cp][3])
        if ccc != 0:
            combining.append((cp, ccc))
    if len(combining) != EXPECTED_COMBINING:
        raise DataError(f"{len(combining)} combining classes, expected {EXPECTED_COMBINING}")

    base_letters = []
    for first, last, name in blocks:
        if name not in LATIN_BLOCKS:
            continue
        for cp in range(first, last + 1):
            fields = assigned.get(cp)
            if fields is None or not fields[2].startswith("L"):
                continue
            base = base_letter(records, cp)
            if base is not None:
                base_letters.append((cp, base))
    if len(base_letters) != EXPECTED_BASE_LETTERS:
        raise DataError(f"{len(base_letters)} base letters, expected {EXPECTED_BASE_LETTERS}")
    return block_rows, combining, base_letters


def byte_literal(values, indent):
    """A string literal of the bytes as octal escapes (every byte is escaped,
    so no escape can run into the next), split over lines of 32 bytes."""
    lines = []
    for i in range(0, len(values), 32):
        chunk = "".join(f"\\{v:o}" for v in values[i:i + 32])
        lines.append(f'{indent}"{chunk}"')
    return "\n".join(lines)


def single_or_table(values):
    if all(v == values[0] for v in values):
        return values[0], None
    return TABLE_MARKER, values


def render(block_rows, combining, base_letters):
    out = [
        "// Generated by tools/gen_unicode.py from the Unicode Character Database, cut",
        "// back to Unicode 6.0. Do not edit.",
        "",
    ]
    rows = []
    for index, (first, last, name, categories, bidi) in enumerate(block_rows):
        category, category_table = single_or_table(categories)
        bidi_class, bidi_table = single_or_table(bidi)
        category_name = "nullptr"
        bidi_name = "nullptr"
        if category_table is not None:
            category_name = f"kCategories{index}"
            out.append(f"constexpr char {category_name}[] =")
            out.append(byte_literal(category_table, "    ") + ";")
        if bidi_table is not None:
            bidi_name = f"kBidiClasses{index}"
            out.append(f"constexpr char {bidi_name}[] =")
            out.append(byte_literal(bidi_table, "    ") + ";")
        rows.append(f'    {{0x{first:04X}, 0x{last:04X}, u"{name}", {category}, {bidi_class}, '
                    f"{category_name}, {bidi_name}}},")
    out.append("")
    out.append("constexpr UnicodeBlock kUnicodeBlocks[] = {")
    out.extend(rows)
    out.append("};")
    out.append("")
    out.append("constexpr CombiningClassEntry kCombiningClasses[] = {")
    for i in range(0, len(combining), 6):
        out.append("    " + " ".join(f"{{0x{cp:04X}, {ccc}, 0}}," for cp, ccc in
                                     combining[i:i + 6]))
    out.append("};")
    out.append("")
    out.append("constexpr BaseLetterEntry kBaseLetters[] = {")
    for i in range(0, len(base_letters), 6):
        out.append("    " + " ".join(f"{{0x{cp:04X}, u'{chr(base)}'}}," for cp, base in
                                     base_letters[i:i + 6]))
    out.append("};")
    out.append("")
    return "\n".join(out)


def main(argv):
    if len(argv) != 3:
        print("usage: gen_unicode.py <UCD folder> <output .inc>", file=sys.stderr)
        return 2
    folder, output = argv[1], argv[2]
    try:
        text = render(*build_tables(folder))
    except DataError as e:
        print(f"gen_unicode.py: {e}", file=sys.stderr)
        return 1
    temporary = output + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(temporary, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
