// The pictures of the README's tour, taken from the real program as a new
// user meets it, on a small sample library or, where SG_README_SOURCE names
// a folder of the sample library's exported texts (scripts/screenshots
// exports them as scripts/run does), on the whole sample library a user
// gets: the workbench window after
// start-up, the same window after a search typed into the search bar, and
// the options dialog that F2 opens. scripts/screenshots runs this test and
// copies the pictures into docs/.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/image.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"

namespace readme_tour_test {
namespace {

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

constexpr char kTitle[] = "Sorrelgate Library";
constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of "
    "the deep.\n"
    "$$$Genesis 1:3\nAnd God said, Let there be light: and there was light.\n"
    "$$$John 1:1\nIn the beginning was the Word, and the Word was with God, and the Word was God.\n"
    "$$$Hebrews 11:1\nNow faith is the substance of things hoped for, the evidence of things not "
    "seen.\n"
    "$$$Hebrews 11:3\nThrough faith we understand that the worlds were framed by the word of "
    "God.\n";
constexpr char kTopics[] =
    "$$$FAITH\n<entryFree n=\"FAITH\"> <def> <lb/>Defined, Heb 11:1</def> </entryFree>\n"
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:3</def> </entryFree>\n";

// The texts the library is built of: every .txt of the folder that
// SG_README_SOURCE names, else the few verses and topics above.
std::map<std::string, std::string> LibraryTexts() {
  const char* folder = std::getenv("SG_README_SOURCE");
  if (folder == nullptr || *folder == '\0') return {{"KJV.txt", kBible}, {"Nave.txt", kTopics}};
  std::map<std::string, std::string> texts;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    texts[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return texts;
}

// Half the size, each pixel the mean of four: the committed copies stay
// small and the text stays readable.
platform::Image Halved(const platform::Image& image) {
  platform::Image half{image.width / 2, image.height / 2, {}};
  half.pixels.resize(size_t{half.width} * half.height);
  for (uint32_t y = 0; y < half.height; ++y) {
    for (uint32_t x = 0; x < half.width; ++x) {
      uint32_t sums[4] = {};
      for (uint32_t dy = 0; dy < 2; ++dy) {
        for (uint32_t dx = 0; dx < 2; ++dx) {
          const uint32_t pixel = image.pixels[size_t{2 * y + dy} * image.width + 2 * x + dx];
          for (int channel = 0; channel < 4; ++channel)
            sums[channel] += (pixel >> (8 * channel)) & 0xFF;
        }
      }
      uint32_t mean = 0;
      for (int channel = 0; channel < 4; ++channel)
        mean |= ((sums[channel] + 2) / 4) << (8 * channel);
      half.pixels[size_t{y} * half.width + x] = mean;
    }
  }
  return half;
}

// Pixels that differ between two pictures of one size (all of them when
// the sizes differ).
size_t Differing(const platform::Image& a, const platform::Image& b) {
  if (a.width != b.width || a.height != b.height) return a.pixels.size() + b.pixels.size();
  size_t count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i] ? 1 : 0;
  return count;
}

// The pixels of a window once two looks in a row agree.
platform::Image Settled(COutsideView& server, xcb_window_t window) {
  platform::Image picture;
  WaitFor([&] {
    const platform::Image now = server.Pixels(window);
    const bool same = programdriver::DrawnPixels(now) > 0 && now.pixels == picture.pixels;
    picture = now;
    return same;
  });
  return picture;
}

TEST(ReadmeTour, TheWorkbenchASearchAndTheOptionsDialogAsANewUserSeesThem) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "readme-tour");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY, LibraryTexts(),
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
                return (window.has_value() && quillan.Said("Showing \"")) || quillan.Ended();
              }) &&
              window.has_value())
      << "the workbench window did not open:\n"
      << quillan.Output();
  // Other windows of the program (the daily text's, a notice) go out of the
  // way of the pictures.
  for (const STopLevel& each : server.WindowsOf(quillan.Pid())) {
    if (each.id != window->id) server.MoveOffScreen(each.id);
  }
  const platform::Image start = Settled(server, window->id);
  std::cout << testsupport::SaveSurface("readme_workbench", Halved(start)) << "\n";

  // The library search: Ctrl+E shows the search bar's pane; the query runs
  // on Return and its hits replace the publication list.
  ASSERT_TRUE(server.Focus(window->id));
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kControl, 'e'}));
  ASSERT_TRUE(programdriver::TypeText("faith\n"));
  platform::Image results;
  const bool searched = WaitFor([&] {
    results = server.Pixels(window->id);
    return Differing(start, results) > 2000;
  });
  results = Settled(server, window->id);
  std::cout << testsupport::SaveSurface("readme_search", Halved(results)) << "\n";
  EXPECT_TRUE(searched) << quillan.Output();

  // F2 opens the options dialog, a window of its own.
  ASSERT_TRUE(programdriver::PressKeys({0xFFBF}));
  std::optional<STopLevel> dialog;
  ASSERT_TRUE(WaitFor([&] {
    for (const STopLevel& each : server.WindowsOf(quillan.Pid())) {
      if (each.id != window->id && each.width > 200) dialog = each;
    }
    return dialog.has_value();
  })) << "no options dialog came:\n"
      << quillan.Output();
  std::cout << testsupport::SaveSurface("readme_options", Settled(server, dialog->id)) << "\n";
  // Escape in the dialog (which has the focus without a window manager
  // only when given it) cancels it.
  ASSERT_TRUE(server.Focus(dialog->id));
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kEscape}));
  ASSERT_TRUE(WaitFor([&] {
    for (const STopLevel& each : server.WindowsOf(quillan.Pid())) {
      if (each.id == dialog->id) return false;
    }
    return true;
  })) << "Escape did not close the options dialog";

  server.AskToClose(window->id);
  EXPECT_EQ(quillan.Wait(), 0);
}

}  // namespace
}  // namespace readme_tour_test
