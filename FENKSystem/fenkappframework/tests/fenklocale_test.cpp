// The interface locale: its direction from its language's script, and the
// process's one.

#include "fenkappframework/fenklocale.h"

#include <gtest/gtest.h>

#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"

namespace fenkappframework {
namespace {

constexpr int32_t kEnglish = 0;
constexpr int32_t kGreek = 72;
constexpr int32_t kHebrew = 82;

TEST(FENKLocale, ReadsRightToLeftWhenItsLanguagesScriptDoes) {
  const printfixture::CPrintSession session(fenksystem::kTestSessionName);
  const struct {
    int32_t language;
    bool rightToLeft;
  } rows[] = {{kEnglish, false}, {kGreek, false}, {kHebrew, true}, {-1, false}, {0xFFFF, false}, {70000, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    const CFENKLocale locale(row.language);
    EXPECT_EQ(locale.GetLanguage(), row.language);
    EXPECT_EQ(locale.IsRightToLeft(), row.rightToLeft);
  }
}

TEST(FENKLocale, TheProcesssLocaleIsEmptyUntilSetAndThenShared) {
  EXPECT_EQ(CFENKLocale::GetInstance().Get(), nullptr);
  const sgutil::TMngPointer<CFENKLocale> locale(new CFENKLocale(kGreek));
  CFENKLocale::SetInstance(locale);
  EXPECT_EQ(CFENKLocale::GetInstance().Get(), locale.Get());
  CFENKLocale::SetInstance(sgutil::TMngPointer<CFENKLocale>());
  EXPECT_EQ(CFENKLocale::GetInstance().Get(), nullptr);
}

}  // namespace
}  // namespace fenkappframework
