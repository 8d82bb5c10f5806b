#pragma once
// Releases a handle when the guard goes out of scope, for handles that come
// with a release function of their own (search handles and the like).

#include <cstdint>

namespace sgutil {

class CHandleGuard {
 public:
  using Handle = std::intptr_t;
  using ReleaseFunction = void (*)(Handle handle);
  static constexpr Handle kInvalidHandle = -1;

  // The guard calls release(handle) on destruction, unless the handle is
  // kInvalidHandle (or release is null).
  CHandleGuard(Handle handle, ReleaseFunction release) : m_handle(handle), m_release(release) {}
  ~CHandleGuard() {
    if (m_handle != kInvalidHandle && m_release != nullptr) m_release(m_handle);
  }
  CHandleGuard(const CHandleGuard&) = delete;
  CHandleGuard& operator=(const CHandleGuard&) = delete;

 private:
  Handle m_handle;
  ReleaseFunction m_release;
};

}  // namespace sgutil
