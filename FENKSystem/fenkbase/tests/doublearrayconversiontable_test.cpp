// The binary conversion table read from the bytes the table generator
// writes.

#include "sgutil/doublearray/doublearrayconversiontable.h"

#include <gtest/gtest.h>

#include <string>

#include "fenkres/conversiontablegenerater.h"
#include "fenksystem/standardsystem.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/stream.h"

namespace fenk {
namespace doublearrayconversiontable_test {

using sgutil::CDoubleArrayConversionTable;

// Writes the lines to a file of the test system, has the generator turn it into a binary table,
// and returns the table's bytes. The first callback answers 1 for whatever string it is given, the
// number with which the Select test finds the [L:DEU] value. The last one drops what the generator
// reports.
std::string Generate(fenksystem::CStandardFENKSystem& system, const std::string& lines) {
  const std::u16string file = system.Unit().WriteFile(u"map.txt", lines);
  std::string bytes;
  sgutil::TBasicStringStreamBuffer<char> buffer(bytes);
  sgutil::TStream<char> output(&buffer);
  CConversionTableGenerater generater([](const std::string&) -> uint16_t { return 1; },
                                      [] { return std::vector<std::string>{"Latin"}; });
  generater.Generate({file}, output, [](const std::u16string&, uint32_t, int32_t) {});
  return bytes;
}

// The key's bytes, two per unit, low byte first.
std::string Key(const std::u16string& units) {
  std::string bytes;
  for (const char16_t unit : units) {
    // 0x1234 becomes the bytes 34 12.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST(DoubleArrayConversionTable, MatchesKeysAndSelectsValues) {
  fenksystem::CStandardFENKSystem system;
  const std::string bytes = Generate(system, "41h = 61h | [L:DEU]62h,63h\n41h,42h = 64h\n");
  const CDoubleArrayConversionTable table(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                          CDoubleArrayConversionTable::EDirection::kToFENK);
  // The key runs on past the longest entry: both A and AB match, and the longer one wins with 4
  // bytes, leaving C unread.
  const std::string ab = Key(u"\x0041\x0042\x0043");
  sgutil::CTextData key(ab.data(), static_cast<uint32_t>(ab.size()));
  uint32_t node = 0;
  EXPECT_EQ(table.Match(key, node), 4u);
  EXPECT_EQ(table.GetValueCount(node), 1u);
  std::u16string value;
  EXPECT_EQ(table.AppendValue(node, 0, value), 1u);
  EXPECT_EQ(value, u"d");

  const std::string a = Key(u"\x0041");
  // Only the two bytes of A are handed over, so node now stands for the entry with two values, 61h
  // at index 0 and 62h,63h at index 1.
  EXPECT_EQ(table.Match(sgutil::CTextData(a.data(), 2), node), 2u);
  EXPECT_EQ(table.GetValueCount(node), 2u);
  uint32_t chosen = 99;
  EXPECT_TRUE(table.Select(node, 1, 0xFF, 0xFF, chosen));
  EXPECT_EQ(chosen, 1u);
  // With 2 neither value is chosen, not even the one without a condition.
  EXPECT_FALSE(table.Select(node, 2, 0xFF, 0xFF, chosen));
  // AppendValue adds to the string, which still holds the "d" from above.
  value.clear();
  table.AppendValue(node, 1, value);
  EXPECT_EQ(value, u"bc");
}

// A longer key that begins with a unit is found, also under a condition
// on the unit that follows.
TEST(DoubleArrayConversionTable, TellsWhetherALongerKeyBeginsWithAUnit) {
  fenksystem::CStandardFENKSystem system;
  // A is a key and also begins a longer one, B is only a key, C only begins one, and D occurs only
  // as the last unit of a key.
  const std::string bytes =
      Generate(system, "41h = 61h\n41h,301h = E1h\n42h = 62h\n43h,1234h,44h = 65h\n");
  const CDoubleArrayConversionTable table(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                          CDoubleArrayConversionTable::EDirection::kToFENK);
  // The condition is asked about the unit that would come next in the longer key. After A that is
  // 0x0301, so isMark accepts it and isNoMark does not.
  const auto isMark = [](char16_t unit) { return unit == 0x0301; };
  const auto isNoMark = [](char16_t unit) { return unit != 0x0301; };
  EXPECT_TRUE(table.HasLongerKey(u'A', nullptr));
  EXPECT_TRUE(table.HasLongerKey(u'A', isMark));
  EXPECT_FALSE(table.HasLongerKey(u'A', isNoMark));
  EXPECT_FALSE(table.HasLongerKey(u'B', nullptr));
  EXPECT_TRUE(table.HasLongerKey(u'C', isNoMark));  // C has no key of its own
  EXPECT_FALSE(table.HasLongerKey(u'D', nullptr));
  // A key of several units.
  EXPECT_FALSE(table.HasLongerKey(u"A\u0301", 2, nullptr));
  EXPECT_TRUE(table.HasLongerKey(u"C\u1234", 2, nullptr));
  // The unit after C and 0x1234 is D, which is not the mark.
  EXPECT_FALSE(table.HasLongerKey(u"C\u1234", 2, isMark));
  // This is the whole key, and nothing in the table goes beyond it.
  EXPECT_FALSE(table.HasLongerKey(u"C\u1234D", 3, nullptr));
}

// FENK sources skip attribute codes inside a key; the search over bytes in
// memory and the one through the key interface agree on every row.
TEST(DoubleArrayConversionTable, FENKKeysSkipAttributeCodesInBothSearches) {
  fenksystem::CStandardFENKSystem system;
  const std::string bytes = Generate(system, "41h,42h = 64h\n41h = 61h\n");
  const CDoubleArrayConversionTable table(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                          CDoubleArrayConversionTable::EDirection::kFromFENK);
  const struct {
    std::u16string source;
    // Bytes matched, counting skipped codes that lie before or inside the key but not those after
    // it. A, 0xFB53, B gives 6, while A, 0xFB53 alone gives 2. 0xFB54 is not skipped, so that row
    // falls back to the key A with 2 bytes. 0 means no key matched.
    uint32_t length;
  } rows[] = {
      {u"\x0041\x0042", 4},
      {u"\x0041\xFB53\x0042", 6},
      {u"\x0041\xFC40\xFBD2\x0042", 8},
      {u"\x0041\xFB54\x0042", 2},
      {u"\x0041\xFB53", 2},
      {u"\xFB56\x0041\x0042", 6},
      {u"\x0042", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(Key(row.source)));
    const std::string key = Key(row.source);
    // Also with an odd byte after the key, which no code covers.
    const auto size0 = static_cast<uint32_t>(key.size());
    // For the two-code row the sizes are 4 and 5; the fifth byte must change neither the length
    // nor the node.
    for (const uint32_t size : {size0, size0 + 1}) {
      std::string padded = key;
      padded.resize(size, '\x7F');
      uint32_t inMemory = 0;
      uint32_t viaKey = 0;
      EXPECT_EQ(table.Match(padded.data(), size, inMemory), row.length);
      EXPECT_EQ(table.Match(sgutil::CTextData(padded.data(), size), viaKey), row.length);
      // Equal lengths are not enough: both searches must also end at the same node, since the
      // values are looked up by it.
      EXPECT_EQ(inMemory, viaKey);
    }
  }
}

TEST(DoubleArrayConversionTable, RefusesEveryTruncation) {
  fenksystem::CStandardFENKSystem system;
  const std::string bytes = Generate(system, "41h = 61h | [L:DEU]62h\n42h = 63h\n");
  // Each shorter prefix is tried, from no bytes at all to one byte less than the full table, and
  // the constructor itself must throw, so no table is ever made from partial data.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_THROW(CDoubleArrayConversionTable(bytes.data(), static_cast<uint32_t>(size),
                                             CDoubleArrayConversionTable::EDirection::kFromFENK),
                 sgutil::CFormatException);
  }
}

}  // namespace doublearrayconversiontable_test
}  // namespace fenk
