// The research windows as a reader meets them in the running program, on
// the test display.
//
// Each test starts Quillan for a user of its own over the sample unit and a
// library that the sample tools build, with the program's own start-up: the
// test only clicks and types, or hands a command over as the desktop's
// shell does, and reads the windows' titles and pixels from outside. Every
// step saves a picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "launcher/handover.h"
#include "launcherwriters/launcherwriters.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/graphics/printer.h"
#include "platform/system/utf.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"

namespace research_windows_test {
namespace {

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

constexpr char kTitle[] = " - Sorrelgate Library";

// Genesis 1 and 2 whole, so that the end of chapter 2 lies far below the
// first lines, and Psalm 23, which the library's reading is shown at.
std::string Bible() {
  std::string text =
      "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
      "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of "
      "the deep.\n"
      "$$$Genesis 1:3\nAnd God said, Let there be light: and there was light.\n";
  for (int verse = 4; verse <= 31; ++verse) {
    text += "$$$Genesis 1:" + std::to_string(verse) +
            "\nAnd the evening and the morning were the day, verse " + std::to_string(verse) +
            " of the first chapter, told at length as the reader goes on.\n";
  }
  for (int verse = 1; verse <= 19; ++verse) {
    text += "$$$Genesis 2:" + std::to_string(verse) +
            "\nAnd the garden was planted eastward, verse " + std::to_string(verse) +
            " of the second chapter, told at length as the reader goes on.\n";
  }
  text += "$$$Genesis 2:20\nAnd Adam gave names to all cattle, and to the fowl of the air.\n";
  for (int verse = 21; verse <= 25; ++verse) {
    text += "$$$Genesis 2:" + std::to_string(verse) + "\nAnd the man and his wife, verse " +
            std::to_string(verse) + " of the second chapter.\n";
  }
  return text +
         "$$$Psalms 23:1\nThe LORD is my shepherd; I shall not want.\n"
         "$$$Psalms 23:2\nHe maketh me to lie down in green pastures: he leadeth me beside the "
         "still waters.\n";
}
// A topic citing the end of Genesis 2 and its beginning.
constexpr char kTopics[] =
    "$$$NAMES\n<entryFree n=\"NAMES\"> <def> <lb/>Given by Adam, <ref osisRef=\"Gen.2.20\">Ge "
    "2:20</ref> "
    "<lb/>Of light and darkness, <ref osisRef=\"Gen.1.5\">Ge 1:5</ref></def> </entryFree>\n";
// A commentary's section on Genesis 1:3.
constexpr char kCommentary[] =
    "$$$Genesis 1:3\n<title type=\"x-ms\">Genesis</title> The beginning of all things. <hi "
    "type=\"bold\">Verse "
    "3</hi> God said, Let there be light, and the light is the happiness of his creatures.\n";

// The program started for a user of the test's own, its workbench window
// shown and painted.
class ResearchWindows : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_display.IsNamed()) GTEST_SKIP() << "no test display";
    m_user = std::make_unique<CProgramUser>(m_display.GetName(), "research-windows");
    m_user->SetVariable("SG_WAVE_OUT", "null");
    // A file printer is the default; no print server is asked.
    m_user->SetVariable(platform::kDefaultPrinterVariable, "file:" + PrintedFile().string());
    std::string report;
    ASSERT_TRUE(m_user->MakeSampleLibrary(
        SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
        {{"KJV.txt", Bible()}, {"Nave.txt", kTopics}, {"MHCC.txt", kCommentary}}, &report))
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

  void TearDown() override {
    if (m_program != nullptr && m_window.has_value() && !m_program->Ended()) {
      m_server->AskToClose(m_window->id);
      EXPECT_EQ(m_program->Wait(), 0) << m_program->Output();
    }
    m_program.reset();
    m_server.reset();
  }

  platform::Image Settle() {
    platform::Image picture;
    WaitFor([&] {
      const platform::Image now = m_server->Pixels(m_window->id);
      const bool same = !now.pixels.empty() && now.pixels == picture.pixels;
      picture = now;
      return same;
    });
    return picture;
  }

  std::string Picture(const std::string& step) {
    const std::string path = testsupport::SaveSurface("research-windows-" + step, Settle());
    std::cout << "step " << step << ": " << path << "\n";
    return path;
  }

  bool Click(int32_t x, int32_t y, uint32_t button = 1) {
    return programdriver::ClickAt(m_window->x + x, m_window->y + y, button);
  }

  // Types the query into the search bar and searches it; true once the
  // search bar shows it and the window settled after Return.
  bool Search(const std::string& query) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const platform::Image before = Settle();
      if (!Click(kSearchBar.x, kSearchBar.y) ||
          !programdriver::PressKeys({programdriver::kControl, 'a'}) ||
          !programdriver::TypeText(query)) {
        return false;
      }
      const platform::Image typed = Settle();
      size_t changed = 0;
      for (uint32_t y = kSearchBar.y - 8; y < kSearchBar.y + 8u; ++y) {
        for (uint32_t x = 10; x < 380; ++x) changed += before.At(x, y) != typed.At(x, y);
      }
      if (changed <= 40 && query.size() > 1) {
        std::cout << "the query did not reach the search bar: " << m_server->KeyboardReport()
                  << "\n";
        continue;
      }
      if (!programdriver::PressKeys({programdriver::kReturn})) return false;
      // The results' pane changes once the search ran.
      WaitFor([&] { return Settle().pixels != typed.pixels || m_program->Ended(); },
              std::chrono::seconds(30));
      Settle();
      return !m_program->Ended();
    }
    return false;
  }

  // The research area's result pane, left of the editors, below the
  // search bar and its groups.
  platform::Rect Pane() const {
    return {0, 180, static_cast<int32_t>(m_window->width) * 30 / 100,
            static_cast<int32_t>(m_window->height) - 40};
  }
  // The editors, right of the research area, below the tool bar.
  platform::Rect Editor() const {
    return {static_cast<int32_t>(m_window->width) * 34 / 100, 56,
            static_cast<int32_t>(m_window->width) - 24,
            static_cast<int32_t>(m_window->height) - 30};
  }

  // Whether the result pane shows something else: many of its pixels
  // changed.
  bool PaneChanged(const platform::Image& before, const platform::Image& after) const {
    if (before.width != after.width || before.height != after.height) return true;
    const platform::Rect pane = Pane();
    size_t changed = 0;
    for (int32_t y = pane.top; y < pane.bottom && y < static_cast<int32_t>(after.height); ++y) {
      for (int32_t x = pane.left; x < pane.right && x < static_cast<int32_t>(after.width); ++x) {
        changed += before.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) !=
                   after.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      }
    }
    return changed > 3000;
  }

  std::filesystem::path PrintedFile() const { return m_user->Folder().Native("printed.pdf"); }

  static constexpr platform::Point kSearchBar{132, 64};

  testsupport::CTestDisplay m_display{testsupport::Desktop::kWithWindowManager};
  std::unique_ptr<CProgramUser> m_user;
  std::unique_ptr<COutsideView> m_server;
  std::unique_ptr<CProgram> m_program;
  std::optional<STopLevel> m_window;
};

// The links drawn in teal in a part of the window, top first: the middle
// of each group of rows with link teal (a line of link text).
std::vector<platform::Point> LinksIn(const platform::Image& image, const platform::Rect& area) {
  std::vector<platform::Point> links;
  int32_t groupTop = -1;
  int32_t last = -1;
  int32_t left = 0;
  int32_t right = 0;
  const auto close = [&] {
    if (groupTop >= 0 && right - left >= 4)
      links.push_back({(left + right) / 2, (groupTop + last) / 2});
    groupTop = -1;
  };
  for (int32_t y = std::max(area.top, 0); y < area.bottom && y < static_cast<int32_t>(image.height);
       ++y) {
    int32_t first = -1;
    int32_t end = -1;
    for (int32_t x = std::max(area.left, 0);
         x < area.right && x < static_cast<int32_t>(image.width); ++x) {
      if (!programdriver::IsLinkTeal(image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
        continue;
      if (first < 0) first = x;
      end = x;
    }
    if (first < 0) {
      if (groupTop >= 0 && y - last > 2) close();
      continue;
    }
    if (groupTop < 0) {
      groupTop = y;
      left = first;
      right = end;
    } else {
      left = std::min(left, first);
      right = std::max(right, end);
    }
    last = y;
  }
  close();
  return links;
}

// A marked passage is drawn in red.
bool IsMarkedRed(uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) > 100 && ((pixel >> 8) & 0xFF) < 50 && (pixel & 0xFF) < 50;
}

// The chart of the Bible's books at the top of Genesis: its first region's
// orange.
bool IsChartOrange(uint32_t pixel) {
  const auto near = [pixel](int shift, int value) {
    return std::abs(static_cast<int>((pixel >> shift) & 0xFF) - value) < 12;
  };
  return near(16, 0xc9) && near(8, 0x82) && near(0, 0x2f);
}

// The result pane lists the two passages a query cites as links; the first
// moves the open Genesis down to the end of its second chapter, the second
// back up to its first chapter, each time showing the place marked.
TEST_F(ResearchWindows, EachLinkIntoTheOpenDocumentMovesItsViewToThePlace) {
  const std::optional<platform::Rect> chart = programdriver::BoundsOf(Settle(), IsChartOrange);
  ASSERT_TRUE(chart.has_value()) << "Genesis does not show its chart: " << Picture("1-no-chart");
  ASSERT_TRUE(Search("Ge 2:20; Ge 1:5"));
  const std::string cited = Picture("1-cited-passages");
  const std::vector<platform::Point> links = LinksIn(Settle(), Pane());
  ASSERT_EQ(links.size(), 2u) << cited;
  const auto marked = [this] {
    platform::Image shown = Settle();
    const platform::Rect editor = Editor();
    for (uint32_t y = 0; y < shown.height; ++y) {
      for (uint32_t x = 0; x < shown.width; ++x) {
        if (static_cast<int32_t>(x) < editor.left || static_cast<int32_t>(y) < editor.top)
          shown.pixels[y * shown.width + x] = 0xFFFFFF;
      }
    }
    return programdriver::BoundsOf(shown, IsMarkedRed);
  };

  // Genesis 2:20, far below the chart: the view moves there.
  ASSERT_TRUE(Click(links[0].x, links[0].y));
  std::optional<platform::Rect> first;
  EXPECT_TRUE(WaitFor([&] {
    first = marked();
    return (first.has_value() && !programdriver::BoundsOf(Settle(), IsChartOrange).has_value()) ||
           m_program->Ended();
  }));
  const std::string down = Picture("2-moved-to-2-20");
  ASSERT_TRUE(first.has_value()) << "the place is not shown marked: " << down;
  EXPECT_FALSE(programdriver::BoundsOf(Settle(), IsChartOrange).has_value())
      << "the view did not move: " << down;
  EXPECT_EQ(m_server->Name(m_window->id), std::string("Genesis") + kTitle) << down;

  // Genesis 1:5, in the same editor: the view moves back up, the chart
  // shows again above the marked verse.
  ASSERT_TRUE(Click(links[1].x, links[1].y));
  std::optional<platform::Rect> second;
  EXPECT_TRUE(WaitFor([&] {
    second = marked();
    return (second.has_value() && second->top != first->top &&
            programdriver::BoundsOf(Settle(), IsChartOrange).has_value()) ||
           m_program->Ended();
  }));
  const std::string up = Picture("3-moved-to-1-5");
  ASSERT_TRUE(second.has_value()) << "the place is not shown marked: " << up;
  EXPECT_NE(second->top, first->top) << up;
  const std::optional<platform::Rect> chartAgain = programdriver::BoundsOf(Settle(), IsChartOrange);
  ASSERT_TRUE(chartAgain.has_value()) << "the view did not move back: " << up;
  EXPECT_GT(second->top, chartAgain->bottom) << up;
  // One editor shows Genesis: no second window, the title unchanged.
  EXPECT_EQ(m_server->Name(m_window->id), std::string("Genesis") + kTitle) << up;
  EXPECT_EQ(m_server->WindowsOf(m_program->Pid()).size(), 1u) << up;
}

// Pixels of the playlist's blue sound icons.
bool IsPlaylistBlue(uint32_t pixel) { return (pixel & 0xFF) > ((pixel >> 16) & 0xFF) + 80; }

// Genesis's media open in the multimedia viewer from the View menu. A row
// of its playlist copied as a link names the set and the item, and no
// research configuration: the library's own configuration is not one that
// links name. Backspace in the playlist goes back to Genesis.
TEST_F(ResearchWindows, ThePlaylistCopiesItsRowsLinkAndBackspaceGoesBack) {
  const std::string genesis = std::string("Genesis") + kTitle;
  ASSERT_EQ(m_server->Name(m_window->id), genesis);
  Settle();
  // View, Multimedia.
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kAlt, 'a'}));
  ASSERT_TRUE(WaitFor(
      [&] { return m_server->WindowsOf(m_program->Pid()).size() > 1 || m_program->Ended(); }));
  ASSERT_TRUE(programdriver::PressKeys({'u'}));
  ASSERT_TRUE(WaitFor([&] {
    const std::string name = m_server->Name(m_window->id);
    return (name != genesis && name.ends_with(kTitle)) || m_program->Ended();
  }));
  const std::string viewerTitle = m_server->Name(m_window->id);
  std::cout << "multimedia viewer: " << viewerTitle << "\n";
  // The playlist on the editor's right: its first row's title, right of
  // its icon. Its ground, below the rows, reaches from the editor's right
  // edge to the player, whose clip (blue bars among others) is left out.
  std::optional<platform::Rect> icons;
  ASSERT_TRUE(WaitFor([&] {
    platform::Image shown = Settle();
    if (shown.width < 8 || shown.height < 8) return m_program->Ended();
    const uint32_t middle = shown.height / 2;
    const uint32_t ground = shown.At(shown.width - 5, middle);
    uint32_t left = shown.width - 5;
    while (left > 0 && shown.At(left - 1, middle) == ground) --left;
    for (uint32_t y = 0; y < shown.height; ++y) {
      for (uint32_t x = 0; x < left || (y < 60 && x < shown.width); ++x)
        shown.pixels[y * shown.width + x] = 0;
    }
    icons = programdriver::BoundsOf(shown, IsPlaylistBlue);
    return icons.has_value() || m_program->Ended();
  })) << "no playlist: "
      << Picture("4-no-playlist");
  const std::string viewer = Picture("4-multimedia-viewer");
  const platform::Point row{icons->right + 40, icons->top + 6};

  // The row's menu: "Copy as Multimedia Hyperlink", its first entry.
  ASSERT_TRUE(Click(row.x, row.y, 3));
  const auto menu = programdriver::DrawnMenu(*m_server, m_program->Pid(), m_window->id,
                                             [&] { return m_program->Ended(); });
  ASSERT_TRUE(menu.has_value()) << "the playlist's menu did not open: " << viewer;
  std::cout << "step 5-playlist-menu: "
            << testsupport::SaveSurface("research-windows-5-playlist-menu",
                                        m_server->Pixels(m_server->Root()))
            << "\n";
  const std::vector<int32_t> rows = programdriver::MenuTextRows(menu->second);
  ASSERT_FALSE(rows.empty());
  ASSERT_TRUE(programdriver::ClickAt(menu->first.x + static_cast<int32_t>(menu->first.width) / 2,
                                     menu->first.y + rows.front()));
  std::string copied;
  EXPECT_TRUE(WaitFor(
      [&] {
        copied = programdriver::Paste(m_display.GetName());
        return copied.find("mmindex=") != std::string::npos || m_program->Ended();
      },
      std::chrono::seconds(30)))
      << "copied: \"" << copied << "\"";
  std::cout << "copied link: " << copied << "\n";
  EXPECT_NE(copied.find("collection="), std::string::npos) << copied;
  EXPECT_NE(copied.find("mmsymbol="), std::string::npos) << copied;
  EXPECT_EQ(copied.find("rsconfigid="), std::string::npos) << copied;

  // Backspace in the playlist: back to Genesis.
  Settle();
  ASSERT_TRUE(Click(row.x, row.y));
  Settle();
  EXPECT_EQ(m_server->Name(m_window->id), viewerTitle);
  ASSERT_TRUE(programdriver::PressKeys({0xFF08}));
  EXPECT_TRUE(WaitFor([&] {
    return m_server->Name(m_window->id) == genesis || m_program->Ended();
  })) << m_server->Name(m_window->id);
  Picture("6-back-to-genesis");
}

// A passage cited in the result pane, opened in the pane itself with its
// link's "Open in all publications": its verse numbers that other
// documents cite are links, and Shift+Enter on one follows it to a citing
// document (the commentary's section), shown in the pane. The pane names
// no book to the browser: the text's own index does. (No document of the
// sample library cites a whole chapter: a chapter's number is no link.)
TEST_F(ResearchWindows, ShiftEnterOnACitedVerseInTheResultPaneOpensTheCitingDocument) {
  ASSERT_TRUE(Search("Ge 1:5"));
  const platform::Image found = Settle();
  const std::vector<platform::Point> links = LinksIn(found, Pane());
  ASSERT_EQ(links.size(), 1u) << Picture("9-no-citation");
  // The link's menu, its second entry (mnemonic f).
  ASSERT_TRUE(Click(links[0].x, links[0].y, 3));
  ASSERT_TRUE(programdriver::DrawnMenu(*m_server, m_program->Pid(), m_window->id,
                                       [&] { return m_program->Ended(); })
                  .has_value())
      << "the link's menu did not open";
  ASSERT_TRUE(programdriver::PressKeys({'f'}));
  ASSERT_TRUE(WaitFor([&] { return PaneChanged(found, Settle()) || m_program->Ended(); }))
      << Picture("9-not-in-pane");
  // Genesis in the pane: the numbers of the verses the commentary cites
  // are links. The first change may be the closed menu's area, cleared
  // and not yet repainted while the program lays Genesis out.
  platform::Image genesis;
  std::vector<platform::Point> numbers;
  WaitFor(
      [&] {
        genesis = Settle();
        numbers = LinksIn(genesis, Pane());
        return numbers.size() >= 5 || m_program->Ended();
      },
      std::chrono::seconds(30));
  ASSERT_GE(numbers.size(), 5u) << Picture("9-no-verse-links");
  Picture("9-genesis-in-the-pane");
  // The caret on the last cited number shown: a click in its verse's text,
  // then the line's start.
  ASSERT_TRUE(Click(numbers.back().x + 120, numbers.back().y));
  ASSERT_TRUE(programdriver::PressKeys({0xFF50}));
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kShift, programdriver::kReturn}));
  // Its one citer, the commentary's section, opens at once: were the
  // Bible's own verse offered too, a choice would come and the pane stay.
  // The commentary's section in the pane: no verse numbers.
  EXPECT_TRUE(WaitFor(
      [&] {
        const platform::Image now = Settle();
        return (PaneChanged(genesis, now) && LinksIn(now, Pane()).size() < 3) || m_program->Ended();
      },
      std::chrono::seconds(30)));
  const std::string shown = Picture("11-commentary-in-the-pane");
  EXPECT_LT(LinksIn(Settle(), Pane()).size(), 3u) << "the pane still shows Genesis: " << shown;
  // The editor keeps Genesis; no other window came.
  EXPECT_EQ(m_server->Name(m_window->id), std::string("Genesis") + kTitle) << shown;
  EXPECT_EQ(m_server->WindowsOf(m_program->Pid()).size(), 1u) << shown;
}

// Sets a variable of the test process for its lifetime.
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

// The desktop's shell hands the running program "print" for a favorites
// file: the program opens the favorite and prints it with its editor's own
// print command, through the print dialog, to the default printer (a PDF
// file here). "printto" prints the same way.
TEST_F(ResearchWindows, AFavoriteHandedOverToBePrintedIsPrinted) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftotext is not installed";
  // The Psalms (the library's second document, after Genesis, which the
  // program shows at its start), without a place in it.
  launcherwriters::SFavoriteFile favorite;
  favorite.language = 0;
  favorite.documentId = 2;
  favorite.start = 0xFFFFFFFF;
  m_user->Folder().Put("psalms.sgfav", launcherwriters::FavoriteFileBytes(favorite));
  const std::string favoritePath = m_user->Folder().Native("psalms.sgfav").string();

  const struct {
    const char* step;
    std::string command;
  } commands[] = {
      {"7-print", "[print(\"" + favoritePath + "\")]"},
      {"8-printto", "[printto(\"" + favoritePath + "\",\"Default\",\"driver\",\"port\")]"}};
  for (const auto& each : commands) {
    SCOPED_TRACE(each.step);
    std::filesystem::remove(PrintedFile());
    // The shell finds the program in the user's runtime folder, as the
    // launcher does.
    std::vector<SMainProgramWindow> programs;
    {
      const CVariable runtime("XDG_RUNTIME_DIR", m_user->Folder().Native("run").string());
      ASSERT_EQ(FindMainProgramWindows(platform::FromUtf8(SG_QUILLAN_PROGRAM), programs), 1u);
    }
    // The answer comes once the print dialog was answered: the handover
    // runs on a thread of its own meanwhile.
    std::optional<EHandoverAnswer> answer;
    std::thread shell([&] {
      const CVariable wait("SG_HANDOVER_ANSWER_WAIT_MS", "120000");
      answer = HandOverCommand(programs.front(), platform::FromUtf8(each.command));
    });
    bool answered = false;
    const bool printed = WaitFor([&] {
      const std::vector<STopLevel> windows = m_server->WindowsOf(m_program->Pid());
      if (std::filesystem::exists(PrintedFile()) && windows.size() == 1) return true;
      if (!answered && windows.size() == 2) {
        const STopLevel& dialog =
            windows.front().id == m_window->id ? windows.back() : windows.front();
        const platform::Image shown = m_server->Pixels(dialog.id);
        if (dialog.height > 150 && programdriver::DrawnPixels(shown) > 500) {
          m_server->SettledPixels(dialog.id, std::chrono::seconds(10));
          std::cout << "step " << each.step << "-dialog: "
                    << testsupport::SaveSurface(
                           std::string("research-windows-") + each.step + "-dialog",
                           m_server->Pixels(m_server->Root()))
                    << "\n";
          // Its OK button, the left of the two at its bottom right.
          answered = programdriver::ClickAt(dialog.x + static_cast<int32_t>(dialog.width) - 132,
                                            dialog.y + static_cast<int32_t>(dialog.height) - 26);
        }
      }
      return m_program->Ended();
    });
    shell.join();
    const std::string picture = Picture(each.step);
    ASSERT_TRUE(printed) << "nothing was printed: " << picture << "\n" << m_program->Output();
    EXPECT_EQ(answer, EHandoverAnswer::kExecuted);
    // The favorite's document is what was printed.
    const std::filesystem::path text = m_user->Folder().Native("printed.txt");
    ASSERT_EQ(m_user->RunTool("/usr/bin/env", {"pdftotext", PrintedFile().string(), text.string()}),
              0);
    const std::string printedText = m_user->Folder().Get("printed.txt");
    EXPECT_NE(printedText.find("The LORD is my shepherd"), std::string::npos) << printedText;
    EXPECT_EQ(printedText.find("In the beginning"), std::string::npos) << printedText;
    EXPECT_EQ(m_server->Name(m_window->id), std::string("Psalms") + kTitle);
  }
}

}  // namespace
}  // namespace research_windows_test
