#include "ureformats/publication/documentidinfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "sgutil/tests/shortreadbuffer.h"
#include "ureformats/publication/publicationfileexceptions.h"

namespace ure::tests {
namespace {

using librarywriter::SIDRange;
using librarywriter::SIDRangeMap;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// The chunk after 16 bytes standing for the file header, and the info over
// it.
struct SInfo {
  explicit SInfo(const std::string& chunk, std::optional<uint32_t> length = std::nullopt)
      : stream(librarywriter::StreamOver(std::string(16, 'h') + chunk)),
        info(*stream, 0, length.value_or(static_cast<uint32_t>(chunk.size()))) {}
  std::optional<uint32_t> NumberToID(uint32_t number) {
    uint32_t id = 0xDEAD;
    if (!info.TranslateNumberToID(number, id)) return std::nullopt;
    return id;
  }
  std::optional<uint32_t> IDToNumber(uint32_t id) {
    uint32_t number = 0xDEAD;
    if (!info.TranslateIDToNumber(id, number)) return std::nullopt;
    return number;
  }
  sgutil::TMngPointer<sgutil::TIRStream<char>> stream;
  CDocumentIDInfo info;
};

TEST(DocumentIDInfo, IdentityMaps) {
  SIDRangeMap identity;
  identity.identity = true;
  identity.total = 100;
  SInfo s(librarywriter::DocumentIDChunk(0, 500, identity, {}));
  EXPECT_EQ(s.NumberToID(3), 503u);
  EXPECT_EQ(s.NumberToID(99), 599u);
  EXPECT_EQ(s.NumberToID(100), std::nullopt);
  EXPECT_EQ(s.IDToNumber(599), 99u);
  EXPECT_EQ(s.IDToNumber(600), std::nullopt);
  EXPECT_EQ(s.IDToNumber(499), std::nullopt);
}

TEST(DocumentIDInfo, RangesTranslateByOffsetOrByElement) {
  // IDs 1000 + x: [10, 15) to numbers 20..24; [20, 24) element by element;
  // [40, 41) to number 3.
  SIDRangeMap idToNumber;
  idToNumber.ranges = {SIDRange{5, 10, 20, 0, {}}, SIDRange{4, 20, 30, 4, {1, 0, 3, 15}},
                       SIDRange{1, 40, 3, 0, {}}};
  idToNumber.hasExtraPairs = true;
  idToNumber.extraPairs = {{1, 2}, {3, 4}};
  SIDRangeMap numberToID;
  numberToID.ranges = {SIDRange{2, 0, 7, 0, {}}};
  SInfo s(librarywriter::DocumentIDChunk(0, 1000, idToNumber, numberToID));
  struct SCase {
    uint32_t id;
    std::optional<uint32_t> number;
  };
  const SCase cases[] = {{1009, std::nullopt}, {1010, 20},           {1012, 22},
                         {1014, 24},           {1015, std::nullopt}, {1017, std::nullopt},
                         {1020, 30},           {1021, std::nullopt}, {1022, 32},
                         {1023, 44},           {1024, std::nullopt}, {1040, 3},
                         {1041, std::nullopt}, {5, std::nullopt}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(s.IDToNumber(c.id), c.number);
  }
  // The second map follows the first one's extra pairs.
  EXPECT_EQ(s.NumberToID(1), 1008u);
  EXPECT_EQ(s.NumberToID(2), std::nullopt);
}

TEST(DocumentIDInfo, AnEmptyChunkAnswersWithoutReading) {
  // The stream holds nothing where the chunk would be.
  SInfo s("", 0);
  EXPECT_EQ(s.NumberToID(0), std::nullopt);
  EXPECT_EQ(s.IDToNumber(0), std::nullopt);
}

TEST(DocumentIDInfo, RefusesDamagedChunksAndRemembersTheFailure) {
  SIDRangeMap map;
  map.ranges = {SIDRange{3, 0, 0, 2, {1, 2, 3}}};
  const std::string good = librarywriter::DocumentIDChunk(5, 9, map, map);
  {
    std::string wrongVersion = good;
    wrongVersion[0] = 2;
    SInfo s(wrongVersion);
    EXPECT_THAT([&] { s.NumberToID(0); }, ThrowsMessage<CPublicationFileFormatException>(
                                              HasSubstr("Invalid documentId info chunk version.")));
  }
  // A chunk longer than the file.
  SInfo cut(good, static_cast<uint32_t>(good.size() + 1));
  EXPECT_THAT([&] { cut.NumberToID(0); }, ThrowsMessage<CPublicationFileFormatException>(HasSubstr(
                                              "Invalid documentID info for a Publication file.")));
  // Every shorter chunk fails, and again on the next lookup.
  for (size_t length = 1; length < good.size(); ++length) {
    SCOPED_TRACE(length);
    SInfo s(good.substr(0, length));
    EXPECT_THROW(s.NumberToID(5), CPublicationFileFormatException);
    EXPECT_THROW(s.IDToNumber(9), CPublicationFileFormatException);
  }
  SInfo s(good);
  EXPECT_EQ(s.NumberToID(6), 10u);
  // Ranges out of order are refused.
  SIDRangeMap unordered;
  unordered.ranges = {SIDRange{2, 10, 0, 0, {}}, SIDRange{2, 11, 0, 0, {}}};
  SInfo overlapping(librarywriter::DocumentIDChunk(0, 0, unordered, map));
  EXPECT_THAT([&] { overlapping.IDToNumber(0); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr("overlaps")));
  // A chunk that claims far more than the file holds is refused before
  // anything is allocated for it.
  SInfo huge(good, 520'000'000);
  EXPECT_THAT([&] { huge.NumberToID(5); }, ThrowsMessage<CPublicationFileFormatException>(HasSubstr(
                                               "Invalid documentID info for a Publication file.")));
  // A stream that delivers fewer bytes than its length; the failure is
  // remembered, and the next lookups fail the same way without reading.
  auto* buffer = new sgutil::tests::CShortReadBuffer(std::string(16, 'h') + good, 3, 20);
  librarywriter::COwningStream shrunk{sgutil::TMngPointer<sgutil::IStreamBuffer>(buffer)};
  CDocumentIDInfo info(shrunk, 0, static_cast<uint32_t>(good.size()));
  uint32_t id = 0;
  EXPECT_THROW(info.TranslateNumberToID(5, id), CPublicationFileFormatException);
  const int reads = buffer->Reads();
  EXPECT_THAT([&] { info.TranslateIDToNumber(9, id); },
              ThrowsMessage<CPublicationFileFormatException>(
                  HasSubstr("Invalid documentID info for a Publication file.")));
  EXPECT_THROW(info.TranslateNumberToID(5, id), CPublicationFileFormatException);
  EXPECT_EQ(buffer->Reads(), reads);
}

}  // namespace
}  // namespace ure::tests
