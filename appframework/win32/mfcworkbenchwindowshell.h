#pragma once
// CMFCWorkbenchWindowShell: the frame of a workbench window. Its page
// composite (a member) is the child in which the window's page lays out
// its parts. It lays out its bars and the composite when it is sized, runs
// the window's actions for menu and tool-bar commands, asks the window's
// Close when it is asked to close (and is destroyed only when the window
// agrees), and tells the window to tear its contents down while it is
// destroyed. The native window system ends its life: the object deletes
// itself once its window is gone. User-interface thread only.

#include "appframework/win32/pagecomposite.h"
#include "appframework/win32/win32shell.h"

namespace appframework::internal {

class CWorkbenchWindow;

class CMFCWorkbenchWindowShell : public ext::win32::CWin32Shell {
 public:
  CMFCWorkbenchWindowShell() = default;
  // Only for a shell whose window was never made; one with a window
  // deletes itself.
  ~CMFCWorkbenchWindowShell() override;

  // Not owned; null when the window has let go of its frame.
  void SetWorkbenchWindow(CWorkbenchWindow* window) { m_window = window; }
  CWorkbenchWindow* GetWorkbenchWindow() const { return m_window; }
  win32::CMFCPageComposite& GetPageComposite() { return m_pageComposite; }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) override;
  void PostNcDestroy() override;

 private:
  platform::LResult HandleMessage(uint32_t message, platform::WParam wParam, platform::LParam lParam);

  CWorkbenchWindow* m_window = nullptr;
  win32::CMFCPageComposite m_pageComposite;
};

}  // namespace appframework::internal
