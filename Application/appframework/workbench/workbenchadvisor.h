#pragma once
// CWorkbenchAdvisor: the application's hooks into the life of the
// workbench. The application derives one class from it and hands an
// instance to CPlatformUI::CreateWorkbench; the workbench holds it until it
// is destroyed. The hooks run in this order: InternalBasicInitialize (which
// calls Initialize), PreStartup, OpenWindows (for each window it opens:
// WindowFrameMade once the frame, its menus and bars exist, before the page
// and its parts are made), PostStartup, and at the end
// PreShutdown and PostShutdown. The default CreateWorkbenchWindowAdvisor
// forwards every hook of every window to the window hooks below, with the
// window's configurer. User-interface thread only.

#include <cstdint>
#include <string>

#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IActionBarConfigurer;
class IWorkbenchWindow;
class CWorkbenchWindowAdvisor;

namespace ext::win32 {
class CWin32Shell;
}
namespace internal::win32 {
class CMFCPageComposite;
}

class CWorkbenchAdvisor {
 public:
  CWorkbenchAdvisor() = default;
  CWorkbenchAdvisor(const CWorkbenchAdvisor&) = delete;
  CWorkbenchAdvisor& operator=(const CWorkbenchAdvisor&) = delete;
  virtual ~CWorkbenchAdvisor();

  // A window advisor that hands each window hook to this advisor.
  virtual sgutil::TMngPointer<CWorkbenchWindowAdvisor> CreateWorkbenchWindowAdvisor(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer);
  // Empty before InternalBasicInitialize.
  virtual sgutil::TMngPointer<IWorkbenchConfigurer> GetWorkbenchConfigurer() {
    return m_configurer;
  }
  virtual void Initialize(const sgutil::TMngPointer<IWorkbenchConfigurer>& /*configurer*/) {}
  // The cool bar and the status line as the configurer shows them (no menu
  // bar), then the page composite, which is returned.
  virtual internal::win32::CMFCPageComposite* CreateWindowContents(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer,
      ext::win32::CWin32Shell* shell);
  // The perspective of the first window; every application names one.
  virtual std::u16string GetInitialWindowPerspectiveId() = 0;
  // Restores the saved window when the configurer saves and restores and
  // something was saved; otherwise opens the first-time window.
  virtual void OpenWindows();
  virtual void PreStartup() {}
  // The window's frame, menus and bars exist, placed where it opens; its
  // page and parts are not made yet. An advisor may show the frame now, so
  // that the window is on screen while its parts are laid out.
  virtual void WindowFrameMade(IWorkbenchWindow* /*window*/) {}
  virtual void PostStartup() {}
  virtual void PreWindowOpen(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& /*configurer*/) {}
  virtual void FillActionBars(IWorkbenchWindow* /*window*/,
                              const sgutil::TMngPointer<IActionBarConfigurer>& /*configurer*/,
                              uint32_t /*flags*/) {}
  virtual void PostWindowRestore(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& /*configurer*/) {}
  virtual void OpenIntro(const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& /*configurer*/) {}
  virtual void PostWindowCreate(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& /*configurer*/) {}
  virtual void PostWindowOpen(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& /*configurer*/) {}
  // False keeps the window open.
  virtual bool PreWindowShellClose(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& /*configurer*/) {
    return true;
  }
  // The answer is not consulted.
  virtual bool PreShutdown() { return true; }
  virtual void PostShutdown() {}

  // Keeps the configurer, then Initialize.
  void InternalBasicInitialize(const sgutil::TMngPointer<IWorkbenchConfigurer>& configurer);

 private:
  sgutil::TMngPointer<IWorkbenchConfigurer> m_configurer;
};

}  // namespace appframework
