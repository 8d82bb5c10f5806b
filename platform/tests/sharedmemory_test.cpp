/*
 * Exercises named shared memory blocks within one process and between two. The tests take fresh
 * names for most blocks, make and open views through thin helpers, and ask the system directly
 * whether an object outlives its views. Some plant an object by hand to see how Create and Open
 * treat one that no view uses. The last two drive a child program by text commands, waiting for a
 * reply or its exit before checking what is left. The order in which views are released decides
 * most results.
 */
#include "platform/processes/sharedmemory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

#include "childprocess/childprogram.h"
#include "platform/system/errors.h"
#include "platform/system/utf.h"

namespace sharedmemory_test {

using platform::SharedMemory;

// The process id separates runs going on together and the counter separates calls: in process 4200
// a first call with u"grow-" gives u"grow-4200-1".
std::u16string UniqueName(const char16_t* base) {
  static int counter = 0;
  const std::string suffix = std::to_string(getpid()) + "-" + std::to_string(++counter);
  return base + std::u16string(suffix.begin(), suffix.end());
}

// Whether the system still has an object for the name, used or not.
bool ObjectExists(const std::u16string& name) {
  // Without O_CREAT the probe cannot itself make the object it looks for.
  const int fd = shm_open(platform::SharedMemoryObjectName(name).c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// An object of the name that no view uses, as a process leaves it that ends
// without releasing its views.
void PlantObject(const std::u16string& name, const std::string& bytes, mode_t mode) {
  const std::string objectName = platform::SharedMemoryObjectName(name);
  const int fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT, mode);
  // A failed assertion returns from this helper only; the calling test goes on.
  ASSERT_GE(fd, 0);
  // The umask trims the mode given to shm_open: under 022, 0666 would become 0644. Setting it
  // again gives the exact bits the tests rely on.
  fchmod(fd, mode);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// Drops the error code, so failure shows only as null; tests that check the code call the class
// directly.
std::unique_ptr<SharedMemory> Create(const std::u16string& name, uint32_t size) {
  uint32_t error = 0;
  return SharedMemory::Create(name, size, error);
}

std::unique_ptr<SharedMemory> Open(const std::u16string& name) {
  uint32_t error = 0;
  return SharedMemory::Open(name, error);
}

char* Bytes(const std::unique_ptr<SharedMemory>& view) { return static_cast<char*>(view->Data()); }

TEST(SharedMemory, ViewsOfOneNameShareTheirBytes) {
  const std::u16string name = UniqueName(u"Local\\share-");
  auto created = Create(name, 100);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Size(), 100u);
  EXPECT_EQ(Bytes(created)[99], '\0');

  auto again = Create(name, 100);
  auto opened = Open(name);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(opened, nullptr);
  std::strcpy(Bytes(created), "shared");
  EXPECT_STREQ(Bytes(again), "shared");
  EXPECT_STREQ(Bytes(opened), "shared");
  // Different addresses show two mappings of one block, not one pointer handed out twice.
  EXPECT_NE(created->Data(), opened->Data());
}

TEST(SharedMemory, TheLastViewRemovesTheBlock) {
  const std::u16string name = UniqueName(u"last-");
  auto created = Create(name, 16);
  auto opened = Open(name);
  ASSERT_NE(opened, nullptr);
  created.reset();
  EXPECT_TRUE(ObjectExists(name));
  // The view opened here is a temporary released at the end of the statement, so `opened` is again
  // the last one.
  EXPECT_NE(Open(name), nullptr);
  opened.reset();
  EXPECT_FALSE(ObjectExists(name));
  EXPECT_EQ(Open(name), nullptr);
}

TEST(SharedMemory, OpeningANameNobodyUsesFails) {
  uint32_t error = 0;
  EXPECT_EQ(SharedMemory::Open(UniqueName(u"nobody-"), error), nullptr);
  EXPECT_EQ(error, platform::kErrorFileNotFound);
  EXPECT_EQ(SharedMemory::Open(u"", error), nullptr);
  EXPECT_EQ(error, platform::kErrorFileNotFound);
}

TEST(SharedMemory, ABlockOfSizeZeroIsRefused) {
  uint32_t error = 0;
  EXPECT_EQ(SharedMemory::Create(UniqueName(u"zero-"), 0, error), nullptr);
  EXPECT_EQ(error, platform::kErrorInvalidParameter);
}

TEST(SharedMemory, ABlockInUseKeepsItsBytesAndGrowsToWhatACreatorAsks) {
  const std::u16string name = UniqueName(u"grow-");
  auto first = Create(name, 8);
  ASSERT_NE(first, nullptr);
  std::memcpy(Bytes(first), "abcdefgh", 8);

  auto smaller = Create(name, 4);
  ASSERT_NE(smaller, nullptr);
  // Asking for less does not shrink a block in use: 4 asked, 8 given.
  EXPECT_EQ(smaller->Size(), 8u);

  // A creator that asks for more may use all of it; the bytes stay.
  auto larger = Create(name, 5000);
  ASSERT_NE(larger, nullptr);
  EXPECT_EQ(larger->Size(), 5000u);
  EXPECT_EQ(std::string(Bytes(larger), 8), "abcdefgh");
  EXPECT_EQ(Bytes(larger)[4999], '\0');
  // Writing the last byte proves that the whole grown range is mapped and writable.
  Bytes(larger)[4999] = 'z';
  EXPECT_EQ(Open(name)->Size(), 5000u);
}

TEST(SharedMemory, ALeftOverObjectIsNoBlock) {
  const std::u16string name = UniqueName(u"leftover-");
  PlantObject(name, "stale bytes", 0600);
  EXPECT_EQ(Open(name), nullptr);
  EXPECT_FALSE(ObjectExists(name));

  // The failed Open removed the object, so Create needs a new one to meet.
  PlantObject(name, "stale bytes", 0600);
  auto created = Create(name, 4);
  ASSERT_NE(created, nullptr);
  // The planted object held 11 bytes; a size of 4 and zeros show that nothing of it was taken
  // over.
  EXPECT_EQ(created->Size(), 4u);
  EXPECT_EQ(std::string(Bytes(created), 4), std::string(4, '\0'));
}

TEST(SharedMemory, AnObjectOthersMayOpenIsNotUsed) {
  const std::u16string name = UniqueName(u"planted-");
  PlantObject(name, "planted", 0666);
  uint32_t error = 0;
  EXPECT_EQ(SharedMemory::Create(name, 16, error), nullptr);
  EXPECT_EQ(error, platform::kErrorAccessDenied);
  EXPECT_EQ(SharedMemory::Open(name, error), nullptr);
  EXPECT_EQ(error, platform::kErrorAccessDenied);
  EXPECT_TRUE(ObjectExists(name));
  // The refused object stays, unlike a leftover one, so the test must unlink it itself.
  shm_unlink(platform::SharedMemoryObjectName(name).c_str());
}

TEST(SharedMemory, NamesBecomeSafeObjectNames) {
  const std::string prefix = "/quillan-" + std::to_string(geteuid()) + "-";
  const std::u16string longName(1000, u'x');
  const std::u16string names[] = {
      u"plain_Name-1", u"a/b",       u"a%2Fb",    u"..\\..\\etc", u"sgutil::C:/data/a.bin0",
      u"\u00fcber",    u"Global\\x", u"Local\\x", longName,       longName + u"y",
  };
  // Collects the results to catch collisions, such as an escaped u"a/b" against a literal
  // u"a%2Fb", or names of 1000 and 1001 characters once shortened to fit 255.
  std::set<std::string> objectNames;
  for (const std::u16string& name : names) {
    SCOPED_TRACE(testing::PrintToString(platform::SharedMemoryObjectName(name)));
    const std::string objectName = platform::SharedMemoryObjectName(name);
    EXPECT_EQ(objectName.rfind(prefix, 0), 0u);
    // The search starts at 1 to pass over the leading slash.
    EXPECT_EQ(objectName.find('/', 1), std::string::npos);
    EXPECT_LE(objectName.size(), 255u);
    EXPECT_TRUE(objectNames.insert(objectName).second) << "two names share an object";

    auto created = Create(name, 8);
    ASSERT_NE(created, nullptr);
    std::strcpy(Bytes(created), "named");
    auto opened = Open(name);
    ASSERT_NE(opened, nullptr);
    EXPECT_STREQ(Bytes(opened), "named");
  }
  EXPECT_EQ(platform::SharedMemoryObjectName(u"x"), prefix + "x");
  // The explicit length keeps the NUL inside the string; the name counts only up to it.
  EXPECT_EQ(platform::SharedMemoryObjectName(std::u16string(u"ab\0cd", 5)),
            platform::SharedMemoryObjectName(u"ab"));
  EXPECT_EQ(platform::SharedMemoryObjectName(u""), "");
}

TEST(SharedMemory, TheEmptyNameGivesABlockOfThisProcess) {
  auto first = Create(u"", 32);
  auto second = Create(u"", 32);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Bytes(first)[0] = 'a';
  // Empty names do not meet: each Create gives a separate block.
  EXPECT_EQ(Bytes(second)[0], '\0');
}

TEST(SharedMemory, TwoProcessesShareABlockUntilTheLastReleasesIt) {
  const std::u16string name = UniqueName(u"processes-");
  childprocess::ChildProgram peer(SG_IPC_PEER, {});
  auto view = Create(name, 128);
  ASSERT_NE(view, nullptr);
  std::strcpy(Bytes(view), "from parent");
  ASSERT_EQ(peer.Ask("open-shared " + platform::ToUtf8(name)), "opened from parent");
  // Offset 64 lies clear of the parent's text, which takes 12 bytes with its terminator.
  ASSERT_EQ(peer.Ask("write-shared 64 from child"), "written");
  EXPECT_STREQ(Bytes(view) + 64, "from child");

  // The other process's view keeps the block after this one's goes.
  view.reset();
  EXPECT_TRUE(ObjectExists(name));
  EXPECT_EQ(peer.Ask("close-shared"), "closed");
  EXPECT_FALSE(ObjectExists(name));
  EXPECT_EQ(peer.Wait(), 0);
}

TEST(SharedMemory, AProcessThatEndsWithoutReleasingStopsCounting) {
  const std::u16string name = UniqueName(u"ended-");
  auto view = Create(name, 64);
  ASSERT_NE(view, nullptr);
  // Released before the peer starts, so the peer's view will be the only one.
  view.reset();

  childprocess::ChildProgram peer(SG_IPC_PEER, {});
  ASSERT_EQ(peer.Ask("create-shared " + platform::ToUtf8(name) + " 64"), "created");
  peer.Send("die");  // never released: the process just ends
  ASSERT_EQ(peer.Wait(), 3);
  EXPECT_TRUE(ObjectExists(name));
  // The object outlived its process, but with no live user Open refuses it and removes it, as with
  // a planted one.
  EXPECT_EQ(Open(name), nullptr);
  EXPECT_FALSE(ObjectExists(name));
}

}  // namespace sharedmemory_test
