#pragma once
// An owned file descriptor, closed when the owner goes.

#include <unistd.h>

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

}  // namespace platform::internal
