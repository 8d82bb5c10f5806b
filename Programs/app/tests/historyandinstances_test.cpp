// The reader's way about, on the test display: every way of reaching a
// place (a day link of the daily text, a book opened from the library's
// list, a Bible citation found by a search, a hit and a topic's link) can
// be gone back from and forward to again, with the tool bar's arrows, the
// View menu and Alt+Left/Alt+Right; a hit opened from either result list
// is marked with its line in the middle of the editor; and two instances
// of one user follow each other on Strg+Alt+S, while an instance that
// cannot follow says why, and Strg+Alt+S with no other instance says that
// none listens.
//
// Each test starts Quillan for a user of its own over the sample unit and
// a library that the sample tools build from a chapter of Genesis long
// enough to scroll, a chapter of Exodus and a topic, and looks at it from
// outside, as the user does: windows by process id and title, the
// server's keyboard and pointer, the windows' titles and pixels. Every
// step saves a picture.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/processes/sharedmemory.h"
#include "platform/processes/sync.h"
#include "platform/system/utf.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"
#include "ureappshare/synchronizer.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace history_and_instances_test {
namespace {

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

// Genesis 1 with 31 verses of two lines each, longer than the editor is
// high, "sapphire" only in the middle verse; two verses of Exodus.
std::string Bible() {
  std::string text;
  for (int verse = 1; verse <= 31; ++verse) {
    text += "$$$Genesis 1:" + std::to_string(verse) + "\nAnd it came to pass on the day numbered " +
            std::to_string(verse) +
            " that the waters were gathered together unto one place, and the dry land appeared, "
            "and the grass "
            "brought forth seed after his kind" +
            (verse == 16 ? ", and the sapphire shone" : "") + ".\n";
  }
  text +=
      "$$$Exodus 1:1\nNow these are the names of the children of Israel, which came into Egypt.\n"
      "$$$Exodus 1:2\nReuben, Simeon, Levi, and Judah.\n";
  return text;
}
// A topic that cites Genesis 1:3; "figurative" stands only here.
constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, <ref osisRef=\"Gen.1.3\">Ge 1:3</ref> "
    "<lb/>Figurative, of the righteous</def> </entryFree>\n";

// The workbench window's title: the shown editor's name, then this.
constexpr char kTitle[] = " - Sorrelgate Library";
std::string Title(const std::string& name) { return name + kTitle; }

// Grounds: a search hit marked in a document, a list's selected row while
// the list has the focus, a place marked by synchronization.
constexpr uint32_t kSearchHitGround = 0x00FFFF;
constexpr uint32_t kFocusedSelection = 0x0A246A;
constexpr uint32_t kSynchronizedGround = 0xFFFF00;

// Places in the workbench window (1440 by 810 pixels, as a new user's
// opens): the research area fills the left third below the menu bar, the
// document editor the rest, its tool bar on top.
constexpr platform::Point kSearchBar{132, 64};
constexpr platform::Point kBiblesRow{44, 180};
constexpr platform::Point kReferenceWorksRow{75, 199};
// After a verse's search ("Suchergebnisse", "Bibelstellen" and
// "Nachschlagewerke" above it) the library's group and its list's rows
// are lower.
constexpr platform::Point kAllPublications{97, 174};
constexpr int32_t kGroupsBelowSearch = 77;
constexpr uint32_t kBackSpace = 0xFF08;
constexpr platform::Point kFirstResultRow{75, 209};
constexpr platform::Point kCategorizedTab{277, 771};
constexpr platform::Point kRankedTab{90, 771};
// Genesis's fifth verse as the editor shows it at the start.
constexpr platform::Point kVerseFive{700, 540};
constexpr platform::Point kViewMenu{186, 10};
constexpr platform::Point kBackArrow{495, 37};
constexpr platform::Point kForwardArrow{534, 37};
constexpr platform::Point kHomeButton{573, 37};
constexpr uint32_t kEditorLeft = 480;
constexpr uint32_t kEditorTop = 56;
constexpr uint32_t kEditorBottom = 782;

uint32_t Sum(uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
}

// An instance of the program and its workbench window.
struct SInstance {
  std::unique_ptr<CProgram> program;
  std::optional<STopLevel> window;
};

// The program's user, with the sample library; the tests start instances.
class HistoryAndInstances : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_display.IsNamed()) GTEST_SKIP() << "no test display";
    m_user = std::make_unique<CProgramUser>(m_display.GetName(), "history-and-instances");
    std::string report;
    ASSERT_TRUE(m_user->MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                          {{"KJV.txt", Bible()}, {"Nave.txt", kTopics}}, &report))
        << report;
    ASSERT_TRUE(m_display.Open()) << m_display.GetName();
    m_server = std::make_unique<COutsideView>(m_display.GetName());
    ASSERT_TRUE(m_server->IsConnected());
  }

  void TearDown() override {
    for (SInstance* each : {&m_second, &m_first}) {
      if (each->program == nullptr) continue;
      if (each->window.has_value() && !each->program->Ended()) {
        m_server->AskToClose(each->window->id);
        EXPECT_EQ(each->program->Wait(), 0) << each->program->Output();
      }
      each->program.reset();
    }
    m_server.reset();
  }

  // The block the user's instances share, seen from here under their names.
  ureappshare::CSynchronizer::SOptions BlockNames() const {
    ureappshare::CSynchronizer::SOptions names;
    if (m_ownNames) return names;
    names.blockName += platform::FromUtf8("-" + m_user->Scope());
    names.mutexName += platform::FromUtf8("-" + m_user->Scope());
    return names;
  }

  // Whether a block of the names is there: instances of this user run.
  static bool BlockExists(const ureappshare::CSynchronizer::SOptions& names) {
    const int fd = shm_open(platform::SharedMemoryObjectName(names.blockName).c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }

  // The instances that start from here use the synchronizer's own names,
  // as those a user starts do, rather than the test's scope.
  void UseTheUsersOwnNames() {
    m_ownNames = true;
    m_user->SetVariable("SG_SYNCHRONIZER_SCOPE", "");
  }

  void SynchronizeKeyMovesTheOtherInstance();

  // Starts an instance and waits for its workbench window to show.
  // With `errors`, its error output is read with its report.
  void Start(SInstance& instance, bool errors = false) {
    instance.program =
        errors
            ? std::make_unique<CProgram>(
                  "/bin/sh", std::vector<std::string>{"-c", "exec \"$0\" 2>&1", SG_QUILLAN_PROGRAM},
                  m_user->Environment())
            : std::make_unique<CProgram>(SG_QUILLAN_PROGRAM, std::vector<std::string>{},
                                         m_user->Environment());
    ASSERT_TRUE(instance.program->Started());
    ASSERT_TRUE(WaitFor([&] {
                  instance.window = m_server->WindowOf(instance.program->Pid(), kTitle);
                  return (instance.window.has_value() && instance.program->Said("Showing \"")) ||
                         instance.program->Ended();
                }) &&
                instance.window.has_value())
        << "the workbench window did not open:\n"
        << instance.program->Output();
    m_server->Raise(instance.window->id);
    Settle(instance);
  }

  // The window's pixels once they stay the same.
  platform::Image Settle(const SInstance& instance) {
    platform::Image picture;
    WaitFor([&] {
      const platform::Image now = m_server->Pixels(instance.window->id);
      const bool same = !now.pixels.empty() && now.pixels == picture.pixels;
      picture = now;
      return same;
    });
    return picture;
  }
  platform::Image Settle() { return Settle(m_first); }

  // Saves the settled window as a picture named after the step; its path.
  std::string Picture(const std::string& step, const SInstance& instance) {
    const std::string path =
        testsupport::SaveSurface("history-and-instances-" + step, Settle(instance));
    std::cout << "step " << step << ": " << path << "\n";
    return path;
  }
  std::string Picture(const std::string& step) { return Picture(step, m_first); }
  std::string Screen(const std::string& step) {
    const std::string path = testsupport::SaveSurface("history-and-instances-" + step,
                                                      m_server->Pixels(m_server->Root()));
    std::cout << "step " << step << ": " << path << "\n";
    return path;
  }

  std::string Name() { return m_server->Name(m_first.window->id); }

  // The title once it is no longer `before` (and ends as the workbench's
  // titles do); the last one seen otherwise.
  std::string WaitForNewTitle(const std::string& before) {
    std::string seen;
    WaitFor([&] {
      seen = Name();
      return (seen != before && seen.ends_with(kTitle)) || m_first.program->Ended();
    });
    return seen;
  }
  std::string WaitForTitle(const std::string& wanted) {
    std::string seen;
    WaitFor([&] {
      seen = Name();
      return seen == wanted || m_first.program->Ended();
    });
    return seen;
  }

  bool Click(int32_t x, int32_t y, uint32_t times = 1) {
    for (uint32_t i = 0; i < times; ++i) {
      if (!programdriver::ClickAt(m_first.window->x + x, m_first.window->y + y)) return false;
    }
    return true;
  }

  // Presses the keys once the window rests and waits for the research
  // area's list to change, as its user looks at each level before going
  // on: a key pressed while the list still fills is taken by the filling.
  bool PressInList(const std::vector<uint32_t>& keys) {
    const platform::Image before = Settle();
    if (!programdriver::PressKeys(keys)) return false;
    const bool changed = WaitFor([&] {
      const platform::Image now = m_server->Pixels(m_first.window->id);
      if (now.width != before.width || now.height != before.height) return true;
      for (uint32_t y = kFirstResultRow.y - 30; y < now.height; ++y) {
        for (uint32_t x = 0; x < kEditorLeft - 10; ++x) {
          if (now.At(x, y) != before.At(x, y)) return true;
        }
      }
      return m_first.program->Ended();
    });
    Settle();
    return changed;
  }

  // Whether the tool bar's arrow at `at` is drawn green (enabled) rather
  // than grey.
  static bool ArrowEnabled(const platform::Image& image, platform::Point at) {
    size_t green = 0;
    for (int32_t y = at.y - 8; y <= at.y + 8; ++y) {
      for (int32_t x = at.x - 9; x <= at.x + 9; ++x) {
        const uint32_t pixel = image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        green += ((pixel >> 8) & 0xFF) > 100 && ((pixel >> 16) & 0xFF) < 60 && (pixel & 0xFF) < 60;
      }
    }
    return green > 20;
  }

  // Types a query into the research area's search bar and searches it;
  // true once `found` holds for the window's pixels (the keys are typed
  // once: a query that does not arrive whole is a fault to report).
  bool Search(const std::string& query, const std::function<bool(const platform::Image&)>& found) {
    Settle();
    if (!Click(kSearchBar.x, kSearchBar.y) ||
        !programdriver::PressKeys({programdriver::kControl, 'a'}) ||
        !programdriver::TypeText(query) || !programdriver::PressKeys({programdriver::kReturn})) {
      return false;
    }
    if (WaitFor(
            [&] { return found(m_server->Pixels(m_first.window->id)) || m_first.program->Ended(); },
            std::chrono::seconds(60)) &&
        !m_first.program->Ended()) {
      Settle();
      return true;
    }
    std::cout << "the search for \"" << query << "\" showed nothing (" << m_server->KeyboardReport()
              << "): " << Picture("search-" + query) << "\n";
    return false;
  }

  // Pixels of the focused selection's navy in the research area's lists.
  static size_t FocusedRows(const platform::Image& image) {
    size_t navy = 0;
    for (uint32_t y = kFirstResultRow.y - 30; y < image.height; ++y) {
      for (uint32_t x = 0; x < kEditorLeft - 10 && x < image.width; ++x) {
        navy += (image.At(x, y) & 0xFFFFFF) == kFocusedSelection;
      }
    }
    return navy;
  }
  // Pixels of link teal in the research area's result pane.
  static size_t LinksInResults(const platform::Image& image) {
    size_t teal = 0;
    for (uint32_t y = kFirstResultRow.y - 10; y < image.height; ++y) {
      for (uint32_t x = 0; x < kEditorLeft - 30 && x < image.width; ++x)
        teal += programdriver::IsLinkTeal(image.At(x, y));
    }
    return teal;
  }

  // The rows the editor marks with `ground`: first and last; none when none.
  static std::optional<std::pair<uint32_t, uint32_t>> MarkedRows(const platform::Image& image,
                                                                 uint32_t ground) {
    std::optional<std::pair<uint32_t, uint32_t>> rows;
    for (uint32_t y = kEditorTop; y < kEditorBottom && y < image.height; ++y) {
      size_t marked = 0;
      for (uint32_t x = kEditorLeft; x < image.width; ++x)
        marked += (image.At(x, y) & 0xFFFFFF) == ground;
      if (marked < 4) continue;
      if (!rows.has_value()) rows = std::make_pair(y, y);
      rows->second = y;
    }
    return rows;
  }

  // The text links in the editor's rows from `top` to `bottom`, left to
  // right: their middles (runs of teal columns, a gap of more than five
  // columns parting two links).
  static std::vector<platform::Point> LinksInEditor(const platform::Image& image, uint32_t top,
                                                    uint32_t bottom) {
    std::vector<platform::Point> links;
    int32_t first = -1;
    int32_t last = -1;
    for (uint32_t x = kEditorLeft; x <= image.width; ++x) {
      bool teal = false;
      for (uint32_t y = top; y < bottom && x < image.width && !teal; ++y) {
        const uint32_t pixel = image.At(x, y);
        teal = programdriver::IsLinkTeal(pixel) && (pixel & 0xFFFFFF) != kSearchHitGround;
      }
      if (teal) {
        if (first < 0) first = static_cast<int32_t>(x);
        last = static_cast<int32_t>(x);
        continue;
      }
      if (first >= 0 && static_cast<int32_t>(x) - last > 5) {
        if (last - first >= 4)
          links.push_back({(first + last) / 2, static_cast<int32_t>((top + bottom) / 2)});
        first = -1;
      }
    }
    return links;
  }

  // Opens the View menu with the mouse and clicks its row `row` (from 0);
  // false when the menu does not show or the row is greyed.
  bool ChooseFromViewMenu(size_t row, const std::string& step) {
    if (!Click(kViewMenu.x, kViewMenu.y)) return false;
    const auto menu =
        programdriver::DrawnMenu(*m_server, m_first.program->Pid(), m_first.window->id,
                                 [&] { return m_first.program->Ended(); });
    if (!menu.has_value()) {
      std::cout << "the View menu did not show\n";
      return false;
    }
    Screen(step);
    const std::vector<int32_t> rows = programdriver::MenuTextRows(menu->second);
    if (rows.size() <= row) {
      std::cout << "the View menu shows " << rows.size() << " rows\n";
      return false;
    }
    // A greyed entry's letters are grey with a white shadow; an enabled
    // one's black.
    bool black = false;
    for (int32_t y = rows[row] - 4; y <= rows[row] + 4; ++y) {
      for (uint32_t x = 3; x < menu->second.width / 2; ++x)
        black = black || Sum(menu->second.At(x, static_cast<uint32_t>(y))) < 100;
    }
    if (!black) {
      std::cout << "row " << row << " of the View menu is greyed\n";
      programdriver::PressKeys({programdriver::kEscape});
      return false;
    }
    return programdriver::ClickAt(menu->first.x + 40, menu->first.y + rows[row]);
  }

  testsupport::CTestDisplay m_display{testsupport::Desktop::kWithWindowManager};
  std::unique_ptr<CProgramUser> m_user;
  bool m_ownNames = false;
  std::unique_ptr<COutsideView> m_server;
  SInstance m_first;
  SInstance m_second;
};

// The View menu's rows: Textgröße, Eine Spalte, Mehrere Spalten, Zurück,
// Vorwärts.
constexpr size_t kBackRow = 3;
constexpr size_t kForwardRow = 4;

// Each way of reaching a place records it: after it Back is enabled and
// Forward is not; Back returns to the place before, Forward is enabled
// then and goes to the new place again. Each way goes back and forth by
// another of the three means: the tool bar's arrows, the View menu,
// Alt+Left and Alt+Right.
TEST_F(HistoryAndInstances, EveryWayToAPlaceIsRecordedAndGoneBackFrom) {
  ASSERT_NO_FATAL_FAILURE(Start(m_first));
  Picture("history-1-started");

  // Checks the arrows after a new place, goes back (to `before`) and
  // forward (to `after`) by `means`.
  enum class EMeans { kArrows, kViewMenu, kKeys };
  const auto backAndForth = [&](const std::string& step, EMeans means, const std::string& before,
                                const std::string& after) {
    SCOPED_TRACE(step);
    platform::Image shown = Settle();
    EXPECT_TRUE(ArrowEnabled(shown, kBackArrow)) << Picture(step + "-reached");
    EXPECT_FALSE(ArrowEnabled(shown, kForwardArrow)) << Picture(step + "-reached");
    switch (means) {
      case EMeans::kArrows:
        ASSERT_TRUE(Click(kBackArrow.x, kBackArrow.y));
        break;
      case EMeans::kViewMenu:
        ASSERT_TRUE(ChooseFromViewMenu(kBackRow, step + "-view-menu-back"));
        break;
      case EMeans::kKeys:
        ASSERT_TRUE(programdriver::PressKeys({programdriver::kAlt, programdriver::kLeft}));
        break;
    }
    EXPECT_EQ(WaitForTitle(before), before) << Picture(step + "-back");
    shown = Settle();
    EXPECT_TRUE(ArrowEnabled(shown, kForwardArrow)) << Picture(step + "-back");
    switch (means) {
      case EMeans::kArrows:
        ASSERT_TRUE(Click(kForwardArrow.x, kForwardArrow.y));
        break;
      case EMeans::kViewMenu:
        ASSERT_TRUE(ChooseFromViewMenu(kForwardRow, step + "-view-menu-forward"));
        break;
      case EMeans::kKeys:
        ASSERT_TRUE(programdriver::PressKeys({programdriver::kAlt, programdriver::kRight}));
        break;
    }
    EXPECT_EQ(WaitForTitle(after), after) << Picture(step + "-forward");
    Picture(step + "-forward");
  };

  // The daily text (the tool bar's house), then its next day's link.
  const std::string genesis = WaitForTitle(Title("Genesis"));
  ASSERT_EQ(genesis, Title("Genesis")) << Picture("history-1-no-genesis");
  ASSERT_TRUE(Click(kHomeButton.x, kHomeButton.y));
  const std::string today = WaitForNewTitle(genesis);
  ASSERT_TRUE(today.starts_with("Text für "))
      << today << "; " << Picture("history-2-no-daily-text");
  std::vector<platform::Point> links;
  ASSERT_TRUE(WaitFor([&] {
    links = LinksInEditor(Settle(), kEditorTop + 26, kEditorTop + 40);
    return links.size() == 5 || m_first.program->Ended();
  })) << links.size()
      << " day links; " << Picture("history-2-daily-text");
  Picture("history-2-daily-text");
  // Previous week, previous day, today, next day, next week.
  ASSERT_TRUE(Click(links[3].x, links[3].y));
  const std::string tomorrow = WaitForNewTitle(today);
  ASSERT_TRUE(tomorrow.starts_with("Text für "))
      << tomorrow << "; " << Picture("history-2-next-day");
  backAndForth("history-2-day-link", EMeans::kArrows, today, tomorrow);

  // A book opened from the library's list: Bibles, the Bible, Exodus.
  ASSERT_TRUE(Click(kBiblesRow.x, kBiblesRow.y, 2));
  ASSERT_TRUE(WaitFor([&] { return FocusedRows(Settle()) > 0 || m_first.program->Ended(); }));
  ASSERT_TRUE(PressInList({programdriver::kReturn}));
  Picture("history-3-books");
  ASSERT_TRUE(PressInList({programdriver::kDown}) &&
              programdriver::PressKeys({programdriver::kReturn}));
  ASSERT_EQ(WaitForTitle(Title("Exodus")), Title("Exodus")) << Picture("history-3-no-exodus");
  backAndForth("history-3-book-from-the-list", EMeans::kKeys, tomorrow, Title("Exodus"));

  // A Bible citation found by a search, opened from the result pane.
  ASSERT_TRUE(
      Search("Ge 1:3", [](const platform::Image& image) { return LinksInResults(image) > 20; }));
  Picture("history-4-citation-found");
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kReturn}));
  ASSERT_EQ(WaitForTitle(Title("Genesis")), Title("Genesis")) << Picture("history-4-no-genesis");
  backAndForth("history-4-citation", EMeans::kViewMenu, Title("Exodus"), Title("Genesis"));

  // The topic opened from the list (which keeps its level: up from the
  // Bible's books to the categories, then Reference Works, the topical
  // Bible, its topic), and its citation link followed.
  ASSERT_TRUE(Click(kAllPublications.x, kAllPublications.y));
  Picture("history-5-all-publications");
  ASSERT_TRUE(Click(kBiblesRow.x, kBiblesRow.y + kGroupsBelowSearch) && PressInList({kBackSpace}) &&
              PressInList({kBackSpace}));
  Picture("history-5-categories");
  ASSERT_TRUE(Click(kReferenceWorksRow.x, kReferenceWorksRow.y + kGroupsBelowSearch, 2));
  ASSERT_TRUE(WaitFor([&] { return FocusedRows(Settle()) > 0 || m_first.program->Ended(); }));
  ASSERT_TRUE(PressInList({programdriver::kReturn}));
  Picture("history-5-topics");
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kReturn}));
  ASSERT_EQ(WaitForTitle(Title("LIGHT")), Title("LIGHT")) << Picture("history-5-no-topic");
  backAndForth("history-5-topic-from-the-list", EMeans::kArrows, Title("Genesis"), Title("LIGHT"));
  std::vector<platform::Point> citation;
  ASSERT_TRUE(WaitFor([&] {
    citation = LinksInEditor(Settle(), kEditorTop + 26, kEditorTop + 40);
    return !citation.empty() || m_first.program->Ended();
  })) << Picture("history-5-topic");
  // "Ge 1:3" (its words may part into two runs).
  // The editor takes the focus with a click beside the text, the link is
  // then followed with one on it.
  ASSERT_TRUE(Click(citation[0].x + 300, citation[0].y + 300));
  Settle();
  ASSERT_TRUE(Click(citation[0].x, citation[0].y));
  ASSERT_EQ(WaitForTitle(Title("Genesis")), Title("Genesis"))
      << Picture("history-5-link-not-followed");
  backAndForth("history-5-topic-link", EMeans::kKeys, Title("LIGHT"), Title("Genesis"));
}

// A hit opened from the categorized results is marked and its line shows
// in the middle of the editor, not at its top edge, where one opened from
// the most-occurrence list shows it too.
TEST_F(HistoryAndInstances, AHitOpenedFromEitherListIsMarkedInTheMiddleOfTheEditor) {
  ASSERT_NO_FATAL_FAILURE(Start(m_first));
  const auto hitRows = [&](const std::string& step) {
    std::optional<std::pair<uint32_t, uint32_t>> rows;
    WaitFor([&] {
      rows = MarkedRows(Settle(), kSearchHitGround);
      return (rows.has_value() && Name() == Title("Genesis")) || m_first.program->Ended();
    });
    const std::string picture = Picture(step);
    EXPECT_EQ(Name(), Title("Genesis")) << picture;
    EXPECT_TRUE(rows.has_value()) << "the hit is not marked; " << picture;
    const uint32_t middle = rows.has_value() ? (rows->first + rows->second) / 2 : 0;
    // The middle third of the editor.
    const uint32_t third = (kEditorBottom - kEditorTop) / 3;
    EXPECT_GT(middle, kEditorTop + third) << picture;
    EXPECT_LT(middle, kEditorBottom - third) << picture;
    return middle;
  };
  ASSERT_TRUE(
      Search("sapphire", [](const platform::Image& image) { return FocusedRows(image) > 0; }));
  Picture("hit-1-ranked");
  ASSERT_TRUE(Click(kCategorizedTab.x, kCategorizedTab.y));
  Picture("hit-2-categorized");
  // The categories' first (Bibles), its Bible, its book: Genesis, whose
  // sixteenth verse holds the word.
  ASSERT_TRUE(Click(kFirstResultRow.x, kFirstResultRow.y));
  ASSERT_TRUE(PressInList({programdriver::kReturn}) && PressInList({programdriver::kReturn}));
  Picture("hit-3-categorized-book");
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kReturn}));
  const uint32_t categorized = hitRows("hit-4-categorized-opened");

  // Away to the daily text, then the same hit from the ranked list.
  ASSERT_TRUE(Click(kHomeButton.x, kHomeButton.y));
  ASSERT_TRUE(WaitForNewTitle(Title("Genesis")).starts_with("Text für "))
      << Picture("hit-5-no-daily-text");
  ASSERT_TRUE(Click(kRankedTab.x, kRankedTab.y));
  Settle();
  // The row taken (the list has the focus) before Return, as its user sees
  // it taken: on a loaded machine the key could come before the click.
  ASSERT_TRUE(Click(kFirstResultRow.x, kFirstResultRow.y));
  ASSERT_TRUE(WaitFor([&] { return FocusedRows(Settle()) > 0 || m_first.program->Ended(); }));
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kReturn}));
  const uint32_t ranked = hitRows("hit-6-ranked-opened");
  EXPECT_LE(std::max(categorized, ranked) - std::min(categorized, ranked), 20u);
}

// Two instances: in the first, a click on a verse and Strg+Alt+S (Edit →
// Synchronisieren) publish the place, and the second shows it marked; the
// first shows no box (another instance listens).
void HistoryAndInstances::SynchronizeKeyMovesTheOtherInstance() {
  ureappshare::CSynchronizer block(BlockNames());
  if (!block.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";
  ASSERT_NO_FATAL_FAILURE(Start(m_second));
  ASSERT_TRUE(WaitFor([&] { return block.GetListenerCount() == 1 || m_second.program->Ended(); }));
  ASSERT_NO_FATAL_FAILURE(Start(m_first));
  ASSERT_TRUE(WaitFor([&] { return block.GetListenerCount() == 2 || m_first.program->Ended(); }))
      << "listed: " << block.GetListenerCount() << "\n"
      << m_first.program->Output();
  EXPECT_FALSE(MarkedRows(Settle(m_first), kSynchronizedGround).has_value());

  // The fifth verse's line, then the key.
  m_server->Raise(m_first.window->id);
  Settle();
  ASSERT_TRUE(Click(kVerseFive.x, kVerseFive.y));
  Settle();
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kControl, programdriver::kAlt, 's'}));
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event;
  EXPECT_TRUE(WaitFor([&] {
    event = block.ReadEvent();
    return (event.Get() != nullptr && event->GetChapter() == 1) || m_first.program->Ended();
  })) << Picture("sync-key-not-published");
  if (event.Get() != nullptr) {
    EXPECT_EQ(event->GetValue6(), 1);
    EXPECT_EQ(event->GetVerse(), 5);
    EXPECT_FALSE(event->IsAutomatic());
  }
  Picture("sync-key-publisher");
  EXPECT_EQ(m_server->WindowsOf(m_first.program->Pid()).size(), 1u) << Screen("sync-key-box");

  m_server->Raise(m_second.window->id);
  std::optional<std::pair<uint32_t, uint32_t>> marked;
  EXPECT_TRUE(WaitFor([&] {
    marked = MarkedRows(Settle(m_second), kSynchronizedGround);
    return marked.has_value() || m_second.program->Ended();
  }));
  const std::string followed = Picture("sync-key-followed", m_second);
  EXPECT_TRUE(marked.has_value()) << "the second instance shows no marked place; " << followed;
  EXPECT_EQ(m_server->Name(m_second.window->id), Title("Genesis")) << followed;
}

TEST_F(HistoryAndInstances, TheSynchronizeKeyMovesTheOtherInstance) {
  SynchronizeKeyMovesTheOtherInstance();
}

// Two instances started as a user starts them, under the synchronizer's
// own names, follow each other as well. Where instances of this user run
// already (a developer's Quillan), their block is left alone.
TEST_F(HistoryAndInstances, TwoInstancesUnderTheUsersOwnNamesFollowEachOther) {
  UseTheUsersOwnNames();
  if (BlockExists(BlockNames()))
    GTEST_SKIP() << "a Quillan of this user runs: its block is left alone";
  SynchronizeKeyMovesTheOtherInstance();
}

// One instance alone: Strg+Alt+S says that no program listens, in the
// box that offers to start one; Abbrechen publishes nothing.
TEST_F(HistoryAndInstances, TheSynchronizeKeyWithNoOtherInstanceSaysNoneListens) {
  ureappshare::CSynchronizer block(BlockNames());
  if (!block.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";
  ASSERT_NO_FATAL_FAILURE(Start(m_first));
  ASSERT_TRUE(WaitFor([&] { return block.GetListenerCount() == 1 || m_first.program->Ended(); }));
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> before = block.ReadEvent();
  ASSERT_NE(before.Get(), nullptr);
  ASSERT_TRUE(Click(kVerseFive.x, kVerseFive.y));
  Settle();
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kControl, programdriver::kAlt, 's'}));
  std::optional<STopLevel> box;
  ASSERT_TRUE(WaitFor([&] {
                box = m_server->WindowOf(m_first.program->Pid(),
                                         "Starte Sitzung für Synchronisierung");
                return box.has_value() || m_first.program->Ended();
              }) &&
              box.has_value())
      << Screen("sync-alone-no-box");
  m_server->SettledPixels(box->id);
  Screen("sync-alone-box");
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kEscape}));
  EXPECT_TRUE(WaitFor([&] { return m_server->WindowsOf(m_first.program->Pid()).size() == 1; }));
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> after = block.ReadEvent();
  ASSERT_NE(after.Get(), nullptr);
  EXPECT_EQ(after->GetSequenceNumber(), before->GetSequenceNumber());
}

// An instance that cannot follow its others says why on its error output,
// and opens its window all the same: the block's lock held by another
// process that does not let it go; a block of the name that is not the
// user's alone (others may write it).
TEST_F(HistoryAndInstances, AnInstanceThatCannotFollowItsOthersSaysWhy) {
  const ureappshare::CSynchronizer::SOptions names = BlockNames();
  struct SCase {
    const char* name;
    std::function<std::function<void()>()> hold;  // makes the obstacle; gives what takes it away
    const char* reason;
  };
  const std::vector<SCase> cases = {
      {"lock-held",
       [&]() -> std::function<void()> {
         auto block = std::make_shared<ureappshare::CSynchronizer>(names);
         uint32_t error = 0;
         std::shared_ptr<platform::Mutex> mutex(
             platform::Mutex::OpenNamed(u"Global\\" + names.mutexName, error));
         EXPECT_NE(mutex, nullptr) << error;
         if (mutex == nullptr || mutex->Lock(0) != platform::WaitResult::kAcquired) {
           ADD_FAILURE() << "the lock cannot be taken here";
           return [] {};
         }
         return [block, mutex] { mutex->Unlock(); };
       },
       "another instance holds the synchronization block's lock and does not let it go."},
      {"block-shared-with-others",
       [&]() -> std::function<void()> {
         const std::string object = platform::SharedMemoryObjectName(names.blockName);
         const int fd = shm_open(object.c_str(), O_RDWR | O_CREAT, 0666);
         EXPECT_GE(fd, 0);
         if (fd >= 0) {
           EXPECT_EQ(fchmod(fd, 0666), 0);
           close(fd);
         }
         return [object] { shm_unlink(object.c_str()); };
       },
       "the synchronization block is not available: the synchronization block cannot be opened "
       "(error 5, access "
       "is denied: the shared memory object "},
  };
  for (const SCase& each : cases) {
    SCOPED_TRACE(each.name);
    const std::function<void()> release = each.hold();
    if (::testing::Test::HasFailure()) return;
    Start(m_first, true);
    const std::string refusal = "Quillan does not follow its other instances: ";
    EXPECT_TRUE(
        WaitFor([&] { return m_first.program->Said(refusal) || m_first.program->Ended(); }));
    const std::string output = m_first.program->Output();
    const size_t at = output.find(refusal);
    const std::string said =
        at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
    std::cout << each.name << ": " << said << "\n";
    EXPECT_TRUE(said.starts_with(refusal + each.reason)) << output;
    EXPECT_GT(said.size(), refusal.size() + 20) << output;
    Picture(std::string("refusal-") + each.name);
    release();
    m_server->AskToClose(m_first.window->id);
    EXPECT_EQ(m_first.program->Wait(), 0) << output;
    m_first.program.reset();
  }
}

}  // namespace
}  // namespace history_and_instances_test
