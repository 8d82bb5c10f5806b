#pragma once
// CMFCWorkbenchWindowShell: the frame of a workbench window. Its page
// composite (a member) is the child in which the window's page lays out
// its parts. It lays out its bars and the composite when it is sized and
// routes what reaches the frame to the workbench:
// - menu, accelerator and tool-bar commands run the item's action, else the
//   window's registered action, else the active part's global action
//   handler; an action runs only while it is enabled, on every path;
// - the arrow of a drop-down tool button shows the menu of the button's
//   action's menu creator (IMenuCreator) and runs the chosen entry;
// - a close request asks the window's Close, and the frame is destroyed
//   only when the window agrees;
// - a destruction that no agreed close preceded still closes the page,
//   with save prompts that offer Yes and No only;
// - a real end of the session closes the page the same way and tears the
//   contents down; an end that was called off changes nothing. The
//   teardown runs once, whichever comes first.
// The display's run-later message is no business of the frame: it is taken
// and ignored, whatever its parameters. The native window system ends the
// frame's life: the object deletes itself once its window is gone.
// Nothing thrown while a message is handled leaves the window procedure.
// User-interface thread only.

#include <string>

#include "appframework/actions/iaction.h"
#include "appframework/win32/pagecomposite.h"
#include "appframework/win32/win32shell.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

class CWorkbenchWindow;

// The tool bar's id in its frame, and the notification of a drop-down
// button's arrow (lParam an SNmToolBarDropDown).
// The session is about to end: wParam nonzero when it really ends, zero
// when the end was called off.
inline constexpr uint32_t kWmEndSession = 0x0016;

inline constexpr uintptr_t kFrameToolBarId = 0xE800;
inline constexpr int32_t kTbnDropDown = -710;

struct SNmToolBarDropDown {
  sgctls::controls::NmHdr header;
  uint32_t command = 0;            // the button's command id
  platform::Rect button;           // the button in the tool bar's coordinates
};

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

  // The enabled action a menu, accelerator or tool-bar command names: the
  // item's, else the window's, else the active part's handler; empty when
  // none.
  sgutil::TMngPointer<IAction> FindActionForCommand(uint32_t command);
  // True once the window agreed to close.
  bool IsClosed() const { return m_closed; }
  // The window itself goes and takes the frame with it: its destruction
  // asks nothing and closes no page, since the workbench the page reports
  // to may be gone already.
  void WindowGoes() { m_closed = true; }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam, platform::LParam lParam) override;
  void PostNcDestroy() override;

 private:
  platform::LResult HandleMessage(uint32_t message, platform::WParam wParam, platform::LParam lParam);
  bool RunCommand(uint32_t command);
  void DropDown(const SNmToolBarDropDown& notification);
  // Closes the window's page with prompts that cannot cancel, once.
  void ClosePageWithoutCancel();
  void TearDown();

  CWorkbenchWindow* m_window = nullptr;
  win32::CMFCPageComposite m_pageComposite;
  bool m_closed = false;
  bool m_tornDown = false;
};

}  // namespace appframework::internal
