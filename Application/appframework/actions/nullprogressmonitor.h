#pragma once
// The progress monitor of an operation whose progress nobody shows: every
// report is ignored; only the cancel flag is kept, so that the operation
// still sees a cancellation set on it.

#include <cstdint>
#include <string>

#include "appframework/dialogs/progressmonitor.h"

namespace appframework {

class CNullProgressMonitor : public IProgressMonitor {
 public:
  void BeginTask(const std::u16string& /*name*/, int32_t /*totalWork*/) override {}
  void Done() override {}
  void InternalWorked(double /*work*/) override {}
  bool IsCanceled() override { return m_canceled; }
  void SetCanceled(bool canceled) override { m_canceled = canceled; }
  void SetTaskName(const std::u16string& /*name*/) override {}
  void SubTask(const std::u16string& /*name*/) override {}
  void Worked(int32_t /*work*/) override {}

 private:
  bool m_canceled = false;
};

}  // namespace appframework
