#pragma once
// The action bars of a part: the bars it may fill (its own menu and tool
// bar for a view; the window's menu bar, cool bar and a tool bar of the
// editor kind for an editor; the window's status line for both) and its
// global action handlers, the actions that do the work of the window's
// shared commands (copy, print …) while the part is active. A part that
// changed its handlers calls UpdateActionBars, which tells the bars'
// property-change listeners kPropertyActionHandlers. User-interface thread
// only.

#include <string>
#include <string_view>

#include "sgutil/core/mngpointer.h"

namespace appframework {

class IAction;
class ICoolBarManager;
class IMenuManager;
class IStatusLineManager;
class IToolBarManager;

// The property the action bars tell when their handlers changed.
inline constexpr std::u16string_view kPropertyActionHandlers =
    u"org.eclipse.ui.internal.actionHandlers";

class IActionBars {
 public:
  virtual ~IActionBars() = default;
  virtual void ClearGlobalActionHandlers() = 0;
  // Empty when no handler is set for the id.
  virtual sgutil::TMngPointer<IAction> GetGlobalActionHandler(const std::u16string& actionId) = 0;
  virtual sgutil::TMngPointer<IMenuManager> GetMenuManager() = 0;
  virtual sgutil::TMngPointer<IStatusLineManager> GetStatusLineManager() = 0;
  virtual sgutil::TMngPointer<IToolBarManager> GetToolBarManager() = 0;
  // An empty handler takes the id's handler away. Nothing is told before
  // the next UpdateActionBars.
  virtual void SetGlobalActionHandler(const std::u16string& actionId,
                                      const sgutil::TMngPointer<IAction>& handler) = 0;
  // Tells a change of the handlers, then brings the bars up to date.
  virtual void UpdateActionBars() = 0;
};

// Action bars that also reach the window's cool bar (an editor's).
class IActionBars2 : public virtual IActionBars {
 public:
  virtual sgutil::TMngPointer<ICoolBarManager> GetCoolBarManager() = 0;
};

}  // namespace appframework
