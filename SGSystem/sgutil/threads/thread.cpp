/*
 * Each CThread owns at most one platform thread handle, which Start replaces and IsRunning and
 * Join consult, taking an empty handle to mean that nothing runs.
 */
#include "sgutil/threads/thread.h"

#include "platform/processes/thread.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/sehtocpptranslator.h"
#include "sgutil/internal/locklevel.h"

namespace sgutil {

CThread::CThread(int32_t priority) : m_priority(priority) {}

CThread::~CThread() = default;

void CThread::Start() {
  if (IsRunning()) SG_THROW(CException, u"CThread::Start: Thread is still running");
  m_thread.reset();

  platform::ThreadPriority priority = platform::ThreadPriority::kNormal;
  if (m_priority == 0) priority = platform::ThreadPriority::kLowest;
  if (m_priority == 2) priority = platform::ThreadPriority::kHighest;
  uint32_t error = 0;
  // The lambda holds a bare this, so the object must outlive Run.
  m_thread = platform::Thread::Start(
      [this]() -> uint32_t {
        // A local of the new thread's own stack frame, so it stays in place until Run has
        // returned.
        CSEHToCPPTranslator translator;
        internal::SetThreadLockLevel(0);
        return Run();
      },
      priority, error);
  // The handle is empty here, so after the throw IsRunning gives false, Join gives true and Start
  // may be tried again.
  if (!m_thread) {
    SG_THROW_PLATFORM_FAILURE(CException, u"CThread::Start: Failed to create native thread");
  }
}

bool CThread::IsRunning() const { return m_thread && m_thread->IsRunning(); }

bool CThread::Join(uint32_t timeoutMs) {
  if (!m_thread) return true;
  if (m_thread->Id() == platform::CurrentThreadId()) return false;
  return m_thread->Join(timeoutMs);
}

void CThread::Sleep(uint32_t milliseconds) { platform::Sleep(milliseconds); }

}  // namespace sgutil
