/*
 * Tests which indexes a CPosition range includes, overlaps and compares equal on, and how
 * rectangles and sizes convert between sggui extents and platform edges.
 */
#include "appframework/widgets/position.h"

#include <gtest/gtest.h>

#include <climits>

#include "appframework/nativewindow/geometry.h"

namespace appframework {
namespace {

TEST(PositionTest, RangesAreHalfOpenAndEqualityComparesEveryField) {
  const CPosition range(10, 5);  // 10 .. 14
  struct SCase {
    int32_t index;
    bool included;
  };
  for (const SCase& test : {SCase{9, false}, SCase{10, true}, SCase{14, true}, SCase{15, false}}) {
    SCOPED_TRACE(test.index);
    EXPECT_EQ(range.Includes(test.index), test.included);
  }
  struct SOverlap {
    int32_t offset;
    int32_t length;
    bool overlaps;
  };
  // The pair 5, 5 covers 5 .. 9 and only touches the range, while 5, 6 reaches index 10 and so
  // overlaps by one. At the other end 14 is the last index shared, and 15 lies outside.
  for (const SOverlap& test : {SOverlap{5, 5, false}, SOverlap{5, 6, true}, SOverlap{14, 3, true},
                               SOverlap{15, 3, false}, SOverlap{11, 1, true}}) {
    SCOPED_TRACE(std::to_string(test.offset) + "+" + std::to_string(test.length));
    EXPECT_EQ(range.Overlaps(test.offset, test.length), test.overlaps);
  }
  // Near the end of the integers the end is not wrapped round.
  EXPECT_TRUE(CPosition(INT32_MAX - 1, 10).Includes(INT32_MAX));
  EXPECT_FALSE(CPosition(INT32_MAX - 1, 10).Overlaps(0, 5));

  CPosition other(10, 5);
  EXPECT_TRUE(range.Equals(other));
  other.SetLength(6);
  EXPECT_FALSE(range.Equals(other));
  other.Delete();
  EXPECT_FALSE(other.IsDeleted()) << "marking is left to whoever tracks positions";
}

TEST(GeometryTest, RectanglesConvertBetweenExtentsAndEdges) {
  using namespace ext::win32;
  // Right is 5 + 20 = 25 and bottom is 7 + 10 = 17. The next check takes the same differences
  // back, and the origin drops out.
  EXPECT_EQ(ToRECT(sggui::CRect{5, 7, 20, 10}), (platform::Rect{5, 7, 25, 17}));
  EXPECT_EQ(SizeOfRECT(platform::Rect{5, 7, 25, 17}), (sggui::CSize{20, 10}));
  EXPECT_EQ(SizeFromSIZE(platform::Point{3, 4}), (sggui::CSize{3, 4}));
}

}  // namespace
}  // namespace appframework
