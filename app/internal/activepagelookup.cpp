/*
 * Finds the active page, its editor and the research area view. The editor and view lookups both
 * start from GetActiveWorkbenchPage, so one replacement function installed there redirects them
 * all.
 */
#include "app/internal/activepagelookup.h"

#include <utility>

#include "app/iresearchareaview.h"
#include "appframework/parts/iviewpart.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"

namespace lookup_internal {

namespace {

constexpr char16_t kResearchAreaView[] = u"ResearchAreaView";

// Starts as an empty function, which tests false, so the workbench's own chain answers until a
// replacement is set.
PageLookup& InstalledLookup() {
  static PageLookup lookup;
  return lookup;
}

}  // namespace

sgutil::TMngPointer<appframework::IWorkbenchPage> GetActiveWorkbenchPage() {
  // The replacement's answer is final: when it is empty, the workbench is not asked.
  if (const PageLookup& lookup = InstalledLookup()) return lookup();
  const sgutil::TMngPointer<appframework::IWorkbench> workbench = appframework::CPlatformUI::GetWorkbench();
  if (workbench == nullptr) return {};
  const sgutil::TMngPointer<appframework::IWorkbenchWindow> window = workbench->GetActiveWorkbenchWindow();
  if (window == nullptr) return {};
  return window->GetActivePage();
}

sgutil::TMngPointer<appframework::IEditorPart> GetActivePageEditor() {
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = GetActiveWorkbenchPage();
  if (page == nullptr) return {};
  return page->GetActiveEditor();
}

SResearchAreaView FindResearchAreaView(appframework::IWorkbenchPage& page) {
  SResearchAreaView found;
  found.part = page.FindView(kResearchAreaView);
  if (found.part != nullptr) found.view = dynamic_cast<IResearchAreaView*>(found.part.Get());
  // A part under this id that lacks the interface is dropped, so part and view are either both set
  // or both empty. The view pointer is valid only while the part is held.
  if (found.view == nullptr) found.part = {};
  return found;
}

SResearchAreaView FindResearchAreaView() {
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = GetActiveWorkbenchPage();
  if (page == nullptr) return {};
  return FindResearchAreaView(*page);
}

void SetActiveWorkbenchPageLookup(PageLookup lookup) { InstalledLookup() = std::move(lookup); }

}  // namespace lookup_internal
