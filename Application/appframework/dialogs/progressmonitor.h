#pragma once
// Long operations and what they report to. An IRunnableWithProgress is run
// by an IRunnableContext (the progress dialog), on a worker thread or on
// the user-interface thread, and reports through its IProgressMonitor,
// which may be called from the thread the operation runs on.

#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace appframework {

class IProgressMonitor {
 public:
  virtual ~IProgressMonitor() = default;
  // A total of -1 asks for a busy animation without a known amount.
  virtual void BeginTask(const std::u16string& name, int32_t totalWork) = 0;
  virtual void Done() = 0;
  virtual void InternalWorked(double work) = 0;
  virtual bool IsCanceled() = 0;
  virtual void SetCanceled(bool canceled) = 0;
  virtual void SetTaskName(const std::u16string& name) = 0;
  virtual void SubTask(const std::u16string& name) = 0;
  virtual void Worked(int32_t work) = 0;
};

class IRunnableWithProgress {
 public:
  virtual ~IRunnableWithProgress() = default;
  // What it throws leaves the context's Run on the user-interface thread.
  virtual void Run(const sgutil::TMngPointer<IProgressMonitor>& monitor) = 0;
};

class IRunnableContext {
 public:
  virtual ~IRunnableContext() = default;
  // With fork the operation runs on a worker thread while the caller keeps
  // handling its messages; otherwise on the calling thread.
  virtual void Run(bool fork, bool cancelable,
                   const sgutil::TMngPointer<IRunnableWithProgress>& runnable) = 0;
};

}  // namespace appframework
