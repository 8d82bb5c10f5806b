/*
 * Checks the free helper functions shared by the applications: command line splitting, process
 * start, folders and registry key paths, the named mutex, local time and list selection. Most
 * checks call a helper and compare its result directly, while the process test lets a real shell
 * report its folder and argument. The application profile is state kept between calls, so its
 * default has to be read before it is set.
 */
#include "sgappshare/sharedservices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/files/filesystem.h"
#include "platform/windows/window.h"
#include "sgappshare/commandlineinfo.h"
#include "sgctls/controls/listview.h"
#include "testenvironment/temporaryfolder.h"

namespace sgappshare {
namespace {

TEST(SplitCommandLineTest, FollowsTheProgramArgumentRules) {
  struct Row {
    std::u16string text;
    std::vector<std::u16string> arguments;
  };
  // Blank text gives no argument, but a pair of quotes gives one empty argument. Before a quote,
  // backslashes count in pairs: three and a quote become one backslash and a literal quote, two
  // and a quote become one backslash and open a quoted part. Elsewhere they stay as they are, as
  // in the path.
  const Row rows[] = {
      {u"", {}},
      {u"  \t ", {}},
      {u"/shutdownmsg \"Closing for the update\"", {u"/shutdownmsg", u"Closing for the update"}},
      {u"a\"b c\"d e", {u"ab cd", u"e"}},
      {u"\"\"", {u""}},
      {uR"(a\\\"b)", {uR"(a\"b)"}},
      {uR"(a\\"b c")", {uR"(a\b c)"}},
      {uR"(C:\Docs\x.fav)", {uR"(C:\Docs\x.fav)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.arguments));
    EXPECT_EQ(SplitCommandLine(row.text), row.arguments);
  }
}

TEST(StartProcessTest, StartsTheProgramWithItsArgumentsInItsFolder) {
  testenvironment::CTemporaryFolder folder;
  // Opening a FIFO for reading waits for a writer, and reading ends when the writer closes it, so
  // the test needs no other wait for the child.
  ASSERT_EQ(mkfifo(folder.Native("out").c_str(), 0600), 0);
  // The shell takes the argument after the script as $0. The relative name "out" reaches the FIFO
  // only if the child runs in the given folder.
  ASSERT_TRUE(StartProcess(u"/bin/sh", folder.Windows(),
                           u"-c \"{ pwd; echo \\\"$0\\\"; } > out\" \"an argument\""));
  EXPECT_EQ(folder.Get("out"), folder.Native().string() + "\nan argument\n");
}

TEST(StartProcessTest, FailsForMissingProgramsAndOverlongCommandLines) {
  EXPECT_FALSE(StartProcess(u"/nonexistent/program", u"", u""));
  // The quoted path, a blank and the arguments must stay below 32,768.
  const std::u16string path = u"/bin/true";
  // The path has 9 characters, its quotes and the blank add 3, so 32,756 letters make exactly
  // 32,768, which is refused; one fewer passes.
  EXPECT_FALSE(StartProcess(path, u"", std::u16string(32768 - path.size() - 3, u'a')));
  EXPECT_TRUE(StartProcess(path, u"", std::u16string(32767 - path.size() - 3, u'a')));
}

TEST(SharedServicesTest, TheApplicationIsNamedByItsVersionStrings) {
  EXPECT_EQ(GetApplicationName(), u"Quillan Test");
}

TEST(SharedServicesTest, FoldersKeyPathMutexAndTime) {
  testenvironment::CTemporaryFolder folder;
  const std::string home = folder.Native("home").string();
  const char* savedHome = getenv("HOME");
  // Copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string restore = savedHome != nullptr ? savedHome : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_MUSIC_DIR");
  std::u16string path = u"untouched";
  // Without leave to create the folder the call fails and must not touch the output.
  EXPECT_FALSE(GetMyMusicFolderPath(path, false));
  EXPECT_EQ(path, u"untouched");
  ASSERT_TRUE(GetMyMusicFolderPath(path, true));
  EXPECT_EQ(path, platform::FromNativePath(home + "/Music"));
  if (savedHome != nullptr) setenv("HOME", restore.c_str(), 1);

  EXPECT_EQ(GetApplicationRegistryKeyPath(u"Maker", u"Quillan"), u"SOFTWARE\\Maker\\Quillan");
  EXPECT_EQ(GetApplicationProfileKey(), u"SOFTWARE\\" + GetApplicationName()) << "nothing set yet";
  SetApplicationProfile(u"Maker", u"Quillan");
  EXPECT_EQ(GetApplicationProfileKey(), u"SOFTWARE\\Maker\\Quillan");

  CNamedMutex mutex;
  EXPECT_FALSE(mutex.Close());
  ASSERT_TRUE(mutex.Create(u"sgappshare-test-mutex"));
  EXPECT_EQ(mutex.GetLastError(), 0u);
  EXPECT_TRUE(mutex.Close());
  EXPECT_FALSE(mutex.IsOpen());

  EXPECT_EQ(GetCurrentLocalTime(nullptr), kEFail);
  std::tm time{};
  // A value the clock cannot give, so the check below proves the field was written; tm_year counts
  // from 1900, making 126 the year 2026.
  time.tm_year = -1;
  EXPECT_EQ(GetCurrentLocalTime(&time), 0);
  EXPECT_GE(time.tm_year, 126);
}

TEST(SharedServicesTest, ListSelectionHelpersWorkThroughTheListMessages) {
  sgctls::controls::CControl parent;
  ASSERT_TRUE(
      parent.CreateControl(0, platform::kWsPopup, {0, 0, 200, 200}, platform::kNoWindow, 0));
  sgctls::controls::CListView list;
  ASSERT_TRUE(list.Create(platform::kWsVisible, {0, 0, 200, 200}, parent.GetHandle(), 5));
  list.SetItemCount(8);
  const platform::WindowHandle handle = list.GetHandle();
  EXPECT_EQ(GetFirstSelectedItem(handle), -1);
  DeselectAllItems(handle);  // nothing selected: nothing happens
  EXPECT_EQ(GetFirstSelectedItem(handle), -1);
  // Selected out of order to show that the lowest row is reported, not the one selected first.
  for (const int32_t row : {5, 2, 7}) {
    list.SetItemState(row, sgctls::controls::kLvisSelected, sgctls::controls::kLvisSelected);
  }
  EXPECT_EQ(GetFirstSelectedItem(handle), 2);
  DeselectAllItems(handle);
  EXPECT_EQ(GetFirstSelectedItem(handle), -1);
  EXPECT_EQ(list.GetItemState(7, sgctls::controls::kLvisSelected), 0u);
}

}  // namespace
}  // namespace sgappshare
