// The navigation tool bar's number field: what it shows for a number, what
// Enter, the focus and typing tell the parent (a pasted number too large
// for 32 bits included), where it sits among the buttons, and what it
// tells a screen reader.

#include "app/navigation/publicationnavigationtoolbar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/edit.h"

namespace publicationnavigationtoolbar_test {
namespace {

// The tests put a real tool bar into a popup parent window and watch it from two sides: the state
// of its number field, and the notifications that reach the parent. The bar is created with this
// id and the parent records only notifications that carry it, so both must use the same value. The
// records are read straight after each action with no message loop between, so the tests rely on
// notifications being delivered synchronously.
constexpr int32_t kBarId = 2016;

class CParent : public sgctls::controls::CControl {
 public:
  CParent() { CreateControl(0, platform::kWsPopup, {40, 30, 440, 130}, platform::kNoWindow, 0); }
  // Holds the code of each notification from the bar in order of arrival, while numbers gets an
  // entry only for an entered number.
  std::vector<int32_t> codes;
  std::vector<int32_t> numbers;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmNotify && wParam == kBarId) {
      const auto* header = reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
      codes.push_back(header->code);
      // The code is checked through the common header first, because only this notification's
      // lParam may be read as the larger SNumberEntered.
      if (header->code == CPublicationNavigationToolBar::kNumberEnteredCode) {
        numbers.push_back(
            reinterpret_cast<const CPublicationNavigationToolBar::SNumberEntered*>(lParam)->number);
      }
      return 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

class CTestToolBar : public CPublicationNavigationToolBar {
 public:
  // Tests flip this after the bar exists, so a change must take effect at the next query.
  bool accessibilityMode = false;

 protected:
  bool IsAccessibilityMode() override { return accessibilityMode; }
};

struct Fixture {
  Fixture() {
    EXPECT_TRUE(bar.Create(parent.GetHandle(), kBarId, platform::kWsVisible, 0));
    platform::MoveWindow(bar.GetHandle(), 0, 0, 400, 30, true);
  }
  platform::WindowHandle Field() { return bar.GetEdit().GetHandle(); }
  // The key goes directly to the field's window, so Enter can be tested without showing the parent
  // or giving the field the focus.
  void PressEnter() {
    platform::SendMessage(Field(), platform::kWmKeyDown, sgctls::controls::kVkReturn, 0);
  }
  // Declared before the bar, so the parent window exists when the bar is created and outlives it
  // on destruction.
  CParent parent;
  CTestToolBar bar;
};

TEST(PublicationNavigationToolBar, TheNumberShowsAboveZeroAndTheFieldTakesInputFromZeroOn) {
  Fixture f;
  struct Row {
    int32_t number;
    std::u16string text;
    bool enabled;
  };
  // 0 and -1 both leave the text empty and differ only in whether the field is enabled. The last
  // row also proves that a field disabled by -1 is enabled again.
  for (const Row& row :
       {Row{5, u"5", true}, Row{0, u"", true}, Row{-1, u"", false}, Row{123456, u"123456", true}}) {
    SCOPED_TRACE(row.number);
    f.bar.SetNumber(row.number);
    EXPECT_EQ(f.bar.GetEdit().GetText(), row.text);
    EXPECT_EQ(platform::IsWindowEnabled(f.Field()), row.enabled);
  }
}

TEST(PublicationNavigationToolBar, EnterSendsTheNumberTypedOrPastedBoundedTo32Bits) {
  Fixture f;
  struct Row {
    std::u16string pasted;
    std::vector<int32_t> numbers;
  };
  // Entering 0 reports a number, while an empty field reports none. 999999999999 is clamped to
  // 2147483647 instead of wrapping round.
  const Row rows[] = {{u"0", {0}},
                      {u"", {}},
                      {u"42", {42}},
                      {u"2147483647", {std::numeric_limits<int32_t>::max()}},
                      {u"999999999999", {std::numeric_limits<int32_t>::max()}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pasted.begin(), row.pasted.end()));
    f.parent.numbers.clear();
    // Without this the previous row's digits would stay in the field, and the empty row would send
    // the 0 left by the first one.
    f.bar.GetEdit().SetText(u"");
    // Pasting replaces the selection unfiltered.
    f.bar.GetEdit().ReplaceSel(row.pasted);
    f.PressEnter();
    EXPECT_EQ(f.parent.numbers, row.numbers);
  }
  // Typing takes digits only.
  f.bar.GetEdit().SetText(u"");
  // The letter and the minus sign are dropped and the digits around them join, so 7a-8 leaves 78.
  f.bar.GetEdit().TypeText(u"7a-8");
  EXPECT_EQ(f.bar.GetEdit().GetText(), u"78");
  EXPECT_FALSE(CPublicationNavigationToolBar::ParseNumber(u"x1").has_value());
}

TEST(PublicationNavigationToolBar, FocusAndTypingAreToldToTheParent) {
  Fixture f;
  platform::ShowWindow(f.parent.GetHandle(), platform::kSwShow);
  f.bar.SetNumber(12);
  // Drops whatever creation and SetNumber reported, since the list below is compared exactly.
  f.parent.codes.clear();
  f.bar.FocusEdit();
  ASSERT_EQ(platform::GetFocus(), f.Field());
  int32_t start = -1;
  int32_t end = -1;
  // Taking the focus selects the whole text, so the two digits of 12 give the range 0 to 2.
  f.bar.GetEdit().GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 2);
  EXPECT_TRUE(f.bar.HasEditSelection());
  f.bar.GetEdit().TypeText(u"3");
  platform::SetFocus(f.parent.GetHandle());
  EXPECT_FALSE(f.bar.HasEditSelection());
  EXPECT_EQ(f.parent.codes, (std::vector<int32_t>{CPublicationNavigationToolBar::kEditFocusCode,
                                                  CPublicationNavigationToolBar::kEditChangedCode,
                                                  sgctls::controls::kNmKillFocus}));
}

TEST(PublicationNavigationToolBar, TheFieldSitsAfterTheButtonBeforeItsPlace) {
  Fixture f;
  // The field's place is index 3, so the button it must follow is index 2.
  const uint32_t buttons[] = {30021, 0, 30059, CPublicationNavigationToolBar::kNumberFieldCommand,
                              30058};
  ASSERT_TRUE(f.bar.SetButtons(buttons));
  f.bar.SetNumber(3);
  const platform::Rect before = f.bar.GetItemRect(2);
  platform::Rect field{};
  platform::GetWindowRect(f.Field(), field);
  platform::Point corner{field.left, field.top};
  // The window rectangle is in screen coordinates and the item rectangle in the bar's own, so the
  // corner is converted before comparing.
  platform::ScreenToClient(f.bar.GetHandle(), corner);
  EXPECT_EQ(corner.x, before.right);
  EXPECT_GT(field.right - field.left, 0);
  // The place became a separator as wide as the field.
  const sgctls::TbButton place = f.bar.GetButton(3);
  EXPECT_EQ(place.style, sgctls::kTbStyleSep);
  // For a separator the image member holds its width in pixels.
  EXPECT_EQ(place.image, field.right - field.left);
}

TEST(PublicationNavigationToolBar, TheFieldDescribesItselfByItsLabel) {
  Fixture f;
  f.bar.SetLabel(32143);
  f.bar.SetToolTipText(32144);
  EXPECT_EQ(f.bar.GetLabelText(), u"Ergebnis:");
  EXPECT_EQ(f.bar.GetToolTipText(), u"Ergebnis (Strg+N)");
  f.bar.SetNumber(4);
  std::u16string description;
  EXPECT_EQ(f.bar.GetEdit().GetAccessibleDescription(0, description), sgctls::accessibility::S_OK);
  EXPECT_EQ(description, u"Ergebnis: edit control, entered: 4");
  // Child 0 is the field itself; it has no child 1, so that id is refused.
  EXPECT_EQ(f.bar.GetEdit().GetAccessibleDescription(1, description),
            sgctls::accessibility::E_INVALIDARG);
  f.bar.accessibilityMode = true;
  EXPECT_EQ(f.bar.GetEdit().GetAccessibleDescription(0, description), sgctls::accessibility::S_OK);
  // The string still held the earlier description, so an empty one shows that the successful call
  // overwrote it.
  EXPECT_EQ(description, u"");
}

}  // namespace
}  // namespace publicationnavigationtoolbar_test
