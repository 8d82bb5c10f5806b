#pragma once
// How the application shapes the workbench and one of its windows: the
// workbench configurer (whether the workbench saves and restores its
// state) and the window configurer (which bars the window shows, its size
// and title, the making of its bars and page composite, and the saving of
// its placement). User-interface thread only.

#include <string>

#include "appframework/actions/status.h"
#include "platform/windows/menu.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"

namespace sgctls::controls {
class CReBar;
class CStatusBar;
}  // namespace sgctls::controls

namespace appframework {

class IActionBarConfigurer;
class IWorkbench;
class IWorkbenchWindow;
class IWorkbenchWindowConfigurer;

namespace ext::win32 {
class CWin32Shell;
}
namespace internal::win32 {
class CMFCPageComposite;
}

// How the application's workbench advisor drives the start-up: whether
// the workbench saves and restores its window, and the opening of the
// first window.
class IWorkbenchConfigurer {
 public:
  virtual ~IWorkbenchConfigurer() = default;
  virtual bool GetSaveAndRestore() const = 0;
  // The configurer of a workbench window (a CWorkbenchWindow); null for
  // null.
  virtual sgutil::TMngPointer<IWorkbenchWindowConfigurer> GetWindowConfigurer(
      IWorkbenchWindow* window) = 0;
  // CPlatformUI::GetWorkbench.
  virtual sgutil::TMngPointer<IWorkbench> GetWorkbench() = 0;
  // A window with the initial perspective, shown with the application's
  // start-up show command and painted at once.
  virtual void OpenFirstTimeWindow() = 0;
  // The saved window, reopened where it was; code 0 when it was, 1 when
  // nothing (usable) was saved.
  virtual sgutil::TMngPointer<IStatus> RestoreState() = 0;
  virtual void SetSaveAndRestore(bool saveAndRestore) = 0;
};

class IWorkbenchWindowConfigurer {
 public:
  virtual ~IWorkbenchWindowConfigurer() = default;
  // The cool bar of the action-bar configurer's cool-bar manager, made in
  // the parent.
  virtual sgctls::controls::CReBar* CreateCoolBarControl(platform::WindowHandle parent) = 0;
  // The menu bar of the action-bar configurer's menu manager for the
  // window's shell.
  virtual platform::MenuHandle CreateMenuBar() = 0;
  // Throws sgutil::CException when the composite's window cannot be made.
  virtual internal::win32::CMFCPageComposite* CreatePageComposite(
      ext::win32::CWin32Shell* shell) = 0;
  // The status line of the action-bar configurer's status-line manager,
  // made in the parent.
  virtual sgctls::controls::CStatusBar* CreateStatusLineControl(platform::WindowHandle parent) = 0;
  virtual sgutil::TMngPointer<IActionBarConfigurer> GetActionBarConfigurer() = 0;
  virtual sggui::CPoint GetInitialSize() const = 0;
  virtual bool GetShowCoolBar() const = 0;
  virtual bool GetShowFastViewBars() const = 0;
  virtual bool GetShowMenuBar() const = 0;
  virtual bool GetShowPerspectiveBar() const = 0;
  virtual bool GetShowProgressIndicator() const = 0;
  virtual bool GetShowStatusLine() const = 0;
  virtual void SetInitialSize(const sggui::CPoint& size) = 0;
  virtual void SetShowCoolBar(bool show) = 0;
  virtual void SetShowFastViewBars(bool show) = 0;
  virtual void SetShowMenuBar(bool show) = 0;
  virtual void SetShowPerspectiveBar(bool show) = 0;
  virtual void SetShowProgressIndicator(bool show) = 0;
  virtual void SetShowStatusLine(bool show) = 0;
  virtual IWorkbenchWindow* GetWindow() = 0;
  virtual sgutil::TMngPointer<IWorkbenchConfigurer> GetWorkbenchConfigurer() = 0;
  virtual std::u16string GetTitle() = 0;
  virtual void SetTitle(const std::u16string& title) = 0;
  // Saves the window's placement; always OK.
  virtual sgutil::TMngPointer<IStatus> SaveState() = 0;
};

}  // namespace appframework
