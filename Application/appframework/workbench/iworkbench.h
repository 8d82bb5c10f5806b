#pragma once
// IWorkbench: the one workbench of the process as the program reaches it
// through CPlatformUI::GetWorkbench: its windows (the first one opened is the
// active one), the editor and perspective registries, and the opening of
// windows and perspectives. User-interface thread only.

#include <string>

#include "appframework/parts/iworkbenchpart.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IEditorRegistry;
class IPerspectiveRegistry;
class IWorkbenchPage;
class IWorkbenchWindow;

class IWorkbench : public virtual IAdaptable {
 public:
  // True; the workbench ends with CPlatformUI::Shutdown.
  virtual bool Close() = 0;
  // The first window opened; empty while there is none.
  virtual sgutil::TMngPointer<IWorkbenchWindow> GetActiveWorkbenchWindow() = 0;
  virtual sgutil::TMngPointer<IEditorRegistry> GetEditorRegistry() = 0;
  virtual sgutil::TMngPointer<IPerspectiveRegistry> GetPerspectiveRegistry() = 0;
  // A new window showing the perspective; the input may be null. Throws
  // CWorkbenchException for a perspective that is not registered; the
  // window made so far stays in the list.
  virtual sgutil::TMngPointer<IWorkbenchWindow> OpenWorkbenchWindow(
      const std::u16string& perspectiveId, IAdaptable* input) = 0;
  // With the advisor's initial perspective.
  virtual sgutil::TMngPointer<IWorkbenchWindow> OpenWorkbenchWindow(IAdaptable* input) = 0;
  // The window's page that shows the perspective: the active page when it
  // shows it already, else the active page switched to it, else a new page.
  // Throws CWorkbenchException, changing nothing, for an id that is not
  // registered.
  virtual sgutil::TMngPointer<IWorkbenchPage> ShowPerspective(const std::u16string& perspectiveId,
                                                              IWorkbenchWindow* window,
                                                              IAdaptable* input) = 0;
  virtual sgutil::TMngPointer<IWorkbenchPage> ShowPerspective(const std::u16string& perspectiveId,
                                                              IWorkbenchWindow* window) = 0;
};

}  // namespace appframework
