#pragma once
// CRunnableWithProgressRunner: runs one job on a worker thread of its own,
// as a workbench window runs long operations. The job reports to a
// progress monitor that nobody shows. RunAndWait starts the worker, waits
// for it without spinning and passes on, on the calling thread, whatever
// the job threw. The job must not need the calling thread meanwhile (its
// messages are not pumped).

#include <cstdint>
#include <exception>

#include "appframework/dialogs/progressmonitor.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/threads/thread.h"

namespace appframework::internal {

class CRunnableWithProgressRunner : public sgutil::CThread {
 public:
  explicit CRunnableWithProgressRunner(const sgutil::TMngPointer<IRunnableWithProgress>& runnable);
  ~CRunnableWithProgressRunner() override;

  // The worker's body: the job, with what it throws kept for the caller.
  uint32_t Run() override;
  // Starts the worker, waits for its end and rethrows the job's exception.
  void RunAndWait();

 private:
  sgutil::TMngPointer<IRunnableWithProgress> m_runnable;
  sgutil::TMngPointer<IProgressMonitor> m_monitor;
  std::exception_ptr m_failure;
};

}  // namespace appframework::internal
