// What changes while Quillan runs reaches it, on the test display: a font
// configuration of the user's that appears makes the research area's
// texts in the new face; the desktop's resolution (Xft.dpi) sizes the menu
// bar, the document's text and the search field, at start and when it
// changes; a default printer added at the print scheduler
// enables the research area's print commands; accessibility switched on
// in the options starts the screen reader and brings its menu, switched
// off stops it; the right button opens the document editor's context
// menu, which shows Synchronize for plain text and Synchronize Link for a
// link, never both.
//
// The test looks at the server from outside, as the user does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "guiwindow/desktopresolution.h"
#include "guiwindow/testdisplay.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "programdriver/programdriver.h"
#include "programdriver/runningprogram.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"

namespace live_changes_test {
namespace {

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;
using testsupport::CDesktopResolution;

constexpr char kTitle[] = "Sorrelgate Library";
constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of "
    "the deep.\n";
constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:1</def> </entryFree>\n";

// The research area's search bar in a new user's window.
constexpr platform::Point kSearchBar{132, 64};
// F2, which opens the options.
constexpr uint32_t kF2 = 0xFFBF;
// Places in the options dialog: the accessibility page's tab and the box
// that switches accessibility on and off.
constexpr platform::Point kAccessibilityTab{310, 20};
constexpr platform::Point kEnabledBox{24, 50};
constexpr platform::Point kOkButton{327, 399};
// The print button of the tool bar above the research area's document, in
// a new user's window.
constexpr platform::Point kPrintButton{70, 158};

// The program started for the user, with its workbench window shown and
// painted; other windows of the program moved out of the way.
class CRunningQuillan : public programdriver::CRunningProgram {
 public:
  CRunningQuillan(testsupport::CTestDisplay& display, CProgramUser& user,
                  const std::vector<std::string>& arguments = {})
      : CRunningProgram(display.GetName(), SG_QUILLAN_PROGRAM, arguments, user.Environment(),
                        kTitle) {}
};

// The pixels of a rectangle that differ between two pictures of one size.
size_t ChangedPixels(const platform::Image& a, const platform::Image& b,
                     const platform::Rect& where) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  size_t changed = 0;
  for (uint32_t y = static_cast<uint32_t>(where.top);
       y < std::min(static_cast<uint32_t>(where.bottom), a.height); ++y) {
    for (uint32_t x = static_cast<uint32_t>(where.left);
         x < std::min(static_cast<uint32_t>(where.right), a.width); ++x) {
      if (a.pixels[y * a.width + x] != b.pixels[y * a.width + x]) ++changed;
    }
  }
  return changed;
}

TEST(QuillanLiveChanges, AFontConfigurationThatAppearsReachesTheResearchAreasTexts) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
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
  const platform::Rect area{0, static_cast<int32_t>(before.height / 10),
                            static_cast<int32_t>(before.width / 3),
                            static_cast<int32_t>(before.height)};
  user.Folder().Put(
      "config/fontconfig/fonts.conf",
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

// The height of the menu bar's first label ("Bibliothek"): the rows of
// dark ink from the window's top, from the first that has some to the
// first after it that has none.
int32_t MenuLabelHeight(const platform::Image& window) {
  const auto inked = [&](uint32_t y) {
    for (uint32_t x = 0; x < std::min(window.width, 100u); ++x) {
      const uint32_t pixel = window.pixels[y * window.width + x];
      if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 60) return true;
    }
    return false;
  };
  uint32_t y = 0;
  while (y < window.height && y < 40 && !inked(y)) ++y;
  const uint32_t top = y;
  while (y < window.height && inked(y)) ++y;
  return static_cast<int32_t>(y - top);
}

// Started on a desktop set to 144 pixels per inch, the menu bar writes in
// a font half as large again as at 96; set back to 96 while Quillan runs,
// the bar follows within the settings' next look.
TEST(QuillanLiveChanges, TheMenuBarFollowsTheDesktopsResolution) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "live-resolution");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  ASSERT_TRUE(display.Open()) << display.GetName();
  CDesktopResolution resolution(display.GetName());
  ASSERT_TRUE(resolution.Set(144));
  CRunningQuillan quillan(display, user);
  ASSERT_TRUE(quillan.Show());
  const platform::Image large = quillan.Settle();
  std::cout << testsupport::SaveSurface("live_resolution_144", large) << "\n";
  ASSERT_TRUE(resolution.Set(96));
  platform::Image standard;
  WaitFor([&] {
    standard = quillan.Server().Pixels(quillan.Window().id);
    return MenuLabelHeight(standard) < MenuLabelHeight(large) || quillan.Program().Ended();
  });
  standard = quillan.Settle();
  std::cout << testsupport::SaveSurface("live_resolution_96", standard) << "\n";
  // "Bibliothek" from the top of its letters to their foot: half as high
  // again at 144 as at 96.
  EXPECT_GE(MenuLabelHeight(large) * 4, MenuLabelHeight(standard) * 5)
      << MenuLabelHeight(large) << " against " << MenuLabelHeight(standard);
  EXPECT_GT(MenuLabelHeight(standard), 5);
  quillan.Close();
}

// What a user reads at a resolution: the letters of the document's first
// line and of a word typed into the search field, measured from a picture
// of the window.
struct SReading {
  // Ink rows [top, bottom) of the document's first line.
  int32_t lineTop = 0;
  int32_t lineBottom = 0;
  // The search field's white inside, and the rows of its word's ink.
  int32_t fieldTop = 0;
  int32_t fieldBottom = 0;
  int32_t wordTop = 0;
  int32_t wordBottom = 0;
  int32_t LineHeight() const { return lineBottom - lineTop; }
  int32_t WordHeight() const { return wordBottom - wordTop; }
};

std::ostream& operator<<(std::ostream& out, const SReading& reading) {
  return out << "line " << reading.lineTop << "-" << reading.lineBottom << ", field "
             << reading.fieldTop << "-" << reading.fieldBottom << ", word " << reading.wordTop
             << "-" << reading.wordBottom;
}

// Text's near-black, not the teal of a verse number nor a control's grey.
bool IsInk(uint32_t pixel) {
  return std::max({(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF}) < 110;
}
bool IsWhite(uint32_t pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }

// The rows [top, bottom) of the first band of ink at or below `where.top`
// in the columns of `where`; an empty band when there is none.
std::pair<int32_t, int32_t> FirstInk(const platform::Image& picture, const platform::Rect& where) {
  const auto inked = [&](int32_t y) {
    for (int32_t x = std::max(where.left, 0);
         x < std::min<int32_t>(where.right, static_cast<int32_t>(picture.width)); ++x) {
      if (IsInk(picture.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))) return true;
    }
    return false;
  };
  const int32_t bottom = std::min<int32_t>(where.bottom, static_cast<int32_t>(picture.height));
  int32_t y = std::max(where.top, 0);
  while (y < bottom && !inked(y)) ++y;
  const int32_t top = y;
  while (y < bottom && inked(y)) ++y;
  return {top, y};
}

// The rows [top, bottom) from the first row with ink in `where` to the
// last (a letter's accent stands apart from it); empty when there is none.
std::pair<int32_t, int32_t> InkExtent(const platform::Image& picture, const platform::Rect& where) {
  const std::pair<int32_t, int32_t> first = FirstInk(picture, where);
  std::pair<int32_t, int32_t> extent = first;
  for (auto next = first; next.second > next.first;
       next = FirstInk(picture, {where.left, next.second, where.right, where.bottom})) {
    extent.second = next.second;
  }
  return extent;
}

// The rightmost column with ink in `where` (its left edge when none).
int32_t LastInkedColumn(const platform::Image& picture, const platform::Rect& where) {
  for (int32_t x = std::min<int32_t>(where.right, static_cast<int32_t>(picture.width)) - 1;
       x > where.left; --x) {
    for (int32_t y = std::max(where.top, 0);
         y < std::min<int32_t>(where.bottom, static_cast<int32_t>(picture.height)); ++y) {
      if (IsInk(picture.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))) return x;
    }
  }
  return where.left;
}

// The first run of at least ten white rows in a column, from the top down
// to `below`: [top, bottom), empty when there is none.
std::pair<int32_t, int32_t> WhiteRun(const platform::Image& picture, int32_t x, int32_t below) {
  int32_t top = 0;
  for (int32_t y = 0; y < std::min<int32_t>(below, picture.height); ++y) {
    if (!IsWhite(picture.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))) {
      top = y + 1;
    } else if (y + 1 - top >= 10 &&
               (y + 1 == static_cast<int32_t>(picture.height) ||
                !IsWhite(picture.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y + 1))))) {
      return {top, y + 1};
    }
  }
  return {0, 0};
}

// The research area fills the window's left third: its search field is the
// first white box in it from the top, the word's letters at its left end.
// The document's page is the white right of it, below the tool bar.
SReading Read(const platform::Image& window) {
  SReading reading;
  const auto [fieldTop, fieldBottom] = WhiteRun(window, static_cast<int32_t>(window.width) / 8,
                                                static_cast<int32_t>(window.height) / 4);
  reading.fieldTop = fieldTop;
  reading.fieldBottom = fieldBottom;
  // The field has the focus: its caret, a line as high as the field, stands
  // right of the word.
  const int32_t caret =
      LastInkedColumn(window, {2, fieldTop, static_cast<int32_t>(window.width) / 8, fieldBottom});
  std::tie(reading.wordTop, reading.wordBottom) =
      InkExtent(window, {2, fieldTop, caret, fieldBottom});
  const int32_t pageColumn = static_cast<int32_t>(window.width) - 60;
  const int32_t pageTop = WhiteRun(window, pageColumn, static_cast<int32_t>(window.height)).first;
  int32_t pageLeft = static_cast<int32_t>(window.width) / 3;
  while (pageLeft < pageColumn &&
         !IsWhite(window.At(static_cast<uint32_t>(pageLeft), static_cast<uint32_t>(pageTop + 2))))
    ++pageLeft;
  std::tie(reading.lineTop, reading.lineBottom) =
      FirstInk(window, {pageLeft + 2, pageTop, pageColumn, static_cast<int32_t>(window.height)});
  return reading;
}

// Started on a desktop of 96 pixels per inch, set to 144 while Quillan
// runs, back to 96, then started again at 144: the document's text and the
// search field's follow each time, half as large again at 144, and the
// field grows with its text so that none of it is cut off.
TEST(QuillanLiveChanges, TheDocumentAndTheSearchFieldFollowTheDesktopsResolution) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "live-document-resolution");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  ASSERT_TRUE(display.Open()) << display.GetName();
  CDesktopResolution resolution(display.GetName());
  // A word typed into the search field.
  const auto typeWord = [](CRunningQuillan& quillan) {
    const platform::Image before = quillan.Settle();
    const SReading empty = Read(before);
    const int32_t middle = (empty.fieldTop + empty.fieldBottom) / 2;
    ASSERT_TRUE(programdriver::ClickAt(quillan.Window().x + static_cast<int32_t>(before.width) / 8,
                                       quillan.Window().y + middle))
        << empty;
    // "Ägypten": an accent above the capitals and letters below the line.
    ASSERT_TRUE(programdriver::TypeText("\xC3\x84gypten"));
    ASSERT_TRUE(WaitFor([&] {
      return Read(quillan.Server().Pixels(quillan.Window().id)).WordHeight() > 0 ||
             quillan.Program().Ended();
    })) << testsupport::SaveSurface("live_dpi_no_word", quillan.Settle());
  };
  // Waits for the window to show a reading of another size than `from`.
  const auto changedFrom = [](CRunningQuillan& quillan, const SReading& from) {
    WaitFor([&] {
      const SReading now = Read(quillan.Server().Pixels(quillan.Window().id));
      return now.LineHeight() != from.LineHeight() || now.WordHeight() != from.WordHeight() ||
             quillan.Program().Ended();
    });
    return quillan.Settle();
  };
  const auto expectHalfAsLargeAgain = [](const SReading& large, const SReading& standard) {
    EXPECT_GT(standard.LineHeight(), 5) << standard;
    EXPECT_GT(standard.WordHeight(), 5) << standard;
    for (const auto& [big, small] : {std::pair{large.LineHeight(), standard.LineHeight()},
                                     std::pair{large.WordHeight(), standard.WordHeight()}}) {
      EXPECT_GE(big * 10, small * 13) << large << " against " << standard;
      EXPECT_LE(big * 10, small * 17) << large << " against " << standard;
    }
  };
  // The word stands inside the field, with white rows above its accent and
  // below its descenders: nothing of it is cut off.
  const auto expectWholeWord = [](const SReading& reading) {
    EXPECT_GE(reading.wordTop, reading.fieldTop + 2) << reading;
    EXPECT_LE(reading.wordBottom, reading.fieldBottom - 2) << reading;
  };

  platform::Image standard;
  platform::Image live;
  platform::Image back;
  {
    CRunningQuillan quillan(display, user);
    ASSERT_TRUE(quillan.Show());
    typeWord(quillan);
    if (HasFatalFailure()) return;
    standard = quillan.Settle();
    std::cout << testsupport::SaveSurface("live_dpi_96", standard) << ": " << Read(standard)
              << "\n";
    ASSERT_TRUE(resolution.Set(144));
    live = changedFrom(quillan, Read(standard));
    std::cout << testsupport::SaveSurface("live_dpi_144_live", live) << ": " << Read(live) << "\n";
    ASSERT_TRUE(resolution.Set(96));
    back = changedFrom(quillan, Read(live));
    std::cout << testsupport::SaveSurface("live_dpi_96_again", back) << ": " << Read(back) << "\n";
    quillan.Close();
  }
  expectHalfAsLargeAgain(Read(live), Read(standard));
  for (const SReading& each : {Read(standard), Read(live), Read(back)}) expectWholeWord(each);
  // Back at 96 the window is as it was, to the pixel.
  EXPECT_EQ(ChangedPixels(standard, back,
                          {0, 0, static_cast<int32_t>(standard.width),
                           static_cast<int32_t>(standard.height)}),
            0u);

  ASSERT_TRUE(resolution.Set(144));
  CRunningQuillan quillan(display, user);
  ASSERT_TRUE(quillan.Show());
  typeWord(quillan);
  if (HasFatalFailure()) return;
  const platform::Image started = quillan.Settle();
  std::cout << testsupport::SaveSurface("live_dpi_144_start", started) << ": " << Read(started)
            << "\n";
  expectHalfAsLargeAgain(Read(started), Read(standard));
  expectWholeWord(Read(started));
  EXPECT_EQ(Read(started).LineHeight(), Read(live).LineHeight());
  EXPECT_EQ(Read(started).WordHeight(), Read(live).WordHeight());
  quillan.Close();
}

// A print scheduler of the test's own: its configuration, spool, logs and
// socket in a folder of its own, no printer at first; it ends with the
// object.
class CPrintScheduler {
 public:
  static constexpr char kScheduler[] = "/usr/sbin/cupsd";
  static constexpr char kAdministration[] = "/usr/sbin/lpadmin";
  static constexpr char kStatus[] = "/usr/bin/lpstat";
  static bool IsInstalled() {
    return ::access(kScheduler, X_OK) == 0 && ::access(kAdministration, X_OK) == 0 &&
           ::access(kStatus, X_OK) == 0;
  }

  CPrintScheduler() {
    const std::string root = m_folder.Native().string();
    m_folder.Put(
        "conf/cupsd.conf",
        "Listen " + Socket() +
            "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
            // Changes go to the configuration files at once.
            "DirtyCleanInterval 0\n"
            "Printcap " +
            root +
            "/state/printcap\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    m_folder.Put("conf/cups-files.conf",
                 "ServerRoot " + root + "/conf\nRequestRoot " + root + "/spool\nTempDir " + root +
                     "/spool/tmp\nCacheDir " + root + "/cache\nStateDir " + root +
                     "/state\nErrorLog " + root + "/log/error_log\nAccessLog " + root +
                     "/log/access_log\nPageLog " + root +
                     "/log/page_log\nFileDevice Yes\nSandboxing Relaxed\n");
    for (const char* folder : {"spool/tmp", "cache", "state", "log"}) {
      std::filesystem::create_directories(m_folder.Native(folder));
    }
    m_scheduler.emplace(
        kScheduler,
        std::vector<std::string>{"-f", "-c", m_folder.Native("conf/cupsd.conf").string(), "-s",
                                 m_folder.Native("conf/cups-files.conf").string()},
        std::vector<std::string>{});
  }
  // False when the scheduler ended before its socket was there.
  bool Listening() {
    return m_scheduler->Started() && WaitFor([&] {
             return m_scheduler->Ended() ||
                    std::filesystem::is_socket(std::filesystem::path(Socket()));
           }) &&
           !m_scheduler->Ended();
  }
  std::string Socket() const { return m_folder.Native("socket").string(); }
  std::string Configuration() const { return m_folder.Native("conf").string(); }
  std::string Log() const {
    std::string log;
    if (FILE* file = std::fopen(m_folder.Native("log/error_log").c_str(), "r"); file != nullptr) {
      char buffer[4096];
      for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        log.append(buffer, read);
      std::fclose(file);
    }
    return log;
  }

 private:
  testenvironment::CTemporaryFolder m_folder;
  std::optional<CProgram> m_scheduler;
};

// The pixels of a menu's picture written in black, inside its border (a
// disabled entry is grey).
size_t BlackPixels(const platform::Image& menu) {
  size_t black = 0;
  for (uint32_t y = 3; y + 3 < menu.height; ++y) {
    for (uint32_t x = 3; x + 3 < menu.width; ++x) {
      const uint32_t pixel = menu.pixels[y * menu.width + x];
      black += ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 40;
    }
  }
  return black;
}

// Waits for a menu of the program's to show, other than its workbench
// window, and gives its pixels once they stay the same.
bool ShownMenu(CRunningQuillan& quillan, platform::Image& picture) {
  const auto menu =
      programdriver::DrawnMenu(quillan.Server(), quillan.Program().Pid(), quillan.Window().id,
                               [&] { return quillan.Program().Ended(); });
  picture = menu.has_value() ? menu->second : platform::Image{};
  return menu.has_value();
}

TEST(QuillanLiveChanges, TheRightButtonOpensTheEditorsMenuWithOneSynchronizeForPlainText) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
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
  ASSERT_TRUE(programdriver::ClickAt(window.x + static_cast<int32_t>(window.width) * 45 / 100,
                                     window.y + 72, 3));
  platform::Image picture;
  ASSERT_TRUE(ShownMenu(quillan, picture)) << "no context menu came";
  std::cout << testsupport::SaveSurface("live_context_menu", picture) << "\n"
            << testsupport::SaveSurface("live_context_menu_window",
                                        quillan.Server().Pixels(quillan.Server().Root()))
            << "\n";
  // Copy, Copy With Caption, Select All, Print, Reference Works, Search,
  // Extract, Synchronize, Move To All Publications, Link Source: plain
  // text synchronizes itself, not a link.
  EXPECT_EQ(programdriver::MenuTextRows(picture).size(), 10u);
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kEscape}));
  quillan.Close();
}

// The topic LIGHT, whose citation of Genesis 1:1 is a link; "figurative"
// stands only there.
constexpr char kLinkedTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, <ref osisRef=\"Gen.1.1\">Ge 1:1</ref> "
    "<lb/>Figurative, of the righteous</def> </entryFree>\n";

// Searches the library from the research area's search bar (a click gives
// it the focus); true once the window shows the hits and rests.
bool Search(CRunningQuillan& quillan, const std::string& query) {
  const platform::Image before = quillan.Settle();
  // The query is typed once: the program takes the keys in order, so a bar
  // that does not come to show letters is a fault, told with where the keys
  // went. Its picture is waited for, not a window that merely rests for a
  // moment, which a busy program may still show before it took the keys.
  const platform::Rect bar{kSearchBar.x - 120, kSearchBar.y - 8, kSearchBar.x + 260,
                           kSearchBar.y + 8};
  if (!programdriver::ClickAt(quillan.Window().x + kSearchBar.x,
                              quillan.Window().y + kSearchBar.y) ||
      !programdriver::PressKeys({programdriver::kControl, 'a'}) ||
      !programdriver::TypeText(query)) {
    return false;
  }
  // More than a caret's pixels: letters.
  if (!WaitFor([&] {
        return ChangedPixels(before, quillan.Server().Pixels(quillan.Window().id), bar) > 40 ||
               quillan.Program().Ended();
      }) ||
      quillan.Program().Ended()) {
    std::cout << "the query \"" << query
              << "\" did not reach the search bar: " << quillan.Server().KeyboardReport() << "\n";
    return false;
  }
  if (!programdriver::PressKeys({programdriver::kReturn})) return false;
  // The research area, the window's left third, shows the hits (or the
  // page that says there are none).
  const platform::Rect area{0, static_cast<int32_t>(before.height / 10),
                            static_cast<int32_t>(before.width / 3),
                            static_cast<int32_t>(before.height)};
  const bool shown = WaitFor([&] {
    return ChangedPixels(before, quillan.Server().Pixels(quillan.Window().id), area) > 2000 ||
           quillan.Program().Ended();
  });
  quillan.Settle();
  return shown && !quillan.Program().Ended();
}

TEST(QuillanLiveChanges, TheRightButtonOnALinkOpensTheEditorsMenuWithOneSynchronize) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "live-link-menu");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kLinkedTopics}}, &report))
      << report;
  ASSERT_TRUE(display.Open()) << display.GetName();
  CRunningQuillan quillan(display, user);
  ASSERT_TRUE(quillan.Show());
  const STopLevel window = quillan.Window();
  // The topic is found and opened (Return on the first hit) in the editor,
  // right of the research area.
  ASSERT_TRUE(Search(quillan, "figurative"));
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kReturn}));
  ASSERT_TRUE(WaitFor([&] {
    return quillan.Server().Name(window.id).starts_with("LIGHT") || quillan.Program().Ended();
  })) << testsupport::SaveSurface("live_link_no_topic", quillan.Settle());
  // The link's teal in the editor's text, once it rests.
  const uint32_t editorLeft = window.width / 3;
  std::optional<platform::Point> link;
  WaitFor([&] {
    const platform::Image shown = quillan.Settle();
    for (uint32_t y = 60; y < shown.height && !link.has_value(); ++y) {
      int32_t first = -1;
      int32_t last = -1;
      for (uint32_t x = editorLeft; x < shown.width; ++x) {
        if (!programdriver::IsLinkTeal(shown.At(x, y))) continue;
        if (first < 0) first = static_cast<int32_t>(x);
        last = static_cast<int32_t>(x);
      }
      if (last - first >= 4)
        link = platform::Point{(first + last) / 2, static_cast<int32_t>(y) + 3};
    }
    return link.has_value() || quillan.Program().Ended();
  });
  const std::string topic = testsupport::SaveSurface("live_link_topic", quillan.Settle());
  std::cout << topic << "\n";
  ASSERT_TRUE(link.has_value()) << "no link in the topic; " << topic;
  ASSERT_TRUE(programdriver::ClickAt(window.x + link->x, window.y + link->y, 3));
  platform::Image picture;
  ASSERT_TRUE(ShownMenu(quillan, picture)) << "no context menu came";
  std::cout << testsupport::SaveSurface("live_link_menu", picture) << "\n"
            << testsupport::SaveSurface("live_link_menu_window",
                                        quillan.Server().Pixels(quillan.Server().Root()))
            << "\n";
  // As for plain text, with Synchronize Link in the place of Synchronize.
  EXPECT_EQ(programdriver::MenuTextRows(picture).size(), 10u);
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kEscape}));
  quillan.Close();
}

// The research area's view shows the hits of a search, so that it prints
// once there is a printer to print on; the printer comes while the
// program runs, from a scheduler of the test's own, and the view's page is
// printed on it.
TEST(QuillanLiveChanges,
     ADefaultPrinterAddedWhileTheProgramRunsEnablesTheResearchAreasPrintCommandsWhichPrintOnIt) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  if (!CPrintScheduler::IsInstalled()) {
    GTEST_SKIP() << "no print scheduler (" << CPrintScheduler::kScheduler << ", "
                 << CPrintScheduler::kAdministration << ", " << CPrintScheduler::kStatus
                 << ") to add a printer to";
  }
  CProgramUser user(display.GetName(), "live-printer");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  CPrintScheduler scheduler;
  ASSERT_TRUE(scheduler.Listening()) << scheduler.Log();
  // The program and the administration tool ask this scheduler only.
  user.SetVariable("CUPS_SERVER", scheduler.Socket());
  user.SetVariable("CUPS_SERVERROOT", scheduler.Configuration());
  ASSERT_TRUE(display.Open()) << display.GetName();
  CRunningQuillan quillan(display, user);
  ASSERT_TRUE(quillan.Show());
  // A search that finds nothing: the view's browser shows the page that
  // says so, a document it can print.
  ASSERT_TRUE(Search(quillan, "zebra"));
  const platform::Image hits = quillan.Settle();
  std::cout << testsupport::SaveSurface("live_printer_hits", hits) << "\n";
  const auto libraryMenu = [&](platform::Image& picture) {
    const bool shown =
        programdriver::PressKeys({programdriver::kAlt, 'b'}) && ShownMenu(quillan, picture);
    programdriver::PressKeys({programdriver::kEscape});
    programdriver::PressKeys({programdriver::kEscape});
    return shown;
  };
  platform::Image before;
  ASSERT_TRUE(libraryMenu(before)) << "the library menu did not open";
  std::cout << testsupport::SaveSurface("live_printer_none", before) << "\n";

  ASSERT_EQ(user.RunTool(CPrintScheduler::kAdministration,
                         {"-p", "Desk", "-E", "-v", "file:///dev/null"}, &report),
            0)
      << report << scheduler.Log();
  ASSERT_EQ(user.RunTool(CPrintScheduler::kAdministration, {"-d", "Desk"}, &report), 0)
      << report << scheduler.Log();
  // The print button of the view's tool bar follows at once, untouched.
  const platform::Rect button{kPrintButton.x - 9, kPrintButton.y - 9, kPrintButton.x + 9,
                              kPrintButton.y + 9};
  const bool followed = WaitFor([&] {
    return ChangedPixels(hits, quillan.Server().Pixels(quillan.Window().id), button) > 20 ||
           quillan.Program().Ended();
  });
  std::cout << testsupport::SaveSurface("live_printer_added_window", quillan.Settle()) << "\n";
  EXPECT_TRUE(followed) << "the tool bar's print button stayed as it was";
  // Page Setup, Print Preview and Print join the enabled entries.
  platform::Image after;
  ASSERT_TRUE(libraryMenu(after)) << "the library menu did not open again";
  std::cout << testsupport::SaveSurface("live_printer_added", after) << "\n";
  EXPECT_GT(BlackPixels(after), BlackPixels(before) * 5 / 4)
      << BlackPixels(before) << " black pixels before, " << BlackPixels(after) << " after";

  // The print button prints the view's page on that printer at once: the
  // scheduler gets a job, which it completes.
  const STopLevel window = quillan.Window();
  const size_t windows = quillan.Server().WindowsOf(quillan.Program().Pid()).size();
  ASSERT_TRUE(quillan.Server().Focus(window.id) &&
              programdriver::ClickAt(window.x + kPrintButton.x, window.y + kPrintButton.y));
  std::string jobs;
  EXPECT_TRUE(WaitFor([&] {
                jobs.clear();
                user.RunTool(CPrintScheduler::kStatus, {"-W", "completed", "-o", "Desk"}, &jobs);
                return jobs.find("Desk-1") != std::string::npos || quillan.Program().Ended();
              }) &&
              jobs.find("Desk-1") != std::string::npos)
      << "the scheduler has no completed job: " << jobs << scheduler.Log();
  std::cout << "completed: " << jobs;
  // The progress window stays a few seconds, its owner disabled; then the
  // window is the user's again and closes.
  EXPECT_TRUE(WaitFor([&] {
    return quillan.Server().WindowsOf(quillan.Program().Pid()).size() == windows ||
           quillan.Program().Ended();
  })) << "the progress window stayed";
  std::cout << testsupport::SaveSurface("live_printer_printed", quillan.Settle()) << "\n";
  quillan.Close();
}

// The options dialog (F2), its accessibility page's first box clicked (it
// switches accessibility on or off), closed with OK; false when the dialog
// did not come or go. Pictures of the page before and after the click are
// saved under `step`.
bool SwitchAccessibility(CRunningQuillan& quillan, const std::string& step) {
  if (!quillan.Server().Focus(quillan.Window().id) || !programdriver::PressKeys({kF2}))
    return false;
  std::optional<STopLevel> dialog;
  if (!WaitFor([&] {
        for (const STopLevel& each : quillan.Server().WindowsOf(quillan.Program().Pid())) {
          if (each.id != quillan.Window().id && each.width > 200) dialog = each;
        }
        return dialog.has_value() || quillan.Program().Ended();
      }) ||
      !dialog.has_value()) {
    return false;
  }
  quillan.Server().Focus(dialog->id);
  // The page's tab, the fourth; then the box heading its page.
  const platform::Image pages = quillan.Server().SettledPixels(dialog->id);
  if (!programdriver::ClickAt(dialog->x + kAccessibilityTab.x, dialog->y + kAccessibilityTab.y))
    return false;
  platform::Image page;
  WaitFor([&] {
    page = quillan.Server().SettledPixels(dialog->id);
    return page.pixels != pages.pixels;
  });
  std::cout << testsupport::SaveSurface("live_access_" + step + "_page", page) << "\n";
  const platform::Image box = page;
  if (!programdriver::ClickAt(dialog->x + kEnabledBox.x, dialog->y + kEnabledBox.y)) return false;
  WaitFor([&] {
    page = quillan.Server().SettledPixels(dialog->id);
    return page.pixels != box.pixels;
  });
  std::cout << testsupport::SaveSurface("live_access_" + step + "_set", page) << "\n";
  if (!programdriver::ClickAt(dialog->x + kOkButton.x, dialog->y + kOkButton.y)) return false;
  // A box may say that windows opened from now on follow the change: its
  // OK (Return) closes it, and the dialog with it.
  bool told = false;
  const bool gone = WaitFor([&] {
    bool open = false;
    for (const STopLevel& each : quillan.Server().WindowsOf(quillan.Program().Pid())) {
      if (each.id == dialog->id) open = true;
      if (each.id != dialog->id && each.id != quillan.Window().id && each.width > 200 && !told) {
        std::cout << testsupport::SaveSurface("live_access_" + step + "_notice",
                                              quillan.Server().SettledPixels(each.id))
                  << "\n";
        told =
            quillan.Server().Focus(each.id) && programdriver::PressKeys({programdriver::kReturn});
      }
    }
    return !open || quillan.Program().Ended();
  });
  if (!gone) {
    std::cout << testsupport::SaveSurface("live_access_" + step + "_stays",
                                          quillan.Server().Pixels(quillan.Server().Root()))
              << "\n";
  }
  return gone;
}

// The menu bar's rows of the window.
platform::Image MenuBar(const platform::Image& window) {
  platform::Image bar;
  bar.width = window.width;
  bar.height = std::min<uint32_t>(window.height, 22);
  bar.pixels.assign(window.pixels.begin(), window.pixels.begin() + bar.width * bar.height);
  return bar;
}

// Accessibility switched on in the options starts the screen reader, which
// speaks where the focus goes, and brings the Accessibility menu; switched
// off, the menu goes and the reader is silent.
TEST(QuillanLiveChanges, AccessibilitySwitchedOnAndOffStartsAndStopsTheScreenReader) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "live-access");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  // What the program says is written to this file, one utterance at a time.
  const std::filesystem::path speech = user.Folder().Native("speech.wav");
  user.SetVariable("SG_WAVE_OUT", "file:" + speech.string());
  ASSERT_TRUE(display.Open()) << display.GetName();
  CRunningQuillan quillan(display, user);
  ASSERT_TRUE(quillan.Show());
  const platform::Image off = MenuBar(quillan.Settle());
  std::cout << testsupport::SaveSurface("live_access_off", quillan.Settle()) << "\n";

  ASSERT_TRUE(SwitchAccessibility(quillan, "on")) << quillan.Program().Output();
  const bool menu = WaitFor(
      [&] { return MenuBar(quillan.Settle()).pixels != off.pixels || quillan.Program().Ended(); });
  std::cout << testsupport::SaveSurface("live_access_on", quillan.Settle()) << "\n";
  EXPECT_TRUE(menu) << "no Accessibility menu came";
  EXPECT_FALSE(quillan.Program().Ended()) << quillan.Program().Output();
  std::filesystem::remove(speech);
  // The search bar takes the focus: the reader says so.
  ASSERT_TRUE(
      programdriver::ClickAt(quillan.Window().x + kSearchBar.x, quillan.Window().y + kSearchBar.y));
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(speech) || quillan.Program().Ended(); }))
      << "the screen reader said nothing";

  ASSERT_TRUE(SwitchAccessibility(quillan, "off")) << quillan.Program().Output();
  EXPECT_TRUE(WaitFor([&] {
    return MenuBar(quillan.Settle()).pixels == off.pixels || quillan.Program().Ended();
  })) << testsupport::SaveSurface("live_access_still_on", quillan.Settle());
  std::filesystem::remove(speech);
  // The same move, then a search whose page shows: the reader would have
  // spoken long before.
  ASSERT_TRUE(Search(quillan, "zebra"))
      << testsupport::SaveSurface("live_access_no_search", quillan.Settle());
  std::cout << testsupport::SaveSurface("live_access_off_again", quillan.Settle()) << "\n";
  EXPECT_FALSE(std::filesystem::exists(speech)) << "the screen reader still spoke";
  quillan.Close();
}

}  // namespace
}  // namespace live_changes_test
