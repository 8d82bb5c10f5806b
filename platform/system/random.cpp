#include "platform/system/random.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstdint>

#include "platform/system/lasterror.h"

namespace platform {

namespace {

// Kernels without getrandom (or sandboxes that forbid it) still offer the
// device.
bool FillFromDevice(uint8_t* out, std::size_t size) {
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  bool ok = true;
  while (size > 0) {
    const ssize_t n = read(fd, out, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A device that ends gives no errno of its own.
      SetLastErrorFromErrno(n < 0 ? errno : EIO);
      ok = false;
      break;
    }
    out += n;
    size -= static_cast<std::size_t>(n);
  }
  close(fd);
  return ok;
}

}  // namespace

bool FillRandom(void* buffer, std::size_t size) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (size > 0) {
    const ssize_t n = getrandom(out, size, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSYS || errno == EPERM) return FillFromDevice(out, size);
      SetLastErrorFromErrno(errno);
      return false;
    }
    // Large requests may be served in parts.
    out += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace platform
