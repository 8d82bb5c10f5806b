// FENK text to Unicode with a font's substitute characters.

#include <gtest/gtest.h>

#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/fonts/substitutechardatatransform.h"
#include "fenkbase/tests/tablesystem.h"
#include "fenkunit/systemfiles.h"

namespace fenk {
namespace {

// Converts one text with and without a font, to show that the substitute appears just where a font
// is given.
TEST(SubstituteConversion, CharactersTheFontLacksGetTheirSubstitutes) {
  testkit::CTableSystem system;
  system.tables->AddUnicodeSubstitute(u"\u0378", u"[?]", 1);
  fenkunit::SConversionTables tables = fenkunit::StandardConversionTables();
  // The added row leads code 8FFh to U+0378, the character that has the substitute.
  tables.fenkToUnicode.push_back("8FFh = 378h");
  system.system.WriteTables(tables);
  // Written tables take effect on reload, so this comes before the conversions.
  system.system.ReloadTables();
  CFontInfo font;
  font.SetFontByName(u"DEJAVU sans", 0);

  const CFENKString text = fenkunit::LatinCodes("Ab") + u"\x08FF" + fenkunit::LatinCodes("c");
  EXPECT_EQ(FENKToUnicodeWithSubstitute(text, font, 0, 0), u"Ab[?]c");
  EXPECT_EQ(FENKToWStringWithSubstitute(text, font, 0, 0), u"Ab[?]c");
  EXPECT_EQ(FENKToUnicode(text, 0, 0), u"Ab\u0378c");
}

}  // namespace
}  // namespace fenk
