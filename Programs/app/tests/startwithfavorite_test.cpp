// A favorites file given to Quillan when none runs, on the test display:
// the launcher, finding no running instance, starts one with the file,
// which shows the favorite's document in front of the documents every
// start shows (Genesis). The processes get a home, data, configuration and
// runtime folder, a registry and a synchronization scope of the test's own.
// Waits are on conditions, each with a limit only a hang reaches.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "childprocess/childprogram.h"
#include "guiwindow/testdisplay.h"
#include "launcherwriters/launcherwriters.h"
#include "platform/graphics/image.h"
#include "platform/windows/display.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"

namespace start_with_favorite_test {
namespace {

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void.\n";
constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:1</def> </entryFree>\n";
constexpr char kTitle[] = " - Sorrelgate Library";

// The favorites file of the library's topic LIGHT (id 2, after Genesis).
std::string FavoriteOfLight() {
  launcherwriters::SFavoriteFile favorite;
  favorite.language = 0;
  favorite.documentId = 2;
  favorite.start = 0xFFFFFFFF;  // no place within the document
  return launcherwriters::FavoriteFileBytes(favorite);
}

// The workbench window of a Quillan that the test did not start itself.
std::optional<STopLevel> StartedWindow(COutsideView& view) {
  for (const STopLevel& window : view.Viewable()) {
    if (window.name.ends_with(kTitle)) return window;
  }
  return std::nullopt;
}

TEST(QuillanStartedWithAFavorite, TheLauncherStartsQuillanShowingTheFavoriteInFront) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";

  CProgramUser user(display.GetName(), "start-with-favorite");
  user.Folder().Put("light.sgfav", FavoriteOfLight());
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  // The launcher finds the program through the installation's record.
  ASSERT_EQ(user.RunTool(SG_REGISTER_INSTALLATION,
                         {std::filesystem::path(SG_QUILLAN_PROGRAM).parent_path().string()}),
            0);

  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView view(display.GetName());
  ASSERT_TRUE(view.IsConnected());
  ASSERT_FALSE(StartedWindow(view).has_value()) << "another Quillan shows on the test display";
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;

  // No Quillan runs: the launcher starts one with the file and ends. (The
  // program it starts holds its output open: the launcher's end is waited
  // for, not the end of its output.)
  childprocess::ChildProgram tessary(SG_TESSARY, {user.Folder().Native("light.sgfav").string()},
                                     user.Environment());
  ASSERT_TRUE(tessary.Started());
  EXPECT_EQ(tessary.Wait(), 0);
  std::optional<STopLevel> window;
  ASSERT_TRUE(WaitFor([&] {
    window = StartedWindow(view);
    return window.has_value();
  })) << "no Quillan window came";
  // A program the test did not start goes with the test, whatever ends it.
  struct SKillWhenGone {
    uint32_t pid;
    ~SKillWhenGone() { ::kill(static_cast<pid_t>(pid), SIGKILL); }
  } killWhenGone{window->pid};

  // The window shows Genesis first, then the favorite over it: it ends
  // titled after the favorite's document.
  const std::string expected = "LIGHT" + std::string(kTitle);
  const bool shown = WaitFor([&] {
    window = view.WindowOf(killWhenGone.pid, kTitle);
    return window.has_value() && window->name == expected;
  });
  std::cout << testsupport::SaveSurface("start-with-favorite", platform::ReadDisplayedScreen())
            << "\n";
  ASSERT_TRUE(window.has_value());
  EXPECT_TRUE(shown) << "the window is titled \"" << window->name << "\"";
  // One instance, one workbench window.
  EXPECT_EQ(view.WindowsOf(killWhenGone.pid).size(), 1u);
  view.AskToClose(window->id);
  EXPECT_TRUE(WaitFor([&] { return view.WindowsOf(killWhenGone.pid).empty(); }));
}

}  // namespace
}  // namespace start_with_favorite_test
