/*
 * Carries a job to a worker thread and its exception back: Run keeps the exception in m_failure,
 * and RunAndWait reads it only after Join, so the field needs no lock.
 */
#include "appframework/workbench/runnablewithprogressrunner.h"

#include <utility>

#include "appframework/actions/nullprogressmonitor.h"
#include "sgutil/threads/waittime.h"

namespace appframework::internal {

CRunnableWithProgressRunner::CRunnableWithProgressRunner(
    const sgutil::TMngPointer<IRunnableWithProgress>& runnable)
    : sgutil::CThread(1), m_runnable(runnable), m_monitor(new CNullProgressMonitor) {}

// The wait comes first because Run uses members that are destroyed after this body.
CRunnableWithProgressRunner::~CRunnableWithProgressRunner() { Join(sgutil::kInfinite); }

uint32_t CRunnableWithProgressRunner::Run() {
  // An exception leaving a worker would end the process: it goes to the
  // caller instead.
  try {
    if (m_runnable != nullptr) m_runnable->Run(m_monitor);
  } catch (...) {
    m_failure = std::current_exception();
  }
  return 0;
}

void CRunnableWithProgressRunner::RunAndWait() {
  m_failure = nullptr;
  Start();
  Join(sgutil::kInfinite);
  if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
}

}  // namespace appframework::internal
