/*
 * Checks how several hooks share one window, and the menu and window query helpers. Each hook and
 * the window's own procedure add a name to a common log when they hear the user message, so the
 * log shows the order in which a message travels: newest hook first, the window's own procedure
 * last. The map gives the newest hook of a window, or null when none is left. The tests unhook in
 * different orders, in the middle of a message, by deleting the hook and by destroying the window,
 * then send again to see who still listens.
 */
#include "sgctls/subclasswnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/menu.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controlutilities.h"
#include "sggui/nativewindow/abstractwindow.h"

namespace sgctls {
namespace {

// Global because the window procedure is a plain function with no object to keep a log in. It must
// be cleared before each step that compares it.
std::vector<std::string> g_heard;

platform::LResult OwnProcedure(platform::WindowHandle window, uint32_t message,
                               platform::WParam wParam, platform::LParam lParam) {
  // Just these two messages are logged, so the traffic of creating and destroying a window does
  // not disturb the expected lists.
  if (message == platform::kWmUser || message == platform::kWmNcDestroy) g_heard.push_back("own");
  return platform::DefWindowProc(window, message, wParam, lParam);
}

// Logs its name before passing the message on, so the log order equals the chain order. It does
// not log the destroy messages.
class Hook : public CSubclassWnd {
 public:
  explicit Hook(std::string name, bool unhookOnUser = false)
      : m_name(std::move(name)), m_unhookOnUser(unhookOnUser) {}
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmUser) {
      g_heard.push_back(m_name);
      if (m_unhookOnUser) {
        // Leaves the chain while its message is still being handled. Default must then still reach
        // the next listener, although this hook is no longer attached.
        HookWindow(platform::kNoWindow);
        return Default();
      }
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
  }

 private:
  std::string m_name;
  bool m_unhookOnUser;
};

class Subclassing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static runs the registration once for the whole process, because registering the same
    // class name again would fail for the second test.
    static const bool registered = [] {
      platform::WindowClass windowClass;
      windowClass.procedure = OwnProcedure;
      windowClass.className = u"Hooked";
      return platform::RegisterClass(windowClass) != 0;
    }();
    ASSERT_TRUE(registered);
    m_window = platform::CreateWindowEx(0, u"Hooked", u"", 0, 0, 0, 10, 10, platform::kNoWindow, 0,
                                        0, nullptr);
    g_heard.clear();
  }
  void TearDown() override {
    // Some tests destroy the window themselves.
    if (platform::IsWindow(m_window)) platform::DestroyWindow(m_window);
  }
  // SendMessage returns after the message has been handled, so the returned list is complete and
  // holds this one message alone.
  std::vector<std::string> Send() {
    g_heard.clear();
    platform::SendMessage(m_window, platform::kWmUser, 0, 0);
    return g_heard;
  }
  intptr_t Procedure() const {
    return platform::GetWindowLongPtr(m_window, platform::kGwlpWndProc);
  }

  platform::WindowHandle m_window = platform::kNoWindow;
};

TEST_F(Subclassing, HooksChainNewestFirstAndLeaveInAnyOrder) {
  // Kept to tell later whether the original procedure is back in place.
  const intptr_t own = Procedure();
  Hook older("older");
  Hook newer("newer");
  older.HookWindow(m_window);
  newer.HookWindow(m_window);
  // The map's head is the hook that hears the message first.
  EXPECT_EQ(Send(), (std::vector<std::string>{"newer", "older", "own"}));
  EXPECT_EQ(CSubclassWndMap::GetInstance().Lookup(m_window), &newer);

  // The older one leaves: the newer stays head, the procedure stays hooked.
  older.HookWindow(platform::kNoWindow);
  EXPECT_EQ(Send(), (std::vector<std::string>{"newer", "own"}));
  EXPECT_NE(Procedure(), own);
  // The only one leaves: the window's own procedure is back, the entry gone.
  newer.HookWindow(platform::kNoWindow);
  EXPECT_EQ(Procedure(), own);
  EXPECT_EQ(CSubclassWndMap::GetInstance().Lookup(m_window), nullptr);
  EXPECT_EQ(Send(), std::vector<std::string>{"own"});

  // Newer removed first makes the older one the head.
  older.HookWindow(m_window);
  newer.HookWindow(m_window);
  newer.HookWindow(platform::kNoWindow);
  // The older hook goes out of scope still attached, before TearDown destroys the window, so its
  // destructor has to detach it.
  EXPECT_EQ(CSubclassWndMap::GetInstance().Lookup(m_window), &older);
}

TEST_F(Subclassing, DestroyingTheWindowUnhooksEveryHookBeforeItsOwnProcedureHearsNcDestroy) {
  const intptr_t own = Procedure();
  Hook first("first");
  Hook second("second");
  first.HookWindow(m_window);
  second.HookWindow(m_window);
  g_heard.clear();
  const platform::WindowHandle window = m_window;
  platform::DestroyWindow(window);
  // The hooks do not log kWmNcDestroy, so the single entry is the window's own procedure hearing
  // it once.
  EXPECT_EQ(g_heard, std::vector<std::string>{"own"});
  EXPECT_EQ(first.GetHookedWindow(), platform::kNoWindow);
  EXPECT_EQ(second.GetHookedWindow(), platform::kNoWindow);
  EXPECT_EQ(CSubclassWndMap::GetInstance().Lookup(window), nullptr);
  (void)own;
}

TEST_F(Subclassing, AHookThatUnhooksItselfStillPassesItsMessageOn) {
  Hook leaving("leaving", true);
  leaving.HookWindow(m_window);
  // The hook is gone when it passes the message on, yet the window's own procedure hears it. The
  // second send shows that the hook really left.
  EXPECT_EQ(Send(), (std::vector<std::string>{"leaving", "own"}));
  EXPECT_EQ(Send(), std::vector<std::string>{"own"});
  // Above an older hook, that one still hears the message.
  Hook older("older");
  older.HookWindow(m_window);
  // Hooked last, so it is the head again, and its flag makes it leave on the next user message as
  // before.
  leaving.HookWindow(m_window);
  EXPECT_EQ(Send(), (std::vector<std::string>{"leaving", "older", "own"}));
  EXPECT_EQ(Send(), (std::vector<std::string>{"older", "own"}));
}

TEST_F(Subclassing, AHookMayBeDestroyedByTheMessageItHandles) {
  struct Closing : CSubclassWnd {
    platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override {
      if (message == platform::kWmUser) {
        // Deleting the hook also detaches it, as the lookup below shows. Nothing may touch its
        // members after this, so a constant is returned.
        delete this;
        return 7;
      }
      return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
  };
  // Gives the chain a survivor, so the deletion has to hand the head over rather than just empty
  // the entry.
  Hook older("older");
  older.HookWindow(m_window);
  (new Closing)->HookWindow(m_window);
  // The 7 must come through although the object that returned it no longer exists. The message
  // itself stops there and does not reach the older hook.
  EXPECT_EQ(platform::SendMessage(m_window, platform::kWmUser, 0, 0), 7);
  EXPECT_EQ(CSubclassWndMap::GetInstance().Lookup(m_window), &older);
  EXPECT_EQ(Send(), (std::vector<std::string>{"older", "own"}));
}

// A window of the template under a hooked parent: the template subclasses
// the parent after the hook.
class Reflected : public sggui::win32::TAbstractWindow<sggui::IWindow> {
 public:
  int commands = 0;
  platform::LResult OnReflectedMessage(uint32_t message, platform::WParam, platform::LParam,
                                       bool* handled) override {
    *handled = message == platform::kWmCommand;
    if (*handled) ++commands;
    return 0;
  }
};

TEST_F(Subclassing, UnhookingKeepsALaterSubclassOfTheWindow) {
  Hook hook("hook");
  hook.HookWindow(m_window);
  {
    Reflected child;
    // Subclasses the parent on top of the hook. The 9 is the child's id, by which the command sent
    // below finds it.
    child.Create(u"Static", m_window, sggui::CRect(0, 0, 5, 5), false, false,
                 platform::kWsChild | platform::kWsVisible, 0, 9, false);
    // The window's current procedure is now the template's and not the hook's. Putting the
    // original back here would cut the template out, and the child would get no more commands.
    hook.HookWindow(platform::kNoWindow);
    platform::SendMessage(m_window, platform::kWmCommand, 9, 0);
    EXPECT_EQ(child.commands, 1);
    // The hook procedure passes on to the window's own procedure.
    EXPECT_EQ(Send(), std::vector<std::string>{"own"});
    // Ends the child's window while its object and its parent still exist.
    child.Destroy();
  }
  g_heard.clear();
  platform::DestroyWindow(m_window);
  // With hook and child both gone, the window's own procedure still hears the end of the window
  // exactly once.
  EXPECT_EQ(g_heard, std::vector<std::string>{"own"});
}

TEST_F(Subclassing, AHookOnAWindowOfTheTemplateIsUnhookedWhenTheWindowGoes) {
  Hook hook("hook");
  Reflected window;
  window.Create(u"Hooked", platform::kNoWindow, sggui::CRect(0, 0, 5, 5), false, false, 0, 0, 0,
                false);
  // Copied because the template gives up its window during destruction, while the handle is needed
  // afterwards for the lookup.
  const platform::WindowHandle handle = window.GetHWND();
  hook.HookWindow(handle);
  g_heard.clear();
  platform::SendMessage(handle, platform::kWmUser, 0, 0);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"hook", "own"}));
  // The template lets go of the window on WM_DESTROY, under the hook.
  g_heard.clear();
  platform::DestroyWindow(handle);
  // The template's letting go must not cut the chain: the window's own procedure still hears
  // kWmNcDestroy.
  EXPECT_EQ(g_heard, std::vector<std::string>{"own"});
  EXPECT_EQ(hook.GetHookedWindow(), platform::kNoWindow);
  EXPECT_EQ(CSubclassWndMap::GetInstance().Lookup(handle), nullptr);
}

TEST(ControlUtilities, MenuSearchesAndWindowQueries) {
  using platform::AppendMenu;
  const platform::MenuHandle bar = platform::CreateMenu();
  const platform::MenuHandle file = platform::CreatePopupMenu();
  const platform::MenuHandle recent = platform::CreatePopupMenu();
  const platform::MenuHandle deeper = platform::CreatePopupMenu();
  AppendMenu(deeper, platform::kMfString, 400, u"Deep");
  AppendMenu(recent, platform::kMfString, 300, u"One");
  AppendMenu(recent, platform::kMfPopup, static_cast<uintptr_t>(deeper), u"More");
  AppendMenu(file, platform::kMfString, 100, u"Open");
  AppendMenu(file, platform::kMfSeparator, 0, u"");
  AppendMenu(file, platform::kMfPopup, static_cast<uintptr_t>(recent), u"Recent");
  AppendMenu(bar, platform::kMfPopup, static_cast<uintptr_t>(file), u"File");
  // Refused, since bar already contains deeper through file and recent, and the menus would form a
  // loop.
  EXPECT_FALSE(AppendMenu(deeper, platform::kMfPopup, static_cast<uintptr_t>(bar), u"Loop"));

  // The root has no parent, even when searched for in itself.
  EXPECT_EQ(FindParentMenu(bar, bar), platform::kNoMenu);
  EXPECT_EQ(FindParentMenu(bar, recent), file);
  EXPECT_EQ(FindParentMenu(bar, deeper), recent);
  // The separator counts as a position: Open is 0, the separator 1 and Recent 2.
  EXPECT_EQ(FindSubMenuPosition(file, recent), 2);
  // Looks at direct entries without descending, so a menu further down gives -1.
  EXPECT_EQ(FindSubMenuPosition(bar, recent), -1);
  platform::MenuHandle found;
  // Starts at a value no result below has, so an output left unwritten would show.
  int32_t position = 7;
  EXPECT_TRUE(FindMenuItemById(bar, 400, found, position));
  EXPECT_EQ(found, deeper);
  EXPECT_EQ(position, 0);
  // A failed search resets both outputs rather than leaving the previous hit in them.
  EXPECT_FALSE(FindMenuItemById(bar, 999, found, position));
  EXPECT_EQ(found, platform::kNoMenu);
  EXPECT_EQ(position, -1);
  EXPECT_TRUE(FindMenuItemInThreeLevels(bar, 300, found, position));
  EXPECT_EQ(found, recent);
  found = file;
  position = 5;
  // Item 400 sits on the fourth level, one too deep. Unlike the full search, this one leaves both
  // outputs as they were, which the values set just before reveal.
  EXPECT_FALSE(FindMenuItemInThreeLevels(bar, 400, found, position));
  EXPECT_EQ(found, file);
  EXPECT_EQ(position, 5);
  platform::DestroyMenu(bar);
  // Destroying the top menu takes the attached submenus with it, down to the deepest.
  EXPECT_FALSE(platform::IsMenu(deeper));

  const platform::WindowHandle parent =
      platform::CreateWindowEx(platform::kWsExLayoutRtl, u"Static", u"", 0, 50, 60, 100, 100,
                               platform::kNoWindow, 0, 0, nullptr);
  const platform::WindowHandle child = platform::CreateWindowEx(
      0, u"Static", u"", platform::kWsChild, 5, 6, 10, 20, parent, 0, 0, nullptr);
  platform::Rect rect;
  // The result is relative to the parent, so its 50 and 60 do not show up: 5 + 10 = 15 and 6 + 20
  // = 26. The right-to-left layout does not mirror it either.
  EXPECT_EQ(GetWindowRectInParent(rect, child), (platform::Rect{5, 6, 15, 26}));
  EXPECT_TRUE(IsLayoutRightToLeft(parent));
  EXPECT_TRUE(IsLayoutRightToLeft(child)) << "a child takes its parent's layout";
  EXPECT_FALSE(IsLayoutRightToLeft(platform::kNoWindow));
  EXPECT_FALSE(IsWindows98FirstEdition());
  platform::DestroyWindow(parent);
}

}  // namespace
}  // namespace sgctls
