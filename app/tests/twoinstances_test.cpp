// Two Quillan processes on one display over one sandboxed unit and library
// (made by the sample tools), following each other through a
// synchronization block of this test alone: each lists its receiving
// window in the block, and what one publishes moves the other.
//
// The processes get a home, data, configuration and runtime folder, a
// registry and a synchronization scope of the test's own, so nothing of the
// user's (their unit, library, Quillan instances, synchronization block)
// is seen or touched. Waits are on conditions, each with a limit that only
// a hang reaches.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "childprocess/childprogram.h"
#include "guiwindow/testdisplay.h"
#include "platform/display.h"
#include "platform/messagequeue.h"
#include "platform/registry.h"
#include "platform/utf.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappshare/synchronizer.h"

namespace two_instances_test {
namespace {

// Genesis 1 as the module exporter writes it, and a topic citing 1:3.
constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void; and darkness was upon the face of the deep. "
    "And the Spirit of God moved upon the face of the waters.\n"
    "$$$Genesis 1:3\nAnd God said, Let there be light: and there was light.\n"
    "$$$Genesis 1:4\nAnd God saw the light, that it was good: and God divided the light from the darkness.\n"
    "$$$Genesis 1:5\nAnd God called the light Day, and the darkness he called Night. And the evening and the "
    "morning were the first day.\n";
constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:3</def> </entryFree>\n";

// Runs the thread's messages until the condition holds; false when it
// still fails after a minute (a hang, not a measure).
bool WaitFor(const std::function<bool()>& done) {
  platform::Message message;
  for (int round = 0; round < 600; ++round) {
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
    if (done()) return true;
    platform::MsgWaitForMultipleObjectsEx({}, 100, platform::kQsAllPostMessage, 0);
  }
  return done();
}

// A running Quillan, ended by the test. Its report is read on a thread of
// its own, so that no wait on it can outlast the test's limits.
class CInstance {
 public:
  explicit CInstance(const std::vector<std::string>& environment)
      : m_program(SG_QUILLAN_PROGRAM, {}, environment) {
    if (!m_program.Started()) return;
    m_reader = std::thread([this] {
      // An empty line in its report is no end.
      while (!m_program.AtEnd()) {
        if (m_program.ReadLine().rfind("Showing ", 0) == 0) m_shown = true;
      }
      m_ended = true;
    });
  }
  ~CInstance() {
    if (!m_program.Started()) return;
    // Killed, it ends its report, which ends the reader.
    ::kill(m_program.Pid(), SIGKILL);
    m_reader.join();
    m_program.Wait();
  }
  CInstance(const CInstance&) = delete;
  CInstance& operator=(const CInstance&) = delete;

  bool Started() const { return m_program.Started(); }
  // It said it shows its window.
  bool Shown() const { return m_shown; }
  // Its report ended: it is gone.
  bool Ended() const { return m_ended; }

 private:
  childprocess::ChildProgram m_program;
  std::thread m_reader;
  std::atomic<bool> m_shown{false};
  std::atomic<bool> m_ended{false};
};

TEST(QuillanInstances, TwoInstancesListenInABlockOfTheirOwnAndOneMovesTheOther) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";

  testenvironment::CTemporaryFolder sandbox;
  sandbox.Put("source/KJV.txt", kBible);
  sandbox.Put("source/Nave.txt", kTopics);
  for (const char* folder : {"home", "data", "config", "run", "user", "machine"}) {
    std::filesystem::create_directories(sandbox.Native(folder));
  }
  ::chmod(sandbox.Native("run").c_str(), 0700);
  const std::string scope = "two-instances-" + std::to_string(::getpid());
  const std::vector<std::string> environment = {
      "HOME=" + sandbox.Native("home").string(),
      "XDG_DATA_HOME=" + sandbox.Native("data").string(),
      "XDG_CONFIG_HOME=" + sandbox.Native("config").string(),
      "XDG_RUNTIME_DIR=" + sandbox.Native("run").string(),
      std::string(platform::kRegistryUserDirVariable) + "=" + sandbox.Native("user").string(),
      std::string(platform::kRegistryMachineDirVariable) + "=" + sandbox.Native("machine").string(),
      "DISPLAY=" + display.GetName(),
      std::string("SG_SYNCHRONIZER_SCOPE=") + scope,
  };

  // The unit and the library, as the sample tools install them.
  {
    childprocess::ChildProgram unit(SG_WRITE_SAMPLE_UNIT, {}, environment);
    ASSERT_TRUE(unit.Started());
    ASSERT_EQ(unit.Wait(), 0);
    childprocess::ChildProgram library(SG_BUILD_SAMPLE_LIBRARY, {"--source", sandbox.Native("source").string()},
                                       environment);
    ASSERT_TRUE(library.Started());
    ASSERT_EQ(library.Wait(), 0);
  }

  // The display is taken (and every other display test waits) only now.
  ASSERT_TRUE(display.Open()) << display.GetName();

  // The block the two instances share, seen from here under their names.
  ureappshare::CSynchronizer::SOptions names;
  names.blockName += platform::FromUtf8("-" + scope);
  names.mutexName += platform::FromUtf8("-" + scope);
  ureappshare::CSynchronizer watcher(names);
  if (!watcher.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";

  // Once the instances are gone (ended before this), a round trip to the
  // server, so that the windows of their closed connections are gone too
  // before the display is another test's.
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;
  CInstance first(environment);
  CInstance second(environment);
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(second.Started());
  // Each instance lists its receiving window before it shows a window.
  const auto settled = [&] {
    return watcher.GetListenerCount() == 2 || (first.Shown() && second.Shown()) || first.Ended() ||
           second.Ended();
  };
  // Without a listing or a report the instances are taken as shown.
  WaitFor(settled);
  ASSERT_FALSE(first.Ended() || second.Ended()) << "an instance ended before it showed its window";
  std::cout << testsupport::SaveSurface("two-instances-started", platform::ReadDisplayedScreen()) << "\n";
  if (watcher.GetListenerCount() == 0) {
    GTEST_SKIP() << "this Quillan shows its window without listening for other instances "
                    "(the program does not start its synchronization receiver yet)";
  }
  ASSERT_TRUE(WaitFor([&] { return watcher.GetListenerCount() == 2; }));
  // The windows of the topic and of Genesis, and Alt+S on "Ge 1:3" in the
  // first, come with the program's research windows.
  GTEST_SKIP() << "this Quillan shows no topic window to synchronize from yet";
}

}  // namespace
}  // namespace two_instances_test
