// The interface locale: its direction from its language's script, and the
// process's one.

#include "fenkappframework/fenklocale.h"

#include <gtest/gtest.h>

#include <vector>

#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"
#include "sgutil/resources/applicationresources.h"

namespace fenkappframework {
namespace fenklocale_test {

// These are FENK language indexes, not Windows identifiers: German is 2 here, while its strings
// are stored under 1031 below.
constexpr int32_t kEnglish = 0;
constexpr int32_t kGerman = 2;
constexpr int32_t kGreek = 72;
constexpr int32_t kHebrew = 82;

TEST(FENKLocale, ReadsRightToLeftWhenItsLanguagesScriptDoes) {
  // Opened before any locale is made, because the constructor looks up the language's script at
  // once and keeps the answer.
  const printfixture::CPrintSession session(fenksystem::kTestSessionName);
  // The last three rows fail the constructor's range check, so no script is looked up for them;
  // 0xFFFF is the first value past the accepted range.
  const struct {
    int32_t language;
    bool rightToLeft;
  } rows[] = {{kEnglish, false}, {kGreek, false}, {kHebrew, true},
              {-1, false},       {0xFFFF, false}, {70000, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    const CFENKLocale locale(row.language);
    EXPECT_EQ(locale.GetLanguage(), row.language);
    EXPECT_EQ(locale.IsRightToLeft(), row.rightToLeft);
  }
}

// The first check holds only if no earlier test left a locale behind, which is why the tests that
// set one also clear it.
TEST(FENKLocale, TheProcesssLocaleIsEmptyUntilSetAndThenShared) {
  EXPECT_EQ(CFENKLocale::GetInstance().Get(), nullptr);
  const sgutil::TMngPointer<CFENKLocale> locale(new CFENKLocale(kGreek));
  CFENKLocale::SetInstance(locale);
  // Comparing addresses shows that the very object is handed out, not an equal copy.
  EXPECT_EQ(CFENKLocale::GetInstance().Get(), locale.Get());
  CFENKLocale::SetInstance(sgutil::TMngPointer<CFENKLocale>());
  EXPECT_EQ(CFENKLocale::GetInstance().Get(), nullptr);
}

// The program's strings are looked up in the interface's language: the
// German text for a German interface, the English one for a language
// without a Windows identifier or no locale.
TEST(FENKLocale, TheProcesssLocaleChoosesTheLanguageOfTheProgramsStrings) {
  // Each resource is a single UTF-16 character, low byte first, so the two languages differ in one
  // letter.
  const std::vector<uint8_t> english{'P', 0};
  const std::vector<uint8_t> german{'D', 0};
  sgutil::AddApplicationResource(sgutil::kResourceString, 40020, english, sgutil::kLanguageEnglish);
  sgutil::AddApplicationResource(sgutil::kResourceString, 40020, german, 1031);
  // German stands before each row that expects English. A SetInstance that left the string
  // language alone would then still give "D" and fail; with English rows in sequence it could pass
  // unnoticed. 0xFFFE is inside the accepted range, so it tests the missing Windows identifier
  // rather than the range check.
  const struct {
    int32_t language;  // -2: no locale
    const char16_t* text;
  } rows[] = {{kGerman, u"D"}, {kEnglish, u"P"}, {kGerman, u"D"},
              {-2, u"P"},      {kGerman, u"D"},  {0xFFFE, u"P"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    CFENKLocale::SetInstance(row.language == -2
                                 ? sgutil::TMngPointer<CFENKLocale>()
                                 : sgutil::TMngPointer<CFENKLocale>(new CFENKLocale(row.language)));
    EXPECT_EQ(sgutil::LoadApplicationString(40020), row.text);
  }
  // Clearing the locale also puts the string language back to English, so later tests start from
  // the same state.
  CFENKLocale::SetInstance(sgutil::TMngPointer<CFENKLocale>());
  sgutil::RemoveApplicationResource(sgutil::kResourceString, 40020, sgutil::kLanguageEnglish);
  sgutil::RemoveApplicationResource(sgutil::kResourceString, 40020, 1031);
}

}  // namespace fenklocale_test
}  // namespace fenkappframework
