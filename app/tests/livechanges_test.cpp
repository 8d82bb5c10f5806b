// What changes while Quillan runs reaches it, on the test display: a font
// configuration of the user's that appears makes the research area's
// texts in the new face; the right button opens the document editor's
// context menu, which shows Synchronize for plain text and not Synchronize
// Link besides.
//
// The test looks at the server from outside, as the user does.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"

namespace live_changes_test {
namespace {

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

constexpr char kTitle[] = "Sorrelgate Library";
constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of the deep.\n";
constexpr char kTopics[] = "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:1</def> </entryFree>\n";

// The program started for the user, with its workbench window shown and
// painted; other windows of the program moved out of the way.
class CRunningQuillan {
 public:
  CRunningQuillan(testsupport::CTestDisplay& display, CProgramUser& user)
      : m_server(display.GetName()), m_program(SG_QUILLAN_PROGRAM, {}, user.Environment()) {}

  // False, with what the program said, when its window does not come.
  testing::AssertionResult Show() {
    if (!m_server.IsConnected() || !m_program.Started()) return testing::AssertionFailure() << "not started";
    if (!WaitFor([&] {
          m_window = m_server.WindowOf(m_program.Pid(), kTitle);
          return (m_window.has_value() && m_program.Said("Showing \"")) || m_program.Ended();
        }) ||
        !m_window.has_value()) {
      return testing::AssertionFailure() << "the workbench window did not open:\n" << m_program.Output();
    }
    Settle();
    return testing::AssertionSuccess();
  }
  // The window's pixels once they stay the same; others out of the way.
  platform::Image Settle() {
    platform::Image picture;
    WaitFor([&] {
      for (const STopLevel& each : m_server.WindowsOf(m_program.Pid())) {
        if (each.id != m_window->id) m_server.MoveOffScreen(each.id);
      }
      const platform::Image now = m_server.Pixels(m_window->id);
      const bool same = !now.pixels.empty() && now.pixels == picture.pixels;
      picture = now;
      return same;
    });
    return picture;
  }
  COutsideView& Server() { return m_server; }
  CProgram& Program() { return m_program; }
  const STopLevel& Window() const { return *m_window; }
  void Close() {
    m_server.AskToClose(m_window->id);
    EXPECT_EQ(m_program.Wait(), 0);
  }

 private:
  COutsideView m_server;
  CProgram m_program;
  std::optional<STopLevel> m_window;
};

// The pixels of a rectangle that differ between two pictures of one size.
size_t ChangedPixels(const platform::Image& a, const platform::Image& b, const platform::Rect& where) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  size_t changed = 0;
  for (uint32_t y = static_cast<uint32_t>(where.top); y < std::min(static_cast<uint32_t>(where.bottom), a.height); ++y) {
    for (uint32_t x = static_cast<uint32_t>(where.left); x < std::min(static_cast<uint32_t>(where.right), a.width); ++x) {
      if (a.pixels[y * a.width + x] != b.pixels[y * a.width + x]) ++changed;
    }
  }
  return changed;
}

TEST(QuillanLiveChanges, AFontConfigurationThatAppearsReachesTheResearchAreasTexts) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "live-fonts");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  ASSERT_TRUE(display.Open()) << display.GetName();
  CRunningQuillan quillan(display, user);
  ASSERT_TRUE(quillan.Show());
  const platform::Image before = quillan.Settle();
  // The research area fills the window's left third: its groups and
  // publication list below the search bar (whose caret blinks) write in
  // the desktop's interface face.
  const platform::Rect area{0, static_cast<int32_t>(before.height / 10), static_cast<int32_t>(before.width / 3),
                            static_cast<int32_t>(before.height)};
  user.Folder().Put("config/fontconfig/fonts.conf",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                    "  <alias binding=\"strong\"><family>sans-serif</family>"
                    "<prefer><family>Liberation Serif</family></prefer></alias>\n</fontconfig>\n");
  platform::Image after;
  const bool changed = WaitFor([&] {
    after = quillan.Server().Pixels(quillan.Window().id);
    return ChangedPixels(before, after, area) > 500;
  });
  std::cout << testsupport::SaveSurface("live_fonts_before", before) << "\n"
            << testsupport::SaveSurface("live_fonts_after", quillan.Settle()) << "\n";
  EXPECT_TRUE(changed);
  quillan.Close();
}

// The rows of a menu's picture that carry text: runs of at least four
// pixel rows holding a pixel darker than the menu's ground (separators
// are thinner).
int TextRows(const platform::Image& menu) {
  int rows = 0;
  uint32_t run = 0;
  for (uint32_t y = 0; y <= menu.height; ++y) {
    bool dark = false;
    for (uint32_t x = 0; y < menu.height && x < menu.width && !dark; ++x) {
      const uint32_t pixel = menu.pixels[y * menu.width + x];
      const uint32_t sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
      // Inside the border only.
      dark = x > 2 && x + 3 < menu.width && sum < 3 * 150;
    }
    if (dark) {
      ++run;
      continue;
    }
    if (run >= 4) ++rows;
    run = 0;
  }
  return rows;
}

TEST(QuillanLiveChanges, TheRightButtonOpensTheEditorsMenuWithOneSynchronizeForPlainText) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "live-context-menu");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  ASSERT_TRUE(display.Open()) << display.GetName();
  CRunningQuillan quillan(display, user);
  ASSERT_TRUE(quillan.Show());
  const STopLevel window = quillan.Window();
  // A word of Genesis 1:1, on the editor's first line, right of the
  // research area.
  ASSERT_TRUE(programdriver::ClickAt(window.x + static_cast<int32_t>(window.width) * 45 / 100, window.y + 72, 3));
  std::optional<STopLevel> menu;
  platform::Image picture;
  ASSERT_TRUE(WaitFor([&] {
    for (const STopLevel& each : quillan.Server().WindowsOf(quillan.Program().Pid())) {
      if (each.id != window.id) menu = each;
    }
    if (!menu.has_value()) return false;
    const platform::Image now = quillan.Server().Pixels(menu->id);
    const bool settled = programdriver::DrawnPixels(now) > 0 && now.pixels == picture.pixels;
    picture = now;
    return settled;
  })) << "no context menu came";
  std::cout << testsupport::SaveSurface("live_context_menu", picture) << "\n"
            << testsupport::SaveSurface("live_context_menu_window", quillan.Server().Pixels(quillan.Server().Root()))
            << "\n";
  // Copy, Copy With Caption, Select All, Print, Reference Works, Search,
  // Extract, Synchronize, Move To All Publications, Link Source: plain
  // text synchronizes itself, not a link.
  EXPECT_EQ(TextRows(picture), 10);
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kEscape}));
  quillan.Close();
}

}  // namespace
}  // namespace live_changes_test
