#pragma once
// CWin32Shell: a shell that shows context menus built by menu managers and
// runs the action chosen in them, lets its users see its messages first
// (the message hook) and the messages taken for it from the queue (the
// pre-translate hook), and keeps the native menu bookkeeping of its window:
// the bitmap menu controller that draws its menus, the map from its menus
// to their managers (installed on its window) and the map from command ids
// to action ids. The workbench window's frame derives from it.
//
// While a context menu is shown its manager is on the pop-up stack, which
// decides how a command id is resolved (FindContributionItem) and which
// manager hears that a menu is about to show. The stack and the controller's
// renderer are restored when tracking ends, also when the chosen action
// throws. User-interface thread only.

#include <cstdint>
#include <deque>

#include "appframework/actions/iaction.h"
#include "appframework/actions/icontributionitem.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/menutomenumanagermapper.h"
#include "appframework/nativewindow/shell.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/nativewindow/win32commandidtoactionmapper.h"
#include "platform/windows/messagequeue.h"
#include "sgappshare/sgbitmapmenucontroller.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class CMenuManager;
}

namespace appframework::ext::win32 {

// Sees every message of the shell first; true when it handled it, with its
// answer in result.
using ShellMessageHook = bool (*)(uint32_t hookData, platform::WindowHandle window,
                                  uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam, platform::LResult* result);
// Sees a message taken from the queue before it is translated and
// dispatched; true consumes it.
using ShellPreTranslateHook = bool (*)(uint32_t hookData, const platform::Message& message);

// Flags of a context menu's tracking: the command is answered, and the
// right button chooses too.
inline constexpr uint32_t kContextMenuTracking = 0x0102;

class CWin32Shell : public CShell {
 public:
  CWin32Shell();
  ~CWin32Shell() override;

  virtual void SetMessageHook(ShellMessageHook hook);
  virtual void SetPreTranslateHook(ShellPreTranslateHook hook);
  virtual void SetHookData(uint32_t data);
  virtual uint32_t GetHookData() const;
  // Builds the manager's context menu for the owner window, shows it at the
  // screen point (extra flags or-ed to kContextMenuTracking) and runs the
  // action of the chosen entry, which is the result; empty when nothing
  // was chosen or the entry is no action. The manager is held for the
  // call. Whatever the action throws passes on. The shell may be destroyed
  // while the menu is shown (nothing runs then) or by the chosen action.
  virtual sgutil::TMngPointer<IAction> TrackContextMenu(
      const sgutil::TMngPointer<CMenuManager>& manager, platform::WindowHandle owner,
      platform::Point screen, uint32_t flags);
  // The item whose entry carries the command: in the menu bar while no
  // pop-up is shown (in GetPreferredMenu first, when that is one of the
  // bar's menus), else in the top pop-up's menu (the first entry with
  // that id, depth first); null when none. Ids repeat across menus, so a
  // pop-up's own choice is resolved by its entry instead.
  virtual IContributionItem* FindContributionItem(uint32_t command);
  // The item that made the entry (menu, position); null when none.
  IContributionItem* FindContributionItem(platform::MenuHandle menu, int32_t position) const;
  // The pre-translate hook, when set, decides; otherwise not consumed.
  virtual bool PreTranslateMessage(const platform::Message& message);

  sgappshare::CSGBitmapMenuController& GetBitmapMenuController() { return m_controller; }
  appframework::internal::win32::CMenuToMenuManagerMapper& GetMenuMapper() { return m_menuMapper; }
  CWin32CommandIDToActionMapper& GetCommandMapper() { return m_commandMapper; }
  // The maps from the frame's tool bars and cool bar to their managers.
  appframework::internal::win32::CToolBarToToolBarManagerMapper& GetToolBarMapper() {
    return m_toolBarMapper;
  }
  appframework::internal::CCoolBarToCoolBarManagerMapper& GetCoolBarMapper() {
    return m_coolBarMapper;
  }
  // A pop-up shown over the context menu; an empty manager is ignored, and
  // so is a pop without a push.
  void PushPopup(const sgutil::TMngPointer<CMenuManager>& manager);
  void PopPopup();
  size_t GetPopupDepth() const { return m_popups.size(); }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnCreate() override;
  void OnDestroy() override;
  // The menu bar's menu searched first for a command; none here.
  virtual platform::MenuHandle GetPreferredMenu() const { return platform::kNoMenu; }

 private:
  struct SPopup {
    sgutil::TMngPointer<CMenuManager> manager;
    bool native = false;  // a manager over an existing native menu
  };

  std::deque<SPopup> m_popups;
  ShellMessageHook m_hook = nullptr;
  uint32_t m_hookData = 0;
  sgappshare::CSGBitmapMenuController m_controller;
  appframework::internal::win32::CMenuToMenuManagerMapper m_menuMapper;
  ShellPreTranslateHook m_preTranslateHook = nullptr;
  CWin32CommandIDToActionMapper m_commandMapper;
  appframework::internal::win32::CToolBarToToolBarManagerMapper m_toolBarMapper;
  appframework::internal::CCoolBarToCoolBarManagerMapper m_coolBarMapper;
};

}  // namespace appframework::ext::win32
