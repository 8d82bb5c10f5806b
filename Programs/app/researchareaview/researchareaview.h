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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/noncommandupdatingrebar.h"
#include "app/controls/simpletabctrl.h"
#include "app/documents/linkstyleinfo.h"
#include "app/documents/navigationbrowser.h"
#include "app/documents/topicsdatafieldprovider.h"
#include "app/navigation/publicationnavigationlistctrl.h"
#include "app/navigation/publicationnavigationsearchlistctrl.h"
#include "app/navigation/publicationnavigationtoolbar.h"
#include "app/search/mostoccurrencesnavigationtoolbar.h"
#include "app/search/publicationgroupsctrl.h"
#include "app/search/researchareamostoccurrencectrl.h"
#include "app/search/searchbarctrl.h"
#include "app/search/searchrunservices.h"
#include "app/shell/iresearchareaview.h"
#include "appframework/actions/action.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/iselectionprovider.h"
#include "appframework/parts/nativewindow/mfcabstractviewpart.h"
#include "appframework/widgets/ishelllistener.h"
#include "fenkappshare/fenkdocumentprinting.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "platform/windows/menu.h"
#include "platform/windows/message.h"
#include "platform/windows/waitcursor.h"
#include "sgctls/accessibility/texttospeech.h"
#include "sgctls/progressdialog.h"
#include "sgctls/sgtoolbar.h"
#include "sggui/listeners.h"
#include "sggui/rect.h"
#include "sgmmutil/waveoutdevice.h"
#include "sgutil/core/mngpointer.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idatafilter.h"
#include "ure/search/idocumentindex.h"
#include "ure/search/iquerycondition.h"
#include "ureappframework/accessibility/speakableitemsreader.h"
#include "ureappframework/browser/ilookupdialog.h"
#include "ureappframework/browser/imenuadjuster.h"
#include "ureappframework/browser/iresearchdocumentopenhandler.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"
#include "ureappframework/extraction/extractdialog.h"
#include "ureappshare/searchcancelledcallback.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/captionsuppliers.h"
#include "ureapputil/lookup/lookupitems.h"
#include "ureapputil/query/publicationcitationitem.h"
#include "ureapputil/views/ilibraryviewoccurrencesupplier.h"
#include "ureformats/publication/documentreference.h"
#include "uresearch/booleanstrategy.h"

namespace platform {
class Font;
}
namespace appframework {
class IEditorInput;
class IMemento;
}  // namespace appframework
namespace fenk {
class CTextLink;
class IDocument;
class IDocumentStyleInfo;
class ITextLinkEventListener;
class ITextLinkProvider;
}  // namespace fenk
namespace ure {
class IDocumentIndex;
class ILibrary;
class ILibraryView;
class IPublication;
class IPublicationCollection;
class IPublicationReferenceFormatInfo;
}  // namespace ure
namespace ureappframework {
class IResearchDocumentOpenHandler;
}
namespace ureapputil {
class CResearchCaptionSupplier;
class ILibraryViewSupplier;
class ILocationSupplier;
}  // namespace ureapputil
class CCollectionsViewSupplier;

class CResearchAreaView : public appframework::ext::win32::CMFCAbstractViewPart,
                          public IResearchAreaView,
                          public sggui::IPaintListener,
                          public appframework::IPartListener,
                          public appframework::IShellListener,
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
  // The tool bars' row is as high at any resolution; the search bar's
  // follows its font (GetIdealHeight).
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
    // A next or previous key typed outside the text fields while a result
    // is current: the next or previous result (with Alt: document).
    bool StepByKey(const platform::Message& message);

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
  void Init(const sgutil::TMngPointer<appframework::IViewSite>& site,
            appframework::IMemento* memento) override;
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
  void SetResearchObjects(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider) override;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider()
      const override {
    return m_researchObjects;
  }
  void SetDocumentEditorId(const std::u16string& editorId) override { m_editorId = editorId; }
  const std::u16string& GetDocumentEditorId() const { return m_editorId; }
  void PostFocusRunner() override;
  void ActivateAndFocusToolBar() override;
  void ActivateAndFocusSearchBar() override;
  void FocusPublicationList() override;
  // A result position is shown on the current group's tool bar.
  bool HasSelectedResult() override;
  // The next or previous result item of the current group: hits of the
  // current document (a run of hits at one place counts once), then those
  // of the next or previous row; a beep when there is none.
  void GoToNextOrPreviousItem(bool next) override;
  // The next or previous document of the shown list, at its first (last)
  // item; a beep past the first or last.
  void GoToNextOrPreviousDocument(bool next) override;
  // Selects the result tab that is not shown (the view then switches
  // its list as for a tab the user picked); nothing without tabs.
  void ToggleSearchResultTab() override;
  bool GoUpOneLevel() override;
  bool GoTopLevel() override;
  bool CanGoToTopLevel() override;
  // A group the groups control has and does not disable: the search
  // results and all publications always, the others with a count.
  bool IsResultGroupAvailable(int32_t group) override;
  // The key of the groups control's selected entry (all publications
  // without entries).
  int32_t GetSelectedGroupKey() override;
  bool SelectGroupByKey(int32_t group) override;
  int32_t GetSearchScope() override { return m_searchScope; }
  void SetSearchScope(int32_t scope) override;
  void RepeatSearch() override;
  void SearchText(const fenk::CFENKString& query) override;
  // Activates the view; a range is searched as its text (the bar shows
  // the selection marker), one position as the citation, verse or word
  // there. The index may be empty.
  void SearchDocumentSelection(fenk::IBrowserDocument& document,
                               const sgutil::TMngPointer<ure::IDocumentIndex>& index, int32_t start,
                               int32_t end, int32_t groupChoice) override;
  bool HasSearchHistory() override;
  void ClearSearchHistory() override;
  void OpenWordList() override;
  // Shows the help publication's table of contents in the topics pane;
  // a beep and nothing more when the library has no help publication.
  void ShowHelp() override;
  // Shows the library document in the all-publications browser with its
  // range selected, and moves the publication list to it.
  void ShowNavigationDocument(const ure::CDocumentTextReference& reference) override;
  // Moves the publication list to the document (showing the list, and
  // the group of all publications, only when showList).
  void ShowInAllPublications(const ure::CDocumentReference& reference, bool showList) override;
  // Extracts the Bible citations, publication references, questions and
  // footnotes of [start, end) into an extract document, which opens in an
  // editor after the command: all four kinds for an empty range, the kinds
  // of the extract preferences with Shift held, else as the extract wizard
  // says. Nothing found is told in a box; a cancel ends silently.
  // Exceptions of the index and the library pass, with the progress ended.
  void ExtractAll(fenk::IBrowserDocument& document,
                  const sgutil::TMngPointer<ure::IDocumentIndex>& index, int32_t start,
                  int32_t end) override;
  // Shows the reference works' keyword list for the word at start (an
  // empty range) or the text of [start, end), and opens what the user
  // picks.
  void Lookup(fenk::IBrowserDocument& document, int32_t start, int32_t end) override;
  fenk::CFENKString GetSelectedText() override;

  // The composite's message callback: true when the view handled the
  // message, with the answer in result.
  static bool CompositeWindowProc(uint32_t hookData, platform::WindowHandle window,
                                  uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam, platform::LResult* result);

  // State the tests and the window read.
  int32_t GetNavigationTextSize() const { return m_navigationTextSize; }
  int32_t GetCurrentGroup() const { return m_currentGroup; }
  int32_t GetLastFocusedChild() const { return m_lastFocusedChild; }
  const ure::CDocumentReference& GetCurrentListDocument() const { return m_currentListDocument; }
  CPublicationNavigationListCtrl& GetPublicationList() { return m_publicationList; }
  CPublicationGroupsCtrl& GetGroupsCtrl() { return m_groups; }
  const sgutil::TMngPointer<CCollectionsViewSupplier>& GetCollectionsViewSupplier() const {
    return m_collectionsSupplier;
  }
  // The windows of the children, in creation order.
  std::vector<platform::WindowHandle> GetChildWindows() const;
  // A link chosen in a result browser (the view hears the link kinds 0, 2
  // and 3 of every generated document, and 100 to 102 of the topics): in
  // groups 1 to 3 the result item the link belongs to becomes the group's
  // shown item; in group 1 only a link that the citations document's index
  // finds a citation at, unmarked.
  void ResultLinkSelected(const fenk::CTextLink& link);
  // The item of the group last shown through a link or a step; -1 for none.
  int32_t GetShownGeneratedItem(int32_t group) const {
    return group >= 1 && group <= 3 ? m_shownGeneratedItems[group - 1] : -1;
  }

 protected:
  // Each child's creation reports here, with the child's id and whether
  // its window was made; false stops the part creation.
  virtual bool ChildCreated(int32_t id, bool created);
  // The groups control's preferred height.
  virtual int32_t GetGroupsHeight();
  // Lays the children out again when the groups control wants another
  // height.
  void FitGroupsControl();
  // Where the documents of the library's rows lie (the range column).
  virtual std::unique_ptr<ureapputil::ILocationSupplier> MakeLocationSupplier(
      ure::ILibrary& library);
  // Makes the library's query parser ahead of the first query; a library
  // without one is left to say so when it is searched.
  void PrepareQueryParser(ure::ILibrary& library);
  // Opens the input in the page's document editor (the editor id given by
  // the window).
  virtual void OpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input);
  // The search bar's menu, registered with the view's site under the bar's
  // menu name (the view its selection provider) while it shows, so that
  // extensions add their entries; shown by the window's shell, or by the
  // bar without one.
  void ShowSearchBarMenu(const sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager>& menu,
                         platform::Point screen);

 private:
  class CSetFocusRunner;
  struct SRegistration;

  void CreateChildren(platform::WindowHandle parent);
  void Check(int32_t id, bool created, int line);
  void UndoCreation();
  void BindResearchObjects();
  void LayoutChildren();
  void Place(platform::WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height,
             bool onlyChanged);
  void FocusChild(int32_t id);
  bool HandleNotify(platform::LParam lParam, platform::LResult& result);
  bool HandleCommand(platform::WParam wParam, platform::LResult& result);
  void OpenListDocument(const CPublicationNavigationListCtrl::SNavigationDocument& record);
  bool IsVisible(const sgctls::controls::CControl& control) const;
  bool IsVisible(const CNavigationBrowser& browser) const;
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
  // The search bar's height at the last layout.
  int32_t m_searchBarHeight = 0;
  CSearchBarCtrl m_searchBar;
  CPublicationGroupsCtrl m_groups;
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
 public:
  // Searches the query: the word search, the Bible citations written in it
  // (else the Bible text index of the library's language, at most 25
  // verses), the references and the topics, under a wait cursor; then the
  // groups get their counts and one is selected (groupChoice 1 prefers the
  // citations or references group when the query is itself one). True
  // when anything was found; nothing found beeps and focuses the search
  // bar. An empty query does nothing.
  bool RunSearch(const fenk::CFENKString& query, int32_t groupChoice);
  // The word search alone (filter: publications whose titles match, empty
  // for all); true when it found hits. A query that does not parse leaves
  // its wrong range (GetParseError).
  bool RunWordSearch(const fenk::CFENKString& query, const fenk::CFENKString& filter);
  bool RunMostOccurrenceSearch(const fenk::CFENKString& filter);
  bool FindBibleCitationsInQuery(const fenk::CFENKString& query, fenk::CFENKString& citationText,
                                 fenk::CBibleCitationCollection& citations);
  bool LookupReferences(const fenk::CFENKString& query);
  bool LookupTopics(const fenk::CFENKString& query);
  // Forgets every result of the last search.
  void ClearResults();
  void UpdateResultGroups(bool searchFound, const fenk::CFENKString& query, int32_t searchCount,
                          bool citationsFound, const fenk::CFENKString& citationText,
                          int32_t citationCount, bool referencesFound,
                          const fenk::CFENKString& referenceText, int32_t referenceCount,
                          bool topicsFound, const fenk::CFENKString& topicText, int32_t topicCount,
                          int32_t groupChoice);
  void SetGroupCounts(bool searchFound, const fenk::CFENKString& query, int32_t searchCount,
                      bool citationsFound, const fenk::CFENKString& citationText,
                      int32_t citationCount, bool referencesFound,
                      const fenk::CFENKString& referenceText, int32_t referenceCount,
                      bool topicsFound, const fenk::CFENKString& topicText, int32_t topicCount);
  void SelectResultGroupAfterSearch(bool searchFound, const fenk::CFENKString& query,
                                    bool citationsFound, bool referencesFound, bool topicsFound,
                                    int32_t groupChoice);
  // Whether the query is the text the search bar shows while a document
  // selection is searched ("suchen:" and two quotation marks).
  bool IsSelectionSearchQuery(const fenk::CFENKString& query);
  // That text, with two quotation marks or the language's quotes.
  fenk::CFENKString SelectionSearchMarker(bool languageQuotes);
  // The word list over the part [partStart, partEnd) of the query; the
  // chosen words replace the part and the new query is searched. False
  // when the list was cancelled.
  bool RunSearchFromWordList(const fenk::CFENKString& query, int32_t partStart,
                             int32_t partEnd) override;

  // Searches the text of a document range: a Bible citation as it
  // stands, other text as a phrase, with the citations, references and
  // topics the index has in the range. True when anything was found; an
  // empty query does nothing. Positions are byte offsets (two per code).
  bool RunDocumentContextSearch(const fenk::CFENKString& query, fenk::IBrowserDocument& document,
                                const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                int32_t start, int32_t end, int32_t groupChoice);
  // Searches what lies at a position: the citations indexed there, the
  // verse of a Bible book, else the word. The query searched comes back;
  // true when the word search, citations or topics found something (the
  // references alone do not count). Nothing at the position clears the
  // results.
  bool RunSearchAtPosition(fenk::IBrowserDocument& document,
                           const sgutil::TMngPointer<ure::IDocumentIndex>& index, int32_t position,
                           int32_t groupChoice, fenk::CFENKString& query);
  // The Bible citations the index holds at the position (start == end) or
  // in the range that the preferred Bible has, with their text; false when
  // none is left.
  bool PerformExtractBibleCitationsWithDocIndex(ure::IDocumentIndex& index, int32_t start,
                                                int32_t end, fenk::CFENKString& citationText,
                                                fenk::CBibleCitationCollection& citations);
  // The text (without its footnote and margin marks) looked up as topics,
  // then the topics of the Bible verses cited in the range of the index
  // (which may be null); true when either found some.
  bool PerformLookupTopics(const fenk::CFENKString& text, ure::IDocumentIndex* index, int32_t start,
                           int32_t end);
  // The publication citations indexed in the range (at the position when
  // start == end) as the references; true when the library holds any of
  // them.
  bool PerformLookupReferencesWithDocIndex(ure::IDocumentIndex& index, int32_t start, int32_t end);
  // The current query searched again with the ranked hits limited to the
  // publications of a category (its key; empty for all); a category
  // without hits still counts as found, with an empty list. Answers
  // whether the search found something; nothing without a query.
  bool RefreshWordSearch(const fenk::CFENKString& category);

  CSearchBarCtrl& GetSearchBar() { return m_searchBar; }
  IResultGroups& ResultGroups() { return GetResultGroups(); }
  const fenk::CFENKString& GetCurrentQuery() const { return m_currentQuery; }
  int32_t GetSearchTypeInUse() const { return m_searchTypeInUse; }
  void GetParseError(int32_t& start, int32_t& end) const {
    start = m_parseErrorStart;
    end = m_parseErrorEnd;
  }
  const fenk::CBibleCitationCollection& GetCitations() const { return m_citations; }
  const ureapputil::CPublicationCitationItemList& GetReferences() const { return m_references; }
  const ureapputil::CLookupItemList& GetTopics() const { return m_topics; }
  // The rows of the last word search; empty before one.
  const sgutil::TMngPointer<ureapputil::ILibraryViewOccurrenceSupplier>& GetOccurrenceSupplier()
      const {
    return m_occurrenceSupplier;
  }

 protected:
  // The groups control's groups; the stand-in keeps them beside the
  // control.
  virtual IResultGroups& GetResultGroups();
  // The most-occurrence search; none (null) leaves the word search's own
  // answer.
  virtual std::unique_ptr<IMostOccurrenceSearch> MakeMostOccurrenceSearch();
  // The sound of a search that found nothing.
  virtual void SoundNothingFound();
  // The folder of the Bible text index of a language, beside the program.
  virtual std::u16string GetBibleIndexFolder(const std::u16string& languageSymbol);
  // The preferences "SpaceCharacter" and "SearchType".
  virtual int32_t GetSpaceCharacterPreference();
  virtual int32_t GetSearchTypePreference();
  // What the active editor shows, when it is a document browser: its
  // document, index and ordered selection.
  struct SEditorSelection {
    fenk::IBrowserDocument* document = nullptr;
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    int32_t start = -1;
    int32_t end = -1;
  };
  virtual std::optional<SEditorSelection> GetActiveEditorSelection();
  // "AccessibilityEnabled" and "ReadingAutomaticallyEnabled" both on.
  virtual bool IsAutomaticReadingEnabled();
  // Describes the focused result list's item aloud.
  virtual void ReadFirstResultAloud();

 private:
  bool HandleSearchBarNotify(const sgctls::controls::NmHdr& header);
  // The filter of the library view's publications and documents that the
  // ranked search is limited to; built once.
  const sgutil::TMngPointer<ure::IDataFilter>& GetViewFilter(ure::ILibrary& library);
  // The publications of the category that the view filter holds (all of
  // the category without one), whole or with the documents it holds.
  sgutil::TMngPointer<ure::IDataFilter> CategoryFilter(
      ure::ILibrary& library, const sgutil::TMngPointer<ure::IDataFilter>& view,
      const fenk::CFENKString& category);
  // Counts the results and updates the groups after a document search;
  // the answer counts the references only when asked to.
  bool FinishDocumentSearch(bool searchFound, bool citationsFound, bool referencesFound,
                            bool topicsFound, int32_t groupChoice, bool countReferences);
  void ResetCancel();
  static fenk::CFENKString FormatCitations(const std::vector<fenk::CBibleCitation>& citations,
                                           uint16_t language);
  // The citations the index has at the position, and the verse of a Bible
  // book there, as text; empty when none.
  fenk::CFENKString CitationsAt(ure::IDocumentIndex& index, int32_t position, uint16_t language);
  fenk::CFENKString VerseAt(ure::IDocumentIndex& index, int32_t position, uint16_t language);
  // The book of the preferred collection's Bible whose document the index
  // belongs to; 0 when it is no Bible book.
  int32_t BibleBookOf(ure::IDocumentIndex& index);
  // A selection's text as a query, in the user interface's language.
  fenk::CFENKString SelectionQuery(const std::u16string& text);
  void AcceptSearch(const fenk::CFENKString& query);
  void SearchSelectionOfActiveEditor();
  int32_t CountHits(const ureapputil::CLookupItemList& items) const;
  // The library's language, in which queries are FENK text; 0 without one.
  uint16_t QueryLanguage();
  bool IsCancelled();

  bool m_searchFound = false;
  int32_t m_lastScope = 3;
  fenk::CFENKString m_citationText;
  fenk::CBibleCitationCollection m_citations;
  fenk::CFENKString m_referenceText;
  ureapputil::CPublicationCitationItemList m_references;
  fenk::CFENKString m_topicText;
  ureapputil::CLookupItemList m_topics;
  std::unique_ptr<ureappshare::CSearchCancelledCallback> m_cancel;
  sgutil::TMngPointer<ure::CBooleanStrategy> m_strategy;
  sgutil::TMngPointer<ure::IQueryCondition> m_parsedQuery;
  sgutil::TMngPointer<ureapputil::ILibraryViewOccurrenceSupplier> m_occurrenceSupplier;
  std::unique_ptr<IMostOccurrenceSearch> m_mostOccurrenceSearch;
  bool m_mostOccurrenceSearchMade = false;
  sgutil::TMngPointer<ure::IDataFilter> m_viewFilter;
  bool m_viewFilterBuilt = false;
  // The cursors of the categorized, most-occurrence, citation, reference
  // and topic results (-1: none).
  int32_t m_resultCursors[5] = {-1, -1, -1, -1, -1};
  std::unique_ptr<CGroupsCtrlResultGroups> m_resultGroups;

  // --- result navigation and status ---
 public:
  // Navigation units: what the tool bar's number counts.
  static constexpr int32_t kUnitHit = 0;
  static constexpr int32_t kUnitPage = 1;
  static constexpr int32_t kUnitChapter = 2;
  static constexpr int32_t kUnitDocumentChapter = 3;
  static constexpr int32_t kUnitLink = 4;
  using Hits = std::vector<std::pair<uint32_t, uint32_t>>;

  // Shows one result group's pane, band and number; the pane's list or
  // browser gets the focus.
  void ShowResultGroup(int32_t group);
  // Where the user is in the current result group (the status line shows
  // what comes before a tab in it); in groups 1 to 3 the group's cursor
  // and the tool bar's number move to the item at the browser's selection.
  std::u16string GetStatusText();
  void UpdateStatusLine();
  // The item of the shown generated document (groups 1 to 3) that holds
  // the position: the last that starts at or before it. False in other
  // groups and before the first item.
  bool GetResultIndexAtPosition(int32_t position, int32_t& index) const;
  // The hits of the current search document, (start, length).
  const Hits& GetSelectedHits() const { return m_selectedHits; }
  int32_t GetResultCursor() const;
  int32_t GetNavigationUnit() const { return m_navigationUnit; }
  CPublicationNavigationSearchListCtrl& GetSearchList() { return m_searchList; }
  CPublicationNavigationToolBar& GetListToolBar() { return m_listToolBar; }
  CPublicationNavigationToolBar& GetBrowserToolBar() { return m_browserToolBar; }
  CMostOccurrencesNavigationToolBar& GetMostOccurrenceToolBar() { return m_mostOccurrenceToolBar; }
  // The search run's outcome that the result panes follow: the search
  // type in use (0 categorized hits, 1 most occurrences; the one the
  // result tabs switch) and whether the word search found hits.
  void SetResultSearchType(int32_t type) { m_searchTypeInUse = type == 1 ? 1 : 0; }
  int32_t GetResultSearchType() const { return m_searchTypeInUse; }
  void SetSearchFoundHits(bool found) { m_searchFoundHits = found; }
  // The item positions of a generated document of group 1 to 3, in order.
  void SetGeneratedItemStarts(int32_t group, std::vector<int32_t> starts);
  // Forgets the results' cursors, current documents and hits (the
  // all-publications cursor stays), as clearing the results does.
  void ResetResultNavigation();

 protected:
  // MessageBeep(0): a move that finds nothing.
  virtual void Beep();
  // The document of the active editor's input; empty without one.
  virtual ure::CDocumentReference GetActiveEditorDocumentReference();
  // Whether the research objects hold the reference's publication.
  virtual bool HoldsPublication(const ure::CDocumentReference& reference);
  // The active editor, showing the current document, scrolls to the
  // position with the caret there, reads from its sentence on when the
  // user reads automatically (announcing result `number`; in group 0 the
  // hit `index` marked), is activated and, with automatic
  // synchronization, publishes its place.
  virtual void RevealInActiveEditor(int32_t index, int32_t number, int32_t position);
  // Shows a band of the strip alone: 0 most occurrences, 1 list, 2 browser.
  void ShowBand(int32_t band);

 private:
  void ShowGroupPanes(int32_t group);
  void SetGroupCursor(int32_t index);
  void SetToolBarPosition(int32_t number);
  void SetNavigationUnit(int32_t unit, CPublicationNavigationToolBar& toolBar);
  CPublicationNavigationToolBar* CurrentToolBar();
  bool GetResultEntry(int32_t index, const ure::CDocumentReference& reference, int32_t& number,
                      int32_t& position);
  // The items of a list document: its chapters, else its pages, else the
  // document itself as its chapter; the list tool bar names the unit.
  bool GetListDocumentEntry(int32_t index, const ure::CDocumentReference& reference,
                            int32_t& number, int32_t& position);
  // What the items of a list document are made of, read once per document.
  struct SDocumentStructure {
    ure::CDocumentReference reference{-1, -1};
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    uint32_t chapters = 0;
    uint32_t pages = 0;
    // The publication numbers the document as a chapter.
    bool hasChapter = false;
    bool loaded = false;
  };
  const SDocumentStructure& LoadDocumentStructure(const ure::CDocumentReference& reference);
  bool GetResultAt(int32_t number, int32_t& index, ure::CDocumentReference& reference,
                   int32_t& position);
  void ShowResultItem(int32_t index, int32_t number, const ure::CDocumentReference& reference,
                      int32_t position);
  void OpenResultInEditor(const ure::CDocumentReference& reference, int32_t position);
  bool HandleResultNotify(platform::LParam lParam, platform::LResult& result);
  // A row of the ranked list selected, opened, or shown among all
  // publications.
  bool HandleMostOccurrenceNotify(platform::LParam lParam);
  // The categorized hits' list up one level or to its top; true when it
  // moved.
  bool SearchListUp(bool top);
  // Up one level or to the top of the current group: the lists' levels, a
  // library document in a result group's browser back to the group's own
  // document, the all-publications browser back to the publication list.
  // True when anything moved.
  bool GoUp(bool top);
  // The all-publications browser is shown with a document.
  bool IsAllPublicationsDocumentShown() const;
  // The number field of this tool bar takes the focus for the current
  // group.
  CPublicationNavigationToolBar& FocusedToolBarOfGroup();
  // The groups control selects the group without telling the view, which
  // shows the group itself.
  void SelectGroupQuietly(int32_t group);
  void ShowPane(sgctls::controls::CControl& pane, bool show);
  void ShowPane(CNavigationBrowser& pane, bool show);
  void ShowPane(platform::WindowHandle pane, bool show);
  ure::CDocumentReference& CurrentSearchListDocument();
  // The list of hits shown in group 0 gives the current search document,
  // the selected hits (its selected row's) and the number the cursor
  // names; the tool bar shows that number.
  void FollowShownSearchList();
  // The ranked list's document in the library.
  ure::CDocumentReference RankedDocument(int32_t publication, int32_t document);

  bool m_searchFoundHits = false;
  // Cursors per group (-1 none); the all-publications cursor is m_listCursor.
  int32_t m_categorizedCursor = -1;
  int32_t m_mostOccurrenceCursor = -1;
  int32_t m_generatedCursors[3] = {-1, -1, -1};
  int32_t m_shownGeneratedItems[3] = {-1, -1, -1};
  std::vector<int32_t> m_generatedItemStarts[3];
  ure::CDocumentReference m_currentCategorizedDocument{-1, -1};
  ure::CDocumentReference m_currentMostOccurrenceDocument{-1, -1};
  ure::CDocumentReference m_currentSearchDocument{-1, -1};
  Hits m_selectedHits;
  bool m_hasCurrentItem = false;
  SDocumentStructure m_structure;
  // The view itself is selecting a group in the groups control.
  bool m_selectingGroup = false;

  // --- result lists, tabs and spoken descriptions ---
 public:
  CResearchAreaMostOccurrenceCtrl& GetMostOccurrenceList() { return m_mostOccurrenceList; }
  CSimpleTabCtrl& GetResultTabs() { return m_resultTabs; }

 protected:
  // The totals of the two forms of the last search's hits: the
  // most-occurrence supplier's total and the categorized list's count.
  virtual int32_t GetMostOccurrenceTotal();
  virtual int32_t GetCategorizedCount();
  // Writes a result group's count into the groups control.
  virtual void SetResultGroupCount(int32_t group, int32_t count);

 private:
  void CreateResultLists(platform::WindowHandle parent);
  // The answer to the result tabs' change: the list of the tab chosen
  // replaces the other with its band, tool bar and selected hits, and
  // group 0 counts its hits.
  void SwitchSearchResultTab();
  // The search type in use: 1 ranked by most occurrences, 0 categorized;
  // the word search sets it, the result tabs change it.
  int32_t m_searchTypeInUse = 0;

  // --- generated result documents: search results, citations, help ---
 public:
  // Compose a result document in memory and load it into the group's
  // browser, replacing what it showed; when the provider has nothing to
  // show, or the document cannot be opened, the browser and the group's
  // holders keep what they had. Errors of the builder, the conversions
  // and the library pass to the caller. The search-results document shows
  // the current query with its wrong part (when the parse failed); the
  // citations document shows the citations' scripture text, or the text
  // (the current query when there are no citations); the help document
  // lists the help publication's documents and chapters in the topics
  // browser.
  void BuildSearchResultsDocument();
  void BuildBibleCitationsDocument(const fenk::CFENKString& citationText,
                                   const std::vector<fenk::CBibleCitation>& citations);
  void BuildHelpDocument(const sgutil::TMngPointer<ure::IPublication>& help,
                         int32_t publicationNumber, uint32_t collectionId);

  // The range of the document that the search-results browser colours as
  // the query's wrong part: [wrongStart, wrongEnd) in codes of the query,
  // clamped to the query, as (byte start, byte length) after queryStart;
  // none when nothing of it is left.
  static std::optional<std::pair<int32_t, int32_t>> WrongPartRange(int32_t queryStart,
                                                                   int32_t queryCodes,
                                                                   int32_t wrongStart,
                                                                   int32_t wrongEnd);

  // What a composition hands the group's navigation browser.
  struct SResultDocument {
    int32_t group = -1;
    sgutil::TMngPointer<fenk::IDocument> document;
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    // The result browsers' navigation text style.
    sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles;
    // The provider's links and listener (search results), else empty.
    sgutil::TMngPointer<fenk::ITextLinkProvider> links;
    sgutil::TMngPointer<fenk::ITextLinkEventListener> linkListener;
    sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> captions;
    sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> referenceFormat;
    ure::CPublicationCitationInfo citation;
    sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> openHandler;
    // The index copied text finds its captions with: the document's own.
    sgutil::TMngPointer<ure::IDocumentIndex> copyIndex;
    // Loaded as plain content, without index (search results).
    bool plain = false;
    bool openLinkOnSelection = false;
    // The empty selection the browser starts at; -1 leaves it at the top.
    int32_t firstItemPosition = -1;
    // The view registers as the browser view's selection and link
    // listener only with a browser's first document: the browsers are
    // reused, and every registration would report each change once more.
    bool registerViewListeners = false;
    // The query's wrong part, coloured with the sync-text background.
    std::optional<std::pair<int32_t, int32_t>> colouredRange;
    // Icon 1427 at each of these positions.
    std::vector<int32_t> iconPositions;
  };

  // State the tests read.
  int32_t GetCitationsCursor() const { return m_citationsCursor; }
  int32_t GetCitationFormatFlags() const { return m_citationFormatFlags; }
  const std::vector<uint32_t>& GetCitationItemPositions() const { return m_citationItemPositions; }
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& GetResultNavigationTextStyle() const {
    return m_resultNavigationTextStyle;
  }

 protected:
  // Loads the composed document into its group's navigation browser.
  virtual void LoadResultDocument(const SResultDocument& document);

  // Shared with the search run: the current query and its parse error.
  fenk::CFENKString m_currentQuery;
  int32_t m_parseErrorStart = -1;
  int32_t m_parseErrorEnd = -1;
  // Why the parser refused the query, in the interface's words; empty
  // without a parse error.
  std::u16string m_parseErrorReason;
  // Shared with result navigation: the cursor of the citations group (the
  // topics group's is the topics documents').
  int32_t m_citationsCursor = -1;
  // The library's document styles that the result browsers' navigation
  // text style adapts; empty when the library has no theme.
  virtual sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetLibraryDocumentStyles();
  // How the result documents lay Bible citations out and copy them: the
  // preferences' citation flags, read when the part control is made.
  virtual int32_t ReadCitationFormatFlags();

 private:
  // The group's holders of its generated document.
  struct SGeneratedDocumentHolders {
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> captions;
    sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> openHandler;
    bool hasDocument = false;
  };
  struct SComposition;
  bool ComposeResultDocument(
      int32_t group,
      ureappframework::CCompositeIndexedDocumentBuilder::IDataFieldProvider& provider,
      const std::function<bool()>& hasContent, uint16_t titleId, SComposition& out);
  void FinishResultDocument(SComposition& composition, SResultDocument& document);
  void ShowOnlyResultBrowser(int32_t group);
  // The generated documents go from the browsers of groups 0 to 3, with
  // the providers that hear their links.
  void CloseResultDocuments();
  // Takes the view's listeners and providers off the browsers' links.
  void StopHearingBrowserLinks();
  // Composes the group's document when its browser has none, or when its
  // cursor was reset while it has results.
  void BuildShownResultDocument(int32_t group);

  SGeneratedDocumentHolders m_documentHolders[4];
  // The view's ear for the links of the result browsers.
  class CResultLinkListener;
  std::unique_ptr<CResultLinkListener> m_resultLinkListener;
  fenk::ITextLinkEventListener* ResultLinkListener();
  // Registers the view's ear with the group's browser for the result
  // links; once per browser, whichever document it shows.
  void ListenForResultLinks(CNavigationBrowser& browser, int32_t group);
  // The search-results provider registered for the links of browser 0.
  sgutil::TMngPointer<fenk::ITextLinkEventListener> m_searchResultsListener;
  // Read from the preferences at part creation.
  int32_t m_citationFormatFlags = 0;
  std::vector<uint32_t> m_citationItemPositions;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_resultNavigationTextStyle;

  // --- generated result documents: references and topics ---
 public:
  static constexpr int32_t kReferencesGroup = 2;
  static constexpr int32_t kTopicsGroup = 3;
  // Compose the references (topics) document of the text and entries and
  // show it in the group's browser; with no entries the current query
  // stands for the text. A provider with nothing to show leaves the
  // browser as it was. The entries must stay unchanged while the document
  // is shown. Exceptions of the builder pass.
  void BuildReferencesDocument(const fenk::CFENKString& referenceText,
                               const ureapputil::CPublicationCitationItemList& references);
  void BuildTopicsDocument(const fenk::CFENKString& topicText,
                           const ureapputil::CLookupItemList& topics);
  CNavigationBrowser& GetNavigationBrowser(int32_t group) { return m_browsers[group]; }
  int32_t GetReferencesCursor() const { return m_referencesCursor; }
  int32_t GetTopicsCursor() const { return m_topicsCursor; }
  const sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier>& GetReferencesCaptionSupplier()
      const {
    return m_referencesHolders.captions;
  }
  const sgutil::TMngPointer<ure::IDocumentIndex>& GetReferencesIndex() const {
    return m_referencesHolders.index;
  }
  const std::vector<CTopicsDataFieldProvider::SEntryPosition>& GetTopicEntryPositions() const {
    return m_topicEntryPositions;
  }
  const std::vector<int32_t>& GetReferenceItemPositions() const { return m_referenceItemPositions; }
  void SetCurrentQuery(const fenk::CFENKString& query) { m_currentQuery = query; }

 protected:
  // The handler through which a result document opens its links.
  virtual sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler>
  MakeResultOpenHandler();
  // The device audio links of the topics document play on; made once.
  virtual sgutil::TMngPointer<sgmmutil::CWaveOutDevice> GetWaveOutDevice();

 private:
  // What a group keeps of its generated document.
  struct SResultHolders {
    sgutil::TMngPointer<fenk::IDocument> document;
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> captions;
    sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> openHandler;
    fenk::CFENKString title;
  };
  // The steps every generated document shares; false when nothing was
  // composed (the provider had nothing, or the document did not open).
  bool ComposeResultDocument(
      int32_t group, uint16_t titleId,
      ureappframework::CCompositeIndexedDocumentBuilder::IDataFieldProvider& provider,
      const std::function<bool()>& hasContent, SResultHolders& holders);
  void LoadResultDocument(int32_t group, SResultHolders& holders,
                          const sgutil::TMngPointer<fenk::ITextLinkProvider>& links,
                          int32_t firstItem);
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> ResultDocumentStyle();

  int32_t m_referencesCursor = -1;
  int32_t m_topicsCursor = -1;
  std::vector<CTopicsDataFieldProvider::SEntryPosition> m_topicEntryPositions;
  // Where the references document's items start: its linked lines.
  std::vector<int32_t> m_referenceItemPositions;
  SResultHolders m_referencesHolders;
  SResultHolders m_topicsHolders;
  sgutil::TMngPointer<CTopicsDataFieldProvider> m_topicsProvider;
  sgutil::TMngPointer<CLinkStyleInfo> m_linkStyle;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_resultDocumentStyle;
  sgutil::TMngPointer<sgmmutil::CWaveOutDevice> m_waveOutDevice;
  bool m_waveOutDeviceTried = false;

  // --- commands of the view ---
 public:
  // The view's commands in creation order; GetCommandAction answers the
  // action for one (empty before the part control exists).
  enum ECommand : int32_t {
    kCopyCommand,
    kCopyWithCaptionCommand,
    kSelectAllCommand,
    kFindCommand,
    kPrintCommand,
    kPrintDirectCommand,
    kPrintPreviewCommand,
    kPageSetupCommand,
    kSearchCommand,
    kLargestTextSizeCommand,
    kLargerTextSizeCommand,
    kMediumTextSizeCommand,
    kSmallerTextSizeCommand,
    kSmallestTextSizeCommand,
    kReadFromCursorCommand,
    kReadLinkCommand,
    kOpenAndReadLinkCommand,
    kReadLinksInParagraphCommand,
    kReadSelectionCommand,
    kReadSelectionToAudioFileCommand,
    kSkipToNextItemCommand,
    kRewindToPreviousItemCommand,
    kStopReadingCommand,
    kDescribeFocusItemCommand,
    kDescribeSelectionCommand,
    kCommandCount
  };
  sgutil::TMngPointer<appframework::CAction> GetCommandAction(ECommand command) const;
  // Makes the actions of the commands, bound to the view, in the order of
  // ECommand; a second call does nothing.
  void CreateActions();
  // Makes the actions handle the application's global commands of their
  // ids while the view is the active part (all but Print Direct, which
  // only the browsers' tool bar offers). Nothing without action bars.
  void RegisterActionHandlers();
  // The browser of the current group while it is in use, else none.
  CNavigationBrowser* GetActiveBrowser();
  // Enables and checks the commands from the focus, the selection and the
  // group; the view runs it after each such change.
  void UpdateActionStates();

  // Copy, select all and find.
  virtual void Copy();
  virtual void CopyWithCaption();
  virtual void SelectAll();
  virtual void Find();
  void FindNext(bool forward);
  bool CanFind();

  // Printing.
  virtual void Print();
  virtual void PrintDirect();
  virtual void PrintPreview();
  virtual void PageSetup();

  // Text size of the navigation browsers, 0 (largest) to 4 (smallest).
  void SetTextSize(int32_t index);
  // The manager of a navigation tool bar (2015, 2016 or 2017), none
  // before the tool bars exist.
  appframework::CToolBarManager* GetNavigationToolBarManager(int32_t toolBarId);

  // Reading aloud.
  void ReadFromCursor();
  void ReadLink();
  void OpenAndReadLink();
  void ReadLinksInParagraph();
  void ReadSelection();
  void ReadSelectionToAudioFile();
  void SkipToNextItem();
  void RewindToPreviousItem();
  void StopReading();
  void DescribeFocusItem();
  void DescribeSelection();

 private:
  std::vector<sgutil::TMngPointer<appframework::CAction>> m_commandActions;

  // --- extract, printing and look up ---
 public:
  // "Extract all these links" of a citation's targets menu in the
  // navigation browsers: extracts from the active browser's selection.
  // Made anew for each menu; once the view has gone it does nothing.
  class CExtractAllAction : public appframework::CAction {
   public:
    explicit CExtractAllAction(CResearchAreaView* view);
    void Run() override;

   private:
    std::weak_ptr<CResearchAreaView*> m_view;
  };

  // Adds a separator and Extract All to the targets menu of a citation in
  // the navigation browsers; the view hands both to every document it
  // shows there.
  class CExtractAllMenuAdjuster : public ureappframework::IMenuAdjuster {
   public:
    explicit CExtractAllMenuAdjuster(CResearchAreaView* view) : m_view(view) {}
    void AdjustMenu(const sgutil::TMngPointer<appframework::CMenuManager>& menu) override;
    bool PrepareToShow(const sgutil::TMngPointer<appframework::CMenuManager>&) override {
      return false;
    }

   private:
    CResearchAreaView* m_view;
  };
  class CPublicationReferenceMenuAdjuster final : public CExtractAllMenuAdjuster {
   public:
    using CExtractAllMenuAdjuster::CExtractAllMenuAdjuster;
  };
  class CBibleCitationMenuAdjuster final : public CExtractAllMenuAdjuster {
   public:
    using CExtractAllMenuAdjuster::CExtractAllMenuAdjuster;
  };

  // The progress of one extraction. Under 101 steps only the wait cursor
  // shows, for the listener's lifetime; from 101 the progress dialog over
  // the parent, which keeps the parent disabled while it is up, so that
  // nothing can change the view while the extraction lets the waiting
  // messages run. Its caption is string 113 with the step (1 for 0) and
  // the total.
  class CProgressListener final : public sgctls::IProgressListener {
   public:
    class CTitleAndMessageProvider final
        : public sgctls::IProgressListener::ITitleAndMessageProvider {
     public:
      void GetTitleAndMessage(int32_t step, int32_t total, std::u16string& title,
                              std::u16string& message) override;
    };

    explicit CProgressListener(platform::WindowHandle parent);
    ~CProgressListener() override;
    CProgressListener(const CProgressListener&) = delete;
    CProgressListener& operator=(const CProgressListener&) = delete;

    void Begin(int32_t total) override;
    void SetPosition(int32_t step) override;
    void Step(int32_t steps) override;
    void SetTotal(int32_t) override {}
    void End() override;
    bool IsCancelled() override;
    void SetTitleAndMessageProvider(ITitleAndMessageProvider* provider) override;

    // The dialog while it is up; null otherwise.
    sgctls::CSGProgressDialog* GetDialog() const { return m_dialog.get(); }
    bool IsWaitCursorShown() const { return m_waitCursor != nullptr; }
    CTitleAndMessageProvider& GetTitleAndMessageProvider() { return m_titles; }

   private:
    platform::WindowHandle m_parent;
    std::unique_ptr<sgctls::CSGProgressDialog> m_dialog;
    std::unique_ptr<platform::CWaitCursor> m_waitCursor;
    CTitleAndMessageProvider m_titles;
  };

  // The print context of the active browser's document, taken now: model,
  // print style, title (the selected group's label) and footer measures.
  // The printing service asks it during the job and the preview, when the
  // view may already show another group. None without an active browser
  // holding a document.
  std::unique_ptr<fenkappshare::IFENKDocumentPrinting::IContextProvider> MakePrintContext();

 protected:
  // The printing service over the parent window.
  virtual std::unique_ptr<fenkappshare::IFENKDocumentPrinting> MakeDocumentPrinting(
      platform::WindowHandle parent);
  // What collects the items of an extraction.
  virtual std::unique_ptr<ureappframework::CExtractDialog::IExtractItemProvider>
  MakeExtractItemProvider(ureapputil::IResearchObjectsProvider& objects, fenk::IDocument& document,
                          ure::IDocumentIndex& index, uint32_t start, uint32_t end,
                          sgctls::IProgressListener& progress);
  // Shows the extract wizard modally over the parent; its result.
  virtual intptr_t RunExtractWizard(ureappframework::CExtractDialog& wizard,
                                    platform::WindowHandle parent);
  virtual bool IsShiftHeld();
  // A warning box over the view's window, captioned with the program's
  // title.
  virtual void ShowWarning(const std::u16string& message);
  // Posts the opening of the input in the document editor to the active
  // page, to run after the current command.
  virtual void PostOpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input);
  // The reference works' keyword list that Lookup shows.
  virtual ureappframework::ILookupDialog& GetLookupDialog();

 private:
  // The workbench window's shell, else the top window of the view's.
  platform::WindowHandle MainWindow();
  // The menu adjusters a navigation browser gets with each document.
  void SetMenuAdjusters(ureappframework::CResearchDocumentBrowser::SContent& content);

  CPublicationReferenceMenuAdjuster m_publicationReferenceMenuAdjuster{this};
  CBibleCitationMenuAdjuster m_bibleCitationMenuAdjuster{this};
  std::unique_ptr<ureappframework::ILookupDialog> m_lookupDialog;

  // --- reading aloud ---
 public:
  using ReadingOptions = ureappframework::CResearchDocumentBrowser::ReadingOptions;
  // The speaking rate and the voice settings to the view's reader and the
  // five browsers; the automatic reading of opened documents to the
  // browsers. Both run at part creation and when the accessibility
  // preferences change.
  void ApplySpeechSettings();
  void ApplyAutomaticReading();
  // The reader of the view's own texts (lists, groups, the search bar),
  // made on first use.
  ureappframework::accessibility::CSpeakableItemsReader& GetReader();
  // The reading switches, read from the preferences at each use.
  ReadingOptions MakeReadingOptions();
  // The search bar's text spelled: string 32023, a space, and the text
  // escaped for the speech markup inside a spell element.
  static std::u16string MakeSpelledSearchText(const std::u16string& text);
  // What is said after a reading was saved at the path: the file name and
  // its folder (32007), the name alone (32006), or 32005 without either.
  static std::u16string MakeAudioFileSavedText(const std::u16string& path);

 protected:
  // The voices of the view's reader; empty: the synthesizer's.
  virtual sgctls::accessibility::CTextToSpeech::VoiceFactory GetReaderVoiceFactory() { return {}; }
  // Stops the reading of one navigation browser (group 0 to 4).
  virtual void StopBrowserReading(int32_t group);
  // The screen reader's part: it falls silent, or describes the window
  // with the focus (also when it described that window last).
  virtual void StopScreenReaderSpeech();
  virtual void DescribeFocusWindow();
  // A browser describes its selection, after the opening text.
  virtual void DescribeBrowserSelection(int32_t group, const std::u16string& opening);
  // Writes the browser's selection, spoken, into the file at the path
  // under a progress dialog (nothing forked, no cancel button).
  // True when the whole selection was written.
  virtual bool RunReadSelectionToAudioFile(CNavigationBrowser& browser, const std::u16string& path);

 private:
  class CTextToSpeechPart;
  class CSpeakingRequestListener;
  class CAccessibilityPreferenceListener;
  class CDescribeSelectionRunner;
  class CReadSelectionToAudioFileRunner;

  // Part creation: the listeners registered, speech and automatic reading
  // applied. Dispose undoes the registrations.
  void StartReadingAloud();
  void StopReadingAloud();
  // Stops the view's reader and the browsers (references, Bible
  // citations, topics, search results, all publications), and with
  // screenReader the screen reader's speech.
  void StopAllReading(bool screenReader);
  // A list row was selected: with automatic reading on and the focus
  // inside the list, its description follows the notification.
  void PostDescribeSelectionRunner(platform::WindowHandle list);
  bool IsReadingAutomatically();
  void ReadIterator(ureappframework::accessibility::ITextToSpeechItemIterator* iterator);
  void DescribeNextItem(ureappframework::accessibility::ITextToSpeechItemIterator* iterator);
  // The focus, and whether it lies in the window (or is it).
  static bool IsInside(platform::WindowHandle window, platform::WindowHandle focus);
  // Of a result group 1 to 3: the index of the last item starting at or
  // before the lower end of its browser's selection; -1 when none.
  int32_t ResultIndexAtSelection(int32_t group, const std::vector<int32_t>& starts);

  // Shared pointers: the classes are complete only where they are made.
  std::shared_ptr<CTextToSpeechPart> m_textToSpeechPart;
  std::shared_ptr<CSpeakingRequestListener> m_speakingRequestListener;
  std::shared_ptr<CAccessibilityPreferenceListener> m_preferenceListener;
  std::unique_ptr<ureappframework::accessibility::CSpeakableItemsReader> m_reader;
  // Speech settings were handed to the engines once.
  bool m_speechSettingsApplied = false;

  // --- commands: routing, enablement, copy ---
 public:
  // The selection as a text selection (sharing it), empty when it is none.
  static sgutil::TMngPointer<appframework::ITextSelection> AsTextSelection(
      const sgutil::TMngPointer<appframework::ISelection>& selection);
  // With the ranked hits shown, activates the view and puts the focus into
  // the category box of their tool bar; otherwise nothing.
  void ActivateAndFocusMostOccurrenceToolBar();
  // The system's copy setting "Include Visible FENK Markup" (the machine's
  // value, replaced by the user's): copies keep what only the preview
  // shows. Read on the first copy and kept for the process.
  static bool IncludeVisibleMarkupInCopies();
  // Drops the kept setting: the next copy reads it again (tests).
  static void ForgetCopySettings();

 private:
  class CCommandAction;
  class CCopyAction;
  class CCopyWithCaptionAction;
  class CSelectAllAction;
  class CFindAction;
  class CPrintAction;
  class CPrintDirectAction;
  class CPrintPreviewAction;
  class CPageSetupAction;
  class CSearchAction;
  class CTextSizeAction;
  class CReadFromCursorAction;
  class CReadLinkAction;
  class COpenAndReadLinkAction;
  class CReadLinksInParagraphAction;
  class CReadSelectionAction;
  class CReadSelectionToAudioFileAction;
  class CSkipToNextItemAction;
  class CRewindToPreviousItemAction;
  class CStopAction;
  class CDescribeFocusItemAction;
  class CDescribeSelectionAction;
  class CSearchRunner;
  // Hears the selections of the browsers' views (which forget it with
  // each document): the commands follow them. Goes before the browsers.
  class CBrowserSelectionWatch : public fenk::ISelectionChangedListener {
   public:
    explicit CBrowserSelectionWatch(CResearchAreaView* view) : m_view(view) {}
    ~CBrowserSelectionWatch() override;
    CBrowserSelectionWatch(const CBrowserSelectionWatch&) = delete;
    CBrowserSelectionWatch& operator=(const CBrowserSelectionWatch&) = delete;
    // Registered with every browser's view once.
    void Watch();
    void Forget();
    void SelectionChanged() override;

   private:
    CResearchAreaView* m_view;
  };

  // After a change of focus, selection, group or document.
  void CommandsFollowChange();
  // The menu of the page's active editor shows its states anew.
  void UpdateActiveEditorMenu();
  bool FocusInside(platform::WindowHandle window) const;
  // The browser a copy takes its text from, by group (groups 0 and 4 only
  // while it is shown); null for none.
  CNavigationBrowser* CopyBrowser();
  // The style information copies of the browser's text are made with.
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> CopyStyles(bool allPublications);
  // The index and caption supplier the view keeps for the group's shown
  // document.
  void CaptionHolders(int32_t group, sgutil::TMngPointer<ure::IDocumentIndex>& index,
                      sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier>& captions);
  uint16_t LibraryLanguage();

  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_copyStyles[2];
  CBrowserSelectionWatch m_browserSelectionWatch{this};

  // --- navigation tool bars and text size ---
 public:
  // The drop-down button of the document's tool bar (2017).
  static constexpr uint32_t kTextSizeButton = 32795;
  // The three tool bars from their resources as the strip's bands 0, 1
  // and 2 (only band 1 shown), their managers with the level and item
  // commands (the document's bar also Copy and Print Direct, each once it
  // exists) and the listener of the "Text" preferences. Called while the
  // part control is made; sgutil::CException (source file
  // researchareaview) when a bar or the strip cannot be made.
  void CreateNavigationToolBars();
  // Tracks the text sizes under the drop-down button of the notification
  // and runs the size chosen; without a choice the focus goes back to the
  // current group's browser. Always handled, result 0.
  bool ShowTextSizeMenu(const sgctls::NmToolBar& notification, platform::LResult& result);
  // The browser text font's script map and the point size of the view's
  // text size go to the style (a document style adapter); nothing for an
  // empty style or one of another kind.
  void ApplyNavigationTextStyle(const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& style);
  // The browser lays its document out again and takes the tool-tip
  // settings of the preferences.
  void ApplyToolTipSettings(CNavigationBrowser& browser);
  // What a change of the "Text" preferences changes: the navigation text
  // styles, the browsers' tool tips, the link colours.
  void ApplyTextPreferences();

  CNonCommandUpdatingReBar& GetReBar() { return m_reBar; }
  // The all-publications browser's navigation text style; empty until that
  // browser first shows a document.
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& GetAllPublicationsNavigationTextStyle()
      const {
    return m_allPublicationsTextStyle;
  }

 protected:
  // Shows the pop-up menu and answers the command chosen, 0 for none.
  virtual uint32_t TrackTextSizeMenu(platform::MenuHandle menu, platform::Point screen,
                                     platform::WindowHandle owner);
  // Lays the browser's document out again; nothing for a browser without
  // one. Asked for each of the five browsers.
  virtual void LayOutDocumentAgain(CNavigationBrowser& browser);
  // The all-publications browser's navigation text style, made over the
  // document style information given when there is none yet, with the
  // current font and size; empty while there is none to make it from.
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> AllPublicationsTextStyle(
      const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styles);

 private:
  class CTextPreferenceListener;
  // A command of a tool bar's button runs the item at the button's index
  // in the bar's manager; false when no bar has the command.
  bool RunToolBarCommand(uint32_t command, platform::LResult& result);
  // The managers dispose their items and the bound actions let the view go.
  void DisposeNavigationToolBars();
  // The font and size of the preferences go to each navigation text style.
  void ApplyNavigationTextStyles();

  // The managers of tool bars 2015, 2016 and 2017.
  sgutil::TMngPointer<appframework::CToolBarManager> m_toolBarManagers[3];
  // The level and item commands made for the view, detached at Dispose.
  std::vector<sgutil::TMngPointer<appframework::IAction>> m_navigationActions;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_allPublicationsTextStyle;
  // The styles that the all-publications browser's style is made over.
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_allPublicationsBase;
  std::shared_ptr<CTextPreferenceListener> m_textPreferenceListener;

  // --- listeners: user-interface font, parts, shell ---
 public:
  // The user-interface font made anew and given to the search bar, the
  // result tabs, both lists and the ranked list, which are laid out again;
  // a font that cannot be made leaves them as they are. At part creation
  // and on every system settings change the composite hears of.
  void ApplyUIFont();
  const std::shared_ptr<const platform::Font>& GetUIFont() const { return m_uiFont; }
  // The page's parts: activated, the view updates its status line and
  // commands and, unless its own SetFocus caused it, describes the focus
  // aloud for automatic reading; deactivated, it stops its reading and its
  // browsers'. The view listens from its first SetFocus to Dispose.
  void PartActivated(appframework::IWorkbenchPart* part) override;
  void PartBroughtToTop(appframework::IWorkbenchPart*) override {}
  void PartClosed(appframework::IWorkbenchPart*) override {}
  void PartDeactivated(appframework::IWorkbenchPart* part) override;
  void PartOpened(appframework::IWorkbenchPart*) override {}
  // The frame window losing the activation stops the reading as a part
  // deactivation does. The view listens to the shell around its composite
  // from part creation to Dispose.
  void ShellActivated(appframework::CShell&) override {}
  void ShellDeactivated(appframework::CShell& shell) override;

 protected:
  // The user-interface font of the display settings.
  virtual std::shared_ptr<const platform::Font> CreateUIFont();

 private:
  // Registration with the shell of the composite's top window, and its
  // removal (only while the view is that shell's listener).
  void ListenToShell();
  void StopListeningToShell();
  // The active editor reads from the sentence of the position to the end
  // of its document, after the unit's announcement and the number; in
  // group 0 the hit `index` is marked for the reading.
  void ReadResultInEditor(appframework::IWorkbenchPart& editor, int32_t index, int32_t number,
                          int32_t position);

 protected:
  // The same for the page's active editor, after a result opened there.
  // Scrolls the active editor so that the position stands in its middle.
  void CentreInActiveEditor(int32_t position);
  virtual void ReadResultInActiveEditor(int32_t index, int32_t number, int32_t position);

 private:
  std::shared_ptr<const platform::Font> m_uiFont;
  // The page whose parts the view hears (set by the first SetFocus).
  appframework::IWorkbenchPage* m_partListenerPage = nullptr;
  // The top window whose shell the view hears.
  platform::WindowHandle m_shellWindow = platform::kNoWindow;
};
