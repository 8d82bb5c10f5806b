#pragma once
// IResearchAreaView: what the workbench window and the application's
// commands ask of the research area view (view id "ResearchAreaView"). The
// window finds the view on its active page and reaches this interface by
// dynamic_cast, so a view part that implements it is driven by the window;
// a page without such a view is left alone. The Focus and Activate
// operations activate the view in its page first. User-interface thread
// only.
//
// Result groups are numbered 0 search results, 1 Bible citations,
// 2 references, 3 topics, 4 all publications.

#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace fenk {
class CFENKString;
class IBrowserDocument;
}  // namespace fenk

namespace ure {
class CDocumentReference;
class CDocumentTextReference;
class IDocumentIndex;
}  // namespace ure

namespace ureapputil {
class IResearchObjectsProvider;
}

class IResearchAreaView {
 public:
  virtual ~IResearchAreaView() = default;

  // The research objects the view searches and shows.
  virtual void SetResearchObjects(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) = 0;
  // Empty until the window hands the view its research objects.
  virtual sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider()
      const = 0;
  // The id of the editor that documents chosen in the view open in.
  virtual void SetDocumentEditorId(const std::u16string& editorId) = 0;
  // Asks for the keyboard focus once the messages waiting now are handled.
  virtual void PostFocusRunner() = 0;

  // Focus. The number field of the current group's navigation tool bar;
  // the search bar; the publication list.
  virtual void ActivateAndFocusToolBar() = 0;
  virtual void ActivateAndFocusSearchBar() = 0;
  virtual void FocusPublicationList() = 0;

  // Results. Whether a result item of the active results list is selected;
  // the next (true) or previous result item of the active results tab; the
  // next or previous document of the results; switching the result list
  // between most occurrences and categorized hits.
  virtual bool HasSelectedResult() = 0;
  virtual void GoToNextOrPreviousItem(bool next) = 0;
  virtual void GoToNextOrPreviousDocument(bool next) = 0;
  virtual void ToggleSearchResultTab() = 0;

  // Levels of the visible navigation list or browser: up one level, to the
  // top level (each true when it moved), and whether the top level is
  // reachable from here.
  virtual bool GoUpOneLevel() = 0;
  virtual bool GoTopLevel() = 0;
  virtual bool CanGoToTopLevel() = 0;

  // Result groups: whether a group may be chosen; the group selected in the
  // groups control (4 when it has none); choosing one (false when the
  // control has no group of that key).
  virtual bool IsResultGroupAvailable(int32_t group) = 0;
  virtual int32_t GetSelectedGroupKey() = 0;
  virtual bool SelectGroupByKey(int32_t group) = 0;

  // Searching. The scope (1 article, 3 paragraph, 4 sentence); running the
  // search bar's text again with the current options; searching a query
  // (it goes into the history when the search ran, else the search bar is
  // emptied); searching a range of a document (the word at the position
  // when start equals end); the search bar's history; the word list over
  // the search bar's text; the help publication.
  virtual int32_t GetSearchScope() = 0;
  virtual void SetSearchScope(int32_t scope) = 0;
  virtual void RepeatSearch() = 0;
  virtual void SearchText(const fenk::CFENKString& query) = 0;
  virtual void SearchDocumentSelection(fenk::IBrowserDocument& document,
                                       const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                       int32_t start, int32_t end, int32_t groupChoice) = 0;
  virtual bool HasSearchHistory() = 0;
  virtual void ClearSearchHistory() = 0;
  virtual void OpenWordList() = 0;
  // The word list over the part [partStart, partEnd) of a query: the
  // chosen words replace the part and the new query is searched. False
  // when the list was cancelled.
  virtual bool RunSearchFromWordList(const fenk::CFENKString& query, int32_t partStart,
                                     int32_t partEnd) = 0;
  virtual void ShowHelp() = 0;

  // Documents. Showing a document in the view's navigation browser at the
  // reference's range; showing it in the publication list (the list itself
  // only when showList); extracting the Bible citations and publication
  // references of a range into result documents; looking a range's text up
  // in the reference works and multimedia; the text the focused control
  // offers other programs (empty when none).
  virtual void ShowNavigationDocument(const ure::CDocumentTextReference& reference) = 0;
  virtual void ShowInAllPublications(const ure::CDocumentReference& reference, bool showList) = 0;
  virtual void ExtractAll(fenk::IBrowserDocument& document,
                          const sgutil::TMngPointer<ure::IDocumentIndex>& index, int32_t start,
                          int32_t end) = 0;
  virtual void Lookup(fenk::IBrowserDocument& document, int32_t start, int32_t end) = 0;
  virtual fenk::CFENKString GetSelectedText() = 0;
};
