/*
 * Checks the reading of tagged record lists: a count, then records of a tag, a payload length and
 * a payload. Two readers turn such lists into property values and into pairs of numbers, and the
 * generic ReadTaggedRecords is driven directly with a callback. The tests build lists with
 * CTaggedRecordWriter and look at the values, at what stays absent and at where the stream ends
 * up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "librarywriter/bytes.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/streams.h"
#include "ureformats/libraryindex/libraryindexproperties.h"
#include "ureformats/occurrences/taggedrecordreader.h"
#include "ureformats/publication/publicationlocationinfo.h"

namespace ure::tests {
namespace {

using librarywriter::CTaggedRecordWriter;
using librarywriter::U16;
using librarywriter::U32;
using librarywriter::U8;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

std::vector<uint32_t> IndexValues(const std::string& bytes) {
  auto stream = librarywriter::StreamOver(bytes);
  CLibraryIndexProperties properties;
  // A value set beforehand shows that reading clears old contents: for a list without records,
  // value 0 must come back as kAbsent and not as 17.
  properties.SetValue(0, 17);
  ReadLibraryIndexProperties(*stream, properties);
  std::vector<uint32_t> values;
  for (uint32_t i = 0; i < CLibraryIndexProperties::kValueCount; ++i) {
    values.push_back(properties.GetValue(i));
  }
  return values;
}

constexpr uint32_t kAbsent = CLibraryIndexProperties::kAbsent;

// Tag t fills values t and t + 3. So tag 0 gives values 0 and 3 (5000 and 7), tag 1 gives 1 and 4,
// and tag 2 gives 2 and 5.
TEST(LibraryIndexProperties, AppliesTheKnownTagsInFileOrder) {
  EXPECT_THAT(IndexValues(U8(0)),
              ElementsAre(kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent));

  CTaggedRecordWriter records;
  // The word count of the word list is value 0.
  records.Add(0, U32(5000) + U32(7));
  // Tag 1's first value is 16 bits wide and zero-extended.
  records.Add(1, U16(0xFFFE) + U32(0x10));
  // An unknown tag is skipped by its length.
  records.Add(200, "abc");
  // A known tag is read by its layout whatever its length says.
  records.Add(2, U32(1) + U32(2), 3);
  // A later record of the same tag wins.
  records.Add(2, U32(21) + U32(22));
  EXPECT_THAT(IndexValues(records.Build()), ElementsAre(5000, 0xFFFE, 21, 7, 0x10, 22));
}

TEST(LibraryIndexProperties, RefusesRecordsCutShort) {
  CTaggedRecordWriter records;
  records.Add(0, U32(1) + U32(2));
  records.Add(9, "skipped");
  records.Add(1, U16(3) + U32(4));
  const std::string bytes = records.Build();
  // A cut between two records is refused as well, because the count at the front still promises
  // three. Cuts inside the payload of the unknown tag 9 show that skipping is checked against the
  // end of the stream too.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_THAT([&] { IndexValues(bytes.substr(0, length)); },
                ThrowsMessage<CTaggedRecordFormatException>(HasSubstr("end early")));
  }
  EXPECT_THAT(IndexValues(bytes), ElementsAre(1, 3, kAbsent, 2, 4, kAbsent));
}

TEST(PublicationLocationInfo, ReadsEachPairInItsWidth) {
  CTaggedRecordWriter records;
  records.Add(0, U32(100) + U32(250));
  records.Add(2, U8(7) + U8(8));
  records.Add(4, U16(0x1234) + U16(0xFFFF));
  records.Add(10, U16(42));
  records.Add(12, U16(5) + U16(6));
  records.Add(13, "un");
  records.Add(77, "");
  auto stream = librarywriter::StreamOver(records.Build() + "ng");
  CPublicationLocationInfo info;
  ReadPublicationLocationInfo(*stream, info);
  // The two bytes "ng" behind the list must stay unread, so that a caller can go on with whatever
  // follows the records.
  EXPECT_EQ(stream->GetPosition(), stream->GetLength() - 2);

  struct SPair {
    uint32_t pair;
    bool present;
    uint32_t first;
    uint32_t second;
  };
  // A pair is asked for by its tag number. The pairs of tags 0, 2 and 4 are 32, 8 and 16 bits
  // wide.
  const SPair pairs[] = {{0, true, 100, 250}, {1, false, 0, 0},          {2, true, 7, 8},
                         {3, false, 0, 0},    {4, true, 0x1234, 0xFFFF}, {9, false, 0, 0},
                         {11, false, 0, 0},   {12, true, 5, 6}};
  for (const SPair& p : pairs) {
    SCOPED_TRACE(p.pair);
    uint32_t first = 99;
    uint32_t second = 99;
    EXPECT_EQ(info.GetPair(p.pair, first, second), p.present);
    // For an absent pair the result alone counts; what happens to the two outputs is left open
    // here.
    if (!p.present) continue;
    EXPECT_EQ(first, p.first);
    EXPECT_EQ(second, p.second);
  }
  uint16_t single = 0;
  ASSERT_TRUE(info.GetSingleValue(single));
  EXPECT_EQ(single, 42);

  // Reading again resets first: an empty list leaves every value absent.
  auto empty = librarywriter::StreamOver(U8(0));
  ReadPublicationLocationInfo(*empty, info);
  uint32_t first = 0;
  uint32_t second = 0;
  EXPECT_FALSE(info.GetPair(0, first, second));
  EXPECT_FALSE(info.GetPair(2, first, second));
  EXPECT_FALSE(info.GetSingleValue(single));
}

TEST(TaggedRecords, SkipsWithSixteenBitLengths) {
  CTaggedRecordWriter records(2);
  // 300 does not fit into 8 bits. A reader that took one length byte would lose its place and
  // never reach tag 6 properly.
  records.Add(5, std::string(300, 'x'));
  records.Add(6, U16(0xABCD));
  auto stream = librarywriter::StreamOver(records.Build());
  std::vector<uint32_t> seen;
  // Returning false leaves the payload to be skipped by its stated length; returning true says
  // that the callback has read it.
  ReadTaggedRecords(*stream, 2, [&](uint8_t tag, CTaggedPayloadReader& payload) {
    if (tag != 6) return false;
    seen.push_back(payload.ReadU16());
    return true;
  });
  EXPECT_THAT(seen, ElementsAre(0xABCD));
  EXPECT_EQ(stream->GetPosition(), stream->GetLength());
}

}  // namespace
}  // namespace ure::tests
