#pragma once
// CSynchronizeAction: the global Synchronize command. It asks the active
// editor of the active workbench window to publish its place to the other
// windows, and is enabled only while that editor registered an enabled
// "Synchronize" handler with its action bars (its enablement is asked
// anew on every query). User-interface thread only.

#include "appframework/actions/action.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IEditorPart;
}

class CSynchronizeAction : public appframework::CAction {
 public:
  CSynchronizeAction();

  bool IsEnabled() const override;
  void Run() override;

 protected:
  // The workbench's active window; empty without a workbench or window.
  virtual sgutil::TMngPointer<appframework::IWorkbenchWindow> GetActiveWindow() const;

 private:
  sgutil::TMngPointer<appframework::IEditorPart> GetActiveEditor() const;
};
