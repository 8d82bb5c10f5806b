// The sample library's media in the running program, as a new user meets
// them on the test display: Genesis shows the chart of the Bible's
// divisions, whose regions lead to their passages (one into the document
// already open, which shows the place); the chart's icon opens the
// picture viewer, the pages beside the verses the HTML and the PDF page;
// a link's context menu offers to synchronize the link; the Psalm's
// multimedia list plays the reading; a web address among the user's own
// commands of the Help menu opens in the page viewer. Everything is the
// program's own start-up: the test only clicks and types.
//
// The test looks at the server from outside, as the user does, and saves
// a picture of each step.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "programdriver/programdriver.h"
#include "programdriver/runningprogram.h"
#include "samplelibrary/samplemedia.h"
#include "surfacecheck/surfacecheck.h"

namespace library_media_test {
namespace {

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

constexpr char kTitle[] = "Sorrelgate Library";
constexpr char kPsalm[] =
    "$$$Psalms 23:1\nThe LORD is my shepherd; I shall not want.\n"
    "$$$Psalms 23:2\nHe maketh me to lie down in green pastures: he leadeth me beside the still "
    "waters.\n"
    "$$$Psalms 23:3\nHe restoreth my soul: he leadeth me in the paths of righteousness for his "
    "name's sake.\n";
// Genesis 1 whole, where a Bible shows its media, and Psalm 23.
std::string Bible() {
  std::string text =
      "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
      "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of "
      "the deep.\n"
      "$$$Genesis 1:3\nAnd God said, Let there be light: and there was light.\n";
  for (int verse = 4; verse <= 31; ++verse) {
    text += "$$$Genesis 1:" + std::to_string(verse) + "\nAnd the evening and the morning, verse " +
            std::to_string(verse) + ".\n";
  }
  return text + kPsalm;
}
constexpr char kTopics[] =
    "$$$BIBLE\n<entryFree n=\"BIBLE\"> <def> <lb/>See LAW OF MOSES <lb/>See WORD OF GOD</def> "
    "</entryFree>\n"
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:3</def> </entryFree>\n";

// The colour a region of the chart is filled with.
uint32_t RegionColour(const std::string& label) {
  const std::vector<samplelibrary::SChartRegion>& regions = samplelibrary::ChartRegions();
  static const uint32_t colours[] = {0xc9822f, 0x8c6d3f, 0x5f8f4e, 0x4e6f8f,
                                     0x8f4e6f, 0xa0522d, 0x4e8f8a, 0x6f4e8f};
  for (size_t i = 0; i < regions.size(); ++i) {
    if (regions[i].label == label) return colours[i];
  }
  return 0;
}

bool Near(uint32_t pixel, uint32_t colour) {
  const auto channel = [](uint32_t value, int shift) {
    return static_cast<int>((value >> shift) & 0xFF);
  };
  return std::abs(channel(pixel, 16) - channel(colour, 16)) < 12 &&
         std::abs(channel(pixel, 8) - channel(colour, 8)) < 12 &&
         std::abs(channel(pixel, 0) - channel(colour, 0)) < 12;
}

// The program started for the user, with its workbench window shown and
// painted; its boxes and menus stay where they come up, for the tests
// look at them there.
class CRunningQuillan : public programdriver::CRunningProgram {
 public:
  CRunningQuillan(testsupport::CTestDisplay& display, CProgramUser& user)
      : CRunningProgram(display.GetName(), SG_QUILLAN_PROGRAM, {}, user.Environment(), kTitle) {
    m_othersOutOfTheWay = false;
  }

  // The window's title once it holds the text.
  bool WaitForTitle(const std::string& text) {
    return WaitFor([&] {
             const std::optional<STopLevel> window = m_server.WindowOf(m_program.Pid(), kTitle);
             if (window.has_value()) m_window = window;
             return m_program.Ended() ||
                    (window.has_value() && window->name.find(text) != std::string::npos);
           }) &&
           !m_program.Ended();
  }
  // The window's title once it no longer names the editor titled `text`
  // (a viewer's own title may hold that text too); empty when it keeps
  // naming it or the program ended.
  std::string WaitForTitleOtherThan(const std::string& text) {
    std::string name;
    WaitFor([&] {
      const std::optional<STopLevel> window = m_server.WindowOf(m_program.Pid(), kTitle);
      if (window.has_value()) m_window = window;
      name = window.has_value() ? window->name : std::string();
      return m_program.Ended() || (window.has_value() && !name.starts_with(text + " - "));
    });
    return m_program.Ended() || name.starts_with(text + " - ") ? std::string() : name;
  }
  // The program's windows other than the workbench window (a message box,
  // a menu).
  std::vector<STopLevel> OtherWindows() {
    std::vector<STopLevel> others;
    for (const STopLevel& each : m_server.WindowsOf(m_program.Pid())) {
      if (each.id != m_window->id) others.push_back(each);
    }
    return others;
  }
  std::string Picture(const std::string& step) {
    const std::string path = testsupport::SaveSurface("library_media_" + step, Settle());
    std::cout << "step " << step << ": " << path << "\n";
    return path;
  }
  bool Click(int32_t x, int32_t y, uint32_t button = 1) {
    return programdriver::ClickAt(m_window->x + x, m_window->y + y, button);
  }
};

class LibraryMedia : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_display.IsNamed()) GTEST_SKIP() << "no test display";
    m_user = std::make_unique<CProgramUser>(m_display.GetName(), "library-media");
    // Sound goes nowhere.
    m_user->SetVariable("SG_WAVE_OUT", "null");
    std::string report;
    ASSERT_TRUE(m_user->MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                          {{"KJV.txt", BibleText()}, {"Nave.txt", kTopics}},
                                          &report))
        << report;
    ASSERT_NO_FATAL_FAILURE(Prepare());
    ASSERT_TRUE(m_display.Open()) << m_display.GetName();
    m_quillan = std::make_unique<CRunningQuillan>(m_display, *m_user);
    ASSERT_TRUE(m_quillan->Show());
  }
  void TearDown() override {
    m_quillan.reset();
    m_user.reset();
  }
  // What the user's installation holds beyond the sample library, made
  // before the program starts.
  virtual void Prepare() {}
  // The Bible's text the library is built from.
  virtual std::string BibleText() { return Bible(); }

  // Where the region of the chart shows in the window; none when the chart
  // is not shown.
  std::optional<platform::Rect> Region(const std::string& label) {
    const uint32_t colour = RegionColour(label);
    return programdriver::BoundsOf(m_quillan->Settle(),
                                   [colour](uint32_t pixel) { return Near(pixel, colour); });
  }

  // The lowest row of the chart's regions; none when one of them is not
  // shown.
  std::optional<int32_t> ChartBottom() {
    int32_t bottom = 0;
    for (const samplelibrary::SChartRegion& each : samplelibrary::ChartRegions()) {
      const std::optional<platform::Rect> region = Region(each.label);
      if (!region.has_value()) return std::nullopt;
      bottom = std::max(bottom, region->bottom);
    }
    return bottom;
  }

  testsupport::CTestDisplay m_display{testsupport::Desktop::kWithWindowManager};
  std::unique_ptr<CProgramUser> m_user;
  std::unique_ptr<CRunningQuillan> m_quillan;
};

// Dark pixels (a page's ink) from the chart's first region's top left
// down to `bottom`, where the chart stood.
size_t InkBelow(const platform::Image& image, const platform::Rect& first, int32_t bottom) {
  size_t dark = 0;
  for (uint32_t y = static_cast<uint32_t>(first.top);
       y < static_cast<uint32_t>(bottom) && y < image.height; ++y) {
    for (uint32_t x = static_cast<uint32_t>(first.left); x + 40 < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      if ((pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && ((pixel >> 16) & 0xFF) < 0x60)
        ++dark;
    }
  }
  return dark;
}

// Pixels of the marked passage's red text.
size_t MarkedPixels(const platform::Image& image) {
  size_t marked = 0;
  for (const uint32_t pixel : image.pixels) {
    const uint32_t red = (pixel >> 16) & 0xFF;
    const uint32_t green = (pixel >> 8) & 0xFF;
    const uint32_t blue = pixel & 0xFF;
    if (red > 100 && green < 50 && blue < 50) ++marked;
  }
  return marked;
}

TEST_F(LibraryMedia, GenesisShowsTheChartWhoseRegionsLeadToTheirPassages) {
  CRunningQuillan& quillan = *m_quillan;
  quillan.Picture("1-genesis-with-the-chart");
  // Every region of the chart is shown, in its colour.
  for (const samplelibrary::SChartRegion& each : samplelibrary::ChartRegions()) {
    EXPECT_TRUE(Region(each.label).has_value()) << each.label;
  }
  const std::optional<platform::Rect> law = Region("Law");
  ASSERT_TRUE(law.has_value()) << "the chart is not shown";
  // Red before: the tool bar's icons only.
  const size_t unmarked = MarkedPixels(quillan.Settle());

  // The Law leads to Genesis 1:1-5, which the open editor shows marked.
  ASSERT_TRUE(quillan.Click((law->left + law->right) / 2, (law->top + law->bottom) / 2));
  EXPECT_TRUE(WaitFor([&] {
    return MarkedPixels(quillan.Settle()) > unmarked + 500 || quillan.Program().Ended();
  }));
  EXPECT_TRUE(quillan.WaitForTitle("Genesis"));
  quillan.Picture("2-genesis-marked");

  // Poetry leads to Psalm 23, in the editor of the Psalms.
  const std::optional<platform::Rect> poetry = Region("Poetry");
  ASSERT_TRUE(poetry.has_value());
  ASSERT_TRUE(
      quillan.Click((poetry->left + poetry->right) / 2, (poetry->top + poetry->bottom) / 2));
  EXPECT_TRUE(quillan.WaitForTitle("Psalms")) << quillan.Program().Output();
  quillan.Picture("3-psalm-23");
  EXPECT_GT(MarkedPixels(quillan.Settle()), unmarked + 300);
  quillan.Close();
}

// The icons the Bible shows in the text's left edge below the chart, top
// first: boxes whose top and bottom edges are dark lines at least eight
// pixels long (a verse number has none).
std::vector<platform::Rect> IconsBelow(const platform::Image& image, int32_t left, int32_t right,
                                       int32_t top) {
  const auto dark = [&](int32_t x, int32_t y) {
    const uint32_t pixel =
        image.pixels[static_cast<size_t>(y) * image.width + static_cast<size_t>(x)];
    return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 130;
  };
  std::vector<platform::Rect> icons;
  for (int32_t y = std::max(top, 0); y < static_cast<int32_t>(image.height); ++y) {
    int32_t run = 0;
    int32_t first = -1;
    for (int32_t x = std::max(left, 0); x < right && x < static_cast<int32_t>(image.width); ++x) {
      run = dark(x, y) ? run + 1 : 0;
      if (run == 8) first = x - 7;
    }
    if (first < 0) continue;
    if (!icons.empty() && y - icons.back().bottom <= 14) {
      icons.back().bottom = y;
    } else {
      icons.push_back({first, y, first + 10, y});
    }
  }
  return icons;
}

// The chart's icon belongs to the Bible's own set, which the library's
// current collection does not hold: the viewer finds it in the collection
// that does, with no error box in the way.
TEST_F(LibraryMedia, ThePictureIconOpensTheChartInThePictureViewer) {
  CRunningQuillan& quillan = *m_quillan;
  // Below the chart, in the text: the icon.
  const std::optional<int32_t> bottom = ChartBottom();
  ASSERT_TRUE(bottom.has_value()) << "the chart is not shown";
  const int32_t chartBottom = *bottom;
  const std::optional<platform::Rect> law = Region("Law");
  ASSERT_TRUE(law.has_value());
  // The two pages beside verses 2 and 3, then the chart's icon.
  const std::vector<platform::Rect> icons =
      IconsBelow(quillan.Settle(), law->left - 24, law->left, chartBottom + 8);
  ASSERT_GE(icons.size(), 3u) << "the icons are not shown: " << quillan.Picture("icons-missing");
  const platform::Rect* icon = &icons[2];
  ASSERT_TRUE(quillan.Click((icon->left + icon->right) / 2, (icon->top + icon->bottom) / 2));
  // The picture viewer shows the chart in place of Genesis, with no
  // message in the way.
  const std::string title = quillan.WaitForTitleOtherThan("Genesis");
  EXPECT_FALSE(title.empty()) << quillan.Program().Output();
  std::cout << "picture viewer: " << title << "\n";
  quillan.Picture("4-chart-in-the-picture-viewer");
  EXPECT_TRUE(quillan.OtherWindows().empty()) << quillan.Program().Output();
  EXPECT_EQ(quillan.Program().Output().find("Invalid editor input"), std::string::npos);
  // The chart's regions are still shown, now in the viewer.
  EXPECT_TRUE(Region("Law").has_value());
  quillan.Close();
}

TEST_F(LibraryMedia, TheMultimediaCommandOpensThePsalmsMediaInTheMultimediaViewer) {
  CRunningQuillan& quillan = *m_quillan;
  const std::optional<platform::Rect> poetry = Region("Poetry");
  ASSERT_TRUE(poetry.has_value());
  ASSERT_TRUE(
      quillan.Click((poetry->left + poetry->right) / 2, (poetry->top + poetry->bottom) / 2));
  ASSERT_TRUE(quillan.WaitForTitle("Psalms")) << quillan.Program().Output();
  quillan.Settle();
  // View, Multimedia.
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kAlt, 'a'}));
  ASSERT_TRUE(
      WaitFor([&] { return !quillan.OtherWindows().empty() || quillan.Program().Ended(); }));
  std::cout << testsupport::SaveSurface("library_media_5-view-menu",
                                        quillan.Server().Pixels(quillan.Server().Root()))
            << "\n";
  ASSERT_TRUE(programdriver::PressKeys({'u'}));
  const std::string title = quillan.WaitForTitleOtherThan("Psalms");
  EXPECT_FALSE(title.empty()) << quillan.Program().Output();
  std::cout << "multimedia viewer: " << title << "\n";
  // Its title names the Psalm and its verses: the library's Psalms hold
  // Psalm 23 alone, whose verses must not read as the first Psalm's
  // ("Psalms 1-3").
  EXPECT_NE(title.find("Psalms 23:1"), std::string::npos) << title;
  quillan.Picture("6-the-psalms-media");
  EXPECT_TRUE(quillan.OtherWindows().empty()) << quillan.Program().Output();
  // The reading is the place's one item, of one sound: the viewer plays it
  // with no playlist beside the player (a set that the library's own list
  // and the one registered for it both hold is listed once). A listed
  // reading would show its blue sound icon there.
  const platform::Image viewer = quillan.Settle();
  size_t listed = 0;
  for (uint32_t y = 60; y < viewer.height; ++y) {
    for (uint32_t x = viewer.width / 4 * 3; x < viewer.width; ++x) {
      const uint32_t pixel = viewer.pixels[static_cast<size_t>(y) * viewer.width + x];
      const int red = static_cast<int>((pixel >> 16) & 0xFF);
      const int blue = static_cast<int>(pixel & 0xFF);
      if (blue > red + 80) ++listed;
    }
  }
  EXPECT_LT(listed, 20u) << "a playlist is shown beside the one reading";
  quillan.Close();
}

// The page icons beside Genesis 1:2 and 1:3 open the library's page as
// HTML and as PDF in the HTML viewer, on the workbench page in place of
// Genesis, with no box in the way; Back returns to Genesis each time.
TEST_F(LibraryMedia, ThePageIconsOpenTheLibrarysPageAsHtmlAndAsPdf) {
  CRunningQuillan& quillan = *m_quillan;
  const std::optional<int32_t> bottom = ChartBottom();
  ASSERT_TRUE(bottom.has_value()) << "the chart is not shown";
  const int32_t chartBottom = *bottom;
  const std::optional<platform::Rect> law = Region("Law");
  ASSERT_TRUE(law.has_value());
  const std::vector<platform::Rect> icons =
      IconsBelow(quillan.Settle(), law->left - 24, law->left, chartBottom + 8);
  ASSERT_GE(icons.size(), 2u) << "the icons are not shown: "
                              << quillan.Picture("page-icons-missing");
  const struct {
    const char* step;
    size_t icon;
  } pages[] = {{"7-html-page", 0}, {"8-pdf-page", 1}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.step);
    const platform::Rect& icon = icons[page.icon];
    ASSERT_TRUE(quillan.Click((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
    const std::string title = quillan.WaitForTitleOtherThan("Genesis");
    std::cout << "page: " << title << "\n";
    // The page's heading and text in dark ink on white, where the chart
    // stood; the viewer lays the page out apart from the window, which
    // shows white until then.
    const auto ink = [&](const platform::Image& image) {
      return InkBelow(image, *law, chartBottom);
    };
    platform::Image settled;
    WaitFor([&] {
      settled = quillan.Settle();
      return ink(settled) > 200 || quillan.Program().Ended();
    });
    const std::string shown =
        testsupport::SaveSurface(std::string("library_media_") + page.step, settled);
    std::cout << "step " << page.step << ": " << shown << "\n";
    ASSERT_FALSE(title.empty()) << shown << "\n" << quillan.Program().Output();
    EXPECT_TRUE(quillan.OtherWindows().empty()) << shown;
    // The page stands in place of Genesis: the chart at its top is gone.
    EXPECT_FALSE(Region("Law").has_value()) << shown;
    EXPECT_GT(ink(settled), 200u) << "the page is not drawn: " << shown << "\n"
                                  << quillan.Program().Output();
    ASSERT_TRUE(programdriver::PressKeys({programdriver::kAlt, programdriver::kLeft}));
    ASSERT_TRUE(quillan.WaitForTitle("Genesis"));
    quillan.Settle();
  }
  quillan.Close();
}

// The user's own commands of the Help menu, from "USER_ACTIONS" in the
// user's personal data folder: a web address, here a page on the disk.
class LibraryMediaUserActions : public LibraryMedia {
 protected:
  static constexpr char kAction[] = "Library notes";

  // The user's commands (the lines of USER_ACTIONS), with the files they
  // need put into the user's folder.
  virtual std::string UserActions(const testenvironment::CTemporaryFolder& folder) {
    folder.Put(
        "notes/notes.html",
        "<html><head><title>Notes</title></head><body><h1>Notes on the library</h1>"
        "<p>Written by the reader beside the Bible: the chart, the reading of the Psalm and the "
        "pages about the library, all of them kept on this computer.</p>"
        "<h1>More notes</h1><p>Every line of this page is dark ink on white.</p></body></html>");
    return std::string("url\tall\tnotes\t") + kAction + "\tfile://" +
           folder.Native("notes/notes.html").string() + "\n" + "shell\tall\tnote\tWrite a note\t" +
           folder.Native("note.sh").string() + "\tGenesis $(DocId)\n";
  }

  // Opens the Help menu by its title, the menu bar's last (the rightmost
  // text along its top rows), and clicks the menu's row of text `row` of
  // the `rows` it shows; kCloseMenu closes the menu with Escape instead.
  static constexpr size_t kCloseMenu = ~size_t{0};
  testing::AssertionResult ChooseHelpRow(size_t row, size_t rows, const std::string& step) {
    CRunningQuillan& quillan = *m_quillan;
    const platform::Image window = quillan.Settle();
    int32_t helpRight = -1;
    for (uint32_t y = 4; y < 18 && y < window.height; ++y) {
      for (uint32_t x = 0; x < window.width / 2; ++x) {
        const uint32_t pixel = window.At(x, y);
        if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 100) {
          helpRight = std::max(helpRight, static_cast<int32_t>(x));
        }
      }
    }
    if (helpRight < 0)
      return testing::AssertionFailure() << "no menu bar: " << quillan.Picture("no-menu-bar");
    if (!quillan.Click(helpRight - 6, 11)) return testing::AssertionFailure() << "no click";
    const auto menu =
        programdriver::DrawnMenu(quillan.Server(), quillan.Program().Pid(), quillan.Window().id,
                                 [&] { return quillan.Program().Ended(); });
    std::cout << testsupport::SaveSurface("library_media_" + step,
                                          quillan.Server().Pixels(quillan.Server().Root()))
              << "\n";
    if (!menu.has_value()) {
      return testing::AssertionFailure() << "the Help menu did not open\n"
                                         << quillan.Program().Output();
    }
    const STopLevel& popup = menu->first;
    // The rows of text: the help's two entries, then the user's commands.
    const std::vector<int32_t> shown = programdriver::MenuTextRows(menu->second);
    if (shown.size() != rows) {
      return testing::AssertionFailure()
             << "the menu shows " << shown.size() << " rows, not " << rows;
    }
    if (row == kCloseMenu) {
      if (!programdriver::PressKeys({programdriver::kEscape}))
        return testing::AssertionFailure() << "no key";
      return testing::AssertionSuccess();
    }
    if (!programdriver::ClickAt(popup.x + static_cast<int32_t>(popup.width) / 2,
                                popup.y + shown[row])) {
      return testing::AssertionFailure() << "no click";
    }
    return testing::AssertionSuccess();
  }

  void Prepare() override {
    const testenvironment::CTemporaryFolder& folder = m_user->Folder();
    folder.Put("personal/USER_ACTIONS", "# the reader's own commands\n" + UserActions(folder));
    // A command of the user's: it writes what it is given.
    folder.Put("note.sh", "#!/bin/sh\nprintf '%s ' \"$@\" > '" +
                              folder.Native("note.txt").string() + ".part'\nmv '" +
                              folder.Native("note.txt").string() + ".part' '" +
                              folder.Native("note.txt").string() + "'\n");
    ::chmod(folder.Native("note.sh").c_str(), 0755);
    // The session's personal data folder, as the user's settings name it.
    const std::string error = m_user->NamePersonalFolder();
    ASSERT_TRUE(error.empty()) << error;
  }
};

// The Help menu ends with the user's commands: chosen by the mouse, the
// web address shows its page in the page viewer under the command's name,
// in place of Genesis; the program command runs with the open document's
// number.
TEST_F(LibraryMediaUserActions, AWebAddressAmongTheUsersCommandsOpensInThePageViewer) {
  CRunningQuillan& quillan = *m_quillan;
  const std::optional<int32_t> bottom = ChartBottom();
  ASSERT_TRUE(bottom.has_value()) << "the chart is not shown";
  const int32_t chartBottom = *bottom;
  const std::optional<platform::Rect> law = Region("Law");
  ASSERT_TRUE(law.has_value());

  const auto choose = [&](size_t row, const std::string& step) {
    return ChooseHelpRow(row, 4, step);
  };

  // The command started with the open document's number.
  const std::filesystem::path note = m_user->Folder().Native("note.txt");
  ASSERT_TRUE(choose(3, "9-help-menu"));
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(note) || quillan.Program().Ended(); }))
      << quillan.Program().Output();
  // "Genesis", then the number: two arguments, each followed by a space.
  const std::string written = m_user->Folder().Get("note.txt");
  const std::string number =
      written.size() > 9 ? written.substr(8, written.size() - 9) : std::string();
  EXPECT_TRUE(written.starts_with("Genesis ") && written.ends_with(" ") && !number.empty() &&
              number.find_first_not_of("0123456789") == std::string::npos)
      << written;

  ASSERT_TRUE(choose(2, "10-help-menu"));
  EXPECT_TRUE(quillan.WaitForTitle(kAction)) << quillan.Window().name << "\n"
                                             << quillan.Program().Output();
  // The page's text in dark ink on white where the chart stood; the viewer
  // lays the page out apart from the window, which shows white until then.
  const auto ink = [&](const platform::Image& image) { return InkBelow(image, *law, chartBottom); };
  // The chart's dark outlines count as ink too: the chart must be gone.
  const uint32_t chart = RegionColour("Law");
  platform::Image settled;
  WaitFor([&] {
    settled = quillan.Settle();
    const bool chartShown = programdriver::BoundsOf(settled, [chart](uint32_t pixel) {
                              return Near(pixel, chart);
                            }).has_value();
    return (ink(settled) > 200 && !chartShown) || quillan.Program().Ended();
  });
  const std::string page = testsupport::SaveSurface("library_media_11-users-page", settled);
  std::cout << "step 11-users-page: " << page << "\n";
  EXPECT_TRUE(quillan.OtherWindows().empty()) << page;
  EXPECT_FALSE(Region("Law").has_value()) << page;
  EXPECT_GT(ink(settled), 200u) << "the page is not drawn: " << page << "\n"
                                << quillan.Program().Output();
  quillan.Close();
}

// Documents from outside that cost more to draw than the viewer allows
// (testing/fuzz/corpus/): a PDF page of forms each drawing the one below
// ten times, an SVG picture of groups each using the one below ten times,
// an HTML page of two hundred chains of four nested tables.
class LibraryMediaCostlyDocuments : public LibraryMediaUserActions {
 protected:
  static constexpr const char* kDocuments[][2] = {{"Costly PDF", "pdfpage/forms-drawn-tenfold.pdf"},
                                                  {"Costly picture", "svgpicture/uses-tenfold.svg"},
                                                  {"Costly page", "htmlpage/table-chains"}};

  std::string UserActions(const testenvironment::CTemporaryFolder& folder) override {
    std::string actions;
    for (const auto& [name, seed] : kDocuments) {
      std::ifstream in(std::filesystem::path(SG_FUZZ_CORPUS) / seed, std::ios::binary);
      std::string bytes{std::istreambuf_iterator<char>(in), {}};
      const std::string file = std::filesystem::path(seed).filename().string();
      // A page's seed starts with its fuzz target's width byte.
      const bool page = file.find('.') == std::string::npos;
      const std::string path = "costly/" + file + (page ? ".html" : "");
      folder.Put(path, page ? bytes.substr(1) : bytes);
      actions += std::string("url\tall\tcostly\t") + name + "\tfile://" +
                 folder.Native(path).string() + "\n";
    }
    return actions;
  }
};

// Each document opens in the page viewer under its command's name and
// shows the viewer's message where the chart stood, the window answering
// all the while: the Help menu opens on a click while the document is
// drawn elsewhere, and the window closes when asked.
TEST_F(LibraryMediaCostlyDocuments, DocumentsTooCostlyToDrawShowTheMessageAndTheWindowAnswers) {
  CRunningQuillan& quillan = *m_quillan;
  ASSERT_TRUE(ChartBottom().has_value()) << "the chart is not shown";
  const std::optional<platform::Rect> law = Region("Law");
  ASSERT_TRUE(law.has_value());
  // The message stands in the middle of the viewer, lower than the chart
  // reached: ink down to the status bar.
  const auto ink = [&](const platform::Image& image) {
    return InkBelow(image, *law, static_cast<int32_t>(image.height) - 30);
  };
  const uint32_t chart = RegionColour("Law");
  for (size_t document = 0; document < std::size(kDocuments); ++document) {
    const std::string name = kDocuments[document][0];
    SCOPED_TRACE(name);
    const std::string step = std::to_string(12 + document) + "-costly";
    ASSERT_TRUE(ChooseHelpRow(2 + document, 2 + std::size(kDocuments), step + "-menu"));
    EXPECT_TRUE(quillan.WaitForTitle(name)) << quillan.Window().name << "\n"
                                            << quillan.Program().Output();
    EXPECT_TRUE(ChooseHelpRow(kCloseMenu, 2 + std::size(kDocuments), step + "-answers"));
    platform::Image settled;
    WaitFor([&] {
      settled = quillan.Settle();
      const bool chartShown = programdriver::BoundsOf(settled, [chart](uint32_t pixel) {
                                return Near(pixel, chart);
                              }).has_value();
      return (ink(settled) > 200 && !chartShown) || quillan.Program().Ended();
    });
    const std::string picture = testsupport::SaveSurface("library_media_" + step, settled);
    std::cout << "step " << step << ": " << picture << "\n";
    EXPECT_GT(ink(settled), 200u) << "the message is not shown: " << picture << "\n"
                                  << quillan.Program().Output();
    EXPECT_LT(ink(settled), 3000u) << "more than a line of text: " << picture;
    EXPECT_FALSE(quillan.Program().Ended()) << quillan.Program().Output();
  }
  quillan.Close();
}

// The window's pixels as they are now: a playing video never lets them
// settle.
platform::Image PixelsNow(CRunningQuillan& quillan) {
  return quillan.Server().Pixels(quillan.Window().id);
}

// Pixels of the test pattern's cyan and magenta bars left of the playlist,
// the fewer of the two.
size_t ColourBars(const platform::Image& image) {
  size_t cyan = 0;
  size_t magenta = 0;
  for (uint32_t y = 60; y + 40 < image.height; ++y) {
    for (uint32_t x = image.width / 3; x < image.width / 4 * 3 - 8; ++x) {
      const uint32_t pixel = image.At(x, y);
      const int red = static_cast<int>((pixel >> 16) & 0xFF);
      const int green = static_cast<int>((pixel >> 8) & 0xFF);
      const int blue = static_cast<int>(pixel & 0xFF);
      if (red < 70 && green > 140 && blue > 140) ++cyan;
      if (red > 140 && green < 70 && blue > 140) ++magenta;
    }
  }
  return std::min(cyan, magenta);
}

// The middle of each row of text in the playlist (the editor's right
// quarter), top first.
std::vector<int32_t> PlaylistRows(const platform::Image& image) {
  std::vector<int32_t> rows;
  int32_t first = -1;
  for (uint32_t y = 56; y < image.height && y < 400; ++y) {
    bool text = false;
    for (uint32_t x = image.width / 4 * 3 + 40; x + 60 < image.width && !text; ++x) {
      const uint32_t pixel = image.At(x, y);
      text = (pixel & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) > 0xC0 && ((pixel >> 16) & 0xFF) > 0xC0;
    }
    if (text && first < 0) first = static_cast<int32_t>(y);
    if (!text && first >= 0) {
      rows.push_back((first + static_cast<int32_t>(y)) / 2);
      first = -1;
    }
  }
  return rows;
}

// Genesis 1 holds the library's video clip: the Multimedia command lists
// it first, before the chart of the chapter, and the viewer starts on it,
// showing the test pattern's colour bars. A click on the chart's entry and
// Return show the chart in its place; a click on the clip's entry and
// Return play the clip again.
TEST_F(LibraryMedia, GenesisListsTheVideoClipWhichPlaysInTheMultimediaViewer) {
  CRunningQuillan& quillan = *m_quillan;
  // The reader first follows the chart's Law to Genesis 1:1-5.
  const std::optional<platform::Rect> law = Region("Law");
  ASSERT_TRUE(law.has_value());
  ASSERT_TRUE(quillan.Click((law->left + law->right) / 2, (law->top + law->bottom) / 2));
  ASSERT_TRUE(quillan.WaitForTitle("Genesis"));
  quillan.Settle();
  // View, Multimedia.
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kAlt, 'a'}));
  ASSERT_TRUE(
      WaitFor([&] { return !quillan.OtherWindows().empty() || quillan.Program().Ended(); }));
  ASSERT_TRUE(programdriver::PressKeys({'u'}));
  const std::string title = quillan.WaitForTitleOtherThan("Genesis");
  ASSERT_FALSE(title.empty()) << quillan.Program().Output();
  std::cout << "multimedia viewer: " << title << "\n";
  platform::Image shown;
  const auto bars = [&] {
    return WaitFor([&] {
             shown = PixelsNow(quillan);
             // The playlist beside the video, painted too.
             return (ColourBars(shown) > 2000 && !PlaylistRows(shown).empty()) ||
                    quillan.Program().Ended();
           }) &&
           !quillan.Program().Ended();
  };
  const bool clipShown = bars();
  std::cout << "step 12-genesis-media: "
            << testsupport::SaveSurface("library_media_12-genesis-media", shown) << "\n";
  ASSERT_TRUE(clipShown) << "the clip does not play: " << quillan.Program().Output();
  const std::vector<int32_t> rows = PlaylistRows(shown);
  // The clip, the chart and its region of Genesis 1.
  ASSERT_GE(rows.size(), 2u) << "the playlist shows " << rows.size() << " rows";
  // The titles are drawn as letters: a title whose letters were drawn as
  // boxes shows, along the boxes' top edge, one light run for each box
  // (the page's two titles have over twenty letters; letters drawn as
  // letters give at most a few runs in a line of pixels). The list's ground, below its rows,
  // reaches from the right edge to the player, whose clip is left out.
  const uint32_t middle = shown.height / 2;
  uint32_t listLeft = shown.width - 5;
  while (listLeft > 0 && shown.At(listLeft - 1, middle) == shown.At(shown.width - 5, middle))
    --listLeft;
  size_t mostRuns = 0;
  for (const int32_t row : rows) {
    for (int32_t y = row - 6; y <= row + 6; ++y) {
      // The selected row's light ground is left out.
      if ((shown.At(shown.width - 8, static_cast<uint32_t>(y)) & 0xFF) > 0x80) continue;
      size_t runs = 0;
      uint32_t run = 0;
      for (uint32_t x = listLeft + 40; x + 60 < shown.width; ++x) {
        const uint32_t pixel = shown.At(x, static_cast<uint32_t>(y));
        const bool light =
            (pixel & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) > 0xC0 && ((pixel >> 16) & 0xFF) > 0xC0;
        run = light ? run + 1 : 0;
        if (run == 4) ++runs;
      }
      mostRuns = std::max(mostRuns, runs);
    }
  }
  EXPECT_LT(mostRuns, 12u) << "the titles are drawn as boxes";

  const int32_t listX = static_cast<int32_t>(shown.width) / 8 * 7;
  ASSERT_TRUE(quillan.Click(listX, rows[1]) && programdriver::PressKeys({programdriver::kReturn}));
  EXPECT_TRUE(WaitFor([&] {
    shown = PixelsNow(quillan);
    return (ColourBars(shown) < 100 &&
            programdriver::BoundsOf(shown,
                                    [](uint32_t pixel) { return Near(pixel, RegionColour("Law")); })
                .has_value()) ||
           quillan.Program().Ended();
  })) << "the chart is not shown";
  std::cout << "step 13-the-chart-chosen: "
            << testsupport::SaveSurface("library_media_13-the-chart-chosen", shown) << "\n";

  ASSERT_TRUE(quillan.Click(listX, rows[0]) && programdriver::PressKeys({programdriver::kReturn}));
  const bool again = bars();
  std::cout << "step 14-the-clip-again: "
            << testsupport::SaveSurface("library_media_14-the-clip-again", shown) << "\n";
  EXPECT_TRUE(again) << "the clip does not play again";
  EXPECT_TRUE(quillan.OtherWindows().empty()) << quillan.Program().Output();
  quillan.Close();
}

// Sound goes to a file, as the test's wave-out device writes it.
class LibraryMediaSoundToAFile : public LibraryMedia {
 protected:
  void Prepare() override { m_user->SetVariable("SG_WAVE_OUT", "file:" + Played().string()); }
  std::filesystem::path Played() const { return m_user->Folder().Native("played.wav"); }
};

// The multimedia list of Psalm 23 starts on the reading's first verse and
// plays it: the sound written is that verse, a few seconds, not the whole
// reading of six verses.
TEST_F(LibraryMediaSoundToAFile, ThePsalmsMultimediaListPlaysTheFirstVerse) {
  CRunningQuillan& quillan = *m_quillan;
  const std::optional<platform::Rect> poetry = Region("Poetry");
  ASSERT_TRUE(poetry.has_value());
  ASSERT_TRUE(
      quillan.Click((poetry->left + poetry->right) / 2, (poetry->top + poetry->bottom) / 2));
  ASSERT_TRUE(quillan.WaitForTitle("Psalms")) << quillan.Program().Output();
  quillan.Settle();
  ASSERT_FALSE(std::filesystem::exists(Played())) << "sound before the list opened";
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kAlt, 'a'}));
  ASSERT_TRUE(
      WaitFor([&] { return !quillan.OtherWindows().empty() || quillan.Program().Ended(); }));
  ASSERT_TRUE(programdriver::PressKeys({'u'}));
  EXPECT_FALSE(quillan.WaitForTitleOtherThan("Psalms").empty()) << quillan.Program().Output();
  EXPECT_TRUE(WaitFor([&] {
    return std::filesystem::exists(Played()) || quillan.Program().Ended();
  })) << "nothing played: "
      << quillan.Program().Output();
  quillan.Picture("15-psalm-23-played");
  // The file: RIFF header, the 16-byte format (bytes per second at 28),
  // then the data's length at 40.
  const std::string wave = m_user->Folder().Get("played.wav");
  ASSERT_GE(wave.size(), 44u);
  const auto word = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(wave[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(wave[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(wave[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(wave[at + 3])) << 24;
  };
  ASSERT_EQ(wave.substr(36, 4), "data");
  ASSERT_GT(word(28), 0u);
  const double seconds = static_cast<double>(word(40)) / word(28);
  EXPECT_GT(seconds, 1.0);
  EXPECT_LT(seconds, 8.0) << "more than the first verse played";
  quillan.Close();
}

// Psalms that start long before Psalm 23, as a whole Bible's do: the
// chart's Poetry opens the book at Psalm 23, marked, with the caret left at
// the book's first verse; the Multimedia command lists the Psalm's reading
// all the same and plays it.
class LibraryMediaWholePsalms : public LibraryMediaSoundToAFile {
 protected:
  std::string BibleText() override {
    const std::string bible = Bible();
    const size_t psalm = bible.find("$$$Psalms 23:1");
    std::string before;
    for (const int chapter : {1, 2, 22}) {
      for (int verse = 1; verse <= 3; ++verse) {
        before += "$$$Psalms " + std::to_string(chapter) + ":" + std::to_string(verse) +
                  "\nBlessed is the man, psalm " + std::to_string(chapter) + " verse " +
                  std::to_string(verse) + ".\n";
      }
    }
    return bible.substr(0, psalm) + before + bible.substr(psalm) +
           "$$$Psalms 24:1\nThe earth is the LORD's, and the fulness thereof.\n";
  }
};

TEST_F(LibraryMediaWholePsalms, ThePsalmsMultimediaCommandPlaysTheReadingOfPsalm23) {
  CRunningQuillan& quillan = *m_quillan;
  const std::optional<platform::Rect> poetry = Region("Poetry");
  ASSERT_TRUE(poetry.has_value());
  ASSERT_TRUE(
      quillan.Click((poetry->left + poetry->right) / 2, (poetry->top + poetry->bottom) / 2));
  ASSERT_TRUE(quillan.WaitForTitle("Psalms")) << quillan.Program().Output();
  quillan.Picture("18-whole-psalms-at-psalm-23");
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kAlt, 'a'}));
  ASSERT_TRUE(
      WaitFor([&] { return !quillan.OtherWindows().empty() || quillan.Program().Ended(); }));
  ASSERT_TRUE(programdriver::PressKeys({'u'}));
  const std::string title = quillan.WaitForTitleOtherThan("Psalms");
  EXPECT_FALSE(title.empty()) << "the multimedia viewer did not open: "
                              << quillan.Picture("19-no-psalm-media") << "\n"
                              << quillan.Program().Output();
  std::cout << "multimedia viewer: " << title << "\n";
  EXPECT_TRUE(WaitFor([&] {
    return std::filesystem::exists(Played()) || quillan.Program().Ended();
  })) << "nothing played: "
      << quillan.Program().Output();
  quillan.Picture("19-whole-psalms-played");
  quillan.Close();
}

// The topical Bible's topic of the Bible shows an icon of the chart beside
// its heading: a click on it opens the chart in the picture viewer.
TEST_F(LibraryMedia, TheTopicOfTheBibleShowsTheChartsIconWhichOpensThePictureViewer) {
  CRunningQuillan& quillan = *m_quillan;
  // The research area's category "Reference Works", its one work, the
  // work's first topic.
  constexpr platform::Point kReferenceWorksRow{75, 199};
  ASSERT_TRUE(quillan.Click(kReferenceWorksRow.x, kReferenceWorksRow.y) &&
              quillan.Click(kReferenceWorksRow.x, kReferenceWorksRow.y));
  quillan.Settle();
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kReturn}));
  quillan.Settle();
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kReturn}));
  ASSERT_TRUE(quillan.WaitForTitle("BIBLE")) << quillan.Picture("topic-not-opened");
  const std::string topic = quillan.Picture("16-the-topic-of-the-bible");
  EXPECT_FALSE(Region("Law").has_value()) << topic;
  // The icon stands above the heading, at the text's left edge; the
  // editor's text starts right of the research area.
  const platform::Image shown = quillan.Settle();
  const int32_t editor = static_cast<int32_t>(shown.width) / 3;
  const std::vector<platform::Rect> icons = IconsBelow(shown, editor, editor + 30, 50);
  ASSERT_FALSE(icons.empty()) << "no icon: " << topic;
  const platform::Rect& icon = icons.front();
  ASSERT_TRUE(quillan.Click((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
  // The picture viewer shows the chart in place of the topic, its
  // regions in their colours, with no message in the way.
  EXPECT_TRUE(WaitFor([&] { return Region("Law").has_value() || quillan.Program().Ended(); }))
      << quillan.Picture("chart-not-shown") << "\n"
      << quillan.Program().Output();
  quillan.Picture("17-the-chart-from-the-topic");
  EXPECT_TRUE(quillan.OtherWindows().empty()) << quillan.Program().Output();
  quillan.Close();
}

// A right click on every region of the chart and on every entry of the
// multimedia list leaves the program running: the chart of the Bible's own
// set has no language of its own, which the region's tip, shown while the
// pointer rests there, must not ask the system for. Escape closes what the
// click opened.
TEST_F(LibraryMedia, ARightClickOnEveryRegionAndMediaItemLeavesTheProgramRunning) {
  CRunningQuillan& quillan = *m_quillan;
  const auto rightClick = [&](int32_t x, int32_t y, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(quillan.Click(x, y, 3));
    // The region's tip or a menu comes up, unless the program ends; a
    // place that shows neither is left after a while.
    WaitFor([&] { return !quillan.OtherWindows().empty() || quillan.Program().Ended(); },
            std::chrono::seconds(20));
    const std::string screen = testsupport::SaveSurface(
        "library_media_right-click-" + what, quillan.Server().Pixels(quillan.Server().Root()));
    ASSERT_FALSE(quillan.Program().Ended()) << screen << "\n" << quillan.Program().Output();
    ASSERT_TRUE(programdriver::PressKeys({programdriver::kEscape}));
    quillan.Settle();
    ASSERT_FALSE(quillan.Program().Ended()) << quillan.Program().Output();
  };
  const auto everyRegion = [&](const std::string& where) {
    for (const samplelibrary::SChartRegion& each : samplelibrary::ChartRegions()) {
      const std::optional<platform::Rect> region = Region(each.label);
      ASSERT_TRUE(region.has_value())
          << each.label << ": " << quillan.Picture("region-missing-" + where);
      ASSERT_NO_FATAL_FAILURE(rightClick((region->left + region->right) / 2,
                                         (region->top + region->bottom) / 2,
                                         where + "-" + each.label));
    }
  };

  // The picture viewer, from the chart's icon below Genesis 1:3.
  const std::optional<int32_t> bottom = ChartBottom();
  ASSERT_TRUE(bottom.has_value()) << "the chart is not shown";
  const std::optional<platform::Rect> law = Region("Law");
  ASSERT_TRUE(law.has_value());
  const std::vector<platform::Rect> icons =
      IconsBelow(quillan.Settle(), law->left - 24, law->left, *bottom + 8);
  ASSERT_GE(icons.size(), 3u) << "the icons are not shown: " << quillan.Picture("icons-missing");
  ASSERT_TRUE(
      quillan.Click((icons[2].left + icons[2].right) / 2, (icons[2].top + icons[2].bottom) / 2));
  ASSERT_FALSE(quillan.WaitForTitleOtherThan("Genesis").empty()) << quillan.Program().Output();
  ASSERT_TRUE(WaitFor([&] { return Region("Law").has_value() || quillan.Program().Ended(); }));
  ASSERT_NO_FATAL_FAILURE(everyRegion("picture-viewer"));

  // The multimedia viewer of Genesis 1: every entry of its list, then the
  // chart's regions shown there.
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kAlt, programdriver::kLeft}));
  ASSERT_TRUE(quillan.WaitForTitle("Genesis"));
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kAlt, 'a'}));
  ASSERT_TRUE(
      WaitFor([&] { return !quillan.OtherWindows().empty() || quillan.Program().Ended(); }));
  ASSERT_TRUE(programdriver::PressKeys({'u'}));
  ASSERT_FALSE(quillan.WaitForTitleOtherThan("Genesis").empty()) << quillan.Program().Output();
  platform::Image shown;
  ASSERT_TRUE(WaitFor([&] {
                shown = PixelsNow(quillan);
                return PlaylistRows(shown).size() >= 2 || quillan.Program().Ended();
              }) &&
              !quillan.Program().Ended())
      << quillan.Program().Output();
  const std::vector<int32_t> rows = PlaylistRows(shown);
  const int32_t listX = static_cast<int32_t>(shown.width) / 8 * 7;
  for (size_t row = 0; row < rows.size(); ++row) {
    ASSERT_NO_FATAL_FAILURE(rightClick(listX, rows[row], "multimedia-list-" + std::to_string(row)));
  }
  ASSERT_TRUE(quillan.Click(listX, rows[1]) && programdriver::PressKeys({programdriver::kReturn}));
  ASSERT_TRUE(WaitFor([&] {
    return programdriver::BoundsOf(PixelsNow(quillan),
                                   [](uint32_t pixel) { return Near(pixel, RegionColour("Law")); })
               .has_value() ||
           quillan.Program().Ended();
  })) << quillan.Program().Output();
  ASSERT_NO_FATAL_FAILURE(everyRegion("multimedia-viewer"));
  quillan.Close();
}

}  // namespace
}  // namespace library_media_test
