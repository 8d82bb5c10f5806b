// The first window among running instances, seen from outside on the test
// display: a second Quillan places its workbench window 25 pixels down and
// right of the first's (each counts the instances by their handover ports).
// The processes get a home, data, configuration and runtime folder, a
// registry and a synchronization scope of the test's own. A favorite
// handed over opens in the running instance; a click on its link follows
// it there, and Ctrl+A, Ctrl+C copy the text other programs then paste.
// Waits are on conditions, each with a limit only a hang reaches.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "launcher/handover.h"
#include "launcherwriters/launcherwriters.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/system/registry.h"
#include "platform/system/utf.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"

namespace first_window_test {
namespace {

constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void.\n";
constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:1</def> </entryFree>\n";
constexpr char kTitle[] = "Sorrelgate Library";
// What an instance reports once its workbench window shows.
constexpr char kOpen[] = "The workbench window is open";

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

TEST(QuillanFirstWindow, ASecondInstanceSits25PixelsDownAndRight) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";

  // The killed instances leave their synchronization block behind: the
  // user's scope of this run alone keeps a later run (a repeat, a reused
  // process id) from meeting it, and goes with the user.
  CProgramUser user(display.GetName(), "first-window");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;

  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView view(display.GetName());
  ASSERT_TRUE(view.IsConnected());
  // Once the instances are gone, a round trip to the server, so that their
  // windows are gone too before the display is another test's.
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;
  CProgram first(SG_QUILLAN_PROGRAM, {}, user.Environment());
  ASSERT_TRUE(first.Started());
  std::optional<STopLevel> firstWindow;
  ASSERT_TRUE(WaitFor([&] {
    if (first.Ended()) return true;
    firstWindow = first.Said(kOpen) ? view.WindowOf(first.Pid(), kTitle) : std::nullopt;
    return firstWindow.has_value();
  }));
  ASSERT_TRUE(firstWindow.has_value())
      << "the first instance ended before its workbench window showed";

  CProgram second(SG_QUILLAN_PROGRAM, {}, user.Environment());
  ASSERT_TRUE(second.Started());
  std::optional<STopLevel> secondWindow;
  ASSERT_TRUE(WaitFor([&] {
    if (second.Ended()) return true;
    secondWindow = second.Said(kOpen) ? view.WindowOf(second.Pid(), kTitle) : std::nullopt;
    return secondWindow.has_value();
  }));
  ASSERT_TRUE(secondWindow.has_value())
      << "the second instance ended before its workbench window showed";
  std::cout << testsupport::SaveSurface("first-window-two-instances",
                                        platform::ReadDisplayedScreen())
            << "\n";
  EXPECT_EQ(secondWindow->x, firstWindow->x + 25);
  EXPECT_EQ(secondWindow->y, firstWindow->y + 25);
  EXPECT_EQ(secondWindow->width, firstWindow->width);
  // Both show the program's window icon of its resources: one picture of
  // 32 × 32, the blue cover in its middle.
  // The instance sets both once its window is open; the server may answer
  // this view before it has taken the instance's last requests.
  for (const STopLevel* window : {&*firstWindow, &*secondWindow}) {
    std::vector<uint32_t> icon;
    EXPECT_TRUE(WaitFor([&] {
      icon = view.Cardinals(window->id, "_NET_WM_ICON", 1 << 16);
      return icon.size() == 2u + 32u * 32u && view.HasProperty(window->id, "XdndAware");
    }));
    ASSERT_EQ(icon.size(), 2u + 32u * 32u);
    EXPECT_EQ(icon[0], 32u);
    EXPECT_EQ(icon[1], 32u);
    EXPECT_EQ(icon[2 + 12 * 32 + 16], 0xFF1F3A70u);
    // A favorites file may be dropped on it from a file manager.
    EXPECT_TRUE(view.HasProperty(window->id, "XdndAware"));
  }
}

// The favorites file of the library's topic LIGHT (id 2, after Genesis),
// which start-up opens behind Genesis, in the library's language (0), or
// in another language.
std::string FavoriteOfDocument(uint16_t language, uint32_t documentId) {
  launcherwriters::SFavoriteFile favorite;
  favorite.language = language;
  favorite.documentId = documentId;
  favorite.start = 0xFFFFFFFF;  // no place within the document
  return launcherwriters::FavoriteFileBytes(favorite);
}
std::string FavoriteOfLight(uint16_t language) { return FavoriteOfDocument(language, 2); }

constexpr uint32_t kKeySymbolControl = 0xFFE3;
constexpr uint32_t kKeySymbolA = 0x61;
constexpr uint32_t kKeySymbolC = 0x63;

// The variable set for the test process while it lives, then restored.
class CVariable {
 public:
  CVariable(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name); old != nullptr) m_old = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~CVariable() {
    if (m_old) {
      ::setenv(m_name, m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }
  CVariable(const CVariable&) = delete;
  CVariable& operator=(const CVariable&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(QuillanFirstWindow, AHandedOverFavoriteOpensInTheRunningInstance) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";

  CProgramUser user(display.GetName(), "handover");
  // Opening the favorite under the sanitizers on a loaded machine may take
  // longer than a user's launcher waits, which would then start another
  // instance.
  user.SetVariable("SG_HANDOVER_ANSWER_WAIT_MS", "120000");
  const testenvironment::CTemporaryFolder& sandbox = user.Folder();
  sandbox.Put("a.sgfav", FavoriteOfLight(0));
  sandbox.Put("other/a.sgfav", FavoriteOfLight(1));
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
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;
  CProgram instance(SG_QUILLAN_PROGRAM, {}, user.Environment());
  ASSERT_TRUE(instance.Started());
  std::optional<STopLevel> window;
  ASSERT_TRUE(WaitFor([&] {
    if (instance.Ended()) return true;
    window = instance.Said(kOpen) ? view.WindowOf(instance.Pid(), kTitle) : std::nullopt;
    return window.has_value();
  }));
  ASSERT_TRUE(window.has_value()) << "the instance ended before its workbench window showed";

  // The launcher hands the favorite over: it ends at once, with success,
  // and the running window shows the document, titled after it.
  EXPECT_EQ(user.RunTool(SG_TESSARY, {sandbox.Native("a.sgfav").string()}), 0);
  const std::string expected = std::string("LIGHT - ") + kTitle;
  EXPECT_TRUE(WaitFor([&] {
    window = view.WindowOf(instance.Pid(), kTitle);
    return instance.Ended() || (window.has_value() && window->name == expected);
  }));
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(window->name, expected);
  std::cout << testsupport::SaveSurface("handover-favorite-opened", platform::ReadDisplayedScreen())
            << "\n";

  // The topic's citation is a link, drawn in teal: a click on it shows its
  // place in the document editor, which titles the window after it.
  // The link is where two looks in a row find it, once the window is laid
  // out.
  std::optional<platform::Rect> link;
  ASSERT_TRUE(WaitFor([&] {
    const std::optional<platform::Rect> seen =
        programdriver::BoundsOf(view.Pixels(window->id), programdriver::IsLinkTeal);
    const bool settled = seen.has_value() && link.has_value() && seen->left == link->left &&
                         seen->top == link->top && seen->right == link->right &&
                         seen->bottom == link->bottom;
    link = seen;
    return instance.Ended() || settled;
  }));
  ASSERT_TRUE(link.has_value()) << testsupport::SaveSurface("link-not-seen",
                                                            view.Pixels(window->id));
  if (!platform::SynthesizePointerMove(window->x + (link->left + link->right) / 2,
                                       window->y + (link->top + link->bottom) / 2)) {
    GTEST_SKIP() << "no input extension";
  }
  platform::SynthesizeButton(1, true);
  platform::SynthesizeButton(1, false);
  platform::SyncDisplay();
  EXPECT_TRUE(WaitFor([&] {
    window = view.WindowOf(instance.Pid(), kTitle);
    return instance.Ended() || (window.has_value() && window->name != expected);
  }));
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(window->name, std::string("Genesis - ") + kTitle);
  std::cout << testsupport::SaveSurface("link-followed", platform::ReadDisplayedScreen()) << "\n";

  // A click into the book's text (where the link was), then Ctrl+A and
  // Ctrl+C put the book's text on the display's clipboard, where other
  // programs read it as UTF-8.
  if (std::system("command -v xclip >/dev/null 2>&1") == 0) {
    // The research area may take the focus back while the editor opens;
    // the keys are typed again after another click until they reach the
    // text. All attempts together look as often as WaitFor does.
    std::string pasted;
    bool copied = false;
    for (int attempt = 0; attempt < 60 && !copied && !instance.Ended(); ++attempt) {
      platform::SynthesizeButton(1, true);
      platform::SynthesizeButton(1, false);
      // Ctrl stays down until the copy is seen, as a user's slower hands
      // hold it: the program may read all of a fast chord at once.
      platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(kKeySymbolControl), true);
      for (const uint32_t letter : {kKeySymbolA, kKeySymbolC}) {
        platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(letter), true);
        platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(letter), false);
      }
      platform::SyncDisplay();
      for (int look = 0; look < 20 && !copied; ++look) {
        pasted = programdriver::Paste(display.GetName());
        copied = pasted.find("In the beginning God created") != std::string::npos;
        if (!copied) platform::MsgWaitForMultipleObjectsEx({}, 100, platform::kQsAllPostMessage, 0);
      }
      platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(kKeySymbolControl), false);
      platform::SyncDisplay();
    }
    EXPECT_TRUE(copied) << pasted;
    EXPECT_NE(pasted.find("And the earth was without form"), std::string::npos) << pasted;
  }
  // Away again, off the window, so that no tool tip covers it.
  platform::SynthesizePointerMove(1900, 1060);
  platform::SyncDisplay();

  // Handed over directly, as the launcher does: the library's favorite is
  // answered as executed, another language's as refused, which the running
  // one reports in its info bar.
  const CVariable runtime("XDG_RUNTIME_DIR", sandbox.Native("run").string());
  const CVariable answerWait("SG_HANDOVER_ANSWER_WAIT_MS", "120000");
  std::vector<SMainProgramWindow> programs;
  ASSERT_EQ(FindMainProgramWindows(platform::FromUtf8(SG_QUILLAN_PROGRAM), programs), 1U);
  EXPECT_TRUE(SendOpenCommandToWindow(
      programs[0], MakeOpenCommand(platform::FromUtf8(sandbox.Native("a.sgfav").string()))));
  EXPECT_FALSE(SendOpenCommandToWindow(
      programs[0], MakeOpenCommand(platform::FromUtf8(sandbox.Native("other/a.sgfav").string()))));
  // The bar opens when the program's loop runs again, a band of the
  // tooltips' pale yellow below the editor.
  const auto infoBarPixels = [&] {
    const platform::Image image = view.Pixels(window->id);
    size_t pale = 0;
    for (const uint32_t pixel : image.pixels) {
      const uint32_t red = (pixel >> 16) & 0xFF;
      const uint32_t green = (pixel >> 8) & 0xFF;
      const uint32_t blue = pixel & 0xFF;
      pale += red >= 0xF0 && green >= 0xF0 && blue >= 0xC0 && blue + 0x10 <= green;
    }
    return pale;
  };
  EXPECT_TRUE(WaitFor([&] { return instance.Ended() || infoBarPixels() >= 2000; }));
  EXPECT_GE(infoBarPixels(), 2000U);
  std::cout << testsupport::SaveSurface("handover-favorite-refused",
                                        platform::ReadDisplayedScreen())
            << "\n";

  // A favorite of the library's language whose document the library lacks,
  // given to the launcher: the running instance refuses it (and says so),
  // and the launcher ends with failure instead of starting a second
  // instance that would only say the same (a start ends it with success).
  sandbox.Put("missing.sgfav", FavoriteOfDocument(0, 999));
  EXPECT_EQ(user.RunTool(SG_TESSARY, {sandbox.Native("missing.sgfav").string()}), 1);
  EXPECT_FALSE(instance.Ended());
}

}  // namespace
}  // namespace first_window_test
