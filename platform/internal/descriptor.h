#pragma once
// An owned file descriptor, closed when the owner goes, and the writing of a
// whole block through one.

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace platform::internal {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : m_fd(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (m_fd >= 0) close(m_fd);
      m_fd = other.Release();
    }
    return *this;
  }

  int Get() const { return m_fd; }
  // Hands the descriptor over; the object no longer closes it.
  int Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }
  // Closes now and reports the result, as a failed close may lose written
  // data.
  bool Close() { return close(Release()) == 0; }

 private:
  int m_fd;
};

// Writes all of data at offset, resuming after partial writes and signals;
// false with errno set when the system refuses (ENOSPC for a write that
// makes no progress).
inline bool WriteAll(int fd, std::string_view data, off_t offset) {
  while (!data.empty()) {
    const ssize_t written = pwrite(fd, data.data(), data.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

}  // namespace platform::internal
