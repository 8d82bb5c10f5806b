#pragma once
// The wall clock, in the unit the system's time stamps are made from: the
// Windows file time, a count of 100-nanosecond intervals since 1601-01-01
// 00:00 UTC.

#include <cstdint>

namespace platform {

// Seconds from 1601-01-01 to the Unix epoch 1970-01-01 (369 years, 89 of
// them leap years).
inline constexpr int64_t kUnixEpochInFileTimeSeconds = 11644473600;
inline constexpr uint64_t kFileTimeTicksPerSecond = 10000000;

// The file time of a Unix time (seconds since 1970-01-01 UTC plus
// nanoseconds below one second). Times before 1601 give 0 and times past the
// 64-bit range give the largest count, so any time the system reads (file
// times of damaged file systems included) maps to a defined count.
constexpr uint64_t FileTimeFromUnixTime(int64_t seconds, uint32_t nanoseconds) {
  constexpr int64_t kMaxSeconds =
      static_cast<int64_t>(UINT64_MAX / kFileTimeTicksPerSecond) - kUnixEpochInFileTimeSeconds;
  // Checked before carrying whole seconds out of the nanoseconds (at most 4),
  // so that the carry cannot overflow.
  if (seconds >= kMaxSeconds - 4) return UINT64_MAX;
  seconds += nanoseconds / 1000000000u;
  nanoseconds %= 1000000000u;
  if (seconds < -kUnixEpochInFileTimeSeconds) return 0;
  return static_cast<uint64_t>(seconds + kUnixEpochInFileTimeSeconds) * kFileTimeTicksPerSecond +
         nanoseconds / 100;
}

// The current UTC time as a file time (GetSystemTimeAsFileTime).
uint64_t SystemTimeAsFileTime();

// The monotonic clock, which no change of the wall clock moves: timers and
// time-outs count on it. Nanoseconds since an unspecified start.
int64_t MonotonicNanoseconds();
// Milliseconds since the system started, wrapping after 49.7 days
// (GetTickCount): the time of messages and timer calls.
uint32_t TickCount();

}  // namespace platform
