/*
 * Finds the active page by walking from the workbench to its active window, stopping with an empty
 * pointer at the first step that is missing. The other functions start from that walk, so the page
 * is looked up anew on each call and nothing is kept between calls. An editor is then opened
 * either directly on the page or through a runner handed to the display.
 */
#include "ureappframework/browser/activeeditor.h"

#include "appframework/widgets/display.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/openeditorrunner.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbenchpage.h"

namespace ureappframework {

sgutil::TMngPointer<appframework::IWorkbenchPage> GetActivePage() {
  const sgutil::TMngPointer<appframework::IWorkbench> workbench =
      appframework::CPlatformUI::GetWorkbench();
  if (workbench == nullptr) return {};
  const sgutil::TMngPointer<appframework::IWorkbenchWindow> window =
      workbench->GetActiveWorkbenchWindow();
  if (window == nullptr) return {};
  return window->GetActivePage();
}

sgutil::TMngPointer<appframework::IAdaptable> GetActiveEditor() {
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = GetActivePage();
  if (page == nullptr) return {};
  return sgutil::TMngPointer<appframework::IAdaptable>(page->GetActiveEditor());
}

sgutil::TMngPointer<appframework::IEditorPart> OpenEditorInActivePage(
    const sgutil::TMngPointer<appframework::IEditorInput>& input, const std::u16string& editorId) {
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = GetActivePage();
  // The cast of a null page gives null, so the one test below covers both a missing page and a
  // page of another class.
  auto* workbenchPage = dynamic_cast<appframework::internal::CWorkbenchPage*>(page.Get());
  if (workbenchPage == nullptr || input == nullptr) return {};
  return workbenchPage->OpenEditor(input, editorId, true,
                                   appframework::internal::CWorkbenchPage::kMatchInput);
}

bool PostOpenEditorInActivePage(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                                const std::u16string& editorId) {
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = GetActivePage();
  if (page == nullptr || input == nullptr) return false;
  appframework::CDisplay* display = appframework::CDisplay::GetDefault();
  if (display == nullptr) return false;
  // The runner is handed the page that is active now, at the request. True means that the post was
  // accepted, not that an editor has opened.
  return display->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new appframework::ext::COpenEditorRunner(
          input, editorId, true, appframework::internal::CWorkbenchPage::kMatchInput, page)));
}

}  // namespace ureappframework
