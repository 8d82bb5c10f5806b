/*
 * Checks the list of operator spellings entry by entry, since their order counts as well as their
 * content. A set has up to three stretches: spellings derived from scripts, the fixed list of 167,
 * and whatever AddOperator appends. The tests pass scripts of their own to see each stretch apart,
 * and one takes the scripts of a running system instead.
 */
#include "uresearch/standardbooleansearchoperatorset.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "fenkbase/system/fenksystem.h"
#include "fenksystem/standardsystem.h"

namespace standardbooleansearchoperatorset_test {

using ure::CStandardBooleanSearchOperatorSet;
using SScript = CStandardBooleanSearchOperatorSet::SScriptSpecials;

struct SEntry {
  int32_t kind;
  std::u16string text;
  // std::find and the vector comparisons below rest on this: kind and text must both agree.
  bool operator==(const SEntry&) const = default;
};

// Reads the half-open range from..to; an index past the end of the set makes GetOperator throw.
std::vector<SEntry> Entries(CStandardBooleanSearchOperatorSet& set, uint32_t from, uint32_t to) {
  std::vector<SEntry> entries;
  for (uint32_t k = from; k < to; ++k) {
    fenk::CFENKString text;
    // No expected entry has kind -1, so a kind left unset would show up in the comparison.
    int32_t kind = -1;
    bool blank = true;
    set.GetOperator(text, k, kind, blank);
    entries.push_back({kind, text});
  }
  return entries;
}

TEST(StandardBooleanSearchOperatorSet, TheFixedListAloneHas167Entries) {
  // The empty vector means no scripts at all; without an argument the set would use the scripts of
  // the system.
  CStandardBooleanSearchOperatorSet set(std::vector<SScript>{});
  ASSERT_EQ(set.GetCount(), 167u);
  EXPECT_EQ(Entries(set, 0, 8), (std::vector<SEntry>{{13, u"\u0180"},
                                                     {0, u"\u0181"},
                                                     {6, u"\u0181\u0181"},
                                                     {1, u"\u0217"},
                                                     {14, u"\u0218"},
                                                     {7, u"\u0871"},
                                                     {7, u"\u0872"},
                                                     {7, u"\u0873"}}));
  EXPECT_EQ(Entries(set, 10, 13),
            (std::vector<SEntry>{{2, u"\u0897"}, {2, u"\u08FC"}, {2, u"\u0868\u0214"}}));
  EXPECT_EQ(Entries(set, 166, 167), (std::vector<SEntry>{{2, u"\u6F7C"}}));
  // The group that also spells OR and two escapes.
  const std::vector<SEntry> all = Entries(set, 0, set.GetCount());
  // The group is found by its first entry, so the test fixes the order inside the group but not
  // its place in the list.
  const auto at = std::find(all.begin(), all.end(), SEntry{1, u"\uCB17"});
  ASSERT_NE(at, all.end());
  EXPECT_EQ(
      std::vector<SEntry>(at, at + 4),
      (std::vector<SEntry>{{1, u"\uCB17"}, {2, u"\uCB7C"}, {14, u"\uCB15"}, {14, u"\uCB04"}}));

  fenk::CFENKString text;
  int32_t kind = 0;
  bool blank = false;
  // The last valid index is 166, one less than the count.
  EXPECT_THROW(set.GetOperator(text, 167, kind, blank), std::out_of_range);
}

TEST(StandardBooleanSearchOperatorSet, ScriptsAddTheirSpecialCharactersFirst) {
  // Characters 23 and 24 become kinds 9 and 10, 26 and 28 both become kind 4, and 12 gives two
  // entries, "&" and "&&", so these five characters make six entries.
  SScript leftToRight{false, false, {{23, u'a'}, {24, u'b'}, {12, u'&'}, {26, u'x'}, {28, u'z'}}};
  // Right to left, the first two trade kinds: 24 becomes kind 9 and 23 kind 10, and kind 9 is
  // still listed first.
  SScript rightToLeft{true, false, {{23, u'a'}, {24, u'b'}, {25, u'|'}, {22, u'*'}, {19, u'?'}}};
  // An extension script adds nothing although it has characters, so the total below is 167 + 6 +
  // 5.
  SScript extension{false, true, {{23, u'a'}, {12, u'&'}}};
  CStandardBooleanSearchOperatorSet set({leftToRight, extension, rightToLeft});
  ASSERT_EQ(set.GetCount(), 167u + 6 + 5);
  EXPECT_EQ(Entries(set, 0, 11), (std::vector<SEntry>{{9, u"a"},
                                                      {10, u"b"},
                                                      {4, u"x"},
                                                      {4, u"z"},
                                                      {0, u"&"},
                                                      {6, u"&&"},
                                                      {9, u"b"},
                                                      {10, u"a"},
                                                      {11, u"*"},
                                                      {12, u"?"},
                                                      {1, u"|"}}));
  EXPECT_EQ(Entries(set, 11, 12), (std::vector<SEntry>{{13, u"\u0180"}}));
}

TEST(StandardBooleanSearchOperatorSet, TheSystemsScriptsSpellTheOperatorsBeforeTheFixedList) {
  // Has to exist before the set, whose default constructor takes its scripts from the system.
  fenksystem::CStandardFENKSystem system;
  CStandardBooleanSearchOperatorSet set;
  const std::vector<SScript> scripts =
      CStandardBooleanSearchOperatorSet::GetScriptSpecials(*fenk::GetScriptsInfo());
  ASSERT_EQ(scripts.size(), 43u + 1);
  EXPECT_TRUE(scripts[43].extension);
  // Entries wants a non-const reference, which a temporary set cannot bind to; the one behind the
  // pointer can, and it lives until the comparison is done.
  EXPECT_EQ(
      Entries(set, 0, set.GetCount()),
      Entries(*std::make_unique<CStandardBooleanSearchOperatorSet>(scripts), 0, set.GetCount()));
  // The Latin script spells the brackets, the wildcards and NOT.
  EXPECT_GT(set.GetCount(), 167u);
  EXPECT_EQ(scripts[9].characters.at(23), 0x084B);
  EXPECT_EQ(scripts[9].characters.at(24), 0x084C);
  EXPECT_EQ(scripts[9].characters.at(22), 0x084A);
  EXPECT_EQ(scripts[9].characters.at(20), 0x0848);
}

TEST(StandardBooleanSearchOperatorSet, AddedOperatorsComeLastAndTheBlankIsFlagged) {
  CStandardBooleanSearchOperatorSet set(std::vector<SScript>{});
  set.AddOperator(u"\u0846", 5);
  // This blank has kind 0, the same as U+0181, so only the flag tells the two apart.
  set.AddOperator(u"\uFB61", 0);
  ASSERT_EQ(set.GetCount(), 169u);
  fenk::CFENKString text;
  int32_t kind = 0;
  // Starts as true, so the first EXPECT_FALSE proves that GetOperator writes the flag even when
  // the text is no blank.
  bool blank = true;
  EXPECT_EQ(set.GetOperator(text, 167, kind, blank), u"\u0846");
  EXPECT_EQ(kind, 5);
  EXPECT_FALSE(blank);
  set.GetOperator(text, 168, kind, blank);
  EXPECT_TRUE(blank);
  // Index 2 is read after a blank, to see that the flag goes back to false.
  set.GetOperator(text, 2, kind, blank);
  EXPECT_FALSE(blank);
}

}  // namespace standardbooleansearchoperatorset_test
