#include "launcher/launcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "launcherfixture.h"
#include "platform/system/utf.h"

namespace launchertest {
namespace {

std::u16string U(const std::string& text) { return platform::FromUtf8(text); }

// The first line that xdg-mime writes for the arguments.
std::string Query(const std::string& arguments) {
  FILE* output = popen(("xdg-mime " + arguments).c_str(), "r");
  if (!output) return {};
  char line[512] = {};
  const bool got = fgets(line, sizeof line, output) != nullptr;
  pclose(output);
  std::string text = got ? line : "";
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST_F(LauncherTest, CommandLinesGiveTheirExitCodesAndStarts) {
  Install(u"E");
  const std::string english = Favorites("english.sgfav", 0);
  const std::string german = Favorites("german.sgfav", 1);  // "S": nothing installed
  const std::string unknown = Favorites("unknown.sgfav", 700);
  // "X": an installation folder that holds no program.
  SetMachineValue(std::u16string(kLocationKey) + u"\\X", u"Quillan2012",
                  U(m_files.Native("data").string()));
  const std::string noProgram = Favorites("noprogram.sgfav", 2);
  const std::string quoted = Favorites("x\")][open(\"y.sgfav", 0);
  m_files.Put("flag.sgfav", launcherwriters::FavoritesHeader(0, 1));
  m_files.Put("short.sgfav", "HLGS");
  m_files.Put("other.sgfav", "HLGX" + launcherwriters::FavoritesHeader(0).substr(4));
  struct Case {
    std::string name;
    std::u16string commandLine;
    int exitCode;
    std::string started;  // the file the program was started with; empty: none started
  };
  const std::string flag = m_files.Native("flag.sgfav").string();
  const std::string shortFile = m_files.Native("short.sgfav").string();
  const Case cases[] = {
      {"empty", u"", 0, ""},
      {"lone quote", u"\"", 0, ""},
      // Neither handed over nor opened: a start would report before the
      // next case's.
      {"path that would close the command", U(quoted), 1, ""},
      {"unquoted path", U(english), 0, english},
      {"quoted path", u"\"" + U(english) + u"\"", 0, english},
      {"quote and any last character", u"\"" + U(english) + u"x", 0, english},
      {"folder", U(m_files.Native("install").string()), 0, ""},
      {"missing file", U(m_files.Native("missing.sgfav").string()), 0, ""},
      {"other magic", U(m_files.Native("other.sgfav").string()), 0, ""},
      {"language without installation", U(german), 1, ""},
      {"program cannot be started", U(noProgram), 1, ""},
      // Favorites the launcher cannot read further go to an installation,
      // whose program tells its user why it cannot open them.
      {"byte after the magic not 0", U(flag), 0, flag},
      {"file ends inside the header", U(shortFile), 0, shortFile},
      {"language missing from the table", U(unknown), 0, unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunLauncher({c.commandLine}, u""), c.exitCode);
    // Whether nothing started cannot be waited for; a start can.
    if (c.started.empty()) continue;
    EXPECT_EQ(StartReport(), "started " + c.started + " in " + InstallFolder());
  }
}

TEST_F(LauncherTest, BareFileNameIsHandedOverWithTheCurrentFolder) {
  Install(u"E");
  const std::string path = Favorites("bare.sgfav", 0);
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(m_files.Root());
  const int exitCode = RunLauncher({u"bare.sgfav"}, u"");
  std::filesystem::current_path(previous);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(StartReport(), "started " + path + " in " + InstallFolder());
}

// Only the argument "/register" itself registers: a favorite in a folder
// whose name holds the same letters is opened, and registers nothing.
TEST_F(LauncherTest, OnlyTheRegisterArgumentSelectsRegistration) {
  setenv("XDG_DATA_HOME", m_files.Native("data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", m_files.Native("config").c_str(), 1);
  Install(u"E");
  const std::string inFolder = Favorites("registered stuff/a.sgfav", 0);
  EXPECT_EQ(RunLauncher({U(inFolder)}, u"/opt/sg/tessary"), 0);
  EXPECT_EQ(StartReport(), "started " + inFolder + " in " + InstallFolder());
  EXPECT_FALSE(std::filesystem::exists(m_files.Native("data/applications/tessary.desktop")));
  EXPECT_EQ(RunLauncher({u"/register"}, u"/opt/sg/tessary"), 0);
  // The desktop's own tools know the type by its magic and its extension,
  // and the launcher as its program, to open and to print.
  m_files.Put("favorites", launcherwriters::FavoritesHeader(0));
  m_files.Put("empty.sgfav", "");
  EXPECT_EQ(Query("query filetype " + m_files.Native("favorites").string()), "application/sglib");
  EXPECT_EQ(Query("query filetype " + m_files.Native("empty.sgfav").string()), "application/sglib");
  EXPECT_EQ(Query("query default application/sglib"), "tessary.desktop");
  const std::string entry = m_files.Get("data/applications/tessary.desktop");
  EXPECT_THAT(entry, testing::HasSubstr("Exec=\"/opt/sg/tessary\" %f\n"));
  EXPECT_THAT(entry, testing::HasSubstr("Actions=Print;\n"));
  EXPECT_THAT(entry, testing::HasSubstr(
                         "[Desktop Action Print]\nName=Drucken\nExec=\"/opt/sg/tessary\" /p %f\n"));
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace launchertest
