/*
 * One lock covers the flag, its mirrored copy and the descriptor, so the three change together.
 * Set, Reset and an auto-reset Wait change the flag and then call Mirror, which does nothing until
 * Descriptor has made the eventfd.
 */
#include "platform/internal/signal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/processes/sync.h"
#include "platform/system/lasterror.h"

namespace platform::internal {

Signal::Signal(bool autoReset) : m_autoReset(autoReset) {}

Signal::~Signal() {
  if (m_descriptor >= 0) close(m_descriptor);
}

void Signal::Mirror() {
  // Skipping an unchanged state keeps the eventfd's counter at 0 or 1: two Sets in a row write
  // once, so the single read after a Reset empties it.
  if (m_descriptor < 0 || m_mirrored == m_set) return;
  uint64_t value = 1;
  if (m_set) {
    (void)!write(m_descriptor, &value, sizeof value);
  } else {
    (void)!read(m_descriptor, &value, sizeof value);
  }
  m_mirrored = m_set;
}

void Signal::Set() {
  // Notified under the lock: a waiter that wakes may destroy the signal at
  // once, so nothing of it may be touched after the lock is released.
  std::lock_guard<std::mutex> guard(m_lock);
  m_set = true;
  Mirror();
  if (m_autoReset) {
    m_changed.notify_one();
  } else {
    m_changed.notify_all();
  }
}

void Signal::Reset() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_set = false;
  Mirror();
}

bool Signal::Wait(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> guard(m_lock);
  const auto isSet = [this] { return m_set; };
  bool signalled;
  if (timeoutMs == kInfinite) {
    m_changed.wait(guard, isSet);
    signalled = true;
  } else {
    signalled = m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), isSet);
  }
  if (signalled && m_autoReset) {
    m_set = false;
    Mirror();
  }
  return signalled;
}

int Signal::Descriptor() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_descriptor < 0) {
    m_descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_descriptor < 0) {
      SetLastErrorFromErrno(errno);
      return -1;
    }
    // A new eventfd starts at zero, so a flag set before the descriptor existed is written to it
    // here.
    m_mirrored = false;
    Mirror();
  }
  return m_descriptor;
}

}  // namespace platform::internal
