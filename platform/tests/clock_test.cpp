/*
 * Checks the conversion from Unix time to file time, the system clock built on the same scale, and
 * the random filler. File time counts ticks of 100 ns from 1601, so the conversion shifts the
 * epoch, drops fractions of a tick and clamps at both ends of the unsigned 64-bit range. The clock
 * test uses that conversion to express its own readings.
 */
#include "platform/system/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <cstring>

#include "platform/system/random.h"

namespace platform {
namespace {

TEST(Clock, FileTimeFromUnixTime) {
  // One second before 1970 plus 999999900 ns is -10000000 + 9999999 = -1 tick from the 1970 value.
  // Times before 1601 give 0, and those too large give UINT64_MAX instead of wrapping.
  const struct {
    int64_t seconds;
    uint32_t nanoseconds;
    uint64_t expected;
  } cases[] = {
      {0, 0, 116444736000000000ull},  // 1970-01-01
      {0, 100, 116444736000000001ull},
      {0, 99, 116444736000000000ull},  // below one tick
      {1, 0, 116444736010000000ull},
      {946684800, 0, 125911584000000000ull},  // 2000-01-01
      {-1, 999999900, 116444735999999999ull},
      {-kUnixEpochInFileTimeSeconds, 0, 0},  // 1601-01-01
      {-kUnixEpochInFileTimeSeconds - 1, 0, 0},
      {INT64_MIN, 0, 0},
      {0, 2500000000u, 116444736025000000ull},  // whole seconds in the nanoseconds
      {INT64_MAX, 999999999u, UINT64_MAX},
      {1833029933764, 0, 18446744073640000000ull},  // the last second that still fits
      {1833029933770, 0, UINT64_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s " << c.nanoseconds << " ns");
    EXPECT_EQ(FileTimeFromUnixTime(c.seconds, c.nanoseconds), c.expected);
  }
}

TEST(Clock, SystemTimeIsTheRealTimeClockAsFileTime) {
  timespec before{};
  clock_gettime(CLOCK_REALTIME, &before);
  const uint64_t now = SystemTimeAsFileTime();
  timespec after{};
  clock_gettime(CLOCK_REALTIME, &after);
  // The reading must lie between two taken around it; equality is allowed because all three are
  // cut to whole ticks.
  EXPECT_GE(now, FileTimeFromUnixTime(before.tv_sec, static_cast<uint32_t>(before.tv_nsec)));
  EXPECT_LE(now, FileTimeFromUnixTime(after.tv_sec, static_cast<uint32_t>(after.tv_nsec)));
}

TEST(Random, FillsTheWholeBuffer) {
  // Two fills of 4 KiB being equal, or a fill leaving a 64-byte stretch of
  // zeros, would mean bytes were not written.
  uint8_t a[4096] = {};
  uint8_t b[4096] = {};
  ASSERT_TRUE(FillRandom(a, sizeof a));
  ASSERT_TRUE(FillRandom(b, sizeof b));
  EXPECT_NE(0, std::memcmp(a, b, sizeof a));
  for (std::size_t start = 0; start + 64 <= sizeof a; start += 64) {
    bool allZero = true;
    for (std::size_t i = start; i < start + 64; ++i) allZero = allZero && a[i] == 0;
    EXPECT_FALSE(allZero) << "at " << start;
  }
  EXPECT_TRUE(FillRandom(a, 0));
}

}  // namespace
}  // namespace platform
