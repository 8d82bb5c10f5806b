#pragma once
// CWorkbenchWindow: one top-level window of the workbench. It makes its
// frame (a CMFCWorkbenchWindowShell), has the workbench advisor make its
// window advisor, makes its page, owns the window and action-bar
// configurers and the action-bar advisor, keeps the page and perspective
// listeners, runs long jobs on a worker thread and saves its placement when
// it closes.
//
// Lifecycle: constructed by the workbench (frame, configurer, advisor,
// contents, action-bar advisor) → OpenPage → Close (the advisor agrees, the
// page closes, the placement is saved) → DisposeContents from the frame's
// destruction (advisors, then the bars, then the page) → destroyed with the
// last managed pointer; a frame still open then is destroyed with it.
// User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/parts/iworkbenchpage.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/workbenchwindowadvisor.h"
#include "appframework/workbench/workbenchwindowconfigurer.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CActionBarAdvisor;
class CWorkbenchWindowAdvisor;
class IWorkbenchConfigurer;

namespace internal {

class CActionBarConfigurer;
class CMFCWorkbenchWindowShell;
class CWorkbench;
class CWorkbenchWindowConfigurer;

class CWorkbenchWindow : public IWorkbenchWindow {
 public:
  // Throws sgutil::CException when the frame cannot be made. The workbench
  // outlives the window.
  explicit CWorkbenchWindow(CWorkbench* workbench);
  CWorkbenchWindow(const CWorkbenchWindow&) = delete;
  CWorkbenchWindow& operator=(const CWorkbenchWindow&) = delete;
  ~CWorkbenchWindow() override;

  void AddPageListener(IPageListener* listener) override;
  void AddPerspectiveListener(IPerspectiveListener* listener) override;
  sgutil::TMngPointer<IWorkbenchPage> GetActivePage() override { return m_activePage; }
  void RemovePageListener(IPageListener* listener) override;
  void RemovePerspectiveListener(IPerspectiveListener* listener) override;
  // Without a page (none opened yet, or its opening failed) the advisor
  // still decides, and the placement is saved.
  bool Close() override;
  ext::win32::CWin32Shell* GetShell() override;
  IWorkbench* GetWorkbench() override;
  bool IsApplicationMenu(const std::u16string& /*menuId*/) override { return false; }
  sgutil::TMngPointer<IWorkbenchPage> OpenPage(const std::u16string& perspectiveId,
                                               IAdaptable* input) override;
  sgutil::TMngPointer<IWorkbenchPage> OpenPage(IAdaptable* input) override;
  void Run(bool fork, bool cancelable,
           const sgutil::TMngPointer<IRunnableWithProgress>& runnable) override;
  void SetActivePage(const sgutil::TMngPointer<IWorkbenchPage>& page) override;

  // The same as OpenPage, with the page's saved layout.
  sgutil::TMngPointer<IWorkbenchPage> RestorePage(const std::u16string& perspectiveId,
                                                  IAdaptable* input);
  // The action-bar advisor makes the actions and fills the bars the flags
  // name; the workbench calls it once the window is made.
  void FillActionBars(uint32_t flags);
  // Called by the frame while it is destroyed: the advisors go, then the
  // bars, then the page. Safe to call twice.
  void DisposeContents();
  // The frame is being destroyed: DisposeContents, and the window lets go
  // of it.
  void ShellDestroyed();
  // The workbench ends while this window is still open: its placement is
  // written and its page closes without asking (nobody is left to answer),
  // writing its layout. Nothing thrown leaves.
  void CloseAtWorkbenchEnd();
  // Saves the placement, the perspective and the active part into the
  // workbench preference store, as the workbench configurer (the
  // workbench's own when none is given) asks.
  void SaveWindowState();
  void SaveWindowState(const sgutil::TMngPointer<IWorkbenchConfigurer>& configurer);
  // Null once the frame is destroyed.
  CMFCWorkbenchWindowShell* GetWindowShell() { return m_shell; }
  sgutil::TMngPointer<CWorkbenchWindowAdvisor> GetWindowAdvisor() const { return m_windowAdvisor; }
  sgutil::TMngPointer<CWorkbenchWindowConfigurer> GetWindowConfigurer() const {
    return m_windowConfigurer;
  }
  sgutil::TMngPointer<CActionBarConfigurer> GetActionBarConfigurer() const {
    return m_actionBarConfigurer;
  }
  bool IsRestored() const { return m_restored; }
  void SetRestored(bool restored) { m_restored = restored; }

  void FirePageActivated(IWorkbenchPage* page);
  void FirePageClosed(IWorkbenchPage* page);
  void FirePageOpened(IWorkbenchPage* page);
  void FirePerspectiveActivated(IWorkbenchPage* page, IPerspectiveDescriptor* perspective);
  void FirePerspectiveChanged(IWorkbenchPage* page, IPerspectiveDescriptor* perspective,
                              const std::u16string& changeId);
  void FirePerspectiveChanged(IWorkbenchPage* page, IPerspectiveDescriptor* perspective,
                              IWorkbenchPartReference* part, const std::u16string& changeId);
  void FirePerspectiveClosed(IWorkbenchPage* page, IPerspectiveDescriptor* perspective);
  void FirePerspectiveDeactivated(IWorkbenchPage* page, IPerspectiveDescriptor* perspective);
  void FirePerspectiveOpened(IWorkbenchPage* page, IPerspectiveDescriptor* perspective);

 private:
  sgutil::TMngPointer<IWorkbenchPage> OpenPage(const std::u16string& perspectiveId, bool restoring);
  sgutil::TMngPointer<IWorkbenchConfigurer> GetWorkbenchConfigurer() const;

  CMFCWorkbenchWindowShell* m_shell = nullptr;
  CWorkbench* m_workbench;
  sgutil::TMngPointer<IWorkbenchPage> m_activePage;
  sgutil::TMngPointer<CWorkbenchWindowConfigurer> m_windowConfigurer;
  sgutil::TMngPointer<CActionBarConfigurer> m_actionBarConfigurer;
  std::vector<IPageListener*> m_pageListeners;
  std::vector<IPerspectiveListener*> m_perspectiveListeners;
  std::vector<IPerspectiveListener2*> m_perspectiveListeners2;
  std::vector<IPerspectiveListener3*> m_perspectiveListeners3;
  sgutil::TMngPointer<CWorkbenchWindowAdvisor> m_windowAdvisor;
  sgutil::TMngPointer<CActionBarAdvisor> m_actionBarAdvisor;
  bool m_restored = false;
};

}  // namespace internal
}  // namespace appframework
