/*
 * Tests the record table block from both ends: the bytes the writer lays out, and what the reader
 * makes of blocks that are whole, cut short or altered. Write turns typed records into a block in
 * memory, CExactCopy gives the block an allocation of its own size, and ReadEverything walks it
 * through CRecordTable. A block is a header of seven words, the field types, a key map, one
 * permutation per key, the record ends and then the records. Wrong indexes or field types in a
 * reader call must end in CLogicException, damaged bytes in CFormatException.
 */
#include "sgutil/streams/recordtable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "sgutil/core/any.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/recordtablewriter.h"
#include "sgutil/streams/stream.h"

namespace sgutil::tests {
namespace {

using StringList = std::vector<std::string>;
using IntList = std::vector<int32_t>;
using Records = std::vector<std::vector<any>>;

// Writes the table into a local string through a stream. When size is given it receives the length
// the writer reports, so that a test can set it against the bytes really produced.
std::string Write(const std::vector<uint32_t>& types, const std::vector<uint32_t>& keys,
                  const Records& records, uint32_t* size = nullptr) {
  std::string block;
  TBasicStringStreamBuffer<char> buffer(block);
  TStream<char> stream(&buffer);
  const uint32_t written = WriteRecordTable(types, keys, records, stream);
  if (size != nullptr) *size = written;
  return block;
}

// Builds a little-endian word from its top byte down, whatever the host's byte order: 15 00 00 00
// in hexadecimal gives 21. The cast keeps a char above 0x7F from being sign-extended over the
// higher bytes.
uint32_t Word(const std::string& block, std::size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(block[offset + i]);
  return value;
}

// A copy in an allocation of its exact size, so that the address sanitizer
// sees any read past the block.
struct CExactCopy {
  explicit CExactCopy(const std::string& bytes)
      : data(std::make_unique<char[]>(bytes.size())), size(uint32_t(bytes.size())) {
    // Length 0 works too: the array has no elements and nothing is copied. The empty prefix in the
    // truncation test needs this.
    std::memcpy(data.get(), bytes.data(), bytes.size());
  }
  // A table hands out pointers into this memory, so the copy must outlive the table and the fields
  // taken from it.
  std::unique_ptr<char[]> data;
  uint32_t size;
};

// Reads every field and list element of a block the way its users do;
// returns a text of what it read.
std::string ReadEverything(const CRecordTable& table) {
  std::string text;
  for (uint32_t r = 0; r < table.GetRecordCount(); ++r) {
    for (uint32_t f = 0; f < table.GetFieldCount(); ++f) {
      const char* field = table.GetField(r, f);
      switch (table.GetFieldType(f)) {
        case kRecordFieldString:
          text += field;
          break;
        case kRecordFieldInteger: {
          int32_t value;
          // Fields are packed without padding, so an integer behind a string may lie at an odd
          // address. Copying its bytes avoids a misaligned access.
          std::memcpy(&value, field, 4);
          text += std::to_string(value);
          break;
        }
        case kRecordFieldStringList:
          for (uint32_t i = 0; i < table.GetListCount(r, f); ++i) {
            text += std::string(table.GetListElement(r, f, i), table.GetListElementLength(r, f, i));
            text += ',';
          }
          break;
        // Integer lists, doubles and unknown types are located by GetField but not decoded. They
        // add only their bar, which explains the runs of bars in the expected text.
        default:
          break;
      }
      text += '|';
    }
  }
  return text;
}

// What reading a whole block gives: "read", or the kind of exception it
// threw with its text.
std::string OutcomeOfReading(const CExactCopy& copy) {
  // Construction and reading both sit inside the try, so a refusal at either point counts as the
  // same outcome.
  try {
    ReadEverything(CRecordTable(copy.data.get(), copy.size));
    return "read";
  } catch (const CFormatException&) {
    return "format";
  } catch (const std::exception& e) {
    return std::string("other: ") + e.what();
  }
}

TEST(RecordTableWriter, LaysOutAListFieldWithItsEnds) {
  uint32_t size = 0;
  const std::string block =
      Write({kRecordFieldStringList}, {}, {{StringList{"b"}}, {StringList{"a", "cc"}}}, &size);
  ASSERT_EQ(block.size(), size);
  // Header, 1 field type, 1 key map entry, no permutation, 2 record ends.
  EXPECT_EQ(Word(block, 0), 28u + 8 + 8 + 21);
  // The next two words are the field count and the record count. Then come the offsets of the
  // field types (28), the key map (32), the record ends (36) and the records (44); each entry of
  // these tables takes 4 bytes.
  EXPECT_EQ(Word(block, 4), 1u);
  EXPECT_EQ(Word(block, 8), 2u);
  EXPECT_EQ(Word(block, 12), 28u);
  EXPECT_EQ(Word(block, 16), 32u);
  EXPECT_EQ(Word(block, 20), 36u);
  EXPECT_EQ(Word(block, 24), 44u);
  EXPECT_EQ(Word(block, 28), 2u);
  EXPECT_EQ(Word(block, 32), 0xFFFFFFFFu);
  // Record ends count from the start of the record data: record 0 takes 8 bytes and record 1 the
  // next 13, which makes 21.
  EXPECT_EQ(Word(block, 36), 8u);
  EXPECT_EQ(Word(block, 40), 21u);
  // Record 0: field end 6; count 1, element end 2, "b\0".
  EXPECT_EQ(block.substr(44, 8), std::string("\x06\x00\x01\x00\x02\x00"
                                             "b\0",
                                             8));
  // Field end 11 counts from behind the 2-byte index: 2 bytes of count, 4 of element ends and 5 of
  // text. The element ends 2 and 5 include each terminator.
  EXPECT_EQ(block.substr(52), std::string("\x0B\x00\x02\x00\x02\x00\x05\x00"
                                          "a\0cc\0",
                                          13));
}

TEST(RecordTableWriter, SortsEachKeyFieldIntoARecordPermutation) {
  struct Case {
    const char* name;
    uint32_t type;
    std::vector<any> values;
    // Entry i names the record at place i of the sorted sequence. For 5, -7, 0 that is 1, 2, 0.
    std::vector<uint32_t> order;
  };
  // Not-a-number is unordered against every double, so a bare less-than would give the sort no
  // consistent order. The expected result puts both of them last, in record order.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"lists", kRecordFieldStringList, {StringList{"b"}, StringList{"a", "cc"}}, {1, 0}},
      {"strings as unsigned bytes, prefix first",
       kRecordFieldString,
       {std::string("\xFF"), std::string("ab"), std::string("a"), std::string("")},
       {3, 2, 1, 0}},
      {"integers", kRecordFieldInteger, {int32_t{5}, int32_t{-7}, int32_t{0}}, {1, 2, 0}},
      {"integer lists",
       kRecordFieldIntegerList,
       {IntList{2}, IntList{1, 9}, IntList{1}, IntList{}},
       {3, 2, 1, 0}},
      {"doubles, not-a-number last",
       kRecordFieldDouble,
       {nan, 2.5, -1.0, nan, 0.0},
       {2, 4, 1, 0, 3}},
      {"equal keys keep their order",
       kRecordFieldInteger,
       {int32_t{1}, int32_t{0}, int32_t{1}, int32_t{0}},
       {1, 3, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Records records;
    // The string in front makes the sorted field number 1 but key number 0, so mixing up the two
    // numberings would show.
    for (const any& value : c.values) records.push_back({std::string("x"), value});
    const std::string block = Write({kRecordFieldString, c.type}, {1}, records);
    EXPECT_EQ(Word(block, 28 + 8), 0xFFFFFFFFu);  // field 0 is no key
    EXPECT_EQ(Word(block, 28 + 12), 0u);          // field 1 is key 0
    std::vector<uint32_t> order;
    // The permutation starts at 44: 28 bytes of header, 8 for two field types and 8 for two key
    // map entries.
    for (std::size_t i = 0; i < c.values.size(); ++i) order.push_back(Word(block, 44 + 4 * i));
    EXPECT_EQ(order, c.order);
  }
}

TEST(RecordTableWriter, WritesNothingForNoRecords) {
  // Starts at 1 so that the 0 checked below must come from the writer.
  uint32_t size = 1;
  EXPECT_EQ(Write({kRecordFieldString}, {0}, {}, &size), "");
  EXPECT_EQ(size, 0u);
}

TEST(RecordTableWriter, RejectsWhatItCannotStoreBeforeWritingAnything) {
  struct Case {
    const char* name;
    std::vector<uint32_t> types;
    std::vector<uint32_t> keys;
    Records records;
    bool badCast;
  };
  // One such string fits a 16-bit field end, but two in a record make over 80000 bytes. Likewise
  // 16384 integers need 65536 bytes, one more than the limit, before their count is added.
  const std::string big(40000, 'x');
  const std::vector<Case> cases = {
      {"field data over 65535 bytes", {0, 0}, {}, {{big, big}}, false},
      {"a list over 65535 bytes", {2}, {}, {{StringList(30000, "ab")}}, false},
      {"an integer list over 65535 bytes", {3}, {}, {{IntList(16384)}}, false},
      {"a key type without order", {7}, {0}, {{int32_t{1}}}, false},
      {"a key field that does not exist", {0}, {1}, {{std::string("a")}}, false},
      {"a record with too few values", {0, 1}, {}, {{std::string("a")}}, false},
      {"a value of another type", {1}, {}, {{std::string("1")}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string block;
    TBasicStringStreamBuffer<char> buffer(block);
    TStream<char> stream(&buffer);
    if (c.badCast) {
      EXPECT_THROW(WriteRecordTable(c.types, c.keys, c.records, stream), bad_any_cast);
    } else {
      EXPECT_THROW(WriteRecordTable(c.types, c.keys, c.records, stream), CLogicException);
    }
    EXPECT_EQ(block, "");
  }
}

TEST(RecordTable, ReadsBackEveryFieldType) {
  const std::vector<uint32_t> types = {kRecordFieldString,     kRecordFieldInteger,
                                       kRecordFieldStringList, kRecordFieldIntegerList,
                                       kRecordFieldDouble,     9};
  const Records records = {
      {std::string("first"), int32_t{-3}, StringList{"abcd", ""}, IntList{7, -8}, 1.5, 0},
      {std::string(""), int32_t{70000}, StringList{}, IntList{}, -0.25, 0},
  };
  const CExactCopy block(Write(types, {0, 1}, records));
  const CRecordTable table(block.data.get(), block.size);
  EXPECT_EQ(table.GetSize(), block.size);
  EXPECT_EQ(table.GetRecordCount(), 2u);
  ASSERT_EQ(table.GetFieldCount(), 6u);
  EXPECT_EQ(table.GetFieldType(3), kRecordFieldIntegerList);
  // Each list element is followed by a comma, so "abcd" and the empty string give "abcd,,".
  EXPECT_EQ(ReadEverything(table),
            "first|-3|abcd,,||||"
            "|70000|||||");

  // Record 0, field 0 starts right after record 0's index of 6 field ends.
  EXPECT_EQ(table.GetField(0, 0),
            block.data.get() + Word(std::string(block.data.get(), 28), 24) + 12);
  EXPECT_EQ(table.GetListCount(0, 2), 2u);
  EXPECT_EQ(table.GetListElementLength(0, 2, 0), 4u);  // stored as 5 bytes
  EXPECT_EQ(table.GetListElementLength(0, 2, 1), 0u);
  const char* integers = table.GetField(0, 3);
  int32_t second;
  // Skips the 2-byte count and the first integer; an integer list stores no element ends.
  std::memcpy(&second, integers + 2 + 4, 4);
  EXPECT_EQ(second, -8);
  double number;
  std::memcpy(&number, table.GetField(1, 4), 8);
  EXPECT_EQ(number, -0.25);

  EXPECT_EQ(table.GetListCount(1, 2), 0u);
  EXPECT_THROW(table.GetListElement(1, 2, 0), CLogicException);
  EXPECT_THROW(table.GetListElementLength(1, 2, 0), CLogicException);
  // An index equal to the count is already refused, and so are list calls on a string or integer
  // field.
  EXPECT_THROW(table.GetListElement(0, 2, 2), CLogicException);
  EXPECT_THROW(table.GetListCount(0, 0), CLogicException);
  EXPECT_THROW(table.GetListElement(0, 1, 0), CLogicException);
  EXPECT_THROW(table.GetField(2, 0), CLogicException);
  EXPECT_THROW(table.GetField(0, 6), CLogicException);
  EXPECT_THROW(table.GetFieldType(6), CLogicException);
}

// Every proper prefix of a block, and every single changed byte, is either
// read or refused with CFormatException; nothing reads outside the bytes.
TEST(RecordTable, RefusesTruncatedAndDamagedBlocks) {
  const std::string good =
      Write({kRecordFieldString, kRecordFieldStringList, kRecordFieldInteger}, {0},
            {{std::string("alpha"), StringList{"x", "yz"}, int32_t{1}},
             {std::string("be"), StringList{"", "q"}, int32_t{2}}});
  for (std::size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE(testing::Message() << "prefix of " << length);
    const CExactCopy copy(good.substr(0, length));
    // No field is read here, so the constructor alone has to refuse each prefix, the empty one
    // included.
    EXPECT_THROW(CRecordTable(copy.data.get(), copy.size), CFormatException);
  }
  int refused = 0;
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (uint8_t change : {0x01, 0x80, 0xFF}) {
      SCOPED_TRACE(testing::Message() << "byte " << at << " ^ " << int(change));
      std::string bad = good;
      bad[at] = static_cast<char>(bad[at] ^ change);
      const std::string outcome = OutcomeOfReading(CExactCopy(bad));
      // A changed letter inside a string still makes a valid block, so "read" is a proper outcome.
      // Any other exception is not.
      EXPECT_THAT(outcome, testing::AnyOf("read", "format"));
      refused += outcome == "format";
    }
  }
  // Without this floor the loop would also pass for a reader that accepts everything.
  EXPECT_GT(refused, 100);
}

TEST(RecordTable, RefusesABlockLargerThanItsBytes) {
  std::string block = Write({kRecordFieldString}, {}, {{std::string("a")}});
  const CExactCopy copy(block);
  EXPECT_NO_THROW(CRecordTable(copy.data.get(), copy.size));
  EXPECT_THROW(CRecordTable(copy.data.get(), copy.size - 1), CFormatException);
  // This is the low byte of the record ends' offset: 36 becomes 127, while the whole block has
  // only 44 bytes.
  block[20] = '\x7F';  // the record-end table far outside
  const CExactCopy moved(block);
  EXPECT_THROW(CRecordTable(moved.data.get(), moved.size), CFormatException);
}

}  // namespace
}  // namespace sgutil::tests
