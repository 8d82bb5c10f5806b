#include "platform/clock.h"

#include <time.h>

namespace platform {

uint64_t SystemTimeAsFileTime() {
  timespec now{};
  // CLOCK_REALTIME cannot fail with a valid clock id and address.
  clock_gettime(CLOCK_REALTIME, &now);
  return FileTimeFromUnixTime(now.tv_sec, static_cast<uint32_t>(now.tv_nsec));
}

}  // namespace platform
