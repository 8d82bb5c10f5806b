#pragma once
// CPlatformUI: the entry points through which the application creates and
// ends the one workbench and every layer reaches it and the workbench
// preference store. CreateWorkbench runs the whole start-up: the workbench
// advisor's InternalBasicInitialize, PreStartup, OpenWindows and
// PostStartup, then the active page's default part when it has no active
// part; an exception from a hook passes on to the caller. Shutdown runs
// PreShutdown and PostShutdown and lets the workbench go. The workbench
// configurer and the preference store stay until the process ends.
// User-interface thread only.

#include <cstdint>

#include "sgutil/core/mngpointer.h"

namespace appframework {

class CDisplay;
class CWorkbenchAdvisor;
class IPreferenceStore;
class IWorkbench;

class CPlatformUI {
 public:
  static CDisplay* GetDefaultDisplay();
  // The display is not used. Returns 0.
  static int32_t CreateWorkbench(CDisplay* display,
                                 const sgutil::TMngPointer<CWorkbenchAdvisor>& advisor);
  // Empty before CreateWorkbench and after Shutdown.
  static sgutil::TMngPointer<IWorkbench> GetWorkbench();
  // The advisor's PreShutdown (not consulted) and PostShutdown, then the
  // workbench goes once nobody else holds it.
  static void Shutdown(const sgutil::TMngPointer<CWorkbenchAdvisor>& advisor);
  // The scoped store over the instance scope, qualifier
  // "WorkbenchPreferences", made on the first call.
  static sgutil::TMngPointer<IPreferenceStore> GetPreferenceStore();
  // Tests only: lets the workbench, the configurer and the store go, so
  // that the next test starts afresh on its own preference tree.
  static void ReleaseForNextTest();
};

}  // namespace appframework
