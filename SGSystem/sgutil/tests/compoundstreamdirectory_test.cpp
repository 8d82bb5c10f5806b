/*
 * Checks how the directory of a compound file is opened, searched by name and listed by index, on
 * files built in memory by WriteCompoundFile. A name selects a bucket, the bucket table gives its
 * first entry, and the lookup walks that chain until the name matches or the chain ends. Find
 * yields only an offset and a length; DataOf reads the bytes there through a window on the shared
 * source. The places recorded by the writer let tests patch single bytes and predict which
 * shortened files still work.
 */
#include "sgutil/streams/compoundstreamdirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "compoundwriter/compoundwriter.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/stream.h"
#include "sgutil/streams/windowstreambuffer.h"
#include "sgutil/tests/shortreadbuffer.h"

namespace sgutil::tests {
namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Throws;
using ::testing::ThrowsMessage;
using testsupport::CCompoundEntry;
using testsupport::CCompoundFile;
using testsupport::CCompoundPlace;
using testsupport::CompoundBucketOf;
using testsupport::WriteCompoundFile;

// Code that catches the general format exception must also catch this one.
static_assert(std::is_base_of_v<CFormatException, CCompoundStreamFormatException>);

// The tests look for these texts as parts of the message, so the exception may say more around
// them.
constexpr const char* kNotCompound = "File is not a valid Compound file.";
constexpr const char* kBadVersion = "The Compound file version is invalid.";
constexpr const char* kBadDirectory = "The Compound file directory is invalid.";

// A compound file in memory: the buffer is shared, so that windows can keep
// it alive, and the directory reads it through a stream.
struct COpenFile {
  explicit COpenFile(std::string content)
      : bytes(std::move(content)),
        source(new TBasicStringStreamBuffer<char>(bytes)),
        stream(source.Get()) {}
  // source and stream are built from this object's own bytes, and a copy would not have that tie.
  // For the same reason the members must stay declared in the order bytes, source, stream.
  COpenFile(const COpenFile&) = delete;
  COpenFile& operator=(const COpenFile&) = delete;

  uint32_t Size() const { return static_cast<uint32_t>(bytes.size()); }

  std::string bytes;
  TMngPointer<IStreamBuffer> source;
  TStream<char> stream;
};

uint32_t Size(std::string_view text) { return static_cast<uint32_t>(text.size()); }

// The data of the named entry read through a window buffer, or "<absent>".
std::string DataOf(CCompoundStreamDirectory& directory, const TMngPointer<IStreamBuffer>& source,
                   std::string_view name) {
  uint32_t offset = 0;
  uint32_t length = 0;
  if (!directory.Find(name.data(), Size(name), offset, length)) return "<absent>";
  CWindowStreamBuffer window(source, offset, length);
  std::string data(length, '\0');
  uint32_t done = 0;
  // A read may deliver less than asked, as CShortReadBuffer does on purpose, so reading goes on
  // until length is reached. A read of 0 ends the loop early, and the result is then shorter than
  // the entry.
  while (done < length) {
    const uint32_t read = window.ReadBytes(data.data() + done, length - done);
    if (read == 0) break;
    done += read;
  }
  data.resize(done);
  return data;
}

std::string EntryName(CCompoundStreamDirectory& directory, uint32_t index) {
  char buffer[1024];
  uint32_t length = sizeof buffer;
  if (!directory.GetEntryName(index, buffer, length)) return "<none>";
  return std::string(buffer, length);
}

// count names of the same length, prefix and a number, that fall into bucket.
std::vector<std::string> NamesInBucket(uint32_t bucket, uint32_t bucketCount, std::size_t count,
                                       std::string_view prefix = "entry") {
  // Starting at 100 keeps the names at one length for 900 candidates. Names of equal length in one
  // bucket force a lookup to compare their bytes. The search is deterministic, so asking for more
  // names returns the same first ones again; other tests rely on this to get an absent name for a
  // chain.
  std::vector<std::string> names;
  for (int i = 100; names.size() < count; ++i) {
    std::string name = std::string(prefix) + std::to_string(i);
    if (CompoundBucketOf(name, bucketCount) == bucket) names.push_back(std::move(name));
  }
  return names;
}

// Lowest byte first, the order in which the file stores its numbers: 1 << 30 becomes 00 00 00 40.
std::string U32(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return bytes;
}

// Overwrites bytes in a copy; with a patch that fits, the size stays the same.
std::string With(std::string bytes, std::size_t offset, std::string_view patch) {
  return bytes.replace(offset, patch.size(), patch);
}

TEST(CompoundStreamDirectory, RefusesBadHeadersAndTables) {
  const CCompoundFile file = WriteCompoundFile({{"first", "data 1"}, {"second", "data 2"}}, 4);
  const std::string& good = file.bytes;
  const uint32_t size = Size(good);
  const uint32_t entriesSize = size - file.entriesStart;
  // The fixed header takes 13 bytes: the magic at 0, one version byte at 4, the entry count at 5
  // and the bucket count at 9. The bucket table follows with 4 bytes per bucket, here 16, and then
  // the entries.
  ASSERT_EQ(file.entriesStart, 13u + 4 * 4);
  struct Row {
    const char* what;
    std::string bytes;
    const char* message;
  };
  // The counts are chosen at the limits. 2^30 buckets of 4 bytes make 2^32, which is 0 in 32-bit
  // arithmetic, so a size check done there would pass. An entry needs at least 13 bytes, so
  // entriesSize / 13 + 1 is the first count that cannot fit. Bucket values are offsets from the
  // start of the entries: entriesSize points just past them, and entriesSize - 12 leaves one byte
  // too few.
  const Row rows[] = {
      {"empty", "", kNotCompound},
      {"the magic alone", good.substr(0, 4), kNotCompound},
      {"another magic", With(good, 0, "\xF2\xE1\xB9\xE5"), kNotCompound},
      {"the magic big-endian", With(good, 0, "\xE4\xB9\xE1\xF2"), kNotCompound},
      {"version 2", With(good, 4, "\x02"), kBadVersion},
      {"version 0", With(good, 4, std::string(1, '\0')), kBadVersion},
      {"ends after the version", good.substr(0, 5), kBadDirectory},
      {"ends inside the entry count", good.substr(0, 7), kBadDirectory},
      {"ends inside the bucket count", good.substr(0, 12), kBadDirectory},
      {"ends inside the bucket table", good.substr(0, file.entriesStart - 1), kBadDirectory},
      {"bucket count 2^30", With(good, 9, U32(1u << 30)), kBadDirectory},
      {"bucket count 2^32 - 1", With(good, 9, U32(0xFFFFFFFF)), kBadDirectory},
      {"bucket table one past the file", With(good, 9, U32((size - 13) / 4 + 1)), kBadDirectory},
      {"more entries than fit", With(good, 5, U32(entriesSize / 13 + 1)), kBadDirectory},
      {"entry count 2^32 - 1", With(good, 5, U32(0xFFFFFFFF)), kBadDirectory},
      {"bucket past the entries", With(good, 13, U32(entriesSize)), kBadDirectory},
      {"bucket without room for an entry", With(good, 13, U32(entriesSize - 12)), kBadDirectory},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    COpenFile open(row.bytes);
    // The constructor itself must refuse the file; no lookup is made.
    EXPECT_THAT([&] { CCompoundStreamDirectory directory(&open.stream); },
                ThrowsMessage<CCompoundStreamFormatException>(HasSubstr(row.message)));
  }
}

TEST(CompoundStreamDirectory, ReadsFilesWithoutEntriesOrBuckets) {
  // No entries, one empty bucket.
  COpenFile empty(WriteCompoundFile({}, 1).bytes);
  CCompoundStreamDirectory emptyDirectory(&empty.stream);
  EXPECT_EQ(emptyDirectory.GetEntryCount(), 0u);
  EXPECT_FALSE(emptyDirectory.Exists("a", 1));
  // A value other than 0 shows that the call resets length when there is no such entry.
  uint32_t length = 99;
  EXPECT_FALSE(emptyDirectory.GetEntryName(0, nullptr, length));
  EXPECT_EQ(length, 0u);

  // Only a damaged file has no buckets: nothing is found, but its entries
  // can still be listed.
  COpenFile unbucketed(WriteCompoundFile({{"a", "x"}, {"b", "y"}}, 0).bytes);
  CCompoundStreamDirectory unbucketedDirectory(&unbucketed.stream);
  EXPECT_EQ(unbucketedDirectory.GetEntryCount(), 2u);
  EXPECT_FALSE(unbucketedDirectory.Exists("a", 1));
  // Listing goes by the order of entries in the file and does not use the bucket table.
  EXPECT_EQ(EntryName(unbucketedDirectory, 1), "b");
}

TEST(CompoundStreamDirectory, FindsTheThirdEntryOfAChainOfNamesOfOneLength) {
  const std::vector<std::string> chain = NamesInBucket(1, 4, 3);
  const std::string elsewhere = NamesInBucket(2, 4, 1)[0];
  // elsewhere is passed before the last chain name, yet the writer groups entries by bucket, so
  // the chain occupies the places 0 to 2.
  const CCompoundFile file = WriteCompoundFile(
      {{chain[0], "zero", "x"}, {chain[1], "one", "yy"}, {elsewhere, "other"}, {chain[2], "two"}},
      4);
  COpenFile open(file.bytes);
  CCompoundStreamDirectory directory(&open.stream);
  uint32_t offset = 0;
  uint32_t length = 0;
  ASSERT_TRUE(directory.Find(chain[2].data(), Size(chain[2]), offset, length));
  const CCompoundPlace& place = file.entries[2];
  ASSERT_EQ(place.name, chain[2]);
  // The offset counts from the start of the file, so it can be given to a window on the whole
  // source.
  EXPECT_EQ(offset, place.dataStart);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(DataOf(directory, open.source, chain[0]), "zero");
  EXPECT_EQ(DataOf(directory, open.source, elsewhere), "other");
}

TEST(CompoundStreamDirectory, ALookupEndsWithTheLastEntryOfItsChain) {
  // The third name hashes to bucket 0 like the others, but is filed under
  // bucket 1, directly after the chain of bucket 0.
  const std::vector<std::string> names = NamesInBucket(0, 2, 3);
  const CCompoundFile file =
      WriteCompoundFile({{names[0], "a"}, {names[1], "b"}, {names[2], "misfiled", "", 0, 1}}, 2);
  ASSERT_EQ(file.entries[2].name, names[2]);
  // Guards the setup: only if the misfiled entry directly follows the chain would a lookup that
  // walks one entry too far find it.
  ASSERT_EQ(file.entries[2].start, file.entries[1].end);
  COpenFile open(file.bytes);
  CCompoundStreamDirectory directory(&open.stream);
  EXPECT_EQ(DataOf(directory, open.source, names[1]), "b");
  EXPECT_FALSE(directory.Exists(names[2].data(), Size(names[2])));
}

TEST(CompoundStreamDirectory, AChainThatRunsPastTheEndOfTheFileIsDamaged) {
  const CCompoundFile file = WriteCompoundFile({{"a", "x"}, {"b", "y", "extra"}}, 1);
  std::string bytes = file.bytes;
  // The top bit of an entry's first byte says that another entry of the chain follows. Setting it
  // on the last entry sends the walk past the end of the file.
  bytes[file.entries[1].start] = '\x80';
  COpenFile open(bytes);
  CCompoundStreamDirectory directory(&open.stream);
  // A match ends the walk, so the false mark on b's own entry is not followed.
  EXPECT_EQ(DataOf(directory, open.source, "b"), "y");
  EXPECT_THAT([&] { directory.Exists("c", 1); },
              ThrowsMessage<CCompoundStreamFormatException>(HasSubstr(kBadDirectory)));
}

TEST(CompoundStreamDirectory, AnEmptyBucketIsAnsweredWithoutReading) {
  constexpr uint32_t kBuckets = 8;
  const std::string filed = NamesInBucket(3, kBuckets, 1)[0];
  // The second name found for bucket 3, while the first one is filed, so this lookup has to read
  // the chain before it can say no.
  const std::string sameBucket = NamesInBucket(3, kBuckets, 2)[1];
  const std::string emptyBucket = NamesInBucket(5, kBuckets, 1)[0];
  // Pieces of 3 bytes: the header and table arrive in several reads.
  CShortReadBuffer buffer(WriteCompoundFile({{filed, "data"}}, kBuckets).bytes, 3);
  TStream<char> stream(&buffer);
  CCompoundStreamDirectory directory(&stream);
  // Counted after the constructor, which has already read the bucket table. An empty bucket is
  // known from that table, so the first lookup below must add no reads.
  const int reads = buffer.Reads();
  EXPECT_FALSE(directory.Exists(emptyBucket.data(), Size(emptyBucket)));
  EXPECT_EQ(buffer.Reads(), reads);
  EXPECT_FALSE(directory.Exists(sameBucket.data(), Size(sameBucket)));
  EXPECT_GT(buffer.Reads(), reads);
}

TEST(CompoundStreamDirectory, FindsEntriesWithoutData) {
  // With and without extra bytes after the empty data, which must not be counted into the length.
  for (const char* extra : {"", "extra"}) {
    SCOPED_TRACE(extra);
    const CCompoundFile file = WriteCompoundFile({{"full", "data"}, {"empty", "", extra}}, 1);
    COpenFile open(file.bytes);
    CCompoundStreamDirectory directory(&open.stream);
    uint32_t offset = 0;
    uint32_t length = 99;
    // An empty entry is still found: Find returns true with length 0, which differs from an absent
    // name.
    ASSERT_TRUE(directory.Find("empty", 5, offset, length));
    EXPECT_EQ(offset, file.entries[1].dataStart);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(DataOf(directory, open.source, "empty"), "");
  }
}

TEST(CompoundStreamDirectory, ComparesLongNamesWhole) {
  // Longer than the piece in which names are compared; they differ at the
  // start, in the middle or at the end.
  const std::string base(600, 'n');
  // One bucket and one length for all four names, so only the comparison of bytes tells them
  // apart. The differences lie at 0, 300 and 599, and a comparison that stopped after its first
  // piece would take one name for another.
  const std::vector<std::string> names = {With(base, 0, "a"), With(base, 300, "b"),
                                          With(base, 599, "c"), base};
  std::vector<CCompoundEntry> entries;
  for (const std::string& name : names) entries.push_back({name, name.substr(0, 301)});
  COpenFile open(WriteCompoundFile(entries, 1).bytes);
  CCompoundStreamDirectory directory(&open.stream);
  for (const std::string& name : names) {
    SCOPED_TRACE(name.substr(0, 1) + name.substr(300, 1) + name.substr(599, 1));
    EXPECT_EQ(DataOf(directory, open.source, name), name.substr(0, 301));
  }
  // The first probe differs from a stored name in its last byte only; the second has a whole
  // stored name as its beginning and is one byte longer.
  EXPECT_EQ(DataOf(directory, open.source, With(base, 599, "d")), "<absent>");
  EXPECT_EQ(DataOf(directory, open.source, base + "n"), "<absent>");
}

TEST(CompoundStreamDirectory, GetEntryNameAsksForALargerBufferWhenTheNameDoesNotFit) {
  const CCompoundFile file =
      WriteCompoundFile({{"alpha", "1"}, {"be", "22", "x"}, {"a much longer name", "333"}}, 2);
  COpenFile open(file.bytes);
  CCompoundStreamDirectory directory(&open.stream);
  ASSERT_EQ(directory.GetEntryCount(), 3u);
  for (uint32_t index = 0; index < 3; ++index) {
    const std::string& name = file.entries[index].name;
    SCOPED_TRACE(name);
    const uint32_t size = Size(name);
    std::string buffer(size, '#');

    // One byte too little. The call must return false, put the needed size into length and leave
    // the buffer alone, which the # characters show.
    uint32_t length = size - 1;
    EXPECT_FALSE(directory.GetEntryName(index, buffer.data(), length));
    EXPECT_EQ(length, size);
    EXPECT_EQ(buffer, std::string(size, '#'));

    // A null buffer only asks for the size, however large the given length is.
    length = 1000;
    EXPECT_FALSE(directory.GetEntryName(index, nullptr, length));
    EXPECT_EQ(length, size);

    // The exact size is enough; no room for a terminating zero is asked for.
    length = size;
    EXPECT_TRUE(directory.GetEntryName(index, buffer.data(), length));
    EXPECT_EQ(length, size);
    EXPECT_EQ(buffer, name);
  }
  // 3 is the first index past the end, and 0xFFFFFFFF would wrap to 0 if 1 were added to it.
  // Length 0 tells a missing entry from a buffer that is too small.
  for (uint32_t index : {3u, 0xFFFFFFFFu}) {
    char buffer[32];
    uint32_t length = sizeof buffer;
    EXPECT_FALSE(directory.GetEntryName(index, buffer, length));
    EXPECT_EQ(length, 0u);
  }
}

// Random files, looked up through whole and piecewise streams, against a
// map of what was written.
TEST(CompoundStreamDirectory, FindAndGetEntryNameAgreeWithAModel) {
  // The fixed seed gives the same files on a rerun, so a failing round can be repeated.
  std::mt19937 random(20240611);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // Few distinct bytes and short names, so that names often share a length
  // and a bucket; zero and high bytes included.
  auto randomText = [&](int maxLength) {
    std::string text(pick(0, maxLength), '\0');
    // The literal holds the four bytes a, b, 0 and 0xFF, and pick includes both ends of its range.
    for (char& c : text) c = "ab\0\xFF"[pick(0, 3)];
    return text;
  };
  for (int round = 0; round < 60; ++round) {
    const uint32_t bucketCount = std::vector<uint32_t>{1, 2, 3, 7, 16}[pick(0, 4)];
    std::map<std::string, std::string> model;
    std::vector<CCompoundEntry> entries;
    const int count = pick(0, 30);
    for (int i = 0; i < count; ++i) {
      std::string name = randomText(6);
      // A repeated name is skipped, because the map holds one value per name and could not say
      // which of two entries a lookup should find.
      if (model.count(name) != 0) continue;
      std::string data = randomText(20);
      model[name] = data;
      // The last value stays below 128, which leaves the top bit of the byte free for the mark
      // that continues a chain.
      entries.push_back({name, data, randomText(5), static_cast<uint8_t>(pick(0, 127))});
    }
    const CCompoundFile file = WriteCompoundFile(entries, bucketCount);
    // Data is read through this separate buffer, so the size of the pieces varies only for the
    // directory's own reads.
    const TMngPointer<IStreamBuffer> source(new CShortReadBuffer(file.bytes, 1000));
    for (const uint32_t piece : {1000u, 3u}) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", pieces of " << piece);
      CShortReadBuffer buffer(file.bytes, piece);
      TStream<char> stream(&buffer);
      CCompoundStreamDirectory directory(&stream);
      ASSERT_EQ(directory.GetEntryCount(), entries.size());
      for (const auto& [name, data] : model) EXPECT_EQ(DataOf(directory, source, name), data);
      for (int probe = 0; probe < 20; ++probe) {
        // Up to 7 bytes, one more than stored names have, so some probes match no entry by length
        // while shorter ones may hit.
        const std::string name = randomText(7);
        EXPECT_EQ(DataOf(directory, source, name),
                  model.count(name) != 0 ? model[name] : "<absent>");
      }
      for (uint32_t index = 0; index < entries.size(); ++index) {
        // Compared with file.entries and not with entries, since the writer orders entries by
        // bucket.
        EXPECT_EQ(EntryName(directory, index), file.entries[index].name);
      }
    }
  }
}

// Chains of several entries with extra bytes, an empty bucket, and a bucket
// that holds one entry.
CCompoundFile DamageTestFile() {
  constexpr uint32_t kBuckets = 8;
  // Three names are found but two are filed; DamageTestNames uses the third as the name absent
  // from a chain.
  const std::vector<std::string> two = NamesInBucket(2, kBuckets, 3);
  const std::vector<std::string> five = NamesInBucket(5, kBuckets, 2, "e");
  const std::string six = NamesInBucket(6, kBuckets, 1, "six")[0];
  return WriteCompoundFile({{two[0], "first", "x"},
                            {five[0], "", "extra"},
                            {two[1], "second"},
                            {six, "six"},
                            {five[1], "fifth", "yy"}},
                           kBuckets);
}

// Names looked up in the damage tests: every entry's, one absent from a
// chain and one of an empty bucket.
std::vector<std::string> DamageTestNames(const CCompoundFile& file) {
  std::vector<std::string> names;
  for (const CCompoundPlace& place : file.entries) names.push_back(place.name);
  // Must use the same prefix and the bucket count of DamageTestFile, 8, so that the third name is
  // the one left out there.
  names.push_back(NamesInBucket(2, 8, 3)[2]);
  names.push_back(NamesInBucket(0, 8, 1)[0]);
  return names;
}

// Where the bytes that a lookup of the name needs end in the whole file.
uint32_t ExtentOfFind(const CCompoundFile& file, const std::string& name, uint32_t bucket) {
  // A name that is present needs the file up to the end of its data, without the extra bytes. An
  // absent one needs its whole chain, up to the end of the last entry. An empty bucket needs
  // nothing beyond the table, so the result is 0.
  uint32_t extent = 0;
  for (const CCompoundPlace& place : file.entries) {
    if (place.name == name) return place.dataStart + place.dataLength;
    if (place.bucket == bucket) extent = std::max(extent, place.end);
  }
  return extent;
}

TEST(CompoundStreamDirectory, EveryProperPrefixIsRefusedOrReadLikeTheWholeFile) {
  const CCompoundFile file = DamageTestFile();
  const std::vector<std::string> names = DamageTestNames(file);
  const uint32_t entryCount = static_cast<uint32_t>(file.entries.size());
  // The directory needs room for every entry's fixed fields and for the
  // first entry of every bucket.
  uint32_t needed = file.entriesStart + 13 * entryCount;
  std::set<uint32_t> buckets;
  for (const CCompoundPlace& place : file.entries) {
    // insert reports true only for the first entry seen of a bucket, which is the one the table
    // points to. Its 13 bytes of fixed fields must lie inside the file.
    if (buckets.insert(place.bucket).second) needed = std::max(needed, place.start + 13);
  }

  COpenFile whole(file.bytes);
  CCompoundStreamDirectory wholeDirectory(&whole.stream);
  for (uint32_t size = 0; size < Size(file.bytes); ++size) {
    SCOPED_TRACE(::testing::Message() << "prefix of " << size);
    COpenFile open(file.bytes.substr(0, size));
    // Below this size the constructor refuses the file. From here on it opens even though later
    // entries may be cut off, and the damage shows only when a lookup reaches it.
    if (size < needed) {
      EXPECT_THROW(CCompoundStreamDirectory{&open.stream}, CCompoundStreamFormatException);
      continue;
    }
    CCompoundStreamDirectory directory(&open.stream);
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      if (size >= ExtentOfFind(file, name, CompoundBucketOf(name, 8))) {
        EXPECT_EQ(DataOf(directory, open.source, name), DataOf(wholeDirectory, whole.source, name));
      } else {
        // The answer must be an exception and not false, which would pass off a damaged file as
        // one without the name.
        EXPECT_THROW(directory.Exists(name.data(), Size(name)), CCompoundStreamFormatException);
      }
    }
    for (uint32_t index = 0; index < entryCount; ++index) {
      SCOPED_TRACE(index);
      // Listing needs the file only up to the end of the name; missing data behind it does not
      // matter.
      if (size >= file.entries[index].nameEnd) {
        EXPECT_EQ(EntryName(directory, index), file.entries[index].name);
      } else {
        EXPECT_THROW(EntryName(directory, index), CCompoundStreamFormatException);
      }
    }
  }
}

TEST(CompoundStreamDirectory, DamagedBytesGiveTheFormatExceptionOrRangesInsideTheFile) {
  const CCompoundFile file = DamageTestFile();
  const std::vector<std::string> names = DamageTestNames(file);
  // Accepts the format exception or no exception; another kind derived from std::exception, such
  // as one from a failed allocation, fails the test.
  const auto formatErrorOrNone =
      AnyOf(Throws<CCompoundStreamFormatException>(), Not(Throws<std::exception>()));
  for (uint32_t at = 0; at < Size(file.bytes); ++at) {
    // The masks flip the lowest bit, the top bit and all bits, so a number in the file changes
    // slightly, or its byte changes sign or is inverted.
    for (const int mask : {0x01, 0x80, 0xFF}) {
      SCOPED_TRACE(::testing::Message() << "byte " << at << " ^ " << mask);
      std::string damaged = file.bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ mask);
      COpenFile open(damaged);
      std::vector<std::function<void(CCompoundStreamDirectory&)>> operations;
      for (const std::string& name : names) {
        operations.push_back([&](CCompoundStreamDirectory& directory) {
          uint32_t offset = 0;
          uint32_t length = 0;
          directory.Find(name.data(), Size(name), offset, length);
          // Added in 64 bits, because a damaged offset and length could wrap around in 32 bits and
          // look small.
          EXPECT_LE(uint64_t{offset} + length, open.Size());
        });
      }
      for (uint32_t index = 0; index <= file.entries.size(); ++index) {
        // index is captured by value because the operations run after this loop has ended; names
        // and open outlive them and can be captured by reference.
        operations.push_back([&, index](CCompoundStreamDirectory& directory) {
          uint32_t length = 0;
          directory.GetEntryName(index, nullptr, length);
          EXPECT_LE(length, open.Size());
        });
      }
      for (const auto& operation : operations) {
        EXPECT_THAT(
            [&] {
              // A new directory for each operation, because the damage may already stop the
              // constructor, and that must give the format exception too.
              CCompoundStreamDirectory directory(&open.stream);
              operation(directory);
            },
            formatErrorOrNone);
      }
    }
  }
}

}  // namespace
}  // namespace sgutil::tests
