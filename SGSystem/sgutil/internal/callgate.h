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
//
// DestroyClosed serves the destroying operator delete of the classes whose
// facades have gates: it closes them before the destructor of the most
// derived class begins, so no call reaches a half-destroyed object whatever
// its class does in its own destructor.

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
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

// Frees the memory of an object that DestroyClosed has destroyed. Out of
// line, so that the compiler does not take a base's address within the
// object for the start of the block.
void FreeDestroyedObject(void* memory) noexcept;

// Closes, then destroys the whole object through its virtual destructor,
// then frees its memory (taken by the ordinary operator new).
template <class T, class Close>
void DestroyClosed(T* object, Close close) noexcept {
  close();
  void* const memory = dynamic_cast<void*>(object);
  object->~T();
  FreeDestroyedObject(memory);
}

}  // namespace sgutil::internal
