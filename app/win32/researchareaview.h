#pragma once
// CResearchAreaView: the research area view ("ResearchAreaView") as far as
// the application shell needs it today: it keeps the research objects and
// the document editor's id the window hands it, answers them, and shows an
// empty pane left of the editors. The search bar, the navigation lists and
// the results come with the view's own code; until then the focus and
// result operations find nothing to act on. User-interface thread only.

#include <string>

#include "app/iresearchareaview.h"
#include "appframework/parts/abstractviewpart.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

class CResearchAreaView : public appframework::ext::CAbstractViewPart, public IResearchAreaView {
 public:
  CResearchAreaView() = default;

  void CreatePartControl(appframework::ext::win32::CWin32Composite* parent) override;
  void SetFocus() override {}
  // Itself for its own type, else the base's answer.
  void* GetAdapter(const std::type_info& type) override;

  void SetResearchObjects(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider) override {
    m_researchObjects = provider;
  }
  // Empty until the window hands it one.
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider() const override {
    return m_researchObjects;
  }
  void SetDocumentEditorId(const std::u16string& editorId) override { m_editorId = editorId; }
  const std::u16string& GetDocumentEditorId() const { return m_editorId; }
  // No result list, search bar or publication list yet: nothing is ever
  // selected, the focus requests find nothing to focus and the search,
  // navigation and document operations have nothing to act on.
  bool HasSelectedResult() override { return false; }
  void PostFocusRunner() override {}
  void ActivateAndFocusToolBar() override {}
  void ActivateAndFocusSearchBar() override {}
  void FocusPublicationList() override {}
  void GoToNextOrPreviousItem(bool) override {}
  void GoToNextOrPreviousDocument(bool) override {}
  void ToggleSearchResultTab() override {}
  bool GoUpOneLevel() override { return false; }
  bool GoTopLevel() override { return false; }
  bool CanGoToTopLevel() override { return false; }
  bool IsResultGroupAvailable(int32_t group) override { return group == 4; }
  int32_t GetSelectedGroupKey() override { return 4; }
  bool SelectGroupByKey(int32_t group) override { return group == 4; }
  int32_t GetSearchScope() override { return m_searchScope; }
  void SetSearchScope(int32_t scope) override { m_searchScope = scope; }
  void RepeatSearch() override {}
  void SearchText(const fenk::CFENKString&) override {}
  void SearchDocumentSelection(fenk::IBrowserDocument&, const sgutil::TMngPointer<ure::IDocumentIndex>&, int32_t,
                               int32_t, int32_t) override {}
  bool HasSearchHistory() override { return false; }
  void ClearSearchHistory() override {}
  void OpenWordList() override {}
  void ShowHelp() override {}
  void ShowNavigationDocument(const ure::CDocumentTextReference&) override {}
  void ShowInAllPublications(const ure::CDocumentReference&, bool) override {}
  void ExtractAll(fenk::IBrowserDocument&, const sgutil::TMngPointer<ure::IDocumentIndex>&, int32_t,
                  int32_t) override {}
  void Lookup(fenk::IBrowserDocument&, int32_t, int32_t) override {}
  fenk::CFENKString GetSelectedText() override;

 private:
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  std::u16string m_editorId;
  int32_t m_searchScope = 3;
};
