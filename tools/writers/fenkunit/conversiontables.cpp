/*
 * Produces conversion tables in two unrelated forms: text lines of hexadecimal mappings and a
 * binary block of 16-bit words. The text tables are built as lists of lines, one list for each
 * direction, and WriteConversionTables turns them into two files under the unit's folder. The
 * binary block is only returned as bytes, for the caller to place.
 */
#include "fenkunit/conversiontables.h"

#include <cstdio>

#include "fenkunit/fenkunit.h"
#include "fenkunit/systemfiles.h"

namespace fenkunit {

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

void Word(std::string& out, uint16_t word) {
  out.push_back(static_cast<char>(word & 0xFF));
  out.push_back(static_cast<char>(word >> 8));
}

// The count leaves out the closing 0: "ab" becomes 2, a, b, 0, and an empty string still takes two
// words.
void CountedString(std::string& out, const std::u16string& text) {
  Word(out, static_cast<uint16_t>(text.size()));
  for (const char16_t unit : text) Word(out, unit);
  Word(out, 0);
}

}  // namespace

// With no ranges and no groups the block is 18 bytes: three leading words, two empty strings of
// two words each, and two zero counts.
std::string ExtraConversionTableBlock(const std::vector<std::pair<char16_t, char16_t>>& ranges,
                                      const std::vector<SExtraGroup>& groups, uint16_t direction) {
  std::string out;
  Word(out, 0);
  Word(out, direction);
  Word(out, 0);
  CountedString(out, u"");
  CountedString(out, u"");
  Word(out, static_cast<uint16_t>(ranges.size()));
  for (const auto& [first, last] : ranges) {
    Word(out, first);
    Word(out, last);
  }
  Word(out, static_cast<uint16_t>(groups.size()));
  for (const SExtraGroup& group : groups) {
    CountedString(out, group.key);
    Word(out, static_cast<uint16_t>(group.candidates.size()));
    for (const std::u16string& candidate : group.candidates) CountedString(out, candidate);
  }
  return out;
}

SConversionTables StandardConversionTables() {
  SConversionTables tables;
  // The file has no order of its own to keep the sides apart: the FENK codes stand left of the
  // equals sign here and right of it in the reverse list.
  tables.fenkToUnicode = {
      "800h = 41h",           "81Bh = 62h",   "81Ch = 63h",
      "FB61h = 20h",          "848h = 21h",   "81Ah = 61h | [L:DEU]E4h",
      "861h,800h = 41h,301h", "BA80h = 627h", "BA82h = 628h",
      "BA85h = 628h",
  };
  tables.unicodeToFENK = {
      "41h = 800h", "62h = 81Bh", "63h = 81Ch",           "20h = FB61h",
      "21h = 848h", "61h = 81Ah", "41h,301h = 861h,800h",
  };
  return tables;
}

SConversionTables LatinConversionTables() {
  SConversionTables tables;
  const auto hex = [](uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%Xh", static_cast<unsigned>(value));
    return std::string(text);
  };
  // Stopping before 0x7F also keeps the counter within a signed char.
  for (char c = 0x20; c < 0x7F; ++c) {
    const std::u16string codes = LatinCodes(std::string(1, c));
    // A mapping line needs one code on each side, so characters that LatinCodes turns into none or
    // several are left out of both directions.
    if (codes.size() != 1) continue;
    tables.fenkToUnicode.push_back(hex(codes[0]) + " = " + hex(static_cast<uint8_t>(c)));
    tables.unicodeToFENK.push_back(hex(static_cast<uint8_t>(c)) + " = " + hex(codes[0]));
  }
  return tables;
}

SConversionTables PrintableConversionTables() {
  SConversionTables tables;
  for (int unit = 0x20; unit < 0x7F; ++unit) {
    char line[32];
    // For "A", 0x41, the two lines are "1041h = 41h" and "41h = 1041h".
    std::snprintf(line, sizeof line, "%Xh = %Xh", 0x1000 + unit, unit);
    tables.fenkToUnicode.push_back(line);
    std::snprintf(line, sizeof line, "%Xh = %Xh", unit, 0x1000 + unit);
    tables.unicodeToFENK.push_back(line);
  }
  return tables;
}

std::u16string WriteConversionTables(const CFENKUnit& unit, const SConversionTables& tables) {
  const std::u16string fenkToUnicode =
      unit.WriteFile(u"CONVERSION\\M2U.TXT", Lines(tables.fenkToUnicode));
  const std::u16string unicodeToFENK =
      unit.WriteFile(u"CONVERSION\\U2M.TXT", Lines(tables.unicodeToFENK));
  // The FENK-to-Unicode path comes first, then a semicolon and the reverse path.
  return fenkToUnicode + u";" + unicodeToFENK;
}

}  // namespace fenkunit
