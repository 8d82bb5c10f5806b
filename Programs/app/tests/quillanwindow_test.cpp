// Quillan as a new user starts it, on the test display: a user of its own
// with the sample unit installed and a small sample library built by the
// real tools; the program shows the workbench window with Genesis in its
// document editor, and closing the workbench window (as a window manager asks the
// window to close) ends the program with exit code 0.
//
// The test looks at the server from outside, as the user does: it finds
// the program's windows among the screen's top-level windows and reads
// their pixels through XCB.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/startup/sorrelgatelibraryapp.h"
#include "fenkunit/systemfiles.h"
#include "guiwindow/testdisplay.h"
#include "librarywriter/listfilewriter.h"
#include "platform/graphics/image.h"
#include "platform/system/utf.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"

namespace quillan_window_test {
namespace {

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

constexpr char kTitle[] = "Sorrelgate Library";

// The program's first window once it is drawn (at start-up failures, its
// box), saved under NAME for the eye; empty when none came.
std::optional<STopLevel> SaveItsFirstWindow(COutsideView& server, CProgram& quillan, const std::string& name) {
  std::optional<STopLevel> shown;
  EXPECT_TRUE(WaitFor([&] {
    shown = server.WindowOf(quillan.Pid(), "");
    return shown.has_value() && programdriver::DrawnPixels(server.Pixels(shown->id)) > 0;
  })) << quillan.Output();
  if (shown) std::cout << testsupport::SaveSurface(name, server.SettledPixels(shown->id)) << "\n";
  return shown;
}

TEST(QuillanWindow, ANewUserSeesTheWorkbenchWindowAndClosingItEndsTheProgram) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "quillan-window");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt",
                                       "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
                                       "$$$Genesis 1:2\nAnd the earth was without form, and void.\n"
                                       "$$$John 1:1\nIn the beginning was the Word.\n"}},
                                     &report))
      << report;

  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView server(display.GetName());
  ASSERT_TRUE(server.IsConnected());
  server.WatchTopLevels();
  CProgram quillan(SG_QUILLAN_PROGRAM, {}, user.Environment());
  ASSERT_TRUE(quillan.Started());
  // Its report is read as it comes, so that a program that stops at a box
  // fails the test rather than holding it.
  ASSERT_TRUE(WaitFor([&] { return quillan.Said("The workbench window is open") || quillan.Ended(); }) &&
              !quillan.Ended())
      << "the workbench window did not open:\n"
      << quillan.Output();

  std::optional<STopLevel> window;
  ASSERT_TRUE(WaitFor([&] {
    window = server.WindowOf(quillan.Pid(), kTitle);
    return window.has_value() && programdriver::DrawnPixels(server.Pixels(window->id)) > 0;
  }));
  EXPECT_EQ(server.WindowsOf(quillan.Pid()).size(), 1u);
  const platform::Image picture = server.Pixels(window->id);
  const std::string saved = testsupport::SaveSurface("quillan_workbench_window", picture);
  EXPECT_GE(picture.width, 400u) << saved;
  EXPECT_GE(picture.height, 300u) << saved;
  // The whole screen, for the eye.
  testsupport::SaveSurface("quillan_screen", server.Pixels(server.Root()));
  // The splash picture's window (320 by 120) was made while the program
  // started; it is gone now.
  const std::vector<std::pair<uint16_t, uint16_t>> made = server.MadeSizes();
  EXPECT_NE(std::find(made.begin(), made.end(), std::pair<uint16_t, uint16_t>(320, 120)), made.end());

  server.AskToClose(window->id);
  EXPECT_EQ(quillan.Wait(), 0);
  EXPECT_TRUE(server.WindowsOf(quillan.Pid()).empty());
}

// The research area beside the editors: the groups control with "Alle
// Publikationen" and below it the publication list over the sample
// library, a third of the window wide.
TEST(QuillanWindow, TheResearchAreaListsTheLibraryLeftOfTheEditors) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "quillan-research-area");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt",
                                       "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
                                       "$$$John 1:1\nIn the beginning was the Word.\n"}},
                                     &report))
      << report;

  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView server(display.GetName());
  ASSERT_TRUE(server.IsConnected());
  CProgram quillan(SG_QUILLAN_PROGRAM, {}, user.Environment());
  ASSERT_TRUE(quillan.Started());
  std::optional<STopLevel> window;
  ASSERT_TRUE(WaitFor([&] {
    window = server.WindowOf(quillan.Pid(), kTitle);
    return window.has_value() || quillan.Ended();
  }) && window.has_value())
      << "the workbench window did not open:\n"
      << quillan.Output();
  const bool open = WaitFor([&] { return quillan.Said("Showing \""); });
  // Other windows of the program go out of the way, also one that shows
  // only after the program said so.
  const auto clearView = [&] {
    for (const STopLevel& each : server.WindowsOf(quillan.Pid())) {
      if (each.id != window->id) server.MoveOffScreen(each.id);
    }
  };
  platform::Image picture;
  const bool painted = open && WaitFor([&] {
    clearView();
    const platform::Image now = server.Pixels(window->id);
    const size_t black = static_cast<size_t>(std::count(now.pixels.begin(), now.pixels.end(), 0xFF000000u));
    const bool settled = !now.pixels.empty() && now.pixels == picture.pixels && black * 100 < now.pixels.size();
    picture = now;
    return settled;
  });
  const std::string saved = testsupport::SaveSurface("quillan_research_area", picture);
  std::cout << saved << "\n";
  EXPECT_TRUE(painted) << saved;
  server.AskToClose(window->id);
  EXPECT_EQ(quillan.Wait(), 0);
  ASSERT_TRUE(painted) << quillan.Output();
}

// The program started on a library with one file damaged or missing, or
// in a language the unit does not support. A damaged publication is left
// out, and the program opens on the rest after a box that names it. A
// damaged list or library information, a missing library index or a
// library in a language the unit lacks leaves no library to open: a box
// names the file, and so does the program's error output; the program then
// opens without a library and stays usable: its menus and its options
// open, and closing its window ends it. Files are named by their full
// native paths, as the user finds them.
TEST(QuillanWindow, ADamagedLibraryFileIsNamedAndTheProgramOpens) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView server(display.GetName());
  ASSERT_TRUE(server.IsConnected());
  const auto garble = [](const std::filesystem::path& file) {
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekp(0);
    const std::string garbage(64, '\xA5');
    bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  };
  enum class EDamage { kGarbled, kCut, kRemoved, kForeignLanguage };
  const struct {
    const char* name;
    const char* file;
    EDamage damage;
    bool library;  // whether the library still opens
  } cases[] = {{"pub", "Sample/KJV.PUB", EDamage::kGarbled, true},
               {"pubgone", "Sample/NAVE.PUB", EDamage::kRemoved, true},
               {"lib", "Sample/Sample.lib", EDamage::kGarbled, false},
               {"list", "Libraries.list", EDamage::kCut, false},
               {"lidx", "Sample/Sample.lidx", EDamage::kRemoved, false},
               {"media", "Multimedia.list", EDamage::kCut, true},
               {"language", "Sample/Sample.lib", EDamage::kForeignLanguage, false}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.file);
    CProgramUser user(display.GetName(), std::string("quillan-damaged-") + each.name);
    std::string report;
    ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                       {{"KJV.txt",
                                         "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"},
                                        {"Nave.txt",
                                         "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:1</def> </entryFree>\n"}},
                                       &report))
        << report;
    const std::filesystem::path folder = user.Folder().Native("data/quillan/library");
    const std::filesystem::path file = folder / each.file;
    ASSERT_TRUE(std::filesystem::exists(file));
    switch (each.damage) {
      case EDamage::kGarbled:
        garble(file);
        break;
      case EDamage::kCut:
        std::filesystem::resize_file(file, std::filesystem::file_size(file) / 3);
        break;
      case EDamage::kRemoved:
        std::filesystem::remove(file);
        break;
      case EDamage::kForeignLanguage: {
        // The library's list names it in Hebrew, whose alphabet the unit
        // no longer holds.
        std::optional<std::filesystem::path> alphabet;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(user.Folder().Native(""))) {
          const std::filesystem::path& path = entry.path();
          if (path.filename() == "ALPHABET" && path.parent_path().filename() == "HEB") alphabet = path;
        }
        ASSERT_TRUE(alphabet.has_value());
        std::filesystem::remove(*alphabet);
        std::ofstream list(folder / "Libraries.list", std::ios::binary | std::ios::trunc);
        const std::string bytes = librarywriter::ListFile(librarywriter::LibrariesListParagraphs(
            fenkunit::LatinCodes("HEB"),
            {{u"Sample", u"Sample", fenkunit::LatinCodes("Sample"), fenkunit::LatinCodes("SAMPLE")}}));
        list.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        break;
      }
    }
    // Its error output joins its report.
    CProgram quillan("/bin/sh", {"-c", "exec \"$0\" 2>&1", SG_QUILLAN_PROGRAM}, user.Environment());
    ASSERT_TRUE(quillan.Started());
    const std::string shot = std::string("quillan_damaged_") + each.name;
    // A box names the file by its full path, never by its path inside the
    // library's data ("Sample\KJV.PUB").
    ASSERT_TRUE(WaitFor([&] { return quillan.Said("Quillan opens without") || quillan.Ended(); }) &&
                !quillan.Ended())
        << quillan.Output();
    EXPECT_TRUE(quillan.Said(file.string())) << quillan.Output();
    EXPECT_FALSE(quillan.Said("Sample\\")) << quillan.Output();
    if (each.damage == EDamage::kForeignLanguage) {
      EXPECT_TRUE(quillan.Said("missing language support for the library")) << quillan.Output();
    }
    const std::optional<STopLevel> box = SaveItsFirstWindow(server, quillan, shot + "_box");
    ASSERT_TRUE(box.has_value());
    if (each.library) {
      EXPECT_TRUE(quillan.Said("Quillan opens without these files")) << quillan.Output();
      ASSERT_TRUE(server.Focus(box->id) && programdriver::PressKeys({programdriver::kReturn}));
      ASSERT_TRUE(WaitFor([&] { return quillan.Said("The workbench window is open") || quillan.Ended(); }) &&
                  !quillan.Ended())
          << quillan.Output();
      EXPECT_TRUE(quillan.Said("Left out: ")) << quillan.Output();
      std::optional<STopLevel> window;
      ASSERT_TRUE(WaitFor([&] {
        window = server.WindowOf(quillan.Pid(), kTitle);
        return (window.has_value() && programdriver::DrawnPixels(server.Pixels(window->id)) > 0) || quillan.Ended();
      }) && window.has_value())
          << quillan.Output();
      std::cout << testsupport::SaveSurface(shot + "_window", server.SettledPixels(window->id)) << "\n";
      server.AskToClose(window->id);
      EXPECT_EQ(quillan.Wait(), 0) << quillan.Output();
      continue;
    }
    EXPECT_TRUE(quillan.Said("Quillan opens without a library")) << quillan.Output();
    // The box, answered with its OK.
    ASSERT_TRUE(server.Focus(box->id) && programdriver::PressKeys({programdriver::kReturn}));
    ASSERT_TRUE(WaitFor([&] { return quillan.Said("The workbench window is open") || quillan.Ended(); }) &&
                !quillan.Ended())
        << quillan.Output();
    std::optional<STopLevel> window;
    ASSERT_TRUE(WaitFor([&] {
      window = server.WindowOf(quillan.Pid(), kTitle);
      return (window.has_value() && programdriver::DrawnPixels(server.Pixels(window->id)) > 0) || quillan.Ended();
    }) && window.has_value())
        << quillan.Output();
    std::cout << testsupport::SaveSurface(shot + "_window", server.SettledPixels(window->id)) << "\n";
    // The library menu (Alt+B) opens, and its options entry (O) opens the
    // options; Escape closes them.
    server.Raise(window->id);
    ASSERT_TRUE(server.Focus(window->id) && programdriver::PressKeys({programdriver::kAlt, 'b'}));
    const auto menu = programdriver::DrawnMenu(server, quillan.Pid(), window->id, [&] { return quillan.Ended(); });
    ASSERT_TRUE(menu.has_value()) << quillan.Output();
    std::cout << testsupport::SaveSurface(shot + "_menu", server.Pixels(server.Root())) << "\n";
    ASSERT_TRUE(programdriver::PressKeys({'o'}));
    std::optional<STopLevel> options;
    ASSERT_TRUE(WaitFor([&] {
      for (const STopLevel& other : server.WindowsOf(quillan.Pid())) {
        if (other.id != window->id && other.id != menu->first.id && other.width > 200) options = other;
      }
      return options.has_value() || quillan.Ended();
    }) && options.has_value())
        << quillan.Output();
    std::cout << testsupport::SaveSurface(shot + "_options", server.SettledPixels(options->id)) << "\n";
    ASSERT_TRUE(server.Focus(options->id) && programdriver::PressKeys({programdriver::kEscape}));
    ASSERT_TRUE(WaitFor([&] {
      const std::vector<STopLevel> now = server.WindowsOf(quillan.Pid());
      return quillan.Ended() || std::none_of(now.begin(), now.end(),
                                             [&](const STopLevel& other) { return other.id == options->id; });
    }));
    ASSERT_FALSE(quillan.Ended()) << quillan.Output();
    server.AskToClose(window->id);
    EXPECT_EQ(quillan.Wait(), 0) << quillan.Output();
  }
}

// The program started on a settings store it cannot use: its box and its
// error output say what is wrong and where (the store's file), never a
// source file of the program, and a damaged store is not taken for a
// damaged installation.
TEST(QuillanWindow, ADamagedSettingsStoreIsNamed) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView server(display.GetName());
  ASSERT_TRUE(server.IsConnected());
  CProgramUser user(display.GetName(), "quillan-damaged-store");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"}},
                                     &report))
      << report;
  const std::filesystem::path store = user.Folder().Native("user") / "registry.txt";
  ASSERT_TRUE(std::filesystem::exists(store));
  {
    std::fstream bytes(store, std::ios::in | std::ios::out | std::ios::binary);
    const std::string garbage(64, '\xA5');
    bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  CProgram quillan("/bin/sh", {"-c", "exec \"$0\" 2>&1", SG_QUILLAN_PROGRAM}, user.Environment());
  ASSERT_TRUE(quillan.Started());
  ASSERT_TRUE(WaitFor([&] { return quillan.Said("Quillan cannot start") || quillan.Ended(); })) << quillan.Output();
  EXPECT_TRUE(quillan.Said("Quillan cannot start")) << quillan.Output();
  EXPECT_TRUE(quillan.Said(store.string() + ": not a store of a known version, or damaged")) << quillan.Output();
  EXPECT_FALSE(quillan.Said("neu installieren")) << quillan.Output();
  EXPECT_FALSE(quillan.Said(".cpp")) << quillan.Output();
  SaveItsFirstWindow(server, quillan, "quillan_damaged_store");
  quillan.Kill();
}

// The user's home (and the folders inside it where the program keeps its
// settings, data and preferences) on a read-only file system: the program
// cannot keep its preferences, and its box and error output name the store
// and the system's cause, never a source file of the program. Root gets a
// read-only mount of its own; another user a home without write rights.
TEST(QuillanWindow, AReadOnlyHomeIsNamed) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView server(display.GetName());
  ASSERT_TRUE(server.IsConnected());
  CProgramUser user(display.GetName(), "quillan-read-only-home");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"}},
                                     &report))
      << report;
  std::vector<std::string> folders;
  for (const char* name : {"home", "data", "config", "user"}) {
    std::filesystem::create_directories(user.Folder().Native(name));
    folders.push_back(user.Folder().Native(name).string());
  }
  const bool root = ::geteuid() == 0;
  std::vector<std::string> arguments;
  std::string program;
  if (root) {
    program = "/usr/bin/unshare";
    arguments = {"-m", "/bin/sh", "-c",
                 "for d in \"$@\"; do mount --bind \"$d\" \"$d\" && mount -o remount,bind,ro \"$d\" \"$d\" || "
                 "exit 97; done; echo folders read-only; exec \"$0\" 2>&1",
                 SG_QUILLAN_PROGRAM};
    arguments.insert(arguments.end(), folders.begin(), folders.end());
  } else {
    for (const std::string& folder : folders) {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                               std::filesystem::perms::others_write,
                                   std::filesystem::perm_options::remove);
    }
    program = "/bin/sh";
    arguments = {"-c", "echo folders read-only; exec \"$0\" 2>&1", SG_QUILLAN_PROGRAM};
  }
  // The folders get their rights back however the test ends, so that they
  // can be removed.
  struct SWritableAgain {
    const std::vector<std::string>& folders;
    ~SWritableAgain() {
      for (const std::string& folder : folders) {
        std::error_code ignored;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                     ignored);
      }
    }
  } writableAgain{folders};
  if (root && !std::filesystem::exists(program)) GTEST_SKIP() << "no unshare here";
  CProgram quillan(program, arguments, user.Environment());
  ASSERT_TRUE(quillan.Started());
  ASSERT_TRUE(WaitFor([&] { return quillan.Said("Quillan cannot start") || quillan.Ended(); })) << quillan.Output();
  if (!quillan.Said("folders read-only")) GTEST_SKIP() << "no read-only mount here: " << quillan.Output();
  EXPECT_TRUE(quillan.Said("Quillan cannot start")) << quillan.Output();
  EXPECT_TRUE(quillan.Said("The preferences store cannot be used")) << quillan.Output();
  EXPECT_TRUE(quillan.Said(user.Folder().Native("user").string())) << quillan.Output();
  EXPECT_TRUE(quillan.Said(root ? "Read-only file system" : "Permission denied")) << quillan.Output();
  EXPECT_FALSE(quillan.Said(".cpp")) << quillan.Output();
  SaveItsFirstWindow(server, quillan, "quillan_read_only_home");
  quillan.Kill();
}

// A FENK unit file the program cannot use keeps it from starting: the
// scripts unreadable (a folder in the file's place: root reads any file
// whatever its mode), the code conversion cut short. Its box and its error
// output name the file by its full path and say why, and once the box is
// answered the program ends, failed.
TEST(QuillanWindow, ADamagedUnitFileStopsTheStartAndIsNamed) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView server(display.GetName());
  ASSERT_TRUE(server.IsConnected());
  const struct {
    const char* name;
    const char* file;   // under the unit's folder
    const char* cause;  // what the program says of it
  } cases[] = {{"scripts", "SYSTEM_TEXT/SCRIPTS", " cannot be read: it is a folder"},
               {"conversion", "CONVERSION/m2u.dat", " is damaged: Bad double-array trie"}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.file);
    CProgramUser user(display.GetName(), std::string("quillan-damaged-unit-") + each.name);
    std::string report;
    ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                       {{"KJV.txt",
                                         "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"}},
                                       &report))
        << report;
    const std::filesystem::path file = user.Folder().Native("data/quillan/unit") / each.file;
    ASSERT_TRUE(std::filesystem::exists(file));
    if (std::string(each.name) == "scripts") {
      std::filesystem::remove(file);
      std::filesystem::create_directory(file);
    } else {
      std::filesystem::resize_file(file, std::filesystem::file_size(file) / 3);
    }
    // Only its error output is read.
    CProgram quillan("/bin/sh", {"-c", "exec \"$0\" 2>&1 >/dev/null", SG_QUILLAN_PROGRAM}, user.Environment());
    ASSERT_TRUE(quillan.Started());
    const std::string named = file.string() + each.cause;
    ASSERT_TRUE(WaitFor([&] { return quillan.Said(named) || quillan.Ended(); })) << quillan.Output();
    EXPECT_TRUE(quillan.Said("Quillan cannot start")) << quillan.Output();
    EXPECT_TRUE(quillan.Said(named)) << quillan.Output();
    const std::optional<STopLevel> box =
        SaveItsFirstWindow(server, quillan, std::string("quillan_damaged_unit_") + each.name);
    ASSERT_TRUE(box.has_value());
    const platform::Image shown = server.SettledPixels(box->id);
    server.Focus(box->id);
    ASSERT_TRUE(programdriver::PressKeys({programdriver::kReturn}));
    EXPECT_TRUE(WaitFor([&] { return quillan.Ended(); })) << quillan.Output();
    // A start that stopped says so in its exit code.
    EXPECT_EQ(quillan.Wait(), 1) << quillan.Output();

    // The box's text: the sentence for damaged system files, a blank
    // line, and what the error output names on the lines after its first.
    // The program's own box for a text given on its command line shows
    // exactly that text: the two boxes are drawn alike pixel for pixel.
    const std::string problem =
        platform::ToUtf8(::CSorrelgateLibraryApp::LoadText(::CSorrelgateLibraryApp::kIdsSystemFilesUnavailable));
    const std::string said = quillan.Output();
    const size_t first = said.find("Quillan cannot start: " + problem);
    ASSERT_NE(first, std::string::npos) << said;
    const size_t lines = said.find('\n', first);
    ASSERT_NE(lines, std::string::npos) << said;
    std::string after = said.substr(lines + 1);
    while (!after.empty() && after.front() == '\n') after.erase(0, 1);
    while (!after.empty() && after.back() == '\n') after.pop_back();
    EXPECT_NE(after.find(named), std::string::npos) << said;
    CProgram alike(SG_QUILLAN_PROGRAM, {"/shutdownmsg", problem + "\n\n" + after}, user.Environment());
    ASSERT_TRUE(alike.Started());
    const std::optional<STopLevel> given =
        SaveItsFirstWindow(server, alike, std::string("quillan_damaged_unit_") + each.name + "_alike");
    ASSERT_TRUE(given.has_value());
    const platform::Image expected = server.SettledPixels(given->id);
    EXPECT_EQ(shown.width, expected.width);
    EXPECT_EQ(shown.height, expected.height);
    EXPECT_TRUE(shown.pixels == expected.pixels) << "the box does not show the problem and \"" << after << "\"";
    alike.Kill();
  }
}

}  // namespace
}  // namespace quillan_window_test
