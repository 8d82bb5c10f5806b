// The synchronizer between processes of their own: each peer is a separate
// program (tests/programs/syncpeer.cpp) that shares the block, the mutex and
// the runtime folder with the test.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "childprocess/childprogram.h"
#include "platform/processes/messageport.h"
#include "platform/processes/sharedmemory.h"
#include "platform/system/utf.h"
#include "platform/windows/window.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/tests/synchronizertesting.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappshare {
namespace {

using sgutil::TMngPointer;
using ureapputil::CSynchronizationEvent;
using ureapputil::ISynchronizable;

// Every test works on a block and a mutex of its own. The test process is itself an instance of
// the synchronizer, and the peers join it by being told the same two names.
class SynchronizerProcessesTest : public ::testing::Test {
 protected:
  // Returns a peer that has already opened the fixture's block and mutex. The checks are EXPECT
  // because gtest's ASSERT macros need a void function, so a peer that failed to start is still
  // returned.
  std::unique_ptr<childprocess::ChildProgram> StartPeer() {
    auto peer =
        std::make_unique<childprocess::ChildProgram>(SG_SYNC_PEER, std::vector<std::string>{});
    EXPECT_TRUE(peer->Started());
    EXPECT_EQ(peer->Ask("open " + platform::ToUtf8(m_options.blockName) + " " +
                        platform::ToUtf8(m_options.mutexName)),
              "ok");
    return peer;
  }

  // Registers a new window of the test process as a listener; the caller destroys it. Called
  // before any peer listens, it puts the window's token in slot 0.
  platform::WindowHandle Listen() {
    const platform::WindowHandle window = platform::CreateWindowEx(
        0, u"Static", u"", 0, 0, 0, 10, 10, platform::kNoWindow, 0, 0, nullptr);
    m_synchronizer.AddListener(
        TMngPointer<ISynchronizable>(new CWin32MessagePostingSynchronizable(window)));
    return window;
  }

  // Listener tokens start at byte 8 of the block, four bytes each, after the count at byte 4: slot
  // 1 is at byte 12.
  uint32_t Slot(uint32_t index) const { return m_raw.U32(8 + 4 * index); }

  // Declaration order matters: the names come first, then the synchronizer that uses them, and the
  // raw view last, because it opens the block by name and needs it to exist.
  CSynchronizer::SOptions m_options = synctest::UniqueOptions();
  CSynchronizer m_synchronizer{m_options};
  synctest::CRawBlock m_raw{m_options.blockName};
};

TEST_F(SynchronizerProcessesTest, AnotherProcessPublishesAndTheListeningWindowReadsItsEvent) {
  const platform::WindowHandle a = Listen();
  const std::unique_ptr<childprocess::ChildProgram> b = StartPeer();
  const std::string tokenB = b->Ask("listen");
  // B builds the event of a caret inside verse 16 of chapter 3 and marks the
  // whole verse.
  ASSERT_EQ(b->Ask("publish-built"), "1 1500 1600");

  platform::Message message;
  ASSERT_TRUE(synctest::TakeSynchronizeMessage(message));
  EXPECT_EQ(message.window, a);
  // wParam carries the publisher's token and lParam the event's sequence number, 1 for the first
  // event in a fresh block. The receiver uses that number to fetch the event itself from the
  // block.
  EXPECT_EQ(std::to_string(message.wParam), tokenB);
  EXPECT_EQ(message.lParam, 1);
  // The receiver ignores what its own window sent; this came from B.
  EXPECT_NE(message.wParam, CWin32MessagePostingSynchronizable(a).GetToken());
  const TMngPointer<CSynchronizationEvent> event = m_synchronizer.GetEventForSequence(1);
  ASSERT_NE(event.Get(), nullptr);
  EXPECT_EQ(event->GetValue1(), 1234);
  EXPECT_EQ(event->GetChapter(), 3);
  EXPECT_EQ(event->GetVerse(), 16);
  EXPECT_EQ(event->GetLastVerse(), 16);
  EXPECT_EQ(event->GetFirstParagraph(), 6);
  EXPECT_EQ(event->GetTitle(), u"John");
  EXPECT_EQ(m_raw.U32(524), 1234u);

  // The second event takes number 2 and replaces the first. A receiver that handles message 1 late
  // gets null, not the newer event under the old number.
  ASSERT_EQ(b->Ask("publish 5 -1 -1 -1"), "1");
  ASSERT_TRUE(synctest::TakeSynchronizeMessage(message));
  EXPECT_EQ(message.lParam, 2);
  EXPECT_EQ(m_synchronizer.GetEventForSequence(1).Get(), nullptr);
  platform::DestroyWindow(a);
}

// The block as a program of another language maps it: Python's mmap and
// struct find B's document number at its offset.
TEST_F(SynchronizerProcessesTest, AnOutsideReaderFindsThePublishedDocumentAtOffset524) {
  const char* const python = "/usr/bin/python3";
  if (::access(python, X_OK) != 0) GTEST_SKIP() << "no " << python;
  const std::unique_ptr<childprocess::ChildProgram> b = StartPeer();
  ASSERT_EQ(b->Ask("publish-built"), "1 1500 1600");
  // The object name brings its own leading slash, so the two parts join into the path of the file
  // under /dev/shm.
  const std::string block = "/dev/shm" + platform::SharedMemoryObjectName(m_options.blockName);
  // With -c the block's path arrives as sys.argv[1]. Length 0 maps the whole file, so len(m) is
  // the size of the block in bytes.
  childprocess::ChildProgram reader(python,
                                    {"-c",
                                     "import mmap, struct, sys\n"
                                     "with open(sys.argv[1], 'rb') as f:\n"
                                     "    m = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)\n"
                                     "    print(len(m), struct.unpack_from('<I', m, 524)[0])\n",
                                     block});
  ASSERT_TRUE(reader.Started());
  EXPECT_EQ(reader.ReadLine(), "2724 1234");
  EXPECT_EQ(reader.Wait(), 0);
}

TEST_F(SynchronizerProcessesTest, AKilledListenerIsDroppedAndTheOthersAreReached) {
  const platform::WindowHandle a = Listen();
  const std::unique_ptr<childprocess::ChildProgram> b = StartPeer();
  const std::unique_ptr<childprocess::ChildProgram> c = StartPeer();
  const uint32_t tokenA = CWin32MessagePostingSynchronizable(a).GetToken();
  ASSERT_FALSE(b->Ask("listen").empty());
  const uint32_t tokenC = static_cast<uint32_t>(std::stoul(c->Ask("listen")));
  ASSERT_EQ(m_synchronizer.GetListenerCount(), 3u);
  ASSERT_EQ(b->Ask("vanish"), "gone");
  // Without this wait B could still be alive when the event is published and count as a listener.
  b->Wait();

  // Send, not Ask: C answers only after a message has come, and this thread publishes it further
  // down. Ask would block here before that.
  ASSERT_TRUE(c->Send("wait"));
  const TMngPointer<CSynchronizationEvent> event(new CSynchronizationEvent(
      TMngPointer<ISynchronizable>(new CWin32MessagePostingSynchronizable(a))));
  ASSERT_TRUE(m_synchronizer.Synchronize(event));
  EXPECT_EQ(c->ReadLine(), std::to_string(tokenA) + " 1");
  platform::Message message;
  ASSERT_TRUE(synctest::TakeSynchronizeMessage(message));
  EXPECT_EQ(message.window, a);
  // A, B and C registered in slots 0, 1 and 2. With B gone from the middle, C's token has moved
  // from slot 2 to slot 1: the list keeps no gaps.
  EXPECT_EQ(m_synchronizer.GetListenerCount(), 2u);
  EXPECT_EQ(Slot(0), tokenA);
  EXPECT_EQ(Slot(1), tokenC);
  EXPECT_EQ(m_synchronizer.RemoveDeadListeners(), 0u);
  platform::DestroyWindow(a);
}

TEST_F(SynchronizerProcessesTest, AProcessClosesItsPortWithItsLastListeningWindow) {
  const std::unique_ptr<childprocess::ChildProgram> peer = StartPeer();
  const uint32_t first = static_cast<uint32_t>(std::stoul(peer->Ask("listen")));
  const uint32_t second = static_cast<uint32_t>(std::stoul(peer->Ask("listen")));
  // The process id is the token without its low 10 bits: process 5000 with ordinal 3 has token
  // 5000 * 1024 + 3 = 5120003, and 5120003 >> 10 is 5000.
  const uint32_t process = first >> 10;
  const uint32_t number = GetSynchronizeMessage();
  ASSERT_FALSE(platform::FindProcessMessagePort(number, process).empty());
  // The block lists the second window twice, as a removal cut short by a
  // process that died leaves it.
  m_raw.SetU32(8 + 4 * 2, second);
  // The count goes from 2 to 3 so that the extra slot counts as an entry.
  m_raw.SetU32(4, 3);

  // Dropping the second window twice leaves the first one its port.
  ASSERT_EQ(peer->Ask("drop-window"), "dropped");
  // Both entries of the dropped window go, 3 - 2 = 1, yet the port must stay, because the first
  // window still listens through it. Counting the port down once per removed entry would close it
  // here.
  EXPECT_EQ(peer->Ask("purge"), "2");
  EXPECT_EQ(m_synchronizer.GetListenerCount(), 1u);
  EXPECT_EQ(Slot(0), first);
  ASSERT_FALSE(platform::FindProcessMessagePort(number, process).empty());
  ASSERT_TRUE(peer->Send("wait"));
  // An event without a sender, so the peer reports token 0 with sequence number 1.
  const TMngPointer<CSynchronizationEvent> event(
      new CSynchronizationEvent(TMngPointer<ISynchronizable>()));
  ASSERT_TRUE(m_synchronizer.Synchronize(event));
  EXPECT_EQ(peer->ReadLine(), "0 1");

  // With its last listening window gone, nothing of the process stays.
  ASSERT_EQ(peer->Ask("drop-window"), "dropped");
  EXPECT_EQ(peer->Ask("purge"), "1");
  EXPECT_TRUE(platform::FindProcessMessagePort(number, process).empty());
}

TEST_F(SynchronizerProcessesTest, AStoppedHolderMakesOperationsGiveUpAndADeadWriterLeavesNoEvent) {
  const std::unique_ptr<childprocess::ChildProgram> holder = StartPeer();
  ASSERT_EQ(holder->Ask("hold " + platform::ToUtf8(m_options.mutexName)), "held");
  const TMngPointer<CSynchronizationEvent> event(
      new CSynchronizationEvent(TMngPointer<ISynchronizable>()));
  // Waits 200 ms for the mutex that the peer holds, then gives up. Each operation reports that in
  // its own way: false, a null event, or an exception from AddListener.
  CSynchronizer impatient(synctest::Impatient(m_options));
  EXPECT_FALSE(impatient.Synchronize(event));
  EXPECT_EQ(impatient.ReadEvent().Get(), nullptr);
  EXPECT_THROW(impatient.AddListener(CWin32MessagePostingSynchronizable::FromToken(1 << 10)),
               CSynchronizerUnavailableException);
  ASSERT_EQ(holder->Ask("release"), "released");
  // The failed attempt used up no sequence number, so this event is number 1, and the checks after
  // the dead writer count on from there.
  event->SetValue1(5);
  ASSERT_TRUE(m_synchronizer.Synchronize(event));

  const std::unique_ptr<childprocess::ChildProgram> writer = StartPeer();
  ASSERT_EQ(writer->Ask("die-writing " + platform::ToUtf8(m_options.mutexName) + " " +
                        platform::ToUtf8(m_options.blockName)),
            "dying");
  writer->Wait();
  // The next reader gets the lock after the writer's death and drops the event left behind. Null
  // would mean that the lock was not obtained; here an event comes back, with the value -1.
  const TMngPointer<CSynchronizationEvent> read = m_synchronizer.ReadEvent();
  ASSERT_NE(read.Get(), nullptr);
  EXPECT_EQ(read->GetValue1(), -1);
  EXPECT_EQ(read->GetSequenceNumber(), 2);  // moved on: the message of 1 finds nothing
  EXPECT_EQ(m_synchronizer.GetEventForSequence(1).Get(), nullptr);

  // An instance starting after such a writer clears the event as well.
  const std::unique_ptr<childprocess::ChildProgram> second = StartPeer();
  ASSERT_EQ(second->Ask("die-writing " + platform::ToUtf8(m_options.mutexName) + " " +
                        platform::ToUtf8(m_options.blockName)),
            "dying");
  second->Wait();
  // Constructing an instance is enough, with no read or publish: -1 shows as 0xFFFFFFFF in the raw
  // block, and the sequence number at byte 520 goes from 2 to 3.
  const CSynchronizer starting(m_options);
  EXPECT_EQ(m_raw.U32(524), 0xFFFFFFFFu);
  EXPECT_EQ(m_raw.U32(520), 3u);
}

TEST_F(SynchronizerProcessesTest, AnInstanceOfAnotherRuntimeFolderSharesTheBlockAndItsLock) {
  // mkdtemp replaces the six X in place, so folder has to be a modifiable string; afterwards it
  // holds the real path.
  std::string folder = (std::filesystem::temp_directory_path() / "sg-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  {
    // Runs with a runtime folder of its own. The inner scope ends the peer object before that
    // folder is removed.
    childprocess::ChildProgram other(SG_SYNC_PEER, {}, {"XDG_RUNTIME_DIR=" + folder});
    ASSERT_EQ(other.Ask("open " + platform::ToUtf8(m_options.blockName) + " " +
                        platform::ToUtf8(m_options.mutexName)),
              "ok");
    ASSERT_EQ(other.Ask("publish 42 -1 -1 -1"), "1");
    EXPECT_EQ(m_raw.U32(524), 42u);  // one block for the user's processes

    // So its writers must meet at one lock as well.
    ASSERT_EQ(other.Ask("hold " + platform::ToUtf8(m_options.mutexName)), "held");
    const TMngPointer<CSynchronizationEvent> event(
        new CSynchronizationEvent(TMngPointer<ISynchronizable>()));
    event->SetValue1(5);
    CSynchronizer impatient(synctest::Impatient(m_options));
    EXPECT_FALSE(impatient.Synchronize(event));
    // Still 42: an instance that doesn't get the lock leaves the event as it was.
    EXPECT_EQ(m_raw.U32(524), 42u);
    ASSERT_EQ(other.Ask("release"), "released");
    EXPECT_TRUE(m_synchronizer.Synchronize(event));
  }
  std::filesystem::remove_all(folder);
}

TEST_F(SynchronizerProcessesTest, InstancesStartingTogetherNeverLoseARegistration) {
  // A lost registration depends on timing, so the start is repeated, each round with a block that
  // nobody has opened yet.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const CSynchronizer::SOptions options = synctest::UniqueOptions();
    const std::string open =
        "open " + platform::ToUtf8(options.blockName) + " " + platform::ToUtf8(options.mutexName);
    childprocess::ChildProgram first(SG_SYNC_PEER, {});
    childprocess::ChildProgram second(SG_SYNC_PEER, {});
    // Both commands go out in one Send, and no answer is read before both peers have theirs, so
    // the two can open and register at the same time. Ask would run them one after the other.
    ASSERT_TRUE(first.Send(open + "\nlisten"));
    ASSERT_TRUE(second.Send(open + "\nlisten"));
    EXPECT_EQ(first.ReadLine(), "ok");
    EXPECT_EQ(second.ReadLine(), "ok");
    EXPECT_FALSE(first.ReadLine().empty());
    EXPECT_FALSE(second.ReadLine().empty());
    CSynchronizer observer(options);
    // An instance that reset the block after the other had registered would leave 1 here.
    EXPECT_EQ(observer.GetListenerCount(), 2u);
  }
}

}  // namespace
}  // namespace ureappshare
