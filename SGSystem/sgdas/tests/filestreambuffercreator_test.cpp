/*
 * Tests the file-system creator against real files in a temporary folder: which kind of buffer it
 * opens for given flags and sizes, how it stores streams, and how it answers questions about
 * paths, storages and folder contents. Most tests run a table of cases through one creator and
 * compare the outcome with what the folder then holds. Sizes are given relative to BlockSize,
 * because the choice between memory and a mapping or cache turns on it. Recording helpers keep the
 * callbacks in order, and handles from Hold stand for other users of a file.
 */
#include "sgdas/filestreambuffercreator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/file.h"
#include "platform/files/filesystem.h"
#include "sgdas/tests/modules/testcreators.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/streams/cachedreadonlyfilestreambuffer.h"
#include "sgutil/streams/cachestreambuffer.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/streams/globalfilestreambuffer.h"
#include "sgutil/streams/memstreambuffer.h"
#include "sgutil/tests/shortreadbuffer.h"
#include "testenvironment/temporaryfolder.h"
#include "testenvironment/throwsat.h"

namespace sgdas::tests {
namespace {

namespace fs = std::filesystem;
using sgutil::IStreamBuffer;
using sgutil::TMngPointer;
using testenvironment::ThrowsAt;

// The block size of the cache choice: the larger of the page and 4 KiB.
uint32_t BlockSize() {
  return static_cast<uint32_t>(std::max<std::size_t>(sgutil::GetPageSize(), 4096));
}

// The i / 251 term keeps the bytes from repeating every 256, as i * 7 alone would. Byte 0 is 0,
// byte 256 is 1 and byte 4096 is 16, so data taken from a wrong block doesn't compare equal.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

enum class EKind { kFile, kCache, kMapped, kMemory, kShared };

// Kinds are compared as text so that a failed EXPECT_STREQ prints readable names instead of
// numbers.
const char* KindName(EKind kind) {
  switch (kind) {
    case EKind::kFile:
      return "file";
    case EKind::kCache:
      return "cache";
    case EKind::kMapped:
      return "mapped";
    case EKind::kMemory:
      return "memory";
    case EKind::kShared:
      return "shared";
  }
  return "?";
}

// Finds the concrete type by dynamic_cast. A buffer of none of the five types gives "?", which
// equals no expected kind and so fails the comparison.
const char* KindOf(IStreamBuffer& buffer) {
  if (dynamic_cast<sgutil::CFileStreamBuffer*>(&buffer) != nullptr) return KindName(EKind::kFile);
  if (dynamic_cast<sgutil::CCacheStreamBuffer*>(&buffer) != nullptr) return KindName(EKind::kCache);
  if (dynamic_cast<sgutil::CCachedReadOnlyFileStreamBuffer*>(&buffer) != nullptr) {
    return KindName(EKind::kMapped);
  }
  if (dynamic_cast<sgutil::CMemStreamBuffer*>(&buffer) != nullptr) return KindName(EKind::kMemory);
  if (dynamic_cast<sgutil::CGlobalFileStreamBuffer*>(&buffer) != nullptr) {
    return KindName(EKind::kShared);
  }
  return "?";
}

// A source that gives some bytes and then fails, as a disk read error would.
class CFailingSource : public sgutil::tests::CShortReadBuffer {
 public:
  CFailingSource(std::string content, uint32_t goodBytes)
      : CShortReadBuffer(std::move(content), goodBytes) {}
  // The position serves as the progress mark: a read at position 0 goes to the base class, and
  // once that has moved the position, the next read throws. The failure thus comes after some
  // bytes were already handed over.
  uint32_t ReadBytes(void* destination, uint32_t count) override {
    if (GetPosition() > 0) SG_THROW(sgutil::CFileException, u"read failed", u"source");
    return CShortReadBuffer::ReadBytes(destination, count);
  }
};

// Names and "finished" go into one list, so a test checks their order against each other. The name
// is recorded before it is compared with the stop name, so the name that stops a listing is still
// among the events.
class RecordingProcessor : public ISubKeyNameProcessor {
 public:
  explicit RecordingProcessor(std::string stopAt = "") : m_stopAt(std::move(stopAt)) {}
  bool ProcessSubKeyName(const std::u16string& name) override {
    m_events.push_back(Narrow(name));
    return m_events.back() != m_stopAt;
  }
  bool EnumerationFinished() override {
    m_events.push_back("finished");
    return true;
  }
  std::string m_stopAt;
  std::vector<std::string> m_events;
};

class RecordingAdder : public IFilePathAdder {
 public:
  void AddFilePath(const std::u16string& path) override { m_paths.push_back(path); }
  std::vector<std::u16string> m_paths;
};

// Each test gets a new fixture, hence an empty folder of its own. Buffers and handles that are
// locals of a test body are destroyed before the fixture, so they are gone before m_folder is.
class FileStreamBufferCreatorTest : public testing::Test {
 protected:
  // The Windows form of a path below the test folder.
  std::u16string At(const std::string& relative) const { return m_folder.Windows(relative); }
  void Write(const std::string& relative, const std::string& bytes) const {
    m_folder.Put(relative, bytes);
  }
  std::string Read(const std::string& relative) const { return m_folder.Get(relative); }
  // What a folder of the test holds, sorted: no temporary file may remain.
  std::vector<std::string> Listing(const std::string& relative = "") const {
    std::vector<std::string> names;
    // The iterator gives the direct entries only, files and folders alike, in no specified order;
    // without the sort the comparisons would depend on the file system.
    for (const auto& entry : fs::directory_iterator(m_folder.Native(relative))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // A handle on a file as another user of it would hold one.
  platform::File Hold(const std::string& relative, uint32_t share) const {
    // The share value says what other openers may still do. The tests pass kFileRead, so the file
    // can still be read while opening it for writing fails. The caller must keep the returned File
    // for as long as the file is to stay held.
    platform::FileOpenOptions options;
    options.access = platform::kFileRead;
    options.share = share;
    platform::File file;
    EXPECT_EQ(platform::File::Open(At(relative), options, file), 0u);
    return file;
  }

  testenvironment::CTemporaryFolder m_folder;
  CFileStreamBufferCreator m_creator;
};

TEST_F(FileStreamBufferCreatorTest, OpenFlagsChooseTheBuffer) {
  // The two sizes lie on either side of the limit. With 4 KiB blocks, 4097 bytes opened read-only
  // and cached are mapped, while 4096 bytes are read into memory.
  const std::string big = Pattern(BlockSize() + 1);
  const std::string small = Pattern(BlockSize());
  Write("big.bin", big);
  Write("small.bin", small);
  Write("empty.bin", "");
  const struct {
    const char* file;
    uint32_t flags;
    EKind kind;
  } cases[] = {
      {"big.bin", OpenRead, EKind::kFile},
      {"big.bin", 0x21, EKind::kFile},
      // Read-only and cached: mapped when the file passes one block...
      {"big.bin", 0x3A1, EKind::kMapped},
      {"big.bin", 0x2A1, EKind::kMapped},
      {"big.bin", OpenRead | OpenCached | MoreCacheBlocks, EKind::kMapped},
      // ... else read into memory.
      {"small.bin", 0x3A1, EKind::kMemory},
      {"empty.bin", 0x3A1, EKind::kMemory},
      // Cached for writing: a cache in front of the file, whatever its size.
      {"big.bin", OpenRead | OpenWrite | OpenCached, EKind::kCache},
      {"small.bin", OpenRead | OpenWrite | OpenCached | MoreCacheBlocks, EKind::kCache},
      {"big.bin", OpenRead | OpenSharedMemory | OpenCached, EKind::kShared},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " flags " + std::to_string(c.flags));
    const TMngPointer<IStreamBuffer> buffer = m_creator.OpenStreamBuffer(At(c.file), c.flags);
    EXPECT_STREQ(KindOf(*buffer), KindName(c.kind));
    // Checked before ReadAll, which seeks to the start itself and would hide a wrong position.
    EXPECT_EQ(buffer->GetPosition(), 0u);
    EXPECT_EQ(ReadAll(*buffer), Read(c.file));
  }
}

TEST_F(FileStreamBufferCreatorTest, AFileReadIntoMemoryIsClosedAtOnce) {
  Write("small.bin", "small bytes");
  const TMngPointer<IStreamBuffer> buffer = m_creator.OpenStreamBuffer(At("small.bin"), 0x3A1);
  // No handle is left that refuses deletion.
  fs::remove(m_folder.Root() / "small.bin");
  // ASSERT ends the test here if the file is still there, since the read below proves something
  // only when the bytes can no longer come from the file.
  ASSERT_FALSE(fs::exists(m_folder.Root() / "small.bin"));
  EXPECT_EQ(ReadAll(*buffer), "small bytes");
}

TEST_F(FileStreamBufferCreatorTest, ACacheForWritingReachesTheFileWhenFlushed) {
  Write("big.bin", Pattern(3 * BlockSize()));
  {
    // The inner scope drops the buffer before the file is read back.
    const TMngPointer<IStreamBuffer> buffer =
        m_creator.OpenStreamBuffer(At("big.bin"), OpenRead | OpenWrite | OpenCached);
    // Three bytes written two before the end replace the last two and add one. With 4 KiB blocks
    // the file grows from 12288 to 12289 bytes, so the cache has to pass on both a change and a
    // longer length.
    buffer->Seek(-2, sgutil::kSeekFromEnd);
    buffer->WriteBytes("XYZ", 3);
    buffer->Flush();
  }
  std::string expected = Pattern(3 * BlockSize());
  expected.replace(expected.size() - 2, 2, "XYZ");
  EXPECT_EQ(Read("big.bin"), expected);
}

TEST_F(FileStreamBufferCreatorTest, AFileThatCannotBeOpenedIsNotAvailable) {
  Write("locked.bin", "locked");
  // The holder lives to the end of the test, so the file stays locked through the whole loop.
  platform::File holder = Hold("locked.bin", platform::kFileRead);
  for (const char* file : {"missing.bin", "no\\folder.bin", "locked.bin"}) {
    SCOPED_TRACE(file);
    // The holder shares reading, so locked.bin would open for reading. Only the request to write
    // makes it fail.
    const uint32_t flags = std::string(file) == "locked.bin" ? OpenRead | OpenWrite : OpenRead;
    // The same failure is seen at two levels: OpenStreamBuffer reports it with its own source and
    // number, and the direct CreateStreamBuffer call below adds the path to the text.
    EXPECT_THAT(
        [&] { m_creator.OpenStreamBuffer(At(file), flags | OpenCached); },
        ThrowsAt<CStreamBufferCreatorBufferNotAvailableException>(u"istreambuffercreator", 234));
    EXPECT_THAT([&] { m_creator.CreateStreamBuffer(u"ANY", At(file), flags); },
                ThrowsAt<CStreamBufferCreatorBufferNotAvailableException>(
                    u"filestreamcreator", 179, "File failed to open: " + Narrow(At(file))));
  }
}

// The size limit is the one used for paths, but a larger read-only source gets a cache where a
// file would be mapped. Asking for writing gives a cache at any size, here for 10 bytes.
TEST_F(FileStreamBufferCreatorTest, OpenedSourcesGetACacheOrAreReadIntoMemory) {
  const struct {
    std::size_t size;
    uint32_t flags;
    EKind kind;
  } cases[] = {
      {BlockSize(), OpenRead | OpenCached, EKind::kMemory},
      {0, OpenRead | OpenCached, EKind::kMemory},
      {BlockSize() + 1, OpenRead | OpenCached, EKind::kCache},
      {10, OpenRead | OpenWrite | OpenCached, EKind::kCache},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " flags " + std::to_string(c.flags));
    const std::string bytes = Pattern(c.size);
    // The source's position does not matter: it is read from its start.
    TMngPointer<IStreamBuffer> source(new sgutil::tests::CShortReadBuffer(bytes, 1000));
    source->Seek(0, sgutil::kSeekFromEnd);
    const TMngPointer<IStreamBuffer> buffer = m_creator.OpenStreamBuffer(source, c.flags);
    EXPECT_STREQ(KindOf(*buffer), KindName(c.kind));
    EXPECT_EQ(ReadAll(*buffer), bytes);
  }
}

TEST_F(FileStreamBufferCreatorTest, AnOpenedSourceThatCannotBeReadIsNotAvailable) {
  // No source at all, and one that ends before its length.
  const TMngPointer<IStreamBuffer> sources[] = {
      TMngPointer<IStreamBuffer>(),
      TMngPointer<IStreamBuffer>(new sgutil::tests::CShortReadBuffer(Pattern(100), 30, 60)),
  };
  for (const TMngPointer<IStreamBuffer>& source : sources) {
    // A 100-byte source is within one block and so is read into memory while it is opened. The
    // missing bytes therefore show in this call and not in a later read. A null source has to end
    // in the same exception.
    EXPECT_THAT(
        [&] { m_creator.OpenStreamBuffer(source, OpenRead | OpenCached); },
        ThrowsAt<CStreamBufferCreatorBufferNotAvailableException>(u"istreambuffercreator", 279));
  }
}

// Both answers hold for the moment of the call: held.txt is refused for writing only because
// another handle is open on it. A folder counts as neither existing nor writable, since only files
// do.
TEST_F(FileStreamBufferCreatorTest, ExistsAndIsWritableTestTheFileNow) {
  Write("plain.txt", "x");
  Write("held.txt", "x");
  fs::create_directory(m_folder.Root() / "folder");
  platform::File holder = Hold("held.txt", platform::kFileRead);
  const struct {
    const char* path;
    bool exists, writable;
  } cases[] = {
      {"plain.txt", true, true},
      {"held.txt", true, false},
      {"missing.txt", false, false},
      {"folder", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(m_creator.Exists(u"ANY", At(c.path)), c.exists);
    EXPECT_EQ(m_creator.IsWritable(u"ANY", At(c.path)), c.writable);
  }
  // Asking whether a file is writable must not truncate or change it.
  EXPECT_EQ(Read("plain.txt"), "x");
}

TEST_F(FileStreamBufferCreatorTest, StoreCreatesTheFoldersAndReplacesTheWholeFile) {
  sgutil::tests::CShortReadBuffer content("new content", 4);
  EXPECT_TRUE(m_creator.StoreStream(content, u"ANY", At("new\\deeper\\stored.bin")));
  EXPECT_EQ(Read("new/deeper/stored.bin"), "new content");

  // The old content has 25 bytes and the new one 11, so writing over the old file in place would
  // leave 14 old bytes at the end.
  Write("old.bin", "a much longer old content");
  // The first store has read this source to its end, so the second succeeds only if StoreStream
  // starts from the beginning of the source whatever its position.
  EXPECT_TRUE(m_creator.StoreStream(content, u"ANY", At("old.bin")));
  EXPECT_EQ(Read("old.bin"), "new content");

  sgutil::tests::CShortReadBuffer empty("", 4);
  EXPECT_TRUE(m_creator.StoreStream(empty, u"ANY", At("old.bin")));
  // Existence is checked apart from the content: storing a source without bytes must leave an
  // empty file, not remove the old one.
  EXPECT_TRUE(fs::exists(m_folder.Root() / "old.bin"));
  EXPECT_EQ(Read("old.bin"), "");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"new", "old.bin"}));
  EXPECT_EQ(Listing("new/deeper"), std::vector<std::string>{"stored.bin"});
}

TEST_F(FileStreamBufferCreatorTest, AFailedStoreLeavesTheOldFileAndNoTemporaryFile) {
  Write("target.bin", "old content");
  Write("blocker", "a file where a folder is needed");
  fs::create_directory(m_folder.Root() / "folder");
  // The first two sources fail only after some of their 5000 bytes were delivered, so part of the
  // new content may already be written when the store has to give up.
  sgutil::tests::CShortReadBuffer endsEarly(Pattern(5000), 1000, 3000);
  CFailingSource failing(Pattern(5000), 1000);
  sgutil::tests::CShortReadBuffer good("new content", 100);
  const struct {
    const char* name;
    sgutil::IRStreamBuffer& source;
    const char* target;
  } cases[] = {
      {"source ends before its length", endsEarly, "target.bin"},
      {"source fails part way", failing, "target.bin"},
      {"target is a folder", good, "folder"},
      {"folder cannot be made", good, "blocker\\target.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A failure is reported as false even when the source throws; an exception leaving StoreStream
    // would fail the test.
    EXPECT_FALSE(m_creator.StoreStream(c.source, u"ANY", At(c.target)));
    EXPECT_EQ(Read("target.bin"), "old content");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"blocker", "folder", "target.bin"}));
  }
  // The store onto the folder must not leave its temporary file inside that folder either.
  EXPECT_TRUE(Listing("folder").empty());
}

TEST_F(FileStreamBufferCreatorTest, StoringAFileOntoItselfNeverDestroysIt) {
  // A buffer that holds the file open refuses to let it be replaced, so the
  // store fails; one that holds no handle on it lets the store succeed.
  const struct {
    std::size_t size;
    uint32_t flags;
    bool stored;
  } cases[] = {
      {3 * BlockSize() + 5, OpenRead, false},
      {3 * BlockSize() + 5, 0x3A1, false},
      {BlockSize(), 0x3A1, true},
      {3 * BlockSize() + 5, OpenRead | OpenSharedMemory, true},
  };
  // The size decides between the two 0x3A1 cases. With 4 KiB blocks, 12293 bytes are mapped and
  // the file stays open, so the store fails; 4096 bytes are read into memory and the file is
  // closed, so it succeeds.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " flags " + std::to_string(c.flags));
    const std::string content = Pattern(c.size);
    Write("self.bin", content);
    const TMngPointer<IStreamBuffer> source = m_creator.OpenStreamBuffer(At("self.bin"), c.flags);
    EXPECT_EQ(m_creator.StoreStream(*source, u"ANY", At("self.bin")), c.stored);
    EXPECT_EQ(Read("self.bin"), content);
    // The source has to stay readable in full after the attempt, whether or not its file was
    // replaced.
    EXPECT_EQ(ReadAll(*source), content);
    EXPECT_EQ(Listing(), std::vector<std::string>{"self.bin"});
  }
}

TEST_F(FileStreamBufferCreatorTest, StoragesAreHandedOutForExistingFiles) {
  Write("Report 2024.txt", "x");
  const TMngPointer<IFileStorage> storage =
      m_creator.GetFileStorage(u"ANY", At("Report 2024.txt"), true);
  EXPECT_EQ(storage->GetPath(), At("Report 2024.txt"));
  EXPECT_EQ(storage->GetTitle(), u"Report 2024.txt");
  EXPECT_TRUE(storage->IsPersistable());
  EXPECT_TRUE(storage->IsWritable());
  // Nothing is returned to check; the call only has to come back without throwing.
  storage->NoOperation();

  // A missing file is refused even when the storage need not be persistable.
  EXPECT_THAT([&] { m_creator.GetFileStorage(u"ANY", At("missing.txt"), false); },
              ThrowsAt<CFileStorageNotAvailableException>(
                  u"filestreamcreator", 268, "The requested file storage is unavailable."));
}

TEST_F(FileStreamBufferCreatorTest, AFileThatCannotBeWrittenIsNoPersistableStorage) {
  Write("held.txt", "x");
  platform::File holder = Hold("held.txt", platform::kFileRead);
  // The text is the same as for a missing file, so only the exception type and the number, 273
  // instead of 268, tell the two cases apart.
  EXPECT_THAT([&] { m_creator.GetFileStorage(u"ANY", At("held.txt"), true); },
              ThrowsAt<CFileStorageNotPersistableException>(
                  u"filestreamcreator", 273, "The requested file storage is unavailable."));
  // Without the demand the same held file gives a storage. It reports that it isn't writable but
  // still calls itself persistable, so the two answers must not be derived from each other.
  const TMngPointer<IFileStorage> storage = m_creator.GetFileStorage(u"ANY", At("held.txt"), false);
  EXPECT_FALSE(storage->IsWritable());
  EXPECT_TRUE(storage->IsPersistable());
}

TEST_F(FileStreamBufferCreatorTest, PathsAreTheirOwnRelativePathsAndCriticalFiles) {
  std::u16string key;
  std::u16string path;
  // The test creates no such file: these answers come from the path alone.
  m_creator.MakeRelativePath(u"ANY", u"C:\\data\\a.txt", key, path);
  EXPECT_EQ(key, u"FILE_SYSTEM");
  EXPECT_EQ(path, u"C:\\data\\a.txt");
  EXPECT_TRUE(m_creator.IsPersistable(u"ANY", u"C:\\data\\a.txt"));

  RecordingAdder adder;
  EXPECT_TRUE(m_creator.GetCriticalFile(u"ANY", u"C:\\data\\a.txt", adder));
  EXPECT_FALSE(m_creator.GetCriticalFile(u"ANY", u"", adder));
  // One adder serves both calls, so the single entry shows that the refused call added nothing.
  EXPECT_EQ(adder.m_paths, std::vector<std::u16string>{u"C:\\data\\a.txt"});
}

TEST_F(FileStreamBufferCreatorTest, EnumerationReportsFilesBelowTheFolderRelativeToIt) {
  for (const char* file : {"a.txt", "b/c.txt", "b/d.txt", "b/f/g.txt", "e.txt"}) Write(file, "x");
  // Every folder ends with its own "finished". In the first case the two in a row close b\f and
  // then b, and the last one closes the outer folder. Stopping at b\c.txt skips b\d.txt and all of
  // b\f, yet b is still reported as finished; stopping at a.txt ends the outer walk itself.
  const struct {
    const char* stopAt;
    std::vector<std::string> events;
  } cases[] = {
      {"",
       {"a.txt", "b\\c.txt", "b\\d.txt", "b\\f\\g.txt", "finished", "finished", "e.txt",
        "finished"}},
      // A stop ends the listing of b only; the outer walk goes on.
      {"b\\c.txt", {"a.txt", "b\\c.txt", "finished", "e.txt", "finished"}},
      {"a.txt", {"a.txt", "finished"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stopAt);
    RecordingProcessor processor(c.stopAt);
    m_creator.EnumerateSubKeyNames(u"ANY", At(""), processor);
    EXPECT_EQ(processor.m_events, c.events);
  }

  // A folder that doesn't exist gives no events at all, not even "finished".
  RecordingProcessor processor;
  m_creator.EnumerateSubKeyNames(u"ANY", At("missing"), processor);
  EXPECT_TRUE(processor.m_events.empty());
}

}  // namespace
}  // namespace sgdas::tests
