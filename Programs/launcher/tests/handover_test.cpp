#include "launcher/handover.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "childprocess/childprogram.h"
#include "launcherfixture.h"
#include "platform/processes/messageport.h"
#include "platform/system/utf.h"
#include "sgutil/text/uuid.h"
#include "sgutil/threads/sharedmemory.h"

namespace launchertest {
namespace {

// A stand-in main program that takes handovers and answers T or F.
class Receiver {
 public:
  Receiver(const std::string& programPath, const char* answer)
      : m_program(SG_FAKE_QUILLAN, {"receive", programPath, answer}) {
    const std::string ready = m_program.ReadLine();
    EXPECT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    m_pid = std::stoi(ready.substr(6));
  }
  // The commands its handler got since the last call, then "count N".
  std::vector<std::string> Commands() {
    std::vector<std::string> lines;
    m_program.Send("count");
    for (std::string line = m_program.ReadLine(); !line.empty(); line = m_program.ReadLine()) {
      lines.push_back(line);
      if (line.rfind("count ", 0) == 0) break;
    }
    return lines;
  }
  void Kill() {
    kill(m_pid, SIGKILL);
    m_program.Wait();
  }
  void Stop() { kill(m_pid, SIGSTOP); }
  void Continue() { kill(m_pid, SIGCONT); }

 private:
  childprocess::ChildProgram m_program;
  int m_pid = 0;
};

// The launcher program, run to its end on its arguments.
int RunTessary(const std::vector<std::string>& arguments) {
  childprocess::ChildProgram tessary(SG_TESSARY, arguments);
  return tessary.Wait();
}
int RunTessary(const std::string& argument) {
  return RunTessary(std::vector<std::string>{argument});
}

class HandoverTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    Install(u"E");
  }
};

TEST_F(HandoverTest, FirstReceiverThatAnswersGetsTheCommandOnce) {
  const std::string path = Favorites("a.sgfav", 0);
  const std::string command = "command [open(\"" + path + "\")]";
  Receiver accepting(ProgramPath(), "T");
  Receiver later(ProgramPath(), "T");
  Receiver otherProgram(ProgramPath() + "2", "T");
  EXPECT_EQ(RunTessary(path), 0);
  EXPECT_EQ(accepting.Commands(), (std::vector<std::string>{command, "count 1"}));
  EXPECT_EQ(later.Commands(), (std::vector<std::string>{"count 0"}));
  EXPECT_EQ(otherProgram.Commands(), (std::vector<std::string>{"count 0"}));
}

// A program that refused the file (and told its user why) has answered:
// the file goes to no other program and no new one starts to say the same.
// "/p" before the file asks for it to be printed: a running program gets
// the print command; with none running, one starts to print it.
TEST_F(HandoverTest, APrintGoesToTheRunningProgramOrStartsOneToPrint) {
  const std::string path = Favorites("print.sgfav", 0);
  Receiver accepting(ProgramPath(), "T");
  EXPECT_EQ(RunTessary({"/p", path}), 0);
  EXPECT_EQ(accepting.Commands(),
            (std::vector<std::string>{"command [print(\"" + path + "\")]", "count 1"}));
  accepting.Kill();
  EXPECT_EQ(RunTessary({"/p", path}), 0);
  EXPECT_EQ(StartReport(), "started /p " + path + " in " + InstallFolder());
  EXPECT_EQ(MakePrintCommand(u"/a/b.sgfav"), u"[print(\"/a/b.sgfav\")]");
  EXPECT_EQ(MakePrintCommand(u"/a/x\")][open(\"y"), u"");
}

TEST_F(HandoverTest, RefusalEndsTheHandoverWithoutANewProgram) {
  const std::string path = Favorites("refused.sgfav", 0);
  const std::string command = "command [open(\"" + path + "\")]";
  Receiver refusing(ProgramPath(), "F");
  Receiver accepting(ProgramPath(), "T");
  EXPECT_EQ(RunTessary(path), 1);
  EXPECT_EQ(refusing.Commands(), (std::vector<std::string>{command, "count 1"}));
  EXPECT_EQ(accepting.Commands(), (std::vector<std::string>{"count 0"}));
  // A start would have reported before the next one; the launcher's own
  // start of a file it hands to no one reports as the first line here.
  accepting.Kill();
  refusing.Kill();
  const std::string started = Favorites("started.sgfav", 0);
  EXPECT_EQ(RunTessary(started), 0);
  EXPECT_EQ(StartReport(), "started " + started + " in " + InstallFolder());
}

TEST_F(HandoverTest, KilledReceiverIsSkippedAndNoneLeftStartsTheProgram) {
  const std::string path = Favorites("b.sgfav", 0);
  Receiver killed(ProgramPath(), "T");
  Receiver alive(ProgramPath(), "T");
  killed.Kill();
  EXPECT_EQ(RunTessary(path), 0);
  EXPECT_EQ(alive.Commands(),
            (std::vector<std::string>{"command [open(\"" + path + "\")]", "count 1"}));
  std::vector<SMainProgramWindow> windows;
  EXPECT_EQ(FindMainProgramWindows(platform::FromUtf8(ProgramPath()), windows), 1u);

  // None left: the program is started with the file.
  alive.Kill();
  EXPECT_EQ(RunTessary(path), 0);
  EXPECT_EQ(StartReport(), "started " + path + " in " + InstallFolder());
}

TEST_F(HandoverTest, ReceiverThatAnswersTooLateStartsANewProgramAndDoesNotOpenTheFile) {
  const std::string path = Favorites("late.sgfav", 0);
  Receiver late(ProgramPath(), "T");
  late.Stop();
  EXPECT_EQ(RunTessary(path), 0);  // after the 2 seconds of waiting
  EXPECT_EQ(StartReport(), "started " + path + " in " + InstallFolder());
  late.Continue();
  // It takes the waiting handover first, and does not execute it: the file
  // is open in the new program already.
  EXPECT_EQ(late.Commands(), (std::vector<std::string>{"count 0"}));
}

TEST_F(HandoverTest, LiveReceiverBehindThousandsOfDeadOnesIsFound) {
  const std::string path = Favorites("c.sgfav", 0);
  Receiver alive(ProgramPath(), "T");
  std::vector<SMainProgramWindow> windows;
  ASSERT_EQ(FindMainProgramWindows(platform::FromUtf8(ProgramPath()), windows), 1u);
  // Ports left by 3000 older processes that ended: the port's name up to
  // its start time, with earlier times.
  const std::string port = windows[0].port;
  const std::string prefix = port.substr(0, port.rfind('-') - 16);  // 16 digits of time
  for (int i = 0; i < 3000; ++i) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%016x-1", i);
    std::fclose(std::fopen((prefix + stamp).c_str(), "w"));
  }
  ASSERT_EQ(FindMainProgramWindows(platform::FromUtf8(ProgramPath()), windows), 3001u);
  EXPECT_EQ(windows.back().port, port);
  EXPECT_EQ(RunTessary(path), 0);
  EXPECT_EQ(alive.Commands().back(), "count 1");
  EXPECT_EQ(FindMainProgramWindows(platform::FromUtf8(ProgramPath()), windows), 1u);
}

TEST_F(HandoverTest, BlockThatCannotBeMadeIsARefusal) {
  const std::string path = Favorites("d.sgfav", 0);
  Receiver receiver(ProgramPath(), "T");
  // A folder where the lock of the shared-memory blocks would be: no block
  // can be made while it stands.
  const std::filesystem::path lock =
      std::filesystem::path(getenv("XDG_RUNTIME_DIR")) / "quillan" / "sharedmemory.lock";
  std::filesystem::remove(lock);
  ASSERT_TRUE(std::filesystem::create_directory(lock));
  std::vector<SMainProgramWindow> windows;
  ASSERT_EQ(FindMainProgramWindows(platform::FromUtf8(ProgramPath()), windows), 1u);
  EXPECT_FALSE(SendOpenCommandToWindow(windows[0], u"[open(\"/a.sgfav\")]"));
  EXPECT_EQ(RunTessary(path), 0);
  std::filesystem::remove(lock);
  EXPECT_EQ(StartReport(), "started " + path + " in " + InstallFolder());
  EXPECT_EQ(receiver.Commands(), (std::vector<std::string>{"count 0"}));
}

TEST_F(HandoverTest, NameThatWouldCloseTheCommandIsNotHandedOver) {
  const std::string path = Favorites("x\")][open(\"y.sgfav", 0);
  Receiver receiver(ProgramPath(), "T");
  EXPECT_EQ(RunTessary(path), 1);
  EXPECT_EQ(receiver.Commands(), (std::vector<std::string>{"count 0"}));
  EXPECT_EQ(MakeOpenCommand(u"/a/b.sgfav"), u"[open(\"/a/b.sgfav\")]");
  EXPECT_EQ(MakeOpenCommand(u"/a/x\")][open(\"y"), u"");
}

TEST(HandoverCommand, OneCommandOnly) {
  struct Case {
    std::u16string text;
    bool single;
  };
  const Case cases[] = {
      {u"[open(\"/a/b.sgfav\")]", true},
      {u"[open(\"/a/]b[.sgfav\")]", true},
      {u"[open(\"/a\")][open(\"/b\")]", false},
      {u"[open(\"/a\")] ", false},
      {u"[open(\"/a)]", false},
      {u"open(\"/a\")", false},
      {u"[]", true},
      {u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.text));
    EXPECT_EQ(IsSingleCommand(c.text), c.single);
  }
}

// The sender against a bare port of this process: the block it makes and
// the answers it takes as accepted.
TEST(HandoverSender, BlockHoldsTheCommandAndItsFirstUnitIsTheAnswer) {
  const std::u16string program = u"/opt/test/quillan";
  uint32_t error = 0;
  const auto port = platform::MessagePort::Open(InitIpcDdeExecuteMessage(), program, error);
  ASSERT_NE(port, nullptr);
  std::vector<SMainProgramWindow> windows;
  ASSERT_EQ(FindMainProgramWindows(program, windows), 1u);
  const std::u16string command = u"[open(\"\")]";  // 10 characters
  ASSERT_EQ(command.size(), 10u);
  const std::pair<char16_t, EHandoverAnswer> answers[] = {
      {u'T', EHandoverAnswer::kExecuted},
      {u'F', EHandoverAnswer::kRefused},
      {u'X', EHandoverAnswer::kNone},
      {u'[', EHandoverAnswer::kNone},  // replied without writing
  };
  for (const auto& [answer, expected] : answers) {
    SCOPED_TRACE(static_cast<char>(answer));
    EHandoverAnswer got = EHandoverAnswer::kExecuted;
    std::thread sender([&] { got = HandOverCommand(windows[0], command); });
    std::unique_ptr<platform::PortMessage> message;
    while (!message) message = port->Receive();
    const auto block = sgutil::OpenSharedMemory<char16_t>(message->Text());
    ASSERT_NE(block.Get(), nullptr);
    EXPECT_EQ(sgutil::GetSharedMemoryViewSize(block.Get()), 22u);
    EXPECT_EQ(std::u16string(block.Get(), 11), command + u'\0');
    block.Get()[0] = answer;
    message->Reply(1);
    sender.join();
    EXPECT_EQ(got, expected);
  }
}

// The receiving end in this process, with handovers sent from another
// thread as any process of the user could send them.
TEST(HandoverReceiver, RefusesBlocksItCannotTrust) {
  const std::u16string program = u"/opt/test/quillan";
  std::vector<std::u16string> handled;
  CHandoverReceiver receiver(program, [&](const std::u16string& command) {
    handled.push_back(command);
    return true;
  });
  std::vector<SMainProgramWindow> windows;
  ASSERT_EQ(FindMainProgramWindows(u"/OPT/test/Quillan", windows), 1u);
  // Hands the block's bytes over; the first unit the receiver left.
  const auto handOver = [&](const std::u16string& bytes, std::size_t size) {
    sgutil::CUuid uuid;
    uuid.Generate();
    const std::u16string name = uuid.ToString();
    void* view = sgutil::CreateSharedMemoryView(name, static_cast<uint32_t>(size));
    std::memcpy(view, bytes.data(), std::min(size, 2 * bytes.size()));
    std::thread sender([&] {
      uint8_t answer = 0;
      platform::SendPortMessage(windows[0].port, InitIpcDdeExecuteMessage(), program, 0, name,
                                10000, answer);
    });
    pollfd entry{receiver.GetDescriptor(), POLLIN, 0};
    poll(&entry, 1, -1);
    EXPECT_TRUE(receiver.HandlePending());
    sender.join();
    const char16_t first = static_cast<char16_t*>(view)[0];
    sgutil::ReleaseSharedMemoryView(view);
    return first;
  };
  const std::u16string good = u"[open(\"/a.sgfav\")]";
  EXPECT_EQ(handOver(good + u'\0', 2 * (good.size() + 1)), u'T');
  // A whole command of 11 units in a block of 22 bytes, without the zero
  // that would end it in the block.
  const std::u16string unended = u"[open(\"a\")]";
  ASSERT_EQ(unended.size(), 11u);
  EXPECT_EQ(handOver(unended, 22), u'F');
  EXPECT_EQ(handOver(good + u'\0', 1024 * 1024), u'F');  // larger than a handover
  // A bracketed command stands alone: nothing may follow it. A text in
  // the program's own comma-separated form goes to the handler as it is.
  const std::u16string two = u"[open(\"/a\")][open(\"/b\")]";
  EXPECT_EQ(handOver(two + u'\0', 2 * (two.size() + 1)), u'F');
  const std::u16string trailing = u"[open(\"/a\")]x";
  EXPECT_EQ(handOver(trailing + u'\0', 2 * (trailing.size() + 1)), u'F');
  const std::u16string own = u"Lookup,x";
  EXPECT_EQ(handOver(own + u'\0', 2 * (own.size() + 1)), u'T');
  EXPECT_EQ(handled, (std::vector<std::u16string>{good, own}));

  // A block whose name is not a sender's UUID may be any of the user's
  // blocks: the receiver neither reads nor answers in it.
  for (const std::u16string name : {u"quillan-settings", u"0f8fad5b-d9cb-469f-a165-70867728950e"}) {
    SCOPED_TRACE(platform::ToUtf8(name));
    void* view = sgutil::CreateSharedMemoryView(name, static_cast<uint32_t>(2 * (good.size() + 1)));
    ASSERT_NE(view, nullptr);
    std::memcpy(view, good.c_str(), 2 * (good.size() + 1));
    std::thread sender([&] {
      uint8_t answer = 0;
      platform::SendPortMessage(windows[0].port, InitIpcDdeExecuteMessage(), program, 0, name,
                                10000, answer);
    });
    pollfd entry{receiver.GetDescriptor(), POLLIN, 0};
    poll(&entry, 1, -1);
    EXPECT_TRUE(receiver.HandlePending());
    sender.join();
    EXPECT_EQ(static_cast<char16_t*>(view)[0], u'[');
    sgutil::ReleaseSharedMemoryView(view);
  }
  EXPECT_EQ(handled.size(), 2u);

  // Nothing waits any more.
  EXPECT_FALSE(receiver.HandlePending());
}

TEST(HandoverReceiver, CommandOfASenderThatGaveUpIsNotExecuted) {
  const std::u16string program = u"/opt/test/quillan";
  int handled = 0;
  CHandoverReceiver receiver(program, [&](const std::u16string&) {
    ++handled;
    return true;
  });
  std::vector<SMainProgramWindow> windows;
  ASSERT_EQ(FindMainProgramWindows(program, windows), 1u);
  sgutil::CUuid uuid;
  ASSERT_EQ(uuid.Generate(), 0);
  const std::u16string name = uuid.ToString();
  const std::u16string command = u"[open(\"/a.sgfav\")]";
  const auto block =
      sgutil::CreateSharedMemory<char16_t>(name, static_cast<uint32_t>(2 * (command.size() + 1)));
  ASSERT_NE(block.Get(), nullptr);
  std::memcpy(block.Get(), command.c_str(), 2 * (command.size() + 1));
  // The sender's time runs out before the receiver looks at its port.
  uint8_t answer = 0;
  EXPECT_NE(platform::SendPortMessage(windows[0].port, InitIpcDdeExecuteMessage(), program, 0, name,
                                      1, answer),
            0u);
  EXPECT_TRUE(receiver.HandlePending());
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(block.Get()[0], u'F');
}

}  // namespace
}  // namespace launchertest
