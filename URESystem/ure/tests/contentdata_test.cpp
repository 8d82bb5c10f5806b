// Content blocks of multimedia items: finding the data entry among tagged
// entries, the three item layouts with the four link-target kinds, and
// blocks whose counts and lengths promise more than the bytes hold.

#include "ure/multimedia/contentdata.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "librarywriter/bytes.h"
#include "librarywriter/contentblockwriter.h"
#include "sgutil/core/exception.h"

namespace {

using namespace librarywriter;

// The length is passed explicitly because the blocks contain zero bytes, so nothing could find
// their end by looking for a terminator. The function itself copies nothing and hands over a
// pointer into the caller's string, which must exist for as long as the reader looks at it.
ure::CTaggedDataReader Reader(const std::string& block) {
  return ure::CTaggedDataReader(block.data(), static_cast<uint32_t>(block.size()));
}

TEST(ContentBlockWriter, WritesTheTaggedLayout) {
  // The expected bytes are the 16-bit value 0x0102 with its low byte first, the entry count 2,
  // then a tag byte, a 32-bit length and the content for each entry. An empty item list is just a
  // 32-bit zero count, so the second entry has length 4. The sum is 3 + (1 + 4 + 3) + (1 + 4 + 4)
  // = 20, given as the literal's size because the zeros would otherwise end it early.
  const std::string block = ContentBlock(0x0102, {{5, "xyz"}, {0, ItemList({})}});
  EXPECT_EQ(block, std::string("\x02\x01\x02"
                               "\x05\x03\x00\x00\x00xyz"
                               "\x00\x04\x00\x00\x00\x00\x00\x00\x00",
                               20));
}

TEST(TaggedDataReader, FindsTheDataEntryAfterSkippedOnes) {
  struct Case {
    const char* name;
    std::string block;
    bool found;
  };
  // Tag 0 marks the data entry. In the skip case the first entry claims 100 bytes where one is
  // present, so the promised second entry cannot be reached. The short header is a single byte,
  // less than the 16-bit value alone needs. Both have to end as "not found" and not as an
  // exception.
  const std::vector<Case> cases = {
      {"no entries", ContentBlock(7, {}), false},
      {"tag 5 then tag 0", ContentBlock(7, {{5, "abc"}, {0, ItemList({})}}), true},
      {"only other tags", ContentBlock(7, {{1, "a"}, {2, ""}}), false},
      // The count says one entry: the data entry behind it is not walked to.
      {"count stops the walk", U16(7) + U8(1) + U8(4) + U32(1) + "q" + U8(0) + U32(4) + U32(0),
       false},
      {"skip past the end", U16(7) + U8(2) + U8(4) + U32(100) + "q", false},
      {"short header", std::string("\x01", 1), false},
  };
  for (const Case& c : cases) {
    // Both calls go to the same reader, so asking for the items must still give the right answer
    // after FindDataEntry has already walked the entries. A null list stands for "no data entry".
    ure::CTaggedDataReader reader = Reader(c.block);
    EXPECT_EQ(reader.FindDataEntry(), c.found) << c.name;
    EXPECT_EQ(reader.GetMultipleLinkItems() == nullptr, !c.found) << c.name;
  }
}

TEST(TaggedDataReader, ReadsMultipleLinkItemsWithEveryTargetKind) {
  // The items lie one behind another without an index, so a target read with the wrong length
  // would shift everything after it. That is why number items follow the variable and unknown
  // kinds, and why the last title and number are checked further down.
  const std::string items = ItemList({
      MultipleLinkItem(u"T0", u"L0", 1, {10, 20}, NumberTarget(0x01020304)),
      MultipleLinkItem(u"T1", u"", 0, {}, TextTarget(u"http://x")),
      MultipleLinkItem(u"", u"L2", 2, {3}, PlaceTarget(70000, 5, 0x1234, 9)),
      MultipleLinkItem(u"T3", u"L3", 0, {},
                       CitationTarget({std::string("\x01\x02\x03\x04\x05", 5)})),
      MultipleLinkItem(u"T4", u"", 0, {}, CitationTarget({})),
      // An unknown kind carries nothing: the next item starts behind it.
      MultipleLinkItem(u"T5", u"", 0, {}, UnknownTarget(7)),
      MultipleLinkItem(u"T6", u"", 0, {}, NumberTarget(6)),
  });
  // The block and the reader are temporaries that are gone after this statement, while the list is
  // used to the end of the test. The list therefore must not depend on the memory of either. The
  // entry with tag 3 in front makes the reader skip before it finds the items.
  auto list = Reader(ContentBlock(1, {{3, "zz"}, {0, items}})).GetMultipleLinkItems();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 7u);

  const ure::CMultipleLinkItem first = list->GetItem(0);
  EXPECT_EQ(first.title, u"T0");
  EXPECT_EQ(first.label, u"L0");
  EXPECT_EQ(first.flag, 1);
  EXPECT_EQ(first.numbers, (std::vector<uint16_t>{10, 20}));
  EXPECT_EQ(first.target.kind, 0);
  // Four different bytes make a mistake in byte order visible.
  EXPECT_EQ(first.target.number, 0x01020304u);

  EXPECT_EQ(list->GetItem(1).target.text, u"http://x");
  // 70000 does not fit in 16 bits, so it checks that number32 is read at full width. The 16-bit
  // part of a place arrives in number, the same field that a number target fills; kind tells the
  // two apart.
  const ure::CContentLinkTarget place = list->GetItem(2).target;
  EXPECT_EQ(place.kind, 2);
  EXPECT_EQ(place.number32, 70000u);
  EXPECT_EQ(place.byte1, 5);
  EXPECT_EQ(place.number, 0x1234u);
  EXPECT_EQ(place.byte2, 9);
  EXPECT_TRUE(place.text.empty());

  const ure::CContentLinkTarget cited = list->GetItem(3).target;
  ASSERT_EQ(cited.citations.size(), 1u);
  // A citation takes five bytes here, one for each component, in the order of the constructor's
  // arguments.
  EXPECT_EQ(cited.citations[0], fenk::CBibleCitation(1, 2, 3, 4, 5));
  EXPECT_TRUE(list->GetItem(4).target.citations.empty());
  EXPECT_EQ(list->GetItem(5).target.kind, 7);
  EXPECT_EQ(list->GetItem(6).title, u"T6");
  EXPECT_EQ(list->GetItem(6).target.number, 6u);

  // Seven items have the indexes 0 to 6, so 7 is the first index that must be refused.
  EXPECT_THROW(list->GetItem(7), std::out_of_range);
}

TEST(TaggedDataReader, ReadsTimedAndExtendedTimedItems) {
  // The times are chosen for their width and sign: -1 must come back negative, and 0x123456789A
  // needs more than 32 bits, so a reader that takes four bytes would lose its top part.
  const std::string timed = ItemList({TimedItem(u"a", u"b", 600000000, -1, NumberTarget(4)),
                                      TimedItem(u"c", u"", 0, 0x123456789A, TextTarget(u"t"))});
  auto list = Reader(ContentBlock(0, {{0, timed}})).GetTimedItems();
  ASSERT_EQ(list->GetCount(), 2u);
  EXPECT_EQ(list->GetItem(0).startTime, 600000000);
  EXPECT_EQ(list->GetItem(0).secondTime, -1);
  EXPECT_EQ(list->GetItem(1).secondTime, 0x123456789A);
  EXPECT_EQ(list->GetItem(1).target.text, u"t");

  // Four different values show a shifted slot, and 0xFFFFFFFF in the third one shows a value that
  // was cut or treated as signed.
  const uint32_t values[4] = {1, 2, 0xFFFFFFFF, 4};
  const std::string extended =
      ItemList({ExtendedTimedItem(u"e", u"f", 3, 10, 20, values, NumberTarget(8))});
  auto more = Reader(ContentBlock(0, {{0, extended}})).GetExtendedTimedItems();
  ASSERT_EQ(more->GetCount(), 1u);
  const ure::CExtendedTimedItem item = more->GetItem(0);
  EXPECT_EQ(item.flag, 3);
  EXPECT_EQ(item.startTime, 10);
  EXPECT_EQ(item.secondTime, 20);
  EXPECT_EQ(item.values[2], 0xFFFFFFFFu);
  EXPECT_EQ(item.target.number, 8u);
}

// Counts and lengths come from library files: a count past the bytes ends
// the list at the last whole item, promptly and without a huge allocation.
TEST(TaggedDataReader, CountsPastTheBytesStopAtTheEnd) {
  // One complete item stands in front of the damage in the cases that announce more than they
  // hold, so the expected count of 1 proves that it survives and that the broken one behind it is
  // not counted.
  const std::string whole = MultipleLinkItem(u"W", u"", 0, {}, NumberTarget(1));
  struct Case {
    const char* name;
    std::string content;
    uint32_t count;
  };
  // In the first case ten zero bytes follow the whole item. They read as two empty texts (2 + 2
  // bytes), flag 0 (1), no numbers (2) and kind 0 (1), which leaves two bytes for a four-byte
  // number, so that second item is incomplete. The later cases break off at the text, the numbers,
  // the citations and the target in turn.
  const std::vector<Case> cases = {
      {"item count", U32(0xFFFFFFFF) + whole + std::string(10, '\0'), 1},
      {"empty list", ItemList({}), 0},
      {"string count", U32(2) + whole + U16(0xFFFF) + "ab", 1},
      {"number count", U32(2) + whole + U16(0) + U16(0) + U8(0) + U16(0xFFFF), 1},
      {"citation count",
       U32(2) + whole + U16(0) + U16(0) + U8(0) + U16(0) + U8(3) + U32(0xFFFFFFFF), 1},
      {"cut target", U32(2) + whole + U16(0) + U16(0) + U8(0) + U16(0) + U8(0) + "ab", 1},
  };
  for (const Case& c : cases) {
    // The entry length promises more than the block holds, too.
    const std::string block = U16(0) + U8(1) + U8(0) + U32(0xFFFFFFF0) + c.content;
    auto list = Reader(block).GetMultipleLinkItems();
    // A damaged list is still a list: null is kept for blocks without a data entry.
    ASSERT_NE(list, nullptr) << c.name;
    EXPECT_EQ(list->GetCount(), c.count) << c.name;
  }
}

}  // namespace

namespace {

using ure::CStyledTextFields;
using ure::CStyledTextFieldsReader;

// The reader comes back through the out parameter, which stays null when the block has no data
// entry. The tagged reader is a temporary, so the returned object has to outlive it.
sgutil::TMngPointer<CStyledTextFieldsReader> StyledReader(const std::string& block) {
  sgutil::TMngPointer<CStyledTextFieldsReader> reader;
  Reader(block).ReadNestedReader(reader);
  return reader;
}

TEST(StyledTextFieldsReader, ReadsRecordsWithEveryTargetKind) {
  const std::string list = ItemList({
      StyledTextFields(u"A", u"B", 7, u"dest", NumberTarget(42)),
      StyledTextFields(u"", u"", 0, u"", TextTarget(u"x")),
      StyledTextFields(u"P", u"", 1, u"", PlaceTarget(70000, 5, 0x1234, 9)),
      StyledTextFields(u"C", u"", 2, u"",
                       CitationTarget({std::string("\x01\x02\x03\x04\x05", 5),
                                       std::string("\x02\x01\x01\x01\x09", 5),
                                       std::string("\x42\x03\x04\x05\x06", 5)})),
      // An unknown kind carries nothing: the next record starts behind it.
      StyledTextFields(u"U", u"", 3, u"", UnknownTarget(5)),
      StyledTextFields(u"N", u"", 4, u"", NumberTarget(6)),
  });
  const auto reader = StyledReader(ContentBlock(1, {{3, "zz"}, {0, list}}));
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(reader->GetCount(), 6u);
  // One record serves for several GetAt calls, so each call must replace what the one before left
  // behind. Index 3 fills three citations and index 4, of an unknown kind, expects none.
  CStyledTextFields record;
  reader->GetAt(record, 0);
  EXPECT_EQ(record.firstText, u"A");
  EXPECT_EQ(record.secondText, u"B");
  EXPECT_EQ(record.number, 7u);
  EXPECT_EQ(record.thirdText, u"dest");
  EXPECT_EQ(record.target.number, 42u);
  reader->GetAt(record, 1);
  EXPECT_EQ(record.target.text, u"x");
  reader->GetAt(record, 2);
  EXPECT_EQ(record.target.number32, 70000u);
  EXPECT_EQ(record.target.byte1, 5);
  EXPECT_EQ(record.target.number, 0x1234u);
  EXPECT_EQ(record.target.byte2, 9);
  reader->GetAt(record, 3);
  // The order of the citations is kept, and 0x42 in the first component shows that larger values
  // pass through unchanged.
  EXPECT_EQ(record.target.citations, (std::vector<fenk::CBibleCitation>{
                                         {1, 2, 3, 4, 5}, {2, 1, 1, 1, 9}, {0x42, 3, 4, 5, 6}}));
  reader->GetAt(record, 4);
  EXPECT_EQ(record.target.kind, 5);
  EXPECT_TRUE(record.target.citations.empty());
  reader->GetAt(record, 5);
  EXPECT_EQ(record.firstText, u"N");
  EXPECT_EQ(record.target.number, 6u);
  EXPECT_THROW(reader->GetAt(record, 6), std::out_of_range);

  // An empty list and an absent one differ: a zero count gives a reader with no records, while a
  // block with no entry of tag 0 gives null.
  EXPECT_EQ(StyledReader(ContentBlock(1, {{0, ItemList({})}}))->GetCount(), 0u);
  EXPECT_EQ(StyledReader(ContentBlock(1, {{2, ItemList({})}})), nullptr);
}

// This reader is strict where the multimedia item lists are lenient. A list that breaks off is
// refused as a whole, and the records before the break are not offered.
TEST(StyledTextFieldsReader, ListsThatTheBytesDoNotHoldAreDamaged) {
  const std::string record = StyledTextFields(u"A", u"B", 7, u"C", NumberTarget(1));
  // Cutting two bytes from this list leaves the last record with two of the four bytes of its
  // number target.
  const std::string full = ItemList({record, record});
  const std::string cases[] = {
      // A count far past ten bytes of data fails at once.
      U32(0xFFFFFFFF) + std::string(6, '\0'),
      // One record short, and one record cut inside its target.
      U32(3) + record + record,
      full.substr(0, full.size() - 2),
      // Citation and code counts past the data.
      U32(1) + StyledTextFields(u"", u"", 0, u"", U8(3) + U32(0xFFFFFFFF)),
      U32(1) + std::string("\xFF\xFF", 2),
      // No count at all.
      std::string(),
  };
  for (const std::string& list : cases) {
    // The exception has to come while the nested reader is made, since no record is asked for
    // here. The last case, an entry of length zero, also counts as damage because even an empty
    // list must carry its count.
    EXPECT_THROW(StyledReader(ContentBlock(1, {{0, list}})), sgutil::CFormatException)
        << list.size();
  }
}

}  // namespace
