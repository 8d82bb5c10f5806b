#pragma once
// The standard commands that each window gets an action of its own for:
// quit, about, new window, preferences, close-all, close-others,
// close-all-saved, the two perspective commands and save-all. Every Create
// makes a new action for the window; the action keeps the window (not
// owned) and does nothing when run while its window, the workbench's
// active window or the page it needs is missing. The close, save-as and
// save commands follow the active editor and come with the retarget
// actions (retargetactions.h).

#include <string>

#include "appframework/actions/actionfactory.h"
#include "appframework/actions/workbenchaction.h"

namespace appframework {

namespace internal {
// An action of one window; its id and command id are set at construction.
class CWindowAction : public ext::CWorkbenchAction {
 public:
  CWindowAction(IWorkbenchWindow* window, const std::u16string& id,
                const std::u16string& commandId);

 protected:
  IWorkbenchWindow* GetWindow() const { return m_window; }

 private:
  IWorkbenchWindow* m_window;
};
}  // namespace internal

// Closes the workbench's active window through its ordinary close path,
// whichever window the action was made for.
class CQuitActionFactory : public CActionFactory {
 public:
  class CQuitAction : public internal::CWindowAction {
   public:
    explicit CQuitAction(IWorkbenchWindow* window);
    void Run() override;
  };
  CQuitActionFactory() : CActionFactory(u"quit") {}
  sgutil::TMngPointer<IAction> Create(IWorkbenchWindow* window) override;
};

// Does nothing when run; the application supplies what it shows.
class CAboutActionFactory : public CActionFactory {
 public:
  class CAboutAction : public internal::CWindowAction {
   public:
    explicit CAboutAction(IWorkbenchWindow* window);
  };
  CAboutActionFactory() : CActionFactory(u"about") {}
  sgutil::TMngPointer<IAction> Create(IWorkbenchWindow* window) override;
};

// Does nothing when run; the application supplies what it opens.
class COpenNewWindowActionFactory : public CActionFactory {
 public:
  class COpenNewWindowAction : public internal::CWindowAction {
   public:
    explicit COpenNewWindowAction(IWorkbenchWindow* window);
  };
  COpenNewWindowActionFactory() : CActionFactory(u"openNewWindow") {}
  sgutil::TMngPointer<IAction> Create(IWorkbenchWindow* window) override;
};

// Shows the registered preference pages, each under its category, in a
// modal preference dialog over the active window.
class CPreferencesActionFactory : public CActionFactory {
 public:
  class CPreferencesAction : public internal::CWindowAction {
   public:
    explicit CPreferencesAction(IWorkbenchWindow* window);
    void Run() override;
  };
  CPreferencesActionFactory() : CActionFactory(u"preferences") {}
  sgutil::TMngPointer<IAction> Create(IWorkbenchWindow* window) override;
};

// With an active editor, closes every editor of the window's page, asking
// to save modified ones.
class CCloseAllActionFactory : public CActionFactory {
 public:
  class CCloseAllAction : public internal::CWindowAction {
   public:
    explicit CCloseAllAction(IWorkbenchWindow* window);
    void Run() override;
  };
  CCloseAllActionFactory() : CActionFactory(u"closeAll") {}
  sgutil::TMngPointer<IAction> Create(IWorkbenchWindow* window) override;
};

// With an active editor, closes the page's other editors in the page's
// order, asking to save each; stops at the first close that is refused.
class CCloseOthersActionFactory : public CActionFactory {
 public:
  class CCloseOthersAction : public internal::CWindowAction {
   public:
    explicit CCloseOthersAction(IWorkbenchWindow* window);
    void Run() override;
  };
  CCloseOthersActionFactory() : CActionFactory(u"closeOthers") {}
  sgutil::TMngPointer<IAction> Create(IWorkbenchWindow* window) override;
};

// With an active editor, closes the page's editors that hold no unsaved
// changes, without asking; modified editors stay open.
class CCloseAllSavedActionFactory : public CActionFactory {
 public:
  class CCloseAllSavedAction : public internal::CWindowAction {
   public:
    explicit CCloseAllSavedAction(IWorkbenchWindow* window);
    void Run() override;
  };
  CCloseAllSavedActionFactory() : CActionFactory(u"closeAllSaved") {}
  sgutil::TMngPointer<IAction> Create(IWorkbenchWindow* window) override;
};

// With an active editor, saves every modified editor of the window's page
// without asking first.
class CSaveAllActionFactory : public CActionFactory {
 public:
  class CSaveAllAction : public internal::CWindowAction {
   public:
    explicit CSaveAllAction(IWorkbenchWindow* window);
    void Run() override;
  };
  CSaveAllActionFactory() : CActionFactory(u"saveAll") {}
  sgutil::TMngPointer<IAction> Create(IWorkbenchWindow* window) override;
};

// Look up the page (and its perspective) and close nothing: the page
// offers no way to close a perspective.
class CCloseAllPerspectivesActionFactory : public CActionFactory {
 public:
  class CCloseAllPerspectivesAction : public internal::CWindowAction {
   public:
    explicit CCloseAllPerspectivesAction(IWorkbenchWindow* window);
  };
  CCloseAllPerspectivesActionFactory() : CActionFactory(u"closeAllPerspectives") {}
  sgutil::TMngPointer<IAction> Create(IWorkbenchWindow* window) override;
};

class CClosePerspectiveActionFactory : public CActionFactory {
 public:
  class CClosePerspectiveAction : public internal::CWindowAction {
   public:
    explicit CClosePerspectiveAction(IWorkbenchWindow* window);
  };
  CClosePerspectiveActionFactory() : CActionFactory(u"closePerspective") {}
  sgutil::TMngPointer<IAction> Create(IWorkbenchWindow* window) override;
};

}  // namespace appframework
