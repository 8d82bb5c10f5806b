#pragma once
// The active page of the active workbench window, its active editor and the
// research area view on it ("ResearchAreaView"), as the look-up and word
// list commands find them on every call. Each answers empty when a link of
// the chain is missing. A test installs its own page lookup in place of
// the workbench's. User-interface thread only.

#include <functional>

#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iviewpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "sgutil/core/mngpointer.h"

class IResearchAreaView;

namespace lookup_internal {

using PageLookup = std::function<sgutil::TMngPointer<appframework::IWorkbenchPage>()>;

// The workbench's active window's active page.
sgutil::TMngPointer<appframework::IWorkbenchPage> GetActiveWorkbenchPage();
// That page's active editor.
sgutil::TMngPointer<appframework::IEditorPart> GetActivePageEditor();
// The research area view on a page, seen through its interface, with the
// part held while the caller uses it; view is null when there is none.
struct SResearchAreaView {
  sgutil::TMngPointer<appframework::IViewPart> part;
  IResearchAreaView* view = nullptr;
};
SResearchAreaView FindResearchAreaView(appframework::IWorkbenchPage& page);
// The same on the active page.
SResearchAreaView FindResearchAreaView();
// Replaces the workbench's chain; an empty function restores it.
void SetActiveWorkbenchPageLookup(PageLookup lookup);

}  // namespace lookup_internal
