#!/usr/bin/env python3
"""Writes the Unicode character tables of the utility library.

Usage: gen_unicode.py <UCD folder> <unicode-6.0.0 package folder> <output .inc>

The tables describe the Basic Multilingual Plane as Unicode 6.0 assigned it.
The general categories, bidirectional classes and blocks come from the
Unicode 6.0 data themselves, the npm package @unicode/unicode-6.0.0 (version
2.0.7, pinned in tools/unicode6/package-lock.json), read through
tools/unicode6/readsets.mjs with node. Properties that later versions changed
(U+00AA was Ll in 6.0, U+10D0 Lo, U+180E Zs ...) so keep their 6.0 values.
The block names, the combining classes and the base letters come from the
Unicode Character Database that Debian installs (unicode-data): names and
decompositions are stable, and no combining class of a character that 6.0
assigned has changed since.

- blocks: the BMP blocks of 6.0, with their standard names;
- property runs: the general category and bidirectional class of every BMP
  code point, as runs of equal values; a code point that 6.0 left unassigned
  has category Cn and bidirectional byte 255;
- every BMP code point with a canonical combining class other than 0;
- the base-letter pairs of the extended Latin blocks (see base_letter).

The output is committed (SGSystem/sgutil/internal/unicodetables.inc), so the
build reads no database and fetches nothing. To write it again:

    (cd tools/unicode6 && npm ci)
    tools/gen_unicode.py /usr/share/unicode \
        tools/unicode6/node_modules/@unicode/unicode-6.0.0 \
        SGSystem/sgutil/internal/unicodetables.inc

The tables are checked against the counts the library is built for; data that
give other counts stop the generator rather than change them. Output is
deterministic: the same input gives the same bytes.
"""

import json
import os
import re
import subprocess
import sys

EXPECTED_BLOCKS = 153
EXPECTED_COMBINING = 563
EXPECTED_BASE_LETTERS = 538
BMP_SIZE = 0x10000

# Short names in the order of the library's category and class numbers, with
# the long names the data package uses for them.
CATEGORIES = [
    ("Lu", "Uppercase_Letter"), ("Ll", "Lowercase_Letter"), ("Lt", "Titlecase_Letter"),
    ("Mn", "Nonspacing_Mark"), ("Mc", "Spacing_Mark"), ("Me", "Enclosing_Mark"),
    ("Nd", "Decimal_Number"), ("Nl", "Letter_Number"), ("No", "Other_Number"),
    ("Zs", "Space_Separator"), ("Zl", "Line_Separator"), ("Zp", "Paragraph_Separator"),
    ("Cc", "Control"), ("Cf", "Format"), ("Cs", "Surrogate"), ("Co", "Private_Use"),
    ("Cn", "Unassigned"), ("Lm", "Modifier_Letter"), ("Lo", "Other_Letter"),
    ("Pc", "Connector_Punctuation"), ("Pd", "Dash_Punctuation"), ("Ps", "Open_Punctuation"),
    ("Pe", "Close_Punctuation"), ("Pi", "Initial_Punctuation"), ("Pf", "Final_Punctuation"),
    ("Po", "Other_Punctuation"), ("Sm", "Math_Symbol"), ("Sc", "Currency_Symbol"),
    ("Sk", "Modifier_Symbol"), ("So", "Other_Symbol"),
]
BIDI_CLASSES = [
    ("L", "Left_To_Right"), ("LRE", "Left_To_Right_Embedding"),
    ("LRO", "Left_To_Right_Override"), ("R", "Right_To_Left"), ("AL", "Arabic_Letter"),
    ("RLE", "Right_To_Left_Embedding"), ("RLO", "Right_To_Left_Override"),
    ("PDF", "Pop_Directional_Format"), ("EN", "European_Number"),
    ("ES", "European_Separator"), ("ET", "European_Terminator"), ("AN", "Arabic_Number"),
    ("CS", "Common_Separator"), ("NSM", "Nonspacing_Mark"), ("BN", "Boundary_Neutral"),
    ("B", "Paragraph_Separator"), ("S", "Segment_Separator"), ("WS", "White_Space"),
    ("ON", "Other_Neutral"),
]
# The package's groups of categories (L, LC, M ...), which are not values.
CATEGORY_GROUPS = {"Letter", "Cased_Letter", "Mark", "Number", "Other", "Punctuation",
                   "Separator", "Symbol"}
CATEGORY_CN = [short for short, _ in CATEGORIES].index("Cn")
UNASSIGNED_BIDI = 255

# The blocks whose letters get a base letter.
LATIN_BLOCKS = [
    "Latin Extended-A", "Latin Extended-B", "IPA Extensions",
    "Latin Extended Additional", "Latin Extended-C", "Latin Extended-D",
]

READ_SETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "unicode6", "readsets.mjs")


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


def read_unicode6_sets(package):
    """{property: {long value name: [(first, last), ...]}} of the 6.0 package."""
    try:
        result = subprocess.run(["node", READ_SETS, package], check=True, capture_output=True,
                                text=True)
    except (OSError, subprocess.CalledProcessError) as e:
        detail = getattr(e, "stderr", None) or str(e)
        raise DataError(f"cannot read the Unicode 6.0 package {package}: {detail.strip()}")
    return json.loads(result.stdout)


def property_values(sets, names, what):
    """A list of BMP_SIZE value numbers (None where no set holds the code
    point), from the sets of one property; a code point in two sets is an
    error."""
    numbers = {long: number for number, (_, long) in enumerate(names)}
    values = [None] * BMP_SIZE
    for value, ranges in sets.items():
        if what == "general category" and value in CATEGORY_GROUPS:
            continue
        if value not in numbers:
            raise DataError(f"unknown {what} {value}")
        for first, last in ranges:
            for cp in range(first, last + 1):
                if values[cp] is not None:
                    raise DataError(f"U+{cp:04X}: two values of {what}")
                values[cp] = numbers[value]
    return values


def block_key(name):
    """Compares block names loosely, as the package spells them with
    underscores ("Latin_1_Supplement" for "Latin-1 Supplement")."""
    return re.sub(r"[ _-]", "", name).lower()


def read_blocks(folder, sets):
    """The BMP blocks of 6.0 with the standard names of Blocks.txt."""
    names = {}
    for fields in data_fields(read_lines(folder, "Blocks.txt")):
        names[block_key(fields[1])] = fields[1]
    blocks = []
    for value, ranges in sets.items():
        if not ranges:
            continue  # outside the BMP
        if len(ranges) != 1:
            raise DataError(f"block {value} is not one range")
        first, last = ranges[0]
        name = names.get(block_key(value))
        if name is None:
            raise DataError(f"block {value} has no name in Blocks.txt")
        blocks.append((first, last, name))
    blocks.sort()
    for (_, last, name), (first, _, _) in zip(blocks, blocks[1:]):
        if first <= last:
            raise DataError(f"block {name} overlaps the next")
    return blocks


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


def category_name(categories, cp):
    """The 6.0 short category name of a code point ("" outside the BMP)."""
    return CATEGORIES[categories[cp]][0] if cp < BMP_SIZE else ""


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


def base_letter(records, categories, cp, depth=0):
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
        while parts and category_name(categories, parts[0]) == "Lm":
            parts = parts[1:]
        if not parts:
            return None
        return base_letter(records, categories, parts[0], depth + 1)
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


def build_tables(ucd_folder, package):
    sets = read_unicode6_sets(package)
    categories = property_values(sets["General_Category"], CATEGORIES, "general category")
    bidi = property_values(sets["Bidi_Class"], BIDI_CLASSES, "bidirectional class")
    for cp in range(BMP_SIZE):
        if categories[cp] is None:
            raise DataError(f"U+{cp:04X} has no general category")
        if categories[cp] == CATEGORY_CN:
            # The package gives unassigned code points their default class;
            # the library tells them apart instead.
            bidi[cp] = UNASSIGNED_BIDI
        elif bidi[cp] is None:
            raise DataError(f"U+{cp:04X} has no bidirectional class")

    blocks = read_blocks(ucd_folder, sets["Block"])
    if len(blocks) != EXPECTED_BLOCKS:
        raise DataError(f"{len(blocks)} blocks, expected {EXPECTED_BLOCKS}")

    runs = []
    for cp in range(BMP_SIZE):
        value = (categories[cp], bidi[cp])
        if not runs or runs[-1][1:] != value:
            runs.append((cp,) + value)

    records = read_unicode_data(ucd_folder)
    assigned = {cp: fields for cp, fields in records.items() if categories[cp] != CATEGORY_CN}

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
            if cp not in assigned or not category_name(categories, cp).startswith("L"):
                continue
            base = base_letter(records, categories, cp)
            if base is not None:
                base_letters.append((cp, base))
    if len(base_letters) != EXPECTED_BASE_LETTERS:
        raise DataError(f"{len(base_letters)} base letters, expected {EXPECTED_BASE_LETTERS}")
    return blocks, runs, combining, base_letters


def rows(entries, per_line):
    """The entries, already written as initialisers, per_line to a line."""
    return ["    " + " ".join(entries[i:i + per_line]) for i in range(0, len(entries), per_line)]


def render(blocks, runs, combining, base_letters):
    out = [
        "// Generated by tools/gen_unicode.py from the Unicode 6.0 data and the",
        "// Unicode Character Database. Do not edit.",
        "",
        "constexpr UnicodeBlock kUnicodeBlocks[] = {",
    ]
    out.extend(f'    {{0x{first:04X}, 0x{last:04X}, u"{name}"}},' for first, last, name in blocks)
    out.append("};")
    out.append("")
    out.append("// Code point where the run starts, general category, bidirectional class.")
    out.append("constexpr PropertyRun kPropertyRuns[] = {")
    out.extend(rows([f"{{0x{cp:04X}, {c}, {b}}}," for cp, c, b in runs], 5))
    out.append("};")
    out.append("")
    out.append("constexpr CombiningClassEntry kCombiningClasses[] = {")
    out.extend(rows([f"{{0x{cp:04X}, {ccc}, 0}}," for cp, ccc in combining], 5))
    out.append("};")
    out.append("")
    out.append("constexpr BaseLetterEntry kBaseLetters[] = {")
    out.extend(rows([f"{{0x{cp:04X}, u'{chr(base)}'}}," for cp, base in base_letters], 6))
    out.append("};")
    out.append("")
    return "\n".join(out)


def main(argv):
    if len(argv) != 4:
        print("usage: gen_unicode.py <UCD folder> <unicode-6.0.0 package folder> <output .inc>",
              file=sys.stderr)
        return 2
    ucd_folder, package, output = argv[1:]
    try:
        text = render(*build_tables(ucd_folder, package))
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
