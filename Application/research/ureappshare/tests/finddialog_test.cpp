// The find dialog: the history of the last twelve texts, the first line of
// the initial text cut to what the box takes, and the dialog driven as a
// user would: a text typed and accepted becomes the search pattern and
// text, the newest entry is offered next time, an empty box accepts
// nothing and cancelling changes nothing.

#include "ureappshare/finddialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/dialogdriving.h"
#include "guiwindow/windowdriver.h"
#include "platform/system/utf.h"
#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "printfixture/printfixture.h"
#include "sgctls/controls/control.h"
#include "sgctls/historycombo.h"

namespace ureappshare {
namespace {

constexpr uint16_t kEnglish = 0;

std::string FindText(const std::u16string& text) { return platform::ToUtf8(text); }

std::vector<std::u16string> Texts(int from, int to) {
  std::vector<std::u16string> texts;
  for (int i = from; i <= to; ++i) texts.push_back(u"t" + platform::FromUtf8(std::to_string(i)));
  return texts;
}

TEST(FindHistory, KeepsTheLastTwelveTextsNewestFirstWithoutDuplicates) {
  std::vector<std::u16string> history;
  for (const std::u16string& text : Texts(1, 12)) CFindDialog::AddToHistory(history, text);
  std::vector<std::u16string> expected = Texts(1, 12);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(history, expected);
  // A text already there moves to the front; the list does not grow.
  CFindDialog::AddToHistory(history, u"t5");
  ASSERT_EQ(history.size(), 12u);
  EXPECT_EQ(FindText(history.front()), "t5");
  EXPECT_EQ(FindText(history.back()), "t1");
  // The thirteenth distinct text pushes the oldest out.
  CFindDialog::AddToHistory(history, u"t13");
  ASSERT_EQ(history.size(), 12u);
  EXPECT_EQ(FindText(history.front()), "t13");
  EXPECT_EQ(FindText(history.back()), "t2");
}

TEST(FindHistory, TheInitialTextIsItsFirstLineCutToTheBox) {
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string first;
  };
  const Case cases[] = {
      {"no break", u"abc", u"abc"},
      {"line break",
       u"ab\xFB68"
       u"cd",
       u"ab"},
      {"paragraph break",
       u"ab\xFB93"
       u"cd",
       u"ab"},
      // A line end follows the code that ends its line.
      {"line end",
       u"abc\xFB72"
       u"de",
       u"ab"},
      {"line end first",
       u"\xFB72"
       u"de",
       u""},
      {"the first break wins",
       u"a\xFB93"
       u"b\xFB68"
       u"c",
       u"a"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    EXPECT_EQ(CFindDialog::FirstLine(fenk::CFENKString(each.text)), each.first);
  }
  const std::u16string long300(300, u'x');
  EXPECT_EQ(CFindDialog::CutToUnits(long300, 255).size(), 255u);
  // Never half a character.
  std::u16string pairs = std::u16string(254, u'x') + u"\xD83D\xDE00" + u"y";
  EXPECT_EQ(CFindDialog::CutToUnits(pairs, 255), std::u16string(254, u'x'));
  EXPECT_EQ(CFindDialog::CutToUnits(u"short", 255), u"short");
}

class FindDialog : public ::testing::Test {
 protected:
  // Opens the dialog and runs the steps inside it; its result.
  intptr_t Run(const fenk::CFENKString& initial,
               const std::function<void(CFindDialog&, platform::WindowHandle)>& steps) {
    CFindDialog dialog(kFindDialogTemplate, kFindDialogCombo, initial, kEnglish,
                       platform::kNoWindow);
    testsupport::CWindowDriver driver(
        u"Suche", [&](platform::WindowHandle window) { steps(dialog, window); });
    const intptr_t result = dialog.DoModal();
    EXPECT_TRUE(testsupport::CWindowDriver::Seen());
    return result;
  }
  static void Type(CFindDialog& dialog, const std::u16string& text) {
    const platform::WindowHandle combo = dialog.GetCombo()->GetHandle();
    dialog.GetCombo()->SetText(u"");
    for (const char16_t unit : text) platform::PostMessage(combo, platform::kWmChar, unit, 0);
  }
  static bool AcceptEnabled(platform::WindowHandle window) {
    return platform::IsWindowEnabled(
        testsupport::dialogtest::Child(window, sgctls::controls::kIdOk));
  }

  const printfixture::CPrintSession session{fenksystem::kTestSessionName};
};

TEST_F(FindDialog, AnAcceptedTextBecomesThePatternAndTheNewestEntry) {
  // Texts typed into the box, then Enter.
  const intptr_t result = Run({}, [](CFindDialog& dialog, platform::WindowHandle) {
    Type(dialog, u"love");
    testsupport::dialogtest::PostKey(dialog.GetCombo()->GetHandle(), sgctls::controls::kVkReturn);
  });
  EXPECT_EQ(result, sgctls::controls::kIdOk);
  EXPECT_EQ(FindText(CFindDialog::GetSearchText()), "love");
  EXPECT_EQ(CFindDialog::GetSearchPattern(), fenk::UnicodeToFENK(u"love", kEnglish, 2));
  ASSERT_FALSE(CFindDialog::GetHistory().empty());
  EXPECT_EQ(FindText(CFindDialog::GetHistory().front()), "love");

  // Opened again without a text: the newest entry is offered and accepted
  // as it stands.
  std::u16string offered;
  bool enabled = false;
  EXPECT_EQ(Run({},
                [&](CFindDialog& dialog, platform::WindowHandle window) {
                  offered = dialog.GetCombo()->GetText();
                  enabled = AcceptEnabled(window);
                  platform::PostMessage(window, platform::kWmCommand, sgctls::controls::kIdOk, 0);
                }),
            sgctls::controls::kIdOk);
  EXPECT_EQ(FindText(offered), "love");
  EXPECT_TRUE(enabled);
  EXPECT_EQ(FindText(CFindDialog::GetHistory().front()), "love");
}

TEST_F(FindDialog, AnEmptyBoxAcceptsNothingAndCancellingChangesNothing) {
  Run({}, [](CFindDialog& dialog, platform::WindowHandle) {
    Type(dialog, u"before");
    testsupport::dialogtest::PostKey(dialog.GetCombo()->GetHandle(), sgctls::controls::kVkReturn);
  });
  const std::vector<std::u16string> history = CFindDialog::GetHistory();
  bool enabledWhenEmpty = true;
  bool stayedOpen = false;
  const intptr_t result = Run({}, [&](CFindDialog& dialog, platform::WindowHandle window) {
    dialog.GetCombo()->SetText(u"x");
    // Typing the box empty disables the button; accepting does nothing.
    dialog.GetCombo()->SetEditSel(1, 1);
    platform::SendMessage(dialog.GetCombo()->GetHandle(), platform::kWmKeyDown, 0x08, 0);
    enabledWhenEmpty = AcceptEnabled(window);
    platform::SendMessage(window, platform::kWmCommand, sgctls::controls::kIdOk, 0);
    stayedOpen = !dialog.IsEnded();
    Type(dialog, u"never");
    testsupport::dialogtest::PostKey(window, sgctls::controls::kVkEscape);
  });
  EXPECT_EQ(result, sgctls::controls::kIdCancel);
  EXPECT_FALSE(enabledWhenEmpty);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(FindText(CFindDialog::GetSearchText()), "before");
  EXPECT_EQ(CFindDialog::GetHistory(), history);
}

TEST_F(FindDialog, TheInitialTextShowsItsFirstLine) {
  const fenk::CFENKString initial(fenk::UnicodeToFENK(u"in the beginning", kEnglish, 0) +
                                  u"\xFB68" + fenk::UnicodeToFENK(u"God created", kEnglish, 0));
  std::u16string shown;
  Run(initial, [&](CFindDialog& dialog, platform::WindowHandle window) {
    shown = dialog.GetCombo()->GetText();
    testsupport::dialogtest::PostKey(window, sgctls::controls::kVkEscape);
  });
  EXPECT_EQ(FindText(shown), "in the beginning");
}

TEST_F(FindDialog, AnotherTemplateCannotBeShown) {
  CFindDialog unknown(u"sg.ui.other", kFindDialogCombo, {}, kEnglish, platform::kNoWindow);
  EXPECT_EQ(unknown.DoModal(), -1);
  CFindDialog noCombo(kFindDialogTemplate, 999, {}, kEnglish, platform::kNoWindow);
  EXPECT_EQ(noCombo.DoModal(), -1);
}

}  // namespace
}  // namespace ureappshare
