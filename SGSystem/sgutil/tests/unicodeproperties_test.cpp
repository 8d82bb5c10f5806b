#include "sgutil/text/unicodeproperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace sgutil {
namespace {

// ---------------------------------------------------------------------------
// Reference data read from the Unicode Character Database at run time, with
// a reader of its own, so that the tables are checked against the database
// and not against the generator that wrote them. The installed database is a
// later version: it is cut back to the characters of 6.0, and the properties
// that changed after 6.0 for those characters are put back to their 6.0
// values from the list below.

struct ReferenceData {
  std::string error;  // empty when every file was read
  std::vector<int> blockIndex = std::vector<int>(0x10000, -1);
  std::vector<int> category = std::vector<int>(0x10000, kCategoryCn);
  std::vector<int> bidiClass = std::vector<int>(0x10000, kBidiON);
  std::vector<int> combiningClass = std::vector<int>(0x10000, 0);
  std::vector<std::string> decomposition = std::vector<std::string>(0x10000);
  int blockCount = 0;
};

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, ';')) {
    const auto first = field.find_first_not_of(' ');
    const auto last = field.find_last_not_of(' ');
    fields.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
  }
  return fields;
}

// Reads "XXXX" or "XXXX..YYYY".
void ParseRange(const std::string& text, long& first, long& last) {
  const auto dots = text.find("..");
  first = std::strtol(text.c_str(), nullptr, 16);
  last = dots == std::string::npos ? first : std::strtol(text.c_str() + dots + 2, nullptr, 16);
}

// The lines of a file of the database without comments and empty lines.
bool ReadDataLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream file(path);
  if (!file) return false;
  std::string line;
  while (std::getline(file, line)) {
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t\r") != std::string::npos) lines.push_back(line);
  }
  return true;
}

// The general category and bidirectional class that Unicode 6.0 gave
// characters whose properties later versions changed.
struct ChangedProperties {
  int first;
  int last;
  int category;
  int bidi;
};

constexpr ChangedProperties kChangedSince60[] = {
    {0x00A7, 0x00A7, kCategorySo, kBidiON},  {0x00AA, 0x00AA, kCategoryLl, kBidiL},
    {0x00B6, 0x00B6, kCategorySo, kBidiON},  {0x00BA, 0x00BA, kCategoryLl, kBidiL},
    {0x070F, 0x070F, kCategoryCf, kBidiAN},  {0x0F14, 0x0F14, kCategorySo, kBidiL},
    {0x10D0, 0x10FA, kCategoryLo, kBidiL},   {0x1360, 0x1360, kCategorySo, kBidiL},
    {0x13A0, 0x13F4, kCategoryLo, kBidiL},   {0x166D, 0x166D, kCategoryPo, kBidiL},
    {0x1734, 0x1734, kCategoryMn, kBidiNSM}, {0x17B4, 0x17B5, kCategoryCf, kBidiL},
    {0x180E, 0x180E, kCategoryZs, kBidiWS},  {0x1885, 0x1886, kCategoryLo, kBidiL},
    {0x19B0, 0x19C0, kCategoryMc, kBidiL},   {0x19C8, 0x19C9, kCategoryMc, kBidiL},
    {0x1A1B, 0x1A1B, kCategoryMc, kBidiL},   {0x1CF2, 0x1CF2, kCategoryMc, kBidiL},
    {0x1D62, 0x1D6A, kCategoryLl, kBidiL},   {0x2308, 0x2308, kCategorySm, kBidiON},
    {0x2309, 0x2309, kCategorySm, kBidiON},  {0x230A, 0x230A, kCategorySm, kBidiON},
    {0x230B, 0x230B, kCategorySm, kBidiON},  {0x2C7C, 0x2C7C, kCategoryLl, kBidiL},
    {0x302E, 0x302F, kCategoryMn, kBidiNSM}, {0x3248, 0x324F, kCategorySo, kBidiL},
    {0xA9BD, 0xA9BD, kCategoryMc, kBidiL},   {0xFD3E, 0xFD3E, kCategoryPs, kBidiON},
    {0xFD3F, 0xFD3F, kCategoryPe, kBidiON},
};

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -2 : static_cast<int>(it - names.begin());
}

ReferenceData LoadReferenceData() {
  static const std::vector<std::string> kCategories = {
      "Lu", "Ll", "Lt", "Mn", "Mc", "Me", "Nd", "Nl", "No", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs",
      "Co", "Cn", "Lm", "Lo", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So"};
  static const std::vector<std::string> kBidiClasses = {
      "L",  "LRE", "LRO", "R",   "AL", "RLE", "RLO", "PDF", "EN", "ES",
      "ET", "AN",  "CS",  "NSM", "BN", "B",   "S",   "WS",  "ON"};

  ReferenceData data;
  const char* env = std::getenv("SG_UCD_DIR");
  const std::string dir = env && *env ? env : "/usr/share/unicode";

  std::vector<bool> old(0x10000, false);
  std::vector<std::string> lines;
  if (!ReadDataLines(dir + "/DerivedAge.txt", lines)) {
    data.error = "cannot read " + dir + "/DerivedAge.txt";
    return data;
  }
  for (const auto& line : lines) {
    const auto fields = SplitFields(line);
    long first, last;
    ParseRange(fields.at(0), first, last);
    const double age = std::stod(fields.at(1));
    if (age > 6.05) continue;
    for (long cp = first; cp <= last && cp <= 0xFFFF; ++cp) old[cp] = true;
  }

  lines.clear();
  if (!ReadDataLines(dir + "/Blocks.txt", lines)) {
    data.error = "cannot read " + dir + "/Blocks.txt";
    return data;
  }
  for (const auto& line : lines) {
    const auto fields = SplitFields(line);
    long first, last;
    ParseRange(fields.at(0), first, last);
    if (last > 0xFFFF) continue;
    if (!std::any_of(old.begin() + first, old.begin() + last + 1, [](bool b) { return b; })) {
      continue;
    }
    for (long cp = first; cp <= last; ++cp) {
      data.blockIndex[cp] = data.blockCount;
      // Inside a block, a code point that 6.0 did not assign is unassigned.
      data.bidiClass[cp] = kBidiUnassigned;
    }
    ++data.blockCount;
  }

  std::ifstream file(dir + "/UnicodeData.txt");
  if (!file) {
    data.error = "cannot read " + dir + "/UnicodeData.txt";
    return data;
  }
  std::string line;
  long rangeFirst = -1;
  while (std::getline(file, line)) {
    const auto fields = SplitFields(line);
    if (fields.size() < 6) continue;
    const long cp = std::strtol(fields[0].c_str(), nullptr, 16);
    const std::string& name = fields[1];
    long first = cp;
    if (name.find(", First>") != std::string::npos) {
      rangeFirst = cp;
      continue;
    }
    if (name.find(", Last>") != std::string::npos) first = rangeFirst;
    for (long c = first; c <= cp && c <= 0xFFFF; ++c) {
      if (!old[c] || data.blockIndex[c] < 0) continue;
      data.category[c] = IndexOf(kCategories, fields[2]);
      data.bidiClass[c] = IndexOf(kBidiClasses, fields[4]);
      data.combiningClass[c] = std::atoi(fields[3].c_str());
      data.decomposition[c] = fields[5];
    }
  }
  for (const auto& changed : kChangedSince60) {
    for (int cp = changed.first; cp <= changed.last; ++cp) {
      data.category[cp] = changed.category;
      data.bidiClass[cp] = changed.bidi;
    }
  }
  return data;
}

const ReferenceData& Reference() {
  static const ReferenceData data = LoadReferenceData();
  return data;
}

std::string Hex(int cp) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "U+%04X", cp);
  return buffer;
}

TEST(UnicodePropertiesTest, EveryBmpUnitMatchesTheDatabase) {
  const ReferenceData& ref = Reference();
  ASSERT_EQ(ref.error, "");
  std::vector<std::string> mismatches;
  for (int cp = 0; cp <= 0xFFFF; ++cp) {
    const char16_t unit = static_cast<char16_t>(cp);
    const int block = GetUnicodeBlockIndex(unit);
    const int category = GetUnicodeGeneralCategory(unit);
    const int bidi = GetUnicodeBidiClass(unit);
    if (block != ref.blockIndex[cp] || category != ref.category[cp] || bidi != ref.bidiClass[cp]) {
      mismatches.push_back(
          Hex(cp) + ": block " + std::to_string(block) + "/" + std::to_string(ref.blockIndex[cp]) +
          " category " + std::to_string(category) + "/" + std::to_string(ref.category[cp]) +
          " bidi " + std::to_string(bidi) + "/" + std::to_string(ref.bidiClass[cp]));
    }
  }
  EXPECT_EQ(ref.blockCount, 153);
  EXPECT_EQ(mismatches.size(), 0u) << "first: " << (mismatches.empty() ? "" : mismatches[0]);
}

TEST(UnicodePropertiesTest, CombiningClassesMatchTheDatabase) {
  const ReferenceData& ref = Reference();
  ASSERT_EQ(ref.error, "");
  std::u16string marks;
  for (int cp = 0xFFFF; cp >= 0; --cp) {
    SCOPED_TRACE(Hex(cp));
    const bool listed = ref.combiningClass[cp] != 0;
    ASSERT_EQ(HasCombiningClass(static_cast<char16_t>(cp)), listed);
    if (listed) marks.push_back(static_cast<char16_t>(cp));
  }
  EXPECT_EQ(marks.size(), 563u);

  // One run of every mark in descending code-point order sorts like a stable
  // sort by the database's classes, which checks every class's rank.
  std::u16string expected = marks;
  std::stable_sort(expected.begin(), expected.end(), [&](char16_t a, char16_t b) {
    return ref.combiningClass[a] < ref.combiningClass[b];
  });
  // Runs of a letter's few marks are sorted another way than long ones:
  // random runs of every length up to past that limit, against the model.
  std::mt19937 random(61);
  for (int round = 0; round < 2000; ++round) {
    std::u16string run;
    const std::size_t length = 1 + random() % 20;
    for (std::size_t i = 0; i < length; ++i) run.push_back(marks[random() % marks.size()]);
    std::u16string sorted = run;
    std::stable_sort(sorted.begin(), sorted.end(), [&](char16_t a, char16_t b) {
      return ref.combiningClass[a] < ref.combiningClass[b];
    });
    std::u16string text = u"a" + run + u"b" + run;
    ApplyCanonicalOrdering(text);
    ASSERT_EQ(text, u"a" + sorted + u"b" + sorted) << "round " << round;
  }
  ApplyCanonicalOrdering(marks);
  EXPECT_EQ(marks, expected);
}

// The six extended Latin blocks that hold the base-letter table's letters.
bool InLatinExtendedBlock(int cp) {
  return (cp >= 0x0100 && cp <= 0x02AF) || (cp >= 0x1E00 && cp <= 0x1EFF) ||
         (cp >= 0x2C60 && cp <= 0x2C7F) || (cp >= 0xA720 && cp <= 0xA7FF);
}

bool IsAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The first code point of the recursive canonical decomposition.
int CanonicalBase(const ReferenceData& ref, int cp) {
  for (int depth = 0; depth < 8; ++depth) {
    const std::string& d = ref.decomposition[cp];
    if (d.empty() || d[0] == '<') break;
    const long next = std::strtol(d.c_str(), nullptr, 16);
    // A decomposition may start outside the Basic Multilingual Plane, which
    // the reference tables do not cover.
    if (next < 0 || next > 0xFFFF) break;
    cp = static_cast<int>(next);
  }
  return cp;
}

TEST(UnicodePropertiesTest, BaseLettersAreAsciiLettersOfExtendedLatinLetters) {
  const ReferenceData& ref = Reference();
  ASSERT_EQ(ref.error, "");
  int count = 0;
  for (int cp = 0; cp <= 0xFFFF; ++cp) {
    SCOPED_TRACE(Hex(cp));
    const char16_t base = GetLatinBaseLetter(static_cast<char16_t>(cp));
    const int canonicalBase = CanonicalBase(ref, cp);
    const bool decomposesToAscii = cp != canonicalBase && IsAsciiLetter(canonicalBase);
    const int category = ref.category[cp];
    const bool letter =
        category <= kCategoryLt || category == kCategoryLm || category == kCategoryLo;
    if (!InLatinExtendedBlock(cp) || !letter) {
      // ASCII, Latin-1, other scripts and the symbols in the blocks are not listed.
      ASSERT_EQ(base, 0);
      continue;
    }
    // Where the canonical decomposition leads to an ASCII letter, that is the base.
    ASSERT_TRUE(!decomposesToAscii || base == canonicalBase) << "base " << int{base};
    if (base == 0) continue;
    ASSERT_TRUE(IsAsciiLetter(base));
    ++count;
  }
  EXPECT_EQ(count, 538);
}

// ---------------------------------------------------------------------------
// Table counts and listed values.

TEST(UnicodePropertiesTest, TableCounts) {
  int blocks = 0, combining = 0, baseLetters = 0;
  int previousBlock = -1;
  for (int cp = 0; cp <= 0xFFFF; ++cp) {
    const char16_t unit = static_cast<char16_t>(cp);
    const int block = GetUnicodeBlockIndex(unit);
    if (block >= 0 && block != previousBlock) {
      EXPECT_EQ(block, previousBlock + 1) << Hex(cp);
      previousBlock = block;
      ++blocks;
    }
    combining += HasCombiningClass(unit);
    baseLetters += GetLatinBaseLetter(unit) != 0;
  }
  EXPECT_EQ(blocks, 153);
  EXPECT_EQ(combining, 563);
  EXPECT_EQ(baseLetters, 538);
  EXPECT_EQ(GetUnicodeBlockIndex(0x0000), 0);
  EXPECT_EQ(GetUnicodeBlockIndex(0x007F), 0);
  EXPECT_EQ(GetUnicodeBlockIndex(0xFFF0), 152);
  EXPECT_EQ(GetUnicodeBlockIndex(0xFFFF), 152);
}

struct PropertyRow {
  char16_t unit;
  int category;
  int bidi;
};

TEST(UnicodePropertiesTest, ListedProperties) {
  const PropertyRow rows[] = {
      {0x0041, kCategoryLu, kBidiL},
      {0x0030, kCategoryNd, kBidiEN},
      {0x002B, kCategorySm, kBidiES},
      {0x002D, kCategoryPd, kBidiES},
      {0x002C, kCategoryPo, kBidiCS},
      {0x002F, kCategoryPo, kBidiCS},
      {0x0023, kCategoryPo, kBidiET},
      {0x0024, kCategorySc, kBidiET},
      {0x0025, kCategoryPo, kBidiET},
      {0x0009, kCategoryCc, kBidiS},
      {0x000A, kCategoryCc, kBidiB},
      {0x0000, kCategoryCc, kBidiBN},
      {0x0020, kCategoryZs, kBidiWS},
      {0x05D0, kCategoryLo, kBidiR},
      {0x0627, kCategoryLo, kBidiAL},
      {0x0660, kCategoryNd, kBidiAN},
      {0x06F0, kCategoryNd, kBidiEN},
      {0x064B, kCategoryMn, kBidiNSM},
      {0xE000, kCategoryCo, kBidiL},
      {0xF8FF, kCategoryCo, kBidiL},
      {0xD800, kCategoryCs, kBidiL},
      {0xDFFF, kCategoryCs, kBidiL},
      // Between blocks.
      {0x0870, kCategoryCn, kBidiON},
      // Inside a block: U+0526 came with 6.0; U+0378 is unassigned and U+0528
      // was assigned later, so both count as unassigned.
      {0x0526, kCategoryLu, kBidiL},
      {0x0378, kCategoryCn, kBidiUnassigned},
      {0x0528, kCategoryCn, kBidiUnassigned},
      // Properties that changed after 6.0 keep their 6.0 values.
      {0x00AA, kCategoryLl, kBidiL},
      {0x00BA, kCategoryLl, kBidiL},
      {0x00A7, kCategorySo, kBidiON},
      {0x00B6, kCategorySo, kBidiON},
      {0x10D0, kCategoryLo, kBidiL},
      {0x13A0, kCategoryLo, kBidiL},
      {0x070F, kCategoryCf, kBidiAN},
      {0x180E, kCategoryZs, kBidiWS},
      {0x1885, kCategoryLo, kBidiL},
      // Noncharacters are unassigned.
      {0xFDD0, kCategoryCn, kBidiUnassigned},
      {0xFFFF, kCategoryCn, kBidiUnassigned},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(Hex(row.unit));
    EXPECT_EQ(GetUnicodeGeneralCategory(row.unit), row.category);
    EXPECT_EQ(GetUnicodeBidiClass(row.unit), row.bidi);
  }
  for (char16_t cp = 0x0300; cp <= 0x036F; ++cp) {
    SCOPED_TRACE(Hex(cp));
    EXPECT_EQ(GetUnicodeGeneralCategory(cp), kCategoryMn);
    EXPECT_EQ(GetUnicodeBidiClass(cp), kBidiNSM);
  }
  EXPECT_EQ(GetUnicodeBlockIndex(0x0870), -1);
  EXPECT_EQ(GetUnicodeBlockIndex(0x0528), GetUnicodeBlockIndex(0x0500));
}

TEST(UnicodePropertiesTest, PunctuationCategories) {
  for (int category = -1; category <= 30; ++category) {
    SCOPED_TRACE(category);
    EXPECT_EQ(IsPunctuationCategory(category), category >= 19 && category <= 25);
  }
}

TEST(UnicodePropertiesTest, ListedBaseLetters) {
  const std::pair<char16_t, char16_t> pairs[] = {
      {0x0100, u'A'},
      {0x0101, u'a'},
      {0x0110, u'D'},
      {0x0111, u'd'},
      {0x0141, u'L'},
      {0x0189, u'D'},
      {0x0232, u'Y'},
      {0x0233, u'y'},
      {0x1E00, u'A'},
      {0x1E9B, u'f'},
      {0x2C65, u'a'},
      {0xA7A9, u's'},
      // Not in the table: ASCII, Latin-1, outside the blocks, no Latin base.
      {u'a', 0},
      {0x00C0, 0},
      {0x00FF, 0},
      {0x0259, 0},
      {0x0300, 0},
      {0xA7AA, 0},
      {0x00E9, 0},
  };
  for (const auto& [unit, base] : pairs) {
    SCOPED_TRACE(Hex(unit));
    EXPECT_EQ(GetLatinBaseLetter(unit), base);
  }
}

// ---------------------------------------------------------------------------
// Canonical ordering.

struct OrderingRow {
  std::u16string input;
  std::u16string expected;
};

TEST(UnicodePropertiesTest, CanonicalOrdering) {
  const OrderingRow rows[] = {
      {u"\u0300\u0316", u"\u0316\u0300"},
      {u"\u0301\u0300\u0316", u"\u0316\u0301\u0300"},
      {u"\u0300", u"\u0300"},
      {u"", u""},
      // Runs are separated by units without a class and sorted separately.
      {u"a\u0300\u0316b\u0301\u0334", u"a\u0316\u0300b\u0334\u0301"},
      // The listed classes: 230, 220, 1, 10, 27, 7, 9, 8.
      {u"\u0300\u0316\u0334\u05B0\u064B\u093C\u094D\u3099",
       u"\u0334\u093C\u3099\u094D\u05B0\u064B\u0316\u0300"},
  };
  for (const auto& row : rows) {
    std::u16string text = row.input;
    ApplyCanonicalOrdering(text);
    EXPECT_EQ(text, row.expected);
  }
}

TEST(UnicodeProperties, DecomposesAndComposesCanonically) {
  struct Row {
    std::u16string input;
    std::u16string decomposed;
    std::u16string composed;
  };
  const Row rows[] = {
      {u"", u"", u""},
      {u"abc", u"abc", u"abc"},
      // Letters of the extended Latin blocks, one and two marks deep.
      {u"n\u01D0 h\u01CEo", u"ni\u030C ha\u030Co", u"n\u01D0 h\u01CEo"},
      {u"Vi\u1EC7t", u"Vie\u0323\u0302t", u"Vi\u1EC7t"},
      {u"e\u0302\u0323", u"e\u0323\u0302", u"\u1EC7"},
      {u"\u1E81\u1E83\u1E85\u1EF3", u"w\u0300w\u0301w\u0308y\u0300", u"\u1E81\u1E83\u1E85\u1EF3"},
      // Marks of one class keep their order and mean different letters.
      {u"\u01D6", u"u\u0308\u0304", u"\u01D6"},
      {u"\u1E7B", u"u\u0304\u0308", u"\u1E7B"},
      {u"\u0390", u"\u03B9\u0308\u0301", u"\u0390"},
      {u"\u1F0B", u"\u0391\u0314\u0300", u"\u1F0B"},
      {u"\u1FA7", u"\u03C9\u0314\u0342\u0345", u"\u1FA7"},
      {u"\u03C9\u0345\u0314\u0342", u"\u03C9\u0314\u0342\u0345", u"\u1FA7"},
      // A mark with no precomposed form stays after the letter it follows.
      {u"x\u0323y", u"x\u0323y", u"x\u0323y"},
      {u"a\u0323\u0301", u"a\u0323\u0301", u"\u1EA1\u0301"},
      // Singletons and excluded characters come back as their mapping.
      {u"\u1F71\u037E\u0374\u212B", u"\u03B1\u0301;\u02B9A\u030A", u"\u03AC;\u02B9\u00C5"},
      {u"\u0958", u"\u0915\u093C", u"\u0915\u093C"},
      // A second starter blocks composition across it.
      {u"a b\u0301", u"a b\u0301", u"a b\u0301"},
      {u"\u05E9\u05C1\u05BC", u"\u05E9\u05BC\u05C1", u"\u05E9\u05BC\u05C1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.input.begin(), row.input.end()));
    EXPECT_EQ(DecomposeCanonically(row.input), row.decomposed);
    EXPECT_EQ(ComposeCanonically(row.input), row.composed);
    EXPECT_EQ(ComposeCanonically(row.decomposed), row.composed);
  }
}

// ---------------------------------------------------------------------------
// Bidirectional text. Test texts are written in a notation: lower-case
// letters, digits, punctuation and spaces stand for themselves; 'A' to 'M'
// are Hebrew letters (R), 'N' to 'Z' Arabic letters (AL), '~' an Arabic-Indic
// digit (AN), '*' a Hebrew point (NSM), '|' a paragraph separator (B) and '?'
// an unassigned unit.

std::u16string T(const std::string& notation) {
  std::u16string text;
  for (char c : notation) {
    if (c >= 'A' && c <= 'M') {
      text.push_back(static_cast<char16_t>(0x05D0 + (c - 'A')));
    } else if (c >= 'N' && c <= 'Z') {
      text.push_back(static_cast<char16_t>(0x0628 + (c - 'N')));
    } else if (c == '~') {
      text.push_back(0x0661);
    } else if (c == '*') {
      text.push_back(0x05B4);
    } else if (c == '|') {
      text.push_back(0x2029);
    } else if (c == '?') {
      text.push_back(0x0378);
    } else {
      text.push_back(static_cast<char16_t>(c));
    }
  }
  return text;
}

std::string Notation(const std::u16string& text) {
  std::string notation;
  for (char16_t u : text) {
    if (u >= 0x05D0 && u <= 0x05DC) {
      notation.push_back(static_cast<char>('A' + (u - 0x05D0)));
    } else if (u >= 0x0628 && u <= 0x0634) {
      notation.push_back(static_cast<char>('N' + (u - 0x0628)));
    } else if (u == 0x0661) {
      notation.push_back('~');
    } else if (u == 0x05B4) {
      notation.push_back('*');
    } else if (u == 0x2029) {
      notation.push_back('|');
    } else if (u == 0x0378) {
      notation.push_back('?');
    } else if (u < 0x80) {
      notation.push_back(static_cast<char>(u));
    } else {
      notation += "<" + Hex(u) + ">";
    }
  }
  return notation;
}

struct BidiRow {
  const char* input;
  bool marksFollowBase;
  bool rightToLeft;
  const char* expected;
};

// Keeps the test names stable and readable (the default prints the bytes of
// the row, pointers included).
void PrintTo(const BidiRow& row, std::ostream* out) {
  *out << '"' << row.input << (row.rightToLeft ? "\" rtl" : "\" ltr")
       << (row.marksFollowBase ? " marks-follow-base" : "");
}

class ReorderBidiTextTest : public ::testing::TestWithParam<BidiRow> {};

TEST_P(ReorderBidiTextTest, GivesVisualOrder) {
  const BidiRow& row = GetParam();
  const std::u16string text = T(row.input);
  EXPECT_EQ(Notation(ReorderBidiText(text, row.marksFollowBase, row.rightToLeft)), row.expected);
  std::u16string inPlace = text;
  ReorderBidiTextInPlace(inPlace, row.marksFollowBase, row.rightToLeft);
  EXPECT_EQ(Notation(inPlace), row.expected);

  // The index form shows the same units in the same places.
  const std::vector<int> order = GetBidiVisualOrder(text, row.marksFollowBase, row.rightToLeft);
  ASSERT_EQ(order.size(), text.size());
  std::u16string viaOrder;
  for (int index : order) viaOrder.push_back(text.at(index));
  EXPECT_EQ(Notation(viaOrder), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    UnicodePropertiesTest, ReorderBidiTextTest,
    ::testing::Values(
        // Left-to-right paragraphs: right-to-left runs are reversed.
        BidiRow{"abcABCdef", false, false, "abcCBAdef"},
        BidiRow{"abc def", false, false, "abc def"}, BidiRow{"", false, false, ""},
        // One neutral between right-to-left letters joins them, two do not.
        BidiRow{"A B", false, false, "B A"}, BidiRow{"A  B", false, false, "A  B"},
        BidiRow{"ab A.B cd", false, false, "ab B.A cd"},
        // Numbers inside right-to-left text keep their digit order.
        BidiRow{"AB 12 CD", false, false, "DC 12 BA"}, BidiRow{"x AB 12", false, false, "x 12 BA"},
        // European digits after Arabic letters are Arabic numbers.
        BidiRow{"NO 12", false, false, "12 ON"}, BidiRow{"NO ~~", false, false, "~~ ON"},
        // Separators and terminators in numbers.
        BidiRow{"A 1,5 B", false, false, "B 1,5 A"}, BidiRow{"A 1+5 B", false, false, "B 1+5 A"},
        BidiRow{"A 10% B", false, false, "B 10% A"}, BidiRow{"A $10 B", false, false, "B $10 A"},
        // European numbers after left-to-right text are left-to-right.
        BidiRow{"ab 12", false, false, "ab 12"},
        // Marks take the class of their base: the one before or after them.
        BidiRow{"xA*B", true, false, "xB*A"}, BidiRow{"x*AB", false, false, "xBA*"},
        // An unassigned unit keeps the paragraph's level and splits the run.
        BidiRow{"A?B", false, false, "A?B"},
        // Each paragraph is reordered by itself; the separator stays at its end.
        BidiRow{"AB|CD", false, false, "BA|DC"}, BidiRow{"AB|", false, false, "BA|"},
        BidiRow{"ab cd|AB", false, true, "dc ba|AB"},
        // Right-to-left paragraphs: left-to-right runs and numbers are reversed.
        BidiRow{"ABC", false, true, "ABC"}, BidiRow{"abc ABC", false, true, "cba ABC"},
        BidiRow{"AB 123", false, true, "AB 321"}, BidiRow{"A 1,5", false, true, "A 5,1"},
        BidiRow{"A 10%", false, true, "A %01"}, BidiRow{"A a b", false, true, "A b a"},
        BidiRow{"A a  b", false, true, "A a  b"}, BidiRow{"ab 12 A", false, true, "21 ba A"}));

TEST(UnicodePropertiesTest, VisualOrderOfLeftToRightTextIsIdentity) {
  const std::u16string text = u"The 3 quick foxes, 42% of them; \u00E9t\u00E9 \u0300!";
  const std::vector<int> order = GetBidiVisualOrder(text, false, false);
  ASSERT_EQ(order.size(), text.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>(i));
}

TEST(UnicodePropertiesTest, ReorderMovesTheSecondTextByTheClassesOfTheFirst) {
  EXPECT_EQ(ReorderBidiText(T("abcABCdef"), u"123456789", false, false), u"123654789");
  // When the moved text is longer, the rest stays in place; when it is
  // shorter, only the classes of its length count.
  EXPECT_EQ(ReorderBidiText(T("abcABC"), u"123456789", false, false), u"123654789");
  EXPECT_EQ(ReorderBidiText(T("abcABCdef"), u"12345", false, false), u"12354");
}

// The string form and the index form agree on random texts of every class.
TEST(UnicodePropertiesTest, StringAndIndexFormsAgree) {
  const std::string alphabet = "abAB NO12~*,.%+|?";
  std::mt19937 random(136);
  for (int round = 0; round < 300; ++round) {
    std::string notation;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) notation.push_back(alphabet[random() % alphabet.size()]);
    SCOPED_TRACE(notation);
    const std::u16string text = T(notation);
    for (bool marksFollowBase : {false, true}) {
      for (bool rightToLeft : {false, true}) {
        const std::u16string reordered = ReorderBidiText(text, marksFollowBase, rightToLeft);
        const std::vector<int> order = GetBidiVisualOrder(text, marksFollowBase, rightToLeft);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], static_cast<int>(i));
        std::u16string viaOrder;
        for (int index : order) viaOrder.push_back(text[index]);
        ASSERT_EQ(reordered, viaOrder);
      }
    }
  }
}

// In a left-to-right paragraph, letters and a space on either side of a
// text change nothing inside it, wherever the text's units fall in the
// paragraph: the passes that look for few units find each of them.
TEST(UnicodePropertiesTest, LeftToRightSurroundingsLeaveTheOrderInside) {
  const std::string alphabet = "abAB NO12~*,.%+$?";
  std::mt19937 random(73);
  for (int round = 0; round < 300; ++round) {
    std::string notation;
    const int length = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) notation.push_back(alphabet[random() % alphabet.size()]);
    const std::string before = std::string(random() % 17, 'a') + " ";
    const std::string after = " " + std::string(random() % 17, 'a');
    SCOPED_TRACE(before + notation + after);
    for (bool marksFollowBase : {false, true}) {
      const std::u16string alone = ReorderBidiText(T(notation), marksFollowBase, false);
      ASSERT_EQ(Notation(ReorderBidiText(T(before + notation + after), marksFollowBase, false)),
                before + Notation(alone) + after);
    }
  }
}

struct ClusterRow {
  const char* input;
  bool rightToLeft;
  const char* expected;
};

TEST(UnicodePropertiesTest, ReverseOppositeClusters) {
  const ClusterRow rows[] = {
      {"xA**b", false, "x**Ab"},
      {"A*B*c", false, "*A*Bc"},
      {"a*B", true, "*aB"},
      {"a*B", false, "a*B"},
      {"*A", false, "*A"},
      {"A", false, "A"},
      {"", false, ""},
      // A cluster that ends the text is reversed as well.
      {"xA*", false, "x*A"},
      {"A*", false, "*A"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    std::u16string text = T(row.input);
    ReverseOppositeClusters(text, row.rightToLeft);
    EXPECT_EQ(Notation(text), row.expected);
  }
}

// Prepared with ReverseOppositeClusters, marks stay on their letters after
// the reordering, also at the end of the text.
TEST(UnicodePropertiesTest, ClustersThenReorderKeepMarksOnTheirLetters) {
  const ClusterRow rows[] = {
      {"xA*B", false, "xBA*"},
      {"xAB*", false, "xB*A"},
      {"AB*c", false, "B*Ac"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    std::u16string text = T(row.input);
    ReverseOppositeClusters(text, row.rightToLeft);
    EXPECT_EQ(Notation(ReorderBidiText(text, false, row.rightToLeft)), row.expected);
  }
}

TEST(UnicodePropertiesTest, AddRightToLeftMarks) {
  const struct {
    std::u16string input;
    bool rightToLeft;
    std::u16string expected;
  } rows[] = {
      {u".\u05D0.", true, u"\u200F.\u05D0.\u200F"},
      {u".\u05D0.", false, u".\u05D0."},
      {u"(\u05D0", true, u"\u200F(\u05D0"},
      {u"\u05D0!", true, u"\u05D0!\u200F"},
      {u".", true, u"\u200F.\u200F"},
      {u"\u05D0+", true, u"\u05D0+"},
      {u"", true, u""},
  };
  for (const auto& row : rows) {
    std::u16string text = row.input;
    AddRightToLeftMarks(text, row.rightToLeft);
    EXPECT_EQ(text, row.expected);
  }
}

}  // namespace
}  // namespace sgutil
