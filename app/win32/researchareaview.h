#pragma once
// CResearchAreaView: the research area ("ResearchAreaView", part name
// "Research Area"), one per workbench window: the search bar at the top,
// the result groups, a strip with the three navigation tool bars and,
// below them, one pane at a time: the publication list over the library
// and its new-publication lists, the categorized hits, the most-occurrence
// hits with their tabs, or one of five navigation browsers.
//
// The children are windows on the part's parent composite and report to
// the view only through that composite: the view is the composite's
// message hook (CompositeWindowProc) for notifications and commands, and
// its CCompositeWndAdapter sees the keys typed in the view before they are
// dispatched. Lifecycle: Init (state restored) -> CreatePartControl ->
// SetResearchObjects (any time, also before the control) -> ... ->
// SaveState -> Dispose -> destroyed. A CreatePartControl that throws
// leaves the composite as it found it. Runners the view posts do nothing
// once it is disposed. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/iresearchareaview.h"
#include "app/mostoccurrencesnavigationtoolbar.h"
#include "app/navigationbrowser.h"
#include "app/noncommandupdatingrebar.h"
#include "app/publicationnavigationlistctrl.h"
#include "app/publicationnavigationsearchlistctrl.h"
#include "app/publicationnavigationtoolbar.h"
#include "app/researchareamostoccurrencectrl.h"
#include "app/searchbarctrl.h"
#include "app/simpletabctrl.h"
#include "appframework/parts/iselectionprovider.h"
#include "appframework/parts/win32/mfcabstractviewpart.h"
#include "platform/message.h"
#include "sgctls/publicationgroupsctrl.h"
#include "sggui/listeners.h"
#include "sggui/rect.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureformats/publication/documentreference.h"

namespace appframework {
class IEditorInput;
class IMemento;
}  // namespace appframework
namespace ure {
class ILibrary;
class ILibraryView;
class IPublicationCollection;
}  // namespace ure
namespace ureapputil {
class ILibraryViewSupplier;
class ILocationSupplier;
}
class CCollectionsViewSupplier;

class CResearchAreaView : public appframework::ext::win32::CMFCAbstractViewPart,
                          public IResearchAreaView,
                          public sggui::IPaintListener,
                          public appframework::ISelectionProvider {
 public:
  // Child-window ids.
  static constexpr int32_t kPublicationListId = 2002;
  static constexpr int32_t kGroupsId = 2003;
  static constexpr int32_t kSearchListId = 2005;
  static constexpr int32_t kSearchBarId = 2006;
  static constexpr int32_t kMostOccurrenceListId = 2008;
  static constexpr int32_t kSearchResultsBrowserId = 2009;
  static constexpr int32_t kAllPublicationsBrowserId = 2013;
  static constexpr int32_t kResultTabsId = 2014;
  static constexpr int32_t kMostOccurrenceToolBarId = 2015;
  static constexpr int32_t kListToolBarId = 2016;
  static constexpr int32_t kBrowserToolBarId = 2017;
  static constexpr int32_t kReBarId = 59396;
  // Result groups.
  static constexpr int32_t kAllPublications = 4;
  // Heights of the fixed rows.
  static constexpr int32_t kSearchBarHeight = 30;
  static constexpr int32_t kReBarHeight = 28;

  // From a get-message hook of the thread installed by Attach, offers the
  // view the keys typed in the composite's windows before they are
  // dispatched: Backspace outside the search bar and the tool bars goes
  // up a level. It also keeps the characters that step to the next and
  // previous result, for when the view has results.
  class CCompositeWndAdapter {
   public:
    explicit CCompositeWndAdapter(CResearchAreaView* view);
    ~CCompositeWndAdapter();
    CCompositeWndAdapter(const CCompositeWndAdapter&) = delete;
    CCompositeWndAdapter& operator=(const CCompositeWndAdapter&) = delete;

    void Attach(platform::WindowHandle composite);
    void Detach();
    platform::WindowHandle GetComposite() const { return m_composite; }
    // True when the view consumed the key message.
    bool PreTranslateMessage(const platform::Message& message);

   private:
    CResearchAreaView* m_view;
    platform::WindowHandle m_composite = platform::kNoWindow;
    char16_t m_next[2] = {};
    char16_t m_previous[2] = {};
  };

  CResearchAreaView();
  ~CResearchAreaView() override;

  // --- workbench part ---
  // sgutil::CException (source file researchareaview) when a child window
  // cannot be made; the composite then has neither hook nor listeners of
  // the view and the windows made so far are gone.
  void CreatePartControl(appframework::ext::win32::CWin32Composite* parent) override;
  void SetFocus() override;
  void Dispose() override;
  using appframework::CViewPart::Init;
  // "SearchScope" (1, 3 or 4, else 3) and "NavBrowserTextSize" (0 to 4,
  // else 2) from the memento, when there is one.
  void Init(const sgutil::TMngPointer<appframework::IViewSite>& site, appframework::IMemento* memento) override;
  void SaveState(appframework::IMemento* memento) override;
  // Itself for its own type and the research objects for theirs, else the
  // base's answer.
  void* GetAdapter(const std::type_info& type) override;

  // --- window and paint listener of the composite ---
  void Size(const sggui::CSize& size) override;
  void Paint(sggui::IGraphics& graphics) override;

  // --- selection provider: the search bar's text ---
  // A listener already registered is not added again.
  void AddSelectionChangedListener(appframework::ISelectionChangedListener* listener) override;
  sgutil::TMngPointer<appframework::ISelection> GetSelection() override;
  void RemoveSelectionChangedListener(appframework::ISelectionChangedListener* listener) override;
  // An empty selection or one without text starts nothing.
  void SetSelection(const sgutil::TMngPointer<appframework::ISelection>& selection) override;

  // --- IResearchAreaView ---
  void SetResearchObjects(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider) override;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider() const override {
    return m_researchObjects;
  }
  void SetDocumentEditorId(const std::u16string& editorId) override { m_editorId = editorId; }
  const std::u16string& GetDocumentEditorId() const { return m_editorId; }
  void PostFocusRunner() override;
  void ActivateAndFocusToolBar() override;
  void ActivateAndFocusSearchBar() override;
  void FocusPublicationList() override;
  bool HasSelectedResult() override { return false; }
  void GoToNextOrPreviousItem(bool) override {}
  // In the publication list: the next or previous document of the library
  // opens; a beep past the first or last.
  void GoToNextOrPreviousDocument(bool next) override;
  void ToggleSearchResultTab() override {}
  bool GoUpOneLevel() override;
  bool GoTopLevel() override;
  bool CanGoToTopLevel() override;
  bool IsResultGroupAvailable(int32_t group) override { return group == kAllPublications; }
  int32_t GetSelectedGroupKey() override { return m_currentGroup; }
  bool SelectGroupByKey(int32_t group) override;
  int32_t GetSearchScope() override { return m_searchScope; }
  void SetSearchScope(int32_t scope) override;
  void RepeatSearch() override {}
  void SearchText(const fenk::CFENKString&) override {}
  void SearchDocumentSelection(fenk::IBrowserDocument&, const sgutil::TMngPointer<ure::IDocumentIndex>&, int32_t,
                               int32_t, int32_t) override {}
  bool HasSearchHistory() override { return false; }
  void ClearSearchHistory() override {}
  void OpenWordList() override {}
  void ShowHelp() override {}
  void ShowNavigationDocument(const ure::CDocumentTextReference&) override {}
  // Moves the publication list to the document (showing the list, and
  // the group of all publications, only when showList).
  void ShowInAllPublications(const ure::CDocumentReference& reference, bool showList) override;
  void ExtractAll(fenk::IBrowserDocument&, const sgutil::TMngPointer<ure::IDocumentIndex>&, int32_t,
                  int32_t) override {}
  void Lookup(fenk::IBrowserDocument&, int32_t, int32_t) override {}
  fenk::CFENKString GetSelectedText() override;

  // The composite's message callback: true when the view handled the
  // message, with the answer in result.
  static bool CompositeWindowProc(uint32_t hookData, platform::WindowHandle window, uint32_t message,
                                  platform::WParam wParam, platform::LParam lParam, platform::LResult* result);

  // State the tests and the window read.
  int32_t GetNavigationTextSize() const { return m_navigationTextSize; }
  int32_t GetCurrentGroup() const { return m_currentGroup; }
  int32_t GetLastFocusedChild() const { return m_lastFocusedChild; }
  const ure::CDocumentReference& GetCurrentListDocument() const { return m_currentListDocument; }
  CPublicationNavigationListCtrl& GetPublicationList() { return m_publicationList; }
  sgctls::CPublicationGroupsCtrl& GetGroupsCtrl() { return m_groups; }
  const sgutil::TMngPointer<CCollectionsViewSupplier>& GetCollectionsViewSupplier() const {
    return m_collectionsSupplier;
  }
  // The windows of the children, in creation order.
  std::vector<platform::WindowHandle> GetChildWindows() const;

 protected:
  // Each child's creation reports here, with the child's id and whether
  // its window was made; false stops the part creation.
  virtual bool ChildCreated(int32_t id, bool created);
  // The groups control's preferred height.
  virtual int32_t GetGroupsHeight();
  // Where the documents of the library's rows lie (the range column).
  virtual std::unique_ptr<ureapputil::ILocationSupplier> MakeLocationSupplier(ure::ILibrary& library);
  // Opens the input in the page's document editor (the editor id given by
  // the window).
  virtual void OpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input);

 private:
  class CSetFocusRunner;
  struct SRegistration;

  void CreateChildren(platform::WindowHandle parent);
  void Check(int32_t id, bool created, int line);
  void UndoCreation();
  void BindResearchObjects();
  void LayoutChildren();
  void Place(platform::WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, bool onlyChanged);
  void ShowResultGroup(int32_t group);
  void FocusChild(int32_t id);
  bool HandleNotify(platform::LParam lParam, platform::LResult& result);
  bool HandleCommand(platform::WParam wParam, platform::LResult& result);
  void OpenListDocument(const CPublicationNavigationListCtrl::SNavigationDocument& record);
  bool IsVisible(const sgctls::controls::CControl& control) const;
  platform::WindowHandle CompositeWindow() const;

  CCompositeWndAdapter m_adapter;
  appframework::ext::win32::CWin32Composite* m_composite = nullptr;
  uint32_t m_hookData = 0;
  bool m_listening = false;
  // Spacing: x the vertical gap, width the bottom margin.
  sggui::CRect m_spacing{4, 4, 0, 4};
  int32_t m_clientWidth = 0;
  int32_t m_clientHeight = 0;
  bool m_sized = false;
  CSearchBarCtrl m_searchBar;
  sgctls::CPublicationGroupsCtrl m_groups;
  CMostOccurrencesNavigationToolBar m_mostOccurrenceToolBar;
  CPublicationNavigationToolBar m_listToolBar;
  CPublicationNavigationToolBar m_browserToolBar;
  CNonCommandUpdatingReBar m_reBar;
  CPublicationNavigationListCtrl m_publicationList;
  CPublicationNavigationSearchListCtrl m_searchList;
  CResearchAreaMostOccurrenceCtrl m_mostOccurrenceList;
  CSimpleTabCtrl m_resultTabs;
  int32_t m_currentGroup = kAllPublications;
  sgutil::TMngPointer<ure::ILibraryView> m_libraryView;
  sgutil::TMngPointer<ureapputil::ILibraryViewSupplier> m_libraryViewSupplier;
  sgutil::TMngPointer<CCollectionsViewSupplier> m_collectionsSupplier;
  std::vector<sgutil::TMngPointer<ure::IPublicationCollection>> m_newPublications;
  int32_t m_separatorWidth = 1;
  int32_t m_navigationTextSize = 2;
  int32_t m_navigationUnit = 1;
  CNavigationBrowser m_browsers[5];
  int32_t m_searchScope = 3;
  ure::CDocumentReference m_currentListDocument{-1, -1};
  int32_t m_listCursor = -1;
  bool m_setFocus = false;
  int32_t m_lastFocusedChild = -1;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  std::u16string m_editorId;
  std::vector<appframework::ISelectionChangedListener*> m_selectionListeners;
  // Expired by Dispose: runners waiting in the display's queue hold it
  // weakly and do nothing once it has gone.
  std::shared_ptr<CResearchAreaView*> m_alive;

  // --- the search run ---

  // --- result navigation and status ---

  // --- result lists, tabs and spoken descriptions ---

  // --- generated result documents: search results, citations, help ---

  // --- generated result documents: references and topics ---

  // --- commands of the view ---
};
