// The line-break rules over files of a test unit. The lists of a language
// are cached for the process, so every test uses languages of its own.

#include "fenkboimp/languages/suggestedlinebreakinfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fenkboimp/internal/languagetextfile.h"
#include "fenkdocument/stringfilewriter.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/core/exception.h"

namespace suggestedlinebreakinfo_test {

using fenkunit::LatinCodes;

constexpr char16_t kLatinA = 0x0800;
constexpr char16_t kJapanese = 0xCA90;
constexpr char16_t kKanji = 0xCC10;  // script 29, which extends 23
constexpr char16_t kKorean = 0x1910;
constexpr char16_t kChinese = 0x2710;
constexpr char16_t kOpeningQuote = fenkunit::kLatinOpeningQuote;
constexpr char16_t kClosingQuote = fenkunit::kLatinClosingQuote;

class SuggestedLineBreakInfoTest : public testing::Test {
 protected:
  // The texts stay cached for the process: each test starts without those
  // of the units before it.
  SuggestedLineBreakInfoTest() { fenk::internal::ForgetSharedLanguageTexts(); }

  // As a member, this is built before the fixture's constructor body runs, so the shared texts are
  // forgotten with the new system already in place.
  fenksystem::CStandardFENKSystem system;
};

TEST_F(SuggestedLineBreakInfoTest, AnswersFromTheFixedRulesWithoutAFile) {
  // No test here writes a file for language 72, so there are no lists. The three questions that
  // the lists alone could answer with yes are false for each code below.
  const fenk::CSuggestedLineBreakInfo rules(72);
  struct {
    char16_t code;
    bool breakAfter;
  } const cases[] = {
      {0xFB61, true},    {0xFB68, true}, {0xFB5A, false}, {0xFB6C, false},  {kLatinA, false},
      {kJapanese, true}, {kKanji, true}, {kKorean, true}, {kChinese, true}, {0xFFFF, false},
  };
  // The cast to int makes the trace show the code as a hexadecimal number, such as fb61, and not
  // as a character.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.code});
    EXPECT_EQ(rules.IsBreakAfter(c.code), c.breakAfter);
    EXPECT_FALSE(rules.IsNoBreakAfter(c.code));
    EXPECT_FALSE(rules.IsNoBreakBefore(c.code));
    EXPECT_FALSE(rules.IsBreakBefore(c.code));
  }
}

TEST_F(SuggestedLineBreakInfoTest, ReadsTheListsOnceForALanguage) {
  // The place of a string in the file decides its rule. After an unset first entry come the codes
  // with no break after, with no break before, with a break before and with a break after.
  system.Unit().WriteLanguageFile(
      u"DEU", u"LINE_BRE.AK",
      fenkdocument::StringFile({std::nullopt, std::u16string(1, kOpeningQuote),
                                std::u16string(1, kClosingQuote), LatinCodes("b"),
                                LatinCodes("xy")}));
  const fenk::CSuggestedLineBreakInfo rules(1);
  EXPECT_TRUE(rules.IsNoBreakAfter(kOpeningQuote));
  EXPECT_FALSE(rules.IsNoBreakBefore(kOpeningQuote));
  EXPECT_TRUE(rules.IsNoBreakBefore(kClosingQuote));
  EXPECT_TRUE(rules.IsBreakBefore(LatinCodes("b")[0]));
  // Codes in one string count singly: y is the second code of "xy" and is still found on its own.
  EXPECT_TRUE(rules.IsBreakAfter(LatinCodes("y")[0]));
  // b stands only in the break-before list, so a yes here would mean that the lists are mixed up.
  EXPECT_FALSE(rules.IsBreakAfter(LatinCodes("b")[0]));

  // The second object takes the lists read by the first; the layout's
  // factory makes a new one for each request.
  system.Unit().WriteLanguageFile(u"DEU", u"LINE_BRE.AK", fenkdocument::StringFile({}));
  // The file now holds no strings, so the yes answers below can come only from the earlier read.
  const fenk::CSuggestedLineBreakInfo again(1);
  EXPECT_TRUE(again.IsNoBreakAfter(kOpeningQuote));
  EXPECT_TRUE(again.IsBreakAfter(LatinCodes("x")[0]));
  const sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo> made =
      fenk::CSuggestedLineBreakInfoFactory().CreateSuggestedLineBreakInfo(1);
  // A fatal check, because the lines below dereference the pointer.
  ASSERT_NE(made, nullptr);
  // The first object is still held while the second is made, so different addresses prove two
  // objects and cannot be an effect of reused memory.
  EXPECT_NE(made.Get(),
            fenk::CSuggestedLineBreakInfoFactory().CreateSuggestedLineBreakInfo(1).Get());
  EXPECT_TRUE(made->IsNoBreakBefore(kClosingQuote));
  EXPECT_TRUE(made->IsBreakAfter(LatinCodes("y")[0]));
}

TEST_F(SuggestedLineBreakInfoTest, PassesOnOtherFailuresAndCachesNothing) {
  system.Unit().WriteLanguageFile(u"TUR", u"LINE_BRE.AK", "not a FENK document");
  // A file that exists but cannot be read as a document is an error, with no falling back to the
  // fixed rules.
  EXPECT_THROW(fenk::CSuggestedLineBreakInfo(250), sgutil::CException);
  system.Unit().WriteLanguageFile(u"TUR", u"LINE_BRE.AK",
                                  fenkdocument::StringFile({std::nullopt, LatinCodes("a")}));
  // The same language works once its file is well formed, which shows that the failed attempt left
  // nothing behind in the cache.
  EXPECT_TRUE(fenk::CSuggestedLineBreakInfo(250).IsNoBreakAfter(LatinCodes("a")[0]));
  // Construction throws for 3, although no file was written for it here; language 72 in the first
  // test has no file either and gets the fixed rules.
  EXPECT_THROW(fenk::CSuggestedLineBreakInfo(3), sgutil::CException);
}

}  // namespace suggestedlinebreakinfo_test
