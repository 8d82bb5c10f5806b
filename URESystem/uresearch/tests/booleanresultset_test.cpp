/*
 * Checks a result set that presents a flat int32_t array as rows and fields behind a cursor. Each
 * test builds its array with MakeRows, passes it on with a row count and a field count, and reads
 * through the cursor. Covered are the empty set, the end position, the refusals with their texts,
 * and an array shared by two sets.
 */
#include "uresearch/booleanresultset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace ure {
namespace booleanresultset_test {

struct DocumentRows {};
struct NoRows {};

// The pointer owns the array and frees it with delete[], to match new[]. An empty list still
// allocates one element.
sgutil::TMngPointer<int32_t> MakeRows(std::initializer_list<int32_t> values) {
  auto* array = new int32_t[values.size() == 0 ? 1 : values.size()];
  int32_t* out = array;
  for (int32_t value : values) *out++ = value;
  return sgutil::TMngPointer<int32_t>(array, [](void* p) { delete[] static_cast<int32_t*>(p); });
}

TEST(BooleanResultSet, AnEmptySetIsAtItsEndAndRefusesSeeksAndReads) {
  TBooleanResultSet<NoRows> set(MakeRows({}), 0, 0);
  EXPECT_EQ(set.GetRowCount(), 0u);
  EXPECT_EQ(set.GetFieldCount(), 0u);
  EXPECT_TRUE(set.IsAtEnd());
  EXPECT_THROW(set.Seek(0), CResultSetSeekOutOfBoundsException);
  int32_t value = 0;
  EXPECT_THROW(set.GetField(0, value), CResultSetGetOutOfBoundsException);
}

TEST(BooleanResultSet, ReadsRowsThroughItsCursor) {
  // Rows lie one after another: row 1, field 1 is element 1 * 3 + 1 = 4, the 9.
  TBooleanResultSet<DocumentRows> set(MakeRows({2, 5, 7, 2, 9, 1}), 2, 3);
  int32_t value = 0;
  set.Rewind();
  set.GetField(2, value);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(set.GetFieldType(2), 0);
  EXPECT_EQ(set.Next(), 1u);
  set.GetField(1, value);
  EXPECT_EQ(value, 9);
  EXPECT_THROW(set.GetField(3, value), CResultSetInvalidFieldException);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(set.Next(), 2u);
  EXPECT_TRUE(set.IsAtEnd());
  // At the end, Next stays at the row count.
  EXPECT_EQ(set.Next(), 2u);
  EXPECT_THROW(set.GetField(0, value), CResultSetGetOutOfBoundsException);
  EXPECT_THROW(set.Seek(2), CResultSetSeekOutOfBoundsException);
  // The refused Seek has not moved the cursor.
  EXPECT_TRUE(set.IsAtEnd());
  set.Seek(1);
  set.GetField(0, value);
  EXPECT_EQ(value, 2);
}

TEST(BooleanResultSet, ReportsItsFailuresInItsOwnWords) {
  TBooleanResultSet<DocumentRows> set(MakeRows({1, 2}), 1, 2);
  int32_t value = 0;
  const auto failure = [](auto call, const char16_t* text) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const sgutil::CLogicException& e) {
      EXPECT_TRUE(e.sgutil::CException::GetMessage() == text + std::u16string(u"\r\n")) << e.what();
      EXPECT_TRUE(e.GetSourceFile() == u"booleanresultset") << e.what();
    }
  };
  failure([&] { set.GetField(2, value); },
          u"An attempt was made to get a field value for a field that does not exist.");
  failure([&] { set.Seek(1); },
          u"An attempt to seek beyond the end of the result set has occurred.");
  // With a single row, one step reaches the end.
  set.Next();
  failure([&] { set.GetField(0, value); },
          u"An attempt to get a field value beyond the end of the result set has occurred.");
}

TEST(BooleanResultSet, SetsSharingAnArrayOutliveItsBuilder) {
  auto rows = MakeRows({4, 8, 15});
  TBooleanResultSet<DocumentRows> first(rows, 1, 3);
  TBooleanResultSet<DocumentRows> second(rows, 1, 3);
  // Drops the builder's reference; the sets' own must keep 4, 8, 15 alive.
  rows = MakeRows({16});
  int32_t value = 0;
  first.GetField(2, value);
  EXPECT_EQ(value, 15);
  second.GetField(1, value);
  EXPECT_EQ(value, 8);
}

}  // namespace booleanresultset_test
}  // namespace ure
