/*
 * Checks message ports end to end: a port is opened for a message number and a program path,
 * looked up as an address string, then sent to with or without waiting for an answer. A waiting
 * send blocks its caller, so most tests run it on a second thread while the test thread receives
 * and replies, and join that thread before reading what it wrote. The tests share one message
 * number and mostly one path, and several expect exact port counts, so a port left open by one
 * test would disturb the next.
 */
#include "platform/processes/messageport.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "childprocess/childprogram.h"
#include "platform/system/errors.h"
#include "platform/system/utf.h"
#include "testenvironment/temporaryfolder.h"

namespace platform {
namespace {

constexpr uint32_t kMessage = 0xC123;
constexpr char16_t kProgram[] = u"\\opt\\sg\\quillan";

// EXPECT is used because ASSERT needs a function returning void; after a failed open the caller
// still gets whatever Open returned.
std::unique_ptr<MessagePort> OpenPort(const std::u16string& program) {
  uint32_t error = 0;
  std::unique_ptr<MessagePort> port = MessagePort::Open(kMessage, program, error);
  EXPECT_EQ(error, kErrorSuccess);
  return port;
}

TEST(MessagePort, FoundByMessageAndProgramOldestFirst) {
  const auto first = OpenPort(kProgram);
  const auto second = OpenPort(u"/OPT/sg/Quillan");  // the same program
  const auto other = OpenPort(u"/opt/sg/quillan2");
  const std::vector<std::string> ports = FindMessagePorts(kMessage, u"/opt/sg/quillan");
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_LT(ports[0], ports[1]);
  EXPECT_TRUE(FindMessagePorts(kMessage + 1, kProgram).empty());
  // A third port is opened and closed at once; the list must then equal the earlier one, so
  // closing takes a port out of the lookup.
  std::unique_ptr<MessagePort>(OpenPort(kProgram)).reset();
  EXPECT_EQ(FindMessagePorts(kMessage, kProgram), ports);
}

TEST(MessagePort, ProgramReachedThroughALinkedFolderIsTheSameProgram) {
  testenvironment::CTemporaryFolder folder;
  folder.Put("real/quillan", "program");
  std::filesystem::create_directory_symlink(folder.Native("real"), folder.Native("linked"));
  // The running program knows its path without links; the installer's
  // record leads through the link.
  const auto port = OpenPort(folder.Windows("real/quillan"));
  // This spelling differs from the opened path in both the folder link and the letter case, so the
  // lookup has to see through both.
  const std::u16string recorded = folder.Windows("linked/QUILLAN");
  const std::vector<std::string> ports = FindMessagePorts(kMessage, recorded);
  ASSERT_EQ(ports.size(), 1u);
  uint8_t answer = 0;
  std::thread sender([&] {
    EXPECT_EQ(SendPortMessage(ports[0], kMessage, recorded, 0, u"x", 10000, answer), kErrorSuccess);
  });
  // Receive does not block and gives null while nothing has arrived, so the loop asks again until
  // the sender's message is there.
  std::unique_ptr<PortMessage> message;
  while (!message) message = port->Receive();
  EXPECT_TRUE(message->Reply('T'));
  sender.join();
  EXPECT_EQ(answer, 'T');
}

TEST(MessagePort, MessageArrivesWholeAndIsAnswered) {
  const auto port = OpenPort(kProgram);
  const std::string address = FindMessagePorts(kMessage, kProgram).at(0);
  EXPECT_EQ(port->Receive(), nullptr);  // nobody waits
  uint32_t result = 0;
  uint8_t answer = 0;
  std::thread sender([&] {
    result = SendPortMessage(address, kMessage, kProgram, 42, u"0F8FAD5B-D9CB", 10000, answer);
  });
  std::unique_ptr<PortMessage> message;
  while (!message) message = port->Receive();
  EXPECT_EQ(message->WParam(), 42u);
  EXPECT_EQ(message->Text(), u"0F8FAD5B-D9CB");
  EXPECT_TRUE(message->Reply('T'));
  // The join comes before result is read because the sender thread writes it.
  sender.join();
  EXPECT_EQ(result, kErrorSuccess);

  // The longest text arrives whole too.
  const std::u16string longest(kMaxPortText, u'y');
  std::thread longSender(
      [&] { result = SendPortMessage(address, kMessage, kProgram, 7, longest, 10000, answer); });
  // Without the reset the loop would end at once on the earlier message, which is still held.
  message.reset();
  while (!message) message = port->Receive();
  EXPECT_EQ(message->Text(), longest);
  EXPECT_TRUE(message->Reply('T'));
  longSender.join();
  EXPECT_EQ(result, kErrorSuccess);
  EXPECT_EQ(answer, 'T');

  // A sender for another program is closed on without an answer.
  std::thread stranger(
      [&] { result = SendPortMessage(address, kMessage, u"/other", 0, u"x", 10000, answer); });
  pollfd waiting{port->Descriptor(), POLLIN, 0};
  // Waits without limit until the stranger shows on the descriptor, so the null from Receive means
  // a refused sender and not an empty port.
  ASSERT_EQ(poll(&waiting, 1, -1), 1);
  EXPECT_EQ(port->Receive(), nullptr);
  stranger.join();
  EXPECT_EQ(result, kErrorBrokenPipe);
  // One unit over the limit is refused as a bad parameter, although kMaxPortText units went
  // through above.
  EXPECT_EQ(SendPortMessage(address, kMessage, kProgram, 0, std::u16string(kMaxPortText + 1, u'x'),
                            0, answer),
            kErrorInvalidParameter);
}

TEST(MessagePort, UnansweredSenderTimesOutAndNoLongerWaits) {
  const auto port = OpenPort(kProgram);
  const std::string address = FindMessagePorts(kMessage, kProgram).at(0);
  uint8_t answer = 0;
  std::thread waiting([&] {
    EXPECT_EQ(SendPortMessage(address, kMessage, kProgram, 0, u"x", 10000, answer), kErrorSuccess);
  });
  std::unique_ptr<PortMessage> message;
  while (!message) message = port->Receive();
  EXPECT_TRUE(message->SenderWaits());
  EXPECT_TRUE(message->Reply('T'));
  waiting.join();

  // The message of a sender that gave up still arrives, but its sender is
  // known to be gone.
  EXPECT_EQ(SendPortMessage(address, kMessage, kProgram, 0, u"x", 10, answer), kErrorTimeout);
  // One call is enough: the send ran on this same thread and has already returned.
  message = port->Receive();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->Text(), u"x");
  EXPECT_FALSE(message->SenderWaits());
}

// Opens a port in a program of its own that then ends without closing it;
// returns that program's process id.
pid_t PortOfADeadProcess(const std::u16string& program) {
  childprocess::ChildProgram peer(SG_IPC_PEER, {});
  // The number goes out in decimal, 0xC123 as 49443, and an empty program as "-" so that the
  // command keeps its third word. Waiting for the answer makes sure the port is open before the
  // peer is told to die.
  EXPECT_EQ(peer.Ask("port " + std::to_string(kMessage) + " " +
                     (program.empty() ? std::string("-") : ToUtf8(program))),
            "port");
  const pid_t pid = peer.Pid();
  peer.Send("die");
  // Once Wait returns the process has ended, so callers find a port whose owner is gone.
  EXPECT_EQ(peer.Wait(), 3);
  return pid;
}

TEST(MessagePort, PortOfADeadProcessIsRemovedBySendersOnly) {
  PortOfADeadProcess(kProgram);
  const std::vector<std::string> ports = FindMessagePorts(kMessage, kProgram);
  ASSERT_EQ(ports.size(), 1u);
  uint8_t answer = 0;
  // The lookup above still lists the dead port; it is this failed send that removes it, as the
  // empty lookup afterwards shows.
  EXPECT_EQ(SendPortMessage(ports[0], kMessage, kProgram, 0, u"x", 10000, answer),
            kErrorFileNotFound);
  EXPECT_TRUE(FindMessagePorts(kMessage, kProgram).empty());
}

TEST(MessagePort, PostedMessageArrivesAfterTheSenderLeftAndProcessPortIsFoundByItsId) {
  const auto other = OpenPort(kProgram);
  const auto port = OpenPort(u"");
  const std::string address = FindProcessMessagePort(kMessage, static_cast<uint32_t>(getpid()));
  // The newest port of the process, whatever program each serves.
  ASSERT_FALSE(address.empty());
  EXPECT_EQ(address, FindMessagePorts(kMessage, u"").at(0));
  EXPECT_TRUE(FindProcessMessagePort(kMessage + 1, static_cast<uint32_t>(getpid())).empty());
  EXPECT_TRUE(FindProcessMessagePort(kMessage, static_cast<uint32_t>(getpid()) + 1).empty());

  EXPECT_TRUE(IsMessagePortAlive(address));
  // The probe reads as a sender that hung up: nothing to take.
  EXPECT_EQ(port->Receive(), nullptr);
  // The value has 5 in its upper half and 7 in its lower, so a cut to 32 bits would arrive as 7.
  // The post returns before Receive is called on this same thread.
  ASSERT_EQ(PostPortMessage(address, kMessage, u"", 0x0000000500000007ull, u"AB"), kErrorSuccess);
  const std::unique_ptr<PortMessage> message = port->Receive();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->WParam(), 0x0000000500000007ull);
  EXPECT_EQ(message->Text(), u"AB");
  EXPECT_FALSE(message->SenderWaits());
}

TEST(MessagePort, PostToAPortOfADeadProcessIsRefusedAndRemovesIt) {
  const pid_t child = PortOfADeadProcess(u"");
  const std::string address = FindProcessMessagePort(kMessage, static_cast<uint32_t>(child));
  ASSERT_FALSE(address.empty());
  // The probe also removes the dead port, so the lookup that follows finds nothing and the post to
  // the old address reports it as not found.
  EXPECT_FALSE(IsMessagePortAlive(address));
  EXPECT_TRUE(FindProcessMessagePort(kMessage, static_cast<uint32_t>(child)).empty());
  EXPECT_EQ(PostPortMessage(address, kMessage, u"", 0, u"x"), kErrorFileNotFound);
}

}  // namespace
}  // namespace platform
