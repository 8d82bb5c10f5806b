// Quillan on a desktop as every user has one, where a window manager
// frames, places, stacks and focuses the windows: a new user opens a menu
// and picks its entry with the mouse, answers the modal dialog that comes
// with a key and then with a click on a button of it, starts a second window,
// goes back to the first with a click, and closes both with the manager's
// close button.
//
// The test looks at the server from outside, as the user does, and types
// and clicks through the server.

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/image.h"
#include "platform/windows/display.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"

namespace desktop_session_test {
namespace {

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

constexpr char kTitle[] = "Sorrelgate Library";
constexpr char kOpen[] = "The workbench window is open";
constexpr char kDialogTitle[] = "Favorit hinzufügen";
constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of "
    "the deep.\n";
constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:1</def> </entryFree>\n";

// An instance's workbench window once it is open; none when the program
// ended first.
std::optional<STopLevel> OpenWindow(COutsideView& view, CProgram& program) {
  std::optional<STopLevel> window;
  WaitFor([&] {
    if (program.Ended()) return true;
    window = program.Said(kOpen) ? view.WindowOf(program.Pid(), kTitle) : std::nullopt;
    return window.has_value();
  });
  return window;
}

// The program's window named `title`, once it shows.
std::optional<STopLevel> WindowNamed(COutsideView& view, CProgram& program,
                                     const std::string& title) {
  std::optional<STopLevel> found;
  WaitFor([&] {
    found.reset();
    for (const STopLevel& each : view.WindowsOf(program.Pid())) {
      if (each.name == title) found = each;
    }
    return found.has_value() || program.Ended();
  });
  return found;
}

bool IsGone(COutsideView& view, CProgram& program, xcb_window_t window) {
  return WaitFor([&] {
    for (const STopLevel& each : view.WindowsOf(program.Pid())) {
      if (each.id == window) return false;
    }
    return true;
  });
}

// Saves the whole screen, frames and all, for the eye.
void Shot(const std::string& step) {
  std::cout << "step " << step << ": "
            << testsupport::SaveSurface("desktop-session-" + step, platform::ReadDisplayedScreen())
            << "\n";
}

// The middle of the dialog's rightmost push button: the lowest edge (a
// long run of shadow-dark pixels on the grey ground) that reaches furthest
// right in the dialog's lower half; none when there is none.
std::optional<platform::Point> RightmostButton(const platform::Image& dialog) {
  std::optional<platform::Point> found;
  uint32_t furthest = 0;
  for (uint32_t y = dialog.height; y-- > dialog.height / 2;) {
    uint32_t run = 0;
    for (uint32_t x = 0; x <= dialog.width; ++x) {
      bool dark = false;
      if (x < dialog.width) {
        const uint32_t pixel = dialog.At(x, y);
        dark = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 140;
      }
      if (dark) {
        ++run;
        continue;
      }
      if (run >= 40 && run < dialog.width / 2 && x > furthest) {
        furthest = x;
        found = platform::Point{static_cast<int32_t>(x - run / 2), static_cast<int32_t>(y) - 8};
      }
      run = 0;
    }
  }
  return found;
}

TEST(DesktopSession, AMenuAModalDialogASecondWindowAndClosingUnderAWindowManager) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed())
    GTEST_SKIP() << "no display with a window manager: set " << display.Variable();
  CProgramUser user(display.GetName(), "desktop-session");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView view(display.GetName());
  ASSERT_TRUE(view.IsConnected());
  ASSERT_TRUE(view.HasWindowManager()) << display.GetName() << " has no window manager";
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;

  CProgram first(SG_QUILLAN_PROGRAM, {}, user.Environment());
  const std::optional<STopLevel> window = OpenWindow(view, first);
  ASSERT_TRUE(window.has_value()) << first.Output();
  view.SettledPixels(window->id);
  Shot("1-started");

  // The Favorites menu by its key, its first entry by the mouse; a modal
  // dialog comes, which Escape cancels.
  const auto addByMenu = [&](const std::string& step) -> std::optional<STopLevel> {
    if (!view.Focus(window->id) || !programdriver::PressKeys({programdriver::kAlt, 'f'}))
      return std::nullopt;
    const auto menu =
        programdriver::DrawnMenu(view, first.Pid(), window->id, [&] { return first.Ended(); });
    Shot(step + "-menu");
    if (!menu.has_value()) return std::nullopt;
    const std::vector<int32_t> rows = programdriver::MenuTextRows(menu->second);
    if (rows.size() != 2u) {
      ADD_FAILURE() << "the Favorites menu shows " << rows.size() << " entries, not Add and Manage";
      return std::nullopt;
    }
    if (!programdriver::ClickAt(menu->first.x + static_cast<int32_t>(menu->first.width) / 2,
                                menu->first.y + rows[0])) {
      return std::nullopt;
    }
    return WindowNamed(view, first, kDialogTitle);
  };
  std::optional<STopLevel> dialog = addByMenu("2");
  ASSERT_TRUE(dialog.has_value()) << "the dialog did not come:\n" << first.Output();
  view.SettledPixels(dialog->id);
  Shot("3-dialog");
  // The manager put the dialog where the program asked it: over its owner.
  EXPECT_GT(dialog->x, window->x);
  EXPECT_GT(dialog->y, window->y);
  // While the dialog is up, the workbench window takes no close.
  view.AskToClose(window->id);
  ASSERT_TRUE(view.Focus(dialog->id));
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kEscape}));
  EXPECT_TRUE(IsGone(view, first, dialog->id)) << "Escape did not close the dialog";
  EXPECT_FALSE(first.Ended()) << "the window closed under its modal dialog";

  // Again, now answered by a click on one of its buttons, where the
  // program drew it: the click reaches it only where the manager put the
  // dialog where the program believes it to be.
  dialog = addByMenu("4");
  ASSERT_TRUE(dialog.has_value()) << "the dialog did not come again:\n" << first.Output();
  const platform::Image picture = view.SettledPixels(dialog->id);
  const std::optional<platform::Point> cancel = RightmostButton(picture);
  ASSERT_TRUE(cancel.has_value()) << testsupport::SaveSurface("desktop-session-no-button", picture);
  ASSERT_TRUE(programdriver::ClickAt(dialog->x + cancel->x, dialog->y + cancel->y));
  EXPECT_TRUE(IsGone(view, first, dialog->id)) << "the click did not close the dialog";
  Shot("5-answered");

  // A second window, which the manager gives the keyboard; a click on the
  // first brings that one up above it.
  CProgram second(SG_QUILLAN_PROGRAM, {}, user.Environment());
  const std::optional<STopLevel> other = OpenWindow(view, second);
  ASSERT_TRUE(other.has_value()) << second.Output();
  view.SettledPixels(other->id);
  EXPECT_TRUE(view.IsAbove(other->id, window->id));
  ASSERT_TRUE(programdriver::ClickAt(window->x + 10,
                                     window->y + static_cast<int32_t>(window->height) - 10));
  EXPECT_TRUE(WaitFor([&] { return view.IsAbove(window->id, other->id); }))
      << view.KeyboardReport();
  view.SettledPixels(window->id);
  Shot("6-two-windows");

  // Closed through the manager, each program ends.
  for (const auto& [program, shown] : {std::pair{&second, *other}, std::pair{&first, *window}}) {
    view.AskToClose(shown.id);
    EXPECT_EQ(program->Wait(), 0) << program->Output();
  }
  EXPECT_TRUE(view.WindowsOf(first.Pid()).empty());
}

}  // namespace
}  // namespace desktop_session_test
