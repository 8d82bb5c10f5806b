// Favorites as their user handles them, on the test display under the
// desktop's window manager: a favorite printed from the desktop (the
// launcher's "/p", as the desktop entry's print action runs it) is printed
// through the print dialog of the program that runs, or of one started for
// it that ends once it has printed; and a favorite saved with only the
// caret in the text keeps the caret's place.
//
// The programs run for a user of the test's own over the sample unit and
// a library built by the sample tools; the default printer is a PDF file,
// read back with the PDF tools. The test looks at the programs from
// outside, as the user does, and saves a picture at each step.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "childprocess/childprogram.h"
#include "guiwindow/testdisplay.h"
#include "launcherwriters/launcherwriters.h"
#include "pdfcheck/pdfcheck.h"
#include "platform/graphics/image.h"
#include "platform/graphics/printer.h"
#include "platform/system/utf.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"
#include "ureapputil/favorites/favoritefile.h"

namespace favorites_by_hand_test {
namespace {

namespace fs = std::filesystem;
using programdriver::COutsideView;
using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

constexpr char kTitle[] = " - Sorrelgate Library";

// Genesis 1 longer than the editor is high, its verses told apart by their
// numbers' words; a topic.
std::string Bible() {
  const char* numbers[] = {"one",       "two",         "three",       "four",       "five",
                           "six",       "seven",       "eight",       "nine",       "ten",
                           "eleven",    "twelve",      "thirteen",    "fourteen",   "fifteen",
                           "sixteen",   "seventeen",   "eighteen",    "nineteen",   "twenty",
                           "twentyone", "twentytwo",   "twentythree", "twentyfour", "twentyfive",
                           "twentysix", "twentyseven", "twentyeight", "twentynine", "thirty",
                           "thirtyone"};
  std::string text;
  for (int verse = 1; verse <= 31; ++verse) {
    text += "$$$Genesis 1:" + std::to_string(verse) + "\nAnd on the day " + numbers[verse - 1] +
            " the waters were gathered together unto one place, and the dry land appeared, and the "
            "grass brought "
            "forth seed after his kind.\n";
  }
  return text;
}
constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:1 <lb/>Figurative, of the "
    "righteous</def> </entryFree>\n";

// The favorites file of the topic LIGHT (document 2, after Genesis).
std::string FavoriteOfLight() {
  launcherwriters::SFavoriteFile favorite;
  favorite.language = 0;
  favorite.documentId = 2;
  favorite.start = 0xFFFFFFFF;  // no place within the document
  return launcherwriters::FavoriteFileBytes(favorite);
}

// The words of a PDF's text joined by single blanks.
std::string Words(const std::string& pdf) {
  std::string words;
  std::string word;
  for (const char c : pdfcheck::Text(pdf) + " ") {
    if (c == ' ' || c == '\n' || c == '\f' || c == '\t') {
      if (!word.empty()) words += (words.empty() ? "" : " ") + word;
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// How many pixels of the editor's upper half (the right two thirds of the
// window, below the tool bar) differ between two pictures of one size: a
// scrolled document differs in thousands, a moved caret in a few.
size_t EditorDifference(const platform::Image& a, const platform::Image& b) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  size_t differing = 0;
  for (uint32_t y = 60; y < a.height / 2; ++y) {
    for (uint32_t x = a.width / 3; x < a.width; ++x) differing += a.At(x, y) != b.At(x, y);
  }
  return differing;
}

// How many pixels of a picture are nearly black: the strokes of its text.
size_t DarkPixels(const platform::Image& image) {
  size_t dark = 0;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      dark +=
          ((pixel >> 16) & 0xFF) < 0x40 && ((pixel >> 8) & 0xFF) < 0x40 && (pixel & 0xFF) < 0x40;
    }
  }
  return dark;
}

class FavoritesByHand : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_display.IsNamed()) GTEST_SKIP() << "no test display";
    if (::access("/usr/bin/pdftotext", X_OK) != 0)
      GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    m_user = std::make_unique<CProgramUser>(m_display.GetName(), "favorites-by-hand");
    std::string report;
    ASSERT_TRUE(m_user->MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                          {{"KJV.txt", Bible()}, {"Nave.txt", kTopics}}, &report))
        << report;
    // The launcher finds the program through the installation's record.
    ASSERT_EQ(m_user->RunTool(SG_REGISTER_INSTALLATION,
                              {fs::path(SG_QUILLAN_PROGRAM).parent_path().string()}),
              0);
    m_user->SetVariable(platform::kDefaultPrinterVariable, "file:" + Printed().string());
    m_user->Folder().Put("light.sgfav", FavoriteOfLight());
    ASSERT_TRUE(m_display.Open()) << m_display.GetName();
    m_server = std::make_unique<COutsideView>(m_display.GetName());
    ASSERT_TRUE(m_server->IsConnected());
  }

  void TearDown() override {
    if (m_program != nullptr && m_window.has_value() && !m_program->Ended()) {
      m_server->AskToClose(m_window->id);
      EXPECT_EQ(m_program->Wait(), 0) << m_program->Output();
    }
    m_program.reset();
    m_server.reset();
  }

  fs::path Printed() const { return m_user->Folder().Native("printed.pdf"); }

  // Starts Quillan and waits for its workbench window.
  void Start() {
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
    Settle(m_window->id);
  }

  platform::Image Settle(uint32_t window) {
    platform::Image picture;
    WaitFor([&] {
      const platform::Image now = m_server->Pixels(window);
      const bool same = !now.pixels.empty() && now.pixels == picture.pixels;
      picture = now;
      return same;
    });
    return picture;
  }

  std::string Picture(const std::string& step, const platform::Image& image) {
    const std::string path = testsupport::SaveSurface("favorites-by-hand-" + step, image);
    std::cout << "step " << step << ": " << path << "\n";
    return path;
  }

  // Runs the launcher on its arguments to its end; its exit code.
  int Tessary(const std::vector<std::string>& arguments) {
    childprocess::ChildProgram tessary(SG_TESSARY, arguments, m_user->Environment());
    if (!tessary.Started()) return -1;
    return tessary.Wait();
  }

  // Answers the print dialog that the process shows (beside its window
  // `main`) with Return, once it is drawn: true when the PDF file was
  // written and the dialog is gone.
  bool PrintThroughTheDialog(uint32_t pid, uint32_t main, const std::function<bool()>& ended,
                             const std::string& step) {
    std::optional<STopLevel> dialog;
    if (!WaitFor([&] {
          for (const STopLevel& other : m_server->WindowsOf(pid)) {
            if (other.id != main && other.height > 150) dialog = other;
          }
          return dialog.has_value() || ended();
        }) ||
        !dialog.has_value()) {
      std::cout << "no print dialog came\n";
      return false;
    }
    // The dialog is answered once its labels are drawn, not at its first
    // still picture of empty fields.
    platform::Image drawn;
    WaitFor([&] {
      drawn = Settle(dialog->id);
      return DarkPixels(drawn) > 500 || ended();
    });
    Picture(step + "-print-dialog", drawn);
    if (!m_server->Focus(dialog->id) || !programdriver::PressKeys({programdriver::kReturn}))
      return false;
    return WaitFor([&] {
             const std::vector<STopLevel> now = m_server->WindowsOf(pid);
             const bool gone = std::none_of(now.begin(), now.end(),
                                            [&](const STopLevel& w) { return w.id == dialog->id; });
             return (gone && fs::exists(Printed()) &&
                     pdfcheck::PageCount(Printed().string()) > 0) ||
                    ended();
           }) &&
           fs::exists(Printed());
  }

  testsupport::CTestDisplay m_display{testsupport::Desktop::kWithWindowManager};
  std::unique_ptr<CProgramUser> m_user;
  std::unique_ptr<COutsideView> m_server;
  std::unique_ptr<CProgram> m_program;
  std::optional<STopLevel> m_window;
};

// The desktop's print action on a favorite while Quillan runs: the
// launcher hands it over and ends at once with success; the running
// program shows the favorite and its print dialog, and prints the
// favorite's document, not the one it showed before.
TEST_F(FavoritesByHand, AFavoriteHandedOverToPrintIsPrintedByTheRunningProgram) {
  Start();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Tessary({"/p", m_user->Folder().Native("light.sgfav").string()}), 0);
  ASSERT_TRUE(PrintThroughTheDialog(
      m_program->Pid(), m_window->id, [&] { return m_program->Ended(); }, "running"))
      << m_program->Output();
  Picture("running-printed", Settle(m_window->id));
  const std::string words = Words(Printed().string());
  EXPECT_NE(words.find("Figurative, of the righteous"), std::string::npos) << words;
  EXPECT_EQ(words.find("waters were gathered"), std::string::npos) << words;
  // The program runs on, showing the favorite.
  EXPECT_FALSE(m_program->Ended());
  EXPECT_EQ(m_server->Name(m_window->id), "LIGHT" + std::string(kTitle));
}

// The same with no Quillan running: the launcher starts one to print,
// which shows its print dialog, prints and ends by itself. The launcher's
// output, which the program inherits, is closed as soon as the launcher
// has ended, as a desktop's may be: the program runs on.
TEST_F(FavoritesByHand, AFavoriteToPrintWithNoProgramRunningStartsOneThatPrintsAndEnds) {
  EXPECT_EQ(Tessary({"/p", m_user->Folder().Native("light.sgfav").string()}), 0);
  std::optional<STopLevel> window;
  ASSERT_TRUE(WaitFor([&] {
    for (const STopLevel& each : m_server->Viewable()) {
      if (each.name.ends_with(kTitle)) window = each;
    }
    return window.has_value();
  })) << "no Quillan window came";
  // A program the test did not start goes with the test, whatever ends it.
  struct SKillWhenGone {
    uint32_t pid;
    ~SKillWhenGone() { ::kill(static_cast<pid_t>(pid), SIGKILL); }
  } killWhenGone{window->pid};
  const auto ended = [&] { return ::kill(static_cast<pid_t>(killWhenGone.pid), 0) != 0; };
  ASSERT_TRUE(PrintThroughTheDialog(window->pid, window->id, ended, "started"));
  EXPECT_NE(Words(Printed().string()).find("Figurative, of the righteous"), std::string::npos)
      << Words(Printed().string());
  // Started only to print, it goes once it has printed.
  EXPECT_TRUE(WaitFor([&] { return m_server->WindowsOf(killWhenGone.pid).empty(); }))
      << "the program started to print is still there";
}

// A favorite saved with only the caret in the text (no selection), through
// Favoriten, "Zu Favoriten hinzufügen..." and the dialog's default button,
// keeps the caret's place: the file holds it, and opened again from the
// desktop the favorite shows the end of Genesis, not its top.
TEST_F(FavoritesByHand, AFavoriteWithoutASelectionKeepsTheCaretsPlace) {
  Start();
  if (HasFatalFailure()) return;
  const platform::Image top = Settle(m_window->id);
  Picture("caret-top", top);
  // The caret at the chapter's end: a click in the text, then Ctrl+End.
  ASSERT_TRUE(programdriver::ClickAt(m_window->x + static_cast<int32_t>(top.width) * 3 / 4,
                                     m_window->y + static_cast<int32_t>(top.height) * 3 / 4));
  Settle(m_window->id);
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kControl, 0xFF57}));  // End
  const platform::Image end = Settle(m_window->id);
  Picture("caret-end", end);
  ASSERT_GT(EditorDifference(end, top), 5000u) << "Ctrl+End did not go to the end of Genesis";
  // Favoriten (Alt+F), its first entry, and the dialog's Hinzufügen.
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kAlt, 'f'}));
  ASSERT_TRUE(programdriver::DrawnMenu(*m_server, m_program->Pid(), m_window->id, [&] {
                return m_program->Ended();
              }).has_value());
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kDown}) &&
              programdriver::PressKeys({programdriver::kReturn}));
  std::optional<STopLevel> dialog;
  ASSERT_TRUE(WaitFor([&] {
                for (const STopLevel& other : m_server->WindowsOf(m_program->Pid())) {
                  if (other.id != m_window->id && other.height > 100) dialog = other;
                }
                return dialog.has_value() || m_program->Ended();
              }) &&
              dialog.has_value());
  Picture("caret-dialog", Settle(dialog->id));
  ASSERT_TRUE(m_server->Focus(dialog->id) && programdriver::PressKeys({programdriver::kReturn}));
  const fs::path folder = m_user->Folder().Native("data/Sorrelgate");
  std::optional<fs::path> saved;
  ASSERT_TRUE(WaitFor([&] {
                std::error_code error;
                for (fs::recursive_directory_iterator entry(folder, error), last;
                     !error && entry != last; entry.increment(error)) {
                  if (entry->path().extension() == ".sgfav") saved = entry->path();
                }
                return saved.has_value() || m_program->Ended();
              }) &&
              saved.has_value())
      << m_program->Output();
  ureapputil::CFavoriteFile favorite(platform::FromUtf8(saved->string()));
  EXPECT_GT(favorite.GetSelectionStart(), 0u);
  EXPECT_NE(favorite.GetSelectionStart(), 0xFFFFFFFFu);
  EXPECT_EQ(favorite.GetSelectionLength(), 0u);

  // Back at the top, then the favorite opened from the desktop: the end
  // again, not the top.
  ASSERT_TRUE(m_server->Focus(m_window->id));
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kControl, 0xFF50}));  // Home
  const platform::Image home = Settle(m_window->id);
  EXPECT_EQ(Tessary({saved->string()}), 0);
  platform::Image reopened;
  EXPECT_TRUE(WaitFor([&] {
    reopened = m_server->Pixels(m_window->id);
    return !(reopened.pixels == home.pixels) || m_program->Ended();
  }));
  reopened = Settle(m_window->id);
  Picture("caret-reopened", reopened);
  EXPECT_GT(EditorDifference(reopened, top), 5000u) << "the favorite opened at the top of Genesis";
}

}  // namespace
}  // namespace favorites_by_hand_test
