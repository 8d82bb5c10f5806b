// What the running program says to its user, on the test display: the
// document editor's context menu names its commands as the Edit menu does;
// the Bible text options show parentheses and quotation marks in their
// sample as their boxes say; a query that spells an operator as a word gets
// a hint on how operators are written, hits or none; and the info bar it
// showed does not come back empty at the next start.
//
// The tests start Quillan for a user of its own over the sample unit and a
// library the sample tools build from a few verses, click and type with the
// server's pointer and keyboard, and look at the pixels as the user does;
// every step saves a picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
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

namespace program_texts_test {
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
    "$$$Matthew 24:14\nAnd this gospel of the kingdom shall be preached in all the world for a "
    "witness unto all "
    "nations; and then shall the end come.\n"
    "$$$Revelation 21:3\nAnd I heard a great voice out of heaven saying, Behold, the tabernacle of "
    "God is with men.\n"
    "$$$Revelation 21:4\nAnd God shall wipe away all tears from their eyes; and there shall be no "
    "more death.\n";
constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:3</def> </entryFree>\n";

// The research area's search bar in a new user's window.
constexpr platform::Point kSearchBar{132, 64};
constexpr uint32_t kF2 = 0xFFBF;
// "Bearbeiten", the second entry of the menu bar.
constexpr platform::Point kEditMenu{100, 10};
// In the options dialog: the "Bibeltexte" tab, the boxes "Klammern" and
// "Anführungszeichen", and the sample above them.
constexpr platform::Point kBibleTextsTab{120, 20};
constexpr platform::Point kParenthesesBox{270, 200};
constexpr platform::Point kQuotationMarksBox{270, 224};
constexpr platform::Rect kSample{20, 60, 460, 160};

// The program started for the user, with its workbench window shown and
// painted; other windows of the program moved out of the way.
class CRunningQuillan : public programdriver::CRunningProgram {
 public:
  CRunningQuillan(testsupport::CTestDisplay& display, CProgramUser& user)
      : CRunningProgram(display.GetName(), SG_QUILLAN_PROGRAM, {}, user.Environment(), kTitle) {}

  // A picture of the window, saved under the name; its path.
  std::string Shot(const std::string& name) {
    const std::string path = testsupport::SaveSurface("program_texts_" + name, Settle());
    std::cout << name << ": " << path << "\n";
    return path;
  }
  bool Click(platform::Point at, uint32_t button = 1) {
    return programdriver::ClickAt(m_window->x + at.x, m_window->y + at.y, button);
  }
  // The program's pop-up menu once drawn: its window and picture.
  std::optional<std::pair<STopLevel, platform::Image>> Menu() {
    return programdriver::DrawnMenu(m_server, m_program.Pid(), m_window->id,
                                    [&] { return m_program.Ended(); });
  }
  // Whether the program still shows the window.
  bool Shows(xcb_window_t window) {
    const std::vector<STopLevel> shown = m_server.WindowsOf(m_program.Pid());
    return std::any_of(shown.begin(), shown.end(),
                       [&](const STopLevel& each) { return each.id == window; });
  }
};

// A user of the test's own with the few verses' library.
testing::AssertionResult MakeLibrary(CProgramUser& user) {
  std::string report;
  if (!user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                              {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report)) {
    return testing::AssertionFailure() << report;
  }
  return testing::AssertionSuccess();
}

// The pixels of a rectangle that differ between two pictures of one size.
size_t ChangedPixels(const platform::Image& a, const platform::Image& b,
                     const platform::Rect& where) {
  if (a.width != b.width || a.height != b.height) return static_cast<size_t>(a.width) * a.height;
  size_t changed = 0;
  for (uint32_t y = static_cast<uint32_t>(std::max(where.top, 0));
       y < std::min(static_cast<uint32_t>(where.bottom), a.height); ++y) {
    for (uint32_t x = static_cast<uint32_t>(std::max(where.left, 0));
         x < std::min(static_cast<uint32_t>(where.right), a.width); ++x) {
      if (a.At(x, y) != b.At(x, y)) ++changed;
    }
  }
  return changed;
}

// The ink of a menu's text row (pixels darker than the menu's ground, so
// that a grey entry draws as a black one), column by column, in runs parted
// by gaps wider than a blank: the label first, the key last.
using Column = std::vector<bool>;
using InkRun = std::vector<Column>;
std::vector<InkRun> RowRuns(const platform::Image& menu, int32_t middle) {
  constexpr int32_t kHalf = 7;
  constexpr size_t kGap = 12;
  const auto dark = [](uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 0xB0;
  };
  std::vector<InkRun> runs;
  size_t blank = kGap;
  for (uint32_t x = 4; x + 4 < menu.width; ++x) {
    Column column;
    bool any = false;
    for (int32_t y = middle - kHalf; y <= middle + kHalf; ++y) {
      const bool ink = y >= 0 && static_cast<uint32_t>(y) < menu.height &&
                       dark(menu.At(x, static_cast<uint32_t>(y)));
      column.push_back(ink);
      any = any || ink;
    }
    if (!any) {
      ++blank;
      continue;
    }
    if (blank >= kGap) runs.emplace_back();
    for (; blank > 0 && blank < kGap && !runs.back().empty(); --blank)
      runs.back().push_back(Column(column.size()));
    blank = 0;
    runs.back().push_back(column);
  }
  return runs;
}

TEST(ProgramTexts, TheEditorsContextMenuNamesItsCommandsAsTheEditMenuDoes) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "texts-context-menu");
  ASSERT_TRUE(MakeLibrary(user));
  ASSERT_TRUE(display.Open()) << display.GetName();
  CRunningQuillan quillan(display, user);
  ASSERT_TRUE(quillan.Show());
  quillan.Shot("menu_0_start");
  const STopLevel window = quillan.Window();
  // The right button on a word of Genesis 1:1, on the editor's first line
  // right of the research area.
  ASSERT_TRUE(quillan.Click({static_cast<int32_t>(window.width) * 45 / 100, 72}, 3));
  const auto context = quillan.Menu();
  ASSERT_TRUE(context.has_value()) << "no context menu came";
  std::cout << "menu_1_context: "
            << testsupport::SaveSurface("program_texts_menu_1_context", context->second) << "\n";
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kEscape}));
  ASSERT_TRUE(
      WaitFor([&] { return !quillan.Shows(context->first.id) || quillan.Program().Ended(); }));
  // "Bearbeiten" on the menu bar, by the mouse too.
  ASSERT_TRUE(quillan.Click(kEditMenu));
  const auto edit = quillan.Menu();
  ASSERT_TRUE(edit.has_value()) << "the Edit menu did not open";
  std::cout << "menu_2_edit: "
            << testsupport::SaveSurface("program_texts_menu_2_edit", edit->second) << "\n";
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kEscape}));

  // Copy, Copy With Caption, Select All and Synchronize stand in both:
  // rows 0, 1, 2 and 7 of the context menu (after Print, Reference Works,
  // Search and Extract), rows 0, 1, 2 and 4 of the Edit menu (after Find in
  // Document). Each reads the same, label and key.
  const std::vector<int32_t> contextRows = programdriver::MenuTextRows(context->second);
  const std::vector<int32_t> editRows = programdriver::MenuTextRows(edit->second);
  ASSERT_EQ(contextRows.size(), 10u);
  ASSERT_EQ(editRows.size(), 6u);
  for (const auto& [inContext, inEdit] :
       {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{7, 4}}) {
    SCOPED_TRACE(testing::Message() << "context row " << inContext << ", edit row " << inEdit);
    const std::vector<InkRun> said = RowRuns(context->second, contextRows[inContext]);
    const std::vector<InkRun> meant = RowRuns(edit->second, editRows[inEdit]);
    ASSERT_EQ(said.size(), 2u) << "a label and a key";
    ASSERT_EQ(meant.size(), 2u) << "a label and a key";
    EXPECT_TRUE(said.front() == meant.front()) << "the labels differ";
    EXPECT_TRUE(said.back() == meant.back()) << "the keys differ";
  }
  // The library search of the selection (Strg+S) is not the Edit menu's
  // find in the document (Strg+F): their rows differ.
  EXPECT_FALSE(RowRuns(context->second, contextRows[5]) == RowRuns(edit->second, editRows[3]));
  quillan.Close();
}

// The options dialog (F2) once drawn; none when it does not come.
std::optional<STopLevel> OpenOptions(CRunningQuillan& quillan) {
  if (!quillan.Server().Focus(quillan.Window().id) || !programdriver::PressKeys({kF2}))
    return std::nullopt;
  std::optional<STopLevel> dialog;
  WaitFor([&] {
    for (const STopLevel& each : quillan.Server().WindowsOf(quillan.Program().Pid())) {
      if (each.id != quillan.Window().id && each.width > 200) dialog = each;
    }
    return dialog.has_value() || quillan.Program().Ended();
  });
  if (dialog.has_value()) quillan.Server().Focus(dialog->id);
  return dialog;
}

// The dialog's picture once it changed from `before` and two looks in a
// row agree (the sample's black rule is drawn ink, not an unpainted part).
platform::Image ChangedFrom(COutsideView& server, const STopLevel& dialog,
                            const platform::Image& before) {
  platform::Image last;
  platform::Image now;
  WaitFor(
      [&] {
        last = std::move(now);
        now = server.Pixels(dialog.id);
        return now.pixels != before.pixels && now.pixels == last.pixels;
      },
      std::chrono::seconds(30));
  return now;
}

TEST(ProgramTexts, TheBibleTextOptionsShowParenthesesAndQuotationMarksInTheirSample) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "texts-bible-options");
  ASSERT_TRUE(MakeLibrary(user));
  ASSERT_TRUE(display.Open()) << display.GetName();
  CRunningQuillan quillan(display, user);
  ASSERT_TRUE(quillan.Show());
  const std::optional<STopLevel> dialog = OpenOptions(quillan);
  ASSERT_TRUE(dialog.has_value()) << "the options did not open";
  COutsideView& server = quillan.Server();
  const platform::Image first = ChangedFrom(server, *dialog, platform::Image{});
  std::cout << "options_0: " << testsupport::SaveSurface("program_texts_options_0", first) << "\n";
  // "Bibeltexte", the second page.
  ASSERT_TRUE(programdriver::ClickAt(dialog->x + kBibleTextsTab.x, dialog->y + kBibleTextsTab.y));
  const platform::Image page = ChangedFrom(server, *dialog, first);
  std::cout << "options_1_bible_texts: "
            << testsupport::SaveSurface("program_texts_options_1_bible_texts", page) << "\n";
  // "Klammern" (ticked at first) clicked off: the sample's caption loses its
  // brackets.
  ASSERT_TRUE(programdriver::ClickAt(dialog->x + kParenthesesBox.x, dialog->y + kParenthesesBox.y));
  const platform::Image parentheses = ChangedFrom(server, *dialog, page);
  std::cout << "options_2_parentheses: "
            << testsupport::SaveSurface("program_texts_options_2_parentheses", parentheses) << "\n";
  EXPECT_GT(ChangedPixels(page, parentheses, kSample), 20u) << "the sample did not change";
  // "Anführungszeichen" ticked: the sample's verse is quoted.
  ASSERT_TRUE(
      programdriver::ClickAt(dialog->x + kQuotationMarksBox.x, dialog->y + kQuotationMarksBox.y));
  const platform::Image quoted = ChangedFrom(server, *dialog, parentheses);
  std::cout << "options_3_quotation_marks: "
            << testsupport::SaveSurface("program_texts_options_3_quotation_marks", quoted) << "\n";
  EXPECT_GT(ChangedPixels(parentheses, quoted, kSample), 20u) << "the sample did not change";
  // Cancelled: nothing kept.
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kEscape}));
  EXPECT_TRUE(WaitFor([&] { return !quillan.Shows(dialog->id) || quillan.Program().Ended(); }));
  quillan.Close();
}

// The info bar's pale yellow in the window's picture.
size_t InfoBarPixels(const platform::Image& window) {
  return static_cast<size_t>(
      std::count_if(window.pixels.begin(), window.pixels.end(),
                    [](uint32_t pixel) { return (pixel & 0xFFFFFF) == 0xFFFFE1; }));
}

// Searches from the research area's search bar; true once the window
// changed below the bar and rests.
bool Search(CRunningQuillan& quillan, const std::string& query) {
  const platform::Image before = quillan.Settle();
  const platform::Rect bar{kSearchBar.x - 120, kSearchBar.y - 8, kSearchBar.x + 260,
                           kSearchBar.y + 8};
  if (!quillan.Click(kSearchBar) || !programdriver::PressKeys({programdriver::kControl, 'a'}) ||
      !programdriver::TypeText(query)) {
    return false;
  }
  if (!WaitFor([&] {
        return ChangedPixels(before, quillan.Server().Pixels(quillan.Window().id), bar) > 40 ||
               quillan.Program().Ended();
      }) ||
      quillan.Program().Ended()) {
    std::cout << "the query \"" << query
              << "\" did not reach the search bar: " << quillan.Server().KeyboardReport() << "\n";
    return false;
  }
  const platform::Image typed = quillan.Settle();
  if (!programdriver::PressKeys({programdriver::kReturn})) return false;
  const platform::Rect below{0, kSearchBar.y + 12, static_cast<int32_t>(before.width),
                             static_cast<int32_t>(before.height)};
  const bool shown = WaitFor([&] {
    return ChangedPixels(typed, quillan.Server().Pixels(quillan.Window().id), below) > 500 ||
           quillan.Program().Ended();
  });
  quillan.Settle();
  return shown && !quillan.Program().Ended();
}

// AND, OR and NOT in capitals are searched as words: a query holding one
// that finds hits says in the info bar how operators are written, one
// without says nothing. The bar, open when the program ends, does not come
// back empty at the next start.
TEST(ProgramTexts, AnOperatorSpelledAsAWordIsExplainedBesideItsHitsAndTheBarDoesNotReturnEmpty) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "texts-operators");
  ASSERT_TRUE(MakeLibrary(user));
  ASSERT_TRUE(display.Open()) << display.GetName();
  {
    CRunningQuillan quillan(display, user);
    ASSERT_TRUE(quillan.Show());
    quillan.Shot("operators_0_start");
    EXPECT_EQ(InfoBarPixels(quillan.Settle()), 0u) << "an info bar at the first start";
    ASSERT_TRUE(Search(quillan, "God earth"));
    quillan.Shot("operators_1_words");
    EXPECT_EQ(InfoBarPixels(quillan.Settle()), 0u)
        << "an info bar without an operator spelled as a word";
    // Genesis 1:1 holds "and" too: the query finds it, and the bar says how
    // operators are written.
    ASSERT_TRUE(Search(quillan, "God AND earth"));
    platform::Image hinted;
    EXPECT_TRUE(WaitFor([&] {
      hinted = quillan.Settle();
      return InfoBarPixels(hinted) > 2000 || quillan.Program().Ended();
    })) << "no info bar";
    quillan.Shot("operators_2_hint");
    // The hint goes with its query: the next search without an operator
    // closes the bar.
    ASSERT_TRUE(Search(quillan, "God earth"));
    EXPECT_TRUE(WaitFor([&] {
      return InfoBarPixels(quillan.Settle()) == 0 || quillan.Program().Ended();
    })) << "the operators' hint stayed after a query without an operator";
    quillan.Shot("operators_2b_next_query");
    // Started again with the bar opened once: it must not come back empty.
    ASSERT_TRUE(Search(quillan, "God AND earth"));
    EXPECT_TRUE(WaitFor(
        [&] { return InfoBarPixels(quillan.Settle()) > 2000 || quillan.Program().Ended(); }));
    quillan.Close();
  }
  // Started again: the bar's place was kept, its message was not; no empty
  // bar shows.
  CRunningQuillan again(display, user);
  ASSERT_TRUE(again.Show());
  again.Shot("operators_3_restart");
  EXPECT_EQ(InfoBarPixels(again.Settle()), 0u) << "an empty info bar at the start";
  again.Close();
}

}  // namespace
}  // namespace program_texts_test
