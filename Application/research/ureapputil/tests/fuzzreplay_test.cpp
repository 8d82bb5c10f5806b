// Generated inputs through the bodies of the lookup and link provider fuzz
// targets, which end the process on a fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "favoritefilefuzzing.h"
#include "fenksystem/collationsystem.h"
#include "linkfuzzing.h"
#include "lookupfuzzing.h"

namespace ureapputil_fuzzreplay_test {

std::vector<uint8_t> Input(std::mt19937& random, size_t limit) {
  std::vector<uint8_t> input(random() % limit);
  for (uint8_t& byte : input) byte = static_cast<uint8_t>(random());
  return input;
}

TEST(FuzzReplayTest, GeneratedQueriesEndWithConsistentItems) {
  fenksystem::CCollationFENKSystem system;
  system.Standard().Unit().WriteStandardBibleFiles();
  std::mt19937 random(107);
  for (int round = 0; round < 150; ++round) {
    const std::vector<uint8_t> input = Input(random, 160);
    EXPECT_EQ(lookupfuzzing::RunLookupItems(input.data(), input.size()), 0);
  }
}

TEST(FuzzReplayTest, GeneratedRecordsGiveLinksInsideTheTextAndTheRange) {
  std::mt19937 random(122);
  for (int round = 0; round < 400; ++round) {
    const std::vector<uint8_t> input = Input(random, 300);
    EXPECT_EQ(linkfuzzing::RunLinkRecords(input.data(), input.size()), 0);
  }
}

}  // namespace ureapputil_fuzzreplay_test

namespace ureapputil_fuzzreplay_test {

// Random bytes behind a favorites header, so that most reach the chunks.
TEST(FuzzReplayTest, GeneratedFavoritesFilesReadAndStayInsideTheText) {
  std::mt19937 random(111);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> input = Input(random, 120);
    const uint8_t header[] = {'H', 'L', 'G', 'S', 0, 0, 0, 77, 0, 0, 0};
    if (round % 4 != 0) input.insert(input.begin(), header, header + sizeof header);
    if (round % 2 == 0 && input.size() >= 27) std::copy_n("XLGS0IMM", 8, input.begin() + 19);
    EXPECT_EQ(favoritefilefuzzing::RunFavoriteFile(input.data(), input.size()), 0);
  }
}

}  // namespace ureapputil_fuzzreplay_test
