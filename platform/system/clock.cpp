#include "platform/system/clock.h"

#include <time.h>

namespace platform {

uint64_t SystemTimeAsFileTime() {
  timespec now{};
  // CLOCK_REALTIME cannot fail with a valid clock id and address.
  clock_gettime(CLOCK_REALTIME, &now);
  return FileTimeFromUnixTime(now.tv_sec, static_cast<uint32_t>(now.tv_nsec));
}

int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

uint32_t TickCount() { return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000); }

}  // namespace platform
