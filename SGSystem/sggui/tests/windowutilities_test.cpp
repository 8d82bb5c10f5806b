/*
 * Builds small window trees and checks what the helpers answer about them: the tab and group
 * walks, the filtering of dialog keys, the window queries and the caret. Dialog maps names to
 * handles and back, so a test can state where a walk starts and where it should end by name. Focus
 * and the caret live outside the objects of a test, so the tests that take them give them up
 * before they end.
 */
#include "sggui/nativewindow/windowutilities.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/sgxptheme.h"
#include "sggui/nativewindow/win32caret.h"
#include "sggui/nativewindow/win32scrollcanvas.h"

namespace sggui::win32 {
namespace {

using platform::kNoWindow;
using platform::WindowHandle;

// Visibility is part of both shorthands, so a hidden control has to spell out its styles, as
// "hidden" does below.
constexpr uint32_t kChild = platform::kWsChild | platform::kWsVisible;
constexpr uint32_t kStop = kChild | platform::kWsTabStop;

// A dialog of named controls; names make the walks readable.
class Dialog {
 public:
  Dialog() {
    m_dialog = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0, 0, 200, 200,
                                        kNoWindow, 0, 0, nullptr);
  }
  ~Dialog() { platform::DestroyWindow(m_dialog); }
  // An empty parent puts the control directly under the dialog. Any other parent must have been
  // added before, since at() throws for an unknown name. The tests expect walks to meet siblings
  // in the order they were added.
  WindowHandle Add(const std::string& name, const std::string& parent, uint32_t style,
                   uint32_t exStyle = 0) {
    const WindowHandle under = parent.empty() ? m_dialog : m_windows.at(parent);
    const WindowHandle made = platform::CreateWindowEx(exStyle, u"Static", u"", style, 0, 0, 10, 10,
                                                       under, 0, 0, nullptr);
    m_windows[name] = made;
    m_names[made] = name;
    return made;
  }
  // Never fails: a walk that finds nothing reads "null", and a window that Add did not make, the
  // dialog itself included, reads "?", so a failed comparison shows what came back.
  std::string NameOf(WindowHandle window) const {
    if (window == kNoWindow) return "null";
    const auto found = m_names.find(window);
    return found == m_names.end() ? "?" : found->second;
  }
  WindowHandle operator[](const std::string& name) const { return m_windows.at(name); }
  WindowHandle Handle() const { return m_dialog; }

 private:
  WindowHandle m_dialog;
  // The two maps mirror each other and are filled together in Add. Names must be unique within a
  // dialog, because a second use would redirect the name to the newer window.
  std::map<std::string, WindowHandle> m_windows;
  std::map<WindowHandle, std::string> m_names;
};

// The order is a, box(b, hidden, disabled, c), d, e, with groups starting at a and d. From a, the
// next tab stop is b, since box is entered but is no stop itself; from b, two unusable windows are
// passed over to reach c. The group of a runs on through box and ends at c, because d opens the
// next one. Tabbing on from e gives null, so the walk does not wrap round.
TEST(Navigation, TabPassesIntoNestedContainersAndOutAndSkipsHiddenOrDisabledWindows) {
  Dialog dialog;
  dialog.Add("a", "", kStop | platform::kWsGroup);
  dialog.Add("box", "", kChild, platform::kWsExControlParent);
  dialog.Add("b", "box", kStop);
  dialog.Add("hidden", "box", platform::kWsChild | platform::kWsTabStop);
  dialog.Add("disabled", "box", kStop | platform::kWsDisabled);
  dialog.Add("c", "box", kStop);
  dialog.Add("d", "", kStop | platform::kWsGroup);
  dialog.Add("e", "", kStop);
  const struct {
    const char* function;
    WindowHandle (*walk)(WindowHandle, WindowHandle);
    const char* start;
    const char* expected;
  } cases[] = {
      {"next tab", GetNextTabItem, "a", "b"},     {"next tab", GetNextTabItem, "b", "c"},
      {"next tab", GetNextTabItem, "c", "d"},     {"next tab", GetNextTabItem, "e", "null"},
      {"prev tab", GetPrevTabItem, "d", "c"},     {"prev tab", GetPrevTabItem, "b", "a"},
      {"last group", GetLastGroupItem, "a", "c"}, {"last group", GetLastGroupItem, "d", "e"},
      {"next group", GetNextGroupItem, "d", "e"}, {"first group", GetFirstGroupItem, "e", "d"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(std::string(each.function) + " from " + each.start);
    EXPECT_EQ(dialog.NameOf(each.walk(dialog.Handle(), dialog[each.start])), each.expected);
  }
}

TEST(Navigation, AWalkFromAWindowItNeverMeetsEnds) {
  // No group starts and the start inside a child that is no container.
  Dialog dialog;
  dialog.Add("plain", "", kChild);
  // "plain" lacks the control parent style, so a walk over the dialog does not look inside it and
  // never comes across this start window.
  const WindowHandle start = dialog.Add("inner", "plain", kStop);
  dialog.Add("other", "", kChild);
  for (auto* walk :
       {GetNextGroupItem, GetPrevGroupItem, GetFirstGroupItem, GetNextTabItem, GetPrevTabItem}) {
    EXPECT_EQ(walk(dialog.Handle(), start), kNoWindow);
  }
  // The last of its group is itself, the walk ending at the dialog's end.
  EXPECT_EQ(GetLastGroupItem(dialog.Handle(), start), start);
}

// A control that wants the arrow keys.
platform::LResult WantsArrows(WindowHandle window, uint32_t message, platform::WParam wParam,
                              platform::LParam lParam) {
  // In the reply to this message, 1 is the platform's flag for wanting the arrow keys.
  if (message == platform::kWmGetDlgCode) return 1;
  return platform::DefWindowProc(window, message, wParam, lParam);
}

TEST(DialogKeys, ArrowKeysStayWithAControlThatWantsThemAndTabMovesTheFocus) {
  Dialog dialog;
  const WindowHandle list = dialog.Add("list", "", kStop);
  const WindowHandle next = dialog.Add("next", "", kStop);
  // Replaces the procedure of this one window only; "next" keeps the ordinary one and serves as
  // the counterexample below.
  platform::SetWindowLongPtr(list, platform::kGwlpWndProc,
                             reinterpret_cast<intptr_t>(&WantsArrows));
  platform::SetFocus(list);
  // 0x28 is the virtual key code of the down arrow.
  const platform::Message down{list, platform::kWmKeyDown, 0x28, 0, 0};
  // False means the message was not consumed and is still to be delivered to the control.
  EXPECT_FALSE(IsDialogMessageFiltered(dialog.Handle(), down));
  const platform::Message tab{list, platform::kWmKeyDown, platform::kVkTab, 0, 0};
  EXPECT_TRUE(IsDialogMessageFiltered(dialog.Handle(), tab));
  EXPECT_EQ(platform::GetFocus(), next);
  // Arrows go to a control that does not want them through the dialog.
  const platform::Message arrow{next, platform::kWmKeyDown, 0x28, 0, 0};
  EXPECT_TRUE(IsDialogMessageFiltered(dialog.Handle(), arrow));
  // A message without a window belongs to no dialog and must be left alone.
  EXPECT_FALSE(IsDialogMessageFiltered(dialog.Handle(), platform::Message{kNoWindow, 0, 0, 0, 0}));
  // "next" still holds the focus here, so it is released before the dialog is destroyed.
  platform::SetFocus(kNoWindow);
}

TEST(WindowUtilities, QueriesAndFallbacks) {
  Dialog dialog;
  const WindowHandle inner = dialog.Add("inner", "", kChild);
  const WindowHandle innermost = dialog.Add("innermost", "inner", kChild);
  platform::MoveWindow(innermost, 3, 4, 20, 10, false);
  // The expected rectangle holds edges, not a size: 3 + 20 = 23 and 4 + 10 = 14, relative to
  // "inner".
  EXPECT_EQ(GetWindowRectInParent(innermost), (platform::Rect{3, 4, 23, 14}));
  EXPECT_EQ(GetWindowClassName(inner), u"Static");
  EXPECT_EQ(GetTopLevelAncestor(innermost), dialog.Handle());
  EXPECT_EQ(GetTopLevelAncestor(dialog.Handle()), dialog.Handle());
  // One screen, no panels: the work area and the monitor are the screen.
  EXPECT_EQ(GetWorkAreaAt(CPoint(-5000, 0)), CRect(0, 0, 1920, 1080));
  // Both places lie off the screen, so these checks cover the fallback to the only monitor.
  EXPECT_EQ(GetMonitorBounds(CRect(5000, 5000, 1, 1)), CRect(0, 0, 1920, 1080));
  // Opening the input method has no effect that can be read back here: the status stays closed.
  SetImeOpenStatus(inner, true);
  EXPECT_FALSE(GetImeOpenStatus(inner));
  // No visual styles: the substitutes answer.
  CSGXPTheme theme(inner, u"BUTTON");
  EXPECT_FALSE(theme.OpenThemeData(inner, u"BUTTON"));
  EXPECT_FALSE(theme.IsAppThemed());
  EXPECT_EQ(theme.DrawThemeBackground(nullptr, 1, 1, {}, nullptr), kThemeFailure);
}

TEST(Caret, ShowsOnceHidesOnlyWhenShownAndReappearsAfterItWasLost) {
  const WindowHandle parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, 0,
                                                       0, 100, 100, kNoWindow, 0, 0, nullptr);
  CWin32ScrollCanvas canvas;
  canvas.Create(parent, CRect(0, 0, 100, 100), false, false, 0, 0, 0, false);
  CWin32Caret caret(2, 14, false);
  // Hiding a caret that was never shown must do nothing.
  caret.Hide(canvas);
  EXPECT_FALSE(caret.IsVisible());
  caret.Show(canvas);
  // Shows do not add up: after two of them a single Hide must be enough.
  caret.Show(canvas);
  EXPECT_TRUE(platform::IsCaretShown());
  caret.Hide(canvas);
  EXPECT_FALSE(platform::IsCaretShown());
  caret.SetPosition(canvas, 5, 6);
  EXPECT_EQ(caret.GetX(), 5);
  // Another caret of the thread took the platform caret away.
  const WindowHandle other =
      platform::CreateWindowEx(0, u"Static", u"", 0, 0, 0, 10, 10, kNoWindow, 0, 0, nullptr);
  // A thread has one platform caret at most, so creating this one replaces the caret under test,
  // and destroying it leaves none.
  platform::CreateCaret(other, false, 1, 1);
  platform::DestroyCaret();
  // The caret object must cope with having lost its platform caret and still take the new
  // position.
  caret.SetPosition(canvas, 7, 8);
  EXPECT_EQ(caret.GetY(), 8);
  caret.Destroy();
  // False shows that no platform caret was left behind by Destroy.
  EXPECT_FALSE(platform::DestroyCaret());
  platform::DestroyWindow(other);
  canvas.Destroy();
  platform::DestroyWindow(parent);
}

}  // namespace
}  // namespace sggui::win32
