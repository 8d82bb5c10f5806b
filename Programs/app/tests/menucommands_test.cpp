// Commands of the menus in the running program, as a new user meets them
// on the test display, each telling the user what it did or why it could
// not: extraction from a clipboard that another program filled with text
// that cites nothing says so in a box; and a start prints nothing on the
// error output that a user need not see.
//
// The test looks at the server from outside, as the user does, and saves
// a picture of each step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "programdriver/programdriver.h"
#include "programdriver/runningprogram.h"
#include "surfacecheck/surfacecheck.h"

namespace menu_commands_test {
namespace {

using programdriver::CProgram;
using programdriver::CProgramUser;
using programdriver::STopLevel;
using programdriver::WaitFor;

constexpr char kTitle[] = "Sorrelgate Library";
constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of "
    "the deep.\n"
    "$$$Genesis 1:3\nAnd God said, Let there be light: and there was light.\n";
constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:3</def> </entryFree>\n";

// The program started for the user, its error output read with its
// report; its boxes stay where they come up.
class CRunningQuillan : public programdriver::CRunningProgram {
 public:
  CRunningQuillan(const std::string& display, CProgramUser& user)
      : CRunningProgram(display, "/bin/sh", {"-c", "exec \"$0\" 2>&1", SG_QUILLAN_PROGRAM},
                        user.Environment(), kTitle) {
    m_othersOutOfTheWay = false;
  }
  // The program's window whose name holds `title`, once it shows.
  std::optional<STopLevel> WaitForWindow(const std::string& title) {
    std::optional<STopLevel> found;
    WaitFor([&] {
      found = m_server.WindowOf(m_program.Pid(), title);
      return found.has_value() || m_program.Ended();
    });
    return found;
  }
  std::string Screen(const std::string& step) {
    const std::string path =
        testsupport::SaveSurface("menu_commands_" + step, m_server.Pixels(m_server.Root()));
    std::cout << "step " << step << ": " << path << "\n";
    return path;
  }
};

class MenuCommands : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_display.IsNamed()) GTEST_SKIP() << "no test display";
    m_user = std::make_unique<CProgramUser>(m_display.GetName(), "menu-commands");
    m_user->SetVariable("SG_WAVE_OUT", "null");
    std::string report;
    ASSERT_TRUE(m_user->MakeSampleLibrary(SG_WRITE_SAMPLE_UNIT, SG_BUILD_SAMPLE_LIBRARY,
                                          {{"KJV.txt", kBible}, {"Nave.txt", kTopics}}, &report))
        << report;
    ASSERT_TRUE(m_display.Open()) << m_display.GetName();
    m_quillan = std::make_unique<CRunningQuillan>(m_display.GetName(), *m_user);
    ASSERT_TRUE(m_quillan->Show());
  }
  void TearDown() override {
    m_quillan.reset();
    m_user.reset();
  }

  testsupport::CTestDisplay m_display{testsupport::Desktop::kWithWindowManager};
  std::unique_ptr<CProgramUser> m_user;
  std::unique_ptr<CRunningQuillan> m_quillan;
};

// A start of a new user's program prints nothing on the error output that
// the user need not read.
TEST_F(MenuCommands, AStartPrintsNoLanguageNoticeOnTheErrorOutput) {
  EXPECT_EQ(m_quillan->Program().Output().find("has no language"), std::string::npos)
      << m_quillan->Program().Output();
  m_quillan->Close();
}

// Another program puts text that cites no verse on the clipboard; the
// extraction command says that it found none, in its box over the window,
// and the program goes on.
TEST_F(MenuCommands, ExtractionFromAClipboardThatCitesNothingSaysSo) {
  if (std::system("command -v xclip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xclip";
  CRunningQuillan& quillan = *m_quillan;
  m_user->Folder().Put("copied.txt", "hello world");
  // xclip serves the clipboard in the foreground until the test ends.
  CProgram owner("/bin/sh",
                 {"-c", "exec xclip -selection clipboard -quiet \"$0\"",
                  m_user->Folder().Native("copied.txt").string()},
                 m_user->Environment());
  ASSERT_TRUE(owner.Started());
  ASSERT_TRUE(WaitFor([&] {
    return programdriver::Paste(m_display.GetName()) == "hello world" || owner.Ended();
  })) << owner.Output();
  ASSERT_FALSE(owner.Ended()) << owner.Output();

  quillan.Server().Focus(quillan.Window().id);
  quillan.Settle();
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kControl, programdriver::kAlt, 'c'}));
  const std::optional<STopLevel> box = quillan.WaitForWindow("Aus Zwischenablage herausziehen");
  quillan.Server().SettledPixels(box.has_value() ? box->id : quillan.Window().id);
  const std::string screen = quillan.Screen("extraction-found-nothing");
  ASSERT_TRUE(box.has_value()) << "no box: " << screen << "\n" << quillan.Program().Output();
  // The box's text: a sentence of dark letters on its ground.
  EXPECT_GT(programdriver::DrawnPixels(quillan.Server().Pixels(box->id)), 500u) << screen;
  ASSERT_TRUE(programdriver::PressKeys({programdriver::kReturn}));
  EXPECT_TRUE(WaitFor([&] {
    return !quillan.Server()
                .WindowOf(quillan.Program().Pid(), "Aus Zwischenablage herausziehen")
                .has_value() ||
           quillan.Program().Ended();
  }));
  EXPECT_FALSE(quillan.Program().Ended()) << quillan.Program().Output();
  owner.Kill();
  quillan.Close();
}

}  // namespace
}  // namespace menu_commands_test
