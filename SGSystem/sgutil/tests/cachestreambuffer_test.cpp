/*
 * Checks CCacheStreamBuffer, a write-back cache of fixed-size blocks over another stream, by
 * comparing it with plain strings given the same edits. The shared contract suites run on caches
 * from CCacheBufferMaker, while the fixture tests cover random edit runs, flushing, eviction to a
 * swap file, length changes and failures. Edits stay in the cache until a flush or its destruction
 * writes them to the source, so each source has to outlive its cache. TMPDIR has to point to the
 * private folder before a cache is made, because the tests find and measure the swap file there.
 */
#include "sgutil/streams/cachestreambuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/utf.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/tests/streambuffercontract.h"
#include "testenvironment/temporaryfolder.h"

namespace sgutil::tests {

namespace {

namespace fs = std::filesystem;

// A string source that counts what the cache asks of it.
class CRecordingSource : public TBasicStringStreamBuffer<char> {
 public:
  explicit CRecordingSource(std::string& text) : TBasicStringStreamBuffer<char>(text) {}

  uint32_t ReadBytes(void* destination, uint32_t count) override {
    ++m_reads;
    return TBasicStringStreamBuffer<char>::ReadBytes(destination, count);
  }
  void WriteBytes(const void* source, uint32_t count) override {
    ++m_writes;
    TBasicStringStreamBuffer<char>::WriteBytes(source, count);
  }
  // Counts the call without passing it on to the base class.
  void Flush() override { ++m_flushes; }

  int m_reads = 0;
  int m_writes = 0;
  int m_flushes = 0;
};

// Caches over string sources; every cache is flushed and checked against
// its source when the maker goes.
struct CCacheBufferMaker : StreamBufferTraits {
  // A length change leaves the position alone while it still lies inside, and otherwise moves it
  // to the new end: from position 100, a new length of 50 gives position 50.
  static constexpr SetLengthPosition kSetLengthPosition = SetLengthPosition::kKeptInside;

  // The returned cache belongs to the maker, so the reference is good only as long as the maker
  // lives. Two pages is the smallest page count, so content of more than two blocks already forces
  // evictions.
  IStreamBuffer& Make(std::string_view content) {
    // The stream works on this very string, so the string must keep its address. A deque never
    // moves its elements on emplace_back, whereas a growing vector would.
    std::string& text = m_texts.emplace_back(content);
    TMngPointer<IStreamBuffer> source(new TBasicStringStreamBuffer<char>(text));
    return *m_caches.emplace_back(std::make_unique<CCacheStreamBuffer>(source, 0, 2));
  }

  // The content is read through the cache before the flush and compared with the source after it,
  // so a flush that loses or misplaces bytes shows up even if the cache itself reads correctly.
  ~CCacheBufferMaker() {
    for (std::size_t i = 0; i < m_caches.size(); ++i) {
      const std::string content = internal::ReadAll(*m_caches[i]);
      m_caches[i]->Flush();
      EXPECT_EQ(m_texts[i], content);
    }
  }

  // Entry i here is the source of cache i. Declared before m_caches and so destroyed after it,
  // which keeps the strings alive while the cache destructors may still write to them.
  std::deque<std::string> m_texts;
  std::vector<std::unique_ptr<CCacheStreamBuffer>> m_caches;
};

}  // namespace

// For caches made through the maker, its destructor adds a flush and a comparison with the source
// to the contract's own checks.
INSTANTIATE_TYPED_TEST_SUITE_P(CacheBuffer, StreamBufferContract, CCacheBufferMaker);
INSTANTIATE_TYPED_TEST_SUITE_P(CacheBuffer, WritableStreamBufferContract, CCacheBufferMaker);

namespace {

// Takes one draw from the generator per byte, so adding or reordering calls changes all the random
// data that follows in a test.
std::string RandomBytes(std::mt19937& random, std::size_t count) {
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Seeded random writes, inserts, deletes, length changes, copies, seeks and
// reads applied to a cache and to a string; sizes are drawn up to a few
// blocks, so edits cross block boundaries and the content spans many more
// blocks than there are pages.
class CModelRun {
 public:
  // The model must equal the cache's content at the start, since Step only applies the same change
  // to both. The cache is held by reference and has to outlive the run.
  CModelRun(CCacheStreamBuffer& cache, std::string model, uint32_t seed, uint32_t blockSize)
      : m_cache(cache), m_model(std::move(model)), m_random(seed), m_blockSize(blockSize) {}

  // One random operation; returns its name.
  std::string Step() {
    const uint32_t length = static_cast<uint32_t>(m_model.size());
    // The position may equal the length, so edits at the very end, and on empty content, are
    // covered too.
    const uint32_t position = static_cast<uint32_t>(Pick(0, length));
    m_cache.Seek(static_cast<int32_t>(position), kSeekFromBegin);
    const uint32_t count = Count();
    // Inserts and deletes each get two of the eight values, because they shift the bytes behind
    // them; the other four operations get one each.
    switch (Pick(0, 7)) {
      case 0: {
        const std::string bytes = RandomBytes(m_random, count);
        m_cache.WriteBytes(bytes.data(), count);
        // The string's replace stops at its end and then grows, as a write should: with length 10,
        // position 8 and 5 bytes, two are overwritten and the length becomes 13.
        m_model.replace(position, count, bytes);
        EXPECT_EQ(m_cache.GetPosition(), position + count);
        return "write";
      }
      case 1:
      case 2: {
        const std::string bytes = RandomBytes(m_random, count);
        m_cache.InsertBytes(bytes.data(), count);
        m_model.insert(position, bytes);
        EXPECT_EQ(m_cache.GetPosition(), position + count);
        return "insert";
      }
      case 3:
      case 4: {
        // Limited to the bytes that remain, because deleting past the end throws.
        const uint32_t deleted = std::min(count, length - position);
        m_cache.DeleteBytes(deleted);
        m_model.erase(position, deleted);
        EXPECT_EQ(m_cache.GetPosition(), position);
        return "delete";
      }
      // One draw in four picks any length from zero to the current one; the others keep the length
      // or grow it by up to count bytes.
      case 5: {
        // Mostly small changes around the current length.
        const uint32_t newLength =
            static_cast<uint32_t>(Pick(0, 3) == 0 ? Pick(0, length) : Pick(length, length + count));
        m_cache.SetByteLength(newLength);
        m_model.resize(newLength, '\0');
        EXPECT_EQ(m_cache.GetPosition(), std::min(position, newLength));
        return "length";
      }
      case 6: {
        const uint32_t from = static_cast<uint32_t>(Pick(0, length));
        // Both ranges lie in the same content and may overlap. Taking the bytes out first makes
        // the model act as if the whole range were read before any of it is overwritten. The range
        // is cut at the end: with length 100, from 90 and count 30, the copy must report 10.
        const std::string bytes = m_model.substr(from, count);
        EXPECT_EQ(m_cache.CopyBytes(m_cache, from, count), bytes.size());
        m_model.replace(position, bytes.size(), bytes);
        return "copy within";
      }
      default: {
        std::string bytes(count, '\0');
        const uint32_t read = m_cache.ReadBytes(bytes.data(), count);
        // The model's substring is cut at the end of the content, so this comparison checks the
        // number of bytes read as well as their values.
        EXPECT_EQ(bytes.substr(0, read), m_model.substr(position, count));
        return "read";
      }
    }
  }

  const std::string& Model() const { return m_model; }

 private:
  // Both ends are included, and low must not exceed high. The standard leaves the distribution's
  // algorithm open, so a seed repeats a run only with the same standard library.
  int64_t Pick(int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(m_random);
  }
  // Mostly short, sometimes a few blocks long.
  uint32_t Count() {
    // One draw in five ranges up to three blocks, the rest up to 300 bytes. Zero is possible in
    // both, so empty edits occur as well.
    return static_cast<uint32_t>(Pick(0, 4) == 0 ? Pick(0, 3 * m_blockSize) : Pick(0, 300));
  }

  CCacheStreamBuffer& m_cache;
  std::string m_model;
  std::mt19937 m_random;
  uint32_t m_blockSize;
};

// A private temporary folder, where the caches made meanwhile keep their
// swap files.
class CSwapFolder : public testenvironment::CTemporaryFolder {
 public:
  // TMPDIR belongs to the whole process, so two of these folders must not overlap in time unless
  // they are nested.
  CSwapFolder() {
    const char* old = getenv("TMPDIR");
    // Copied at once, because the setenv below may invalidate the pointer from getenv.
    if (old != nullptr) m_oldTemp = old;
    m_hadTemp = old != nullptr;
    setenv("TMPDIR", Root().c_str(), 1);
  }
  ~CSwapFolder() {
    if (m_hadTemp) {
      setenv("TMPDIR", m_oldTemp.c_str(), 1);
    } else {
      // A variable that was not set is removed again rather than left behind as an empty one.
      unsetenv("TMPDIR");
    }
  }

  // The sizes of the swap files there.
  std::vector<uintmax_t> SwapFiles() const {
    std::vector<uintmax_t> sizes;
    for (const auto& entry : fs::directory_iterator(Root())) {
      // A test for the name's prefix, which leaves out other files in the folder, such as the
      // "data" file some tests put there. Directory order is unspecified, so the tests expect one
      // swap file at most.
      if (entry.path().filename().string().rfind("FENK", 0) == 0) {
        sizes.push_back(entry.file_size());
      }
    }
    return sizes;
  }

 private:
  std::string m_oldTemp;
  bool m_hadTemp = false;
};

// As a member of the fixture, the folder redirects TMPDIR before a test body makes its caches and
// is destroyed after the caches local to that body.
class CacheStreamBufferTest : public ::testing::Test {
 protected:
  // A cache over a string source holding content.
  std::unique_ptr<CCacheStreamBuffer> MakeCache(std::string& text, uint32_t blockSize,
                                                uint32_t pageCount) {
    // The sizes are passed on unadjusted, so tests can hand in values the cache has to correct.
    // The text must outlive the cache, whose destructor writes changes back.
    return std::make_unique<CCacheStreamBuffer>(
        TMngPointer<IStreamBuffer>(new TBasicStringStreamBuffer<char>(text)), blockSize, pageCount);
  }

  CSwapFolder m_folder;
  const uint32_t m_pageSize = static_cast<uint32_t>(GetPageSize());
};

// The acceptance run: a 200 KB file behind a cache of 2 pages of 4096 bytes,
// 500 random changes mirrored on a string.
TEST_F(CacheStreamBufferTest, RandomChangesToALargeFileMatchAStringModel) {
  std::mt19937 random(20240611);
  m_folder.Put("data", RandomBytes(random, 200 * 1024));
  TMngPointer<IStreamBuffer> file(
      new CFileStreamBuffer(m_folder.Windows("data"), kFileStreamRead | kFileStreamWrite));
  CCacheStreamBuffer cache(file, 4096, 2);
  // The model is loaded from the file before the first change, so both sides start equal.
  CModelRun run(cache, m_folder.Get("data"), 500, 4096);
  for (int step = 0; step < 500; ++step) {
    const std::string what = run.Step();
    ASSERT_EQ(cache.GetLength(), run.Model().size()) << "step " << step << " " << what;
    // Reading everything after every step sends far more blocks through the cache than its two
    // pages hold, so blocks are evicted and reloaded between edits.
    ASSERT_EQ(internal::ReadAll(cache), run.Model()) << "step " << step << " " << what;
    // The checks inside Step are EXPECTs, which record a failure but do not stop the run; this
    // ends it at the first wrong step.
    ASSERT_FALSE(HasFailure()) << "step " << step << " " << what;
  }
  cache.Flush();
  EXPECT_EQ(m_folder.Get("data"), run.Model());
  EXPECT_EQ(internal::ReadAll(cache), run.Model());
  // The braces make a list with one entry of size zero: the flush empties the swap file but leaves
  // it in place until the cache is destroyed.
  EXPECT_EQ(m_folder.SwapFiles(), std::vector<uintmax_t>{0});
}

// Thousands of random changes in batches, with flushes between some of them,
// for several block sizes and page counts.
TEST_F(CacheStreamBufferTest, RandomBatchesMatchAStringModelAndFlushToTheSource) {
  const struct {
    uint32_t blockSize;
    uint32_t pageCount;
    // The rows cover the default block size, a block of two memory pages, and 64 cache pages,
    // which is more than the 41 blocks of the initial content.
    uint32_t seed;
  } rows[] = {{0, 2, 1}, {m_pageSize, 5, 2}, {2 * m_pageSize, 3, 3}, {m_pageSize, 64, 4}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "block " << row.blockSize << " pages " << row.pageCount);
    std::mt19937 random(row.seed);
    std::string source = RandomBytes(random, 40 * m_pageSize + 123);
    auto cache = MakeCache(source, row.blockSize, row.pageCount);
    // The run scales its long edits by the real block size; passing on the 0 that asks for the
    // default would make them all empty.
    const uint32_t blockSize = row.blockSize == 0 ? m_pageSize : row.blockSize;
    CModelRun run(*cache, source, row.seed, blockSize);
    // Batches short and long: a flush after a few changes finds most blocks
    // still in the source, where the rewrite must not overwrite them before
    // they are read.
    for (int batch = 0; batch < 120; ++batch) {
      // Even batches have 1 to 4 steps, odd ones 1 to 60.
      const int steps = 1 + static_cast<int>(random() % (batch % 2 == 0 ? 4 : 60));
      for (int step = 0; step < steps; ++step) run.Step();
      ASSERT_FALSE(HasFailure()) << "batch " << batch;
      ASSERT_EQ(internal::ReadAll(*cache), run.Model()) << "batch " << batch;
      // Only about one batch in three is flushed, so changes also pile up over several batches.
      if (random() % 3 == 0) {
        cache->Flush();
        ASSERT_EQ(source, run.Model()) << "batch " << batch;
      }
    }
    cache->Flush();
    EXPECT_EQ(source, run.Model());
  }
}

// One change, then a flush: the bytes that move towards the end are
// written over source bytes that the cache has not read yet.
TEST_F(CacheStreamBufferTest, FlushAfterOneChangeKeepsTheBytesItWritesOver) {
  const struct {
    uint32_t position;
    // For {10, 1} every byte from 10 on moves up by one, so writing the first block puts old byte
    // 4095 at 4096, over a source byte that is still needed. The other rows vary this with edits
    // on a block boundary, across several blocks and near the end.
    int32_t change;  // bytes inserted (> 0) or deleted (< 0)
  } rows[] = {
      {10, 1},  {10, 300},  {0, 5000},  {4096, 4096},  {4100, 9000}, {20000, 7},
      {10, -1}, {10, -300}, {0, -5000}, {4096, -4096}, {9, -9000},   {20000, -7},
  };
  std::mt19937 random(10);
  const std::string original = RandomBytes(random, 6 * 4096 + 100);
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.position << " " << row.change);
    std::string source = original;
    std::string model = original;
    // Each row starts with a new source and only two pages, so most blocks exist nowhere but in
    // the source when the flush begins.
    auto cache = MakeCache(source, 4096, 2);
    cache->Seek(static_cast<int32_t>(row.position), kSeekFromBegin);
    if (row.change > 0) {
      const std::string bytes = RandomBytes(random, static_cast<std::size_t>(row.change));
      cache->InsertBytes(bytes.data(), static_cast<uint32_t>(row.change));
      model.insert(row.position, bytes);
    } else {
      cache->DeleteBytes(static_cast<uint32_t>(-row.change));
      model.erase(row.position, static_cast<std::size_t>(-row.change));
    }
    cache->Flush();
    EXPECT_EQ(source, model);
    EXPECT_EQ(internal::ReadAll(*cache), model);
  }
}

TEST_F(CacheStreamBufferTest, BlockSizeAndPageCountAreAdjusted) {
  // Writing three blocks into an empty cache leaves the pages full and
  // spills the rest, whole blocks at a time, to the swap file.
  const struct {
    // A size of 0 gives the memory page size, and others are rounded up to a multiple of it: with
    // pages of 4096, 5000 becomes (5000 + 4095) / 4096 = 2 pages, or 8192. Page counts below 2 are
    // raised to 2.
    uint32_t blockSize;
    uint32_t pageCount;
    uint32_t actualBlock;
    uint32_t actualPages;
  } rows[] = {
      {0, 2, m_pageSize, 2},
      {5000, 2, ((5000 + m_pageSize - 1) / m_pageSize) * m_pageSize, 2},
      {m_pageSize, 0, m_pageSize, 2},
      {m_pageSize, 1, m_pageSize, 2},
      {m_pageSize, 3, m_pageSize, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.blockSize << " x " << row.pageCount);
    std::string source;
    auto cache = MakeCache(source, row.blockSize, row.pageCount);
    const std::string bytes(5 * row.actualBlock, 'x');
    cache->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Five blocks are written, so with two pages three of them go to the swap file, and with three
    // pages two.
    EXPECT_EQ(m_folder.SwapFiles(),
              std::vector<uintmax_t>{uintmax_t{5 - row.actualPages} * row.actualBlock});
    EXPECT_EQ(internal::ReadAll(*cache), bytes);
    // Evicted blocks go to the swap file and not to the source, which stays untouched until a
    // flush.
    EXPECT_TRUE(source.empty());
  }
  // Each cache went out of scope with its row and took its swap file with it.
  EXPECT_TRUE(m_folder.SwapFiles().empty());
}

TEST_F(CacheStreamBufferTest, EvictedBlocksComeBackFromTheSwapFileAndItsSlotsAreReused) {
  std::string source;
  auto cache = MakeCache(source, m_pageSize, 2);
  std::mt19937 random(5);
  const std::string bytes = RandomBytes(random, 10 * m_pageSize);
  cache->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Ten blocks less the two held in pages.
  EXPECT_EQ(m_folder.SwapFiles(), std::vector<uintmax_t>{8 * uintmax_t{m_pageSize}});
  EXPECT_EQ(internal::ReadAll(*cache), bytes);
  // Reading every block back took each out of the swap file and put another
  // in: the freed slots were reused, and the file grew by one slot at most
  // (the first eviction comes before the first slot is freed).
  EXPECT_LE(m_folder.SwapFiles().at(0), 9 * uintmax_t{m_pageSize});
  EXPECT_EQ(internal::ReadAll(*cache), bytes);
  EXPECT_LE(m_folder.SwapFiles().at(0), 9 * uintmax_t{m_pageSize});
  // Cuts off nine of the ten blocks, including ones that are in the swap file; the flush must then
  // write just the first.
  cache->SetByteLength(m_pageSize);
  EXPECT_EQ(internal::ReadAll(*cache), bytes.substr(0, m_pageSize));
  cache->Flush();
  EXPECT_EQ(source, bytes.substr(0, m_pageSize));
  EXPECT_EQ(m_folder.SwapFiles(), std::vector<uintmax_t>{0});
  cache.reset();
  EXPECT_TRUE(m_folder.SwapFiles().empty());
}

TEST_F(CacheStreamBufferTest, EditsInTheMiddleThenFlushLeaveExactlyTheContent) {
  std::mt19937 random(6);
  std::string source = RandomBytes(random, 6 * m_pageSize + 17);
  std::string model = source;
  auto cache = MakeCache(source, m_pageSize, 2);
  // The odd size and the unaligned position leave the content behind the insertion out of step
  // with the source's blocks. Each later edit uses positions in the content as already changed, so
  // the order of the edits matters.
  const std::string inserted = RandomBytes(random, m_pageSize + 3);
  cache->Seek(static_cast<int32_t>(2 * m_pageSize + 5), kSeekFromBegin);
  cache->InsertBytes(inserted.data(), static_cast<uint32_t>(inserted.size()));
  model.insert(2 * m_pageSize + 5, inserted);
  cache->Seek(static_cast<int32_t>(4 * m_pageSize), kSeekFromBegin);
  cache->DeleteBytes(3 * m_pageSize);
  model.erase(4 * m_pageSize, 3 * m_pageSize);
  cache->Seek(10, kSeekFromBegin);
  cache->DeleteBytes(m_pageSize / 2);
  model.erase(10, m_pageSize / 2);
  EXPECT_EQ(internal::ReadAll(*cache), model);
  cache->Flush();
  EXPECT_EQ(source, model);
  EXPECT_EQ(m_folder.SwapFiles(), std::vector<uintmax_t>{0});
  EXPECT_EQ(internal::ReadAll(*cache), model);
  // The position is still where the last delete left it: neither the flush nor the two ReadAll
  // calls have moved it.
  EXPECT_EQ(cache->GetPosition(), 10u);
}

TEST_F(CacheStreamBufferTest, ReadsLeaveTheSourceUnwrittenAndWriteOfNothingStillFlushes) {
  std::string text = "abcdefgh";
  // The cache gets the source through the TMngPointer; this plain pointer only serves to look at
  // the counters and is used while the cache lives.
  auto* recording = new CRecordingSource(text);
  CCacheStreamBuffer cache(TMngPointer<IStreamBuffer>(recording), 0, 2);
  char bytes[8] = {};
  EXPECT_EQ(cache.ReadBytes(bytes, 8), 8u);
  EXPECT_EQ(cache.ReadBytes(bytes, 8), 0u);
  EXPECT_EQ(cache.GetPosition(), 8u);
  cache.Seek(0, kSeekFromBegin);
  EXPECT_EQ(cache.ReadBytes(bytes, 8), 8u);
  EXPECT_EQ(recording->m_reads, 1);  // the one block stayed in its page
  // Nothing has changed, so the flush neither writes to the source nor flushes it.
  cache.Flush();
  EXPECT_EQ(recording->m_writes, 0);
  EXPECT_EQ(recording->m_flushes, 0);

  // Even an empty write marks the cache as changed, so the next flush writes the content once and
  // flushes the source. The null pointer is accepted because no byte is read from it.
  cache.WriteBytes(nullptr, 0);
  cache.Flush();
  EXPECT_EQ(recording->m_writes, 1);
  EXPECT_EQ(recording->m_flushes, 1);
  EXPECT_EQ(text, "abcdefgh");
  // Seeking the cache never moves the source.
  recording->Seek(3, kSeekFromBegin);
  cache.Seek(5, kSeekFromBegin);
  EXPECT_EQ(recording->GetPosition(), 3u);
}

TEST_F(CacheStreamBufferTest, EmptySourceGrowsOnDemand) {
  std::string source;
  auto cache = MakeCache(source, 0, 2);
  EXPECT_EQ(cache->GetLength(), 0u);
  char byte = 'x';
  EXPECT_EQ(cache->ReadBytes(&byte, 1), 0u);
  cache->SetByteLength(3);
  EXPECT_EQ(internal::ReadAll(*cache), std::string(3, '\0'));
  EXPECT_EQ(cache->GetPosition(), 0u);
  // Going back to empty makes the following insert start from no content at all, after blocks have
  // already existed.
  cache->SetByteLength(0);
  cache->InsertBytes("ab", 2);
  cache->Seek(1, kSeekFromBegin);
  cache->InsertBytes("X", 1);
  EXPECT_EQ(internal::ReadAll(*cache), "aXb");
  cache->Flush();
  EXPECT_EQ(source, "aXb");
}

TEST_F(CacheStreamBufferTest, SetByteLengthKeepsThePrefixAndAddsZeros) {
  std::mt19937 random(8);
  std::string source = RandomBytes(random, 3 * m_pageSize + 10);
  const std::string original = source;
  auto cache = MakeCache(source, m_pageSize, 2);
  cache->Seek(100, kSeekFromBegin);
  cache->SetByteLength(m_pageSize + 7);
  EXPECT_EQ(cache->GetPosition(), 100u);
  EXPECT_EQ(internal::ReadAll(*cache), original.substr(0, m_pageSize + 7));
  // The new end lies beyond the old cut at m_pageSize + 7. The bytes there must read as zeros,
  // although the source still holds the original random bytes at those offsets.
  cache->SetByteLength(4 * m_pageSize);
  EXPECT_EQ(cache->GetPosition(), 100u);
  EXPECT_EQ(internal::ReadAll(*cache),
            original.substr(0, m_pageSize + 7) + std::string(3 * m_pageSize - 7, '\0'));
  // The position of 100 now lies past the end and is pulled back to 50.
  cache->SetByteLength(50);
  EXPECT_EQ(cache->GetPosition(), 50u);
  cache->Flush();
  EXPECT_EQ(source, original.substr(0, 50));
}

TEST_F(CacheStreamBufferTest, DeletePastTheEndThrowsAndChangesNothing) {
  std::mt19937 random(9);
  std::string source = RandomBytes(random, 2 * m_pageSize);
  const std::string original = source;
  auto cache = MakeCache(source, m_pageSize, 2);
  cache->Seek(static_cast<int32_t>(m_pageSize), kSeekFromBegin);
  using E = CStreamDeleteOutOfBoundsException;
  // One byte more than remains behind the position. The delete is refused as a whole rather than
  // shortened, and the matcher also fixes the source name and line number that the exception
  // carries, so changing either fails the test.
  EXPECT_THAT([&] { cache->DeleteBytes(m_pageSize + 1); },
              ::testing::Throws<E>(::testing::AllOf(
                  ::testing::ResultOf([](const E& e) { return e.GetSourceFile(); },
                                      ::testing::Eq(u"cachestreambuffer")),
                  ::testing::ResultOf([](const E& e) { return e.GetLine(); }, 683))));
  EXPECT_EQ(cache->GetPosition(), m_pageSize);
  EXPECT_EQ(internal::ReadAll(*cache), original);
  // The flush shows that the failed delete left no half-made change to be written.
  cache->Flush();
  EXPECT_EQ(source, original);
}

TEST_F(CacheStreamBufferTest, DestroyingAChangedCacheWritesItBack) {
  m_folder.Put("data", "hello world");
  {
    TMngPointer<IStreamBuffer> file(
        new CFileStreamBuffer(m_folder.Windows("data"), kFileStreamRead | kFileStreamWrite));
    // Declared after the file pointer and so destroyed first, while the file stream is still there
    // to take the write-back.
    CCacheStreamBuffer cache(file, 0, 2);
    cache.Seek(5, kSeekFromBegin);
    cache.InsertBytes(",", 1);
    cache.Seek(0, kSeekFromEnd);
    cache.WriteBytes("!", 1);
    // Both edits are still only in the cache; the file changes when the scope ends.
    EXPECT_EQ(m_folder.Get("data"), "hello world");
  }
  EXPECT_EQ(m_folder.Get("data"), "hello, world!");
  EXPECT_TRUE(m_folder.SwapFiles().empty());
}

// The source must not change behind the cache; when it does anyway, a read
// of bytes that are gone fails instead of making up content.
TEST_F(CacheStreamBufferTest, SourceCutShortBehindTheCacheFailsTheRead) {
  std::string source(3 * m_pageSize, 'a');
  auto cache = MakeCache(source, m_pageSize, 2);
  // Leaves only the first block in the source, so the first read below still succeeds.
  source.resize(m_pageSize);
  char bytes[16];
  EXPECT_EQ(cache->ReadBytes(bytes, 16), 16u);
  // This position lies inside the length the cache started with, so the read needs the third
  // block, which the source can no longer supply.
  cache->Seek(static_cast<int32_t>(2 * m_pageSize), kSeekFromBegin);
  EXPECT_THROW(cache->ReadBytes(bytes, 16), CUnexpectedEndOfDataException);
}

}  // namespace

}  // namespace sgutil::tests
