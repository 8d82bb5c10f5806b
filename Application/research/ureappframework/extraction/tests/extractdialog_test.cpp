/*
 * Drives the extract wizard as a real modal window, with a fake provider in place of a document
 * index. Each test sets up the provider and the dialog, then a window driver whose callback clicks
 * the buttons while DoModalWizard blocks. The driver must therefore exist before that call.
 * Results are checked after the wizard has closed, and the tests skip when no test display is
 * named.
 */
#include "ureappframework/extraction/extractdialog.h"

#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "guiwindow/windowdriver.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "sgctls/stllistctrl.h"
#include "surfacecheck/surfacecheck.h"

namespace ureappframework {
namespace {

using ItemPointer = CExtractEditorInput::ItemPointer;

// Hands out the given items, or throws; counts its calls and remembers the
// kinds asked for.
class CFakeProvider final : public CExtractDialog::IExtractItemProvider {
 public:
  std::vector<ItemPointer> items;
  bool throws = false;
  int calls = 0;
  // In the order of Extract's parameters: Bible citations, references, questions, footnotes.
  std::vector<bool> asked;

  bool Extract(platform::WindowHandle, bool bible, bool references, bool questions, bool footnotes,
               uint16_t& language, std::vector<ItemPointer>& out) override {
    ++calls;
    asked = {bible, references, questions, footnotes};
    out.clear();
    // Thrown after the call is counted and the output cleared, so a test can still check the calls
    // and the kinds asked for.
    if (throws) throw std::runtime_error("the index is damaged");
    // Copies the pointers, not the items, so that a test can compare the identity of what the
    // dialog returns.
    out = items;
    language = 0;
    return true;
  }
};

// Collects the failure messages, so that a test can compare their text and number.
class CRecordingDialog final : public CExtractDialog {
 public:
  using CExtractDialog::CExtractDialog;
  std::vector<std::u16string> failures;

 protected:
  void ReportFailure(const std::u16string& message) override { failures.push_back(message); }
};

ItemPointer Item(int32_t kind, const std::u16string& text) {
  ItemPointer item(new CExtractEditorInput::ExtractItem());
  item->kind = kind;
  item->text = fenk::WStringToFENK(text, 0, 1);
  return item;
}

// The first text is the window title by which the drivers below find the wizard, so the two must
// stay equal.
CExtractDialog::STexts Texts() {
  return {u"Herausziehen", u"< &Zurück",
          u"&Weiter >",    u"Fertigstellen",
          u"Abbrechen",    {u"Bibelstellen", u"Quellenangaben", u"Fragen", u"Fußnoten"}};
}

// SendMessage returns only after the dialog has handled the click, so its new state can be read on
// the next line.
void Click(platform::WindowHandle dialog, int32_t id) {
  platform::SendMessage(dialog, platform::kWmCommand, static_cast<platform::WParam>(id), 0);
}

// GoogleTest builds a new fixture for each test, so the provider's call count and items start
// afresh.
class ExtractDialog : public testing::Test {
 protected:
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  CFakeProvider provider;
};

// The two pages on the display: the items found, the middle one unticked
// before Finish; the others stay in their order.
TEST_F(ExtractDialog, FinishKeepsTheCheckedItemsInTheirOrder) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const ItemPointer first = Item(1, u"Johannes 3:16");
  const ItemPointer middle = Item(3, u"Fragen 12");
  const ItemPointer last = Item(4, u"Fußnoten 14");
  provider.items = {first, middle, last};
  // Only two switches are set here. The expected kinds further down also rely on the defaults:
  // Bible citations on, publication references off.
  CExtractDialog::SOptions options;
  options.questions = true;
  options.footnotes = true;
  CExtractDialog dialog(provider, Texts(), options, true, true);
  // Both start at values that fail the checks below, so a callback that never ran cannot pass.
  int32_t pageAfterNext = -1;
  bool finishEnabledUnchecked = true;
  const testsupport::CWindowDriver driver(u"Herausziehen", [&](platform::WindowHandle window) {
    EXPECT_EQ(dialog.GetKindsList().GetItemCount(), 4);
    std::cout << testsupport::SaveSurface("extract-wizard-first-page",
                                          testsupport::ReadDisplayedWindowWhenPainted(window))
              << "\n";
    Click(window, CExtractDialog::kIdNext);
    pageAfterNext = dialog.GetPage();
    EXPECT_TRUE(platform::IsWindowEnabled(dialog.GetDlgItem(CExtractDialog::kIdBack)));
    EXPECT_FALSE(platform::IsWindowEnabled(dialog.GetDlgItem(CExtractDialog::kIdNext)));
    std::cout << testsupport::SaveSurface("extract-wizard-second-page",
                                          testsupport::ReadDisplayedWindowWhenPainted(window))
              << "\n";
    sgctls::CStlListCtrl& list = dialog.GetItemsList();
    const platform::WindowHandle finish = dialog.GetDlgItem(CExtractDialog::kIdFinish);
    // The notification is built by hand to make the dialog look at the check marks again and
    // update Finish. It can be a local because SendMessage does not return before it is handled.
    sgctls::controls::NmHdr changed{list.GetHandle(), CExtractDialog::kItemsListId,
                                    sgctls::controls::kLvnItemChanged};
    for (int32_t row = 0; row < 3; ++row) list.SetCheck(row, 0);
    platform::SendMessage(window, platform::kWmNotify, changed.idFrom,
                          reinterpret_cast<platform::LParam>(&changed));
    finishEnabledUnchecked = platform::IsWindowEnabled(finish);
    // Rows 0 and 2 are ticked again and row 1 stays out, which leaves two items: first and last.
    list.SetCheck(0, 1);
    list.SetCheck(2, 1);
    platform::SendMessage(window, platform::kWmNotify, changed.idFrom,
                          reinterpret_cast<platform::LParam>(&changed));
    EXPECT_TRUE(platform::IsWindowEnabled(finish));
    Click(window, CExtractDialog::kIdFinish);
  });
  EXPECT_EQ(dialog.DoModalWizard(platform::kNoWindow), CExtractDialog::kIdFinish);
  // Shows that the callback ran; otherwise the expectations inside it would be skipped without
  // notice.
  EXPECT_TRUE(testsupport::CWindowDriver::Seen());
  EXPECT_EQ(pageAfterNext, 1);
  EXPECT_EQ(provider.asked, (std::vector<bool>{true, false, true, true}));
  ASSERT_EQ(dialog.GetItems().size(), 2u);
  EXPECT_EQ(dialog.GetItems()[0].Get(), first.Get());
  EXPECT_EQ(dialog.GetItems()[1].Get(), last.Get());
  EXPECT_FALSE(finishEnabledUnchecked) << "no item checked";
}

// Finish on the first page with nothing found still finishes, with no
// items, so that the caller can tell the user nothing was found.
TEST_F(ExtractDialog, FinishOnTheFirstPageWithNothingFoundFinishesEmpty) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  // The provider holds no items, so Extract succeeds with an empty list.
  CExtractDialog dialog(provider, Texts(), CExtractDialog::SOptions(), true, true);
  const testsupport::CWindowDriver driver(u"Herausziehen", [&](platform::WindowHandle window) {
    Click(window, CExtractDialog::kIdFinish);
  });
  EXPECT_EQ(dialog.DoModalWizard(platform::kNoWindow), CExtractDialog::kIdFinish);
  EXPECT_TRUE(testsupport::CWindowDriver::Seen());
  // Next was never clicked, so Finish itself must have asked the provider, and just once.
  EXPECT_EQ(provider.calls, 1);
  EXPECT_TRUE(dialog.GetItems().empty());
}

// Questions and footnotes not offered: two kinds, and the two flags false.
// A provider that throws leaves every button usable; Cancel still ends the
// wizard and the owner is enabled again.
TEST_F(ExtractDialog, AFailingProviderLeavesTheWizardUsable) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  // A real owner window is needed to see that the wizard enables it again after closing.
  const platform::WindowHandle owner = platform::CreateWindowEx(
      0, u"Static", u"owner", 0, 0, 0, 100, 100, platform::kNoWindow, 0, 0, nullptr);
  provider.throws = true;
  CExtractDialog::SOptions options;
  // Switched on although the dialog does not offer questions: the provider must still be asked
  // with false for them.
  options.questions = true;
  CRecordingDialog dialog(provider, Texts(), options, false, true);
  bool cancelEnabled = false;
  bool nextEnabled = false;
  const testsupport::CWindowDriver driver(u"Herausziehen", [&](platform::WindowHandle window) {
    EXPECT_EQ(dialog.GetKindsList().GetItemCount(), 2);
    Click(window, CExtractDialog::kIdNext);
    // Read before Cancel, while the wizard and its buttons still exist.
    cancelEnabled = platform::IsWindowEnabled(dialog.GetDlgItem(sgctls::controls::kIdCancel));
    nextEnabled = platform::IsWindowEnabled(dialog.GetDlgItem(CExtractDialog::kIdNext));
    Click(window, sgctls::controls::kIdCancel);
  });
  EXPECT_EQ(dialog.DoModalWizard(owner), sgctls::controls::kIdCancel);
  // Only the failed Next asked the provider; Cancel does not ask again.
  EXPECT_EQ(provider.calls, 1);
  EXPECT_EQ(provider.asked, (std::vector<bool>{true, false, false, false}));
  ASSERT_EQ(dialog.failures.size(), 1u);
  // The text of the exception reaches the user's message unchanged.
  EXPECT_EQ(dialog.failures[0], u"the index is damaged");
  EXPECT_TRUE(cancelEnabled);
  EXPECT_TRUE(nextEnabled);
  // The failed Next must not have turned the page.
  EXPECT_EQ(dialog.GetPage(), 0);
  EXPECT_TRUE(platform::IsWindowEnabled(owner));
  platform::DestroyWindow(owner);
}

}  // namespace
}  // namespace ureappframework
