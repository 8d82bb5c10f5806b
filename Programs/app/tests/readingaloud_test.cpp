// Accessibility, reading aloud and the desktop's fonts in the running
// program, on the test display under the user's window manager: switching
// accessibility on and off in the options keeps the open document and its
// history; with accessibility on, Strg+Umschalt+H reads the selection into
// the sound device, and without a device the info bar says that nothing
// can be read; a fonts.conf the user writes while the program runs changes
// the document's font within a few seconds, with words as far apart as
// before, and so it does after a restart.
//
// Each test starts Quillan for a user of its own over the sample unit and
// a small library the sample tools build, drives it with the server's
// pointer and keyboard, and looks at its pixels, its title and the file
// the sound device writes; every step saves a picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "programdriver/programdriver.h"
#include "programdriver/runningprogram.h"
#include "surfacecheck/surfacecheck.h"

namespace reading_aloud_test {
namespace {

using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

constexpr char kTitle[] = " - Sorrelgate Library";
std::string Title(const std::string& name) { return name + kTitle; }

// Genesis opens at the start; John 10:1 is one long sentence, read for
// many seconds.
constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of "
    "the deep.\n"
    "$$$John 10:1\nVerily, verily, I say unto you, He that entereth not by the door into the "
    "sheepfold, but "
    "climbeth up some other way, the same is a thief and a robber, and the sheep hear his voice, "
    "and he "
    "calleth his own sheep by name, and leadeth them out into the green pastures beside the still "
    "waters\n";
constexpr char kTopics[] =
    "$$$SHEEP\n<entryFree n=\"SHEEP\"> <def> <lb/>Door of, Joh 10:1</def> </entryFree>\n";

// Places in the workbench window as a new user's opens.
constexpr platform::Point kSearchBar{132, 64};
constexpr platform::Point kBackArrow{495, 37};
constexpr uint32_t kEditorLeft = 480;
constexpr uint32_t kEditorTop = 56;
constexpr uint32_t kEditorBottom = 782;
// In the options dialog: the tab of the accessibility page and its first
// box, "Barrierefreiheit aktivieren".
constexpr platform::Point kAccessibilityTab{300, 20};
constexpr platform::Point kAccessibilityBox{30, 56};
constexpr uint32_t kF2 = 0xFFBF;
constexpr uint32_t kHome = 0xFF50;
constexpr uint32_t kEnd = 0xFF57;

uint32_t Sum(uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
}

// The info bar's pale yellow in the window's picture.
size_t InfoBarPixels(const platform::Image& window) {
  return static_cast<size_t>(
      std::count_if(window.pixels.begin(), window.pixels.end(),
                    [](uint32_t pixel) { return (pixel & 0xFFFFFF) == 0xFFFFE1; }));
}

// Whether the tool bar's arrow at `at` is drawn green (enabled) rather
// than grey.
bool ArrowEnabled(const platform::Image& image, platform::Point at) {
  size_t green = 0;
  for (int32_t y = at.y - 8; y <= at.y + 8; ++y) {
    for (int32_t x = at.x - 9; x <= at.x + 9; ++x) {
      const uint32_t pixel = image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      green += ((pixel >> 8) & 0xFF) > 100 && ((pixel >> 16) & 0xFF) < 60 && (pixel & 0xFF) < 60;
    }
  }
  return green > 20;
}

// The program started for the user, with its workbench window shown.
class CRunningQuillan : public programdriver::CRunningProgram {
 public:
  CRunningQuillan(testsupport::CTestDisplay& display, CProgramUser& user)
      : CRunningProgram(display.GetName(), SG_QUILLAN_PROGRAM, {}, user.Environment(), kTitle) {}

  std::string Shot(const std::string& name) {
    const std::string path = testsupport::SaveSurface("reading_aloud_" + name, Settle());
    std::cout << name << ": " << path << "\n";
    return path;
  }
  std::string ShotOf(const std::string& name, const STopLevel& window) {
    const std::string path =
        testsupport::SaveSurface("reading_aloud_" + name, m_server.SettledPixels(window.id));
    std::cout << name << ": " << path << "\n";
    return path;
  }
  bool Click(platform::Point at) {
    return programdriver::ClickAt(m_window->x + at.x, m_window->y + at.y);
  }
  std::string Name() { return m_server.Name(m_window->id); }
  std::string WaitForTitle(const std::string& wanted) {
    std::string seen;
    WaitFor([&] {
      seen = Name();
      return seen == wanted || m_program.Ended();
    });
    return seen;
  }
  // The program's top-level window other than the main one, once it shows
  // (a dialog, a message box); none when none comes.
  std::optional<STopLevel> OtherWindow(const std::optional<STopLevel>& besides = std::nullopt) {
    std::optional<STopLevel> found;
    WaitFor([&] {
      for (const STopLevel& each : m_server.WindowsOf(m_program.Pid())) {
        if (each.id != m_window->id && (!besides.has_value() || each.id != besides->id) &&
            each.width > 150) {
          found = each;
        }
      }
      return found.has_value() || m_program.Ended();
    });
    return found;
  }
  bool Gone(const STopLevel& window) {
    return WaitFor([&] {
      const std::vector<STopLevel> shown = m_server.WindowsOf(m_program.Pid());
      return std::none_of(shown.begin(), shown.end(),
                          [&](const STopLevel& each) { return each.id == window.id; });
    });
  }

  // Opens John 10 as a search finds it: the search bar, its citation, Return
  // on the result.
  testing::AssertionResult OpenJohn() {
    if (!Click(kSearchBar) || !programdriver::PressKeys({programdriver::kControl, 'a'}) ||
        !programdriver::TypeText("Joh 10:1\n")) {
      return testing::AssertionFailure() << "no input";
    }
    Settle();
    if (!programdriver::PressKeys({programdriver::kReturn}))
      return testing::AssertionFailure() << "no input";
    const std::string title = WaitForTitle(Title("John"));
    if (title != Title("John"))
      return testing::AssertionFailure() << "the title is " << title << "; " << Shot("no_john");
    return testing::AssertionSuccess();
  }

  // Ticks (or clears) "Barrierefreiheit aktivieren" in the options and
  // closes them with OK, answering the note about the history.
  testing::AssertionResult SwitchAccessibility(const std::string& step) {
    m_othersOutOfTheWay = false;
    Settle();
    if (!programdriver::PressKeys({kF2})) return testing::AssertionFailure() << "no input";
    const std::optional<STopLevel> dialog = OtherWindow();
    if (!dialog.has_value()) return testing::AssertionFailure() << "no options dialog";
    if (!programdriver::ClickAt(dialog->x + kAccessibilityTab.x, dialog->y + kAccessibilityTab.y)) {
      return testing::AssertionFailure() << "no input";
    }
    ShotOf(step + "_page", *dialog);
    if (!programdriver::ClickAt(dialog->x + kAccessibilityBox.x, dialog->y + kAccessibilityBox.y)) {
      return testing::AssertionFailure() << "no input";
    }
    ShotOf(step + "_ticked", *dialog);
    if (!programdriver::PressKeys({programdriver::kReturn}))
      return testing::AssertionFailure() << "no input";
    // The history holds places: a note says that it stays.
    const std::optional<STopLevel> note = OtherWindow(dialog);
    if (!note.has_value()) return testing::AssertionFailure() << "no note on the history";
    ShotOf(step + "_note", *note);
    // Its OK button, in the middle below the text.
    if (!programdriver::ClickAt(note->x + static_cast<int32_t>(note->width / 2),
                                note->y + static_cast<int32_t>(note->height) - 22)) {
      return testing::AssertionFailure() << "no input";
    }
    if (!Gone(*dialog)) return testing::AssertionFailure() << "the dialog stays";
    m_othersOutOfTheWay = true;
    Settle();
    return testing::AssertionSuccess();
  }
};

// A user of the test's own with the small library.
class ReadingAloud : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_display.IsNamed()) GTEST_SKIP() << "no test display";
    m_user = std::make_unique<CProgramUser>(m_display.GetName(), "reading-aloud");
    std::string report;
    ASSERT_TRUE(m_user->MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                          {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
        << report;
    ASSERT_TRUE(m_display.Open()) << m_display.GetName();
  }

  testsupport::CTestDisplay m_display{testsupport::Desktop::kWithWindowManager};
  std::unique_ptr<CProgramUser> m_user;
};

// On and off again, each time closed with OK: John 10 stays open and Back
// still goes to Genesis.
TEST_F(ReadingAloud, SwitchingAccessibilityKeepsTheDocumentAndItsHistory) {
  CRunningQuillan quillan(m_display, *m_user);
  ASSERT_TRUE(quillan.Show());
  ASSERT_EQ(quillan.WaitForTitle(Title("Genesis")), Title("Genesis"))
      << quillan.Shot("history_0_start");
  ASSERT_TRUE(quillan.OpenJohn());
  EXPECT_TRUE(ArrowEnabled(quillan.Settle(), kBackArrow)) << quillan.Shot("history_1_john");
  for (const char* step : {"history_2_on", "history_3_off"}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(quillan.SwitchAccessibility(step));
    const std::string picture = quillan.Shot(step);
    EXPECT_EQ(quillan.Name(), Title("John")) << picture;
    EXPECT_TRUE(ArrowEnabled(quillan.Settle(), kBackArrow)) << picture;
  }
  ASSERT_TRUE(quillan.Click(kBackArrow));
  EXPECT_EQ(quillan.WaitForTitle(Title("Genesis")), Title("Genesis"))
      << quillan.Shot("history_4_back");
  quillan.Close();
}

// The caret put into the text (beside the verse number, a link), then at
// the document's start, the selection extended to its end with the keyboard.
bool SelectTheText(CRunningQuillan& quillan) {
  return quillan.Click({kEditorLeft + 200, kEditorTop + 20}) &&
         programdriver::PressKeys({programdriver::kControl, kHome}) &&
         programdriver::PressKeys({programdriver::kControl, programdriver::kShift, kEnd});
}

// The WAV file the file device wrote last: the seconds of sound it holds
// (22,050 Hz mono 16-bit PCM, the engine's), 0 when there is none.
double SecondsOfSound(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  if (bytes.size() < 44) return 0;
  uint32_t rate = 0;
  std::memcpy(&rate, bytes.data() + 28, 4);  // bytes per second
  return rate == 0 ? 0 : static_cast<double>(bytes.size() - 44) / rate;
}

// With accessibility on, the selection is read into the sound device: a
// reading of the long verse, many seconds of sound, far longer than
// anything the screen reader says of the program's windows.
TEST_F(ReadingAloud, TheSelectionIsReadIntoTheSoundDevice) {
  const std::filesystem::path sound = m_user->Folder().Native("sound.wav");
  m_user->SetVariable("SG_WAVE_OUT", "file:" + sound.string());
  CRunningQuillan quillan(m_display, *m_user);
  ASSERT_TRUE(quillan.Show());
  ASSERT_TRUE(quillan.OpenJohn());
  ASSERT_TRUE(quillan.SwitchAccessibility("device_1_on"));
  ASSERT_EQ(quillan.Name(), Title("John")) << quillan.Shot("device_1_on");
  ASSERT_TRUE(SelectTheText(quillan));
  quillan.Shot("device_2_selected");
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kControl, programdriver::kShift, 'h'}));
  double longest = 0;
  EXPECT_TRUE(WaitFor([&] {
    longest = std::max(longest, SecondsOfSound(sound));
    return longest > 8 || quillan.Program().Ended();
  })) << "the longest sound was "
      << longest << " s; " << quillan.Shot("device_3_read");
  EXPECT_EQ(InfoBarPixels(quillan.Settle()), 0u) << quillan.Shot("device_3_read");
  quillan.Close();
}

// Without a sound device nothing can be read: the info bar says so, for the
// selection and from the caret alike.
TEST_F(ReadingAloud, WithoutASoundDeviceTheInfoBarSaysNothingCanBeRead) {
  CRunningQuillan quillan(m_display, *m_user);
  ASSERT_TRUE(quillan.Show());
  ASSERT_TRUE(quillan.OpenJohn());
  ASSERT_TRUE(quillan.SwitchAccessibility("none_1_on"));
  ASSERT_TRUE(SelectTheText(quillan));
  for (const char key : {'h', 'a'}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(programdriver::PressKeys(
        {programdriver::kControl, programdriver::kShift, static_cast<uint32_t>(key)}));
    EXPECT_TRUE(WaitFor([&] {
      return InfoBarPixels(quillan.Settle()) > 2000 || quillan.Program().Ended();
    })) << quillan.Shot(std::string("none_2_no_bar_") + key);
    quillan.Shot(std::string("none_2_told_") + key);
  }
  quillan.Close();
}

// --- fonts -----------------------------------------------------------------------

// The first line of dark text in the editor: its top and bottom rows.
std::optional<std::pair<uint32_t, uint32_t>> FirstTextLine(const platform::Image& image) {
  std::optional<std::pair<uint32_t, uint32_t>> line;
  for (uint32_t y = kEditorTop + 30; y < kEditorBottom && y < image.height; ++y) {
    bool ink = false;
    for (uint32_t x = kEditorLeft + 10; x + 20 < image.width && !ink; ++x)
      ink = Sum(image.At(x, y)) < 200;
    if (ink && !line.has_value()) line = std::make_pair(y, y);
    if (ink) line->second = y;
    if (!ink && line.has_value()) break;
  }
  return line;
}

// The gaps between the words of a line of text: runs of columns without
// dark ink, from the first inked column to the last, wider than the widest
// gap between two letters of a word (a fifth of the line's height).
struct SLineShape {
  uint32_t width = 0;
  std::vector<uint32_t> gaps;
};
SLineShape ShapeOf(const platform::Image& image, std::pair<uint32_t, uint32_t> line) {
  SLineShape shape;
  const uint32_t height = line.second - line.first + 1;
  int64_t first = -1;
  int64_t last = -1;
  uint32_t run = 0;
  for (uint32_t x = kEditorLeft + 10; x + 20 < image.width; ++x) {
    bool ink = false;
    for (uint32_t y = line.first; y <= line.second && !ink; ++y) ink = Sum(image.At(x, y)) < 300;
    if (!ink) {
      ++run;
      continue;
    }
    if (first < 0) first = x;
    if (last >= 0 && run > height / 5) shape.gaps.push_back(run);
    last = x;
    run = 0;
  }
  shape.width = first < 0 ? 0 : static_cast<uint32_t>(last - first + 1);
  return shape;
}

// A user's fonts.conf that gives the document's face (Arial, drawn as
// Liberation Sans) and Liberation Sans a serif face.
constexpr char kSerifConfiguration[] =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
    "  <match target=\"pattern\"><test name=\"family\"><string>Arial</string></test>\n"
    "    <edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>DejaVu "
    "Serif</string></edit></match>\n"
    "  <match target=\"pattern\"><test name=\"family\"><string>Liberation Sans</string></test>\n"
    "    <edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>DejaVu "
    "Serif</string></edit></match>\n"
    "</fontconfig>\n";

// The words of the document's first line are spaced as the face spaces
// them: no gap wider than the line is high.
void ExpectNormalSpacing(const SLineShape& shape, std::pair<uint32_t, uint32_t> line,
                         const std::string& picture) {
  const uint32_t height = line.second - line.first + 1;
  EXPECT_GE(shape.gaps.size(), 3u) << picture;
  for (const uint32_t gap : shape.gaps)
    EXPECT_LE(gap, height) << "a gap of " << gap << " pixels; " << picture;
}

TEST_F(ReadingAloud, AFontsConfWrittenWhileRunningChangesTheDocumentsFontWithNormalSpacing) {
  CRunningQuillan quillan(m_display, *m_user);
  ASSERT_TRUE(quillan.Show());
  ASSERT_EQ(quillan.WaitForTitle(Title("Genesis")), Title("Genesis"))
      << quillan.Shot("fonts_0_start");
  const platform::Image before = quillan.Settle();
  const std::string beforePicture = quillan.Shot("fonts_1_before");
  const auto beforeLine = FirstTextLine(before);
  ASSERT_TRUE(beforeLine.has_value()) << beforePicture;
  const SLineShape beforeShape = ShapeOf(before, *beforeLine);
  ExpectNormalSpacing(beforeShape, *beforeLine, beforePicture);

  const std::filesystem::path folder = m_user->Folder().Native("config") / "fontconfig";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "fonts.conf") << kSerifConfiguration;
  // The serif face is wider: the line grows.
  platform::Image after;
  std::optional<std::pair<uint32_t, uint32_t>> afterLine;
  EXPECT_TRUE(WaitFor([&] {
    after = quillan.Server().Pixels(quillan.Window().id);
    afterLine = FirstTextLine(after);
    return (afterLine.has_value() && ShapeOf(after, *afterLine).width > beforeShape.width + 10) ||
           quillan.Program().Ended();
  })) << "the document kept its font; "
      << quillan.Shot("fonts_2_unchanged");
  after = quillan.Settle();
  const std::string afterPicture = quillan.Shot("fonts_2_serif");
  afterLine = FirstTextLine(after);
  ASSERT_TRUE(afterLine.has_value()) << afterPicture;
  ExpectNormalSpacing(ShapeOf(after, *afterLine), *afterLine, afterPicture);
  quillan.Close();

  // Started again over the user's configuration: the same.
  CRunningQuillan again(m_display, *m_user);
  ASSERT_TRUE(again.Show());
  ASSERT_EQ(again.WaitForTitle(Title("Genesis")), Title("Genesis"))
      << again.Shot("fonts_3_restart");
  const platform::Image restarted = again.Settle();
  const std::string restartedPicture = again.Shot("fonts_3_restart");
  const auto restartedLine = FirstTextLine(restarted);
  ASSERT_TRUE(restartedLine.has_value()) << restartedPicture;
  const SLineShape restartedShape = ShapeOf(restarted, *restartedLine);
  EXPECT_GT(restartedShape.width, beforeShape.width + 10) << restartedPicture;
  ExpectNormalSpacing(restartedShape, *restartedLine, restartedPicture);
  again.Close();
}

}  // namespace
}  // namespace reading_aloud_test
