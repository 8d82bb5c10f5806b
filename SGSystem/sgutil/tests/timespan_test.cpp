/*
 * Checks a time span held as a signed 64-bit count of milliseconds: how it is built from
 * fractional parts, split into units, reduced by remainders, added and compared. Expected values
 * sit in tables of cases, and GetMilliseconds gives the exact count to compare. Much of the weight
 * lies on the edges: truncation against rounding, negative spans, values out of range and
 * wraparound.
 */
#include "sgutil/time/timespan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "sgutil/core/exception.h"

namespace sgutil {
namespace timespan_test {

// Also the result expected for input that no count can hold: too large, too small, infinite or not
// a number.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

CTimeSpan Ms(int64_t milliseconds) {
  // Exact for every count below 2^53, which is all these tests use.
  return CTimeSpan(0, 0, 0, 0, static_cast<double>(milliseconds));
}

TEST(TimeSpan, ConstructorSumsThePartsAndTruncates) {
  // Parts may be fractional, negative or beyond their usual range, and they offset each other: 1
  // day, -24 hours and 0.5 ms leave 0.5 ms, which truncates to 0. The last case is the largest
  // whole number of days that fits in int64_t. Its product is a multiple of 1024, the spacing of
  // doubles at that size, so it is exact.
  const struct {
    double days, hours, minutes, seconds, milliseconds;
    int64_t expected;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},
      {1, 0, 0, 0, 0, 86400000},
      {0, 1, 1, 1, 1, 3661001},
      {1.5, 0, 0, 0, 0, 129600000},
      {-1721425.5, 0, 0, 0, 0, -148731163200000},
      {0, 0, 0, 1.2345678, 0, 1234},  // truncated
      {0, 0, 0, 0, 0.9999, 0},
      {0, 0, 0, 0, -0.9999, 0},  // toward zero
      {0, 0, 0, -1.5, 0, -1500},
      {1, -24, 0, 0, 0.5, 0},
      {0, 0, 0, 59.999, 0, 59999},  // a hair below 59999 as a double
      {0, 0, 0, -59.999, 0, -59999},
      {0, 0, 0, 0, 1e300, kMin},  // out of range
      {0, 0, 0, 0, -1e300, kMin},
      {0, 0, 0, 0, std::nan(""), kMin},
      {0, 0, 0, 0, INFINITY, kMin},
      {106751991167, 0, 0, 0, 0, 106751991167 * 86400000},  // near the top
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.days << " d " << c.hours << " h " << c.minutes << " min "
                                    << c.seconds << " s " << c.milliseconds << " ms");
    EXPECT_EQ(CTimeSpan(c.days, c.hours, c.minutes, c.seconds, c.milliseconds).GetMilliseconds(),
              c.expected);
  }
}

TEST(TimeSpan, SecondsOfEveryMillisecondBuildBack) {
  // Times are split into seconds as milliseconds / 1000.0; building a span
  // from them again must give the same count.
  for (int64_t ms = 0; ms < 3 * CTimeSpan::kMillisecondsPerMinute; ++ms) {
    const double seconds = static_cast<double>(ms) / 1000.0;
    // Asserts rather than expects, so a fault stops the test at the first bad count instead of
    // reporting up to 180000 of them.
    ASSERT_EQ(CTimeSpan(0, 0, 0, seconds, 0).GetMilliseconds(), ms) << ms;
    ASSERT_EQ(CTimeSpan(0, 0, 0, -seconds, 0).GetMilliseconds(), -ms) << ms;
  }
}

TEST(TimeSpan, SetDaysRoundsHalfAwayFromZero) {
  const struct {
    double days;
    int64_t expected;
  } cases[] = {
      {1, 86400000},         {1.0 / 2048, 42188},  // 42187.5 ms
      {-1.0 / 2048, -42188}, {1.0 / 4096, 21094},  // 21093.75 ms
      {0.4 / 86400000, 0},   {-1.5, -129600000},  {1e300, kMin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    // Starts from 7 ms so that the case expecting 0 shows the old value was replaced.
    CTimeSpan span = Ms(7);
    span.SetDays(c.days);
    EXPECT_EQ(span.GetMilliseconds(), c.expected);
  }
}

TEST(TimeSpan, PartsTruncateTowardZero) {
  // Each getter gives the whole span in its unit, not a clock field: 90061001 ms is 1 day, 1 hour,
  // 1 minute, 1 second and 1 ms, so it reads as 25 hours or 1501 minutes. Only seconds keep the
  // fraction.
  const struct {
    int64_t milliseconds;
    int64_t days, hours, minutes;
    double seconds;
  } cases[] = {
      {90061001, 1, 25, 1501, 90061.001},
      {-90061001, -1, -25, -1501, -90061.001},
      {86399999, 0, 23, 1439, 86399.999},
      {-1, 0, 0, 0, -0.001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.milliseconds);
    const CTimeSpan span = Ms(c.milliseconds);
    EXPECT_EQ(span.GetDays(), c.days);
    EXPECT_EQ(span.GetHours(), c.hours);
    EXPECT_EQ(span.GetMinutes(), c.minutes);
    EXPECT_EQ(span.GetSeconds(), c.seconds);
  }
}

TEST(TimeSpan, RemaindersKeepTheSignOfTheDividend) {
  const struct {
    int64_t milliseconds;
    int64_t day, hour, minute, week;
  } cases[] = {
      {90061001, 3661001, 61001, 1001, 90061001},
      {-90061001, -3661001, -61001, -1001, -90061001},
      {8 * 86400000LL + 5, 5, 5, 5, 86400005},
      {-8 * 86400000LL - 5, -5, -5, -5, -86400005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.milliseconds);
    const CTimeSpan span = Ms(c.milliseconds);
    EXPECT_EQ(span.ModDay().GetMilliseconds(), c.day);
    EXPECT_EQ(span.ModHour().GetMilliseconds(), c.hour);
    EXPECT_EQ(span.ModMinute().GetMilliseconds(), c.minute);
    EXPECT_EQ(span.ModWeek().GetMilliseconds(), c.week);
    // The built-in % also truncates toward zero, so it serves as the reference for both signs.
    EXPECT_EQ((span % Ms(7)).GetMilliseconds(), c.milliseconds % 7);
  }
}

TEST(TimeSpan, RemainderEdges) {
  EXPECT_THROW(Ms(5) % Ms(0), CLogicException);
  CTimeSpan smallest = Ms(0);
  smallest -= Ms(1);
  // A day count out of range stores kMin, whatever the span held before.
  smallest.SetDays(-1e300);  // the smallest value
  ASSERT_EQ(smallest.GetMilliseconds(), kMin);
  // The quotient would be 2^63, one more than int64_t holds, so the built-in % is undefined for
  // this pair. The expected 0 is therefore written out, while the next check can compute its own.
  EXPECT_EQ((smallest % Ms(-1)).GetMilliseconds(), 0);
  EXPECT_EQ((smallest % Ms(3)).GetMilliseconds(), kMin % 3);
}

TEST(TimeSpan, ArithmeticAndComparison) {
  CTimeSpan a = Ms(1000);
  const CTimeSpan b = Ms(250);
  EXPECT_EQ((a + b).GetMilliseconds(), 1250);
  EXPECT_EQ((a - b).GetMilliseconds(), 750);
  EXPECT_EQ((b - a).GetMilliseconds(), -750);
  a += b;
  EXPECT_EQ(a.GetMilliseconds(), 1250);
  a -= b;
  a -= b;
  EXPECT_EQ(a.GetMilliseconds(), 750);
  EXPECT_TRUE(b < a);
  EXPECT_FALSE(a < b);
  // Equal values fix the boundary: < must be false and >= true.
  EXPECT_FALSE(a < a);
  EXPECT_TRUE(a >= b);
  EXPECT_TRUE(a >= a);
  EXPECT_FALSE(b >= a);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a != Ms(750));
}

TEST(TimeSpan, ArithmeticWrapsAroundTheRange) {
  CTimeSpan top = Ms(0);
  top.SetDays(-1e300);
  // One below kMin wraps to kMax. Plain signed arithmetic cannot be relied on for this, since
  // standard C++ leaves its overflow undefined.
  top -= Ms(1);
  ASSERT_EQ(top.GetMilliseconds(), kMax);
  EXPECT_EQ((top + Ms(1)).GetMilliseconds(), kMin);
  top += Ms(2);
  EXPECT_EQ(top.GetMilliseconds(), kMin + 1);
}

}  // namespace timespan_test
}  // namespace sgutil
