#include "ureformats/publication/titleinforecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "librarywriter/bytes.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"

namespace ure::tests {
namespace titleinforecord_test {

using librarywriter::CTitleInfoRecordWriter;
using Pair = CTitleInfoRecord::SPair;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::ThrowsMessage;

CTitleInfoRecord Read(const std::string& bytes, uint16_t* leading = nullptr) {
  auto stream = librarywriter::StreamOver(bytes);
  CTitleInfoRecord record;
  const uint16_t value = ReadTitleInfoRecord(*stream, record);
  if (leading != nullptr) *leading = value;
  return record;
}

TEST(TitleInfoRecord, AnEmptyRecordHasTheDefaults) {
  uint16_t leading = 0;
  const CTitleInfoRecord record = Read(std::string("\x05\x00\x00", 3), &leading);
  EXPECT_EQ(leading, 5);
  uint16_t language = 7;
  EXPECT_FALSE(record.GetLanguage(language));
  EXPECT_EQ(record.GetFlags(), 1u);
  EXPECT_EQ(record.GetTitleMode(), 0u);
  uint32_t number = 9;
  EXPECT_FALSE(record.GetNumber68(number));
  int32_t value = 0;
  bool flag = false;
  EXPECT_FALSE(record.GetNumberedValue(1, value, flag));
  EXPECT_EQ(value, -1);
  EXPECT_TRUE(record.GetDisplayTitle().empty());
  EXPECT_EQ(record.GetLastNumber66(), 0u);
  EXPECT_TRUE(record.GetFirstString202().empty());
  EXPECT_THAT(record.GetGroups(), IsEmpty());
}

TEST(TitleInfoRecord, ReadsEveryKindOfValue) {
  CTitleInfoRecordWriter w(0x1234);
  w.Byte(33, 6).Byte(34, 1).Byte(39, 200).Word(66, 3).Word(66, 4).Word(67, 9).Word(68, 0);
  w.Word(69, 12).Word(83, 0x8005).Word(74, 0x0007).Word(85, 0xFFFF);
  w.Word(70, 7).Tag(3, librarywriter::U16(9)).Tag(3).Word(82, 1);
  w.Byte(37, 4).Tag(3, librarywriter::U8(2));
  w.String(197, u"zero").String(198, u"").String(214, u"four").String(218, u"five");
  w.String(201, u"a").String(202, u"b1").String(202, u"b2").String(204, u"d");
  w.Counted(164, "\x01\x02");
  // Tags the reader does not know, skipped by their ranges.
  w.Byte(40, 0xAA).Word(100, 0xBBBB).Long(150, 0xCCCCCCCC).Counted(250, "xyz").Tag(20);
  // A string of an odd byte count drops its last byte.
  w.Counted(203, std::string("A\0B", 3));
  w.Tag(0);
  const CTitleInfoRecord r = Read(w.Build());

  EXPECT_EQ(r.GetFlags(), 6u);
  EXPECT_TRUE(r.TestFlags(2));
  EXPECT_FALSE(r.TestFlags(1));
  EXPECT_EQ(r.GetTitleMode(), 1u);
  EXPECT_THAT(r.GetByteList(39), ElementsAre(200));
  EXPECT_THAT(r.GetByteList(164), ElementsAre(1, 2));
  EXPECT_THAT(r.GetNumberList(66), ElementsAre(3, 4));
  EXPECT_EQ(r.GetLastNumber66(), 4u);
  EXPECT_THAT(r.GetNumberList(67), ElementsAre(9));
  uint32_t number = 1;
  EXPECT_TRUE(r.GetNumber68(number));
  EXPECT_EQ(number, 0u);
  uint16_t language = 0;
  EXPECT_TRUE(r.GetLanguage(language));
  EXPECT_EQ(language, 12);
  // The second tag 3 after 70 has no payload: the 82 after it is a tag.
  EXPECT_THAT(r.GetPairList(70), ElementsAre(Pair{7, 9}));
  EXPECT_THAT(r.GetPairList(82), ElementsAre(Pair{1, 0}));
  EXPECT_THAT(r.GetPairList(37), ElementsAre(Pair{4, 2}));
  int32_t value = 0;
  bool flag = false;
  EXPECT_TRUE(r.GetNumberedValue(1, value, flag));
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(flag);
  EXPECT_TRUE(r.GetNumberedValue(9, value, flag));
  EXPECT_EQ(value, 7);
  EXPECT_FALSE(flag);
  EXPECT_FALSE(r.GetNumberedValue(3, value, flag));
  flag = false;
  EXPECT_FALSE(r.GetNumberedValue(12, value, flag));
  EXPECT_EQ(value, -1);
  EXPECT_FALSE(flag);
  EXPECT_EQ(r.GetInfoString(0), u"zero");
  EXPECT_EQ(r.GetInfoString(4), u"four");
  EXPECT_EQ(r.GetInfoString(5), u"five");
  EXPECT_EQ(r.GetDisplayTitle(), u"zero");
  EXPECT_EQ(r.GetFirstString202(), u"b1");
  EXPECT_THAT(r.GetStringList(201), ElementsAre(u"a"));
  EXPECT_THAT(r.GetStringList(203), ElementsAre(u"A"));
  EXPECT_TRUE(r.HasStrings204());
  EXPECT_THROW(r.GetPairList(39), sgutil::CLogicException);

  // A language tag of 0xFFFF reads as undefined.
  EXPECT_FALSE(Read(CTitleInfoRecordWriter().Word(69, 0xFFFF).Build()).GetLanguage(language));
}

TEST(TitleInfoRecord, GathersGroupsAndItems) {
  CTitleInfoRecordWriter w;
  // Group values before any tag 2 go to the next group that closes.
  w.String(213, u"early");
  w.Tag(2).Long(131, 1).Long(131, 2).Tag(3, librarywriter::U32(8)).String(207, u"x").Byte(36, 4);
  w.Tag(0);
  w.Tag(1).String(206, u"a").String(205, u"b").Tag(0).String(205, u"c");
  w.Tag(1).String(205, u"d");
  // The end of the stream closes the open item and ends the record; a
  // group value with no group after it is dropped.
  w.String(209, u"lost");
  const CTitleInfoRecord r = Read(w.Build());
  ASSERT_EQ(r.GetGroups().size(), 1u);
  const CTitleInfoRecord::SGroup& g = r.GetGroups()[0];
  EXPECT_EQ(g.byte, 4);
  EXPECT_THAT(g.pairs, ElementsAre(Pair{1, 0}, Pair{2, 8}));
  EXPECT_THAT(g.strings[0], ElementsAre(u"x"));
  EXPECT_THAT(g.strings[9], ElementsAre(u"early"));
  ASSERT_EQ(r.GetItems().size(), 2u);
  EXPECT_EQ(r.GetItems()[0].string, u"a");
  EXPECT_THAT(r.GetItems()[0].strings, ElementsAre(u"b"));
  EXPECT_THAT(r.GetItems()[1].strings, ElementsAre(u"d"));
  EXPECT_THAT(r.GetStringList(205), ElementsAre(u"c"));

  // A record is a value: a copy keeps what it had.
  CTitleInfoRecord copy = r;
  EXPECT_EQ(copy.GetItems().size(), 2u);
}

TEST(TitleInfoRecord, RefusesRecordsCutShortOrReferringToNothing) {
  const std::string good = CTitleInfoRecordWriter().String(197, u"title").Word(69, 3).Build();
  // Every cut inside a value; a cut between values ends the record.
  for (size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE(length);
    // After the leading value, and after the string (tag, count, 10 bytes).
    const bool between = length == 2 || length == 15;
    if (between) {
      EXPECT_NO_THROW(Read(good.substr(0, length)));
    } else {
      EXPECT_THROW(Read(good.substr(0, length)), sgutil::CFormatException);
    }
  }
  EXPECT_THAT([] { Read(CTitleInfoRecordWriter().String(206, u"a").Build()); },
              ThrowsMessage<sgutil::CFormatException>(HasSubstr("empty list")));
  EXPECT_THROW(Read(CTitleInfoRecordWriter().Word(70, 1).Tag(3).Build()), sgutil::CFormatException);
}

}  // namespace titleinforecord_test
}  // namespace ure::tests
