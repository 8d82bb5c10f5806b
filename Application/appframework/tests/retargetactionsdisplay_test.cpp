/*
 * Opens the Edit menu as a real popup on a test display and checks that the shown entry agrees
 * with the action's own state. Tracking the menu does not return until the menu is closed, so the
 * test cannot look at it directly. Instead it leaves a picture name in a global; a message hook on
 * the shell sees the waiting menu, records its state and picture, and posts the key that closes
 * it. The hook clears the name, which tells the test that the menu was shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/retargetactions.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "commandfakes.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/popupmenu.h"
#include "surfacecheck/surfacecheck.h"

namespace appframework {
namespace retargetactionsdisplay_test {

namespace controls = sgctls::controls;

// What the Edit menu showed when it waited for input; then it is closed.
std::string g_editMenuShot;
// Filled by the hook and read by the test once tracking has returned.
platform::Image g_editMenuPicture;
bool g_copyShownEnabled = false;
// Answers false on every path, so the shell goes on to handle each message as usual and the hook
// only looks on.
bool ShootTheMenuWhenItWaits(uint32_t, platform::WindowHandle window, uint32_t message,
                             platform::WParam, platform::LParam lParam, platform::LResult*) {
  // An empty name means that no picture is wanted or that it was already taken, so a second idle
  // message for the same menu does nothing.
  if (message != controls::kWmEnterIdle || g_editMenuShot.empty()) return false;
  // With this message lParam carries the handle of the popup window that waits, while the window
  // argument is the one that got the message.
  const auto popup = static_cast<platform::WindowHandle>(lParam);
  g_editMenuPicture = testsupport::ReadDisplayedWindowWhenPainted(popup);
  // Copy's entry as the shown menu holds it.
  const auto menu = static_cast<platform::MenuHandle>(
      static_cast<uint32_t>(platform::SendMessage(popup, controls::kMnGetHMenu, 0, 0)));
  // Copy was added first and so is entry 0 of two. It counts as enabled only when neither the grey
  // nor the disabled flag is set; a menu of another length counts as not enabled.
  g_copyShownEnabled =
      menu != platform::kNoMenu && platform::GetMenuItemCount(menu) == 2 &&
      (platform::GetMenuState(menu, 0) & (platform::kMfGrayed | platform::kMfDisabled)) == 0;
  testsupport::SaveSurface(g_editMenuShot, g_editMenuPicture);
  g_editMenuShot.clear();
  // Posted rather than sent, so the hook returns first and the menu then reads the key and closes.
  // Without it the tracking call would go on waiting for input.
  platform::PostMessage(window, platform::kWmKeyDown, controls::kVkEscape, 0);
  return false;
}

// The Edit menu of a window holds the window's Copy, which follows the
// active part: enabled over an editor with a copy handler, greyed over a
// view without one.
TEST(RetargetActionsDisplay, TheEditMenuShowsCopyAsTheActivePartAllows) {
  // Having no test display configured skips the test; having one that does not open fails it.
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();

  ext::win32::CWin32Shell shell;
  ASSERT_TRUE(shell.Create(u"Quillan", platform::kWsPopup | platform::kWsVisible,
                           {40, 40, 440, 300}, platform::kNoWindow));
  shell.SetMessageHook(&ShootTheMenuWhenItWaits);

  // The factories and the window are declared before the actions, so they outlive them.
  internal::CRetargetActionFactory copyFactory(u"copy", u"&Copy");
  internal::CRetargetActionFactory pasteFactory(u"paste", u"&Paste");
  commandfakes::CCommandWindow window;
  window.OpenThePage();
  const sgutil::TMngPointer<IAction> copy = copyFactory.Create(&window);
  const sgutil::TMngPointer<IAction> paste = pasteFactory.Create(&window);
  const sgutil::TMngPointer<CMenuManager> edit(new CMenuManager(u"&Edit", u"edit"));
  edit->Add(copy);
  edit->Add(paste);

  const auto bars = commandfakes::NewEditorBars();
  // Only copy gets a handler. Paste has none over either part and must stay disabled in both
  // steps.
  bars->SetGlobalActionHandler(u"copy", sgutil::TMngPointer<IAction>(new CAction(u"copy")));
  const sgutil::TMngPointer<IWorkbenchPart> editor(
      new commandfakes::CCommandEditor(&window.Page(), u"Genesis", bars));
  const sgutil::TMngPointer<IWorkbenchPart> view(new commandfakes::CCommandView(&window.Page()));

  struct SStep {
    const sgutil::TMngPointer<IWorkbenchPart>* part;
    const char* shot;
    bool copyEnabled;
  };
  // The enabled case comes first, so the second step also shows that copy loses the handler of the
  // editor that was active.
  const SStep steps[] = {{&editor, "appframework-edit-menu-editor-active", true},
                         {&view, "appframework-edit-menu-view-active", false}};
  for (const SStep& step : steps) {
    SCOPED_TRACE(step.shot);
    window.Page().ActivatePart(*step.part);
    EXPECT_EQ(copy->IsEnabled(), step.copyEnabled);
    EXPECT_FALSE(paste->IsEnabled());
    g_editMenuShot = step.shot;
    // Set to the opposite of what is expected, so a hook that never ran or never read the menu
    // fails the check below.
    g_copyShownEnabled = !step.copyEnabled;
    // Comes back only after the hook has posted Escape, so the checks that follow see finished
    // results.
    shell.TrackContextMenu(edit, shell.GetHandle(), {80, 80}, 0);
    EXPECT_TRUE(g_editMenuShot.empty()) << "the menu was shown";
    EXPECT_EQ(g_copyShownEnabled, step.copyEnabled) << "as the shown menu has it";
    ASSERT_GT(g_editMenuPicture.width, 0u);
  }
  // Disposed while the window, the parts and the factories still exist, since the actions listen
  // to them until then.
  for (const auto& action : {copy, paste})
    dynamic_cast<CActionFactory::IWorkbenchAction*>(action.Get())->Dispose();
}

}  // namespace retargetactionsdisplay_test
}  // namespace appframework
