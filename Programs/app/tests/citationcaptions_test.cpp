// Captions of cited verses as the reader meets them in the running
// program, on the test display: the library's Psalms hold Psalm 23 without
// its title (the export leaves titles out), so the verses a query for the
// Psalm shows are headed from verse 1, not from a superscription the text
// does not have, and their copy says so too.
//
// The test starts Quillan for a user of its own over the sample unit and
// a library that the sample tools build from a few verses, types and
// clicks with the server's keyboard and pointer, reads the copy as another
// program pastes it and saves a picture of the window.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"

namespace citation_captions_test {
namespace {

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of "
    "the deep.\n"
    "$$$Psalms 23:1\nThe LORD is my shepherd; I shall not want.\n"
    "$$$Psalms 23:2\nHe maketh me to lie down in green pastures: he leadeth me beside the still "
    "waters.\n"
    "$$$Psalms 23:3\nHe restoreth my soul: he leadeth me in the paths of righteousness for his "
    "name's sake.\n";
constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:3</def> </entryFree>\n";

constexpr char kTitle[] = " - Sorrelgate Library";
// The research area's search bar, and a point of the text pane below its
// groups, in the workbench window.
constexpr platform::Point kSearchBar{132, 64};
constexpr platform::Point kPaneText{60, 240};

TEST(CitationCaptions, APsalmWithoutItsTitleInTheTextIsHeadedFromVerseOne) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "citation-captions");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView server(display.GetName());
  ASSERT_TRUE(server.IsConnected());
  CProgram program(SG_QUILLAN_PROGRAM, {}, user.Environment());
  ASSERT_TRUE(program.Started());
  std::optional<STopLevel> window;
  ASSERT_TRUE(WaitFor([&] {
                window = server.WindowOf(program.Pid(), kTitle);
                return (window.has_value() && program.Said("Showing \"")) || program.Ended();
              }) &&
              window.has_value())
      << program.Output();
  server.SettledPixels(window->id);
  const auto click = [&](const platform::Point& at) {
    return programdriver::ClickAt(window->x + at.x, window->y + at.y);
  };

  // "Ps 23" searched: the pane of cited verses shows the Psalm. Its text
  // copied with its caption, until the copy holds the Psalm (a click that
  // comes while the window is busy may leave the focus where it was).
  ASSERT_TRUE(click(kSearchBar) && programdriver::PressKeys({programdriver::kControl, 'a'}) &&
              programdriver::TypeText("Ps 23\n"));
  std::string copied;
  EXPECT_TRUE(WaitFor([&] {
    if (!click(kPaneText) || !programdriver::PressKeys({programdriver::kControl, 'a'}) ||
        !programdriver::PressKeys({programdriver::kControl, programdriver::kShift, 'c'})) {
      return true;
    }
    copied = programdriver::Paste(display.GetName());
    return copied.find("my shepherd") != std::string::npos || program.Ended();
  })) << copied;
  std::cout << "step verses: "
            << testsupport::SaveSurface("citation_captions_psalm_23", server.Pixels(window->id))
            << "\n";
  // The query names the whole Psalm, which the Bible data counts from its
  // title (verse 0); this text starts at verse 1.
  EXPECT_NE(copied.find("(Psalm 23:1-6)"), std::string::npos) << copied;
  EXPECT_EQ(copied.find("Superscription"), std::string::npos) << copied;
  server.AskToClose(window->id);
  EXPECT_EQ(program.Wait(), 0) << program.Output();
}

}  // namespace
}  // namespace citation_captions_test
