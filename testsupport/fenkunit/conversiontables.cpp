/*
 * Supplies a standard set of mapping lines and turns any set into two text files plus the key
 * value that names them.
 */
#include "fenkunit/conversiontables.h"

#include "fenkunit/fenkunit.h"

namespace fenkunit {

namespace {

// Ends every line with a newline, the last included; an empty list gives an empty text, and so an
// empty file.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

SConversionTables StandardConversionTables() {
  SConversionTables tables;
  tables.fenkToUnicode = {
      "800h = 41h",
      "81Bh = 62h",
      "81Ch = 63h",
      "FB61h = 20h",
      "848h = 21h",
      "81Ah = 61h | [L:DEU]E4h",
      "861h,800h = 41h,301h",
      "BA80h = 627h",
      "BA82h = 628h",
      "BA85h = 628h",
  };
  // Seven of the ten lines have a reverse here; the German alternative E4h of 81Ah has none.
  tables.unicodeToFENK = {
      "41h = 800h", "62h = 81Bh", "63h = 81Ch",        "20h = FB61h",
      "21h = 848h", "61h = 81Ah", "41h,301h = 861h,800h",
  };
  return tables;
}

std::u16string WriteConversionTables(const CFENKUnit& unit, const SConversionTables& tables) {
  const std::u16string fenkToUnicode =
      unit.WriteFile(u"CONVERSION\\M2U.TXT", Lines(tables.fenkToUnicode));
  const std::u16string unicodeToFENK =
      unit.WriteFile(u"CONVERSION\\U2M.TXT", Lines(tables.unicodeToFENK));
  // The order counts: the FENK-to-Unicode path comes first, then a semicolon, then the reverse.
  return fenkToUnicode + u";" + unicodeToFENK;
}

}  // namespace fenkunit
