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
// - while a pop-up of the menu bar shows, the active editor adds the
//   entries registered for it (the editor actions registry) to the
//   pop-up's groups; a context menu gets the entries registered for the
//   menu id under which the active part registered it (the pop-up menu
//   registry). Both go again when the menu closes; a menu-bar entry lives
//   on until the next pop-up opens, so that the choice posted as the menu
//   closed still finds it;
// - a command of the active editor that no handler answers runs the
//   delegate registered for it through a proxy action (one per command,
//   kept for the frame's life);
// - the highlighted menu entry's help shows on the status line, and the
//   idle prompt once the menu closes; WM_ENTERIDLE gives the application
//   its idle time; a command no action answers is offered to the page
//   composite; sizing lays out the page (unless minimized);
// - commands other programs hand to the window arrive at the frame's own
//   message port (kCommandPortMessageName, the program's path), open while
//   the window is: one shorter than kMaxWindowCommand units is acknowledged
//   (kCommandAcknowledged) and then, while the window is enabled, handed
//   to the application (IApplication::OnDDECommand); a longer one is
//   refused (kCommandRefused) and not run.
// The display's run-later message is no business of the frame: it is taken
// and ignored, whatever its parameters. The native window system ends the
// frame's life: the object deletes itself once its window is gone.
// Nothing thrown while a message is handled leaves the window procedure.
// User-interface thread only.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/iaction.h"
#include "appframework/actions/icontributionitem.h"
#include "appframework/nativewindow/pagecomposite.h"
#include "appframework/nativewindow/win32shell.h"
#include "platform/processes/messageport.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class CMenuManager;
class IActionDelegate;
class IEditorPart;
}  // namespace appframework
namespace appframework::ext {
struct SActionContribution;
}  // namespace appframework::ext

namespace appframework::internal {

class CWorkbenchWindow;

// The frame's request to show a command's help (wParam the command id, 0
// for none; lParam a char16_t text or 0) on the status line.
inline constexpr uint32_t kWmSetMessageString = 0x0362;

// The session is about to end: wParam nonzero when it really ends, zero
// when the end was called off.
inline constexpr uint32_t kWmEndSession = 0x0016;

// The frame's tool bar's id: its drop-down notifications (sgctls'
// kTbnDropDown with an NmToolBar) show the button's action's menu.
inline constexpr uintptr_t kFrameToolBarId = kToolBarControlId;

// Commands handed to a window by other programs.
inline constexpr char16_t kCommandPortMessageName[] = u"WM_DDE_EXECUTE";
inline constexpr std::size_t kMaxWindowCommand = 520;  // units; this long or longer is refused
inline constexpr uint8_t kCommandAcknowledged = 0x80;
inline constexpr uint8_t kCommandRefused = 0;

class CMFCWorkbenchWindowShell : public ext::win32::CWin32Shell {
 public:
  // Its own area shows only its ground (its bars and page lie over it): it
  // paints in place, and the window's frame shows without a window-sized
  // buffer made first.
  CMFCWorkbenchWindowShell() { SetPaintsInPlace(true); }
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
  // Adds the contributions of the active part's context menu for the
  // tracking, then removes and disposes them.
  sgutil::TMngPointer<IAction> TrackContextMenu(const sgutil::TMngPointer<CMenuManager>& manager,
                                                platform::WindowHandle owner,
                                                platform::Point screen, uint32_t flags) override;
  // The proxy actions made so far, one per command.
  size_t GetProxyActionCount() const { return m_proxies.size(); }
  // The window itself goes and takes the frame with it: its destruction
  // asks nothing and closes no page, since the workbench the page reports
  // to may be gone already.
  void WindowGoes() { m_closed = true; }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnCreate() override;
  void PostNcDestroy() override;
  platform::MenuHandle GetPreferredMenu() const override { return m_lastMenu; }

 private:
  platform::LResult HandleMessage(uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam);
  bool RunCommand(uint32_t command);
  void DropDown(const sgctls::NmToolBar& notification);
  // Closes the window's page with prompts that cannot cancel, once.
  void ClosePageWithoutCancel();
  void TearDown();
  // The window's command port; without one the window takes no commands
  // from other programs.
  void OpenCommandPort();
  void TakeCommands();

  // An item added to a menu for the time it shows, and the manager that
  // holds it.
  struct SContributed {
    CMenuManager* holder;
    ContributionItemPtr item;
  };
  using ContributionFrame = std::vector<SContributed>;
  void MenuBarPopupShows(platform::MenuHandle menu);
  void MenuBarPopupCloses(platform::MenuHandle menu);
  // Adds a registered contribution to the group its path names below the
  // manager; false when there is no such group.
  bool Contribute(CMenuManager& manager, const std::u16string& path,
                  const ContributionItemPtr& item, ContributionFrame& frame);
  static void RemoveContributions(const ContributionFrame& frame);
  void AddContextContributions(CMenuManager& manager, ContributionFrame& frame);
  // The proxy of the registered command for the editor.
  sgutil::TMngPointer<IAction> ProxyFor(const ext::SActionContribution& contribution,
                                        IEditorPart* editor);
  void MenuSelect(platform::WParam wParam, platform::LParam lParam);
  void SetMessageString(platform::WParam command, platform::LParam text);
  void LayOutAfterSize(platform::WParam kind);

  CWorkbenchWindow* m_window = nullptr;
  win32::CMFCPageComposite m_pageComposite;
  bool m_closed = false;
  bool m_tornDown = false;
  std::unique_ptr<platform::MessagePort> m_commandPort;
  // The menu of the entry last highlighted.
  platform::MenuHandle m_lastMenu = platform::kNoMenu;
  std::deque<ContributionFrame> m_contextFrames;
  std::deque<ContributionFrame> m_menuBarFrames;
  // Menu-bar contributions taken out as their menu closed.
  std::vector<ContributionItemPtr> m_retired;
  struct SProxy {
    const IActionDelegate* delegate;
    sgutil::TMngPointer<IAction> action;  // a CProxyAction
  };
  std::map<std::u16string, SProxy> m_proxies;
};

}  // namespace appframework::internal
