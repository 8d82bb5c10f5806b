#pragma once
// CWorkbenchWindowAdvisor: the application's hooks into the life of one
// workbench window, made by the workbench advisor for each window. The
// window calls PreWindowOpen, CreateWindowContents and
// CreateAndKeepActionBarAdvisor while it is made; the workbench calls
// PostWindowRestore (restored windows only), OpenIntro, PostWindowCreate and
// PostWindowOpen once its first page is open; PreWindowShellClose when it
// is asked to close; DisposeAdvisors and PostWindowClose when it is torn
// down. User-interface thread only.

#include "appframework/actions/status.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CActionBarAdvisor;
class IActionBarConfigurer;
class IMemento;
class IWorkbenchWindowConfigurer;

namespace ext::win32 {
class CWin32Shell;
}
namespace internal::win32 {
class CMFCPageComposite;
}

class CWorkbenchWindowAdvisor {
 public:
  explicit CWorkbenchWindowAdvisor(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer);
  CWorkbenchWindowAdvisor(const CWorkbenchWindowAdvisor&) = delete;
  CWorkbenchWindowAdvisor& operator=(const CWorkbenchWindowAdvisor&) = delete;
  virtual ~CWorkbenchWindowAdvisor();

  // A plain action-bar advisor.
  virtual sgutil::TMngPointer<CActionBarAdvisor> CreateActionBarAdvisor(
      const sgutil::TMngPointer<IActionBarConfigurer>& configurer);
  // Contents of a window without pages: none.
  virtual void* CreateEmptyWindowContents() { return nullptr; }
  // The cool bar, the menu bar and the status line as the configurer shows
  // them, in that order, then the page composite, which is returned.
  virtual internal::win32::CMFCPageComposite* CreateWindowContents(ext::win32::CWin32Shell* shell);
  virtual void Dispose() {}
  virtual void PostWindowCreate() {}
  virtual bool IsDurableFolder() { return false; }
  virtual void PostWindowClose() {}
  virtual void OpenIntro() {}
  virtual void PostWindowOpen() {}
  virtual void PostWindowRestore() {}
  virtual void PreWindowOpen() {}
  // False keeps the window open.
  virtual bool PreWindowShellClose() { return true; }
  // OK.
  virtual sgutil::TMngPointer<IStatus> RestoreState(IMemento* memento);
  virtual sgutil::TMngPointer<IStatus> SaveState(IMemento* memento);
  virtual sgutil::TMngPointer<IWorkbenchWindowConfigurer> GetWindowConfigurer() {
    return m_configurer;
  }

  // CreateActionBarAdvisor, keeping the result.
  sgutil::TMngPointer<CActionBarAdvisor> CreateAndKeepActionBarAdvisor(
      const sgutil::TMngPointer<IActionBarConfigurer>& configurer);
  // Disposes and lets go of the kept action-bar advisor, then Dispose.
  void DisposeAdvisors();

 private:
  sgutil::TMngPointer<IWorkbenchWindowConfigurer> m_configurer;
  sgutil::TMngPointer<CActionBarAdvisor> m_actionBarAdvisor;
};

}  // namespace appframework
