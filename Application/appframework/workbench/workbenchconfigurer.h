#pragma once
// CWorkbenchConfigurer: the workbench configurer that CreateWorkbench makes
// and keeps for the whole run. Saving and restoring is off until the
// application turns it on. User-interface thread only.

#include "appframework/workbench/iworkbenchwindowconfigurer.h"

namespace appframework::internal {

class CWorkbenchConfigurer : public IWorkbenchConfigurer {
 public:
  bool GetSaveAndRestore() const override { return m_saveAndRestore; }
  sgutil::TMngPointer<IWorkbenchWindowConfigurer> GetWindowConfigurer(
      IWorkbenchWindow* window) override;
  sgutil::TMngPointer<IWorkbench> GetWorkbench() override;
  // Nothing without a workbench.
  void OpenFirstTimeWindow() override;
  // Code 1 without a workbench.
  sgutil::TMngPointer<IStatus> RestoreState() override;
  void SetSaveAndRestore(bool saveAndRestore) override { m_saveAndRestore = saveAndRestore; }

 private:
  bool m_saveAndRestore = false;
};

}  // namespace appframework::internal
