/*
 * Checks the lookups that give the code page of a language or a script, and the two predicates on
 * code pages. A language found in the built-in table needs no system object; one outside it is
 * resolved through its script, which needs a running system. The first test therefore keeps a
 * system alive, while the second destroys one to see which answers survive.
 */
#include "fenkbase/conversion/languagecodepages.h"

#include <gtest/gtest.h>

#include <memory>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenksystem/standardsystem.h"

namespace {

TEST(LanguageCodePages, GivesTheCodePageOfALanguage) {
  fenksystem::CStandardFENKSystem standard;
  struct {
    uint16_t language;
    uint32_t codePage;
  } const cases[] = {
      {43, 936},
      {279, 950},
      {7, 932},
      {11, 1250},
      {222, 1250},
      {14, 1256},
      {141, 1257},
      {72, 1253},
      {82, 1255},
      {129, 949},
      {207, 1251},
      {237, 874},
      {250, 1254},
      {0xFFFF, 0},
      // Outside the table the script decides: Latin has 1252, Armenian none.
      {0, 1252},
      {1, 1252},
      {5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(fenk::GetLanguageCodePage(c.language), c.codePage);
  }
}

TEST(LanguageCodePages, AsksTheLanguagesOnlyOutsideTheTable) {
  // A stopped system: the table answers, everything else fails.
  std::make_unique<fenksystem::CStandardFENKSystem>().reset();
  // 0xFFFF gives 0 without a system, so it is answered ahead of the script fallback that throws
  // for language 0.
  EXPECT_EQ(fenk::GetLanguageCodePage(0xFFFF), 0u);
  EXPECT_EQ(fenk::GetLanguageCodePage(43), 936u);
  EXPECT_THROW(fenk::GetLanguageCodePage(0), fenk::CFENKSystemNotInitializedException);
}

TEST(LanguageCodePages, GivesTheCodePageOfAScript) {
  const uint32_t expected[] = {0, 0, 0, 0, 0, 0, 0,   1255, 1253, 1252, 1251, 0, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 874, 1256, 932,  949,  936,  0, 0, 0, 932};
  // The index is the script number: 7 expects 1255 and 21 expects 874.
  for (int script = 0; script < static_cast<int>(std::size(expected)); ++script) {
    EXPECT_EQ(fenk::GetScriptCodePage(script), expected[script]) << script;
  }
  EXPECT_EQ(fenk::GetScriptCodePage(43), 0u);
  EXPECT_EQ(fenk::GetScriptCodePage(-1), 0u);
}

TEST(LanguageCodePages, TestsCodePagesAndLeadBytes) {
  EXPECT_TRUE(fenk::IsValidCodePageOrZero(0));
  EXPECT_TRUE(fenk::IsValidCodePageOrZero(1252));
  EXPECT_TRUE(fenk::IsValidCodePageOrZero(932));
  EXPECT_FALSE(fenk::IsValidCodePageOrZero(12345));
  // In 932 the byte 0x81 opens a two-byte character; 1252 has single bytes only.
  EXPECT_TRUE(fenk::IsLeadByte(932, 0x81));
  EXPECT_FALSE(fenk::IsLeadByte(932, 0x41));
  EXPECT_FALSE(fenk::IsLeadByte(1252, 0x81));
}

}  // namespace
