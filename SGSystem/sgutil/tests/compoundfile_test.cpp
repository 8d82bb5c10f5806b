// A compound file end to end: an entry found through the directory, read
// through a window buffer and handed to the reader of what it holds.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compoundwriter/compoundwriter.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/core/pairedtable.h"
#include "sgutil/doublearray/compresseddoublearray.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/compoundstreamdirectory.h"
#include "sgutil/streams/recordtablewriter.h"
#include "sgutil/streams/stream.h"
#include "sgutil/streams/windowstreambuffer.h"
#include "sgutil/tests/doublearraytestutil.h"

namespace sgutil::tests {
namespace compoundfile_test {

using StringList = std::vector<std::string>;

// A trie over {a, ab, abc, b}, a record table whose one field lists strings
// (record r belongs to the key of value r), and a second trie.
std::string PairedTableBlock() {
  CCompressedDoubleArray first;
  first.Build({"a", "ab", "abc", "b"});
  CCompressedDoubleArray second;
  second.Build({"x", "y"});
  std::string block = BlockOf(first);
  {
    TBasicStringStreamBuffer<char> buffer(block);
    TStream<char> stream(&buffer);
    stream.SeekToEnd();
    WriteRecordTable({kRecordFieldStringList}, {},
                     {{StringList{"zero"}},
                      {StringList{"one", "uno"}},
                      {StringList{"two", "dos"}},
                      {StringList{}}},
                     stream);
  }
  return block + BlockOf(second);
}

TEST(CompoundFile, APairedTableStoredBesideAnotherEntryOfItsBucketIsFoundAndRead) {
  constexpr uint32_t kBuckets = 8;
  const std::string name = "tables/paired";
  const uint32_t bucket = testsupport::CompoundBucketOf(name, kBuckets);
  std::string neighbour;
  for (int i = 0; neighbour.empty(); ++i) {
    const std::string candidate = "tables/other" + std::to_string(i);
    if (testsupport::CompoundBucketOf(candidate, kBuckets) == bucket) neighbour = candidate;
  }
  const std::string block = PairedTableBlock();
  // The neighbour comes first in the bucket, so the lookup walks past it.
  const testsupport::CCompoundFile file = testsupport::WriteCompoundFile(
      {{neighbour, "not the table", "extra"}, {name, block}}, kBuckets);
  ASSERT_EQ(file.entries.size(), 2u);
  ASSERT_EQ(file.entries[0].name, neighbour);
  ASSERT_EQ(file.entries[1].bucket, bucket);

  std::string bytes = file.bytes;
  const TMngPointer<IStreamBuffer> source(new TBasicStringStreamBuffer<char>(bytes));
  TStream<char> stream(source.Get());
  CCompoundStreamDirectory directory(&stream);
  uint32_t offset = 0;
  uint32_t length = 0;
  ASSERT_TRUE(directory.Find(name.data(), static_cast<uint32_t>(name.size()), offset, length));
  ASSERT_EQ(length, block.size());

  CWindowStreamBuffer window(source, offset, length);
  TStream<char> entry(&window);
  std::string read(entry.GetLength(), '\0');
  ASSERT_EQ(entry.Read(read.data(), static_cast<uint32_t>(read.size())), length);
  EXPECT_EQ(entry.Read(read.data(), 1), 0u);
  // In an allocation of its exact size, so that any read past it shows.
  const CExactBytes copy(read);
  const CPairedTable table(copy.data.get(), copy.size);

  uint32_t value = 0;
  EXPECT_EQ(table.GetFirstTrie().LongestMatch("abcd", 4, value), 3u);
  EXPECT_EQ(value, 2u);
  const CRecordTable& records = table.GetRecordTable();
  EXPECT_EQ(records.GetListCount(2, 0), 2u);
  EXPECT_EQ(records.GetListElementLength(2, 0, 0), 3u);
  EXPECT_EQ(std::string(records.GetListElement(2, 0, 0)), "two");
  EXPECT_TRUE(table.GetSecondTrie().Find("y", 1, value));
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(table.GetFollowingSize(), 0u);
}

}  // namespace compoundfile_test
}  // namespace sgutil::tests
