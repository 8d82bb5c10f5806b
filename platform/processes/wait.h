#pragma once
// Waiting for several objects at once: events and mutexes (sync.h) and
// threads (thread.h), alone or together with the thread's message queue
// (MsgWaitForMultipleObjectsEx in messagequeue.h).

#include <cstdint>
#include <span>

namespace platform {

class Event;
class Mutex;
class Thread;

// One object of a wait; it refers to the object, which must outlive the wait.
// An event is signalled while set (an auto-reset one is cleared by the wait
// that takes it), a mutex while no other thread holds it (the wait takes
// it), a thread once it has ended.
class WaitObject {
 public:
  WaitObject(Event& event);    // NOLINT: objects convert implicitly, as handles do
  WaitObject(Mutex& mutex);    // NOLINT
  WaitObject(Thread& thread);  // NOLINT

  enum class Kind { kEvent, kMutex, kThread };
  Kind GetKind() const { return m_kind; }
  void* Get() const { return m_object; }

 private:
  Kind m_kind;
  void* m_object;
};

// Results of the waits: kWaitObject0 + i for object i, kWaitAbandoned0 + i
// for a mutex whose holder ended without releasing it (it is held now),
// kWaitObject0 + count for queue input, kWaitTimeout, kWaitFailed.
inline constexpr uint32_t kWaitObject0 = 0;
inline constexpr uint32_t kWaitAbandoned0 = 0x80;
inline constexpr uint32_t kWaitTimeout = 258;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
// Windows' limit of objects in one wait.
inline constexpr std::size_t kMaximumWaitObjects = 64;

// Waits at most timeoutMs (kInfinite of sync.h: no limit) until one of the
// objects is signalled, and takes it; the lowest index wins when several are.
// kWaitFailed (87 in the last error) for no objects or more than 64.
uint32_t WaitForMultipleObjects(std::span<const WaitObject> objects, uint32_t timeoutMs);

}  // namespace platform
