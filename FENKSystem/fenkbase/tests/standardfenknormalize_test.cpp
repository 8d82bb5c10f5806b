// The standard case conversion and normalisers, over the Latin character
// data of a started session's unit, and the whole-text functions that drive
// them.

#include "fenkbase/conversion/standardfenknormalize.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fenkbase/conversion/ifenkcharcaseconversion.h"
#include "fenkbase/conversion/ifenknormalize.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/strings/fenktextcase.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/sessions/sessionmanager.h"

namespace standardfenknormalize_test {

using fenksystem::CSessionFENKUnit;
using fenksystem::kSecondTestSessionName;
using fenksystem::kTestSessionName;
using fenkunit::LatinCodes;

// Checks the upper, lower and word-initial case conversions and the "indexedword" and "find"
// normalisers against a started session. The fixture writes language files, starts the system and
// opens the session before a test asks for a converter, since these work on that session's
// character data. Single steps read from a string data source at a position, append to an output
// and report the next position. Whole texts go through the library's own functions or through the
// fixture's loop, which feeds each reported position into the next step.
constexpr uint16_t kEnglish = 0;
// Together with the end code this brackets a stretch that the indexed-word normaliser removes,
// brackets included: "Ab", start, "xyz", end, "C" gives "abc".
constexpr char16_t kIgnoreStart = 0xFBA0;
constexpr char16_t kIgnoreEnd = 0xFBA1;
// The indexed-word normaliser puts this code in place of both 0xFB57 and 0xFB62. Each is replaced
// singly, so two in a row give two blanks and are not merged.
constexpr char16_t kBlank = 0xFB61;
constexpr char16_t kAttribute = 0xFB53;
constexpr char16_t kStyle = 0xFC41;

fenk::CFENKString F(const std::u16string& codes) { return fenk::CFENKString(codes); }
fenk::CFENKString L(const char* ascii) { return F(LatinCodes(ascii)); }

sgutil::CSession* Session(const std::u16string& name) {
  return sgutil::CSessionManager::GetInstance().GetSession(name);
}

// A name matches as the bare kind or with exactly ".standard" behind it. Longer words, a lone dot,
// another suffix and a different letter case are all refused, and no name selects both kinds.
TEST(StandardNormalizeNames, SelectTheKindAloneOrWithStandard) {
  const struct {
    const char16_t* name;
    bool indexedWord;
    bool find;
  } kCases[] = {
      {u"indexedword", true, false},
      {u"indexedword.standard", true, false},
      {u"find", false, true},
      {u"find.standard", false, true},
      {u"indexedwords", false, false},
      {u"indexedword.", false, false},
      {u"find.standardx", false, false},
      {u"find.other", false, false},
      {u"Find", false, false},
      {u"", false, false},
  };
  for (const auto& testCase : kCases) {
    // Copying the UTF-16 units one by one into a narrow string is enough for the trace because all
    // the names are ASCII.
    SCOPED_TRACE(std::string(testCase.name,
                             testCase.name + std::char_traits<char16_t>::length(testCase.name)));
    EXPECT_EQ(fenk::IsStandardIndexedWordNormalizeName(testCase.name), testCase.indexedWord);
    EXPECT_EQ(fenk::IsStandardFindNormalizeName(testCase.name), testCase.find);
  }
}

class StandardNormalizeTest : public testing::Test {
 protected:
  // The order counts: the language files must be in the unit before the system starts and the
  // session opens. Only ENG and DEU get one here, and the mixed-text test depends on Greek being
  // unavailable.
  StandardNormalizeTest() {
    for (const char16_t* symbol : {u"ENG", u"DEU"}) {
      unit.Unit().WriteLanguageFile(symbol, u"ALPHABET", "present");
    }
    fenk::InitializeFENKSystem();
    holder.Open(kTestSessionName);
  }

  // Every step of the normaliser over the text, in language 0, fixed.
  static fenk::CFENKString Normalize(fenk::IFENKNormalize& normalize, const fenk::CFENKString& text,
                                     uint32_t options, sgutil::CSession* session = nullptr) {
    fenk::CFENKStringDataSource source(session != nullptr ? session : fenk::GetDefaultSession(),
                                       text, kEnglish, true);
    fenk::CFENKString output;
    uint32_t position = 0;
    uint32_t next = 0;
    // Both positions are equal whenever a step begins. A step that leaves next alone therefore
    // ends the loop instead of repeating forever. The returned flag cannot serve for this, because
    // a step over dropped codes reports false and still moves forward.
    while (position < text.size()) {
      const bool produced = normalize.NormalizeStep(source, position, next, output, options);
      if (next <= position) break;
      position = next;
      (void)produced;
    }
    return output;
  }

  // Declared before the session holder so that it is constructed first and destroyed last; the
  // session never outlives the unit it runs on.
  CSessionFENKUnit unit;
  fenk::CFENKSystemSession holder;
};

TEST_F(StandardNormalizeTest, CaseConversionsOfWholeTexts) {
  EXPECT_EQ(fenk::ToUpperFENK(L("Hello World"), kEnglish), L("HELLO WORLD"));
  EXPECT_EQ(fenk::ToLowerFENK(L("Hello World"), kEnglish), L("hello world"));
  EXPECT_EQ(fenk::ConvertToUpperFENK(holder.GetSession(), L("abc"), kEnglish), L("ABC"));
  EXPECT_EQ(fenk::ToUpperFENK(F(u""), kEnglish), F(u""));
}

TEST_F(StandardNormalizeTest, WordInitialUpperCasesTheFirstLetterOfAWord) {
  fenk::IFENKCharCaseConversion* conversion = fenk::GetCharCaseConversion();
  const fenk::CFENKString text = L("ab cd");
  fenk::CFENKStringDataSource source(holder.GetSession(), text, kEnglish, false);
  fenk::CFENKString output;
  uint32_t next = 0;
  // One step handles one letter: from position 0 of "ab cd" it appends just "A" and reports
  // position 1.
  ASSERT_TRUE(conversion->ToWordInitialStep(source, 0, next, output, nullptr));
  EXPECT_EQ(next, 1u);
  EXPECT_EQ(output, L("A"));
}

// Text in a language the session does not have (Greek codes, followed by
// the scripts) is copied unchanged; the text around it is still converted.
TEST_F(StandardNormalizeTest, MixedTextIsConvertedWhereItsLanguageIsAvailable) {
  const fenk::CFENKString text = F(LatinCodes("ab ") + u"\u0701\u0702" + LatinCodes(" cd"));
  const fenk::CFENKString upper = fenk::ToUpperFENK(text, kEnglish);
  EXPECT_EQ(upper, F(LatinCodes("AB ") + u"\u0701\u0702" + LatinCodes(" CD")));

  fenk::IFENKCharCaseConversion* conversion = fenk::GetCharCaseConversion();
  fenk::CFENKStringDataSource greek(holder.GetSession(), F(u"\u0701"), 72, true);
  fenk::CFENKString output;
  // A value the step would not produce by itself. Finding 7 again afterwards shows that a refused
  // step leaves the position untouched, so a caller going by it alone would not get past the Greek
  // code.
  uint32_t next = 7;
  EXPECT_FALSE(conversion->ToUpperStep(greek, 0, next, output, nullptr));
  EXPECT_EQ(next, 7u);
}

// The option bits each switch off one change: 1 keeps the letter case, 2 the ligature, 4 the
// attribute codes and 8 the code 0xFB57. With 0 everything applies, so the ligature becomes the
// two letters "ae" and attribute and style codes vanish without leaving a blank.
TEST_F(StandardNormalizeTest, IndexedWordsDropWhatTheIndexLeavesOut) {
  fenk::IFENKNormalize& normalize = *fenk::GetNormalize(u"indexedword");
  const fenk::CFENKString bracketed =
      F(LatinCodes("Ab") + kIgnoreStart + LatinCodes("xyz") + kIgnoreEnd + LatinCodes("C"));
  EXPECT_EQ(Normalize(normalize, bracketed, 0), L("abc"));
  EXPECT_EQ(Normalize(normalize, F(LatinCodes("a") + u"\uFB57\uFB62" + LatinCodes("b")), 0),
            F(LatinCodes("a") + kBlank + kBlank + LatinCodes("b")));
  EXPECT_EQ(Normalize(normalize, F(LatinCodes("a") + u"\uFB57" + LatinCodes("b")), 8),
            F(LatinCodes("a") + u"\uFB57" + LatinCodes("b")));
  EXPECT_EQ(Normalize(normalize, F(LatinCodes("a") + kAttribute + kStyle + LatinCodes("b")), 0),
            L("ab"));
  EXPECT_EQ(Normalize(normalize, F(LatinCodes("a") + kAttribute + LatinCodes("b")), 4),
            F(LatinCodes("a") + kAttribute + LatinCodes("b")));
  EXPECT_EQ(Normalize(normalize, L("AbC"), 1), L("AbC"));
  // The Latin ligature splits unless option 2 keeps it.
  EXPECT_EQ(Normalize(normalize, F(std::u16string(1, fenkunit::kLatinLowerLigature)), 0), L("ae"));
  EXPECT_EQ(Normalize(normalize, F(std::u16string(1, fenkunit::kLatinLowerLigature)), 2),
            F(std::u16string(1, fenkunit::kLatinLowerLigature)));
}

// A single step passes over all four codes, the bracketed stretch and the attribute behind it. It
// returns false with empty output, yet reports position 4, the text's length, so that a calling
// loop can finish.
TEST_F(StandardNormalizeTest, ATextOfDroppedCodesGivesNothingAndEndsAtItsEnd) {
  fenk::IFENKNormalize& normalize = *fenk::GetNormalize(u"indexedword.standard");
  const fenk::CFENKString text = F(std::u16string{kIgnoreStart, 0x0801, kIgnoreEnd, kAttribute});
  fenk::CFENKStringDataSource source(holder.GetSession(), text, kEnglish, true);
  fenk::CFENKString output;
  uint32_t next = 0;
  EXPECT_FALSE(normalize.NormalizeStep(source, 0, next, output, 0));
  EXPECT_EQ(next, text.size());
  EXPECT_TRUE(output.empty());
}

TEST_F(StandardNormalizeTest, FindLowerCasesCharacterByCharacter) {
  fenk::IFENKNormalize& normalize = *fenk::GetNormalize(u"find");
  EXPECT_EQ(Normalize(normalize, L("ABC d"), 0), L("abc d"));
  EXPECT_EQ(Normalize(normalize, L("ABC"), 1), L("ABC"));
  // The same normaliser reached by name through the whole-text function, which must agree with the
  // stepwise result.
  EXPECT_EQ(fenk::NormalizeFENK(L("ABC"), u"find", kEnglish, 0), L("abc"));
}

// The find normaliser of a session lower-cases with that session's own
// case conversion, even while the default session has no services.
TEST_F(StandardNormalizeTest, FindUsesItsOwnSessionsCaseConversion) {
  // The second session has to be initialised before its normaliser is fetched, and it is passed to
  // every Normalize call because the helper would otherwise fall back to the default session.
  sgutil::CSession* second = Session(kSecondTestSessionName);
  fenk::InitializeSession(second);
  fenk::IFENKNormalize& normalize = *fenk::GetNormalize(u"find", second);
  // The character data is read through the default session: read it while
  // that one runs, then stop it.
  EXPECT_EQ(Normalize(normalize, L("ABC"), 0, second), L("abc"));
  holder.Close();
  // Other letters than in the first call, so this passes only if the character data read earlier
  // covers more than the text then converted.
  EXPECT_EQ(Normalize(normalize, L("DEF"), 0, second), L("def"));
  fenk::ReleaseSession(second);
}

}  // namespace standardfenknormalize_test
