/*
 * Checks what a filter of publications and documents answers after AddPublication and AddDocument
 * have filled it. A publication is held either whole or with a set of documents, and the readers
 * look it up by number or by position in ascending order. The modification info lets a reader
 * notice that the filter was built further. The first test covers the size arithmetic of the
 * tables on its own.
 */
#include "uresearch/sorteddatafilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "uresearch/internal/filtercapacity.h"

namespace ure {
namespace sorteddatafilter_test {

TEST(SortedDataFilter, SizesItsTablesWithoutWrapping) {
  const struct {
    uint64_t bit;
    // The capacity has to exceed the bit's index, and the sizes step by four from 512: bit 511
    // still fits 512 bits, bit 512 needs 2048. Bit 0x80000000 needs more than 2^31 bits and gets
    // 2^33, which takes 64-bit arithmetic.
    uint64_t bits;
  } bitSets[] = {{0, 512},    {511, 512},   {512, 2048},
                 {600, 2048}, {5000, 8192}, {0x80000000u, 0x200000000u}};
  for (const auto& row : bitSets) {
    SCOPED_TRACE(row.bit);
    EXPECT_EQ(internal::BitSetCapacity(row.bit), row.bits);
  }
  EXPECT_EQ(internal::GrowEntryTable(1024, 3000), 4096u);
  EXPECT_EQ(internal::GrowEntryTable(1024, 1023), 1024u);
  // The answer is 2^32, which a 32-bit result would turn into 0.
  EXPECT_EQ(internal::GrowEntryTable(1024, 0xFFFFFFFFu), 0x100000000u);
}

TEST(SortedDataFilter, ReportsPublicationsInOrderWholeOrWithDocuments) {
  CSortedDataFilter filter;
  // The additions come as 3000, 7, 7, 2 and the positions answer 2, 7, 3000; the two documents of
  // 7 share one entry.
  filter.AddPublication(3000);
  filter.AddDocument(7, 600);
  filter.AddDocument(7, 5000);
  filter.AddPublication(2);
  EXPECT_TRUE(filter.IsSorted());
  ASSERT_EQ(filter.GetPublicationCount(), 3u);
  EXPECT_EQ(filter.GetPublication(0), 2);
  EXPECT_EQ(filter.GetPublication(1), 7);
  EXPECT_EQ(filter.GetPublication(2), 3000);
  EXPECT_THROW(filter.GetPublication(3), CDataFilterIndexOutOfBoundsException);

  EXPECT_TRUE(filter.IsWholePublication(3000));
  EXPECT_FALSE(filter.IsWholePublication(7));
  EXPECT_EQ(filter.GetDocumentCount(7), 2u);
  EXPECT_TRUE(filter.HasDocument(7, 600));
  EXPECT_TRUE(filter.HasDocument(7, 5000));
  EXPECT_FALSE(filter.HasDocument(7, 601));
  // A whole publication lists no documents, so a caller has to ask IsWholePublication before it
  // takes this false for a miss.
  EXPECT_FALSE(filter.HasDocument(3000, 0));
  for (int32_t absent : {0, 8, 2999, 3001, -1}) {
    SCOPED_TRACE(absent);
    EXPECT_FALSE(filter.HasPublication(absent));
    EXPECT_FALSE(filter.IsWholePublication(absent));
    EXPECT_EQ(filter.GetDocumentCount(absent), 0u);
    EXPECT_EQ(filter.GetDocument(absent, 0), 0);
  }
  // Out-of-range positions and whole publications answer 0.
  EXPECT_EQ(filter.GetDocument(3000, 0), 0);
  // Two documents fill positions 0 and 1, so 2 is already out of range. The 0 looks like a
  // document number, so callers bound the position by GetDocumentCount.
  EXPECT_EQ(filter.GetDocument(7, 2), 0);
}

TEST(SortedDataFilter, AWholePublicationDropsItsDocumentsAndIgnoresNewOnes) {
  CSortedDataFilter filter;
  filter.AddDocument(4, 10);
  filter.AddPublication(4);
  EXPECT_TRUE(filter.IsWholePublication(4));
  EXPECT_EQ(filter.GetDocumentCount(4), 0u);
  EXPECT_FALSE(filter.HasDocument(4, 10));
  fenk::CModificationInfo before;
  filter.GetModificationInfo(before);
  filter.AddDocument(4, 3);
  EXPECT_EQ(filter.GetDocumentCount(4), 0u);
  fenk::CModificationInfo after;
  filter.GetModificationInfo(after);
  // An addition that the whole publication swallows leaves the identity as it was.
  EXPECT_EQ(after, before);
}

TEST(SortedDataFilter, FindsTheJthDocumentInAnyOrderOfAsking) {
  CSortedDataFilter filter;
  // By the steps of BitSetCapacity these numbers call for 512, then 2048, then 8192 bits, with
  // close neighbours and wide gaps among them.
  const std::vector<uint32_t> documents = {3, 64, 65, 900, 901, 902, 4000};
  for (uint32_t d : documents) filter.AddDocument(1, d);
  filter.AddDocument(2, 70);
  filter.AddDocument(2, 71);
  filter.AddDocument(2, 72);
  // The later orders also step back, for example from position 5 to 1, so an answer must not
  // depend on the previous position being lower.
  for (const std::vector<uint32_t>& order :
       {std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}, {2, 1, 3, 5, 4, 0, 6}, {5, 1, 4, 2, 3}}) {
    for (uint32_t j : order) {
      SCOPED_TRACE(j);
      EXPECT_EQ(filter.GetDocument(1, j), static_cast<int32_t>(documents[j]));
      // Interleaved lookups of another publication restart the walk.
      EXPECT_EQ(filter.GetDocument(2, 1), 71);
    }
  }
}

TEST(SortedDataFilter, ChangesItsIdentityOnlyWhenBuilt) {
  CSortedDataFilter filter;
  fenk::CModificationInfo first;
  fenk::CModificationInfo second;
  filter.GetModificationInfo(first);
  filter.GetModificationInfo(second);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(first.GetGuid().IsNotNil());
  filter.AddPublication(1);
  // The two variables take turns as the earlier and the later state, so each comparison spans
  // exactly one addition.
  filter.GetModificationInfo(second);
  EXPECT_FALSE(first == second);
  filter.AddDocument(2, 5);
  filter.GetModificationInfo(first);
  EXPECT_FALSE(first == second);
  // Adding what is there already still counts as a change.
  filter.AddDocument(2, 5);
  filter.GetModificationInfo(second);
  EXPECT_FALSE(first == second);
}

TEST(SortedDataFilter, RefusesIndexesBeyondItsLimits) {
  CSortedDataFilter filter;
  EXPECT_THROW(filter.AddPublication(0xFFFFFFFFu), CDataFilterIndexOutOfBoundsException);
  // GetDocument returns int32_t, where 0x80000000 has no positive value.
  EXPECT_THROW(filter.AddDocument(1, 0x80000000u), CDataFilterIndexOutOfBoundsException);
  EXPECT_THROW(filter.AddDocument(CSortedDataFilter::kPublicationLimit, 0),
               CDataFilterIndexOutOfBoundsException);
  // A refused document must not leave its publication behind: 1 is a valid publication, yet the
  // count is still 0.
  EXPECT_EQ(filter.GetPublicationCount(), 0u);
  // The limits are exclusive, so one below each of them is accepted.
  filter.AddDocument(CSortedDataFilter::kPublicationLimit - 1,
                     CSortedDataFilter::kDocumentLimit - 1);
  EXPECT_EQ(filter.GetDocument(CSortedDataFilter::kPublicationLimit - 1, 0),
            static_cast<int32_t>(CSortedDataFilter::kDocumentLimit - 1));
}

}  // namespace sorteddatafilter_test
}  // namespace ure
