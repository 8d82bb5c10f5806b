/*
 * Builds a block of two tries with a record table between them and checks how CPairedTable splits
 * it and reads each part. PairedBlock lays the parts out in order. The number a key yields in the
 * first trie is its position in the key list and serves as the record index.
 */
#include "sgutil/core/pairedtable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/core/any.h"
#include "sgutil/core/exception.h"
#include "sgutil/doublearray/compresseddoublearray.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/recordtablewriter.h"
#include "sgutil/streams/stream.h"
#include "sgutil/tests/doublearraytestutil.h"

namespace sgutil::tests {
namespace pairedtable_test {

using StringList = std::vector<std::string>;

// A first trie over texts, a record table whose field 0 lists each text's
// replacements, a second trie, and four bytes of what follows.
std::string PairedBlock(const std::vector<std::string>& firstKeys) {
  CCompressedDoubleArray first;
  first.Build(firstKeys);
  CCompressedDoubleArray second;
  second.Build({"x", "y"});
  std::string block = BlockOf(first);
  {
    TBasicStringStreamBuffer<char> buffer(block);
    TStream<char> stream(&buffer);
    // The buffer already holds the first trie; writing without this seek would start over its
    // bytes.
    stream.SeekToEnd();
    WriteRecordTable({kRecordFieldStringList}, {},
                     {{StringList{"zero"}},
                      {StringList{"one", "uno"}},
                      {StringList{"two", "dos"}},
                      {StringList{}}},
                     stream);
  }
  return block + BlockOf(second) + "tail";
}

TEST(PairedTable, LooksATextUpInTheFirstTrieAndReadsItsRecord) {
  const CExactBytes block(PairedBlock({"a", "ab", "abc", "b"}));
  const CPairedTable table(block.data.get(), block.size);
  uint32_t record = 0;
  // The keys a, ab, abc, b carry 0 to 3. "abx" matches "ab", so two bytes and record 1; "abcd"
  // matches "abc", so three bytes and record 2, the one with "two" and "dos".
  ASSERT_EQ(table.GetFirstTrie().LongestMatch("abx", 3, record), 2u);
  ASSERT_EQ(record, 1u);
  ASSERT_EQ(table.GetFirstTrie().LongestMatch("abcd", 4, record), 3u);
  const CRecordTable& records = table.GetRecordTable();
  EXPECT_EQ(records.GetListCount(record, 0), 2u);
  EXPECT_EQ(std::string(records.GetListElement(record, 0, 0)), "two");
  EXPECT_EQ(records.GetListElementLength(record, 0, 1), 3u);
  uint32_t value = 0;
  EXPECT_TRUE(table.GetSecondTrie().Find("y", 1, value));
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(table.GetFollowingSize(), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.GetFollowingData()), 4), "tail");
}

TEST(PairedTable, SkipsFENKMarksInTheFirstTrieWhenAsked) {
  // Keys of 16-bit codes, low byte first: "A" then "AB".
  const std::string a("A\0", 2);
  const std::string ab("A\0B\0", 4);
  const CExactBytes block(PairedBlock({a, ab}));
  // The literal is split because the B after \xFB would be read as another hexadecimal digit.
  const std::string marked = std::string(
      "A\0\x53\xFB"
      "B\0",
      6);
  uint32_t value = 0;
  const CPairedTable plain(block.data.get(), block.size);
  EXPECT_EQ(plain.GetFirstTrie().LongestMatch(marked.data(), 6, value), 2u);
  const CPairedTable skipping(block.data.get(), block.size, true);
  // The skipped mark still counts in the matched length: 2 bytes for A, 2 for the mark and 2 for B
  // make 6, where the plain table stops after 2.
  EXPECT_EQ(skipping.GetFirstTrie().LongestMatch(marked.data(), 6, value), 6u);
  EXPECT_EQ(value, 1u);
}

TEST(PairedTable, RefusesABlockCutShortInAnyPart) {
  const std::string good = PairedBlock({"a", "b"});
  // The cuts fall in the first trie, the record table and the second trie.
  for (std::size_t length :
       {std::size_t{0}, std::size_t{600}, good.size() - 700, good.size() - 530, good.size() - 5}) {
    SCOPED_TRACE(testing::Message() << "prefix of " << length);
    const CExactBytes copy(good.substr(0, length));
    EXPECT_THROW(CPairedTable(copy.data.get(), copy.size), CFormatException);
  }
  // Dropping just the four bytes of "tail" leaves the three parts whole, so this block is
  // accepted; one byte less, as in the last cut above, is refused.
  const CExactBytes whole(good.substr(0, good.size() - 4));
  EXPECT_EQ(CPairedTable(whole.data.get(), whole.size).GetFollowingSize(), 0u);
}

}  // namespace pairedtable_test
}  // namespace sgutil::tests
