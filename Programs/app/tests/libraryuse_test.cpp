// The library used as its reader uses it, on the test display: the
// reference works are listed under their category and found by a search
// as the Bibles are; a link followed can be gone back from; a link
// synchronized moves a second instance; a hit opened from the categorized
// results is marked in its document.
//
// Each test starts Quillan for a user of its own over the sample unit and
// a library that the sample tools build from a few verses, two topics and
// a commentary section, and looks at it from outside, as the user does: it
// finds the workbench window by process id and title, types and clicks
// with the server's keyboard and pointer, and reads the window's title and
// pixels. Every step saves a picture of the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/system/utf.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"
#include "ureappshare/synchronizer.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace library_use_test {
namespace {

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

// Genesis 1:1-5 as the module exporter writes it.
constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of "
    "the deep.\n"
    "$$$Genesis 1:3\nAnd God said, Let there be light: and there was light.\n"
    "$$$Genesis 1:4\nAnd God saw the light, that it was good: and God divided the light from the "
    "darkness.\n"
    "$$$Genesis 1:5\nAnd God called the light Day, and the darkness he called Night.\n"
    // Caesar, printed with its ligature and spelled out.
    "$$$Matthew 22:17\nIs it lawful to give tribute unto C\u00e6sar, or not?\n"
    "$$$Luke 2:1\nThere went out a decree from Caesar Augustus.\n"
    "$$$John 19:12\nIf thou let this man go, thou art not C\u00e6sar's friend.\n";
// Two topics; "figurative" stands only in LIGHT, which cites Genesis 1:3.
constexpr char kTopics[] =
    "$$$DARKNESS\n<entryFree n=\"DARKNESS\"> <def> <lb/>Divided from the light, "
    "<ref osisRef=\"Gen.1.4\">Ge 1:4</ref></def> </entryFree>\n"
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, <ref osisRef=\"Gen.1.3\">Ge 1:3</ref> "
    "<lb/>Figurative, of the righteous</def> </entryFree>\n";
// A commentary's section on Genesis 1:3-5; "happiness" stands only here.
constexpr char kCommentary[] =
    "$$$Genesis 1:3\n<title type=\"x-ms\">Genesis</title> The beginning of all things. <title "
    "type=\"x-s2\">Chapter 1</title> <hi type=\"bold\">Verses 3-5</hi> God said, Let there be "
    "light, and the light is the happiness of his creatures.\n";

// The workbench window's title: the shown editor's name, then this.
constexpr char kTitle[] = " - Sorrelgate Library";

// Key symbols beyond the driver's.
constexpr uint32_t kBackSpace = 0xFF08;
constexpr uint32_t kEnd = 0xFF57;

// The ground of a search hit marked in a document.
constexpr uint32_t kSearchHitGround = 0x00FFFF;
// The ground of a list's selected row while the list has the focus.
constexpr uint32_t kFocusedSelection = 0x0A246A;
// The ground of a place marked by synchronization.
constexpr uint32_t kSynchronizedGround = 0xFFFF00;
// The commentary's document on Genesis 1.
constexpr char kCommentaryDocument[] = "Genesis 1";

std::string Title(const std::string& name) { return name + kTitle; }

// The program started for a user of the test's own, with its workbench
// window shown and painted.
class LibraryUse : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_display.IsNamed()) GTEST_SKIP() << "no test display";
    m_user = std::make_unique<CProgramUser>(m_display.GetName(), "library-use");
    std::string report;
    ASSERT_TRUE(m_user->MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY, Sources(),
                                          &report))
        << report;
    ASSERT_TRUE(m_display.Open()) << m_display.GetName();
    m_server = std::make_unique<COutsideView>(m_display.GetName());
    ASSERT_TRUE(m_server->IsConnected());
    m_program = std::make_unique<CProgram>(SG_QUILLAN_PROGRAM, std::vector<std::string>{},
                                           m_user->Environment());
    ASSERT_TRUE(m_program->Started());
    ASSERT_TRUE(WaitFor([&] {
                  m_window = m_server->WindowOf(m_program->Pid(), kTitle);
                  return (m_window.has_value() && m_program->Said("Showing \"")) ||
                         m_program->Ended();
                }) &&
                m_window.has_value())
        << "the workbench window did not open:\n"
        << m_program->Output();
    Settle();
  }

  // The texts the sample library is built from.
  virtual std::map<std::string, std::string> Sources() const {
    return {{"KJV.txt", kBible}, {"Nave.txt", kTopics}, {"MHCC.txt", kCommentary}};
  }

  void TearDown() override {
    if (m_program != nullptr && m_window.has_value() && !m_program->Ended()) {
      m_server->AskToClose(m_window->id);
      EXPECT_EQ(m_program->Wait(), 0) << m_program->Output();
    }
    m_program.reset();
    m_server.reset();
  }

  // The window's pixels once they stay the same; the program's other
  // windows moved out of the way.
  platform::Image Settle() {
    platform::Image picture;
    WaitFor([&] {
      for (const STopLevel& each : m_server->WindowsOf(m_program->Pid())) {
        if (each.id != m_window->id) m_server->MoveOffScreen(each.id);
      }
      const platform::Image now = m_server->Pixels(m_window->id);
      const bool same = !now.pixels.empty() && now.pixels == picture.pixels;
      picture = now;
      return same;
    });
    return picture;
  }

  // Saves the settled window as a picture named after the step; its path.
  std::string Picture(const std::string& step) {
    const std::string path = testsupport::SaveSurface("library-use-" + step, Settle());
    std::cout << "step " << step << ": " << path << "\n";
    return path;
  }

  // The window's title once it is `wanted`, else the last one seen.
  std::string WaitForTitle(const std::string& wanted) {
    std::string seen;
    WaitFor([&] {
      seen = m_server->Name(m_window->id);
      return seen == wanted || m_program->Ended();
    });
    return seen;
  }

  // A click at a point of the window.
  bool Click(int32_t x, int32_t y, uint32_t times = 1) {
    for (uint32_t i = 0; i < times; ++i) {
      if (!programdriver::ClickAt(m_window->x + x, m_window->y + y)) return false;
    }
    return true;
  }

  // Types a query into the research area's search bar and searches it;
  // the hits' list then has the focus with its first row selected. The
  // keys are typed once: the program takes them in order, so a query that
  // does not arrive whole is a fault to report, not to type again.
  bool Search(const std::string& query) {
    return SearchWith(query, [&] { return programdriver::TypeText(query); });
  }
  // The same with the query given by `enter` (which finds the bar's text
  // selected), named `query` in the report.
  bool SearchWith(const std::string& query, const std::function<bool()>& enter) {
    const platform::Rect bar{kSearchBar.x - 120, kSearchBar.y - 8, kSearchBar.x + 260,
                             kSearchBar.y + 8};
    const platform::Image before = Settle();
    if (!Click(kSearchBar.x, kSearchBar.y) ||
        !programdriver::PressKeys({programdriver::kControl, 'a'}) || !enter() ||
        !programdriver::PressKeys({programdriver::kReturn})) {
      return false;
    }
    // The bar changes once the program has taken the click (a window that
    // merely rests for a moment may not have taken it yet); the list that
    // had the focus before has lost it then, so the navy below is the new
    // search's. The search itself may take long on a busy machine.
    if (!WaitFor([&] {
          return InBar(before, m_server->Pixels(m_window->id), bar) || m_program->Ended();
        }) ||
        m_program->Ended()) {
      std::cout << "the search bar did not take the click for \"" << query << "\" ("
                << m_server->KeyboardReport() << "): " << Picture("bar-" + query) << "\n";
      return false;
    }
    if (WaitFor(
            [&] { return FocusedRows(m_server->Pixels(m_window->id)) > 0 || m_program->Ended(); },
            std::chrono::seconds(60)) &&
        !m_program->Ended()) {
      Settle();
      return true;
    }
    std::cout << "the search for \"" << query << "\" left its list without the focus ("
              << m_server->KeyboardReport() << "): " << Picture("search-" + query) << "\n";
    return false;
  }

  // Pixels of the focused selection's navy in the research area's lists,
  // below its search bar and groups.
  static size_t FocusedRows(const platform::Image& image) {
    size_t navy = 0;
    for (uint32_t y = kFirstResultRow.y - 30; y < image.height; ++y) {
      for (uint32_t x = 0; x < kEditorLeft && x < image.width; ++x)
        navy += (image.At(x, y) & 0xFFFFFF) == kFocusedSelection;
    }
    return navy;
  }

  // Whether the two pictures differ inside the rectangle by more than a
  // caret's pixels: letters came.
  static bool InBar(const platform::Image& a, const platform::Image& b, const platform::Rect& r) {
    if (a.width != b.width || a.height != b.height) return true;
    size_t changed = 0;
    for (int32_t y = std::max(r.top, 0); y < r.bottom && y < static_cast<int32_t>(a.height); ++y) {
      for (int32_t x = std::max(r.left, 0); x < r.right && x < static_cast<int32_t>(a.width); ++x) {
        changed += a.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) !=
                   b.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      }
    }
    return changed > 40;
  }

  // Whether the research area shows cited text (link teal) below its
  // groups: a verse's citation group is open.
  static bool CitedInResearchArea(const platform::Image& image) {
    size_t teal = 0;
    for (uint32_t y = kFirstResultRow.y - 30; y < image.height; ++y) {
      for (uint32_t x = 0; x < kEditorLeft && x < image.width; ++x)
        teal += programdriver::IsLinkTeal(image.At(x, y));
    }
    return teal > 20;
  }

  // Presses Return, which opens the selected row of a list.
  static bool Open() { return programdriver::PressKeys({programdriver::kReturn}); }

  // Marked hits in the document editor, right of the research area.
  size_t MarkedInEditor(const platform::Image& image) const {
    size_t marked = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t x = kEditorLeft; x < image.width; ++x)
        marked += (image.At(x, y) & 0xFFFFFF) == kSearchHitGround;
    }
    return marked;
  }

  // The middle of the first row of link teal in the editor's text (right
  // of the research area, below the tool bar); none when no link shows.
  // A marked hit's cyan ground is left out, and only the settled window
  // is read: while a topic opens, the editor may show the hit's line at
  // the top first, where a point found then would fall on the heading.
  std::optional<platform::Point> LinkInEditor() {
    std::optional<platform::Point> link;
    WaitFor([&] {
      const platform::Image shown = Settle();
      for (uint32_t y = 70; y < shown.height && !link.has_value(); ++y) {
        int32_t first = -1;
        int32_t last = -1;
        for (uint32_t x = kEditorLeft; x < shown.width; ++x) {
          const uint32_t pixel = shown.At(x, y);
          if ((pixel & 0xFFFFFF) == kSearchHitGround || !programdriver::IsLinkTeal(pixel)) continue;
          if (first < 0) first = static_cast<int32_t>(x);
          last = static_cast<int32_t>(x);
        }
        if (last - first >= 4)
          link = platform::Point{(first + last) / 2, static_cast<int32_t>(y) + 3};
      }
      return link.has_value() || m_program->Ended();
    });
    return link;
  }

  // Places in the window (1440 by 810 pixels, as a new user's opens): the
  // research area fills its left third below the menu bar.
  static constexpr platform::Point kSearchBar{132, 64};
  static constexpr platform::Point kReferenceWorksRow{75, 199};
  // The search-results group, first of the groups.
  static constexpr platform::Point kResultsGroup{100, 97};
  static constexpr platform::Point kCategorizedTab{247, 729};
  // The first row of the hits when only the search-results group and
  // "Alle Publikationen" show.
  static constexpr platform::Point kFirstResultRow{75, 209};
  static constexpr platform::Point kViewMenu{185, 10};
  static constexpr uint32_t kEditorLeft = 320;

  testsupport::CTestDisplay m_display{testsupport::Desktop::kWithWindowManager};
  std::unique_ptr<CProgramUser> m_user;
  std::unique_ptr<COutsideView> m_server;
  std::unique_ptr<CProgram> m_program;
  std::optional<STopLevel> m_window;
};

// The publication list shows the category "Reference Works" beside
// "Bibles"; under it the commentary and the topical Bible, whose documents
// open. A word that only the commentary holds and one that only a topic
// holds are found and open their documents; a verse finds the Bible's,
// the topic's and the commentary's paragraphs about it.
TEST_F(LibraryUse, TheReferenceWorksAreListedUnderTheirCategoryAndFound) {
  Picture("1-listed");
  // The category, its first work (the commentary) and that work's last
  // document (the first is the book's introduction).
  ASSERT_TRUE(Click(kReferenceWorksRow.x, kReferenceWorksRow.y, 2));
  Picture("1-reference-works");
  ASSERT_TRUE(Open());
  ASSERT_TRUE(programdriver::PressKeys({kEnd}));
  Picture("1-commentary");
  ASSERT_TRUE(Open());
  EXPECT_EQ(WaitForTitle(Title(kCommentaryDocument)), Title(kCommentaryDocument))
      << Picture("1-commentary-opened");
  // Back to the works (the list keeps its level), the topical Bible, its
  // first topic.
  ASSERT_TRUE(Click(kReferenceWorksRow.x, kReferenceWorksRow.y - 19) &&
              programdriver::PressKeys({kBackSpace}) &&
              programdriver::PressKeys({programdriver::kDown}));
  Picture("1-topical-bible");
  ASSERT_TRUE(Open() && Open());
  EXPECT_EQ(WaitForTitle(Title("DARKNESS")), Title("DARKNESS")) << Picture("1-topic-opened");

  ASSERT_TRUE(Search("happiness"));
  Picture("1-happiness-found");
  ASSERT_TRUE(Open());
  EXPECT_EQ(WaitForTitle(Title(kCommentaryDocument)), Title(kCommentaryDocument))
      << Picture("1-happiness-opened");
  ASSERT_TRUE(Search("figurative"));
  Picture("1-figurative-found");
  ASSERT_TRUE(Open());
  EXPECT_EQ(WaitForTitle(Title("LIGHT")), Title("LIGHT")) << Picture("1-figurative-opened");

  // A verse: the citations' group shows its text, and the search results
  // hold the paragraphs about it, the Bible's and both works'.
  Settle();
  ASSERT_TRUE(Click(kSearchBar.x, kSearchBar.y) &&
              programdriver::PressKeys({programdriver::kControl, 'a'}) &&
              programdriver::TypeText("Ge 1:3") &&
              programdriver::PressKeys({programdriver::kReturn}));
  ASSERT_TRUE(WaitFor(
      [&] { return CitedInResearchArea(m_server->Pixels(m_window->id)) || m_program->Ended(); },
      std::chrono::seconds(60)))
      << "no verse shown for \"Ge 1:3\" (" << m_server->KeyboardReport()
      << "): " << Picture("1-verse-cited");
  Picture("1-verse-cited");
  ASSERT_TRUE(Click(kResultsGroup.x, kResultsGroup.y));
  ASSERT_TRUE(WaitFor([&] {
    return FocusedRows(m_server->Pixels(m_window->id)) > 0 || m_program->Ended();
  })) << Picture("1-verse-no-results");
  Picture("1-verse-found");
  ASSERT_TRUE(Open());
  EXPECT_EQ(WaitForTitle(Title("Genesis")), Title("Genesis")) << Picture("1-verse-bible");
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kDown}) && Open());
  EXPECT_EQ(WaitForTitle(Title("LIGHT")), Title("LIGHT")) << Picture("1-verse-topic");
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kDown}) && Open());
  EXPECT_EQ(WaitForTitle(Title(kCommentaryDocument)), Title(kCommentaryDocument))
      << Picture("1-verse-commentary");
  Picture("1-verse-commentary-opened");
}

// A topic opened from the hits, its citation followed: Back (the View
// menu by mouse, then its key) returns to the topic, Forward (Alt+Right)
// to the verse.
TEST_F(LibraryUse, BackReturnsFromAFollowedLinkAndForwardGoesThereAgain) {
  ASSERT_TRUE(Search("figurative") && Open());
  ASSERT_EQ(WaitForTitle(Title("LIGHT")), Title("LIGHT")) << Picture("2-no-topic");
  const std::optional<platform::Point> link = LinkInEditor();
  const std::string topic = Picture("2-topic");
  ASSERT_TRUE(link.has_value()) << "no link in the topic; " << topic;
  // The editor takes the focus with a click beside the text, the link is
  // then followed with one on it.
  ASSERT_TRUE(Click(link->x + 200, link->y + 200));
  Settle();
  ASSERT_TRUE(Click(link->x, link->y));
  ASSERT_EQ(WaitForTitle(Title("Genesis")), Title("Genesis")) << Picture("2-link-followed");

  // View, then Back by its key.
  ASSERT_TRUE(Click(kViewMenu.x, kViewMenu.y));
  std::optional<STopLevel> menu;
  ASSERT_TRUE(WaitFor([&] {
    for (const STopLevel& each : m_server->WindowsOf(m_program->Pid())) {
      if (each.id != m_window->id) menu = each;
    }
    return menu.has_value() || m_program->Ended();
  })) << "the View menu did not open";
  std::cout << "step 2-view-menu: "
            << testsupport::SaveSurface("library-use-2-view-menu",
                                        m_server->Pixels(m_server->Root()))
            << "\n";
  ASSERT_TRUE(programdriver::PressKeys({'z'}));
  EXPECT_EQ(WaitForTitle(Title("LIGHT")), Title("LIGHT")) << Picture("2-back");
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kAlt, programdriver::kRight}));
  EXPECT_EQ(WaitForTitle(Title("Genesis")), Title("Genesis")) << Picture("2-forward");
}

// A hit opened from the categorized results shows in its document with
// its words marked, as one opened from the ranked results does.
TEST_F(LibraryUse, AHitOpenedFromTheCategorizedResultsIsMarked) {
  ASSERT_TRUE(Search("night"));
  Picture("3-ranked");
  ASSERT_TRUE(Click(kCategorizedTab.x, kCategorizedTab.y));
  Picture("3-categorized");
  // The categories' first (Bibles), its Bible, its book: Genesis, whose
  // fifth verse holds the word.
  ASSERT_TRUE(Click(kFirstResultRow.x, kFirstResultRow.y));
  ASSERT_TRUE(Open() && Open());
  Picture("3-bible");
  ASSERT_TRUE(Open());
  platform::Image shown;
  EXPECT_TRUE(WaitFor([&] {
    shown = m_server->Pixels(m_window->id);
    return MarkedInEditor(shown) > 50 || m_program->Ended();
  }));
  const std::string marked = Picture("3-hit-marked");
  EXPECT_EQ(m_server->Name(m_window->id), Title("Genesis")) << marked;
  EXPECT_GT(MarkedInEditor(shown), 50u) << "the hit is not marked; " << marked;
}

// The library's folder moved away while the program runs: the ranked
// rows of a search read "Publikation nicht verfügbar". Moved back, the
// rows read their own titles again once the list is next drawn, without a
// new search: here when the user clicks into the document, which draws the
// list's selection without the focus, and back into the list.
TEST_F(LibraryUse, RankedRowsOfALibraryMovedAwayReadTheirTitlesAgainOnceItIsBack) {
  // The first row of the ranked list, its picture and its texts.
  const auto firstRow = [](const platform::Image& image) {
    std::vector<uint32_t> row;
    for (uint32_t y = kFirstResultRow.y - 7; y < kFirstResultRow.y + 8; ++y) {
      for (uint32_t x = 5; x < kEditorLeft + 150 && x < image.width; ++x)
        row.push_back(image.At(x, y) & 0xFFFFFF);
    }
    return row;
  };
  ASSERT_TRUE(Search("night"));
  const std::string present = Picture("4-present");
  const std::vector<uint32_t> titled = firstRow(Settle());

  const std::filesystem::path library = m_user->Folder().Native("data") / "quillan" / "library";
  const std::filesystem::path away = library.parent_path() / "library-away";
  std::filesystem::rename(library, away);
  // Another search first: the search bar must change for the next one.
  ASSERT_TRUE(Search("darkness"));
  ASSERT_TRUE(Search("night"));
  const std::string unavailable = Picture("4-away");
  EXPECT_NE(firstRow(Settle()), titled) << "the row reads as before: " << unavailable;

  std::filesystem::rename(away, library);
  ASSERT_TRUE(Click(kEditorLeft + 300, 500));
  ASSERT_TRUE(Click(kFirstResultRow.x, kFirstResultRow.y));
  std::vector<uint32_t> shown;
  EXPECT_TRUE(WaitFor([&] {
    shown = firstRow(m_server->Pixels(m_window->id));
    return shown == titled || m_program->Ended();
  }));
  const std::string back = Picture("4-back");
  EXPECT_EQ(shown, titled) << "the row does not read as with the library present (" << present
                           << "): " << back;
}

// The topic's citation link, right-clicked while a second instance runs:
// its menu's "Link Synchronisieren" publishes the verse the link cites
// (read here from the block the instances share, as an instance reads
// it), and the second instance shows that verse marked. The publishing
// window stays on its topic.
TEST_F(LibraryUse, SynchronizingATopicsCitationLinkMovesTheOtherInstance) {
  ureappshare::CSynchronizer::SOptions names;
  names.blockName += platform::FromUtf8("-" + m_user->Scope());
  names.mutexName += platform::FromUtf8("-" + m_user->Scope());
  ureappshare::CSynchronizer block(names);
  if (!block.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";
  const auto published = [&block]() -> std::optional<std::vector<int32_t>> {
    const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event = block.ReadEvent();
    if (event.Get() == nullptr) return std::nullopt;
    return std::vector<int32_t>{event->GetValue6(), event->GetChapter(), event->GetVerse(),
                                event->GetLastChapter(), event->GetLastVerse()};
  };
  // The second instance, listed in the block beside the first.
  CProgram second(SG_QUILLAN_PROGRAM, {}, m_user->Environment());
  ASSERT_TRUE(second.Started());
  std::optional<STopLevel> secondWindow;
  ASSERT_TRUE(WaitFor([&] {
                secondWindow = m_server->WindowOf(second.Pid(), kTitle);
                return (secondWindow.has_value() && second.Said("Showing \"") &&
                        block.GetListenerCount() == 2) ||
                       second.Ended();
              }) &&
              !second.Ended())
      << "the second instance did not start: listed " << block.GetListenerCount() << "\n"
      << second.Output();
  struct SCloseSecond {
    COutsideView& server;
    CProgram& program;
    xcb_window_t window;
    ~SCloseSecond() {
      server.AskToClose(window);
      program.Wait();
    }
  } closeSecond{*m_server, second, secondWindow->id};
  const std::optional<std::vector<int32_t>> before = published();

  m_server->Raise(m_window->id);
  ASSERT_TRUE(Search("figurative") && Open());
  ASSERT_EQ(WaitForTitle(Title("LIGHT")), Title("LIGHT")) << Picture("4-no-topic");
  const std::optional<platform::Point> link = LinkInEditor();
  ASSERT_TRUE(link.has_value()) << "no link in the topic; " << Picture("4-topic");
  ASSERT_TRUE(Click(link->x + 200, link->y + 200));
  Settle();
  ASSERT_TRUE(programdriver::ClickAt(m_window->x + link->x, m_window->y + link->y, 3));
  std::optional<STopLevel> menu;
  ASSERT_TRUE(WaitFor([&] {
    for (const STopLevel& each : m_server->WindowsOf(m_program->Pid())) {
      if (each.id != m_window->id) menu = each;
    }
    return menu.has_value() || m_program->Ended();
  })) << "the link's menu did not open";
  m_server->SettledPixels(menu->id);
  std::cout << "step 4-link-menu: "
            << testsupport::SaveSurface("library-use-4-link-menu",
                                        m_server->Pixels(m_server->Root()))
            << "\n";
  // "Link Synchronisieren" by its mnemonic.
  ASSERT_TRUE(programdriver::PressKeys({'c'}));
  std::optional<std::vector<int32_t>> after;
  EXPECT_TRUE(WaitFor([&] {
    after = published();
    return (after.has_value() && after != before) || m_program->Ended();
  }));
  // Genesis (book 1) 1:3 to 1:3.
  EXPECT_EQ(after, (std::vector<int32_t>{1, 1, 3, 1, 3})) << m_program->Output();
  EXPECT_EQ(m_server->Name(m_window->id), Title("LIGHT")) << Picture("4-publisher");
  // No box in the publisher (a second instance listens).
  EXPECT_EQ(m_server->WindowsOf(m_program->Pid()).size(), 1u);

  // The second instance shows Genesis with the verse marked.
  m_server->Raise(secondWindow->id);
  size_t marked = 0;
  platform::Image shown;
  EXPECT_TRUE(WaitFor([&] {
    shown = m_server->Pixels(secondWindow->id);
    marked = 0;
    for (const uint32_t pixel : shown.pixels) marked += (pixel & 0xFFFFFF) == kSynchronizedGround;
    return marked > 100 || second.Ended();
  }));
  const std::string followed = testsupport::SaveSurface("library-use-4-second-instance", shown);
  std::cout << "step 4-second-instance: " << followed << "\n";
  EXPECT_GT(marked, 100u) << followed;
  EXPECT_EQ(m_server->Name(secondWindow->id), Title("Genesis")) << followed;
  m_server->Raise(m_window->id);
}

// Text copied by another program, offered under each name programs give
// it, and the program's own copy are pasted into the search bar by both
// keys and by the field's context menu; Return then finds the pasted word.
TEST_F(LibraryUse, TextPastedIntoTheSearchBarIsSearched) {
  constexpr uint32_t kInsert = 0xFF63;
  const auto byControlV = [] { return programdriver::PressKeys({programdriver::kControl, 'v'}); };
  const auto byShiftInsert = [] {
    return programdriver::PressKeys({programdriver::kShift, kInsert});
  };
  // The right button on the bar, then "Einfügen" by its mnemonic once the
  // menu is drawn.
  const auto byMenu = [&] {
    if (!Click(kSearchBar.x, kSearchBar.y) ||
        !programdriver::ClickAt(m_window->x + kSearchBar.x, m_window->y + kSearchBar.y, 3)) {
      return false;
    }
    const auto menu = programdriver::DrawnMenu(*m_server, m_program->Pid(), m_window->id,
                                               [&] { return m_program->Ended(); });
    if (!menu.has_value()) return false;
    std::cout << "step 6-field-menu: "
              << testsupport::SaveSurface("library-use-6-field-menu",
                                          m_server->Pixels(m_server->Root()))
              << "\n";
    return programdriver::PressKeys({'e'});
  };
  struct SRow {
    const char* target;
    const char* word;
    std::function<bool()> paste;
    const char* document;
  };
  const SRow rows[] = {
      {"UTF8_STRING", "happiness", byControlV, kCommentaryDocument},
      {"text/plain;charset=utf-8", "figurative", byShiftInsert, "LIGHT"},
      {"STRING", "creatures", byMenu, kCommentaryDocument},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.target);
    ASSERT_TRUE(programdriver::CopyAsAnotherProgram(m_display.GetName(), row.target, row.word))
        << "xclip did not take the text";
    ASSERT_TRUE(SearchWith(row.word, row.paste)) << Picture(std::string("6-pasted-") + row.word);
    Picture(std::string("6-found-") + row.word);
    ASSERT_TRUE(Open());
    EXPECT_EQ(WaitForTitle(Title(row.document)), Title(row.document))
        << Picture(std::string("6-opened-") + row.word);
  }
  // The program's own copy: a word cut from the bar with Strg+X (which
  // other programs can then paste) and pasted back.
  ASSERT_TRUE(SearchWith("figurative", [] {
    return programdriver::TypeText("figurative") &&
           programdriver::PressKeys({programdriver::kControl, 'a'}) &&
           programdriver::PressKeys({programdriver::kControl, 'x'}) &&
           programdriver::PressKeys({programdriver::kControl, 'v'});
  })) << Picture("6-own-copy");
  EXPECT_EQ(programdriver::Paste(m_display.GetName()), "figurative");
  ASSERT_TRUE(Open());
  EXPECT_EQ(WaitForTitle(Title("LIGHT")), Title("LIGHT")) << Picture("6-own-copy-opened");
}

// A Bible whose books stand in the canon's order, not the alphabet's.
constexpr char kBooks[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Exodus 1:1\nNow these are the names of the children of Israel, which came into Egypt.\n"
    "$$$Leviticus 1:1\nAnd the LORD called unto Moses, and spake unto him out of the tabernacle.\n"
    "$$$Esther 1:1\nNow it came to pass in the days of Ahasuerus.\n"
    "$$$Job 1:1\nThere was a man in the land of Uz, whose name was Job.\n"
    "$$$Psalms 23:1\nThe LORD is my shepherd; I shall not want.\n"
    "$$$Proverbs 1:1\nThe proverbs of Solomon the son of David, king of Israel.\n"
    "$$$Jonah 1:1\nNow the word of the LORD came unto Jonah the son of Amittai.\n"
    "$$$John 1:1\nIn the beginning was the Word, and the Word was with God, and the Word was "
    "God.\n";

class BookList : public LibraryUse {
 protected:
  std::map<std::string, std::string> Sources() const override {
    return {{"KJV.txt", kBooks}, {"Nave.txt", kTopics}, {"MHCC.txt", kCommentary}};
  }
};

// In the Bible's book list the typed letters find the first book whose
// name begins with them, in the list's order, and Return opens it.
TEST_F(BookList, TypingInABiblesBookListFindsTheBookItsNameBegins) {
  constexpr uint32_t kHome = 0xFF50;
  // "Alle Publikationen": the Bibles, the first of them.
  ASSERT_TRUE(Click(kReferenceWorksRow.x, kReferenceWorksRow.y - 19, 2));
  Picture("5-bibles");
  ASSERT_TRUE(Open());
  Picture("5-books");
  struct SRow {
    const char* typed;
    const char* book;
  };
  // Psalms stands after Job and before Jonah: a halving search of the
  // unsorted list ended elsewhere. (The other prefixes are the find's own
  // test's rows.)
  const SRow rows[] = {{"Ps", "Psalms"}};
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.typed);
    // The book opened last has taken the focus; the list takes it back.
    Settle();
    ASSERT_TRUE(Click(kReferenceWorksRow.x, kReferenceWorksRow.y) &&
                programdriver::PressKeys({kHome}) && programdriver::TypeText(row.typed));
    Picture(std::string("5-typed-") + row.typed);
    ASSERT_TRUE(Open());
    EXPECT_EQ(WaitForTitle(Title(row.book)), Title(row.book))
        << Picture(std::string("5-opened-") + row.typed);
  }
}

// A word printed with a ligature is found however it is typed: "Caesar"
// and "Cæsar" each find the verse that spells it out and those that print
// it with "æ", one book after the other. A phrase with a wildcard is
// refused, its word marked, with the reason below the query.
TEST_F(LibraryUse, CaesarTypedEitherWayFindsEveryCaesarAndAPhraseWildcardSaysWhyItIsRefused) {
  for (const std::string query : {"Caesar", "C\u00e6sar"}) {
    SCOPED_TRACE(query);
    ASSERT_TRUE(Search(query));
    Picture("caesar-found-" + std::string(query == "Caesar" ? "ae" : "ligature"));
    bool first = true;
    for (const std::string book : {"Matthew", "Luke", "John"}) {
      ASSERT_TRUE((first || programdriver::PressKeys({programdriver::kDown})) && Open());
      first = false;
      EXPECT_EQ(WaitForTitle(Title(book)), Title(book)) << Picture("caesar-" + book);
    }
  }
  // The refused query: its wrong part shows on the synchronization ground.
  Settle();
  ASSERT_TRUE(Click(kSearchBar.x, kSearchBar.y) &&
              programdriver::PressKeys({programdriver::kControl, 'a'}) &&
              programdriver::TypeText("\"in the begin*\"") &&
              programdriver::PressKeys({programdriver::kReturn}));
  ASSERT_TRUE(WaitFor(
                  [&] {
                    const platform::Image shown = m_server->Pixels(m_window->id);
                    size_t marked = 0;
                    for (uint32_t y = kFirstResultRow.y - 60; y < shown.height; ++y) {
                      for (uint32_t x = 0; x < kEditorLeft && x < shown.width; ++x)
                        marked += (shown.At(x, y) & 0xFFFFFF) == kSynchronizedGround;
                    }
                    return marked > 20 || m_program->Ended();
                  },
                  std::chrono::seconds(60)) &&
              !m_program->Ended())
      << "the refused phrase was not marked: " << Picture("phrase-wildcard");
  Picture("phrase-wildcard-refused");
}

}  // namespace
}  // namespace library_use_test
