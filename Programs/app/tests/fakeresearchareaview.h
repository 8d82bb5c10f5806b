/*
 * Keeps one piece of state, the research objects provider, which its setter stores and its getter
 * hands back. The other methods ignore their arguments and the queries return constants, so no
 * command changes a later answer.
 */
#pragma once
// A research area view that does nothing and answers "nothing there": the
// base of the tests' recording views, which override what they watch.

#include "app/shell/iresearchareaview.h"
#include "fenkbase/strings/fenkstring.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

class CFakeResearchAreaView : public IResearchAreaView {
 public:
  void SetResearchObjects(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) override {
    // The last provider set replaces the one before; nothing is called on it here. Before the
    // first call the getter returns a default-constructed pointer.
    m_objects = objects;
  }
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider()
      const override {
    return m_objects;
  }
  void SetDocumentEditorId(const std::u16string&) override {}
  void PostFocusRunner() override {}
  void ActivateAndFocusToolBar() override {}
  void ActivateAndFocusSearchBar() override {}
  void FocusPublicationList() override {}
  bool HasSelectedResult() override { return false; }
  void GoToNextOrPreviousItem(bool) override {}
  void GoToNextOrPreviousDocument(bool) override {}
  void ToggleSearchResultTab() override {}
  bool GoUpOneLevel() override { return false; }
  bool GoTopLevel() override { return false; }
  // Agrees with GoTopLevel, which also returns false; a derived view that changes one should
  // change both.
  bool CanGoToTopLevel() override { return false; }
  // Must include the key GetSelectedGroupKey returns, so that the selected group counts as
  // available: 4 gives true, 3 gives false.
  bool IsResultGroupAvailable(int32_t group) override { return group == 0 || group == 4; }
  int32_t GetSelectedGroupKey() override { return 4; }
  // Refuses even the available groups 0 and 4, so the selection stays at 4.
  bool SelectGroupByKey(int32_t) override { return false; }
  // SetSearchScope(1) leaves this at 3; a derived view that needs the scope to change must
  // override both.
  int32_t GetSearchScope() override { return 3; }
  void SetSearchScope(int32_t) override {}
  void RepeatSearch() override {}
  void SearchText(const fenk::CFENKString&) override {}
  void SearchDocumentSelection(fenk::IBrowserDocument&,
                               const sgutil::TMngPointer<ure::IDocumentIndex>&, int32_t, int32_t,
                               int32_t) override {}
  bool HasSearchHistory() override { return false; }
  void ClearSearchHistory() override {}
  void OpenWordList() override {}
  bool RunSearchFromWordList(const fenk::CFENKString&, int32_t, int32_t) override { return false; }
  void ShowHelp() override {}
  void ShowNavigationDocument(const ure::CDocumentTextReference&) override {}
  void ShowInAllPublications(const ure::CDocumentReference&, bool) override {}
  void ExtractAll(fenk::IBrowserDocument&, const sgutil::TMngPointer<ure::IDocumentIndex>&, int32_t,
                  int32_t) override {}
  void Lookup(fenk::IBrowserDocument&, int32_t, int32_t) override {}
  fenk::CFENKString GetSelectedText() override { return {}; }

 private:
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_objects;
};
