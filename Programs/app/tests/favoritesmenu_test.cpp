// The Favorites menu of the running program, on the test display, used as
// its user uses it: Quillan started with a favorites file shows it; the
// menu's add entry (chosen with the mouse) opens the add dialog, whose
// Add button (Return) writes a favorites file into the watched folder; the
// manage entry (chosen with its key) opens that folder in the desktop's
// file manager (here a stand-in that notes the folder it was given).
// After a restart the menu lists the favorite, and choosing it shows its
// document again.
//
// The processes get a home, data, configuration and runtime folder, a
// registry and a synchronization scope of the test's own; the test looks
// at the server from outside and types and clicks through it. Waits are on
// conditions, each with a limit only a hang reaches.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "launcherwriters/launcherwriters.h"
#include "platform/graphics/image.h"
#include "platform/windows/display.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"

namespace favorites_menu_test {
namespace {

namespace fs = std::filesystem;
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
constexpr char kDialogTitle[] = "Favorit hinzufügen";

// The favorites file of the library's topic LIGHT (id 2, after Genesis).
std::string FavoriteOfLight() {
  launcherwriters::SFavoriteFile favorite;
  favorite.language = 0;
  favorite.documentId = 2;
  favorite.start = 0xFFFFFFFF;  // no place within the document
  return launcherwriters::FavoriteFileBytes(favorite);
}

std::vector<fs::path> FavoritesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().extension() == ".sgfav") found.push_back(entry->path());
  }
  return found;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The desktop's file manager for folders, for the user's programs: a
// script that writes the folder it is given into `note`.
void InstallFolderOpener(const CProgramUser& user, const fs::path& note) {
  const testenvironment::CTemporaryFolder& folder = user.Folder();
  folder.Put("folderopener", "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + note.string() + "'\n");
  ::chmod(folder.Native("folderopener").c_str(), 0755);
  folder.Put("data/applications/folderopener.desktop",
             "[Desktop Entry]\nType=Application\nName=Folder opener\nExec=" +
                 folder.Native("folderopener").string() +
                 " %f\nMimeType=inode/directory;\nNoDisplay=true\n");
  folder.Put("config/mimeapps.list",
             "[Default Applications]\ninode/directory=folderopener.desktop\n");
}

// Quillan run by the test's user on the test display.
class CQuillan {
 public:
  CQuillan(COutsideView& view, const CProgramUser& user, const std::vector<std::string>& arguments)
      : m_view(view), m_program(SG_QUILLAN_PROGRAM, arguments, user.Environment()) {}

  // Waits until its workbench window is titled after `document`.
  testing::AssertionResult Shows(const std::string& document) {
    const std::string expected = document + kTitle;
    const bool shown = WaitFor([&] {
      m_window = m_view.WindowOf(m_program.Pid(), kTitle);
      return m_program.Ended() || (m_window.has_value() && m_window->name == expected);
    });
    if (shown && !m_program.Ended()) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the window is not titled \"" << expected << "\" but \""
           << (m_window.has_value() ? m_window->name : std::string("(none)")) << "\":\n"
           << m_program.Output();
  }

  // Opens the Favorites menu with its key (Alt+F) and waits for its pop-up,
  // painted; the pop-up's window and picture.
  std::optional<std::pair<STopLevel, platform::Image>> OpenFavoritesMenu(const std::string& shot) {
    m_view.Raise(m_window->id);
    m_view.Focus(m_window->id);
    if (!programdriver::PressKeys({programdriver::kAlt, 'f'})) return std::nullopt;
    const auto menu = programdriver::DrawnMenu(m_view, m_program.Pid(), m_window->id,
                                               [&] { return m_program.Ended(); });
    std::cout << testsupport::SaveSurface(shot, m_view.Pixels(m_view.Root())) << "\n";
    return menu;
  }

  // The first window of the program titled `title`.
  std::optional<STopLevel> WindowTitled(const std::string& title) {
    for (const STopLevel& each : m_view.WindowsOf(m_program.Pid())) {
      if (each.name == title) return each;
    }
    return std::nullopt;
  }

  void Close() {
    m_view.AskToClose(m_window->id);
    EXPECT_EQ(m_program.Wait(), 0) << m_program.Output();
  }

  CProgram& Program() { return m_program; }
  const STopLevel& Window() const { return *m_window; }

 private:
  COutsideView& m_view;
  CProgram m_program;
  std::optional<STopLevel> m_window;
};

TEST(QuillanFavoritesMenu, AFavoriteAddedThroughTheMenuOpensAgainAfterARestart) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";

  CProgramUser user(display.GetName(), "favorites-menu");
  const testenvironment::CTemporaryFolder& sandbox = user.Folder();
  sandbox.Put("light.sgfav", FavoriteOfLight());
  const fs::path opened = sandbox.Native("opened-folder");
  InstallFolderOpener(user, opened);
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  // The favorites live below the user's data folder.
  const fs::path favorites = sandbox.Native("data/Sorrelgate/Research Favorites");

  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView view(display.GetName());
  ASSERT_TRUE(view.IsConnected());
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;

  {
    // Started with the favorite of LIGHT, which shows over Genesis.
    CQuillan quillan(view, user, {sandbox.Native("light.sgfav").string()});
    ASSERT_TRUE(quillan.Shows("LIGHT"));
    ASSERT_TRUE(FavoritesIn(favorites).empty());

    // Favorites by its key, then the add entry by the mouse.
    auto menu = quillan.OpenFavoritesMenu("favorites-menu-1-add");
    ASSERT_TRUE(menu.has_value()) << "the Favorites menu did not open";
    const std::vector<int32_t> rows = programdriver::MenuTextRows(menu->second);
    // Add, Manage; no favorite yet.
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(programdriver::ClickAt(menu->first.x + static_cast<int32_t>(menu->first.width) / 2,
                                       menu->first.y + rows[0]));
    std::optional<STopLevel> dialog;
    ASSERT_TRUE(WaitFor([&] {
                  dialog = quillan.WindowTitled(kDialogTitle);
                  return dialog.has_value() || quillan.Program().Ended();
                }) &&
                dialog.has_value())
        << "the add dialog did not open";
    std::cout << testsupport::SaveSurface("favorites-menu-2-dialog", view.SettledPixels(dialog->id))
              << "\n";
    // The proposed name in the favorites folder: Add.
    view.Focus(dialog->id);
    ASSERT_TRUE(programdriver::PressKeys({programdriver::kReturn}));
    std::vector<fs::path> added;
    EXPECT_TRUE(WaitFor([&] {
      added = FavoritesIn(favorites);
      return !added.empty() || quillan.Program().Ended();
    }));
    ASSERT_EQ(added.size(), 1u) << quillan.Program().Output();
    EXPECT_TRUE(WaitFor([&] { return !quillan.WindowTitled(kDialogTitle).has_value(); }));

    // Favorites, then Manage by their keys: the file manager gets the
    // folder the favorite is in.
    menu = quillan.OpenFavoritesMenu("favorites-menu-3-manage");
    ASSERT_TRUE(menu.has_value()) << "the Favorites menu did not open again";
    ASSERT_TRUE(programdriver::PressKeys({'v'}));
    EXPECT_TRUE(WaitFor([&] { return fs::exists(opened) || quillan.Program().Ended(); }));
    EXPECT_EQ(Contents(opened), added[0].parent_path().string() + "\n");
    quillan.Close();
  }

  // Restarted: it shows Genesis; the menu lists the favorite below its two
  // entries, and choosing it shows LIGHT.
  CQuillan quillan(view, user, {});
  ASSERT_TRUE(quillan.Shows("Genesis"));
  const auto menu = quillan.OpenFavoritesMenu("favorites-menu-4-listed");
  ASSERT_TRUE(menu.has_value()) << "the Favorites menu did not open after the restart";
  const std::vector<int32_t> rows = programdriver::MenuTextRows(menu->second);
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_TRUE(programdriver::ClickAt(menu->first.x + static_cast<int32_t>(menu->first.width) / 2,
                                     menu->first.y + rows[2]));
  EXPECT_TRUE(quillan.Shows("LIGHT"));
  std::cout << testsupport::SaveSurface("favorites-menu-5-reopened", view.Pixels(view.Root()))
            << "\n";
  quillan.Close();
}

}  // namespace
}  // namespace favorites_menu_test
