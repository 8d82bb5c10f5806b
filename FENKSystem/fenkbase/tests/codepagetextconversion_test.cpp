// Whole texts between FENK codes and code-page bytes through the session's
// encoding conversion, over a unit's 1252 row-0 table.

#include "fenkbase/conversion/codepagetextconversion.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fenkbase/conversion/codepageconversionoverridetables.h"
#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/streams/memstream.h"
#include "sgutil/text/fenktextconversion.h"
#include "tablesystem.h"

namespace fenk {
namespace codepagetextconversion_test {

using fenkunit::LatinCodes;
using fenkunit::SCodePageMapping;

constexpr uint16_t kEnglish = 0;  // reads 1252
constexpr char16_t kBold = 0xFC41, kPlain = 0xFC40;

class CodePageTextConversion : public ::testing::Test {
 protected:
  CodePageTextConversion() {
    // No line gives a direction, so the one set serves the conversions both ways.
    const SCodePageMapping lines[] = {
        {1252, "A", {0x0800}},
        {1252, "b", {0x081B}},
        {1252, " ", {0xFB61}},
        {1252, "!", {0x0848}},
        {1252, "\xC1", {0x0861, 0x0800}},
    };
    for (const SCodePageMapping& line : lines) system.tables->AddCodePageMapping(line);
  }

  testkit::CTableSystem system;
};

TEST_F(CodePageTextConversion, LatinTextRoundTrips) {
  const CFENKString codes = LatinCodes("Ab A") + u"\x0861\x0800" + u"\x0848";
  EXPECT_EQ(FENKToCodePage(codes, kEnglish, 0), "Ab A\xC1!");
  // Six bytes give seven codes, because 0xC1 becomes the diacritic and its letter.
  EXPECT_EQ(CodePageToFENK("Ab A\xC1!", kEnglish, 0), codes);
  // An empty text gives an empty result in either direction.
  EXPECT_EQ(FENKToCodePage(CFENKString(), kEnglish, 0), "");
  EXPECT_EQ(CodePageToFENK("", kEnglish, 0), CFENKString());
}

TEST_F(CodePageTextConversion, StyleCodedCharactersConvertLikePlainOnes) {
  const CFENKString styled = std::u16string{kBold, 0x0800, kPlain, 0x081B};
  EXPECT_EQ(FENKToCodePage(styled, kEnglish, 0), FENKToCodePage(LatinCodes("Ab"), kEnglish, 0));
  // The comparison above would also hold if both sides came out empty, so the bytes are checked
  // themselves.
  EXPECT_EQ(FENKToCodePage(styled, kEnglish, 0), "Ab");
}

// Records the characters an output transform is asked about, replacing
// none.
class CRecordingTransform : public ICodePageDataTransform {
 public:
  const char* Transform(DataSource& source, uint32_t position, uint32_t, uint32_t& end,
                        uint32_t& count) override {
    // The source decides how many bytes belong to the character, one or two in 932, and the buffer
    // is sized to match.
    const uint32_t length = source.GetCharacterLength(position);
    std::string bytes(length, '\0');
    source.Read(bytes.data(), position, length);
    seen.insert(bytes);
    // The end is set past the character, while null and a count of 0 say that there is no
    // replacement, so the bytes go out as they are.
    end = position + length;
    count = 0;
    return nullptr;
  }
  // A set, so a character asked about twice, such as the A in the test below, is kept once.
  std::set<std::string> seen;
};

TEST_F(CodePageTextConversion, OutputTransformsSeeWholeDoubleByteCharacters) {
  constexpr uint16_t kJapanese = 7;  // reads 932
  // Both wide characters share the lead byte 0x82. If the transform were asked byte by byte, that
  // byte would turn up alone in what it has seen.
  system.tables->AddCodePageMapping({932, "\x82\xA0", {0xCA80}});
  system.tables->AddCodePageMapping({932, "\x82\x9F", {0xCA81}});
  system.tables->AddCodePageMapping({932, "A", {0x0800}});
  CRecordingTransform transform;
  const CFENKString text = std::u16string(u"\xCA80\x0800\xCA81\x0800");
  EXPECT_EQ(FENKToCodePageEx(text, kJapanese, 0, nullptr, nullptr, &transform),
            "\x82\xA0"
            "A\x82\x9F"
            "A");
  EXPECT_EQ(transform.seen, (std::set<std::string>{"\x82\xA0", "\x82\x9F", "A"}));
}

TEST_F(CodePageTextConversion, TheTextServicesFillTheUtilityLibrarysSeam) {
  CFENKTextConversion conversion;
  // Setting a conversion returns the one that was in place, and it is kept so that it can be put
  // back.
  sgutil::IFENKTextConversion* before = sgutil::SetFENKTextConversion(&conversion);
  EXPECT_EQ(sgutil::CodePageTextToFENK("Ab!"), LatinCodes("Ab") + u"\x0848");
  EXPECT_EQ(sgutil::FENKToCodePageText(LatinCodes("bA")), "bA");
  // The conversion is a local object, so the library must not keep pointing at it after the test.
  // The checks above are EXPECTs, which let a failing test still get here.
  sgutil::SetFENKTextConversion(before);
}

// A code-page override file's tables: its rules come before the tables'
// mappings.
TEST_F(CodePageTextConversion, AnOverrideFilesTablesComeFirst) {
  // Each section holds the rules for one direction, and in a rule 0x0185 stands between the source
  // and the result.
  const std::string file = fenkunit::KeywordFile({
      LatinCodes("Header 0"),
      LatinCodes("Section 1252 to FENK"),
      {0x0041, 0x0185, 0x0801},  // byte A -> FENK B
      LatinCodes("End"),
      LatinCodes("Section FENK to 1252"),
      {0x081B, 0x0185, 0x0021},  // FENK b -> byte !
      LatinCodes("End"),
  });
  sgutil::TMemStream<char> stream;
  stream.Write(file.data(), static_cast<uint32_t>(file.size()));
  const CCodePageConversionOverrideTables overrides(stream);
  // The tables for both directions are handed over together, the one from FENK codes first.
  system.tables->SetExtraTables(overrides.GetFENKToCodePageTables(),
                                overrides.GetCodePageToFENKTables());
  // The byte A follows the file's rule and gives B. There is no rule for b in this direction, so
  // it comes from the main table.
  EXPECT_EQ(CodePageToFENK("Ab", kEnglish, 0), LatinCodes("Bb"));
  // The other way round, A has no rule and stays "A", while b becomes "!" in place of the main
  // table's "b".
  EXPECT_EQ(FENKToCodePage(LatinCodes("Ab"), kEnglish, 0), "A!");
}

}  // namespace codepagetextconversion_test
}  // namespace fenk
