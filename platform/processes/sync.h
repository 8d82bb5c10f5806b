#pragma once
// Locks and signals: mutexes that the holding thread may take again, shared
// between processes when named, and events that threads wait for.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace platform {

class Event;
namespace internal {
class Signal;
Signal& SignalOf(Event& event);
}  // namespace internal

// A time-out that never ends.
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

enum class WaitResult {
  kAcquired,
  // Acquired, but the previous holder ended (its thread or its process)
  // without releasing it: what it guarded may be half changed.
  kAbandoned,
  kTimeout,
  kFailed,
};

// A mutex owned by one thread at a time; the owner may take it again, and
// each take is released once. Unnamed mutexes belong to the process.
//
// A named mutex is one lock for every process of this user that opens the
// same name (names are case-sensitive): a robust, recursive pthread mutex in
// a small shared file of the runtime folder. When its holder (thread or
// process) ends without releasing it, the next waiter acquires it with
// kAbandoned, so a crashed process never blocks the others. The mutex lives
// while some process has it open: when the last Mutex of the name closes
// everywhere its file is removed, and the next opener starts afresh. A
// process that closes its last Mutex of a name while one of its threads
// still holds the lock keeps it mapped until it exits, because the held lock
// is linked into the holding thread's list of robust locks.
class Mutex {
 public:
  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  // Opens the mutex of that name, creating it when no process has; null
  // with a Windows error number in error when that fails. A name beginning
  // "Global\" is shared by the user's processes whatever their runtime
  // folder; "Local\" or none, by those of one runtime folder (a session).
  static std::unique_ptr<Mutex> OpenNamed(std::u16string_view name, uint32_t& error);

  // Waits at most timeoutMs milliseconds (kInfinite: no limit; 0: a test).
  // kFailed leaves the system's reason in the thread's last error.
  WaitResult Lock(uint32_t timeoutMs);
  // Releases one take by the calling thread; anything else is ignored.
  void Unlock();

  struct Native;
  struct Named;

 private:
  explicit Mutex(Named* named);

  std::unique_ptr<Native> m_own;  // the unnamed mutex
  Native* m_native;               // m_own, or the shared block of a named one
  Named* m_named = nullptr;       // this process's use of a named one
};

// Takes every mutex of the list or none: waits at most timeoutMs for the
// moment all of them can be held together, without holding some while
// blocked on another, so two threads locking the same set in different
// orders cannot deadlock. kAbandoned when any of them was abandoned (all are
// held then); on kTimeout and kFailed none is held.
WaitResult LockAll(std::span<Mutex* const> mutexes, uint32_t timeoutMs);

// An event of this process. A manual-reset event stays set until Reset; an
// auto-reset event lets one waiter through per Set and clears itself.
class Event {
 public:
  explicit Event(bool manualReset);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // True when the event was set within timeoutMs (kInfinite: no limit; 0:
  // a test without waiting).
  bool Wait(uint32_t timeoutMs);

 private:
  friend internal::Signal& internal::SignalOf(Event& event);
  std::unique_ptr<internal::Signal> m_signal;
};

}  // namespace platform
