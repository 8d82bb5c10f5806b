// Sorted FENK string sets: the halving searches that select the entries a
// typed text matches, and the longest common start when none does.

#include "fenkbase/strings/fenkstringsetsupplier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenksystem/collationsystem.h"
#include "fenkunit/systemfiles.h"

namespace fenkstringsetsupplier_test {

using fenk::CFENKString;

CFENKString L(const char* ascii) { return CFENKString(fenkunit::LatinCodes(ascii)); }

// Entries from a list, sorted by the test.
class CListSet : public fenk::CAbstractFENKStringSetSupplier {
 public:
  // The entries are taken in the order given. The searches halve the set, so a list that is out of
  // order would make them miss matches.
  explicit CListSet(std::vector<const char*> entries)
      : fenk::CAbstractFENKStringSetSupplier(fenksystem::CCollationFENKSystem::kEnglish) {
    for (const char* entry : entries) m_entries.push_back(L(entry));
  }
  uint32_t GetCount() override { return static_cast<uint32_t>(m_entries.size()); }
  // An index past the end throws, so a search that runs off the set fails the test instead of
  // reading stray memory.
  void GetEntry(uint32_t index, CFENKString& out) override { out = m_entries.at(index); }

 private:
  std::vector<CFENKString> m_entries;
};

std::vector<uint32_t> Selection(fenk::IFENKStringSetSupplier& set) {
  std::vector<uint32_t> selection;
  set.GetSelection(selection);
  return selection;
}

class StringSets : public testing::Test {
 protected:
  fenksystem::CCollationFENKSystem system;
};

TEST_F(StringSets, SelectsEveryEqualNeighbourOrTheLongestCommonStart) {
  // The indexes matter below: "card" fills 2 to 4, so three entries are selected from 2 on.
  CListSet set({"bat", "car", "card", "card", "card", "care", "cat", "dog"});
  struct SCase {
    const char* text;
    bool found;
    uint32_t length;
    uint32_t lowest;
    size_t selected;
  };
  // Without an equal entry the length is the common start. "cards" shares 4 with the last "card"
  // at 4, "cb" shares 1 with its neighbour "cat" at 6. With nothing in common the nearest end is
  // taken: 7 for "zebra", 0 for "a".
  const SCase cases[] = {
      {"card", true, 4, 2, 3},  // three equal entries, the first lowest
      {"dog", true, 3, 7, 1},    {"bat", true, 3, 0, 1},
      {"ca", false, 2, 1, 1},  // the start of several: the first of them
      {"cards", false, 4, 4, 1}, {"cb", false, 1, 6, 1},
      {"zebra", false, 0, 7, 1}, {"a", false, 0, 0, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    fenk::SelectStringSetMatches(L(c.text), set);
    EXPECT_EQ(set.IsMatchFound(), c.found);
    EXPECT_EQ(set.GetMatchLength(), c.length);
    EXPECT_EQ(set.GetLowestSelected(), c.lowest);
    EXPECT_EQ(Selection(set).size(), c.selected);
  }
}

TEST_F(StringSets, FindSelectsTheNearestEntryWithoutAMatchLength) {
  // "carb" shares three letters with "car", yet the length stays 0, because this search does not
  // measure the common start.
  CListSet set({"bat", "car", "card", "cat"});
  fenk::FindStringSetMatches(L("carb"), set);
  EXPECT_FALSE(set.IsMatchFound());
  EXPECT_EQ(set.GetMatchLength(), 0u);
  EXPECT_EQ(Selection(set).size(), 1u);
  fenk::FindStringSetMatches(L("car"), set);
  EXPECT_TRUE(set.IsMatchFound());
  EXPECT_EQ(Selection(set), std::vector<uint32_t>{1});
}

TEST_F(StringSets, AnEmptySetSelectsNothing) {
  CListSet set({});
  // Both searches have the same signature, so one loop covers them. An empty set has no nearest
  // entry to fall back on.
  for (const auto search : {&fenk::SelectStringSetMatches, &fenk::FindStringSetMatches}) {
    search(L("word"), set);
    EXPECT_FALSE(set.IsMatchFound());
    EXPECT_TRUE(Selection(set).empty());
  }
  fenk::SelectStringSetBestPrefix(L("word"), 0, set);
  EXPECT_TRUE(Selection(set).empty());
}

TEST_F(StringSets, CommonPrefixCountsCharactersByTheCollation) {
  CListSet set({});
  // Start values that no result equals, which shows that the call sets all three itself.
  uint32_t textPosition = 9;
  uint32_t entryPosition = 9;
  uint32_t count = 9;
  // Case differs only in the letters' written form: equal characters.
  set.CommonPrefix(L("Cart"), textPosition, L("cars"), entryPosition, count);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(textPosition, 3u);
  EXPECT_EQ(entryPosition, 3u);
  set.CommonPrefix(L(""), textPosition, L("cars"), entryPosition, count);
  EXPECT_EQ(count, 0u);
}

}  // namespace fenkstringsetsupplier_test
