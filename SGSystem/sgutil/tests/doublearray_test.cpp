/*
 * Checks double-array tries that map byte strings to the index of the key in the sorted list they
 * were built from. CTries builds one key list in a compressed and a plain form, writes both out as
 * blocks and opens readers on them, so the same queries can run on four tries. Further tests
 * compare random keys with a sorted set, and feed truncated, damaged or hand-made blocks to the
 * readers, which have to answer or throw CFormatException.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/doublearray/compresseddoublearray.h"
#include "sgutil/doublearray/memorydoublearray.h"
#include "sgutil/doublearray/memorydoublearrayhelper.h"
#include "sgutil/tests/doublearraytestutil.h"

namespace sgutil::tests {
namespace doublearray_test {

using Matches = std::vector<IDoubleArray::Match>;

// The four tries of one key list: both builders and readers of both forms.
class CTries {
 public:
  // Both builders must be filled before their blocks are taken. The readers get a bare pointer and
  // size into those blocks, so the blocks have to live as long as the readers do.
  explicit CTries(const std::vector<std::string>& keys) {
    m_compressed.Build(keys);
    m_plain.Build(keys);
    m_compressedBlock = std::make_unique<CExactBytes>(BlockOf(m_compressed));
    m_plainBlock = std::make_unique<CExactBytes>(BlockOf(m_plain));
    m_compressedReader = std::make_unique<CCompressedMemoryDoubleArray>(
        m_compressedBlock->data.get(), m_compressedBlock->size);
    m_plainReader =
        std::make_unique<CMemoryDoubleArray>(m_plainBlock->data.get(), m_plainBlock->size);
  }

  struct CNamed {
    const char* name;
    IDoubleArray* trie;
    // True for the plain form, whose GetKey can rebuild a key from its value; the compressed form
    // throws instead.
    bool walksBack;
  };
  std::vector<CNamed> All() {
    return {{"compressed builder", &m_compressed, false},
            {"compressed reader", m_compressedReader.get(), false},
            {"plain builder", &m_plain, true},
            {"plain reader", m_plainReader.get(), true}};
  }

  CCompressedDoubleArray m_compressed;
  CPlainTestBuilder m_plain;
  // Declared ahead of the readers, so that the readers are destroyed first.
  std::unique_ptr<CExactBytes> m_compressedBlock;
  std::unique_ptr<CExactBytes> m_plainBlock;
  std::unique_ptr<CCompressedMemoryDoubleArray> m_compressedReader;
  std::unique_ptr<CMemoryDoubleArray> m_plainReader;
};

// A match is the pair of value and matched length, and the value is the key's index in the list:
// abcd passes a, ab and abc at lengths 1, 2 and 3.
TEST(DoubleArray, MatchesEveryStoredPrefixOfAKey) {
  CTries tries({"a", "ab", "abc"});
  for (const auto& [name, trie, walksBack] : tries.All()) {
    SCOPED_TRACE(name);
    Matches matches;
    EXPECT_EQ(trie->AllMatches("abcd", 4, matches), 3u);
    EXPECT_EQ(matches, (Matches{{0, 1}, {1, 2}, {2, 3}}));
    uint32_t value = 99;
    EXPECT_EQ(trie->LongestMatch("abcd", 4, value), 3u);
    EXPECT_EQ(value, 2u);
    EXPECT_FALSE(trie->Find("abcd", 4, value));
    // Find needs the whole text to be a key. On a miss it still writes the output, here 3, one
    // past the last valid value.
    EXPECT_EQ(value, 3u);
    EXPECT_TRUE(trie->Find("ab", 2, value));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(trie->Contains(CTextData("abc", 3)));
  }
}

TEST(DoubleArray, CompressedTrieGivesTheLongestMatchAndItsValue) {
  CCompressedDoubleArray builder;
  builder.Build({"a", "ab", "abc", "b"});
  const CExactBytes block(BlockOf(builder));
  const CCompressedMemoryDoubleArray trie(block.data.get(), block.size);
  uint32_t value = 99;
  EXPECT_EQ(trie.LongestMatch("abcd", 4, value), 3u);
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(trie.LongestMatch("bcd", 3, value), 1u);
  EXPECT_EQ(value, 3u);
}

TEST(DoubleArray, StopsAtABytesNoKeyUsesAndAtTheEmptyKey) {
  CTries tries({"a", "ab", "abc"});
  for (const auto& [name, trie, walksBack] : tries.All()) {
    SCOPED_TRACE(name);
    uint32_t value = 99;
    EXPECT_EQ(trie->LongestMatch("xabc", 4, value), 0u);
    EXPECT_EQ(value, 99u);  // written only for a match
    EXPECT_EQ(trie->LongestMatch("abxc", 4, value), 2u);
    Matches matches;
    EXPECT_EQ(trie->AllMatches("", 0, matches), 0u);
    EXPECT_TRUE(matches.empty());
    EXPECT_EQ(trie->LongestMatch("", 0, value), 0u);
    EXPECT_FALSE(trie->Find("", 0, value));
    EXPECT_EQ(value, 3u);
    EXPECT_FALSE(trie->Contains("", 0));
  }
}

TEST(DoubleArray, SkippedBytesCountInTheMatchLengths) {
  CTries tries({"a", "ab", "abc"});
  for (const auto& [name, trie, walksBack] : tries.All()) {
    SCOPED_TRACE(name);
    // Returns how many bytes to skip at this position. In a##bc the walk takes a, jumps from
    // position 1 to 3 and goes on with b and c, so ab ends at length 4 and abc at length 5.
    trie->SetSkipFunction([](const IDoubleArray::IData& key, uint32_t position) -> uint32_t {
      return key[position] == '#' ? 2 : 0;
    });
    Matches matches;
    EXPECT_EQ(trie->AllMatches("a##bc", 5, matches), 5u);
    EXPECT_EQ(matches, (Matches{{0, 1}, {1, 4}, {2, 5}}));
    uint32_t value = 0;
    EXPECT_TRUE(trie->Find("ab##c", 5, value));
    EXPECT_EQ(value, 2u);
    // A skip past the end ends the walk.
    EXPECT_EQ(trie->LongestMatch("ab#", 3, value), 2u);
    trie->SetSkipFunction(nullptr);
    EXPECT_EQ(trie->LongestMatch("a##bc", 5, value), 1u);
  }
}

TEST(DoubleArray, ListsTheValuesBelowAPrefixInCodeOrder) {
  // Codes are given in the order the build meets the bytes: c before b.
  CTries tries({"a", "ab", "abc", "ac", "acb", "b"});
  for (const auto& [name, trie, walksBack] : tries.All()) {
    SCOPED_TRACE(name);
    // The stale entry shows that a call replaces the contents; a miss leaves the list empty.
    std::vector<uint32_t> values = {77};
    EXPECT_TRUE(trie->PrefixValues("ab", 2, values));
    EXPECT_EQ(values, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(trie->PrefixValues("a", 1, values));
    EXPECT_EQ(values, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    // An empty prefix lists all the values, although an empty text matches no key in the other
    // queries.
    EXPECT_TRUE(trie->PrefixValues("", 0, values));
    EXPECT_EQ(values, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(trie->PrefixValues("ax", 2, values));
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(trie->PrefixValues("abcd", 4, values));
  }
}

TEST(DoubleArray, WalksKeysBackOnlyInThePlainForm) {
  // Zero and 0xFF bytes check that keys are taken by length and not as C strings. The explicit
  // length is needed, since the literal would otherwise end at its first byte.
  const std::vector<std::string> keys = {std::string("\0\x01", 2), "a", "ab", "b\xFF"};
  CTries tries(keys);
  for (const auto& [name, trie, walksBack] : tries.All()) {
    SCOPED_TRACE(name);
    for (uint32_t value = 0; value < keys.size(); ++value) {
      if (walksBack) {
        EXPECT_EQ(trie->GetKey(value), keys[value]);
      } else {
        EXPECT_THROW(trie->GetKey(value), CException);
      }
    }
  }
  EXPECT_THROW(tries.m_plainReader->GetKey(4), CLogicException);
}

TEST(DoubleArray, StoredSizesAreThoseOfTheBlocks) {
  CTries tries({"a", "ab", "abc", "b"});
  EXPECT_EQ(tries.m_compressed.GetStoredSize(), tries.m_compressedBlock->size);
  EXPECT_EQ(tries.m_compressedReader->GetStoredSize(), tries.m_compressedBlock->size);
  EXPECT_EQ(tries.m_plainReader->GetStoredSize(), tries.m_plainBlock->size);
  EXPECT_EQ(tries.m_plain.GetStoredSize(), tries.m_plainBlock->size);
  const std::string block(tries.m_compressedBlock->data.get(), tries.m_compressedBlock->size);
  // The header is five 32-bit words: block size, a word of 1, value count, cell count and code
  // count. A 16-bit code for each of the 256 bytes follows, which gives 20 + 2 * 256 = 532 bytes
  // before the cells of 5 bytes each.
  EXPECT_EQ(sgutil::LoadU32(block.data()), block.size());
  EXPECT_EQ(sgutil::LoadU32(block.data() + 4), 1u);
  EXPECT_EQ(sgutil::LoadU32(block.data() + 8), 4u);
  EXPECT_EQ((block.size() - 532) % 5, 0u);
  EXPECT_EQ(sgutil::LoadU32(block.data() + 12), (block.size() - 532) / 5);
  EXPECT_EQ(sgutil::LoadU32(block.data() + 16), 3u);  // a, b, c
  EXPECT_EQ(sgutil::LoadU16(block.data() + 20 + 2 * 'a'), 1u);
  // All bits set is -1 as a signed code and marks a byte that occurs in no key.
  EXPECT_EQ(sgutil::LoadU16(block.data() + 20 + 2 * 'z'), 0xFFFFu);
}

// The second b still takes up index 2, so c keeps value 3 and the count stays 4, but finding b
// gives 1.
TEST(DoubleArray, EqualKeysShareTheFirstValue) {
  CTries tries({"a", "b", "b", "c"});
  for (const auto& [name, trie, walksBack] : tries.All()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(trie->GetValueCount(), 4u);
    uint32_t value = 0;
    EXPECT_TRUE(trie->Find("b", 1, value));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(trie->Find("c", 1, value));
    EXPECT_EQ(value, 3u);
  }
}

TEST(DoubleArray, RefusesKeysOutOfOrderAndASecondBuild) {
  // The lists break the order at the first byte, by returning to a after b, and by repeating a
  // shorter key after a longer one that starts with it.
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{"b", "a", "b"}, std::vector<std::string>{"ab", "b", "ac"},
        std::vector<std::string>{"a", "ab", "a"}}) {
    SCOPED_TRACE(keys[0] + "," + keys[1] + "," + keys[2]);
    CCompressedDoubleArray builder;
    EXPECT_THROW(builder.Build(keys), CLogicException);
  }
  CCompressedDoubleArray builder;
  builder.Build({"a"});
  EXPECT_THROW(builder.Build({"a"}), CLogicException);
}

// Random key sets of random bytes against a std::set, every trie alike.
TEST(DoubleArray, AgreesWithASortedSetOnRandomKeys) {
  std::mt19937 random(4711);
  // Every third round, starting with 0, uses all byte values; the others use 3 + round of them,
  // from 4 in round 1 to 14 in round 11.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    // Few distinct bytes make long shared prefixes; all 256 make wide nodes.
    const uint32_t alphabet = round % 3 == 0 ? 256 : 3 + round;
    std::set<std::string> set;
    const int count = 1 + random() % 400;
    for (int i = 0; i < count; ++i) {
      std::string key(1 + random() % 12, '\0');
      for (char& c : key) c = static_cast<char>(random() % alphabet);
      set.insert(key);
    }
    // The set removes duplicates and sorts by unsigned byte, the order Build needs, so a key's
    // position here is also its expected value.
    const std::vector<std::string> keys(set.begin(), set.end());
    CTries tries(keys);
    for (int query = 0; query < 200; ++query) {
      std::string text(random() % 14, '\0');
      for (char& c : text) c = static_cast<char>(random() % alphabet);
      // Every other query starts with a stored key and adds up to two bytes, because purely random
      // text would seldom match in the wide alphabet.
      if (query % 2 == 0 && !keys.empty()) text = keys[random() % keys.size()] + text.substr(0, 2);
      Matches expectedMatches;
      for (uint32_t length = 1; length <= text.size(); ++length) {
        const auto found = std::lower_bound(keys.begin(), keys.end(), text.substr(0, length));
        if (found != keys.end() && *found == text.substr(0, length)) {
          expectedMatches.emplace_back(static_cast<uint32_t>(found - keys.begin()), length);
        }
      }
      std::vector<uint32_t> expectedPrefix;
      for (uint32_t v = 0; v < keys.size(); ++v) {
        if (keys[v].compare(0, text.size(), text) == 0) expectedPrefix.push_back(v);
      }
      for (const auto& [name, trie, walksBack] : tries.All()) {
        SCOPED_TRACE(name);
        const uint32_t size = static_cast<uint32_t>(text.size());
        Matches matches;
        const uint32_t last = trie->AllMatches(text.data(), size, matches);
        ASSERT_EQ(matches, expectedMatches) << "query " << query;
        EXPECT_EQ(last, matches.empty() ? 0 : matches.back().second);
        uint32_t value = 0;
        EXPECT_EQ(trie->Find(text.data(), size, value),
                  !matches.empty() && matches.back().second == size);
        std::vector<uint32_t> prefix;
        EXPECT_EQ(trie->PrefixValues(text.data(), size, prefix), !expectedPrefix.empty());
        // The order is by codes, not bytes: compare as sets.
        std::sort(prefix.begin(), prefix.end());
        EXPECT_EQ(prefix, expectedPrefix);
        if (walksBack && !matches.empty()) {
          EXPECT_EQ(trie->GetKey(matches.back().first), text.substr(0, matches.back().second));
        }
      }
    }
  }
}

// Every proper prefix of a stored block is refused at construction.
TEST(DoubleArray, RefusesTruncatedBlocks) {
  CTries tries({"a", "ab", "abc", "b"});
  for (const CExactBytes* block : {tries.m_compressedBlock.get(), tries.m_plainBlock.get()}) {
    const std::string bytes(block->data.get(), block->size);
    const bool plain = block == tries.m_plainBlock.get();
    // The first word of a block holds its full size, so a shorter copy contradicts it; lengths
    // below 4 do not even contain that word.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      SCOPED_TRACE(testing::Message()
                   << (plain ? "plain" : "compressed") << " prefix of " << length);
      const CExactBytes copy(bytes.substr(0, length));
      if (plain) {
        EXPECT_THROW(CMemoryDoubleArray(copy.data.get(), copy.size), CFormatException);
      } else {
        EXPECT_THROW(CCompressedMemoryDoubleArray(copy.data.get(), copy.size), CFormatException);
      }
    }
  }
}

std::string CompressedCell(int32_t base, int16_t check) {
  std::string cell;
  sgutil::AppendLittleEndian(cell, static_cast<uint32_t>(base), 3);
  sgutil::AppendLittleEndian(cell, static_cast<uint16_t>(check), 2);
  return cell;
}

// A compressed block over the byte 'a' (code 1) with the given cells.
std::string CompressedBlock(const std::vector<std::string>& cells, uint32_t codeCount = 1,
                            int16_t codeOfA = 1) {
  std::string block;
  for (uint32_t value :
       {uint32_t(532 + 5 * cells.size()), 1u, 1u, uint32_t(cells.size()), codeCount}) {
    sgutil::AppendLittleEndian(block, value, 4);
  }
  for (int b = 0; b < 256; ++b) {
    sgutil::AppendLittleEndian(block, uint16_t(b == 'a' ? codeOfA : -1), 2);
  }
  for (const std::string& cell : cells) block += cell;
  return block;
}

// In the first block, cell 0 has base 1, and 1 plus code 1 leads to cell 2, whose check 1 accepts
// that code. Cell 2 has base 1 as well, so the next a leads to cell 2 again.
TEST(DoubleArray, RefusesCellsThatDoNotFormATree) {
  // The root's child for 'a' is its own child again: a cycle.
  const CExactBytes cycle(
      CompressedBlock({CompressedCell(1, -1), CompressedCell(-1, -1), CompressedCell(1, 1)}));
  const CCompressedMemoryDoubleArray trie(cycle.data.get(), cycle.size);
  uint32_t value = 0;
  EXPECT_EQ(trie.LongestMatch("aaaa", 4, value), 0u);  // bounded by the key
  std::vector<uint32_t> values;
  // Listing values has no text to limit it, so the reader must notice the cycle itself.
  EXPECT_THROW(trie.PrefixValues("", 0, values), CFormatException);

  // A plain block whose terminal's parents lead round in a circle.
  std::string plain;
  // The size is the 532 bytes of header and code map, three cells of 8 bytes and one 4-byte word
  // for the single value: 560.
  for (uint32_t value : {532u + 8 * 3 + 4, 1u, 1u, 3u, 1u}) {
    sgutil::AppendLittleEndian(plain, value, 4);
  }
  for (int b = 0; b < 256; ++b) sgutil::AppendLittleEndian(plain, uint16_t(b == 'a' ? 1 : -1), 2);
  // As pairs of base and check the cells are (1, -1), (0, 1) and (-2, 1). In this form the check
  // names the parent cell: cell 2 leads to cell 1, and cell 1 to itself.
  for (int32_t word : {1, -1, 0, 1, -2, 1}) sgutil::AppendLittleEndian(plain, uint32_t(word), 4);
  sgutil::AppendLittleEndian(plain, 2u, 4);
  const CExactBytes circle(plain);
  const CMemoryDoubleArray plainTrie(circle.data.get(), circle.size);
  EXPECT_THROW(plainTrie.GetKey(0), CFormatException);
}

TEST(DoubleArray, RefusesABadCodeMap) {
  struct Case {
    const char* name;
    uint32_t codeCount;
    int16_t codeOfA;
  };
  // Codes run from 1 to the code count, with -1 for no code, and there can be no more codes than
  // the 256 byte values. Each case breaks one of these rules.
  for (const Case& c : {Case{"code 0", 1, 0}, Case{"code above the count", 1, 2},
                        Case{"negative code", 1, -5}, Case{"code count above 256", 300, 1}}) {
    SCOPED_TRACE(c.name);
    const CExactBytes block(CompressedBlock({CompressedCell(1, -1)}, c.codeCount, c.codeOfA));
    EXPECT_THROW(CCompressedMemoryDoubleArray(block.data.get(), block.size), CFormatException);
  }
}

// "done", or the kind of exception the work threw with its text.
template <class Work>
std::string Outcome(Work&& work) {
  try {
    work();
    return "done";
  } catch (const CFormatException&) {
    return "format";
  } catch (const std::exception& e) {
    return std::string("other: ") + e.what();
  }
}

// Changed bytes anywhere in a block give answers or CFormatException, never
// a read outside the block.
TEST(DoubleArray, SurvivesDamagedBlocks) {
  CTries tries({"a", "ab", "abc", "b", "bcd", "c"});
  for (const CExactBytes* block : {tries.m_compressedBlock.get(), tries.m_plainBlock.get()}) {
    const bool plain = block == tries.m_plainBlock.get();
    const std::string good(block->data.get(), block->size);
    std::mt19937 random(99);
    for (int round = 0; round < 400; ++round) {
      std::string bad = good;
      for (int flips = 0; flips < 3; ++flips) {
        // The first 40 rounds hit the five header words and the first two codes, bytes 0 to 23;
        // later rounds hit only what follows the code map.
        const std::size_t at = round < 40 ? random() % 24 : 532 + random() % (good.size() - 532);
        bad[at] = static_cast<char>(random());
      }
      const CExactBytes copy(bad);
      SCOPED_TRACE(testing::Message() << (plain ? "plain" : "compressed") << " round " << round);
      std::unique_ptr<IDoubleArray> trie;
      auto open = [&] {
        if (plain) {
          trie = std::make_unique<CMemoryDoubleArray>(copy.data.get(), copy.size);
        } else {
          trie = std::make_unique<CCompressedMemoryDoubleArray>(copy.data.get(), copy.size);
        }
      };
      auto query = [&] {
        std::vector<uint32_t> values;
        Matches matches;
        uint32_t value;
        for (const char* text : {"", "abcd", "bcd", "ca", "zz"}) {
          const auto size = static_cast<uint32_t>(std::string(text).size());
          trie->AllMatches(text, size, matches);
          trie->PrefixValues(text, size, values);
          trie->Find(text, size, value);
        }
        if (plain) {
          // Only the plain form can answer GetKey; the compressed one would throw something other
          // than CFormatException and count as a failure. The cap of 10 bounds the loop when the
          // damaged value count is huge.
          for (uint32_t v = 0; v < trie->GetValueCount() && v < 10; ++v) trie->GetKey(v);
        }
      };
      EXPECT_THAT(Outcome(open), testing::AnyOf("done", "format"));
      if (trie != nullptr) {
        EXPECT_THAT(Outcome(query), testing::AnyOf("done", "format"));
      }
    }
  }
}

// A trie whose bases pass the compressed form's 24 bits is refused before
// anything is written.
class CFarBaseBuilder : public CCompressedDoubleArray {
 protected:
  int32_t FindBase(const std::vector<CChild>& children) override {
    const int32_t base = CCompressedDoubleArray::FindBase(children);
    // The first call gets 0x800000, or 8388608, one more than the largest signed 24-bit number.
    // The comma expression clears the flag first, so later calls keep the real base.
    return m_first ? (m_first = false, 0x800000) : base;
  }

 private:
  bool m_first = true;
};

TEST(DoubleArray, RefusesToWriteBasesBeyondTwentyFourBits) {
  CFarBaseBuilder builder;
  builder.Build({"a", "b"});
  uint32_t value = 0;
  EXPECT_EQ(builder.LongestMatch("b", 1, value), 1u);
  std::string block;
  TBasicStringStreamBuffer<char> buffer(block);
  TStream<char> stream(&buffer);
  EXPECT_THAT([&] { builder.WriteBlock(stream); },
              testing::ThrowsMessage<CLogicException>(testing::HasSubstr("8388607")));
  // An empty string proves that the bases are checked before the first byte goes out.
  EXPECT_EQ(block, "");
}

}  // namespace doublearray_test
}  // namespace sgutil::tests
