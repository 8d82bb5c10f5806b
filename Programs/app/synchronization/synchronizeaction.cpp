/*
 * Passes the Synchronize command to whichever editor is active at the moment of the call. Nothing
 * is cached: IsEnabled and Run both walk anew from workbench to window to page to editor, and a
 * missing link ends the walk with an empty pointer. IsEnabled then looks at the handler in the
 * editor's action bars, while Run goes to the editor's own adapter and does not ask IsEnabled
 * first.
 */
#include "app/synchronization/synchronizeaction.h"

#include "appframework/parts/iactionbars.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/platformui.h"
#include "ureappframework/actions/researchactionfactory.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappshare/synchronizer.h"

// The factory's id is also the key under which IsEnabled looks up the editor's handler, so another
// id here would leave the command disabled.
CSynchronizeAction::CSynchronizeAction() {
  SetId(ureappframework::kSynchronizeFactory->GetId());
  SetActionDefinitionId(ureappframework::kSynchronizeFactory->GetId());
}

// Both IsEnabled and Run reach the workbench through this method, so an override redirects the
// whole action.
sgutil::TMngPointer<appframework::IWorkbenchWindow> CSynchronizeAction::GetActiveWindow() const {
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  return workbench.Get() != nullptr ? workbench->GetActiveWorkbenchWindow()
                                    : sgutil::TMngPointer<appframework::IWorkbenchWindow>();
}

sgutil::TMngPointer<appframework::IEditorPart> CSynchronizeAction::GetActiveEditor() const {
  const auto window = GetActiveWindow();
  if (window.Get() == nullptr) return {};
  const auto page = window->GetActivePage();
  return page.Get() != nullptr ? page->GetActiveEditor()
                               : sgutil::TMngPointer<appframework::IEditorPart>();
}

bool CSynchronizeAction::IsEnabled() const {
  const auto editor = GetActiveEditor();
  if (editor.Get() == nullptr) return false;
  const auto site = editor->GetEditorSite();
  if (site.Get() == nullptr) return false;
  const auto bars = site->GetActionBars();
  if (bars.Get() == nullptr) return false;
  const auto handler = bars->GetGlobalActionHandler(GetId());
  return handler.Get() != nullptr && handler->IsEnabled();
}

void CSynchronizeAction::Run() {
  const auto editor = GetActiveEditor();
  if (editor.Get() == nullptr) return;
  // The cast checks nothing at run time; it relies on GetAdapter answering with the very type
  // named in the typeid, so change the two together.
  auto* source = static_cast<ureappframework::IResearchSynchronizationSource*>(
      editor->GetAdapter(typeid(ureappframework::IResearchSynchronizationSource)));
  if (source == nullptr) return;
  // The source publishes through the process's synchronizer: it is made
  // here when no window made it yet.
  ureappshare::CSynchronizer::GetInstance();
  source->Synchronize(0);
}
