// The delegates of the research editors' commands over a stand-in editor
// on a page that lists it: the forwarders take the state of the editor's
// handler when the editor becomes active, the copy commands follow the
// selection, search and extract hand the ordered selection to the research
// area view, Move converts a document of another library or does nothing,
// the picture's search quotes the region's text; and once the editor has
// closed, every delegate does nothing.

#include "app/shell/editoractiondelegates.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/shell/applicationids.h"
#include "app/tests/browserviewstub.h"
#include "app/tests/recordingresearchareaview.h"
#include "appframework/actions/action.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/nativewindow/coolbarmanager.h"
#include "appframework/nativewindow/imenumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/iadaptable.h"
#include "appframework/parts/iselectionprovider.h"
#include "appframework/tests/partfakes.h"
#include "contentproviderfakes.h"
#include "printfixture/printfixture.h"
#include "ureappframework/browser/rangeselection.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/content/researchimageviewerselection.h"

namespace editoractiondelegates_test {
namespace {

using apptest::CRecordingResearchAreaView;
using Calls = std::vector<std::string>;
using sgutil::TMngPointer;

// Counts its runs so that a test can tell whether a delegate reached it. It serves both as the
// editor's handler and as the proxy, the action whose enabled state the delegates set.
class CCountingAction : public appframework::CAction {
 public:
  void Run() override { ++runs; }
  int runs = 0;
};

// Keeps the editor's handlers in a public map, which the tests fill directly or through the
// fixture's Handler().
class CFakeActionBars : public appframework::IActionBars2 {
 public:
  void ClearGlobalActionHandlers() override { handlers.clear(); }
  TMngPointer<appframework::IAction> GetGlobalActionHandler(const std::u16string& id) override {
    // Looks up with find, since operator[] would add an empty entry for an unknown id. A missing
    // handler comes back as a null pointer.
    const auto found = handlers.find(id);
    return found == handlers.end() ? TMngPointer<appframework::IAction>() : found->second;
  }
  TMngPointer<appframework::IMenuManager> GetMenuManager() override { return {}; }
  TMngPointer<appframework::IStatusLineManager> GetStatusLineManager() override { return {}; }
  TMngPointer<appframework::IToolBarManager> GetToolBarManager() override { return {}; }
  void SetGlobalActionHandler(const std::u16string& id,
                              const TMngPointer<appframework::IAction>& handler) override {
    handlers[id] = handler;
  }
  void UpdateActionBars() override {}
  TMngPointer<appframework::ICoolBarManager> GetCoolBarManager() override { return {}; }

  std::map<std::u16string, TMngPointer<appframework::IAction>> handlers;
};

// Holds one selection that the tests replace at will. Listeners are dropped, so a change here
// notifies nobody: a delegate learns of it by asking again or through a SelectionChanged call made
// by the test.
class CFakeSelectionProvider : public appframework::ISelectionProvider {
 public:
  void AddSelectionChangedListener(appframework::ISelectionChangedListener*) override {}
  TMngPointer<appframework::ISelection> GetSelection() override { return selection; }
  void RemoveSelectionChangedListener(appframework::ISelectionChangedListener*) override {}
  void SetSelection(const TMngPointer<appframework::ISelection>& s) override { selection = s; }
  // An empty range, with start and end both 4, so a test that sets nothing begins with a caret and
  // no selected text.
  TMngPointer<appframework::ISelection> selection{new ureappframework::CRangeSelection(4, 4)};
};

class CFakeEditorSite : public appframework::IEditorSite {
 public:
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  appframework::IWorkbenchPage* GetPage() override { return page; }
  appframework::ISelectionProvider* GetSelectionProvider() override { return provider; }
  appframework::ext::win32::CWin32Composite* GetShell() override { return nullptr; }
  appframework::IWorkbenchWindow* GetWorkbenchWindow() override { return nullptr; }
  void SetSelectionProvider(appframework::ISelectionProvider* p) override { provider = p; }
  std::u16string GetId() override { return u"t.editor"; }
  TMngPointer<appframework::IKeyBindingService> GetKeyBindingService() override { return {}; }
  std::u16string GetPluginId() override { return {}; }
  std::u16string GetRegisteredName() override { return {}; }
  void RegisterContextMenu(const std::u16string&, appframework::IMenuManager*,
                           appframework::ISelectionProvider*) override {}
  void RegisterContextMenu(appframework::IMenuManager*,
                           appframework::ISelectionProvider*) override {}
  void UnregisterContextMenu(appframework::IMenuManager*) override {}
  TMngPointer<appframework::IActionBars2> GetActionBars() override { return bars; }

  // Page and provider are plain pointers to objects the fixture owns. A test may set the provider
  // to null to get an editor without one.
  appframework::IWorkbenchPage* page = nullptr;
  appframework::ISelectionProvider* provider = nullptr;
  TMngPointer<CFakeActionBars> bars{new CFakeActionBars};
};

// Citations where the test puts them.
class CCitationIndex : public stubs::CStubDocumentIndex {
 public:
  // A citation exists when its length is above zero, so the default pair 0, 0 means none. The
  // index knows at most one citation of each kind.
  bool HasBibleCitations() override { return bible.second > 0; }
  uint32_t GetBibleCitationGroupCount() override { return bible.second > 0 ? 1 : 0; }
  bool FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start,
                              int32_t& length) override {
    flag = 0;
    start = bible.first;
    length = bible.second;
    // The end is inclusive: with start 10 and length 6 the positions 10 to 16 match, so a caret
    // just behind the last character still counts. The range is written out even when the answer
    // is false.
    return bible.second > 0 && position >= bible.first && position <= bible.first + bible.second;
  }
  bool HasPublicationCitations() override { return publication.second > 0; }
  uint32_t GetPublicationCitationBlockCount() override { return publication.second > 0 ? 1 : 0; }
  bool FindPublicationCitationRange(int32_t position, int32_t& start, int32_t& length) override {
    start = publication.first;
    length = publication.second;
    return publication.second > 0 && position >= publication.first &&
           position <= publication.first + publication.second;
  }
  // Start and length, not start and end.
  std::pair<int32_t, int32_t> bible{0, 0};
  std::pair<int32_t, int32_t> publication{0, 0};
};

class CFakeResearchModel : public ureappframework::IResearchBrowserModel {
 public:
  TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override { return index; }
  TMngPointer<CCitationIndex> index{new CCitationIndex};
};

// A library of the configuration other than the current one: the current
// library names its publication 5 as its own publication 2 when asked.
class CTranslatingLibrary : public ureappframework::content_fakes::CLanguageLibrary {
 public:
  // Converts publication 5 alone and keeps the document number: document 7 of publication 5
  // becomes document 7 of publication 2 in library 1. Other publications return false and leave
  // the reference as it was.
  bool ImportDocumentReference(ure::IPublicationCollection&, uint32_t entry, int32_t document,
                               ure::CDocumentReference& reference) override {
    if (entry != 5) return false;
    reference = ure::CDocumentReference(document, 2, 1);
    return true;
  }
};

// Libraries 1 and 3; any other id names no library, and asking for its
// library throws as the configuration does.
class CLibrariesConfiguration : public compositefixtures::CFakeResearchConfiguration {
 public:
  CLibrariesConfiguration() { libraries = {1, 3}; }
  TMngPointer<ure::ILibrary> GetLibrary(uint32_t id) override {
    // The ids accepted here must match the list set in the constructor. Move's case with library
    // 21 relies on the throw.
    if (id != 1 && id != 3) throw std::runtime_error("Library is unavailable.");
    return TMngPointer<ure::ILibrary>(new ureappframework::content_fakes::CLanguageLibrary);
  }
};

class CObjects : public ureappframework::content_fakes::CObjects {
 public:
  // The converting library takes the place of the current one, and the configuration supplies the
  // libraries that a reference may name by id.
  CObjects() {
    library.Reset(new CTranslatingLibrary);
    configuration.Reset(new CLibrariesConfiguration);
  }
};

// An editor input that carries a document reference together with the research objects needed to
// resolve it. It shares ownership of those objects, so they live at least as long as the input.
class CDocumentInput : public appframework::IEditorInput,
                       public ureappframework::IResearchDocumentReferenceEditorInput {
 public:
  CDocumentInput(TMngPointer<ureapputil::IResearchObjectsProvider> objects,
                 ure::CDocumentTextReference reference)
      : m_objects(std::move(objects)), m_reference(reference) {}
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(ureappframework::IResearchDocumentReferenceEditorInput)) {
      // The cast matters because the result travels as void*. This interface is the second base,
      // whose address can differ from that of the whole object, and the caller turns the pointer
      // back without adjusting it.
      return static_cast<ureappframework::IResearchDocumentReferenceEditorInput*>(this);
    }
    return nullptr;
  }
  bool Exists() override { return true; }
  bool Equals(appframework::IEditorInput* other) override { return other == this; }
  std::u16string GetName() override { return u"document"; }
  std::u16string GetToolTipText() override { return {}; }
  TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider() override {
    return m_objects;
  }
  ure::CDocumentTextReference GetDocumentReference() override { return m_reference; }

 private:
  TMngPointer<ureapputil::IResearchObjectsProvider> m_objects;
  ure::CDocumentTextReference m_reference;
};

// Ties the pieces together: the delegates reach view, model and citation index through GetAdapter,
// and handlers, selection and page through the site. The members are public so that a test can
// change the caret or the input between two calls.
class CFakeEditor : public appframework::partfakes::CFakeEditorPart {
 public:
  CFakeEditor() : CFakeEditorPart(u"editor") {}
  void* GetAdapter(const std::type_info& type) override {
    // As in the input's GetAdapter, the pointer is cast to the requested interface before it
    // becomes void*. An unlisted type gives null.
    if (type == typeid(fenk::IBrowserView)) return static_cast<fenk::IBrowserView*>(&view);
    if (type == typeid(fenk::IBrowserModel)) return model.Get();
    if (type == typeid(ureappframework::IResearchBrowserModel)) {
      return static_cast<ureappframework::IResearchBrowserModel*>(&research);
    }
    return nullptr;
  }
  TMngPointer<appframework::IWorkbenchPartSite> GetSite() override { return site; }
  TMngPointer<appframework::IEditorSite> GetEditorSite() override { return site; }
  TMngPointer<appframework::IEditorInput> GetEditorInput() override { return input; }

  // GetSite and GetEditorSite hand out this same object, so both ways lead to the same handlers
  // and selection.
  TMngPointer<CFakeEditorSite> site{new CFakeEditorSite};
  apptest::CStubBrowserView view;
  TMngPointer<fenk::IBrowserModel> model{new fenk::CBrowserModel(
      TMngPointer<fenk::IBrowserDocument>(
          printfixture::CTextDocument::FromCodes(u"abcdefghijklmnopqrstuvwxyz")),
      {})};
  CFakeResearchModel research;
  // Null until a test sets it; the Move command takes its document from here.
  TMngPointer<appframework::IEditorInput> input;
};

class CFakePage : public appframework::testpages::CNullWorkbenchPage {
 public:
  TMngPointer<appframework::IViewPart> FindView(const std::u16string& id) override {
    // Answers for the research area view's id alone. Other ids find no view, and a test that
    // empties the member gets a page without a research area.
    return id == kResearchAreaViewId ? view : TMngPointer<appframework::IViewPart>();
  }
  std::vector<TMngPointer<appframework::IEditorReference>> GetEditorReferences() override {
    return references;
  }

  TMngPointer<appframework::IViewPart> view{new CRecordingResearchAreaView};
  // The editors the page has open. A delegate serves an editor while it is listed here, so
  // clearing the list is half of closing it.
  std::vector<TMngPointer<appframework::IEditorReference>> references;
};

class EditorDelegates : public ::testing::Test {
 protected:
  EditorDelegates() {
    // The answers are static and outlive a single test, so they are put back to their defaults
    // before each one.
    CRecordingResearchAreaView::Answers() = {};
    editor->site->page = &page;
    editor->site->provider = &provider;
    // The editor is entered through the concrete type first; then the page's list takes ownership
    // of the raw pointer.
    auto* reference = new appframework::partfakes::CFakeReference(&page, u"t.editor");
    reference->m_editor = editor;
    page.references.emplace_back(reference);
  }
  // The page lets the editor go.
  void CloseEditor() {
    // Two owners must let go, the page's reference and the fixture's own pointer. The editor
    // pointer is null afterwards, so a test has to copy what it still needs from the editor
    // beforehand.
    page.references.clear();
    editor = {};
  }
  // Registers a counting action under the id, replacing an earlier one. The caller shares
  // ownership, so its run count can still be read after the editor has gone.
  TMngPointer<CCountingAction> Handler(const std::u16string& id, bool enabled) {
    TMngPointer<CCountingAction> handler(new CCountingAction);
    handler->SetEnabled(enabled);
    editor->site->bars->handlers[id] = handler;
    return handler;
  }
  static Calls& Recorded() { return CRecordingResearchAreaView::Calls(); }

  CFakePage page;
  CFakeSelectionProvider provider;
  TMngPointer<CFakeEditor> editor{new CFakeEditor};
  CCountingAction proxy;
};

TEST_F(EditorDelegates, ForwardersTakeTheHandlersStateWhenTheEditorBecomesActive) {
  const struct {
    const char* name;
    // The lambdas return pointers to different classes; std::function converts them to the common
    // interface so that they fit one table. The caller owns the new object.
    std::function<appframework::IEditorActionDelegate*()> make;
    std::u16string id;
  } cases[] = {
      {"copy", [] { return new CCopyActionDelegate; }, u"copy"},
      {"copy with caption", [] { return new CCopyWithCaptionActionDelegate; }, u"CopyWithCaption"},
      {"actual size", [] { return new CActualSizeActionDelegate; },
       u"sg.ui.ureappframework.actualSize"},
      {"fit to width", [] { return new CFitToWidthActionDelegate; },
       u"sg.ui.ureappframework.fitToWidth"},
      {"zoom in", [] { return new CZoomInActionDelegate; }, u"sg.ui.ureappframework.zoomIn"},
      {"zoom out", [] { return new CZoomOutActionDelegate; }, u"sg.ui.ureappframework.zoomOut"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const std::unique_ptr<appframework::IEditorActionDelegate> delegate(each.make());
    // With the handlers of the earlier cases gone, the bars later hold just the one under this
    // case's id, so a delegate that asks for a neighbour's id stays disabled and fails.
    editor->site->bars->handlers.clear();
    // No handler: disabled, and running does nothing.
    delegate->SetActiveEditor(&proxy, editor.Get());
    EXPECT_FALSE(proxy.IsEnabled());
    delegate->Run(&proxy);

    const auto handler = Handler(each.id, true);
    // Making the same editor active again is what makes the delegate read the handler's state
    // anew.
    delegate->SetActiveEditor(&proxy, editor.Get());
    EXPECT_TRUE(proxy.IsEnabled());
    // A later change of the handler is not followed.
    handler->SetEnabled(false);
    EXPECT_TRUE(proxy.IsEnabled());
    // The handler is disabled by now and still has to run once: the forwarder passes the call on
    // without looking at the handler's state again.
    delegate->Run(&proxy);
    EXPECT_EQ(handler->runs, 1);
    delegate->SetActiveEditor(&proxy, editor.Get());
    EXPECT_FALSE(proxy.IsEnabled());
  }
}

TEST_F(EditorDelegates, CopyFollowsTheSelectionEvenWithAnEnabledHandler) {
  Handler(u"copy", true);
  CCopyActionDelegate copy;
  CCopyWithCaptionActionDelegate captioned;
  CZoomInActionDelegate zoom;
  Handler(u"sg.ui.ureappframework.zoomIn", true);
  const ureappframework::CRangeSelection empty(7, 7);
  const ureappframework::CRangeSelection some(3, 9);
  // The provider's selection is the empty range 4..4, yet copy comes out enabled. Activation takes
  // the handler's state, and the selection counts from the first SelectionChanged on.
  copy.SetActiveEditor(&proxy, editor.Get());
  ASSERT_TRUE(proxy.IsEnabled());
  copy.SelectionChanged(&proxy, const_cast<ureappframework::CRangeSelection*>(&empty));
  EXPECT_FALSE(proxy.IsEnabled());
  copy.SelectionChanged(&proxy, const_cast<ureappframework::CRangeSelection*>(&some));
  EXPECT_TRUE(proxy.IsEnabled());
  // Without its handler (the editor has no caption copy) it stays off.
  captioned.SetActiveEditor(&proxy, editor.Get());
  // Text is selected this time, but a selection alone must not enable a command that has nothing
  // to forward to.
  captioned.SelectionChanged(&proxy, const_cast<ureappframework::CRangeSelection*>(&some));
  EXPECT_FALSE(proxy.IsEnabled());
  // The zoom commands do not look at the selection.
  zoom.SetActiveEditor(&proxy, editor.Get());
  zoom.SelectionChanged(&proxy, const_cast<ureappframework::CRangeSelection*>(&empty));
  EXPECT_TRUE(proxy.IsEnabled());
}

TEST_F(EditorDelegates, SearchAndExtractHandOverTheSelectionInTextOrder) {
  // Anchor and caret can come in either order, so 9, 3 must give the same range as 3, 9. A missing
  // anchor, -1, falls back to the caret: -1, 5 gives 5..5. With both missing nothing is handed
  // over.
  const struct {
    int32_t anchor;
    int32_t caret;
    const char* search;  // "" when nothing is handed over
    const char* extract;
  } cases[] = {
      {3, 9, "search 3..9 group 2", "extract 3..9"},
      {9, 3, "search 3..9 group 2", "extract 3..9"},
      {5, 5, "search 5..5 group 2", "extract 5..5"},
      {-1, 5, "search 5..5 group 2", "extract 5..5"},
      {-1, -1, "", ""},
  };
  CSearchActionDelegate search;
  CExtractActionDelegate extract;
  // Once is enough for the whole table: the view's anchor and caret change afterwards, and the
  // delegates must read them when they run.
  search.SetActiveEditor(&proxy, editor.Get());
  extract.SetActiveEditor(&proxy, editor.Get());
  for (const auto& each : cases) {
    SCOPED_TRACE(std::to_string(each.anchor) + ", " + std::to_string(each.caret));
    editor->view.anchor = each.anchor;
    editor->view.caret = each.caret;
    // Both delegates record into one shared list, so it is emptied before each case, and the
    // search has to run before the extract to match the expected order.
    Recorded().clear();
    search.Run(&proxy);
    extract.Run(&proxy);
    Calls expected;
    if (*each.search != '\0') expected = {each.search, each.extract};
    EXPECT_EQ(Recorded(), expected);
  }
}

TEST_F(EditorDelegates, ExtractIsEnabledForASelectionOrTheCaretInACitation) {
  // Start and length: the Bible citation covers 10 to 16 and the publication citation 30 to 34,
  // both ends included. So 16 still enables the command, while 20 lies in neither.
  editor->research.index->bible = {10, 6};
  editor->research.index->publication = {30, 4};
  const struct {
    int32_t start;
    int32_t end;
    bool enabled;
  } cases[] = {
      {2, 8, true},     // any selection
      {12, 12, true},   // caret in a Bible citation
      {16, 16, true},   // at its end
      {32, 32, true},   // in a publication citation
      {20, 20, false},  // plain text
      {-1, -1, false},  // no caret
  };
  CExtractActionDelegate extract;
  for (const auto& each : cases) {
    SCOPED_TRACE(std::to_string(each.start) + ".." + std::to_string(each.end));
    provider.selection.Reset(new ureappframework::CRangeSelection(each.start, each.end));
    // The enabled state is worked out here from the provider's selection, so the selection has to
    // be in place before the call.
    extract.SetActiveEditor(&proxy, editor.Get());
    EXPECT_EQ(proxy.IsEnabled(), each.enabled);
  }
  // The caret moving on changes nothing until the editor is active again.
  provider.selection.Reset(new ureappframework::CRangeSelection(12, 12));
  extract.SetActiveEditor(&proxy, editor.Get());
  // Both sources of news move to plain text, the provider and the event that follows, so the
  // command staying enabled shows that it follows neither.
  provider.selection.Reset(new ureappframework::CRangeSelection(20, 20));
  ureappframework::CRangeSelection moved(20, 20);
  extract.SelectionChanged(&proxy, &moved);
  EXPECT_TRUE(proxy.IsEnabled());
  // No selection provider: disabled.
  editor->site->provider = nullptr;
  extract.SetActiveEditor(&proxy, editor.Get());
  EXPECT_FALSE(proxy.IsEnabled());
}

TEST_F(EditorDelegates, MoveShowsTheDocumentOfTheCurrentLibraryAtTheCaret) {
  const TMngPointer<CObjects> objects(new CObjects);
  // The references are written document, publication, library, and recorded the other way round:
  // 7, 4, 1 shows as 1/4/7. From library 3, publication 5 converts to publication 2 of library 1,
  // hence 1/2/7, while publication 6 has no counterpart. The last case also names publication 5,
  // so what stops it is library 21, whose lookup throws; the delegate must turn that into a
  // disabled command.
  const struct {
    const char* name;
    ure::CDocumentTextReference reference;
    bool enabled;
    Calls run;
  } cases[] = {
      {"the current library's",
       ure::CDocumentTextReference(7, 4, 1, 0, 0),
       true,
       {"show 1/4/7 at 9+0", "list 1/4/7"}},
      {"another library's, converted",
       ure::CDocumentTextReference(7, 5, 3, 0, 0),
       true,
       {"show 1/2/7 at 9+0", "list 1/2/7"}},
      {"a publication the current library lacks",
       ure::CDocumentTextReference(7, 6, 3, 0, 0),
       false,
       {}},
      {"a publication list's, no library", ure::CDocumentTextReference(7, 5, 21, 0, 0), false, {}},
  };
  CMoveDocumentToResearchAreaActionDelegate move;
  // Anchor and caret differ on purpose: the expected "at 9" shows that the document opens at the
  // caret and not at the anchor.
  editor->view.anchor = 2;
  editor->view.caret = 9;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    editor->input.Reset(new CDocumentInput(objects, each.reference));
    move.SetActiveEditor(&proxy, editor.Get());
    EXPECT_EQ(proxy.IsEnabled(), each.enabled);
    Recorded().clear();
    // Also when reached by its key while disabled.
    move.Run(&proxy);
    EXPECT_EQ(Recorded(), each.run);
  }
  // No caret: the document's start.
  editor->view.anchor = editor->view.caret = -1;
  editor->input.Reset(new CDocumentInput(objects, ure::CDocumentTextReference(7, 4, 1, 0, 0)));
  Recorded().clear();
  // Runs without activating the editor again. The last activation saw the input of library 21 and
  // disabled the command, so the result shows that Run reads input and caret afresh.
  move.Run(&proxy);
  EXPECT_EQ(Recorded(), (Calls{"show 1/4/7 at 0+0", "list 1/4/7"}));
  // Without the research area view on the page: disabled, nothing.
  page.view = {};
  move.SetActiveEditor(&proxy, editor.Get());
  EXPECT_FALSE(proxy.IsEnabled());
}

TEST_F(EditorDelegates, ThePicturesSearchQuotesTheRegionsText) {
  CSearchImageViewerActionDelegate search;
  // The expected call lists the text as hexadecimal code units: 0041 and 0042 are A and B, and the
  // search puts 0871 before and 0872 after them.
  provider.selection.Reset(new ureappframework::CResearchImageViewerSelection(u"AB", {}));
  search.SetActiveEditor(&proxy, editor.Get());
  EXPECT_TRUE(proxy.IsEnabled());
  search.Run(&proxy);
  EXPECT_EQ(Recorded(), (Calls{"search text 0871 0041 0042 0872"}));

  Recorded().clear();
  provider.selection.Reset(new ureappframework::CResearchImageViewerSelection(u"", {}));
  search.SetActiveEditor(&proxy, editor.Get());
  EXPECT_FALSE(proxy.IsEnabled());
  // Reached while disabled, as by a key: a region without text must not start a search for an
  // empty quotation.
  search.Run(&proxy);
  // A document's selection is no picture's.
  provider.selection.Reset(new ureappframework::CRangeSelection(1, 4));
  // The editor is not activated again, so Run itself has to notice that the selection is now of
  // another kind. The check below covers this run and the one before it.
  search.Run(&proxy);
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(EditorDelegates, SelectAllRunsTheEditorsHandler) {
  CSelectAllActionDelegate selectAll;
  // Set by hand because select all, unlike the forwarders, leaves the enabled state alone: with no
  // handler, and later with a disabled one, the proxy must still be enabled at the end.
  proxy.SetEnabled(true);
  selectAll.SetActiveEditor(&proxy, editor.Get());
  selectAll.Run(&proxy);  // no handler yet
  // Registered after the activation and disabled, yet it must run: the handler is looked up at the
  // moment of the run, and its state is not asked.
  const auto handler = Handler(u"selectAll", false);
  selectAll.Run(&proxy);
  EXPECT_EQ(handler->runs, 1);
  EXPECT_TRUE(proxy.IsEnabled());
}

TEST_F(EditorDelegates, AfterTheEditorClosedNoDelegateReachesIt) {
  const auto copyHandler = Handler(u"copy", true);
  const auto zoomHandler = Handler(u"sg.ui.ureappframework.zoomIn", true);
  const auto selectAllHandler = Handler(u"selectAll", true);
  const TMngPointer<CObjects> objects(new CObjects);
  // Input and caret are set so that search, extract and Move would have something to hand over.
  // Without them an empty record at the end would prove nothing about the closed editor.
  editor->input.Reset(new CDocumentInput(objects, ure::CDocumentTextReference(7, 4, 1, 0, 0)));
  editor->view.anchor = 1;
  editor->view.caret = 3;
  std::vector<std::unique_ptr<appframework::IEditorActionDelegate>> delegates;
  delegates.emplace_back(new CCopyActionDelegate);
  delegates.emplace_back(new CZoomInActionDelegate);
  delegates.emplace_back(new CSelectAllActionDelegate);
  delegates.emplace_back(new CSearchActionDelegate);
  delegates.emplace_back(new CExtractActionDelegate);
  delegates.emplace_back(new CMoveDocumentToResearchAreaActionDelegate);
  delegates.emplace_back(new CSearchImageViewerActionDelegate);
  for (const auto& delegate : delegates) delegate->SetActiveEditor(&proxy, editor.Get());

  // The editor goes: the page no longer lists it and nobody holds it.
  const TMngPointer<CFakeActionBars> bars = editor->site->bars;
  CloseEditor();
  for (const auto& delegate : delegates) delegate->Run(&proxy);
  EXPECT_EQ(copyHandler->runs, 0);
  EXPECT_EQ(zoomHandler->runs, 0);
  EXPECT_EQ(selectAllHandler->runs, 0);
  EXPECT_TRUE(Recorded().empty());

  // An editor the page does not list is not served at all.
  const TMngPointer<CFakeEditor> stray(new CFakeEditor);
  stray->site->bars = bars;
  stray->site->page = &page;
  CZoomInActionDelegate zoom;
  zoom.SetActiveEditor(&proxy, stray.Get());
  EXPECT_FALSE(proxy.IsEnabled());
  zoom.Run(&proxy);
  EXPECT_EQ(zoomHandler->runs, 0);
}

// A favorite handed over to be printed goes to the print command of the
// editor that shows it: printed only when the editor has the command and
// it is enabled; anything but an editor prints nothing.
TEST_F(EditorDelegates, APrintedFavoriteRunsTheEditorsOwnPrintCommand) {
  // The id comes from the framework's own print action, so the handler below is registered where
  // the print command looks for it.
  const appframework::CActionFactory* factory = appframework::CActionFactory::Find(u"print");
  ASSERT_NE(factory, nullptr);
  EXPECT_FALSE(RunEditorsPrintCommand(*editor));
  const auto handler = Handler(factory->GetId(), false);
  // A disabled print handler must not run, and the result says so. This differs from the
  // forwarders and select all, which run a handler whatever its state.
  EXPECT_FALSE(RunEditorsPrintCommand(*editor));
  EXPECT_EQ(handler->runs, 0);
  handler->SetEnabled(true);
  EXPECT_TRUE(RunEditorsPrintCommand(*editor));
  EXPECT_EQ(handler->runs, 1);
  // Gives null for whatever type it is asked, so it cannot pass for an editor, and the call must
  // return false instead of using a null pointer.
  struct CAdaptable : appframework::IAdaptable {
    void* GetAdapter(const std::type_info&) override { return nullptr; }
  } adaptable;
  EXPECT_FALSE(RunEditorsPrintCommand(adaptable));
}

}  // namespace
}  // namespace editoractiondelegates_test
