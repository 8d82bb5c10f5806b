/*
 * Checks that merging one location record into another widens each kind's pair to cover both,
 * keeps or copies pairs only one side has, and takes the larger single value. Records are built
 * from literal lists and read back as optionals, so absence and value are compared in one step.
 */
#include "ureformats/publication/publicationlocationinfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using ure::CPublicationLocationInfo;
using Pair = std::optional<std::pair<uint32_t, uint32_t>>;

// A kind paired with nullopt is skipped and so stays absent from the record.
CPublicationLocationInfo Record(const std::vector<std::pair<uint32_t, Pair>>& pairs,
                                std::optional<uint16_t> single = std::nullopt) {
  CPublicationLocationInfo info;
  for (const auto& [kind, pair] : pairs) {
    if (pair) info.SetPair(kind, pair->first, pair->second);
  }
  if (single) info.SetSingleValue(*single);
  return info;
}

// Absence becomes nullopt, which keeps it distinct from a stored pair (0, 0).
Pair PairOf(const CPublicationLocationInfo& info, uint32_t kind) {
  uint32_t first = 0;
  uint32_t last = 0;
  if (!info.GetPair(kind, first, last)) return std::nullopt;
  return std::make_pair(first, last);
}

TEST(PublicationLocationInfo, MergeWidensKindByKind) {
  struct SRow {
    const char* name;
    CPublicationLocationInfo into;
    CPublicationLocationInfo other;
    std::vector<std::pair<uint32_t, Pair>> expected;
    std::optional<uint16_t> expectedSingle;
  };
  // The lower first and the higher last win independently: (4, 8) with (2, 6) gives (2, 8).
  const SRow rows[] = {
      {"ids widen, an absent kind stays",
       Record({{0, std::make_pair(5u, 15u)}, {1, std::make_pair(3u, 4u)}}),
       Record({{0, std::make_pair(10u, 20u)}}),
       {{0, std::make_pair(5u, 20u)}, {1, std::make_pair(3u, 4u)}},
       std::nullopt},
      {"into an empty record the other is copied",
       Record({}),
       Record({{0, std::make_pair(10u, 20u)}, {2, std::make_pair(1u, 9u)}}, 7),
       {{0, std::make_pair(10u, 20u)}, {1, std::nullopt}, {2, std::make_pair(1u, 9u)}},
       7},
      {"byte and 16-bit kinds",
       Record({{3, std::make_pair(4u, 8u)}, {12, std::make_pair(100u, 200u)}}, 9),
       Record({{3, std::make_pair(2u, 6u)}, {12, std::make_pair(150u, 250u)}}, 5),
       {{3, std::make_pair(2u, 8u)}, {12, std::make_pair(100u, 250u)}},
       9},
      {"the single value takes the larger", Record({}, 3), Record({}, 11), {}, 11},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    CPublicationLocationInfo merged = row.into;
    merged.Merge(row.other);
    // Only listed kinds are compared, so a kind that must stay absent needs its own nullopt entry.
    for (const auto& [kind, pair] : row.expected) EXPECT_EQ(PairOf(merged, kind), pair) << kind;
    uint16_t single = 0;
    const bool hasSingle = merged.GetSingleValue(single);
    EXPECT_EQ(hasSingle ? std::optional<uint16_t>(single) : std::nullopt, row.expectedSingle);
  }
}

TEST(PublicationLocationInfo, MergingAnEmptyRecordChangesNothing) {
  CPublicationLocationInfo info =
      Record({{0, std::make_pair(1u, 2u)}, {7, std::make_pair(3u, 4u)}});
  // If absent kinds were merged as zeros, kind 0 would widen from (1, 2) to (0, 2).
  info.Merge(CPublicationLocationInfo());
  EXPECT_EQ(PairOf(info, 0), std::make_pair(1u, 2u));
  EXPECT_EQ(PairOf(info, 7), std::make_pair(3u, 4u));
  EXPECT_EQ(PairOf(info, 8), std::nullopt);
}

}  // namespace
