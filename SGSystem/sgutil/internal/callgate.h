#pragma once
// The guard of a facade of a message generator or handler, which other
// threads may call while its object is being destroyed. Each call passes
// through the gate; closing it lets no call through afterwards and waits
// for the calls in progress on other threads. Calls on the closing thread
// itself are not waited for: an object may destroy itself from inside a
// call, and that call's frames lie below the closing one.
//
// Closing must not happen while holding a lock that a call in progress
// waits for.

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace sgutil::internal {

class CCallGate {
 public:
  // Calls fn while the gate is open, as one call in progress; returns
  // whether it was called.
  template <class Fn>
  bool Pass(Fn&& fn) {
    {
      std::lock_guard lock(m_mutex);
      if (m_closed) return false;
      m_callers.push_back(std::this_thread::get_id());
    }
    struct SLeave {
      CCallGate& gate;
      ~SLeave() { gate.Leave(); }
    } leave{*this};
    fn();
    return true;
  }

  // Lets no call through from now on and returns once no call is in
  // progress on another thread. Closing twice is harmless.
  void Close() {
    std::unique_lock lock(m_mutex);
    m_closed = true;
    const std::thread::id self = std::this_thread::get_id();
    m_left.wait(lock, [&] {
      return std::ranges::all_of(m_callers, [&](std::thread::id id) { return id == self; });
    });
  }

 private:
  void Leave() {
    std::lock_guard lock(m_mutex);
    m_callers.erase(std::ranges::find(m_callers, std::this_thread::get_id()));
    m_left.notify_all();
  }

  std::mutex m_mutex;
  std::condition_variable m_left;
  bool m_closed = false;
  // One entry per call in progress: a thread may be inside several.
  std::vector<std::thread::id> m_callers;
};

}  // namespace sgutil::internal
