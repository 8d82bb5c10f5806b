/*
 * Hands an editor kind's action bars to overridable hooks, one manager per hook, and keeps the
 * plain page and bars pointers until Dispose clears them.
 */
#include "appframework/parts/editoractionbarcontributor.h"

#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/imenumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/parts/iactionbars.h"

namespace appframework {

void CEditorActionBarContributor::Init(IActionBars* actionBars, IWorkbenchPage* page) {
  // Stored before the hooks run, so a hook that calls GetPage already finds the page.
  m_page = page;
  Init(actionBars);
}

void CEditorActionBarContributor::Init(IActionBars* actionBars) {
  m_actionBars = actionBars;
  // Null bars are stored as well; GetActionBars then answers null and no hook is asked.
  if (actionBars == nullptr) return;
  ContributeToMenu(actionBars->GetMenuManager());
  ContributeToToolBar(actionBars->GetToolBarManager());
  if (auto* bars2 = dynamic_cast<IActionBars2*>(actionBars))
    ContributeToCoolBar(bars2->GetCoolBarManager());
  ContributeToStatusLine(actionBars->GetStatusLineManager());
}

void CEditorActionBarContributor::Dispose() {
  m_page = nullptr;
  m_actionBars = nullptr;
}

}  // namespace appframework
