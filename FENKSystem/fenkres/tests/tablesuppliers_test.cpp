// The table suppliers that serve compiled-in tables, with the override
// files their keys may name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fenkbase/conversion/resourcetables.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"
#include "fenkres/tests/fenkrestestutil.h"
#include "sgres/resourcemanagerexceptions.h"

namespace fenkres::testing {
namespace {

using ::testing::ElementsAre;
using Unavailable = sgres::CResourceManagerTableUnavailableException;

// Copies the first four 16-bit font codes out of an untyped table, which must hold at least eight
// bytes.
std::array<uint16_t, 4> Fonts(const void* table) {
  std::array<uint16_t, 4> fonts{};
  std::memcpy(fonts.data(), table, sizeof fonts);
  return fonts;
}

// A script default font override: entry i the codes given.
std::string FontOverride(const std::vector<std::optional<std::u16string>>& entries) {
  // Each UTF-16 unit of an entry stands for one font code, so a valid entry is four units long;
  // nullopt leaves the entry out.
  return fenkdocument::CDocumentWriter().SetArea(26, fenkdocument::StringData(entries)).Build();
}

class TableSuppliers : public CResourceUnit {
 protected:
  // Adds the FONTINFO key to the session, whose folder is where the override files named by the
  // table keys are looked up. The session is in place before the services start.
  void Start(const std::vector<fenkunit::SResourceKey>& tableKeys) {
    WriteSession({{u"FONTINFO", u"FENKFileCreator (Single)", Folder("fontinfo")}}, tableKeys);
    StartServices();
  }
};

// A supplier knows a table only under its own names: CodePageSubstituteCharTable is served through
// one key and refused through the other two. The refusal names the table, not the key.
TEST_F(TableSuppliers, EachServesItsOwnNamesOnly) {
  Start({{u"CODEPAGE_SUBSTITUTE_CHAR", u"FENKCodePageSubstituteCharTableSupplier", u""},
         {u"CODEPAGE_CONVERSION", u"FENKCodePageConversionTableSupplier", u""},
         {u"UNICODE_SUBSTITUTE_CHAR", u"FENKUnicodeSubstituteCharTableSupplier", u""}});
  struct SCase {
    const char16_t* key;
    const char16_t* name;
    bool served;
  };
  const std::vector<SCase> cases = {
      {u"CODEPAGE_SUBSTITUTE_CHAR", u"CodePageSubstituteCharTable", true},
      {u"CODEPAGE_SUBSTITUTE_CHAR", u"CodePageSubstituteCharHeaderTable", false},
      {u"CODEPAGE_CONVERSION", u"CodePageSubstituteCharTable", false},
      {u"CODEPAGE_CONVERSION", u"CodePageConversionHeaderTable", true},
      {u"CODEPAGE_CONVERSION", u"FENKToCodePageSingleCharTable", true},
      {u"CODEPAGE_CONVERSION", u"FENKToCodePageSingleCharUsageTypeTable", true},
      {u"CODEPAGE_CONVERSION", u"FENKToCodePageMultiCharTable", true},
      {u"CODEPAGE_CONVERSION", u"FENKToCodePageExtraConversionTable", true},
      {u"CODEPAGE_CONVERSION", u"CodePageToFENKTable", true},
      {u"CODEPAGE_CONVERSION", u"CodePageToFENKUsageTypeTable", true},
      {u"CODEPAGE_CONVERSION", u"CodePageToFENKExtraConversionTable", true},
      {u"UNICODE_SUBSTITUTE_CHAR", u"UnicodeSubstituteCharHeaderTable", true},
      {u"UNICODE_SUBSTITUTE_CHAR", u"UnicodeSubstituteCharTable", true},
      {u"UNICODE_SUBSTITUTE_CHAR", u"CodePageSubstituteCharTable", false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(Utf8(c.key) + " " + Utf8(c.name));
    if (c.served) {
      EXPECT_NE(Resources().GetTable(c.key, c.name), nullptr);
    } else {
      EXPECT_EQ(MessageOf<Unavailable>([&] { Resources().GetTable(c.key, c.name); }),
                "This table resource was unavailable: " + Utf8(c.name));
    }
  }
}

TEST_F(TableSuppliers, CompiledInSubstitutesAndHeader) {
  Start({{u"CODEPAGE_SUBSTITUTE_CHAR", u"FENKCodePageSubstituteCharTableSupplier", u""},
         {u"CODEPAGE_CONVERSION", u"FENKCodePageConversionTableSupplier", u""},
         {u"UNICODE_SUBSTITUTE_CHAR", u"FENKUnicodeSubstituteCharTableSupplier", u""}});
  const auto* header = static_cast<const uint16_t*>(
      Resources().GetTable(u"CODEPAGE_CONVERSION", u"CodePageConversionHeaderTable"));
  // Slot 6 (1252) and slot 8 (1250) may not fall back on the platform.
  EXPECT_THAT(std::vector<uint16_t>(header, header + 10),
              ElementsAre(0, 1, 1, 1, 1, 1, 1, 0, 1, 0));

  // One pointer per code page slot, each to a list that ends at a record with null bytes. A null
  // pointer is a slot without a list.
  const auto* slots = static_cast<const fenk::SCodePageSubstituteCharRecord* const*>(
      Resources().GetTable(u"CODEPAGE_SUBSTITUTE_CHAR", u"CodePageSubstituteCharTable"));
  std::vector<std::size_t> counts;
  for (int slot = 0; slot < fenk::kCodePageSlotCount; ++slot) {
    std::size_t count = 0;
    if (slots[slot] == nullptr) {
      // SIZE_MAX keeps a slot without a list apart from a slot whose list is empty, which counts
      // 0. Of the 24 slots, 0 to 14 have lists and 15 to 23 have none.
      counts.push_back(SIZE_MAX);
      continue;
    }
    while (slots[slot][count].bytes != nullptr) ++count;
    counts.push_back(count);
  }
  EXPECT_THAT(counts,
              ElementsAre(0, 0, 0, 0, 0, 0, 21, 0, 15, 0, 0, 0, 0, 0, 0, SIZE_MAX, SIZE_MAX,
                          SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX));
  EXPECT_STREQ(slots[6][4].substitute, "OE");

  const auto* records = static_cast<const fenk::SUnicodeSubstituteCharRecord*>(
      Resources().GetTable(u"UNICODE_SUBSTITUTE_CHAR", u"UnicodeSubstituteCharTable"));
  // Empty, so it sorts before whatever the first record holds. Only first units are compared and
  // equal neighbours pass, so records that share a first unit may stand in any order among
  // themselves.
  std::u16string previous;
  for (; records->text != nullptr; ++records) {
    EXPECT_LE(previous, std::u16string(records->text, 1)) << "ordered by the first unit";
    previous.assign(records->text, 1);
  }
}

TEST_F(TableSuppliers, CompiledInCodePageTablesOf1252) {
  Start({{u"CODEPAGE_CONVERSION", u"FENKCodePageConversionTableSupplier", u""}});
  constexpr int k1252 = 6;
  // Indexed by slot, then lead byte, then byte; a cell is a zero-ended string of FENK codes.
  const auto* toFENK = static_cast<const fenk::CodePageToFENKRows*>(
      Resources().GetTable(u"CODEPAGE_CONVERSION", u"CodePageToFENKTable"));
  const auto* toFENKUsage = static_cast<const fenk::CodePageToFENKUsageRows*>(
      Resources().GetTable(u"CODEPAGE_CONVERSION", u"CodePageToFENKUsageTypeTable"));
  ASSERT_NE(toFENK[k1252], nullptr);
  EXPECT_EQ(toFENK[k1252][1], nullptr) << "a single-byte page has row 0 only";
  const fenk::CodePageToFENKRow singleBytes = toFENK[k1252][0];
  // The codes for A and a lie 0x1A apart, 0x0800 and 0x081A, where the bytes lie 0x20 apart, so
  // the mapping is no fixed offset. 0xE9 gives two codes, which is why a cell is a string and not
  // one unit.
  const std::vector<std::pair<int, std::u16string>> telling = {
      {0x20, u"\uFB61"}, {0x30, u"\u083D"}, {0x41, u"\u0800"},      {0x61, u"\u081A"},
      {0x80, u"\u089F"}, {0xA9, u"\u0204"}, {0xE9, u"\u0865\u081E"}};
  for (const auto& [byte, codes] : telling) {
    SCOPED_TRACE(byte);
    ASSERT_NE(singleBytes[byte], nullptr);
    EXPECT_EQ(std::u16string(singleBytes[byte]), codes);
    EXPECT_EQ(toFENKUsage[k1252][0][byte], 0);
  }

  const auto* toCodePage = static_cast<const fenk::FENKToCodePageRows*>(
      Resources().GetTable(u"CODEPAGE_CONVERSION", u"FENKToCodePageSingleCharTable"));
  // A row covers a run of codes from firstCode on, and an entry's index is the code minus
  // firstCode: code 0x0803 is entry 3 and yields 0x44, the letter D.
  const fenk::SFENKToCodePageRow* latin = toCodePage[k1252][9];
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(latin->firstCode, 0x0800);
  for (int entry = 0; entry < 4; ++entry) {
    EXPECT_EQ(std::string(latin->entries[entry]), std::string(1, static_cast<char>(0x41 + entry)));
  }
  const auto* multi = static_cast<const fenk::SFENKToCodePageMultiCharRecord* const*>(
      Resources().GetTable(u"CODEPAGE_CONVERSION", u"FENKToCodePageMultiCharTable"));
  ASSERT_NE(multi[k1252], nullptr);
  std::vector<std::string> records;
  // The list ends at a record with null codes. Only the bytes are gathered, to show that 0xE9,
  // read above as two codes, also has a record in the other direction.
  for (const auto* record = multi[k1252]; record->codes != nullptr; ++record) {
    records.push_back(record->bytes);
  }
  EXPECT_THAT(records, ::testing::Contains("\xE9"));

  // Which pages have which tables.
  EXPECT_EQ(toFENK[2], nullptr) << "936";
  // A page may have tables in one direction only: 1256 has rows from FENK codes to bytes but none
  // back.
  EXPECT_EQ(toFENK[13], nullptr) << "1256";
  EXPECT_NE(toCodePage[13], nullptr) << "1256";
  EXPECT_EQ(toCodePage[3], nullptr) << "950";
  EXPECT_NE(toFENK[1][0x81], nullptr) << "932 has the rows of lead bytes 81 and 82";
  EXPECT_EQ(toFENK[1][0x83], nullptr);
  // An empty list is a valid pointer to an ending record, so a loop over it stops at once, whereas
  // 28591 has no list and needs a null check first.
  EXPECT_NE(multi[5], nullptr) << "1361 has an empty list";
  EXPECT_EQ(multi[5]->codes, nullptr);
  EXPECT_EQ(multi[15], nullptr) << "28591";
}

TEST_F(TableSuppliers, ScriptDefaultFontsByScriptNumber) {
  Start({{u"SCRIPT_DEFAULT_FONT", u"FENKScriptDefaultFontTableSupplier", u""}});
  struct SCase {
    const char16_t* name;
    std::array<uint16_t, 4> fonts;
  };
  // The name is a script number in text. abc, which is no number, gets the fonts of script 0, and
  // -1 gets four zeros instead of an exception.
  const std::vector<SCase> cases = {
      {u"9", {5900, 5901, 5902, 5903}},
      {u"0", {3052, 3062, 3053, 3063}},
      {u"abc", {3052, 3062, 3053, 3063}},
      {u"46", {0, 0, 0, 0}},
      {u"36", {2878, 2878, 2878, 2878}},
      {u"47", {0, 0, 0, 0}},
      {u"-1", {0, 0, 0, 0}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    EXPECT_EQ(Fonts(Resources().GetTable(u"SCRIPT_DEFAULT_FONT", c.name)), c.fonts);
  }
}

TEST_F(TableSuppliers, AScriptDefaultFontOverrideChangesTheProcessWideTable) {
  // Entry i replaces the four fonts of script i, so entry 0 gives script 0 the codes 1 to 4. The
  // keys below write the file names in lower case and still find them.
  File("fontinfo/FONTS.DAT",
       FontOverride({u"\u0001\u0002\u0003\u0004", std::nullopt, u"\u0021\u0022\u0023\u0024"}));
  // Entry 3 has three units where four are needed. The valid entries on both sides of it show how
  // far the file is applied before the failure.
  File("fontinfo/BAD.DAT", FontOverride({u"\u0061\u0062\u0063\u0064", std::nullopt, std::nullopt,
                                         u"\u0031\u0032\u0033", u"\u0041\u0042\u0043\u0044"}));
  File("fontinfo/FIRST.DAT", FontOverride({u"\u0051\u0052\u0053\u0054"}));
  Start({{u"SCRIPT_DEFAULT_FONT", u"FENKScriptDefaultFontTableSupplier", u"fonts.dat"},
         {u"MISSING", u"FENKScriptDefaultFontTableSupplier", u"missing.dat"},
         {u"BAD", u"FENKScriptDefaultFontTableSupplier", u"bad.dat"}});
  EXPECT_EQ(Fonts(Resources().GetTable(u"SCRIPT_DEFAULT_FONT", u"0")),
            (std::array<uint16_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(Fonts(Resources().GetTable(u"SCRIPT_DEFAULT_FONT", u"1")),
            (std::array<uint16_t, 4>{3032, 3032, 3034, 3034}))
      << "an entry the file lacks keeps its fonts";
  EXPECT_EQ(Fonts(Resources().GetTable(u"SCRIPT_DEFAULT_FONT", u"2")),
            (std::array<uint16_t, 4>{0x21, 0x22, 0x23, 0x24}));

  EXPECT_EQ(MessageOf<Unavailable>([&] { Resources().GetTable(u"MISSING", u"0"); }),
            "The following table override file is missing: missing.dat");
  EXPECT_EQ(MessageOf<Unavailable>([&] { Resources().GetTable(u"BAD", u"0"); }),
            "bad.dat contains an invalid table override entry.");
  // Asked under the first key but showing the codes of bad.dat: the keys share one table, and
  // fonts.dat, already applied, is not applied again.
  EXPECT_EQ(Fonts(Resources().GetTable(u"SCRIPT_DEFAULT_FONT", u"0")),
            (std::array<uint16_t, 4>{0x61, 0x62, 0x63, 0x64}))
      << "the entries before the bad one are applied";
  EXPECT_EQ(Fonts(Resources().GetTable(u"SCRIPT_DEFAULT_FONT", u"4")),
            (std::array<uint16_t, 4>{501, 501, 501, 501}))
      << "the entries after the bad one are not";

  // A new "Value" is applied at the next request; the old override stays
  // where the new one has no entry.
  StopServices();
  WriteSession({{u"FONTINFO", u"FENKFileCreator (Single)", Folder("fontinfo")}},
               {{u"SCRIPT_DEFAULT_FONT", u"FENKScriptDefaultFontTableSupplier", u"first.dat"}});
  StartServices();
  EXPECT_EQ(Fonts(Resources().GetTable(u"SCRIPT_DEFAULT_FONT", u"0")),
            (std::array<uint16_t, 4>{0x51, 0x52, 0x53, 0x54}));
  // first.dat has entry 0 only, so script 2 keeps what fonts.dat gave it before the restart.
  EXPECT_EQ(Fonts(Resources().GetTable(u"SCRIPT_DEFAULT_FONT", u"2")),
            (std::array<uint16_t, 4>{0x21, 0x22, 0x23, 0x24}));

  // The table outlives the services: put the shipped fonts back for the
  // tests that follow in this process.
  File("fontinfo/SHIPPED.DAT",
       FontOverride({u"\u0BEC\u0BF6\u0BED\u0BF7", std::nullopt, u"\u0BC4\u0BCE\u0BC6\u0BD0"}));
  // The overrides above changed scripts 0 and 2 only, so only these need restoring; 0x0BEC, for
  // example, is 3052, the first font of script 0. Without this step the checks by script number
  // would fail if they ran later in the same process.
  StopServices();
  WriteSession({{u"FONTINFO", u"FENKFileCreator (Single)", Folder("fontinfo")}},
               {{u"SCRIPT_DEFAULT_FONT", u"FENKScriptDefaultFontTableSupplier", u"shipped.dat"}});
  StartServices();
  EXPECT_EQ(Fonts(Resources().GetTable(u"SCRIPT_DEFAULT_FONT", u"0")),
            (std::array<uint16_t, 4>{3052, 3062, 3053, 3063}));
}

TEST_F(TableSuppliers, AUnicodeSubstituteOverrideFileMustExist) {
  // The text is no valid override, yet the request for this key succeeds below: the file's
  // presence is what counts.
  File("fontinfo/SUBST.DAT", "not read");
  Start({{u"UNICODE_SUBSTITUTE_CHAR", u"FENKUnicodeSubstituteCharTableSupplier", u"subst.dat"},
         {u"MISSING", u"FENKUnicodeSubstituteCharTableSupplier", u"Missing.Dat"}});
  // One supplier serves both keys and reads its override once: a missing
  // file fails every request until one finds its file.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(MessageOf<Unavailable>(
                  [&] { Resources().GetTable(u"MISSING", u"UnicodeSubstituteCharTable"); }),
              "The following table override file is missing: Missing.Dat");
  }
  EXPECT_NE(Resources().GetTable(u"UNICODE_SUBSTITUTE_CHAR", u"UnicodeSubstituteCharTable"),
            nullptr);
  // This key's file is still missing. The request succeeds because the one before it found
  // subst.dat, so the order matters: run after that one, the loop above would see no failure.
  EXPECT_NE(Resources().GetTable(u"MISSING", u"UnicodeSubstituteCharTable"), nullptr);
}

}  // namespace
}  // namespace fenkres::testing
