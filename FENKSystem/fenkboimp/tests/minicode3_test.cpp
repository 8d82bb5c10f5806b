// The collation dictionary's code table: unpacking of the packed bytes and
// decoding of symbols, against tables made by the test writer.

#include "fenkboimp/internal/minicode3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecwriters/bitwriter.h"
#include "fenkboimp/internal/unpackcodetable.h"
#include "fenkunit/collationdictionarywriter.h"

namespace {

using codecwriters::CBitWriter;
using fenk::UnpackCodeTable;
using fenkunit::CCodeTableEncoder;
using fenkunit::SCodeTableLevel;
using Table = fenk::CStringCompare::minicode3;

std::vector<uint8_t> Bytes(const CBitWriter& bits) {
  const std::string bytes = bits.GetBytes();
  return {bytes.begin(), bytes.end()};
}

TEST(UnpackCodeTableTest, OneLiteralByteIsPackedAsSpelledOut) {
  // Selector 0 (7-bit fields): P = 12 bits, U = 1 byte, then operation 5
  // (bits 1010 read first to last) and the byte 0x41.
  const std::vector<uint8_t> expected = {0, 0, 0, 0, 0xC0, 0x08, 0x54, 0x10};
  const std::vector<uint8_t> data = {0x41};
  EXPECT_EQ(fenkunit::PackCodeTable(data, 0), expected);
  std::vector<uint8_t> out;
  // The operations start at bit 50, after 32 leading bits, the selector and two 7-bit fields.
  // Values go in lowest bit first: P = 12 puts 0xC into the high half of byte 4, and U = 1 starts
  // at bit 3 of byte 5, giving 0x08.
  ASSERT_TRUE(UnpackCodeTable(expected, 32 + 4 + 14, 12, 1, out));
  EXPECT_EQ(out, data);
}

TEST(UnpackCodeTableTest, DeinterleaveJoinsTheNibblesOfFourQuarters) {
  // Eight stored bytes A0 A1 B0 B1 C0 C1 D0 D1 and a tail byte.
  const std::vector<uint8_t> stored = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x77};
  CBitWriter bits;
  // Value 14 in 5 bits opens a run of literal bytes. Its length follows less 3, so nine bytes are
  // written as 6.
  bits.Write(14, 5);
  bits.Write(stored.size() - 3, 4);
  for (uint8_t byte : stored) bits.Write(byte, 8);
  std::vector<uint8_t> out;
  ASSERT_TRUE(UnpackCodeTable(Bytes(bits), 0, bits.GetBitCount(), 9, out));
  // The quarters' first bytes, 12 56 9A DE, make four output bytes: the high nibbles of D0 and C0
  // give D9, those of A0 and B0 give 15, and the low nibbles give EA and 26. The tail byte lies
  // outside the quarters and stays as it is.
  EXPECT_EQ(out, (std::vector<uint8_t>{0xD9, 0x15, 0xEA, 0x26, 0xFB, 0x37, 0x0C, 0x48, 0x77}));
  EXPECT_EQ(fenkunit::InterleaveCodeTable(out), stored);
}

struct SOperationCase {
  const char* name;
  std::vector<std::pair<uint32_t, unsigned>> fields;  // value, width
  std::vector<uint8_t> expected;                      // before the de-interleave; empty: fails
  uint32_t size = 0;                                  // 0: the expected length
};

// The length is stored less 3 in 4 bits, so a text must have 3 to 18 bytes; a shorter one makes
// the unsigned subtraction wrap.
std::vector<std::pair<uint32_t, unsigned>> Literal(std::string_view text) {
  std::vector<std::pair<uint32_t, unsigned>> fields = {{14, 5},
                                                       {static_cast<uint32_t>(text.size() - 3), 4}};
  for (char c : text) fields.push_back({static_cast<uint8_t>(c), 8});
  return fields;
}

std::vector<std::pair<uint32_t, unsigned>> Join(
    std::vector<std::pair<uint32_t, unsigned>> a,
    const std::vector<std::pair<uint32_t, unsigned>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(UnpackCodeTableTest, OperationsBuildTheBytesTheyDescribe) {
  // The recent list starts as the bytes 0 to 26. After a new X in front it reads X, 0, 1 and so on
  // to 25, so recent 26 then gives 25.
  const std::vector<SOperationCase> cases = {
      {"recent 0 on an empty output is byte 0", {{2, 4}}, {0}},
      {"a byte copy on an empty output starts with the first recent byte",
       {{30, 6}, {1, 1}},
       {0, 0}},
      {"copy of 3 bytes from 4 back",
       Join(Literal("ABCD"), {{0, 2}, {0, 2}, {0, 4}}),
       {'A', 'B', 'C', 'D', 'A', 'B', 'C'}},
      {"copy of 2-byte units repeated",
       Join(Literal("xAB"), {{13, 5}, {0, 2}, {1, 1}}),
       {'x', 'A', 'B', 'A', 'B', 'A', 'B'}},
      // 'X' is new: byte 26 drops out of the recent list; writing 26 again
      // puts it back in front, where recent 0 finds it.
      {"a new byte drops the oldest recent byte",
       {{5, 4}, {'X', 8}, {5, 4}, {26, 8}, {2, 4}, {22, 6}},
       {'X', 26, 26, 'X'}},
      {"recent 26 after one new byte is byte 25", {{5, 4}, {'X', 8}, {11, 5}, {15, 4}}, {'X', 25}},
      {"a copy from before the output's start fails",
       Join(Literal("ABC"), {{0, 2}, {3, 2}, {0, 4}}),
       {}},
      {"writing beyond the unpacked size fails", Literal("ABCDE"), {}, 4},
      {"bits that end before the size is reached fail", Literal("ABC"), {}, 5},
  };
  for (const SOperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    CBitWriter bits;
    for (const auto& [value, width] : c.fields) bits.Write(value, width);
    const uint32_t size = c.size != 0 ? c.size : static_cast<uint32_t>(c.expected.size());
    std::vector<uint8_t> out;
    const bool ok = UnpackCodeTable(Bytes(bits), 0, bits.GetBitCount(), size, out);
    // The unpacker hands back de-interleaved bytes, so they are interleaved again to compare them
    // in the order the operations wrote them. A refusal becomes an empty vector, matching a case
    // that must fail.
    EXPECT_EQ(ok ? fenkunit::InterleaveCodeTable(out) : std::vector<uint8_t>{}, c.expected);
  }
}

struct STableCase {
  const char* name;
  std::vector<SCodeTableLevel> levels;
};

TEST(MiniCode3Test, DecodesWhatTheWriterEncodesAtEveryLevel) {
  // A level's number is how many bits it adds, and the codes it leaves unused run on into the next
  // level. With three levels, 1 bit leaves one code after a; 2 more bits make four, of which b and
  // c take two; 1 more bit doubles the other two into the codes of d to g.
  const std::vector<STableCase> cases = {
      {"one full level: every code is its symbol number",
       {{3, {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"}}}},
      {"two levels", {{2, {u"a", u"bc"}}, {3, {u"d", u"e", u"fgh", u"i"}}}},
      {"three levels, the last one full",
       {{1, {u"a"}}, {2, {u"b", u"c"}}, {1, {u"d", u"e", u"f", u"g"}}}},
      {"a level without symbols", {{1, {u"a"}}, {1, {}}, {2, {u"b", u"cd", u"e"}}}},
  };
  for (STableCase c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> packed =
        fenkunit::PackCodeTable(fenkunit::MakeCodeTableData(c.levels));
    const Table table(packed);
    ASSERT_TRUE(table.IsLoaded());
    const CCodeTableEncoder encoder(c.levels);
    std::u16string text;
    for (const auto& level : c.levels) {
      for (const auto& symbol : level.symbols) text += symbol;
    }
    text += text;
    CBitWriter bits;
    ASSERT_TRUE(encoder.Encode(text, bits));
    const std::vector<uint8_t> stream = Bytes(bits);
    uint64_t position = 0;
    std::vector<char16_t> out;
    // The count is in characters, not symbols: fgh counts as 3. The position must stop at the last
    // bit written, not at the end of its byte.
    ASSERT_TRUE(table.Decode(stream, position, out, text.size()));
    EXPECT_EQ(std::u16string(out.begin(), out.end()), text);
    EXPECT_EQ(position, bits.GetBitCount());
    // Past the end of the bits there is nothing more to decode.
    EXPECT_FALSE(table.Decode(stream, position, out, 8 * stream.size()));
  }
}

TEST(MiniCode3Test, HeaderFieldsAre7BitsForSelector0And24ForSelector15) {
  std::vector<SCodeTableLevel> levels = {{1, {u"a", u"bc"}}};
  const auto data = fenkunit::MakeCodeTableData(levels);
  for (unsigned selector : {0u, 15u}) {
    const auto packed = fenkunit::PackCodeTable(data, selector);
    EXPECT_EQ(packed[4] & 0x0F, selector);
    EXPECT_TRUE(Table(packed).IsLoaded()) << selector;
  }
}

TEST(MiniCode3Test, InconsistentTablesAreNotLoaded) {
  auto pack = [](std::vector<uint8_t> data) { return fenkunit::PackCodeTable(data); };
  std::vector<SCodeTableLevel> levels = {{2, {u"a", u"bc", u"d"}}};
  // Symbols are grouped by length, the two of one character before bc, which is why d precedes b.
  // Byte 0 is the level's width, byte 2 starts the count and byte 4 the first group's size; the
  // cases below overwrite these.
  const auto good = fenkunit::MakeCodeTableData(levels);
  // widths 2 0 | n = 3 | groups 2, 1 | codes a d b c
  ASSERT_EQ(good.size(), 2u + 2 + 4 + 8);
  auto with = [&](std::size_t offset, uint8_t value) {
    auto data = good;
    data[offset] = value;
    return data;
  };
  EXPECT_TRUE(Table(pack(good)).IsLoaded());
  EXPECT_FALSE(Table(pack(with(2, 5))).IsLoaded()) << "more symbols than 2-bit codes";
  EXPECT_FALSE(Table(pack(with(4, 4))).IsLoaded()) << "group sizes overshoot the count";
  EXPECT_FALSE(Table(pack(with(0, 33))).IsLoaded()) << "a code wider than 32 bits";
  auto longer = good;
  longer.push_back(0);
  longer.push_back(0);
  EXPECT_FALSE(Table(pack(longer)).IsLoaded()) << "codes left over after the symbols";
  EXPECT_FALSE(Table(pack(std::vector<uint8_t>(good.begin(), good.end() - 2))).IsLoaded())
      << "codes missing";
  EXPECT_FALSE(Table(pack({})).IsLoaded()) << "no levels";
  const auto packed = pack(good);
  // Tries all proper prefixes, from the empty one to one byte short.
  for (std::size_t n = 0; n < packed.size(); ++n) {
    EXPECT_FALSE(Table(std::span(packed).first(n)).IsLoaded()) << "cut at " << n;
  }
}

TEST(MiniCode3Test, BitsThatSpellNoSymbolAreRefused) {
  // Two levels of 1 bit, one symbol each: the code 11 is no symbol.
  std::vector<SCodeTableLevel> levels = {{1, {u"a"}}, {1, {u"b"}}};
  const Table table(fenkunit::PackCodeTable(fenkunit::MakeCodeTableData(levels)));
  ASSERT_TRUE(table.IsLoaded());
  // Bits are read from the lowest up: 1 0 is b, 0 is a, and the 1 1 at bit 3 fails.
  const std::vector<uint8_t> stream = {0b11001};  // b, a, then 11
  uint64_t position = 0;
  std::vector<char16_t> out;
  ASSERT_TRUE(table.Decode(stream, position, out, 2));
  EXPECT_EQ(std::u16string(out.begin(), out.end()), u"ba");
  EXPECT_FALSE(table.Decode(stream, position, out, 1));
}

}  // namespace
