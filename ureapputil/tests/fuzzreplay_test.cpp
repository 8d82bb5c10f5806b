// Generated inputs through the bodies of the lookup and link provider fuzz
// targets, which end the process on a fault.

#include <gtest/gtest.h>

#include <random>
#include <vector>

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
