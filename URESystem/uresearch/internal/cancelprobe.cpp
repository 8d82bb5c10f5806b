/*
 * Links the probes of a thread into a stack through m_previous, and puts the question to the
 * callback.
 */
#include "uresearch/internal/cancelprobe.h"

#include "ure/search/isearchcancelledcallback.h"

namespace ure::internal {

thread_local CCancelProbe* CCancelProbe::s_current = nullptr;

CCancelProbe::CCancelProbe(ISearchCancelledCallback* callback)
    : m_previous(s_current), m_callback(callback) {
  if (m_callback != nullptr) s_current = this;
}

CCancelProbe::~CCancelProbe() {
  if (m_callback != nullptr) s_current = m_previous;
}

bool CCancelProbe::Ask() {
  // Restarting the countdown puts the next question another 4096 steps away.
  m_countdown = kStepsPerQuestion;
  m_cancelled = m_callback->IsCancelled();
  return m_cancelled;
}

}  // namespace ure::internal
