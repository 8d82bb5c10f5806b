#pragma once
// The workbench's active page and editor as the application's commands
// reach them, the research area view on a page, and the library's help
// publication.
//
// The page and editor look-ups answer empty whenever a link of the chain
// is missing: before the workbench exists, after it ended, without an
// active window or page. Nothing here is kept between calls: every pointer
// taken on the way is let go before the caller gets its answer, except the
// ones the answer itself holds. User-interface thread only.

#include <cstdint>
#include <functional>

#include "appframework/parts/iviewpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IEditorPart;
}  // namespace appframework
namespace ure {
class IPublication;
}
namespace ureapputil {
class IResearchObjectsProvider;
}
class IResearchAreaView;

// The active page of the workbench's active window; empty without one.
sgutil::TMngPointer<appframework::IWorkbenchPage> GetActiveWorkbenchPage();
// The active editor of that page; empty without page or editor.
sgutil::TMngPointer<appframework::IEditorPart> GetActivePageEditor();
// Tests only: the page the look-ups above answer in place of the
// workbench's; an empty function gives the workbench's chain back.
void SetActiveWorkbenchPageForTests(
    std::function<sgutil::TMngPointer<appframework::IWorkbenchPage>()> page);

// The research area view ("ResearchAreaView") of a page, holding the view
// part for as long as it lives so that the view stays valid meanwhile.
class CResearchAreaViewOnPage {
 public:
  // The active page's view.
  CResearchAreaViewOnPage();
  // The page's own view; a null page has none.
  explicit CResearchAreaViewOnPage(appframework::IWorkbenchPage* page);

  // Whether there was a page to look on at all.
  bool HasPage() const { return m_hasPage; }
  // Null when the page has no view of that id, or the view is not the
  // research area view.
  IResearchAreaView* Get() const { return m_view; }
  IResearchAreaView* operator->() const { return m_view; }
  explicit operator bool() const { return m_view != nullptr; }

 private:
  void Find(appframework::IWorkbenchPage& page);

  sgutil::TMngPointer<appframework::IWorkbenchPage> m_page;
  sgutil::TMngPointer<appframework::IViewPart> m_part;
  IResearchAreaView* m_view = nullptr;
  bool m_hasPage = false;
};

// Whether the library has its help publication (the publication of the
// symbol of string 32082): in the card catalogue, else as a present entry
// in the library's language of a publication collection named by string
// 32036. Any failure on the way answers false.
bool IsHelpPublicationAvailable(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider);
// The same, with the publication found, its entry and the id of the
// collection that lists it (the provider's library id for the catalogue).
// A catalogue entry that the library cannot open answers false. On false
// the outputs are untouched, but the publication is emptied when the
// look-up failed on its way.
bool FindHelpPublication(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
                         sgutil::TMngPointer<ure::IPublication>& publication, uint32_t& entry,
                         uint32_t& collectionId);
// The look-up behind both: with results wanted, the outputs are filled as
// FindHelpPublication says; without, they are not touched.
bool FindHelpPublicationEntry(
    bool resultsWanted, const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    sgutil::TMngPointer<ure::IPublication>& publication, uint32_t& entry, uint32_t& collectionId);
