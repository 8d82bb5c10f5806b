/*
 * Exercises the reference counting of TMngPointer and TWeakPointer: when an object is deleted, how
 * often, through which address, and what a weak reference yields afterwards. Tracked and Faceted
 * objects raise a counter in their destructors, so a test drops references in a chosen order and
 * reads the counter between the steps. The counter is a local declared before the pointers,
 * because it has to outlive the objects that point at it. The last two tests drop references from
 * several threads and check the number of deletions after joining them.
 */
#include "sgutil/core/mngpointer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "sgutil/core/exception.h"

namespace sgutil {
namespace {

// Counts the destructions of objects that point at the counter.
struct Tracked {
  explicit Tracked(std::atomic<int>* deletions) : deletions(deletions) {}
  virtual ~Tracked() { ++*deletions; }
  std::atomic<int>* deletions;
};

struct DerivedTracked : Tracked {
  using Tracked::Tracked;
};

TEST(MngPointerTest, LastStrongReferenceDeletesTheObjectOnce) {
  std::atomic<int> deletions = 0;
  TMngPointer<Tracked> first(new Tracked(&deletions));
  {
    TMngPointer<Tracked> copy(first);
    TMngPointer<Tracked> assigned;
    assigned = copy;
    // Three strong references share the object here; the end of the scope drops two of them, so
    // the counter must still read 0 below.
    EXPECT_EQ(assigned.Get(), first.Get());
  }
  EXPECT_EQ(deletions, 0);
  first.Release();
  EXPECT_EQ(deletions, 1);
  EXPECT_TRUE(first == nullptr);
}

TEST(MngPointerTest, EmptyAndNullPointers) {
  TMngPointer<Tracked> empty;
  TMngPointer<Tracked> fromNull(nullptr);
  EXPECT_TRUE(empty == nullptr);
  EXPECT_TRUE(fromNull == nullptr);
  TMngPointer<Tracked> copy(fromNull);
  copy = empty;
  EXPECT_TRUE(copy == nullptr);
  TWeakPointer<Tracked> weak(empty);
  EXPECT_TRUE(weak.Lock() == nullptr);
}

TEST(MngPointerTest, ResetToNullReleasesThePreviousObject) {
  std::atomic<int> deletions = 0;
  TMngPointer<Tracked> pointer(new Tracked(&deletions));
  // The first object loses its sole reference here and is deleted, while the second lives until
  // the reset to null.
  pointer.Reset(new Tracked(&deletions));
  EXPECT_EQ(deletions, 1);
  pointer.Reset(nullptr);
  EXPECT_EQ(deletions, 2);
  EXPECT_TRUE(pointer == nullptr);
}

TEST(MngPointerTest, AssigningWithinOneBlockChangesNoCount) {
  std::atomic<int> deletions = 0;
  TMngPointer<Tracked> pointer(new Tracked(&deletions));
  TMngPointer<Tracked> sharing(pointer);
  // The alias makes source and target of the next assignment the same pointer.
  auto& self = pointer;
  // The object has two references before and after each of the three assignments. A lost reference
  // would delete it when sharing is released, and a surplus one would leave the counter at 0 after
  // the last release.
  pointer = self;
  pointer = sharing;
  sharing = pointer;
  sharing.Release();
  EXPECT_EQ(deletions, 0);
  pointer.Release();
  EXPECT_EQ(deletions, 1);
}

TEST(MngPointerTest, ConvertedPointerDeletesThroughTheVirtualDestructor) {
  std::atomic<int> deletions = 0;
  TMngPointer<DerivedTracked> derived(new DerivedTracked(&deletions));
  TMngPointer<Tracked> base;
  base = derived;
  TMngPointer<Tracked> constructed(derived);
  derived.Release();
  constructed.Release();
  EXPECT_EQ(deletions, 0);
  // The last reference is typed Tracked although the object was created as DerivedTracked; the
  // earlier releases left the deletion to it.
  base.Release();
  EXPECT_EQ(deletions, 1);
}

// An object seen through two interfaces, one a virtual base, so that the
// cast moves the address.
struct Facet {
  virtual ~Facet() = default;
  int facetValue = 3;
};
struct SharedBase {
  virtual ~SharedBase() = default;
};
// With SharedBase as a virtual base, a static_cast from SharedBase down to Facet or Faceted does
// not compile, so the way to the other interface is a dynamic cast.
struct Faceted : virtual SharedBase, Facet {
  explicit Faceted(std::atomic<int>* deletions) : deletions(deletions) {}
  ~Faceted() override { ++*deletions; }
  std::atomic<int>* deletions;
};

TEST(MngPointerTest, DynamicCastSharesTheCountAndOutlivesTheOriginal) {
  std::atomic<int> deletions = 0;
  TMngPointer<SharedBase> whole(new Faceted(&deletions));
  TMngPointer<Facet> facet = whole.DynamicCast<Facet>();
  ASSERT_FALSE(facet == nullptr);
  // Both addresses are turned into void pointers so that the raw values are compared, without a
  // conversion between the two types.
  EXPECT_NE(static_cast<void*>(facet.Get()), static_cast<void*>(whole.Get()));
  // A cast to a type the object does not have gives an empty pointer, and so does a cast of an
  // empty pointer.
  EXPECT_TRUE(whole.DynamicCast<DerivedTracked>() == nullptr);
  EXPECT_TRUE(TMngPointer<SharedBase>().DynamicCast<Facet>() == nullptr);
  whole.Release();
  EXPECT_EQ(deletions, 0);
  // Reading a member through the cast pointer needs the object alive after the pointer it came
  // from has let go.
  EXPECT_EQ(facet->facetValue, 3);
  facet.Release();
  EXPECT_EQ(deletions, 1);
}

// The static_cast is valid only for the address of the whole Faceted object. Given the address of
// its Facet part, it would delete through a wrong pointer.
void DeleteFaceted(void* object) { delete static_cast<Faceted*>(object); }

TEST(MngPointerTest, DeleterOfACastPointerGetsTheOriginalAddress) {
  std::atomic<int> deletions = 0;
  TMngPointer<Faceted> whole(new Faceted(&deletions), &DeleteFaceted);
  TMngPointer<Facet> facet = whole.DynamicCast<Facet>();
  whole.Release();
  // The last release comes from the Facet pointer, yet the deleter has to receive the address that
  // was passed in with it.
  facet.Release();
  EXPECT_EQ(deletions, 1);
}

TEST(MngPointerTest, MovedPointerLeavesTheSourceEmpty) {
  std::atomic<int> deletions = 0;
  TMngPointer<Tracked> source(new Tracked(&deletions));
  TMngPointer<Tracked> target(std::move(source));
  EXPECT_TRUE(source == nullptr);
  TMngPointer<Tracked> other(new Tracked(&deletions));
  other = std::move(target);
  // The move assignment dropped the object that other held before; the first object has now passed
  // from source through target to other.
  EXPECT_EQ(deletions, 1);
  other.Release();
  EXPECT_EQ(deletions, 2);
}

TEST(MngPointerTest, WeakReferenceKeepsTheBlockButNotTheObject) {
  std::atomic<int> deletions = 0;
  TMngPointer<Tracked> strong(new Tracked(&deletions));
  TWeakPointer<Tracked> weak(strong);
  TWeakPointer<Tracked> weakCopy(weak);
  // The strong pointer that Lock returns is a temporary gone at the end of this statement, so
  // strong is again the sole strong reference before its release.
  EXPECT_EQ(weak.Lock().Get(), strong.Get());
  strong.Release();
  EXPECT_EQ(deletions, 1);
  // The block is still there: locking reads it and finds no strong reference.
  EXPECT_TRUE(weak.Lock() == nullptr);
  EXPECT_TRUE(weakCopy.Lock() == nullptr);
  // The block goes with the last weak reference (the leak checker watches).
}

TEST(MngPointerTest, StrongFromGoneWeakRaisesButLockDoesNot) {
  std::atomic<int> deletions = 0;
  TWeakPointer<Tracked> weak;
  {
    TMngPointer<Tracked> strong(new Tracked(&deletions));
    weak = TWeakPointer<Tracked>(strong);
    TMngPointer<Tracked> fromWeak(weak);
    EXPECT_EQ(fromWeak.Get(), strong.Get());
  }
  EXPECT_EQ(deletions, 1);
  // The braces matter: with parentheses the statement would declare a new, empty pointer named
  // weak instead of converting the existing one, and nothing would be thrown.
  EXPECT_THROW(TMngPointer<Tracked>{weak}, BadWeakPointer);
  EXPECT_NO_THROW(EXPECT_TRUE(weak.Lock() == nullptr));
}

// The deleter is a plain function that receives just the object, so it reports through globals. A
// test that uses them has to reset them first.
void* g_deletedObject = nullptr;
int g_deleterCalls = 0;
void RecordingDeleter(void* object) {
  g_deletedObject = object;
  ++g_deleterCalls;
  delete static_cast<int*>(object);
}

TEST(MngPointerTest, DeleterIsCalledOnceWithTheObject) {
  g_deletedObject = nullptr;
  g_deleterCalls = 0;
  int* object = new int(7);
  TMngPointer<int> pointer(object, &RecordingDeleter);
  TWeakPointer<int> weak(pointer);
  TMngPointer<int> copy(pointer);
  pointer.Release();
  EXPECT_EQ(g_deleterCalls, 0);
  copy.Release();
  EXPECT_EQ(g_deleterCalls, 1);
  EXPECT_EQ(g_deletedObject, object);
  // Locking after the deletion must neither revive the object nor call the deleter a second time.
  EXPECT_TRUE(weak.Lock() == nullptr);
  EXPECT_EQ(g_deleterCalls, 1);
}

TEST(MngPointerTest, ReferenceLimitsThrowAndKeepTheCounts) {
  std::atomic<int> deletions = 0;
  TMngPointer<Tracked> strong(new Tracked(&deletions));
  {
    std::vector<TWeakPointer<Tracked>> weaks;
    // Exactly kWeakLimit weak references are accepted; the next one throws and must leave the
    // count as it was.
    for (uint32_t i = 0; i < TRefCount<0>::kWeakLimit; ++i) weaks.emplace_back(strong);
    EXPECT_THROW(TWeakPointer<Tracked>{strong}, CLogicException);
    // The releaser of the last strong reference still has its spare weak one.
    TMngPointer<Tracked> copy(strong);
    strong.Release();
    copy.Release();
    EXPECT_EQ(deletions, 1);
  }
  TMngPointer<Tracked> second(new Tracked(&deletions));
  {
    // Together with second itself these copies make kStrongMask strong references, the highest
    // number accepted, so one more throws.
    std::vector<TMngPointer<Tracked>> copies(TRefCount<0>::kStrongMask - 1, second);
    EXPECT_THROW(TMngPointer<Tracked>{second}, CLogicException);
  }
  // The copies are gone, but second still holds its object, so the counter shows only the first
  // object's deletion. A count damaged by the refused copy would show here or after the release
  // below.
  EXPECT_EQ(deletions, 1);
  second.Release();
  EXPECT_EQ(deletions, 2);
}

// Copies, locks and drops strong and weak pointers to one object from several
// threads: the object must be deleted exactly once, after the last strong
// reference, and the block freed after the last reference of either kind.
TEST(MngPointerTest, CountsStayExactUnderConcurrentCopies) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  std::atomic<int> deletions = 0;
  std::atomic<int> failedLocks = 0;
  TMngPointer<Tracked> shared(new Tracked(&deletions));
  TWeakPointer<Tracked> sharedWeak(shared);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&shared, &sharedWeak, &failedLocks] {
      TMngPointer<Tracked> mine(shared);
      TWeakPointer<Tracked> myWeak(sharedWeak);
      for (int i = 0; i < kRounds; ++i) {
        // Within a round a thread holds at most three strong references: mine, copy and locked.
        // With shared that makes at most 8 * 3 + 1 = 25 at once.
        TMngPointer<Tracked> copy(mine);
        TWeakPointer<Tracked> weak(copy);
        TMngPointer<Tracked> locked = myWeak.Lock();
        // A lock cannot fail here, because shared and mine keep the object alive during the loop.
        if (locked == nullptr) ++failedLocks;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failedLocks, 0);
  EXPECT_EQ(deletions, 0);
  shared.Release();
  EXPECT_EQ(deletions, 1);
  EXPECT_TRUE(sharedWeak.Lock() == nullptr);
}

// Many threads drop the last strong and the last weak references of fresh
// objects at the same time, while others lock: a block must never be freed
// while the deleter still runs, and every object goes exactly once.
TEST(MngPointerTest, LastReferencesDroppedConcurrently) {
  constexpr int kObjects = 500;
  constexpr int kThreads = 4;
  std::atomic<int> deletions = 0;
  std::atomic<int> locked = 0;
  for (int round = 0; round < kObjects; ++round) {
    std::vector<TMngPointer<Tracked>> strongs;
    std::vector<TWeakPointer<Tracked>> weaks;
    TMngPointer<Tracked> object(new Tracked(&deletions));
    for (int t = 0; t < kThreads; ++t) {
      // Thread t later touches only element t of each vector, and the vectors are not resized
      // while threads run, so the elements need no lock.
      strongs.push_back(object);
      weaks.emplace_back(object);
    }
    // Without this release the main thread would hold the last strong reference, and the deletion
    // would not happen in the racing threads.
    object.Release();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // Moving the weak reference into a local and clearing the slot leaves it as this thread's
        // own, dropped when the lambda ends.
        TWeakPointer<Tracked> weak = weaks[t];
        weaks[t] = TWeakPointer<Tracked>();
        strongs[t].Release();
        // This succeeds only while another thread still has a strong reference. The temporary it
        // returns may then itself be the last one and delete the object.
        if (weak.Lock() != nullptr) ++locked;
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_EQ(deletions, kObjects);
  // How many locks succeed depends on timing, so only the upper bound of 500 * 4 = 2000 is
  // checked.
  EXPECT_LE(locked, kObjects * kThreads);
}

}  // namespace
}  // namespace sgutil
