/*
 * Checks points in time that are built from an epoch plus an offset and read back as a span since
 * any epoch. Most checks convert to milliseconds since kEpochOrigin, so stamps made from different
 * epochs compare on one scale. Others read the clock, or pass a stamp to the calendar class to
 * confirm the date it stands for.
 */
#include "sgutil/time/timestamp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/system/clock.h"
#include "sgutil/core/exception.h"
#include "sgutil/time/calendardatetime.h"

namespace sgutil {
namespace timestamp_test {

constexpr int64_t kDay = CTimeSpan::kMillisecondsPerDay;

int64_t SinceOrigin(const CTimeStamp& stamp) {
  return stamp.GetSpanSinceEpoch(kEpochOrigin).GetMilliseconds();
}

TEST(TimeStamp, EpochsLieTheirDaysFromTheOrigin) {
  const struct {
    // Offsets are whole days except for kEpochJulianDay, which lies half a day further back, at
    // -1721425.5 days.
    int32_t epoch;
    int64_t milliseconds;
  } cases[] = {
      {kEpochOrigin, 0},
      {kEpochJulianDay, -1721425 * kDay - kDay / 2},
      {kEpochFileTime, 584388 * kDay},
      {kEpochOleDate, 693593 * kDay},
      {kEpochUnixTime, 719162 * kDay},
      {kEpochDosDate, 722814 * kDay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.epoch);
    const CTimeStamp stamp(c.epoch, 0);
    EXPECT_EQ(SinceOrigin(stamp), c.milliseconds);
    EXPECT_EQ(stamp.GetSpanSinceEpoch(c.epoch).GetMilliseconds(), 0);
    // 1 day, 2 h, 3 min, 4 s and 5 ms: 86400000 + 7200000 + 180000 + 4000 + 5 = 93784005.
    EXPECT_EQ(SinceOrigin(CTimeStamp(c.epoch, CTimeSpan(1, 2, 3, 4, 5))),
              c.milliseconds + 93784005);
  }
  EXPECT_EQ(CTimeStamp(kEpochUnixTime, 0).GetSpanSinceEpoch(kEpochOrigin).GetDays(), 719162);
}

TEST(TimeStamp, UnknownEpochThrows) {
  for (int32_t epoch : {-1, 6, 1000}) {
    SCOPED_TRACE(epoch);
    EXPECT_THROW(CTimeStamp(epoch, 0), CLogicException);
    EXPECT_THROW(CTimeStamp(epoch, CTimeSpan()), CLogicException);
    // The stamp itself is built from a known epoch, so the throw has to come from reading the
    // span.
    EXPECT_THROW(CTimeStamp(kEpochOrigin, 0).GetSpanSinceEpoch(epoch), CLogicException);
  }
}

TEST(TimeStamp, FileTimesAsTheFileSystemUtilitiesMakeThem) {
  // (kEpochFileTime, 0, 0, 0, count / 10 000 000) for whole-millisecond
  // counts must give exactly that millisecond, and sub-millisecond ticks are
  // cut off.
  std::mt19937_64 random(1601);
  // The top of the range gives counts near 1.26e17, past 2^53, where a double holds only multiples
  // of 16. The cast and the division by 1e7 may both round, yet the stamp must land on the exact
  // millisecond. The fixed seed lets a failure be repeated.
  std::uniform_int_distribution<uint64_t> milliseconds(0, 400ULL * 366 * kDay);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t ms = milliseconds(random);
    SCOPED_TRACE(ms);
    const uint64_t count = ms * 10000;
    const int64_t expected = 584388 * kDay + static_cast<int64_t>(ms);
    ASSERT_EQ(SinceOrigin(CTimeStamp(kEpochFileTime, 0, 0, 0, static_cast<double>(count) / 1e7)),
              expected);
    // 4321 ticks of 100 ns are 0.4321 ms, which must not move the result.
    ASSERT_EQ(
        SinceOrigin(CTimeStamp(kEpochFileTime, 0, 0, 0, static_cast<double>(count + 4321) / 1e7)),
        expected);
  }
  // 2000-01-01 from a Unix time, through the platform's conversion.
  const uint64_t count = platform::FileTimeFromUnixTime(946684800, 0);
  const CCalendarDateTime date(
      CCalendar(), CTimeStamp(kEpochFileTime, 0, 0, 0, static_cast<double>(count) / 1e7));
  EXPECT_EQ(date.GetYear(), 2000);
  // Months count from 0, days of the month from 1.
  EXPECT_EQ(date.GetMonth(), 0);
  EXPECT_EQ(date.GetDay(), 1);
  EXPECT_EQ(date.GetSeconds(), 0.0);
}

TEST(TimeStamp, DefaultIsTheCurrentTime) {
  const uint64_t before = platform::SystemTimeAsFileTime();
  const CTimeStamp now;
  const uint64_t after = platform::SystemTimeAsFileTime();
  const int64_t ms = now.GetSpanSinceEpoch(kEpochFileTime).GetMilliseconds();
  // The two clock readings bracket the stamp. 10000 ticks make a millisecond, and the extra 1 in
  // the upper bound leaves room for a stamp rounded up. Setting the system clock back during the
  // test would break this.
  EXPECT_GE(ms, static_cast<int64_t>(before / 10000));
  EXPECT_LE(ms, static_cast<int64_t>(after / 10000) + 1);
}

TEST(TimeStamp, Arithmetic) {
  const CTimeStamp unix(kEpochUnixTime, 0);
  CTimeStamp later = unix;
  later += CTimeSpan(0, 1);
  EXPECT_EQ((later - unix).GetMilliseconds(), CTimeSpan::kMillisecondsPerHour);
  EXPECT_EQ((unix - later).GetMilliseconds(), -CTimeSpan::kMillisecondsPerHour);
  EXPECT_TRUE(later != unix);
  EXPECT_FALSE(later - CTimeSpan(0, 1) != unix);
  // One hour past the epoch less two hours lies before it, so the span must come out negative.
  later -= CTimeSpan(0, 2);
  EXPECT_EQ(later.GetSpanSinceEpoch(kEpochUnixTime).GetMilliseconds(),
            -CTimeSpan::kMillisecondsPerHour);
  const CTimeStamp copy(later);
  EXPECT_FALSE(copy != later);
}

TEST(TimeStamp, UnixEpochIsAThursday) {
  const CTimeStamp unix(kEpochUnixTime, 0);
  EXPECT_EQ(unix.GetSpanSinceEpoch(kEpochOrigin).GetDays(), 719162);
  const CCalendarDateTime date(CCalendar(), unix);
  EXPECT_EQ(date.GetYear(), 1970);
  EXPECT_EQ(date.GetMonth(), 0);
  EXPECT_EQ(date.GetDay(), 1);
  EXPECT_EQ(date.GetHour(), 0);
  EXPECT_EQ(date.GetMinute(), 0);
  EXPECT_EQ(date.GetSeconds(), 0.0);
  EXPECT_EQ(date.GetDayOfYear(), 1);
  // 719162 days are 102737 weeks and 3 days, and 1 January of year 1 is a Monday in the Gregorian
  // calendar extended backwards, which gives Thursday. A 4 fits counting from Sunday as 0 or from
  // Monday as 1, so this check does not settle what Sunday returns.
  EXPECT_EQ(date.GetDayOfWeek(), 4);
}

}  // namespace timestamp_test
}  // namespace sgutil
