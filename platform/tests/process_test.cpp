/*
 * Starts real programs, mostly shells, and checks what they report. RunProcess waits and hands
 * back an exit code, while StartProcess tells only whether the start worked, so its tests read the
 * program's output through a named pipe in a temporary folder. The last test changes how the whole
 * process treats SIGPIPE and must restore it.
 */
#include "platform/processes/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/system/errors.h"
#include "platform/system/utf.h"
#include "testenvironment/temporaryfolder.h"

namespace platform {
namespace {

TEST(Process, RunReportsTheExitCodeAndStartFailures) {
  // Starts at a value the shell does not return, so an exit code left unset would show.
  uint32_t exitCode = 99;
  EXPECT_EQ(RunProcess({u"sh", u"-c", u"exit 3"}, exitCode), kErrorSuccess);
  EXPECT_EQ(exitCode, 3u);
  // A program ended by a signal reports 128 plus its number, here 137.
  EXPECT_EQ(RunProcess({u"sh", u"-c", u"kill -9 $$"}, exitCode), kErrorSuccess);
  EXPECT_EQ(exitCode, 128u + 9u);

  testenvironment::CTemporaryFolder folder;
  folder.Put("data", "not a program");
  struct Case {
    std::u16string program;
    std::u16string workingFolder;
    uint32_t error;
  };
  const Case cases[] = {
      {folder.Windows("missing"), u"", kErrorFileNotFound},
      {folder.Windows("data"), u"", kErrorAccessDenied},
      {u"/bin/true", folder.Windows("no folder"), kErrorPathNotFound},
      {u"", u"", kErrorInvalidParameter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.program));
    EXPECT_EQ(StartProcess({c.program}, c.workingFolder), c.error);
  }
}

TEST(Process, StartedProgramRunsInItsFolderWithItsArguments) {
  testenvironment::CTemporaryFolder folder;
  // The program writes its folder and its argument into a pipe, whose
  // opening for reading waits for it.
  ASSERT_EQ(mkfifo(folder.Native("out").c_str(), 0600), 0);
  // With sh -c, the argument after the script becomes $0, and the relative name out resolves in
  // the working folder.
  ASSERT_EQ(StartProcess({u"/bin/sh", u"-c", u"{ pwd; echo \"$0\"; } > out", u"an argument"},
                         folder.Windows()),
            kErrorSuccess);
  EXPECT_EQ(folder.Get("out"), folder.Native().string() + "\nan argument\n");
}

TEST(Process, StartedProgramInheritsOnlyTheStandardStreams) {
  testenvironment::CTemporaryFolder folder;
  // Opened without close-on-exec, so the descriptor would reach the program unless the start
  // withholds it.
  const int inherited = open("/dev/null", O_RDONLY);
  ASSERT_GE(inherited, 3);
  ASSERT_EQ(mkfifo(folder.Native("out").c_str(), 0600), 0);
  const std::string script =
      "{ [ -e /proc/self/fd/" + std::to_string(inherited) +
      " ] && echo open || echo closed; [ -e /proc/self/fd/2 ] && echo err; } > out";
  ASSERT_EQ(StartProcess({u"/bin/sh", u"-c", std::u16string(script.begin(), script.end())},
                         folder.Windows()),
            kErrorSuccess);
  EXPECT_EQ(folder.Get("out"), "closed\nerr\n");
  close(inherited);
}

// A process whose output is gone keeps running, and writes to it fail; the
// programs it starts still end on a broken pipe, as shell pipelines expect.
TEST(Process, AClosedOutputEndsNeitherUsNorLeavesItsSignalIgnoredInProgramsWeStart) {
  KeepRunningWhenOutputCloses();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // With the only reading end closed, a write raises SIGPIPE, which by default would end this test
  // program.
  close(ends[0]);
  EXPECT_EQ(write(ends[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(ends[1]);
  uint32_t exitCode = 0;
  // An ignored signal stays ignored across exec; a shell that inherited that would survive its own
  // kill and exit with 0.
  EXPECT_EQ(RunProcess({u"sh", u"-c", u"kill -PIPE $$; exit 0"}, exitCode), kErrorSuccess);
  EXPECT_EQ(exitCode, 128u + SIGPIPE);
  std::signal(SIGPIPE, SIG_DFL);
}

}  // namespace
}  // namespace platform
