/*
 * Checks how positions are compared, cut back to the start of their unit and moved on to the next
 * one, for each scope number from 0 to 5. Scopes 0 to 4 compare the key fields from publication
 * down to sentence, and scope 5 works on words, where the extent of an occurrence counts as well.
 * Numbers outside that range fall back to scope 0. The tests get their utilities by number and
 * share only those instances, whose identity is checked by address.
 */
#include "uresearch/occurrenceutil.h"

#include <gtest/gtest.h>

namespace occurrenceutil_test {

using ure::COccurrence;

// The defaults describe an occurrence one word long. Expected unit starts pass 0 for span1,
// because Truncate and Advance clear the extent.
COccurrence At(uint32_t publication, uint32_t document, uint32_t section, uint32_t paragraph,
               uint32_t sentence, uint32_t word, uint32_t span1 = 1, uint32_t span2 = 0) {
  return COccurrence{publication, document, section, paragraph, sentence, word, span1, span2};
}

TEST(OccurrenceUtil, ScopeNumbersChooseTheirUnits) {
  const COccurrence a = At(1, 2, 3, 4, 5, 6);
  // The last key field of each scope differs: same unit only in the
  // coarser scopes.
  const COccurrence differing[] = {At(2, 2, 3, 4, 5, 6), At(1, 3, 3, 4, 5, 6), At(1, 2, 4, 4, 5, 6),
                                   At(1, 2, 3, 5, 5, 6), At(1, 2, 3, 4, 6, 6)};
  for (int32_t scope = 0; scope <= 4; ++scope) {
    SCOPED_TRACE(scope);
    const ure::IOccurrenceUtil& util = ure::GetOccurrenceUtil(scope);
    for (int32_t field = 0; field <= 4; ++field) {
      const COccurrence& b = differing[field];
      // The index in differing is also the scope at which the difference begins to count. With
      // field 3 the paragraphs are 4 and 5: scope 2 still sees one unit, scope 3 sees a before b.
      EXPECT_EQ(util.IsSameUnit(a, b), field > scope);
      EXPECT_EQ(util.IsBefore(a, b), field <= scope);
      EXPECT_EQ(util.IsAfter(b, a), field <= scope);
      EXPECT_FALSE(util.IsAfter(a, b));
    }
  }
  // Numbers outside 0 to 5 are the publication scope.
  for (int32_t scope : {-1, 6, 9}) {
    EXPECT_EQ(&ure::GetOccurrenceUtil(scope), &ure::GetOccurrenceUtil(0));
  }
  // The cast gives both addresses the same pointer type. The exact-match utility is an object of
  // its own, although it answers like scope 5 below.
  EXPECT_NE(static_cast<const ure::IOccurrenceUtil*>(&ure::CExactMatchOccurrenceUtil::Instance()),
            &ure::GetOccurrenceUtil(5));
}

TEST(OccurrenceUtil, TruncateAndAdvanceMoveToUnitStarts) {
  struct SCase {
    int32_t scope;
    COccurrence position;
    COccurrence truncated;
    COccurrence advanced;
  };
  // At scope 5 the next unit starts behind the whole extent: word 40 with spans 2 and 1 advances
  // to 43. The end marker has nothing above it to carry into, so it stays where it is instead of
  // wrapping to 0.
  const SCase cases[] = {
      {0, At(3, 7, 2, 9, 1, 40), At(3, 0, 0, 0, 0, 0, 0), At(4, 0, 0, 0, 0, 0, 0)},
      {1, At(3, 7, 2, 9, 1, 40), At(3, 7, 0, 0, 0, 0, 0), At(3, 8, 0, 0, 0, 0, 0)},
      {2, At(3, 7, 2, 9, 1, 40), At(3, 7, 2, 0, 0, 0, 0), At(3, 7, 3, 0, 0, 0, 0)},
      {3, At(3, 7, 2, 9, 1, 40), At(3, 7, 2, 9, 0, 0, 0), At(3, 7, 2, 10, 0, 0, 0)},
      {4, At(3, 7, 2, 9, 1, 40), At(3, 7, 2, 9, 1, 0, 0), At(3, 7, 2, 9, 2, 0, 0)},
      {5, At(3, 7, 2, 9, 1, 40, 2, 1), At(3, 7, 2, 9, 1, 40, 0), At(3, 7, 2, 9, 1, 43, 0)},
      // A key field at its highest value carries into the one above it, so
      // the next unit never lies behind.
      {1, At(3, 0xFFFFFFFF, 2, 9, 1, 40), At(3, 0xFFFFFFFF, 0, 0, 0, 0, 0),
       At(4, 0, 0, 0, 0, 0, 0)},
      {5, At(3, 7, 2, 9, 1, 0xFFFFFFFF, 2, 0), At(3, 7, 2, 9, 1, 0xFFFFFFFF, 0),
       At(3, 7, 2, 9, 2, 0, 0)},
      {4, COccurrence::End(), At(0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0), COccurrence::End()},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.scope);
    const ure::IOccurrenceUtil& util = ure::GetOccurrenceUtil(c.scope);
    COccurrence position = c.position;
    EXPECT_EQ(util.Truncate(position), c.truncated);
    // Reloaded so that Advance starts from the full position, whatever Truncate did to the
    // variable.
    position = c.position;
    EXPECT_EQ(util.Advance(position), c.advanced);
  }
}

TEST(OccurrenceUtil, AdjacentUnitsFollowOneAnother) {
  const ure::IOccurrenceUtil& util = ure::GetOccurrenceUtil(5);
  const COccurrence a = At(1, 1, 1, 1, 1, 10);
  COccurrence b = At(1, 1, 1, 1, 1, 11);
  // At scope 5 the same unit means directly following: a covers word 10 alone, so b has to start
  // at 11. A start at 12 leaves a gap and puts a before b; a start at 10 overlaps and puts a after
  // b.
  EXPECT_TRUE(util.IsSameUnit(a, b));
  EXPECT_FALSE(util.IsBefore(a, b));
  EXPECT_FALSE(util.IsAfter(a, b));
  b.word = 12;
  EXPECT_TRUE(util.IsBefore(a, b));
  EXPECT_FALSE(util.IsSameUnit(a, b));
  b.word = 10;
  EXPECT_TRUE(util.IsAfter(a, b));
  // The sentence decides before the words do.
  EXPECT_TRUE(util.IsAfter(At(1, 1, 1, 1, 2, 0), At(1, 1, 1, 1, 1, 500)));
  // The exact-match utility answers the same.
  const ure::IOccurrenceUtil& exact = ure::CExactMatchOccurrenceUtil::Instance();
  EXPECT_TRUE(exact.IsSameUnit(a, At(1, 1, 1, 1, 1, 11)));
}

TEST(OccurrenceUtil, TheEndMarkerComesAfterEveryPublication) {
  // The highest publication below the end marker's 0xFFFFFFFF, with the other key fields down to
  // the sentence at their maximum, so that a comparison giving them weight over the publication
  // would fail.
  const COccurrence last = At(0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 9);
  for (int32_t scope = 0; scope <= 5; ++scope) {
    SCOPED_TRACE(scope);
    const ure::IOccurrenceUtil& util = ure::GetOccurrenceUtil(scope);
    EXPECT_TRUE(util.IsAfter(COccurrence::End(), last));
    EXPECT_TRUE(util.IsBefore(last, COccurrence::End()));
  }
}

}  // namespace occurrenceutil_test
