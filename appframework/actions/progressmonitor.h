#pragma once
// Progress of a long operation: the operation reports to an
// IProgressMonitor (task, units of work done, cancellation), and is itself
// an IRunnableWithProgress that a runnable context runs, on a worker thread
// or on the calling one. CNullProgressMonitor ignores every report; it is
// what an operation gets when nobody shows its progress.

#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace appframework {

class IProgressMonitor {
 public:
  virtual ~IProgressMonitor() = default;
  // totalWork -1: the amount of work is not known.
  virtual void BeginTask(const std::u16string& name, int32_t totalWork) = 0;
  virtual void Done() = 0;
  virtual void InternalWorked(double work) = 0;
  virtual bool IsCanceled() const = 0;
  virtual void SetCanceled(bool canceled) = 0;
  virtual void SetTaskName(const std::u16string& name) = 0;
  virtual void SubTask(const std::u16string& name) = 0;
  virtual void Worked(int32_t work) = 0;
};

class IRunnableWithProgress {
 public:
  virtual ~IRunnableWithProgress() = default;
  // The monitor is valid for the call; exceptions pass to the context.
  virtual void Run(IProgressMonitor* monitor) = 0;
};

class IRunnableContext {
 public:
  virtual ~IRunnableContext() = default;
  // fork: on a worker thread; the call returns when the runnable has ended
  // and passes on what it threw.
  virtual void Run(bool fork, bool cancelable, const sgutil::TMngPointer<IRunnableWithProgress>& runnable) = 0;
};

class CNullProgressMonitor : public IProgressMonitor {
 public:
  void BeginTask(const std::u16string& /*name*/, int32_t /*totalWork*/) override {}
  void Done() override {}
  void InternalWorked(double /*work*/) override {}
  bool IsCanceled() const override { return m_canceled; }
  void SetCanceled(bool canceled) override { m_canceled = canceled; }
  void SetTaskName(const std::u16string& /*name*/) override {}
  void SubTask(const std::u16string& /*name*/) override {}
  void Worked(int32_t /*work*/) override {}

 private:
  bool m_canceled = false;
};

}  // namespace appframework
