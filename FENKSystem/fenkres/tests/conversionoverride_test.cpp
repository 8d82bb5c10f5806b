// A Unicode conversion-override file named by the session's table key
// changes what the FENK-to-Unicode conversion gives: its extra table is
// asked before the binary table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkbase/conversion/resourcetables.h"
#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkres/conversiontablegenerater.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"
#include "sgres/sgres.h"
#include "sgutil/sessions/session.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/stream.h"

namespace {

using fenkunit::LatinCodes;

// The binary table of the mapping lines (no language or script conditions).
std::string BinaryTable(fenkunit::CFENKUnit& unit, const std::string& lines) {
  // Each call overwrites the same SOURCE.TXT. That is fine here because the table is generated
  // into memory before the function returns, so two calls in a row do not mix their lines.
  const std::u16string source = unit.WriteFile(u"CONVERSION\\SOURCE.TXT", lines);
  std::string bytes;
  sgutil::TBasicStringStreamBuffer<char> buffer(bytes);
  sgutil::TStream<char> output(&buffer);
  // The mapping lines may not carry conditions: a language symbol would reach the first lookup and
  // throw, and the second gives an empty list of scripts.
  fenk::CConversionTableGenerater generater(
      [](const std::string&) -> uint16_t { throw std::logic_error("no language conditions"); },
      [] { return std::vector<std::string>(); });
  // FAIL() returns from the callback alone, so a bad line marks the test as failed while the
  // generation itself goes on.
  generater.Generate({source}, output, [](const std::u16string&, uint32_t, int32_t error) {
    FAIL() << "mapping line error " << error;
  });
  return bytes;
}

class ConversionOverride : public testing::Test {
 protected:
  // The destructor body runs before the member "standard" is destroyed, so the conversion tables
  // are invalidated while the system still exists and the next test does not start from this
  // one's.
  ~ConversionOverride() override { Invalidate(); }

  static void Invalidate() {
    fenk::InvalidateFENKToUnicodeTables();
    fenk::InvalidateUnicodeToFENKTables();
  }
  // The session's Unicode tables: the override file and the binary tables
  // of the standard supplier.
  void UseTables(const std::string& overrideFile) {
    fenkunit::CFENKUnit& unit = standard.Unit();
    unit.WriteFile(u"CONVERSION\\OVERRIDE.TXT", overrideFile);
    // The two binary tables mirror each other: 800h and 41h map to one another, as do FB61h and
    // 20h. The source 41h is left out of the first table on purpose of the lookup order test,
    // which needs the override to supply it.
    unit.WriteFile(u"CONVERSION\\M2U.DAT", BinaryTable(unit, "800h = 41h\nFB61h = 20h\n"));
    unit.WriteFile(u"CONVERSION\\U2M.DAT", BinaryTable(unit, "41h = 800h\n20h = FB61h\n"));
    fenkunit::SSession session(standard.System().GetSession()->GetID());
    // The value lists the override file, the FENK-to-Unicode table and the Unicode-to-FENK table,
    // in this order and parted by semicolons.
    session.tableKeys = {{fenk::kUnicodeConversionTableKey,
                          fenk::kDefaultUnicodeConversionTableSupplierName,
                          u"OVERRIDE.TXT;M2U.DAT;U2M.DAT"}};
    unit.WriteSession(1, session);
    // The session must be written before the services start, and the invalidation comes last so
    // that the next conversion asks for the tables of this session.
    standard.System().StartResourceServices();
    Invalidate();
  }

  fenksystem::CStandardFENKSystem standard;
};

TEST_F(ConversionOverride, TheOverrideTableComesBeforeTheBinaryTable) {
  const std::u16string rule = {0x0874, 0x0837, 0x0834, 0x0807, 0x0875, 0x0185, 0x0800};
  UseTables(fenkunit::KeywordFileOfText(
      fenkunit::KeywordText({LatinCodes("Header 0"), LatinCodes("Section FENK to Unicode"), rule,
                             LatinCodes("End")}) +
      fenkunit::kParagraphEnd));
  // The binary table has the sources 800h and FB61h but not 41h, so U+0800 can come from the
  // override alone.
  EXPECT_EQ(fenk::FENKToWString(u"\x0041", fenk::kNoLanguageIndex, 0), u"\u0800");
  // Codes the override does not name still go through the binary table.
  EXPECT_EQ(fenk::FENKToWString(u"\x0800\xFB61\x0041", fenk::kNoLanguageIndex, 0), u"A \u0800");
}

TEST_F(ConversionOverride, ACodePageOverrideFillsTheSlotsOfItsSections) {
  fenkunit::CFENKUnit& unit = standard.Unit();
  unit.WriteFile(u"CONVERSION\\CPOVER.TXT",
                 fenkunit::KeywordFile({LatinCodes("Header 0"),
                                        LatinCodes("Section 1252 to FENK"),
                                        {0x0041, 0x0185, 0x0800},
                                        LatinCodes("End")}));
  fenkunit::SSession session(standard.System().GetSession()->GetID());
  // The key names the file in lower case though it was written as CPOVER.TXT; slot 6 below can be
  // filled only if the file is found all the same.
  session.tableKeys = {
      {u"CODEPAGE_CONVERSION", fenk::kDefaultCodePageConversionTableSupplierName, u"cpover.txt"}};
  unit.WriteSession(1, session);
  standard.System().StartResourceServices();
  sgres::CResourceManager* resources = sgres::GetResourceManager(standard.System().GetSession());
  const auto* toFENK = static_cast<const fenk::ExtraConversionTable*>(
      resources->GetTable(u"CODEPAGE_CONVERSION", fenk::kCodePageToFENKExtraConversionTableName));
  const auto* fromFENK = static_cast<const fenk::ExtraConversionTable*>(
      resources->GetTable(u"CODEPAGE_CONVERSION", fenk::kFENKToCodePageExtraConversionTableName));
  // The one section, "1252 to FENK", belongs to slot 6 of the table towards FENK. The opposite
  // direction has no section in the file, so its slots all stay empty.
  for (int slot = 0; slot < fenk::kCodePageSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(toFENK[slot].Get() != nullptr, slot == 6);
    EXPECT_EQ(fromFENK[slot].Get(), nullptr);
  }
}

TEST_F(ConversionOverride, ABrokenOverrideFileFailsTheTable) {
  UseTables("no FENK document");
  sgres::CResourceManager* resources = sgres::GetResourceManager(standard.System().GetSession());
  // UseTables has already started the services without an exception; the broken header comes to
  // light when the table is asked for.
  EXPECT_THROW(resources->GetTable(fenk::kUnicodeConversionTableKey,
                                   fenk::kFENKToUnicodeExtraConversionTableName),
               fenk::CFENKInvalidHeaderFormatException);
}

}  // namespace
