/*
 * Provides window commands that act on the workbench's active window or on a page's editors. Quit
 * and preferences look up the active window when run, whichever window they were made for; the
 * close and save commands use the active page of their own window. Each Run here finds its target
 * anew and returns quietly when there is none. The factories make a new action on every Create and
 * keep no record of it.
 */
#include "appframework/actions/standardactions.h"

#include "appframework/dialogs/preferencedialog.h"
#include "appframework/dialogs/preferencenode.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbenchpage.h"
#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"

namespace appframework {

namespace {

// The workbench's active window; empty without a workbench or a window.
sgutil::TMngPointer<IWorkbenchWindow> StandardActionsActiveWindow() {
  const sgutil::TMngPointer<IWorkbench> workbench = CPlatformUI::GetWorkbench();
  if (workbench == nullptr) return {};
  return workbench->GetActiveWorkbenchWindow();
}

sgutil::TMngPointer<IWorkbenchPage> StandardActionsActivePage(IWorkbenchWindow* window) {
  if (window == nullptr) return {};
  return window->GetActivePage();
}

// Closes the reference's editor; the workbench page does it without making
// an editor that was never made, other pages through the editor.
bool StandardActionsClose(IWorkbenchPage* page,
                          const sgutil::TMngPointer<IEditorReference>& reference, bool save) {
  // The cast picks the way of closing: only the workbench page can close by reference.
  if (auto* workbenchPage = dynamic_cast<internal::CWorkbenchPage*>(page)) {
    return workbenchPage->CloseEditorReference(reference, save);
  }
  // May create the editor just to close it. A reference that yields no editor counts as closed, so
  // a caller that stops on false carries on.
  const sgutil::TMngPointer<IEditorPart> editor = reference->GetEditor(true);
  return editor == nullptr || page->CloseEditor(editor.Get(), save);
}

// Action needs a constructor taking the window. The window is passed on unchecked, so null is
// possible.
template <class Action>
sgutil::TMngPointer<IAction> StandardActionsMake(IWorkbenchWindow* window) {
  return sgutil::TMngPointer<IAction>(new Action(window));
}

}  // namespace

namespace internal {
// Keeps the window as a plain pointer and does not own it. The id and the command id are separate:
// quit uses one string for both, while closeAll has a longer command id.
CWindowAction::CWindowAction(IWorkbenchWindow* window, const std::u16string& id,
                             const std::u16string& commandId)
    : m_window(window) {
  SetId(id);
  SetActionDefinitionId(commandId);
}
}  // namespace internal

CQuitActionFactory::CQuitAction::CQuitAction(IWorkbenchWindow* window)
    : CWindowAction(window, u"quit", u"quit") {
  SetText(u"Exit");
}

// The close message is posted, not sent, so Run returns before the window handles it and the menu
// or key handling that called Run can finish first.
void CQuitActionFactory::CQuitAction::Run() {
  const sgutil::TMngPointer<IWorkbenchWindow> window = StandardActionsActiveWindow();
  if (window == nullptr || window->GetShell() == nullptr) return;
  platform::PostMessage(window->GetShell()->GetHandle(), platform::kWmClose, 0, 0);
}

sgutil::TMngPointer<IAction> CQuitActionFactory::Create(IWorkbenchWindow* window) {
  return StandardActionsMake<CQuitAction>(window);
}

CAboutActionFactory::CAboutAction::CAboutAction(IWorkbenchWindow* window)
    : CWindowAction(window, u"about", u"about") {}

sgutil::TMngPointer<IAction> CAboutActionFactory::Create(IWorkbenchWindow* window) {
  return StandardActionsMake<CAboutAction>(window);
}

COpenNewWindowActionFactory::COpenNewWindowAction::COpenNewWindowAction(IWorkbenchWindow* window)
    : CWindowAction(window, u"openNewWindow", u"openNewWindow") {}

sgutil::TMngPointer<IAction> COpenNewWindowActionFactory::Create(IWorkbenchWindow* window) {
  return StandardActionsMake<COpenNewWindowAction>(window);
}

CPreferencesActionFactory::CPreferencesAction::CPreferencesAction(IWorkbenchWindow* window)
    : CWindowAction(window, u"preferences", u"preferences") {}

// Builds the page tree anew at each run, so pages registered since the last run are included.
// Every page is fetched before the dialog opens, not when it is selected.
void CPreferencesActionFactory::CPreferencesAction::Run() {
  const sgutil::TMngPointer<IWorkbenchWindow> window = StandardActionsActiveWindow();
  if (window == nullptr || window->GetShell() == nullptr) return;
  const sgutil::TMngPointer<CPreferenceManager> manager(new CPreferenceManager);
  ext::CPreferencePagesExtensions* pages = ext::CPreferencePagesExtensions::GetInstance();
  for (const std::u16string& id : pages->GetPageIds()) {
    const sgutil::TMngPointer<IPreferenceNode> node(new CPreferenceNode(id, pages->GetPage(id)));
    const std::u16string category = pages->GetCategory(id);
    // A page without a category becomes a top-level entry; for the others the category names the
    // place in the tree.
    if (category.empty()) {
      manager->AddToRoot(node);
    } else {
      manager->AddTo(category, node);
    }
  }
  CPreferenceDialog dialog(window->GetShell()->GetHandle(), manager);
  // Blocks until the dialog is closed; the local pointers keep the window and the page tree
  // referenced meanwhile.
  dialog.DoModal();
}

sgutil::TMngPointer<IAction> CPreferencesActionFactory::Create(IWorkbenchWindow* window) {
  return StandardActionsMake<CPreferencesAction>(window);
}

CCloseAllActionFactory::CCloseAllAction::CCloseAllAction(IWorkbenchWindow* window)
    : CWindowAction(window, u"closeAll", u"org.eclipse.ui.file.closeAll") {}

void CCloseAllActionFactory::CCloseAllAction::Run() {
  const sgutil::TMngPointer<IWorkbenchPage> page = StandardActionsActivePage(GetWindow());
  // The active editor serves as the sign that there is something to close; without one the page is
  // not asked at all.
  if (page == nullptr || page->GetActiveEditor() == nullptr) return;
  page->CloseAllEditors(true);
}

sgutil::TMngPointer<IAction> CCloseAllActionFactory::Create(IWorkbenchWindow* window) {
  return StandardActionsMake<CCloseAllAction>(window);
}

CCloseOthersActionFactory::CCloseOthersAction::CCloseOthersAction(IWorkbenchWindow* window)
    : CWindowAction(window, u"closeOthers", u"org.eclipse.ui.file.closeOthers") {}

// Closes the page's editors except the active one. With A active, B never made and C open, A is
// skipped, B gives null, which differs from A, and is closed through its reference, and C is
// closed as usual.
void CCloseOthersActionFactory::CCloseOthersAction::Run() {
  const sgutil::TMngPointer<IWorkbenchPage> page = StandardActionsActivePage(GetWindow());
  if (page == nullptr) return;
  const sgutil::TMngPointer<IEditorPart> active = page->GetActiveEditor();
  // Needed for the comparison below: with a null active editor, every reference whose editor was
  // never made would match it and be skipped.
  if (active == nullptr) return;
  for (const sgutil::TMngPointer<IEditorReference>& reference : page->GetEditorReferences()) {
    // The active editor is told apart without making the others: an
    // editor never made is not the active one.
    if (const sgutil::TMngPointer<IEditorPart> made = reference->GetEditor(false);
        made.Get() == active.Get()) {
      continue;
    }
    // The first editor that does not close ends the run: those before it stay closed, those after
    // it stay open.
    if (!StandardActionsClose(page.Get(), reference, true)) return;
  }
}

sgutil::TMngPointer<IAction> CCloseOthersActionFactory::Create(IWorkbenchWindow* window) {
  return StandardActionsMake<CCloseOthersAction>(window);
}

CCloseAllSavedActionFactory::CCloseAllSavedAction::CCloseAllSavedAction(IWorkbenchWindow* window)
    : CWindowAction(window, u"closeAllSaved", u"closeAllSaved") {}

// Closes the editors without unsaved work, the active one included.
void CCloseAllSavedActionFactory::CCloseAllSavedAction::Run() {
  const sgutil::TMngPointer<IWorkbenchPage> page = StandardActionsActivePage(GetWindow());
  if (page == nullptr || page->GetActiveEditor() == nullptr) return;
  for (const sgutil::TMngPointer<IEditorReference>& reference : page->GetEditorReferences()) {
    // The reference answers for an editor never made (it has no changes);
    // editors with unsaved work stay open, and nothing is asked.
    if (reference->IsDirty()) continue;
    // Nothing needs saving, so save is false. The result is ignored: an editor that does not close
    // does not keep the rest from being tried, unlike in CCloseOthersAction.
    StandardActionsClose(page.Get(), reference, false);
  }
}

sgutil::TMngPointer<IAction> CCloseAllSavedActionFactory::Create(IWorkbenchWindow* window) {
  return StandardActionsMake<CCloseAllSavedAction>(window);
}

CSaveAllActionFactory::CSaveAllAction::CSaveAllAction(IWorkbenchWindow* window)
    : CWindowAction(window, u"saveAll", u"org.eclipse.ui.file.saveAll") {}

// Leaves the choice of editors to the page. As with close-all, nothing happens while the page has
// no active editor.
void CSaveAllActionFactory::CSaveAllAction::Run() {
  const sgutil::TMngPointer<IWorkbenchPage> page = StandardActionsActivePage(GetWindow());
  if (page == nullptr || page->GetActiveEditor() == nullptr) return;
  page->SaveAllEditors(false);
}

sgutil::TMngPointer<IAction> CSaveAllActionFactory::Create(IWorkbenchWindow* window) {
  return StandardActionsMake<CSaveAllAction>(window);
}

// Here the id and the command id differ, so a lookup by one will not match the other.
CCloseAllPerspectivesActionFactory::CCloseAllPerspectivesAction::CCloseAllPerspectivesAction(
    IWorkbenchWindow* window)
    : CWindowAction(window, u"closeAllPerspectives",
                    u"org.eclipse.ui.window.closeAllPerspectives") {}

sgutil::TMngPointer<IAction> CCloseAllPerspectivesActionFactory::Create(IWorkbenchWindow* window) {
  return StandardActionsMake<CCloseAllPerspectivesAction>(window);
}

CClosePerspectiveActionFactory::CClosePerspectiveAction::CClosePerspectiveAction(
    IWorkbenchWindow* window)
    : CWindowAction(window, u"closePerspective", u"org.eclipse.ui.window.closePerspective") {}

// Two calls for the same window give two independent actions, unlike the retarget factories, which
// are told when theirs are disposed.
sgutil::TMngPointer<IAction> CClosePerspectiveActionFactory::Create(IWorkbenchWindow* window) {
  return StandardActionsMake<CClosePerspectiveAction>(window);
}

}  // namespace appframework
