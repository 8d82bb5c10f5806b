#pragma once
// CEditorActionBarContributor: the base of the contributors that fill the
// action bars of an editor kind. The page makes one per editor id and
// initialises it once with the kind's action bars; Init then asks the
// hooks, in this order, for the menu bar, the kind's tool bar, the cool
// bar (only when the bars reach one) and the status line. The hooks and
// SetActiveEditor do nothing here. User-interface thread only.

#include "appframework/workbench/editorinterfaces.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class ICoolBarManager;
class IMenuManager;
class IStatusLineManager;
class IToolBarManager;

class CEditorActionBarContributor : public IEditorActionBarContributor {
 public:
  CEditorActionBarContributor() = default;
  ~CEditorActionBarContributor() override = default;
  CEditorActionBarContributor(const CEditorActionBarContributor&) = delete;
  CEditorActionBarContributor& operator=(const CEditorActionBarContributor&) = delete;

  // The bars and the page are not owned and outlive the contributor's use
  // of them (until Dispose).
  void Init(IActionBars* actionBars, IWorkbenchPage* page) override;
  // Forgets the bars and the page.
  void Dispose() override;
  void SetActiveEditor(IEditorPart* /*editor*/) override {}
  virtual void ContributeToMenu(const sgutil::TMngPointer<IMenuManager>& /*menuManager*/) {}
  virtual void ContributeToStatusLine(
      const sgutil::TMngPointer<IStatusLineManager>& /*statusLineManager*/) {}
  virtual void ContributeToToolBar(const sgutil::TMngPointer<IToolBarManager>& /*toolBarManager*/) {
  }
  virtual void ContributeToCoolBar(const sgutil::TMngPointer<ICoolBarManager>& /*coolBarManager*/) {
  }
  // Null before Init and after Dispose.
  virtual IActionBars* GetActionBars() { return m_actionBars; }
  virtual IWorkbenchPage* GetPage() { return m_page; }
  // Stores the bars and asks the hooks.
  virtual void Init(IActionBars* actionBars);

 private:
  IWorkbenchPage* m_page = nullptr;
  IActionBars* m_actionBars = nullptr;
};

}  // namespace appframework
