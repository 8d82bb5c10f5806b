/*
 * Tests named shared memory blocks, through managed pointers and through raw views. Creating or
 * opening a name yields a view of the block's bytes, and the block lives until its last view is
 * released, after which the name can no longer be opened. The view size doubles as a probe: it is
 * 0 once an address is no longer a mapped view. The last test shares a block between a parent and
 * a forked child.
 */
#include "sgutil/threads/sharedmemory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/processes/sharedmemory.h"

namespace sharedmemory_test {

using sgutil::TMngPointer;

// The process id separates test runs going on at once and the counter separates calls within one,
// giving names such as "last-4711-3". The suffix is plain ASCII, so each char can be widened by
// itself.
std::u16string UniqueName(const char16_t* base) {
  static int counter = 0;
  const std::string suffix = std::to_string(getpid()) + "-" + std::to_string(++counter);
  return base + std::u16string(suffix.begin(), suffix.end());
}

struct SHandover {
  char answer;
  char16_t command[63];
};

TEST(SharedMemory, OpeningANameNobodyCreatedGivesAnEmptyPointer) {
  EXPECT_TRUE(sgutil::OpenSharedMemory<char>(UniqueName(u"nobody-")) == nullptr);
  EXPECT_EQ(sgutil::OpenSharedMemoryView(UniqueName(u"nobody-")), nullptr);
}

TEST(SharedMemory, ASizeOfZeroGivesNoBlock) {
  EXPECT_TRUE(sgutil::CreateSharedMemory<char>(UniqueName(u"zero-"), 0) == nullptr);
}

TEST(SharedMemory, PointersOfOneNameSeeTheSameBytes) {
  const std::u16string name = UniqueName(u"Local\\same-");
  TMngPointer<SHandover> created = sgutil::CreateSharedMemory<SHandover>(name, sizeof(SHandover));
  TMngPointer<SHandover> again = sgutil::CreateSharedMemory<SHandover>(name, sizeof(SHandover));
  TMngPointer<SHandover> opened = sgutil::OpenSharedMemory<SHandover>(name);
  ASSERT_FALSE(created == nullptr);
  ASSERT_FALSE(again == nullptr);
  ASSERT_FALSE(opened == nullptr);
  // 36 bytes are the 17 characters and the terminating null, at two bytes each.
  std::memcpy(created->command, u"[open(\"a.sgfav\")]", 36);
  opened->answer = 'T';
  EXPECT_EQ(std::u16string(again->command), u"[open(\"a.sgfav\")]");
  EXPECT_EQ(again->answer, 'T');
  // Opening states no size, so the view is only required to be large enough for the structure.
  EXPECT_GE(sgutil::GetSharedMemoryViewSize(opened.Get()), sizeof(SHandover));
}

TEST(SharedMemory, TheLastPointerReleasesTheViewAndTheBlock) {
  const std::u16string name = UniqueName(u"last-");
  TMngPointer<char> pointer = sgutil::CreateSharedMemory<char>(name, 100);
  ASSERT_FALSE(pointer == nullptr);
  const char* view = pointer.Get();
  EXPECT_EQ(sgutil::GetSharedMemoryViewSize(view), 100u);

  {
    // A copy kept elsewhere keeps the view mapped.
    TMngPointer<char> copy = pointer;
    // Only the copy holds the view now; writing to byte 99, the last of the 100, shows that it is
    // still mapped.
    pointer.Release();
    EXPECT_EQ(sgutil::GetSharedMemoryViewSize(view), 100u);
    copy.Get()[99] = 'x';
  }
  // The address is stale by now and serves only as a key for the lookup; it must not be
  // dereferenced.
  EXPECT_EQ(sgutil::GetSharedMemoryViewSize(view), 0u);
  EXPECT_EQ(sgutil::OpenSharedMemoryView(name), nullptr);
}

TEST(SharedMemory, RawViewsAreReleasedByAddress) {
  const std::u16string name = UniqueName(u"raw-");
  void* view = sgutil::CreateSharedMemoryView(name, 10);
  ASSERT_NE(view, nullptr);
  void* opened = sgutil::OpenSharedMemoryView(name);
  ASSERT_NE(opened, nullptr);
  // Both views belong to one block but are registered separately, so releasing the first leaves
  // the second with its 10 bytes.
  sgutil::ReleaseSharedMemoryView(view);
  EXPECT_EQ(sgutil::GetSharedMemoryViewSize(view), 0u);
  EXPECT_EQ(sgutil::GetSharedMemoryViewSize(opened), 10u);

  // Unknown addresses and null are ignored.
  int local = 0;
  sgutil::ReleaseSharedMemoryView(&local);
  sgutil::ReleaseSharedMemoryView(nullptr);
  EXPECT_EQ(sgutil::GetSharedMemoryViewSize(opened), 10u);
  sgutil::ReleaseSharedMemoryView(opened);
  EXPECT_EQ(sgutil::OpenSharedMemoryView(name), nullptr);
}

TEST(SharedMemory, AMappingIsOwnedByItsView) {
  EXPECT_EQ(sgutil::MapSharedMemoryView(nullptr), nullptr);
  const std::u16string name = UniqueName(u"mapping-");
  uint32_t error = 0;
  // The unique pointer gives up ownership here because the view takes it over. Releasing the view
  // below therefore also frees the mapping, and the test must not delete it.
  platform::SharedMemory* mapping = platform::SharedMemory::Create(name, 8, error).release();
  ASSERT_NE(mapping, nullptr);
  void* view = sgutil::MapSharedMemoryView(mapping);
  EXPECT_EQ(view, mapping->Data());
  EXPECT_EQ(sgutil::GetSharedMemoryViewSize(view), 8u);
  sgutil::ReleaseSharedMemoryView(view);
  EXPECT_EQ(sgutil::OpenSharedMemoryView(name), nullptr);
}

TEST(SharedMemory, CreatorsInTwoProcessesShareTheBytes) {
  const std::u16string name = UniqueName(u"two-");
  int toParent[2];
  ASSERT_EQ(pipe(toParent), 0);
  // Created before the fork, so the name already exists when the child asks for it.
  TMngPointer<char> block = sgutil::CreateSharedMemory<char>(name, 64);
  ASSERT_FALSE(block == nullptr);
  std::strcpy(block.Get(), "parent");

  const pid_t child = fork();
  if (child == 0) {
    TMngPointer<char> same = sgutil::CreateSharedMemory<char>(name, 64);
    const bool sawParent = !(same == nullptr) && std::strcmp(same.Get(), "parent") == 0;
    // The reply goes to offset 32, clear of the parent's text, which takes 7 bytes with its null.
    if (sawParent) std::strcpy(same.Get() + 32, "child");
    const char done = 'd';
    const bool told = write(toParent[1], &done, 1) == 1;
    // _exit skips destructors, so the child does not release the pointer it inherited from the
    // parent.
    _exit(sawParent && told ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  char signal = 0;
  // Waits until the child has written its reply, so the comparison below cannot run too early.
  ASSERT_EQ(read(toParent[0], &signal, 1), 1);
  EXPECT_STREQ(block.Get() + 32, "child");
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(toParent[0]);
  close(toParent[1]);
}

}  // namespace sharedmemory_test
