#pragma once
// A top-level window of the workbench as its clients see it: its pages and
// their listeners, its shell and workbench, and the running of long jobs.
// Listeners are not owned; the window tells them on the user-interface
// thread, and a listener removed while an event goes round is not told
// any more. User-interface thread only.

#include <string>

#include "appframework/dialogs/progressmonitor.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IAdaptable;
class IPageListener;
class IPerspectiveDescriptor;
class IWorkbenchPage;
class IWorkbenchPartReference;

namespace ext::win32 {
class CWin32Shell;
}
class IWorkbench;

class IPerspectiveListener {
 public:
  virtual ~IPerspectiveListener() = default;
  virtual void PerspectiveActivated(IWorkbenchPage* page, IPerspectiveDescriptor* perspective) = 0;
  virtual void PerspectiveChanged(IWorkbenchPage* page, IPerspectiveDescriptor* perspective,
                                  const std::u16string& changeId) = 0;
};

// Also told which part a change concerns.
class IPerspectiveListener2 : public IPerspectiveListener {
 public:
  using IPerspectiveListener::PerspectiveChanged;
  virtual void PerspectiveChanged(IWorkbenchPage* page, IPerspectiveDescriptor* perspective,
                                  IWorkbenchPartReference* part,
                                  const std::u16string& changeId) = 0;
};

// Also told when perspectives open, close and are left.
class IPerspectiveListener3 : public IPerspectiveListener2 {
 public:
  virtual void PerspectiveClosed(IWorkbenchPage* page, IPerspectiveDescriptor* perspective) = 0;
  virtual void PerspectiveDeactivated(IWorkbenchPage* page,
                                      IPerspectiveDescriptor* perspective) = 0;
  virtual void PerspectiveOpened(IWorkbenchPage* page, IPerspectiveDescriptor* perspective) = 0;
};

class IPageService {
 public:
  virtual ~IPageService() = default;
  // A listener already added is not added again.
  virtual void AddPageListener(IPageListener* listener) = 0;
  virtual void AddPerspectiveListener(IPerspectiveListener* listener) = 0;
  // Empty before the first page opens.
  virtual sgutil::TMngPointer<IWorkbenchPage> GetActivePage() = 0;
  // Removing a listener that is not there does nothing.
  virtual void RemovePageListener(IPageListener* listener) = 0;
  virtual void RemovePerspectiveListener(IPerspectiveListener* listener) = 0;
};

class IWorkbenchWindow : public IPageService {
 public:
  // Whether the window may go: false when the application or the page
  // refused, and then nothing was saved.
  virtual bool Close() = 0;
  virtual ext::win32::CWin32Shell* GetShell() = 0;
  virtual IWorkbench* GetWorkbench() = 0;
  virtual bool IsApplicationMenu(const std::u16string& menuId) = 0;
  // A new active page showing the perspective, laid out, its default part
  // active. Throws CWorkbenchException for a perspective that is not
  // registered; the window keeps the page it had.
  virtual sgutil::TMngPointer<IWorkbenchPage> OpenPage(const std::u16string& perspectiveId,
                                                       IAdaptable* input) = 0;
  // With the application's initial perspective.
  virtual sgutil::TMngPointer<IWorkbenchPage> OpenPage(IAdaptable* input) = 0;
  // Runs the job on a worker thread and returns when it has ended,
  // rethrowing what it threw. The job must not need the calling thread.
  virtual void Run(bool fork, bool cancelable,
                   const sgutil::TMngPointer<IRunnableWithProgress>& runnable) = 0;
  virtual void SetActivePage(const sgutil::TMngPointer<IWorkbenchPage>& page) = 0;
};

}  // namespace appframework
