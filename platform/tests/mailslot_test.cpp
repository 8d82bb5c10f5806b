/*
 * Sends byte messages from writers to a mail slot server and checks what arrives, within one
 * thread, between threads and between separate programs. A server has to own the name before a
 * write can succeed; messages then wait in the slot, so one thread can write first and read
 * afterwards. The helpers turn text into bytes and back, and slot names carry the process id so
 * that test runs side by side don't share a slot. Peer programs are driven by text commands and
 * answer with lines.
 */
#include "platform/processes/mailslot.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "childprocess/childprogram.h"
#include "platform/internal/runtimefolder.h"
#include "platform/processes/sync.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "testenvironment/errnocause.h"

namespace {

// Digits are ASCII, so widening them one by one is a valid conversion: base "Order" in process
// 4711 gives \\.\mailslot\Order4711.
std::u16string SlotName(const char16_t* base) {
  const std::string pid = std::to_string(getpid());
  return u"\\\\.\\mailslot\\" + std::u16string(base) + std::u16string(pid.begin(), pid.end());
}

std::vector<std::byte> Bytes(std::string_view text) {
  std::vector<std::byte> bytes(text.size());
  // The data pointer of an empty vector may be null, which memcpy doesn't allow even for a length
  // of 0.
  if (!text.empty()) std::memcpy(bytes.data(), text.data(), text.size());
  return bytes;
}

// Sends the text as a write of one message and returns the error number, 0 for success. The span
// refers to the local bytes, which live until Write has returned.
uint32_t WriteOne(platform::MailSlotWriter& writer, std::string_view text) {
  const std::vector<std::byte> bytes = Bytes(text);
  const std::array<std::span<const std::byte>, 1> messages = {std::span<const std::byte>(bytes)};
  return writer.Write(messages);
}

std::string ReadOne(platform::MailSlotServer& server) {
  std::vector<std::byte> buffer(platform::kMailSlotMaxMessageSize);
  const auto message = server.Read(buffer);
  if (!message) return "<none>";
  return std::string(reinterpret_cast<const char*>(buffer.data()),
                     std::min(message->size, buffer.size()));
}

TEST(MailSlot, WritingWhereNobodyListensIsNotFound) {
  platform::MailSlotWriter writer(SlotName(u"nobody"));
  EXPECT_EQ(WriteOne(writer, "lost"), platform::kErrorFileNotFound);
}

// Another program's stream socket where the slot's socket belongs: the
// system refuses the writer's datagrams with an error Windows has no number
// for, and the writer's failure keeps it as its cause.
TEST(MailSlot, AFailureWithoutAWindowsNumberKeepsItsCause) {
  const std::u16string name = SlotName(u"foreign");
  std::string folder;
  ASSERT_EQ(platform::internal::RuntimeFolder(true, folder), 0u);
  // Must be the path the writer derives from the name: the part after the last backslash, so
  // foreign4711 becomes mailslot-foreign4711.
  const std::string path =
      folder + "/mailslot-" + platform::ToUtf8(name.substr(name.rfind(u'\\') + 1));
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, because strcpy also writes a terminating zero into this fixed array.
  ASSERT_LT(path.size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(listener, 1), 0);

  platform::MailSlotWriter writer(name);
  EXPECT_EQ(WriteOne(writer, "lost"), platform::kErrorGenFailure);
  EXPECT_EQ(platform::GetLastError(), platform::kErrorGenFailure);
  // EPROTOTYPE is the system's answer when a datagram socket addresses a socket of another type.
  EXPECT_EQ(platform::GetLastErrorCause(), testenvironment::ErrnoCause(EPROTOTYPE));
  close(listener);
  // Closing a Unix socket leaves its file behind, so the path has to be removed separately.
  unlink(path.c_str());
}

TEST(MailSlot, MessagesArriveWholeAndInOrder) {
  const std::u16string name = SlotName(u"Order");
  // Starts at a value other than 0, so the check below proves that a successful Create clears it.
  uint32_t error = 1;
  auto server = platform::MailSlotServer::Create(name, error);
  ASSERT_TRUE(server);
  EXPECT_EQ(error, 0u);
  // Slot names ignore letter case, as on Windows.
  std::u16string otherCase = name;
  // Raises ASCII letters by subtracting 32, the word "mailslot" in the prefix included; digits and
  // backslashes stay as they are.
  for (char16_t& c : otherCase) c = (c >= u'a' && c <= u'z') ? c - 32 : c;
  platform::MailSlotWriter writer(otherCase);
  EXPECT_EQ(WriteOne(writer, "first"), 0u);
  EXPECT_EQ(WriteOne(writer, ""), 0u);
  EXPECT_EQ(WriteOne(writer, std::string(1000, 'x')), 0u);
  EXPECT_EQ(ReadOne(*server), "first");
  EXPECT_EQ(ReadOne(*server), "");
  EXPECT_EQ(ReadOne(*server), std::string(1000, 'x'));
}

TEST(MailSlot, CreationFailures) {
  const std::u16string name = SlotName(u"owned");
  uint32_t error = 0;
  // Stays alive through the loop, so the first case meets a name that is taken.
  auto server = platform::MailSlotServer::Create(name, error);
  ASSERT_TRUE(server);
  const struct {
    std::u16string name;
    uint32_t expected;
  } cases[] = {
      {name, platform::kErrorAlreadyExists},
      {u"\\\\.\\mailslot\\", platform::kErrorInvalidName},
      {u"\\\\server\\mailslot\\x", platform::kErrorInvalidName},
      {u"FENK_TRACE", platform::kErrorInvalidName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.expected));
    // Reset so that a number left by the previous case can't satisfy the check.
    error = 0;
    EXPECT_FALSE(platform::MailSlotServer::Create(c.name, error));
    EXPECT_EQ(error, c.expected);
  }
}

TEST(MailSlot, ASlotLeftByADeadProcessIsTakenOver) {
  const std::u16string name = SlotName(u"stale");
  {
    childprocess::ChildProgram peer(SG_IPC_PEER, {});
    // Waiting for the answer makes sure the slot exists before the peer is told to die.
    ASSERT_EQ(peer.Ask("serve " + platform::ToUtf8(name)), "serving");
    peer.Send("die");  // ends without closing the slot
    // Waits until the process has ended, with exit status 3, so that the write below meets a slot
    // without an owner.
    ASSERT_EQ(peer.Wait(), 3);
  }
  platform::MailSlotWriter writer(name);
  EXPECT_EQ(WriteOne(writer, "to the dead"), platform::kErrorFileNotFound);
  uint32_t error = 0;
  // The name counts as free once its owner is dead, unlike in CreationFailures, where a living
  // server makes Create fail.
  auto server = platform::MailSlotServer::Create(name, error);
  ASSERT_TRUE(server) << error;
  // The writer that failed before is used again: an earlier failure must not keep it from reaching
  // the new server.
  EXPECT_EQ(WriteOne(writer, "alive"), 0u);
  EXPECT_EQ(ReadOne(*server), "alive");
}

TEST(MailSlot, ClosingTheServerRemovesTheSlot) {
  const std::u16string name = SlotName(u"closed");
  uint32_t error = 0;
  auto server = platform::MailSlotServer::Create(name, error);
  ASSERT_TRUE(server);
  server.reset();
  platform::MailSlotWriter writer(name);
  EXPECT_EQ(WriteOne(writer, "late"), platform::kErrorFileNotFound);
  // The server made here is a temporary and is destroyed at the end of the statement.
  EXPECT_TRUE(platform::MailSlotServer::Create(name, error));
}

TEST(MailSlot, SizeLimits) {
  const std::u16string name = SlotName(u"size");
  uint32_t error = 0;
  auto server = platform::MailSlotServer::Create(name, error);
  ASSERT_TRUE(server);
  platform::MailSlotWriter writer(name);
  // Nothing of a write goes out when one message is too large.
  const std::vector<std::byte> small = Bytes("small");
  const std::vector<std::byte> large(platform::kMailSlotMaxMessageSize + 1);
  // The small message comes first, so if it were sent before the large one is checked, it would be
  // the next one read and fail the size check below.
  const std::array<std::span<const std::byte>, 2> messages = {std::span<const std::byte>(small),
                                                              std::span<const std::byte>(large)};
  EXPECT_EQ(writer.Write(messages), platform::kErrorInvalidParameter);
  // The largest message passes; a short buffer gets its head and its size.
  const std::vector<std::byte> largest(platform::kMailSlotMaxMessageSize, std::byte{'z'});
  const std::array<std::span<const std::byte>, 1> one = {std::span<const std::byte>(largest)};
  EXPECT_EQ(writer.Write(one), 0u);
  // Four bytes for a message of the largest size: Read fills all four, up to head[3], and still
  // reports the full size.
  std::array<std::byte, 4> head;
  const auto message = server->Read(head);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->size, platform::kMailSlotMaxMessageSize);
  EXPECT_EQ(head[3], std::byte{'z'});
}

TEST(MailSlot, WakeEndsABlockedRead) {
  uint32_t error = 0;
  auto server = platform::MailSlotServer::Create(SlotName(u"wake"), error);
  ASSERT_TRUE(server);
  std::string result;
  std::thread reader([&] { result = ReadOne(*server); });
  // May run before or after the thread has entered Read. Both orders pass because the wake lasts:
  // the second read below returns without a message too.
  server->Wake();
  // Joining first makes it safe to look at the result, which the thread writes.
  reader.join();
  EXPECT_EQ(result, "<none>");
  EXPECT_EQ(ReadOne(*server), "<none>");
}

TEST(MailSlot, MessagesOfOneWriteAreNotInterleaved) {
  const std::u16string name = SlotName(u"pairs");
  uint32_t error = 0;
  auto server = platform::MailSlotServer::Create(name, error);
  ASSERT_TRUE(server);
  constexpr int kWriters = 4;
  constexpr int kWrites = 300;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    // The number w is captured by value, since the loop changes it while threads run; name is
    // captured by reference and outlives them because of the join at the end.
    writers.emplace_back([&, w] {
      platform::MailSlotWriter writer(name);
      for (int i = 0; i < kWrites; ++i) {
        const std::vector<std::byte> head = Bytes("head" + std::to_string(w));
        const std::vector<std::byte> body = Bytes("body" + std::to_string(w));
        const std::array<std::span<const std::byte>, 2> pair = {std::span<const std::byte>(head),
                                                                std::span<const std::byte>(body)};
        ASSERT_EQ(writer.Write(pair), 0u);
      }
    });
  }
  // 4 writers with 300 writes each make 1200 pairs, read while the writers are still running.
  for (int i = 0; i < kWriters * kWrites; ++i) {
    const std::string head = ReadOne(*server);
    const std::string body = ReadOne(*server);
    ASSERT_EQ(head.substr(0, 4), "head");
    // The digit after "head" names the writer: after "head2" the next message has to be "body2",
    // whatever the other threads send meanwhile.
    ASSERT_EQ(body, "body" + head.substr(4));
  }
  for (auto& writer : writers) writer.join();
}

TEST(MailSlot, MessagesOfOneWriteShareTheirSender) {
  const std::u16string name = SlotName(u"sender");
  uint32_t error = 0;
  auto server = platform::MailSlotServer::Create(name, error);
  ASSERT_TRUE(server);
  platform::MailSlotWriter writer(name);
  const std::vector<std::byte> bytes = Bytes("x");
  const std::array<std::span<const std::byte>, 2> pair = {std::span<const std::byte>(bytes),
                                                          std::span<const std::byte>(bytes)};
  ASSERT_EQ(writer.Write(pair), 0u);
  ASSERT_EQ(writer.Write(pair), 0u);
  std::vector<uint64_t> senders;
  std::array<std::byte, 4> buffer;
  for (int i = 0; i < 4; ++i) {
    const auto message = server->Read(buffer);
    ASSERT_TRUE(message);
    senders.push_back(message->sender);
  }
  EXPECT_NE(senders[0], 0u);
  EXPECT_EQ(senders[0], senders[1]);
  EXPECT_EQ(senders[2], senders[3]);
  // Both writes came from the same writer, so the sender number marks one write and not the object
  // or process behind it.
  EXPECT_NE(senders[1], senders[2]);
}

// Writers and readers that are programs of their own (ipcpeer), sharing
// nothing with the test but the runtime folder.
TEST(MailSlot, ProgramsStartedSeparatelyMeetInASlotWhicheverStartsFirst) {
  const std::string slot = R"(\\.\mailslot\programs)" + std::to_string(getpid());
  uint32_t error = 0;
  auto server = platform::MailSlotServer::Create(platform::FromUtf8(slot), error);
  ASSERT_TRUE(server);
  std::vector<std::unique_ptr<childprocess::ChildProgram>> writers;
  for (int i = 0; i < 2; ++i) {
    writers.push_back(
        std::make_unique<childprocess::ChildProgram>(SG_IPC_PEER, std::vector<std::string>{}));
  }
  // Writers started after the reader, writing at once.
  for (auto& writer : writers) ASSERT_TRUE(writer->Send("write " + slot + " 50"));
  // Two writers with 50 pairs each give 100 rounds of two reads.
  for (int i = 0; i < 100; ++i) {
    const std::string head = ReadOne(*server);
    ASSERT_EQ(head.substr(0, 4), "head");
    ASSERT_EQ(ReadOne(*server), "body" + head.substr(4));
  }
  // Send doesn't collect the reply, so it is read here; otherwise the later Ask would take this
  // line for its own answer.
  for (auto& writer : writers) EXPECT_EQ(writer->ReadLine(), "wrote 0");
  // The slot has to be given up first, or the peer could not serve the same name.
  server.reset();

  // A reader started after the writers, which keep running.
  childprocess::ChildProgram reader(SG_IPC_PEER, {});
  ASSERT_EQ(reader.Ask("serve " + slot), "serving");
  EXPECT_EQ(writers[0]->Ask("write " + slot + " 2"), "wrote 0");
  // The two pairs were written before this request, so they wait in the slot until the peer reads
  // its four messages.
  EXPECT_EQ(reader.Ask("read 4"), "read head0,body0,head1,body1");
  for (auto& writer : writers) EXPECT_EQ(writer->Wait(), 0);
  EXPECT_EQ(reader.Wait(), 0);
}

}  // namespace
