// Quillan as a user finds it, on the test display: the window comes back
// where it was at each start, also under a window manager's frame and
// after the program was killed (its
// handover port left behind counts no instance); the shared dialogs speak
// the desktop's language where the program has it (English for an English
// locale, German otherwise); Extract from Clipboard answers the program's
// own copy; the card over a result group is as big as its text.
//
// The test looks at the server from outside, as the user does.

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/graphics/image.h"
#include "platform/graphics/printer.h"
#include "platform/windows/display.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"

namespace startup_place_test {
namespace {

using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

constexpr char kTitle[] = "Sorrelgate Library";
constexpr char kOpen[] = "The workbench window is open";
constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of "
    "the deep.\n";
constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:1</def> </entryFree>\n";

// The instance's workbench window once it is open and shown; nothing when
// the program ended first (what it said is in its output).
std::optional<STopLevel> OpenWindow(COutsideView& view, CProgram& program) {
  std::optional<STopLevel> window;
  WaitFor([&] {
    if (program.Ended()) return true;
    window = program.Said(kOpen) ? view.WindowOf(program.Pid(), kTitle) : std::nullopt;
    return window.has_value();
  });
  return window;
}

// The pixels once two looks in a row agree.
platform::Image Settled(COutsideView& view, xcb_window_t window) {
  platform::Image picture;
  WaitFor([&] {
    const platform::Image now = view.Pixels(window);
    const bool same = !now.pixels.empty() && now.pixels == picture.pixels;
    picture = now;
    return same;
  });
  return picture;
}

TEST(QuillanStartupPlace, TheWindowComesBackWhereItWasAfterAClosedOrKilledRun) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "startup-place");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView view(display.GetName());
  ASSERT_TRUE(view.IsConnected());
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;

  std::optional<STopLevel> first;
  {
    CProgram program(SG_QUILLAN_PROGRAM, {}, user.Environment());
    first = OpenWindow(view, program);
    ASSERT_TRUE(first.has_value()) << program.Output();
    view.AskToClose(first->id);
    ASSERT_EQ(program.Wait(), 0) << program.Output();
  }
  // The window lies wholly on the screen.
  const platform::Image screen = platform::ReadDisplayedScreen();
  EXPECT_GE(first->x, 0);
  EXPECT_GE(first->y, 0);
  EXPECT_LE(first->x + static_cast<int64_t>(first->width), static_cast<int64_t>(screen.width));
  EXPECT_LE(first->y + static_cast<int64_t>(first->height), static_cast<int64_t>(screen.height));
  // Each later start: four times after a run that closed its window (a
  // window manager's frame must not move it a little further each time),
  // then after one that was killed, then again after that.
  for (const bool kill : {false, false, false, false, true, false}) {
    SCOPED_TRACE(kill ? "after a killed run" : "after a closed run");
    CProgram program(SG_QUILLAN_PROGRAM, {}, user.Environment());
    const std::optional<STopLevel> window = OpenWindow(view, program);
    ASSERT_TRUE(window.has_value()) << program.Output();
    const platform::Image picture = Settled(view, window->id);
    std::cout << testsupport::SaveSurface(
                     kill ? "startup_place_before_kill" : "startup_place_again", picture)
              << "\n";
    EXPECT_EQ(window->x, first->x);
    EXPECT_EQ(window->y, first->y);
    EXPECT_EQ(window->width, first->width);
    EXPECT_EQ(window->height, first->height);
    if (kill) {
      program.Kill();
    } else {
      view.AskToClose(window->id);
      EXPECT_EQ(program.Wait(), 0) << program.Output();
    }
  }
}

// Page setup (Ctrl+Shift+P in the document editor) is one of the shared
// dialogs, whose texts come in English and German.
TEST(QuillanStartupPlace, TheSharedDialogsSpeakTheDesktopsLanguage) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "startup-language");
  // Page setup is offered only while there is a default printer: a file
  // printer stands in for one.
  user.SetVariable(platform::kDefaultPrinterVariable,
                   "file:" + user.Folder().Native("printed.pdf").string());
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView view(display.GetName());
  ASSERT_TRUE(view.IsConnected());
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;
  const struct {
    const char* lang;
    const char* title;
    const char* picture;
  } cases[] = {
      {"de_DE.UTF-8", "Seite einrichten", "startup_language_german"},
      {"en_GB.UTF-8", "Paper Setup", "startup_language_english"},
      {"C.UTF-8", "Seite einrichten", "startup_language_default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    user.SetVariable("LANG", c.lang);
    CProgram program(SG_QUILLAN_PROGRAM, {}, user.Environment());
    const std::optional<STopLevel> window = OpenWindow(view, program);
    ASSERT_TRUE(window.has_value()) << program.Output();
    Settled(view, window->id);
    // Genesis's first line, in the editor right of the research area.
    ASSERT_TRUE(programdriver::ClickAt(window->x + static_cast<int32_t>(window->width) * 45 / 100,
                                       window->y + 72));
    ASSERT_TRUE(programdriver::PressKeys({programdriver::kControl, programdriver::kShift, 'p'}));
    std::optional<STopLevel> dialog;
    EXPECT_TRUE(WaitFor([&] {
      for (const STopLevel& each : view.WindowsOf(program.Pid())) {
        if (each.id != window->id && view.Name(each.id) == c.title) dialog = each;
      }
      return dialog.has_value();
    })) << "no dialog named \""
        << c.title << "\"";
    if (dialog.has_value()) {
      std::cout << testsupport::SaveSurface(c.picture, Settled(view, dialog->id)) << "\n";
      // Without a window manager the new window gets the keys only when
      // given them.
      EXPECT_TRUE(WaitFor([&] { return view.Focus(dialog->id); }));
      ASSERT_TRUE(programdriver::PressKeys({programdriver::kEscape}));
      EXPECT_TRUE(WaitFor([&] { return !view.WindowOf(program.Pid(), c.title).has_value(); }));
    }
    view.AskToClose(window->id);
    EXPECT_EQ(program.Wait(), 0) << program.Output();
  }
}

// The program's own copy with its caption ("Genesis 1:1-2" below the text)
// holds a citation: Extract from Clipboard (Ctrl+Alt+C) opens it as a
// document of extracted texts.
TEST(QuillanStartupPlace, ExtractFromTheClipboardOpensTheCitationsOfTheProgramsOwnCopy) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "startup-extract");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView view(display.GetName());
  ASSERT_TRUE(view.IsConnected());
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;
  CProgram program(SG_QUILLAN_PROGRAM, {}, user.Environment());
  const std::optional<STopLevel> window = OpenWindow(view, program);
  ASSERT_TRUE(window.has_value()) << program.Output();
  Settled(view, window->id);
  using programdriver::kAlt;
  using programdriver::kControl;
  using programdriver::kShift;
  ASSERT_TRUE(programdriver::ClickAt(window->x + static_cast<int32_t>(window->width) * 45 / 100,
                                     window->y + 72));
  ASSERT_TRUE(programdriver::PressKeys({kControl, 'a'}));
  // With its caption the copy names its verses.
  ASSERT_TRUE(programdriver::PressKeys({kControl, kShift, 'c'}));
  ASSERT_TRUE(programdriver::PressKeys({kControl, kAlt, 'c'}));
  EXPECT_TRUE(WaitFor([&] {
    return view.Name(window->id).find("herausgezogenen") != std::string::npos;
  })) << view.Name(window->id);
  std::cout << testsupport::SaveSurface("extract_clipboard_document", Settled(view, window->id))
            << "\n";
  view.AskToClose(window->id);
  EXPECT_EQ(program.Wait(), 0) << program.Output();
}

// The card that shows over a result group when the pointer rests on it
// holds the group's description in the tool-tip font's size: a line of
// text, not a page of one word.
TEST(QuillanStartupPlace, TheCardOverAResultGroupShowsItsDescriptionInTheToolTipsSize) {
  testsupport::CTestDisplay display{testsupport::Desktop::kWithWindowManager};
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CProgramUser user(display.GetName(), "startup-card");
  std::string report;
  ASSERT_TRUE(user.MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                     {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
      << report;
  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView view(display.GetName());
  ASSERT_TRUE(view.IsConnected());
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;
  CProgram program(SG_QUILLAN_PROGRAM, {}, user.Environment());
  const std::optional<STopLevel> window = OpenWindow(view, program);
  ASSERT_TRUE(window.has_value()) << program.Output();
  Settled(view, window->id);
  // The search bar below the research area's title, left of its button.
  ASSERT_TRUE(programdriver::ClickAt(window->x + 100, window->y + 62));
  ASSERT_TRUE(programdriver::TypeText("earth\n"));
  Settled(view, window->id);
  // The first result group, "Suchergebnisse", below the bar.
  const int32_t groupX = window->x + 120;
  const int32_t groupY = window->y + 95;
  std::optional<STopLevel> card;
  EXPECT_TRUE(WaitFor([&] {
    // The pointer comes to rest on the group (again, while no card shows).
    platform::SynthesizePointerMove(groupX, groupY - 2);
    platform::SynthesizePointerMove(groupX, groupY);
    platform::SyncDisplay();
    for (const STopLevel& each : view.WindowsOf(program.Pid())) {
      if (each.id != window->id) card = each;
    }
    return card.has_value();
  })) << "no card came";
  if (card.has_value()) {
    std::cout << testsupport::SaveSurface("result_group_card", Settled(view, card->id)) << "\n"
              << testsupport::SaveSurface("result_group_card_screen",
                                          platform::ReadDisplayedScreen())
              << "\n";
    EXPECT_LT(card->height, 80U);
  }
  view.AskToClose(window->id);
  EXPECT_EQ(program.Wait(), 0) << program.Output();
}

}  // namespace
}  // namespace startup_place_test
