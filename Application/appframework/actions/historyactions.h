#pragma once
// Back and forward: the commands that move through the navigation history
// of their window's active page. Each is a drop-down action: pressing it
// goes one step, and its menu creator lists up to ten places before (or
// after) the current one, nearest first; choosing one moves the history
// there. Each window has its own pair, following that window's pages; the
// window's advisor disposes them when the window closes. Run with no page
// does nothing. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/actions/imenucreator.h"
#include "appframework/actions/internal/perwindowactionfactory.h"
#include "appframework/actions/internal/windowpagefollower.h"
#include "appframework/actions/workbenchaction.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/parts/ipartlistener.h"

namespace appframework::internal {

class CNavigationHistory;

// What both directions share; the direction is +1 (forward) or -1.
class CHistoryAction : public ext::CWorkbenchAction, public IPartListener {
 public:
  CHistoryAction(IWorkbenchWindow* window, int32_t direction);
  // Follows the window's pages; the factory is told when the action is
  // disposed.
  void Follow(CPerWindowActionFactory* factory);
  // Stops following the window and disposes the menu; a second call does
  // nothing.
  void Dispose() override;
  void Run() override;
  // Enabled while the history can move in the action's direction.
  void Update();
  // The active page's history; null without a window or page.
  CNavigationHistory* GetHistory() const;
  int32_t GetDirection() const { return m_direction; }

  void PartActivated(IWorkbenchPart* /*part*/) override {}
  void PartBroughtToTop(IWorkbenchPart* /*part*/) override {}
  void PartClosed(IWorkbenchPart* /*part*/) override { Update(); }
  void PartDeactivated(IWorkbenchPart* /*part*/) override {}
  void PartOpened(IWorkbenchPart* /*part*/) override { Update(); }

 private:
  IWorkbenchWindow* m_window;
  int32_t m_direction;
  bool m_disposed = false;
  CWindowPageFollower m_follower;
  CPerWindowActionFactory* m_factory = nullptr;
};

// Builds the drop-down menu of a history action: the history's navigation
// actions for the places at offsets -1 … -10 (or +1 … +10) that it has,
// nearest first. The menu is built on the first GetMenu and kept, as it
// was, until Dispose.
class CHistoryMenuCreator : public IMenuCreator {
 public:
  explicit CHistoryMenuCreator(CHistoryAction* action) : m_action(action) {}
  ~CHistoryMenuCreator() override;
  void Dispose() override;
  // No cascade in menus: the history commands show their places only
  // under their tool-bar button.
  platform::MenuHandle GetMenu(platform::MenuHandle /*parent*/) override {
    return platform::kNoMenu;
  }
  platform::MenuHandle GetMenu(platform::WindowHandle parent) override;
  // The manager behind the menu; empty before the first GetMenu.
  sgutil::TMngPointer<CMenuManager> GetMenuManager() const { return m_menuManager; }

  // The offsets a menu lists for a history of size entries at the current
  // index (-1 for none, size for past the end), nearest first.
  static std::vector<int32_t> MenuOffsets(int32_t direction, int32_t size, int32_t current);

 private:
  void Build();

  sgutil::TMngPointer<CMenuManager> m_menuManager;
  CHistoryAction* m_action;
};

class CBackwardHistoryActionFactory : public CPerWindowActionFactory {
 public:
  class CBackwardAction : public CHistoryAction {
   public:
    explicit CBackwardAction(IWorkbenchWindow* window) : CHistoryAction(window, -1) {}
  };
  CBackwardHistoryActionFactory() : CPerWindowActionFactory(u"backwardHistory") {}

 protected:
  sgutil::TMngPointer<IAction> CreateAction(IWorkbenchWindow* window) override;
};

class CForwardHistoryActionFactory : public CPerWindowActionFactory {
 public:
  class CForwardAction : public CHistoryAction {
   public:
    explicit CForwardAction(IWorkbenchWindow* window) : CHistoryAction(window, +1) {}
  };
  CForwardHistoryActionFactory() : CPerWindowActionFactory(u"forwardHistory") {}

 protected:
  sgutil::TMngPointer<IAction> CreateAction(IWorkbenchWindow* window) override;
};

// Brings the window's Back and Forward commands (when it has them) up to
// its active page's history; the page calls it when its history changes.
void UpdateHistoryActions(IWorkbenchWindow* window);

}  // namespace appframework::internal
