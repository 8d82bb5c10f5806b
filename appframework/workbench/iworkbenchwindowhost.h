#pragma once
// What a workbench window needs from the workbench that opens it, from the
// application's window advisor and from its frame: the workbench makes the
// window's frame, advisor and pages and holds the preference store the
// window saves its placement into. User-interface thread only.

#include <string>

#include "sgutil/core/mngpointer.h"

namespace appframework {

class CActionBarAdvisor;
class IActionBarConfigurer;
class IPreferenceStore;
class IWorkbenchConfigurer;
class IWorkbenchPage;
class IWorkbenchWindowConfigurer;

namespace ext::win32 {
class CWin32Shell;
}

namespace internal {

class CWorkbenchWindow;

namespace win32 {
class CMFCPageComposite;
}

// The frame of a workbench window: it routes its commands to the window's
// actions, calls the window's Close when asked to close and its
// DisposeContents while it is destroyed. The native window system ends its
// life, never the window.
class IWorkbenchWindowShell {
 public:
  virtual ~IWorkbenchWindowShell() = default;
  virtual ext::win32::CWin32Shell* GetShell() = 0;
  // The composite the window configurer creates as the frame's child.
  virtual win32::CMFCPageComposite* GetPageComposite() = 0;
  virtual void SetWorkbenchWindow(CWorkbenchWindow* window) = 0;
};

// The application's hooks around one window.
class IWorkbenchWindowAdvisor {
 public:
  virtual ~IWorkbenchWindowAdvisor() = default;
  // Before the contents are made: the place to set the configurer's flags.
  virtual void PreWindowOpen() = 0;
  // Makes the bars and the page composite in the frame.
  virtual void CreateWindowContents(ext::win32::CWin32Shell* shell) = 0;
  virtual sgutil::TMngPointer<CActionBarAdvisor> CreateActionBarAdvisor(
      const sgutil::TMngPointer<IActionBarConfigurer>& configurer) = 0;
  // False keeps the window open.
  virtual bool PreWindowShellClose() = 0;
  virtual void PostWindowClose() = 0;
  virtual void Dispose() = 0;
};

class IWorkbenchWindowHost {
 public:
  virtual ~IWorkbenchWindowHost() = default;
  // Makes the window's frame; null when the native frame could not be made.
  virtual IWorkbenchWindowShell* CreateWindowShell(CWorkbenchWindow* window) = 0;
  virtual sgutil::TMngPointer<IWorkbenchConfigurer> GetWorkbenchConfigurer() = 0;
  virtual sgutil::TMngPointer<IWorkbenchWindowAdvisor> CreateWorkbenchWindowAdvisor(
      const sgutil::TMngPointer<IWorkbenchWindowConfigurer>& configurer) = 0;
  virtual std::u16string GetInitialWindowPerspectiveId() = 0;
  // A new page of the window; restoring: from the saved layout. Throws
  // CWorkbenchException for a perspective that is not registered.
  virtual sgutil::TMngPointer<IWorkbenchPage> CreatePage(CWorkbenchWindow* window, const std::u16string& perspectiveId,
                                                         bool restoring) = 0;
  // The workbench preference store, where windows save their placement.
  virtual IPreferenceStore& GetPreferenceStore() = 0;
};

}  // namespace internal
}  // namespace appframework
