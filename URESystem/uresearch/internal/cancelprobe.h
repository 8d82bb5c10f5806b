#pragma once
// CCancelProbe: lets the terms of a walk ask the walk's cancel callback as
// their cursors step, so that a walk that steps through many occurrences
// between two hits (a rare AND, a NOT) stops soon after the user cancels,
// not only at the walk's next hundred documents. While a probe lives on a
// thread, every term used on that thread counts its cursor steps and asks
// the callback every kStepsPerQuestion steps; once the callback answers
// true, every term on the thread finds nothing more, so the walk ends.
// Terms used on threads without a probe step as before.

#include <cstdint>

namespace ure {

class ISearchCancelledCallback;

namespace internal {

class CCancelProbe {
 public:
  static constexpr uint32_t kStepsPerQuestion = 4096;

  // Installs the probe for the calling thread; a null callback installs
  // none. Probes nest: the destructor brings back the one it replaced.
  explicit CCancelProbe(ISearchCancelledCallback* callback);
  ~CCancelProbe();
  CCancelProbe(const CCancelProbe&) = delete;
  CCancelProbe& operator=(const CCancelProbe&) = delete;

  // Whether this probe's callback has answered true.
  bool WasCancelled() const { return m_cancelled; }

  // One cursor step of a term on the calling thread: true once the walk
  // of the thread's probe is cancelled.
  static bool IsStepCancelled() {
    CCancelProbe* probe = s_current;
    return probe != nullptr && probe->Step();
  }

 private:
  bool Step() {
    if (m_cancelled) return true;
    if (--m_countdown != 0) return false;
    return Ask();
  }
  bool Ask();

  static thread_local CCancelProbe* s_current;

  CCancelProbe* m_previous;
  ISearchCancelledCallback* m_callback;
  uint32_t m_countdown = kStepsPerQuestion;
  bool m_cancelled = false;
};

}  // namespace internal
}  // namespace ure
