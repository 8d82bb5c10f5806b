/*
 * Checks events, mutexes and the folder through which named mutexes are shared. Locks within the
 * process are tried from a second thread, since the owner of a mutex can always take it again.
 * Named mutexes are tried against peer programs, which are driven by lines of text: Ask sends a
 * command and returns the answer, so the steps of several programs happen in a fixed order. Each
 * named mutex has a file in the runtime folder, which must exist as long as somebody uses the
 * mutex and be gone afterwards. The last tests cover how that folder is chosen and how names
 * become file names.
 */
#include "platform/processes/sync.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "childprocess/childprogram.h"
#include "platform/internal/runtimefolder.h"
#include "platform/system/utf.h"
#include "testenvironment/temporaryfolder.h"

namespace sync_test {

using platform::WaitResult;

// The process number keeps two runs of the tests at the same time from meeting in one mutex. In
// process 1234, u"plain-" becomes u"plain-1234".
std::u16string UniqueName(const char16_t* base) {
  const std::string pid = std::to_string(getpid());
  return base + std::u16string(pid.begin(), pid.end());
}

TEST(Event, ManualResetStaysSetUntilReset) {
  platform::Event event(true);
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  // Still set after the wait before it, so even an endless wait returns at once.
  EXPECT_TRUE(event.Wait(platform::kInfinite));
  event.Reset();
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, AutoResetLetsOneWaitThrough) {
  platform::Event event(false);
  event.Set();
  // This wait uses up the signal, so the next one finds the event reset.
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, SetWakesAWaitingThread) {
  platform::Event event(true);
  std::atomic<bool> woke{false};
  std::thread waiter([&] { woke = event.Wait(platform::kInfinite); });
  // Set may come before or after the thread begins to wait. The event stays set until it is reset,
  // so the thread gets through in either order.
  event.Set();
  waiter.join();
  EXPECT_TRUE(woke);
}

TEST(Mutex, OwnerTakesItAgainAndOthersWait) {
  platform::Mutex mutex;
  ASSERT_EQ(mutex.Lock(platform::kInfinite), WaitResult::kAcquired);
  ASSERT_EQ(mutex.Lock(0), WaitResult::kAcquired);
  // Tries from a new thread, because this one owns the mutex and would succeed regardless. What
  // the thread gets it gives back itself, before it ends, so that the trial leaves nothing locked.
  auto tryFromOtherThread = [&] {
    WaitResult result;
    std::thread([&] {
      result = mutex.Lock(0);
      if (result == WaitResult::kAcquired) mutex.Unlock();
    }).join();
    return result;
  };
  mutex.Unlock();
  EXPECT_EQ(tryFromOtherThread(), WaitResult::kTimeout);  // one take still held
  mutex.Unlock();
  EXPECT_EQ(tryFromOtherThread(), WaitResult::kAcquired);
}

// The other processes below are programs of their own (ipcpeer), never a
// fork of the test: a fork copies the locks of the test's other threads in
// whatever state they are in.
std::unique_ptr<childprocess::ChildProgram> StartPeer(std::vector<std::string> changes = {}) {
  // The changes are settings for the peer's environment, written NAME=value. The start is checked
  // with EXPECT because ASSERT cannot be used in a function that returns a value.
  auto peer = std::make_unique<childprocess::ChildProgram>(SG_IPC_PEER, std::vector<std::string>{},
                                                           std::move(changes));
  EXPECT_TRUE(peer->Started());
  return peer;
}

TEST(Mutex, NamedMutexesOfOneNameAreOneLockAcrossProcesses) {
  const std::u16string name = UniqueName(u"Local\\shared-");
  // Starts at 1, so the 0 checked below must have been written by OpenNamed.
  uint32_t error = 1;
  auto mutex = platform::Mutex::OpenNamed(name, error);
  ASSERT_TRUE(mutex);
  EXPECT_EQ(error, 0u);

  const auto peer = StartPeer();
  ASSERT_EQ(peer->Ask("open " + platform::ToUtf8(name)), "open");
  ASSERT_EQ(peer->Ask("lock"), "acquired");
  EXPECT_EQ(mutex->Lock(0), WaitResult::kTimeout);
  ASSERT_EQ(peer->Ask("unlock"), "unlocked");
  EXPECT_EQ(mutex->Lock(platform::kInfinite), WaitResult::kAcquired);
  mutex->Unlock();
  EXPECT_EQ(peer->Wait(), 0);
}

TEST(Mutex, GlobalNamesAreMetFromEveryRuntimeFolderAndOthersOnlyFromTheirOwn) {
  testenvironment::CTemporaryFolder otherSession;
  for (const char16_t* base : {u"Global\\shared-", u"Local\\shared-", u"plain-"}) {
    SCOPED_TRACE(platform::ToUtf8(base));
    const std::u16string name = UniqueName(base);
    // A name without a prefix behaves like one with Local: both sides open it, but each gets a
    // lock of its own, so the test can take it while the peer holds its own.
    const bool global = name.starts_with(u"Global");
    uint32_t error = 1;
    auto mutex = platform::Mutex::OpenNamed(name, error);
    ASSERT_TRUE(mutex);
    // The other program runs in another session.
    const auto peer = StartPeer({"XDG_RUNTIME_DIR=" + otherSession.Root().string()});
    ASSERT_EQ(peer->Ask("open " + platform::ToUtf8(name)), "open");
    ASSERT_EQ(peer->Ask("lock"), "acquired");
    const WaitResult taken = mutex->Lock(0);
    EXPECT_EQ(taken, global ? WaitResult::kTimeout : WaitResult::kAcquired);
    if (taken == WaitResult::kAcquired) mutex->Unlock();
    ASSERT_EQ(peer->Ask("unlock"), "unlocked");
    EXPECT_EQ(peer->Wait(), 0);
  }
}

TEST(Mutex, DeadHolderAbandonsANamedMutex) {
  const std::u16string name = UniqueName(u"abandoned-");
  uint32_t error = 0;
  auto mutex = platform::Mutex::OpenNamed(name, error);
  ASSERT_TRUE(mutex);
  const auto peer = StartPeer();
  ASSERT_EQ(peer->Ask("open " + platform::ToUtf8(name)), "open");
  ASSERT_EQ(peer->Ask("lock"), "acquired");
  // Sent without waiting for an answer, as the peer ends instead of replying.
  peer->Send("die");  // ends holding it
  ASSERT_EQ(peer->Wait(), 3);
  // An abandoned mutex has been taken all the same and must be unlocked like any other. The
  // different result only tells that its last holder ended without unlocking it.
  EXPECT_EQ(mutex->Lock(platform::kInfinite), WaitResult::kAbandoned);
  mutex->Unlock();
  // Taking it made it sound again.
  EXPECT_EQ(mutex->Lock(0), WaitResult::kAcquired);
  mutex->Unlock();
}

TEST(Mutex, NamesAreCaseSensitiveAndIndependent) {
  uint32_t error = 0;
  auto lower = platform::Mutex::OpenNamed(UniqueName(u"name "), error);
  auto upper = platform::Mutex::OpenNamed(UniqueName(u"NAME "), error);
  ASSERT_TRUE(lower && upper);
  ASSERT_EQ(lower->Lock(0), WaitResult::kAcquired);
  WaitResult result;
  // Tried from another thread: if both names led to one lock, this thread would simply take it a
  // second time and the mistake would not show.
  std::thread([&] {
    result = upper->Lock(0);
    if (result == WaitResult::kAcquired) upper->Unlock();
  }).join();
  EXPECT_EQ(result, WaitResult::kAcquired);
  lower->Unlock();
}

// Programs started on their own (ipcpeer), meeting this one only through
// the runtime folder: unlike a child made by fork, none of them shares a
// mapping or an open file with the test.
class NamedMutexBetweenPrograms : public testing::Test {
 protected:
  static std::string UniqueName(const std::string& base) {
    // The counter gives each round of a loop a new name, such as "order-1234-1" and then
    // "order-1234-2", so nothing left by one round can affect the next.
    static int counter = 0;
    return base + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  }

  static std::unique_ptr<platform::Mutex> Open(const std::string& name) {
    uint32_t error = 0;
    auto mutex = platform::Mutex::OpenNamed(platform::FromUtf8(name), error);
    EXPECT_TRUE(mutex) << error;
    return mutex;
  }

  // Builds the path by the rule that the mutex itself follows. The prefix and the limit of 200
  // have to stay the same as there, or the checks that the file is gone would look at the wrong
  // path and pass for no reason.
  static std::filesystem::path MutexFile(const std::string& name) {
    std::string folder;
    EXPECT_EQ(platform::internal::RuntimeFolder(false, folder), 0u);
    return std::filesystem::path(folder) /
           ("mutex-" + platform::internal::FileNameOf(platform::FromUtf8(name), 200));
  }

  std::string CounterFile() const { return m_folder.Native("counter").string(); }
  // Throws if the file does not begin with a number, which ends the test as failed.
  long Counted() const { return std::stol(m_folder.Get("counter")); }

  testenvironment::CTemporaryFolder m_folder;
};

TEST_F(NamedMutexBetweenPrograms, OneLockWhicheverProgramOpensItFirst) {
  for (const bool testFirst : {true, false}) {
    SCOPED_TRACE(testFirst ? "the test opens it first" : "the others open it first");
    const std::string name = UniqueName("order");
    std::unique_ptr<platform::Mutex> mine;
    if (testFirst) mine = Open(name);
    auto a = StartPeer();
    auto b = StartPeer();
    ASSERT_EQ(a->Ask("open " + name), "open");
    ASSERT_EQ(b->Ask("open " + name), "open");
    if (!testFirst) mine = Open(name);
    ASSERT_TRUE(mine);

    ASSERT_EQ(a->Ask("lock"), "acquired");
    EXPECT_EQ(b->Ask("trylock"), "timeout");
    EXPECT_EQ(mine->Lock(0), WaitResult::kTimeout);
    ASSERT_EQ(a->Ask("unlock"), "unlocked");
    // The test's own handle takes part as a third user, so the lock is seen to work in both
    // directions: held by a peer against the test, and by the test against a peer.
    ASSERT_EQ(mine->Lock(0), WaitResult::kAcquired);
    EXPECT_EQ(b->Ask("trylock"), "timeout");
    mine->Unlock();
    EXPECT_EQ(b->Ask("trylock"), "acquired");
    EXPECT_EQ(b->Ask("unlock"), "unlocked");
    EXPECT_EQ(a->Wait(), 0);
    EXPECT_EQ(b->Wait(), 0);
  }
}

TEST_F(NamedMutexBetweenPrograms, ProgramsCountingUnderItLoseNoIncrement) {
  constexpr int kPrograms = 4;
  constexpr int kRounds = 200;
  const struct {
    const char* label;
    bool reopen;  // open and close the mutex around every take
  } cases[] = {{"kept open", false}, {"opened for every take", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The counter of the round before would otherwise be added to this one's.
    std::filesystem::remove(CounterFile());
    const std::string name = UniqueName("count");
    // Kept open: all of them have it open at once before any counts.
    const std::string prepare = c.reopen ? "close" : "open " + name;
    const std::string prepared = c.reopen ? "closed" : "open";
    std::vector<std::unique_ptr<childprocess::ChildProgram>> peers;
    for (int i = 0; i < kPrograms; ++i) {
      peers.push_back(StartPeer());
      // The answer also shows that the peer is up and running. With reopening there is nothing to
      // close yet, and "close" serves for this alone.
      ASSERT_EQ(peers.back()->Ask(prepare), prepared);
    }
    // Both forms end in a space, after which the number of rounds is added: "count", the counter
    // file, 200.
    const std::string command =
        c.reopen ? "recount " + name + " " + CounterFile() + " " : "count " + CounterFile() + " ";
    // All commands are sent before any answer is read, so the programs count at the same time.
    // With Ask they would run one after another and never compete for the lock.
    for (auto& peer : peers) ASSERT_TRUE(peer->Send(command + std::to_string(kRounds)));
    for (auto& peer : peers) EXPECT_EQ(peer->ReadLine(), "counted");
    for (auto& peer : peers) EXPECT_EQ(peer->Wait(), 0);
    // Four programs of 200 rounds make 800. Two that read the same number would write the same
    // successor, and the total would fall short.
    EXPECT_EQ(Counted(), kPrograms * kRounds);
    EXPECT_FALSE(std::filesystem::exists(MutexFile(name)));
  }
}

TEST_F(NamedMutexBetweenPrograms, TheFileGoesWithTheLastUser) {
  const std::string name = UniqueName("file");
  auto mine = Open(name);
  auto peer = StartPeer();
  ASSERT_EQ(peer->Ask("open " + name), "open");
  mine.reset();
  EXPECT_TRUE(std::filesystem::exists(MutexFile(name)));  // the peer still uses it
  ASSERT_EQ(peer->Ask("lock"), "acquired");
  ASSERT_EQ(peer->Ask("close"), "closed");
  // Closed while held: the peer keeps it until it ends.
  EXPECT_TRUE(std::filesystem::exists(MutexFile(name)));
  mine = Open(name);
  // Closing did not unlock: the peer still holds the mutex, and a handle opened afterwards meets
  // the same lock.
  EXPECT_EQ(mine->Lock(0), WaitResult::kTimeout);
  // The peer opens the name again to be able to unlock it, and is still known as the holder.
  ASSERT_EQ(peer->Ask("open " + name), "open");
  EXPECT_EQ(peer->Ask("unlock"), "unlocked");
  EXPECT_EQ(mine->Lock(0), WaitResult::kAcquired);
  mine->Unlock();
  EXPECT_EQ(peer->Wait(), 0);
  mine.reset();
  EXPECT_FALSE(std::filesystem::exists(MutexFile(name)));
}

TEST_F(NamedMutexBetweenPrograms, AProgramThatEndsHoldingItAbandonsItOrLeavesNothing) {
  for (const bool testHasItOpen : {true, false}) {
    SCOPED_TRACE(testHasItOpen ? "the test has it open" : "nobody else has it open");
    const std::string name = UniqueName("dead");
    std::unique_ptr<platform::Mutex> mine;
    if (testHasItOpen) mine = Open(name);
    auto peer = StartPeer();
    ASSERT_EQ(peer->Ask("open " + name), "open");
    ASSERT_EQ(peer->Ask("lock"), "acquired");
    peer->Send("die");
    EXPECT_EQ(peer->Wait(), 3);
    // A mutex that nobody had open any more is gone with its last user,
    // even though that user held it: the next one starts afresh.
    if (!testHasItOpen) mine = Open(name);
    // The two results differ by whether the lock outlived its holder. The test's open handle kept
    // the file and with it the trace of the dead peer; without one, the test gets a new mutex that
    // nobody has held.
    EXPECT_EQ(mine->Lock(0), testHasItOpen ? WaitResult::kAbandoned : WaitResult::kAcquired);
    mine->Unlock();
    mine.reset();
    EXPECT_FALSE(std::filesystem::exists(MutexFile(name)));
  }
}

TEST(Mutex, LockAllTakesEverythingOrNothing) {
  platform::Mutex first;
  platform::Mutex second;
  std::vector<platform::Mutex*> both = {&first, &second};
  // The two events fix the order: held tells that the other thread has the second mutex, and
  // release keeps it there until both checks are done.
  platform::Event held(true);
  platform::Event release(true);
  std::thread holder([&] {
    second.Lock(platform::kInfinite);
    held.Set();
    release.Wait(platform::kInfinite);
    second.Unlock();
  });
  held.Wait(platform::kInfinite);
  EXPECT_EQ(platform::LockAll(both, 0), WaitResult::kTimeout);
  // The free one was not kept.
  WaitResult firstFromOtherThread;
  // Another thread has to try, since this one could take the first mutex again even if LockAll had
  // kept it.
  std::thread([&] {
    firstFromOtherThread = first.Lock(0);
    if (firstFromOtherThread == WaitResult::kAcquired) first.Unlock();
  }).join();
  EXPECT_EQ(firstFromOtherThread, WaitResult::kAcquired);
  release.Set();
  holder.join();
  // The holder has ended, so both are free and the same call now gets them together.
  EXPECT_EQ(platform::LockAll(both, platform::kInfinite), WaitResult::kAcquired);
  first.Unlock();
  second.Unlock();
}

TEST(Mutex, LockAllInOppositeOrdersDoesNotDeadlock) {
  platform::Mutex a;
  platform::Mutex b;
  std::vector<platform::Mutex*> forward = {&a, &b};
  std::vector<platform::Mutex*> backward = {&b, &a};
  // A plain int, guarded by the two mutexes alone. If LockAll let both threads in at once,
  // increments could be lost and the sum would miss 4000.
  int counter = 0;
  auto worker = [&](std::vector<platform::Mutex*>& order) {
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(platform::LockAll(order, platform::kInfinite), WaitResult::kAcquired);
      ++counter;
      for (auto* mutex : order) mutex->Unlock();
    }
  };
  // A thread copies its arguments, and the worker takes a reference that may change its target, so
  // the vectors are passed through std::ref.
  std::thread one(worker, std::ref(forward));
  std::thread two(worker, std::ref(backward));
  one.join();
  two.join();
  EXPECT_EQ(counter, 4000);
}

TEST(RuntimeFolder, NamesBecomeDistinctFileNames) {
  // Letters, digits, _ and - stay as they are; in the other names each byte of the UTF-8 form
  // becomes % and two hex digits, so é gives %C3%A9. Dots and slashes are replaced too, so "../x"
  // cannot lead out of the folder.
  const struct {
    std::u16string name;
    const char* expected;
  } cases[] = {
      {u"plain_Name-1", "plain_Name-1"},
      {u"Global\\a b", "Global%5Ca%20b"},
      {u"../x", "%2E%2E%2Fx"},
      {u"\u00e9", "%C3%A9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(platform::internal::FileNameOf(c.name, 200), c.expected);
  }
  // Long names keep a head and a hash of the whole.
  const std::u16string longA(300, u'a');
  // Differs from the first name in its last character only, far behind the point where both are
  // cut, so nothing but the hash can tell them apart.
  std::u16string longB = longA;
  longB.back() = u'b';
  const std::string fileA = platform::internal::FileNameOf(longA, 64);
  const std::string fileB = platform::internal::FileNameOf(longB, 64);
  EXPECT_EQ(fileA.size(), 64u);
  EXPECT_NE(fileA, fileB);
  // Of the 64 characters the first 47 are the name's own, which leaves 17 for the part that tells
  // long names apart.
  EXPECT_EQ(fileA.substr(0, 47), std::string(47, 'a'));
}

// Without XDG_RUNTIME_DIR (a shell opened by su, say), programs meet in the
// user's session folder where there is one of theirs, so that they find the
// desktop's; a session folder that others may write into is passed over.
TEST(RuntimeFolder, WithoutTheVariableTheUsersSessionFolderIsTakenWhereItIs) {
  testenvironment::CTemporaryFolder sessions;
  // A session folder is named by the user's number and is looked for under the given root.
  const std::filesystem::path session = sessions.Root() / std::to_string(geteuid());
  std::string userFolder;
  // This is the folder to fall back on, fetched first so that the results below can be compared
  // with it.
  ASSERT_EQ(platform::internal::UserFolder(true, userFolder), 0u);
  const std::string root = sessions.Root().string();
  std::string folder;
  EXPECT_EQ(platform::internal::RuntimeFolderOf(nullptr, root, true, folder), 0u);
  EXPECT_EQ(folder, userFolder) << "no session folder";
  ASSERT_EQ(mkdir(session.c_str(), 0700), 0);
  // An empty or a relative value counts as not set, so all three lead to the session folder.
  for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative"}) {
    SCOPED_TRACE(runtime == nullptr ? "unset" : runtime);
    EXPECT_EQ(platform::internal::RuntimeFolderOf(runtime, root, true, folder), 0u);
    EXPECT_EQ(folder, (session / "quillan").string());
  }
  EXPECT_EQ(platform::internal::RuntimeFolderOf(root.c_str(), root, true, folder), 0u);
  EXPECT_EQ(folder, root + "/quillan") << "the variable comes first";
  // The folder is the one accepted above; only its mode has changed, so the mode alone decides.
  ASSERT_EQ(chmod(session.c_str(), 0777), 0);
  EXPECT_EQ(platform::internal::RuntimeFolderOf(nullptr, root, true, folder), 0u);
  EXPECT_EQ(folder, userFolder) << "a session folder others may write into";
}

TEST(RuntimeFolder, RefusesAFolderOthersMayWriteInto) {
  std::string folder;
  ASSERT_EQ(platform::internal::RuntimeFolder(true, folder), 0u);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  std::string again;
  EXPECT_EQ(platform::internal::RuntimeFolder(false, again), 5u);
  // This is the real runtime folder of the process, not a temporary one, so its mode has to be put
  // back for whatever uses named mutexes afterwards.
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  EXPECT_EQ(platform::internal::RuntimeFolder(false, again), 0u);
}

}  // namespace sync_test
