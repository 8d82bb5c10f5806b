// Metrics of FENK fonts read from their DAC files.

#include "fenkbrowser/fonts/fenkfontmetrics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fenkbase/document/fenkheader.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/dacwriter.h"

namespace fenk {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// The metrics are kept per font index for the process: each test uses
// indexes of its own, fresh ones on every repetition of the run.
class FENKFontMetrics : public ::testing::Test {
 protected:
  FENKFontMetrics() : base(NextBase()) {}
  // Gives each fixture object a block of 1000 indexes: 1000 for the first, 2000 for the next. The
  // offsets the tests add must stay below 1000 (the largest now is 308), or a test could meet
  // metrics kept by another.
  static int32_t NextBase() {
    static int32_t next = 0;
    return next += 1000;
  }

  void Write(int32_t index, const fenkunit::SDACFont& font) {
    WriteBytes(index, fenkunit::DACFontFile(font));
  }
  // Takes raw bytes so that damaged files can be planted as well. The name is that of part 0: with
  // the first base, offset 101 is stored as FONT_DAC\1101.
  void WriteBytes(int32_t index, const std::string& bytes) {
    system.Standard().Unit().WriteFile(u"FONT_DAC\\" + MakeFENKFontFileName(index, 0), bytes);
  }

  const int32_t base;
  fenksystem::CConversionFENKSystem system;
};

// Dashes fill an index up to four characters, and a longer index is kept whole. Part 0 adds no
// suffix; other parts add a dash and at least two digits, so 2 becomes -02 and 123 stays -123.
TEST(FENKFontFileName, PadsTheIndexAndNumbersTheParts) {
  const struct {
    int32_t index, part;
    const char16_t* name;
  } cases[] = {{5, 0, u"---5"},     {42, 0, u"--42"},     {999, 0, u"-999"},
               {1000, 0, u"1000"},  {12345, 0, u"12345"}, {5, 2, u"---5-02"},
               {5, 12, u"---5-12"}, {5, 123, u"---5-123"}};
  for (const auto& c : cases) {
    EXPECT_EQ(MakeFENKFontFileName(c.index, c.part), c.name) << c.index << "/" << c.part;
  }
}

TEST_F(FENKFontMetrics, AnswersFromTheFile) {
  // Advances and anchors are stored in hundredths of what the getters return: 1234 reads back as
  // 12.34 and -45 as -0.45. The descent comes back unscaled.
  Write(base + 101,
        {.defaultAdvanceFlag = 1,
         .scriptName = "Greekish",  // begins with a script's whole name
         .ascentPercent = 80,
         .defaultDescent = 150,
         .defaultAdvance = 250,
         .advances = {60, 0, 1234},
         .glyphs = {{.anchorKind = 1, .firstX = 30, .firstY = -45, .secondX = -5, .secondY = 700},
                    {.present = false}}});
  Write(base + 102, {.ascent = 70, .descent = 30, .advances = {60}});
  // With body size, percentage and descent all zero the height is 0, so the ascent ratio has a
  // zero divisor and must still come out as 0.0.
  Write(base + 103,
        {.bodySize = 0, .ascentPercent = 0, .defaultDescent = 0, .kerning = {{1, 2, 3}}});

  CFENKFontMetrics& metrics = GetFENKFontMetrics(base + 101, false);
  EXPECT_EQ(&GetFENKFontMetrics(base + 101, true), &metrics) << "kept per index";
  EXPECT_EQ(metrics.GetScript(), 8);
  EXPECT_EQ(metrics.GetAscent(), 800) << "1000 × 80 / 100";
  EXPECT_EQ(metrics.GetDescent(), 150);
  EXPECT_EQ(metrics.GetHeight(), 950);
  EXPECT_DOUBLE_EQ(metrics.GetAscentRatio(), 800.0 / 950);
  EXPECT_DOUBLE_EQ(metrics.GetAdvance(2), 12.34);
  EXPECT_DOUBLE_EQ(metrics.GetAdvance(3), 2.5) << "past the table: the default advance";
  EXPECT_EQ(metrics.GetAnchorKind(0), 1);
  EXPECT_DOUBLE_EQ(metrics.GetFirstAnchorX(0), 0.3);
  EXPECT_DOUBLE_EQ(metrics.GetFirstAnchorY(0), -0.45);
  EXPECT_DOUBLE_EQ(metrics.GetSecondAnchorX(0), -0.05);
  EXPECT_DOUBLE_EQ(metrics.GetSecondAnchorY(0), 7.0);
  // Two failures are kept apart: character 1 was written as not present, while the entry for
  // character 1000 would lie beyond the end of the file.
  EXPECT_THAT([&] { metrics.GetAnchorKind(1); },
              ThrowsMessage<CFENKFontMetricsCharInfoMissingException>(
                  HasSubstr("The metrics info for the specified character is missing.")));
  EXPECT_THROW(metrics.GetAnchorKind(1000), CFENKFontMetricsInvalidDataFormatException)
      << "an index entry past the file";

  CFENKFontMetrics& other = GetFENKFontMetrics(base + 102, false);
  EXPECT_EQ(other.GetScript(), 9);
  EXPECT_EQ(other.GetAscent(), 70);
  EXPECT_EQ(other.GetDescent(), 30);
  EXPECT_DOUBLE_EQ(other.GetAdvance(1), 0.0) << "no default advance without the flag";

  CFENKFontMetrics& empty = GetFENKFontMetrics(base + 103, true);
  EXPECT_EQ(empty.GetHeight(), 0);
  EXPECT_DOUBLE_EQ(empty.GetAscentRatio(), 0.0);
  // The pair's two characters share one key, the first times 65535 plus the second: the pair (1,
  // 2) is found under 65537.
  EXPECT_EQ(empty.GetKerning().at(1 * 65535 + 2), 3);
  EXPECT_TRUE(GetFENKFontMetrics(base + 102, true).GetKerning().empty());

  // The product 4294836225 is too large for a signed 32-bit integer, so this fails if the ascent
  // is computed in one. The division then drops the fraction of 42948362.25.
  Write(base + 104, {.bodySize = 65535, .ascentPercent = 65535});
  EXPECT_EQ(GetFENKFontMetrics(base + 104, false).GetAscent(), 42948362) << "65535 × 65535 / 100";
}

TEST_F(FENKFontMetrics, RefusesFilesItCannotRead) {
  const std::string good = fenkunit::DACFontFile({.advances = {10, 20}, .glyphs = {{}}});
  std::string noScriptEnd = good;
  // Overwrites the whole script name field with the same number of bytes, so everything after it
  // keeps its offset and only the missing terminator can cause the refusal.
  noScriptEnd.replace(512 + 24, 40, std::string(40, 'L'));
  std::string zeroFont = good;
  zeroFont[512 + 18] = 0;
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"short", good.substr(0, 600), "There was an error reading the font metrics data."},
      {"no advances", good.substr(0, 642), "There was an error reading the font metrics data."},
      {"font number 0", zeroFont, "There was an error reading the font metrics data."},
      {"version 14", fenkunit::DACFontFile({.version = 14}),
       "The wrong version of a FENK DAC font file is being used."},
      {"magic", fenkunit::DACFontFile({.magic = 0xDACE}),
       "The wrong version of a FENK DAC font file is being used."},
      {"kind", fenkunit::DACFontFile({.headerKind = 45}),
       "Font metrics info file is not a FENK DAC font file."},
      {"script", fenkunit::DACFontFile({.scriptName = "Klingon"}),
       "The metrics font info specifies an invalid FENK script."},
      {"40 bytes without a zero", noScriptEnd,
       "The metrics font info specifies an invalid FENK script."},
  };
  // Cases take base + 201 to base + 208, one index each, so each request has to read its own file.
  int32_t index = base + 200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(++index, c.bytes);
    EXPECT_THAT([&] { GetFENKFontMetrics(index, false); },
                ThrowsMessage<sgutil::CFormatException>(HasSubstr(c.message)));
  }
  // Nothing was written at base + 308, so the file is absent, which has an exception type of its
  // own.
  EXPECT_THROW(GetFENKFontMetrics(index + 100, false), CFENKFontMetricsFontInfoMissingException);
  EXPECT_FALSE(HasFENKFontMetricsFile(index + 100));

  // A file cut inside a glyph record.
  WriteBytes(++index, good.substr(0, good.size() - 4));
  EXPECT_THROW(GetFENKFontMetrics(index, false).GetFirstAnchorX(0),
               CFENKFontMetricsInvalidDataFormatException);
  // A failed read keeps nothing: the next request reads the file again.
  WriteBytes(base + 201, good);
  // This index held the "short" case above. The good file's second advance, 20, reads back as 0.2.
  EXPECT_DOUBLE_EQ(GetFENKFontMetrics(base + 201, false).GetAdvance(1), 0.2);
}

}  // namespace
}  // namespace fenk
