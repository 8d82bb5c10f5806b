// View and editor references headless: lazy creation and the plug-in that
// is started first, failures that leave nothing behind, the reading
// direction of the pane window, releasing with the saved state; and the
// editor manager's lookups and its contributors.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "appframework/actions/contributionitem.h"
#include "appframework/layout/editorpane.h"
#include "appframework/layout/presentablepart.h"
#include "appframework/layout/viewpane.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/menutomenumanagermapper.h"
#include "appframework/nativewindow/profilememento.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/editoractionbarcontributor.h"
#include "appframework/parts/editormanager.h"
#include "appframework/parts/editorpartactionbars.h"
#include "appframework/parts/editorreference.h"
#include "appframework/parts/viewreference.h"
#include "appframework/plugins/editorregistry.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/workbench/editorinterfaces.h"
#include "appframework/workbench/workbenchpage.h"
#include "platform/windows/screen.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace {

// What the recording parts and the plug-in did, and how they should fail.
struct PartReferencesRecord {
  // Names of the calls made on the recording parts and the start of the plug-in, in order. Tests
  // compare it whole where the order matters and count single entries where other parts may write
  // in between.
  Log log;
  Log hooks;  // the contributors' hooks
  // Makes Init of both the view and the editor throw. The call is logged first, so a failed
  // attempt still leaves its "Init" entry.
  bool initThrows = false;
  bool saveThrows = false;
  bool createThrows = false;         // after the context menu is registered
  bool dropsMenusOnDispose = false;  // the part lets its context menu go
  bool menuDisposeThrows = false;    // an item of the context menu throws
  // The tool bar hook throws before it logs, so hooks then holds "menu" and nothing after it.
  bool contributorThrows = false;    // after its menu, at its tool bar
  int32_t orientation = 0;
  int contributorsMade = 0;
};
// Global because the registries make the parts, the plug-in and the contributor through
// instantiators that take no argument from a test. Both fixtures reset it before a workbench
// exists, so no switch set by one test reaches the parts of the next.
PartReferencesRecord g_partRecord;

// A context-menu item whose Dispose may fail.
class CFailingMenuItem : public CContributionItem {
 public:
  // The switch is read at the moment of disposal, not when the item is built. A test can therefore
  // create its parts normally and turn the failure on just before the release.
  void Dispose() override {
    if (g_partRecord.menuDisposeThrows) throw std::runtime_error("menu");
  }
};

// The menu holds one item so that disposing the menu has something to run into; an empty menu
// could not fail on the way out.
sgutil::TMngPointer<CMenuManager> MakeRecordingContextMenu() {
  sgutil::TMngPointer<CMenuManager> menu(new CMenuManager());
  menu->Add(ContributionItemPtr(new CFailingMenuItem()));
  return menu;
}

class CRecordingPlugin : public CPlugin {
 public:
  void Start(IBundleContext*) override { g_partRecord.log.push_back("start tp"); }
};

// A view that logs its life cycle and fails on demand. Each switch is read inside the call it
// affects, so one test can let a first view succeed and the next one fail through the same
// reference.
class CRecordingView : public CViewPart {
 public:
  // Dispose alone does not show that a view is gone. This entry appears when the last pointer to
  // it is dropped, so a test that expects it must not keep the view itself.
  ~CRecordingView() override { g_partRecord.log.push_back("~view"); }
  // Registered on the site once the view has its window.
  sgutil::TMngPointer<CMenuManager> contextMenu = MakeRecordingContextMenu();
  // The log tells a start with saved state ("Init state") from one without ("Init"). When the
  // switch is on, the exception leaves before the base class is given the site, so the view stays
  // half initialised and its creator has to clean up.
  void Init(const sgutil::TMngPointer<IViewSite>& site, IMemento* memento) override {
    g_partRecord.log.push_back(memento != nullptr ? "Init state" : "Init");
    if (g_partRecord.initThrows) throw std::runtime_error("init");
    CViewPart::Init(site, memento);
  }
  // The menu is registered before the possible throw. A failed creation thus leaves a registration
  // on the site, which is the case the clean-up has to cope with.
  void CreatePartControl(ext::win32::CWin32Composite*) override {
    g_partRecord.log.push_back("CreatePartControl");
    GetViewSite()->RegisterContextMenu(contextMenu.Get(), nullptr);
    if (g_partRecord.createThrows) throw std::runtime_error("create");
  }
  void SetFocus() override { g_partRecord.log.push_back("SetFocus"); }
  // Throws before anything is written, so a failed save adds no value to the memento it was given.
  void SaveState(IMemento* memento) override {
    g_partRecord.log.push_back("SaveState");
    if (g_partRecord.saveThrows) throw std::runtime_error("save");
    memento->PutString(u"k", u"v");
  }
  // With dropsMenusOnDispose the menu pointer is cleared here, before the base class runs. If the
  // part held the last pointer, the menu is destroyed at this point, and a site that still used
  // its address afterwards would touch freed memory.
  void Dispose() override {
    g_partRecord.log.push_back("Dispose");
    if (g_partRecord.dropsMenusOnDispose) contextMenu = {};
    CViewPart::Dispose();
  }
  int32_t GetOrientation() override { return g_partRecord.orientation; }
};

// The editor counterpart of the recording view. It also implements IPersistableEditor, through
// which RestoreState is called, before Init as the expected logs show. It has no logging
// destructor, so its release ends with "Dispose" where a view adds "~view".
class CRecordingEditor : public CWorkbenchPart, public IEditorPart, public IPersistableEditor {
 public:
  // A null memento is accepted and means that nothing was saved; the two log entries let a test
  // tell the cases apart.
  void RestoreState(IMemento* memento) override {
    g_partRecord.log.push_back(memento != nullptr ? "RestoreState state" : "RestoreState");
  }
  void SaveState(IMemento*) override {}
  // The site and the input are stored after the possible throw, so an editor whose Init failed
  // still has null pointers for both.
  void Init(const sgutil::TMngPointer<IEditorSite>& site,
            const sgutil::TMngPointer<IEditorInput>& input) override {
    g_partRecord.log.push_back("Init");
    if (g_partRecord.initThrows) throw std::runtime_error("init");
    m_site = site;
    m_input = input;
  }
  void CreatePartControl(ext::win32::CWin32Composite*) override {
    g_partRecord.log.push_back("CreatePartControl");
    // The site is null until Init has succeeded, so the menu is registered only when there is a
    // site to take it.
    if (m_site.Get() != nullptr) m_site->RegisterContextMenu(contextMenu.Get(), nullptr);
    if (g_partRecord.createThrows) throw std::runtime_error("create");
  }
  void SetFocus() override { g_partRecord.log.push_back("SetFocus"); }
  // As in the view, the menu may be destroyed here. The site and the input are kept, so a disposed
  // editor that a test still holds can answer for them.
  void Dispose() override {
    g_partRecord.log.push_back("Dispose");
    if (g_partRecord.dropsMenusOnDispose) contextMenu = {};
  }
  sgutil::TMngPointer<CMenuManager> contextMenu = MakeRecordingContextMenu();
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<IEditorSite> GetEditorSite() override { return m_site; }
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }
  int32_t GetOrientation() override { return g_partRecord.orientation; }

 private:
  sgutil::TMngPointer<IEditorSite> m_site;
  sgutil::TMngPointer<IEditorInput> m_input;
};

// Records which bars were offered to the contributor and in what order. The hooks have their own
// log, so they do not disturb the exact sequences expected of the parts.
class CRecordingContributor : public CEditorActionBarContributor {
 public:
  // Counts instances rather than calls, which shows whether editors with the same id share one
  // contributor.
  CRecordingContributor() { ++g_partRecord.contributorsMade; }
  void ContributeToMenu(const sgutil::TMngPointer<IMenuManager>&) override {
    g_partRecord.hooks.push_back("menu");
  }
  void ContributeToStatusLine(const sgutil::TMngPointer<IStatusLineManager>&) override {
    g_partRecord.hooks.push_back("status line");
  }
  void ContributeToToolBar(const sgutil::TMngPointer<IToolBarManager>&) override {
    if (g_partRecord.contributorThrows) throw std::runtime_error("contributor");
    g_partRecord.hooks.push_back("tool bar");
  }
  void ContributeToCoolBar(const sgutil::TMngPointer<ICoolBarManager>&) override {
    g_partRecord.hooks.push_back("cool bar");
  }
};

// Inputs are equal when their names are.
class CNamedInput : public IEditorInput {
 public:
  explicit CNamedInput(std::u16string name) : m_name(std::move(name)) {}
  // A null pointer or another kind of input makes the cast yield null and so compares unequal. Two
  // separate objects both named "b" are equal, which lets a test search with an input of its own.
  bool Equals(IEditorInput* other) override {
    auto* named = dynamic_cast<CNamedInput*>(other);
    return named != nullptr && named->m_name == m_name;
  }
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  bool Exists() override { return true; }
  std::u16string GetName() override { return m_name; }
  std::u16string GetToolTipText() override { return u"tip " + m_name; }

 private:
  std::u16string m_name;
};

// Children by type, values in a map; enough for a view's state.
class CMapMemento : public IMemento {
 public:
  // Creates unconditionally: a second call with the same type replaces the earlier child and its
  // values. The counter exposes this, since a caller that looks for an existing child first leaves
  // it at 1 over two saves.
  sgutil::TMngPointer<IMemento> CreateChild(const std::u16string& type) override {
    ++created;
    return children[type] = sgutil::TMngPointer<IMemento>(new CMapMemento());
  }
  // A null pointer stands for no saved state. It is what separates a first start of a view from
  // one that restores.
  sgutil::TMngPointer<IMemento> GetChild(const std::u16string& type) override {
    const auto found = children.find(type);
    return found != children.end() ? found->second : sgutil::TMngPointer<IMemento>();
  }
  std::vector<sgutil::TMngPointer<IMemento>> GetChildren(const std::u16string&) override {
    return {};
  }
  bool GetFloat(const std::u16string&, float&) override { return false; }
  bool GetInteger(const std::u16string&, int32_t&) override { return false; }
  // The output is left untouched when the key is missing, so callers have to look at the result
  // before using the value.
  bool GetString(const std::u16string& key, std::u16string& value) override {
    const auto found = strings.find(key);
    if (found == strings.end()) return false;
    value = found->second;
    return true;
  }
  void PutFloat(const std::u16string&, float) override {}
  void PutInteger(const std::u16string&, int32_t) override {}
  void PutString(const std::u16string& key, const std::u16string& value) override {
    strings[key] = value;
  }

  // One child per type, with the view's id as the type. The pointers keep the saved state alive
  // after the view that wrote it has gone.
  std::map<std::u16string, sgutil::TMngPointer<IMemento>> children;
  std::map<std::u16string, std::u16string> strings;
  int created = 0;
};

// The plug-in's id. The test view and the test editor are registered with it, while the plain
// editor has no plug-in and no contributor although it uses the same editor class.
constexpr char16_t kTestPlugin[] = u"tp";
constexpr char16_t kTestView[] = u"tv";
constexpr char16_t kTestEditor[] = u"te";
constexpr char16_t kPlainEditor[] = u"te.plain";

// A view that cannot be made, one whose Init may throw and one that works,
// each in its own stack around the editor area.
constexpr char16_t kFailingViewsPerspective[] = u"test.failingViews";
class CFailingViewsPerspective : public IPerspectiveFactory {
 public:
  // Every view is placed relative to the editor area and none relative to another view, so a view
  // that cannot be made takes no neighbour's anchor with it.
  void CreateInitialLayout(IPageLayout* layout) override {
    layout->AddView(u"v1", kLayoutLeft, 0.2f, layout->GetEditorArea());
    layout->AddView(kTestView, kLayoutBottom, 0.7f, layout->GetEditorArea());
    layout->AddView(kLeftView, kLayoutRight, 0.7f, layout->GetEditorArea());
  }
};

// Fills the registries that the workbench reads when it makes parts. These are process-wide
// instances while fixtures are built once per test, so the function must stand being called
// repeatedly.
void RegisterRecordingParts() {
  auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
  // The view's registered name serves as the mark that everything below was done. A new
  // registration added to this function is covered by the same check, as long as the test view
  // stays registered here.
  if (!parts->GetName(kTestView).empty()) return;
  ext::CPluginRegistry::GetInstance()->RegisterPlugin(
      kTestPlugin, u"Test plug-in",
      ext::CPluginRegistry::Instantiator(
          new ext::TDynamicInstantiatorImpl<CRecordingPlugin, CPlugin>()),
      true);
  parts->RegisterPart(kTestView, u"Test view", kTestPlugin,
                      ext::CWorkbenchPartExtensions::Instantiator(
                          new ext::TDynamicInstantiatorImpl<CRecordingView, IWorkbenchPart>()));
  parts->RegisterPart(kTestEditor, u"Test editor", kTestPlugin,
                      ext::CWorkbenchPartExtensions::Instantiator(
                          new ext::TDynamicInstantiatorImpl<CRecordingEditor, IWorkbenchPart>()));
  // The empty plug-in id leaves this editor without a plug-in, so creating it adds no "start tp"
  // to the log.
  parts->RegisterPart(kPlainEditor, u"Plain editor", u"",
                      ext::CWorkbenchPartExtensions::Instantiator(
                          new ext::TDynamicInstantiatorImpl<CRecordingEditor, IWorkbenchPart>()));
  auto editors = ext::CEditorRegistry::GetInstance();
  editors->RegisterEditor(
      kTestEditor, {}, u"Test editor", false, false, false,
      ext::ContributorInstantiator(
          new ext::TDynamicInstantiatorImpl<CRecordingContributor, IEditorActionBarContributor>()),
      {});
  // Registered with an empty contributor instantiator. Asking an editor manager for this id's
  // contributor gives null, yet its editors still get action bars.
  editors->RegisterEditor(kPlainEditor, {}, u"Plain editor", false, false, false, {}, {});
  ext::CPerspectiveRegistry::GetInstance()->RegisterPerspective(
      kFailingViewsPerspective, u"Failing views", u"", {},
      sgutil::TMngPointer<ext::TDynamicInstantiator<IPerspectiveFactory>>(
          new ext::TDynamicInstantiatorImpl<CFailingViewsPerspective, IPerspectiveFactory>()));
}

class PartReferencesTest : public WorkbenchTest {
 protected:
  // The order matters: the parts must be registered and the record cleared before the workbench is
  // created, because opening its page may already create parts.
  PartReferencesTest() {
    RegisterRecordingParts();
    g_partRecord = {};
    CPlatformUI::CreateWorkbench(nullptr, advisor);
    // The tests need the concrete page for its composite window and for creating references
    // directly. The pointer does not own the page, so it must not be used once the workbench has
    // been shut down.
    page = dynamic_cast<internal::CWorkbenchPage*>(
        CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow()->GetActivePage().Get());
  }

  // Builds a reference directly instead of opening an editor through the page, so the test alone
  // decides when the part is made and released. The input text doubles as the reference's name:
  // Editor(kTestEditor, u"a") has the name "a" and the tool tip "tip a".
  sgutil::TMngPointer<internal::CEditorReference> Editor(const std::u16string& id,
                                                         const std::u16string& input) {
    return internal::CEditorReference::Create(
        page, page->GetCompositeWindow(), id, input, {},
        sgutil::TMngPointer<IEditorInput>(new CNamedInput(input)), u"");
  }
  // All views made here share the fixture's memento, so state saved by one is found by the next
  // view with the same id in that test.
  sgutil::TMngPointer<internal::CViewReference> View(const std::u16string& id) {
    return internal::CViewReference::Create(page, id, u"Test view", u"", &memento);
  }
  // Counts the direct children of the page's window, hidden ones included, by taking the first
  // child and following its siblings. A pane window left behind by a failed creation shows up as a
  // higher count.
  size_t PageChildWindows() const {
    size_t count = 0;
    for (platform::WindowHandle child =
             platform::GetWindow(page->GetCompositeWindow(), platform::kGwChild);
         child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
      ++count;
    }
    return count;
  }
  // Reads the mirroring from the real window's extended style rather than from the part, so it
  // shows what was applied when the pane window was created.
  static bool Mirrored(const sgutil::TMngPointer<ext::win32::CWin32Composite>& control) {
    return (platform::GetWindowLongPtr(control->GetHWND(), platform::kGwlExStyle) &
            platform::kWsExLayoutRtl) != 0;
  }

  internal::CWorkbenchPage* page = nullptr;
  CMapMemento memento;
};

TEST_F(PartReferencesTest, AnEditorIsMadeOnceOnFirstRequestAfterItsPluginStarted) {
  const auto reference = Editor(kTestEditor, u"a");
  // With false the call merely looks: it returns null and, as the empty log shows, neither starts
  // the plug-in nor makes a part.
  EXPECT_EQ(reference->GetEditor(false).Get(), nullptr);
  EXPECT_TRUE(g_partRecord.log.empty());
  // The name and the tool tip are available without a part, from what the reference was created
  // with; the title is still empty at this stage.
  EXPECT_EQ(reference->GetTitle(), u"");
  EXPECT_EQ(reference->GetName(), u"a");
  EXPECT_EQ(reference->GetTitleToolTip(), u"tip a");
  EXPECT_FALSE(reference->IsDirty());

  const sgutil::TMngPointer<IEditorPart> editor = reference->GetEditor(true);
  ASSERT_NE(editor.Get(), nullptr);
  // Nothing was saved for the editor: it restores from no memento.
  EXPECT_EQ(g_partRecord.log, (Log{"start tp", "RestoreState", "Init", "CreatePartControl"}));
  // The second request returns the same object, and the log stays at four entries, so nothing was
  // initialised twice.
  EXPECT_EQ(reference->GetEditor(true).Get(), editor.Get());
  EXPECT_EQ(g_partRecord.log.size(), 4u);
  EXPECT_EQ(editor->GetEditorSite()->GetId(), kTestEditor);
  EXPECT_TRUE(editor->GetEditorInput()->Equals(reference->GetEditorInput().Get()));
  EXPECT_NE(reference->GetEditorPane()->GetExistingControl().Get(), nullptr);
  EXPECT_NE(reference->GetPresentablePart().Get(), nullptr);

  reference->ReleaseEditor();
  EXPECT_EQ(g_partRecord.log.back(), "Dispose");
  EXPECT_EQ(reference->GetEditor(false).Get(), nullptr);
  EXPECT_EQ(reference->GetPresentablePart().Get(), nullptr);

  // With state saved under the editor id, the next editor restores from it.
  internal::CreateRootMemento()->CreateChild(kTestEditor)->PutString(u"k", u"v");
  // Cleared so that the next creation stands alone. It gives three entries instead of four, as the
  // plug-in is already running and does not start again.
  g_partRecord.log.clear();
  reference->GetEditor(true);
  EXPECT_EQ(g_partRecord.log, (Log{"RestoreState state", "Init", "CreatePartControl"}));
}

TEST_F(PartReferencesTest, AStackStillHoldingAReleasedEditorsFaceReachesALivePane) {
  // The stack lets go of the presentable part only after the release; until
  // then it may lay it out.
  const auto reference = Editor(kTestEditor, u"a");
  reference->GetEditor(true);
  // The test's own pointer plays the part of the stack here and keeps the face alive past the
  // release.
  const sgutil::TMngPointer<internal::CPresentablePart> face = reference->GetPresentablePart();
  ASSERT_NE(face.Get(), nullptr);
  reference->ReleaseEditor();
  face->SetBounds(sggui::CRect(0, 0, 100, 80));
  face->SetVisible(false);
  // Laying out and hiding the old face must neither crash nor bring back a window: the pane still
  // exists, but without a control.
  EXPECT_EQ(reference->GetEditorPane()->GetExistingControl().Get(), nullptr);
}

TEST_F(PartReferencesTest, AFailedCreationKeepsNothingAndTheNextRequestMakesANewPart) {
  // A view and an editor whose Init throws, and ids that make nothing.
  const auto editor = Editor(kTestEditor, u"a");
  const auto view = View(kTestView);
  // Taken before any part is requested, so later counts can be compared with a page that holds
  // just what it opened with.
  const size_t children = PageChildWindows();
  g_partRecord.initThrows = true;
  EXPECT_THROW(editor->GetEditor(true), std::runtime_error);
  EXPECT_THROW(view->GetView(true), std::runtime_error);
  EXPECT_EQ(editor->GetEditor(false).Get(), nullptr);
  EXPECT_EQ(view->GetView(false).Get(), nullptr);
  EXPECT_EQ(editor->GetEditorPane()->GetExistingControl().Get(), nullptr);
  EXPECT_EQ(view->GetPane()->GetExistingControl().Get(), nullptr);
  EXPECT_EQ(PageChildWindows(), children);
  // Init had run, so each part was disposed.
  EXPECT_EQ(std::count(g_partRecord.log.begin(), g_partRecord.log.end(), "Dispose"), 2);

  // The same references are used again, which shows that a failed attempt does not leave them
  // stuck in a failed state.
  g_partRecord.initThrows = false;
  EXPECT_NE(editor->GetEditor(true).Get(), nullptr);
  EXPECT_NE(view->GetView(true).Get(), nullptr);

  const auto nothingEditor = Editor(u"v1", u"b");
  const auto nothingView = View(u"v1");
  // Nothing is created for this id, so the exception is the framework's CException rather than the
  // runtime_error thrown by a recording part.
  EXPECT_THROW(nothingEditor->GetEditor(true), sgutil::CException);
  EXPECT_THROW(nothingView->GetView(true), sgutil::CException);
  EXPECT_EQ(nothingEditor->GetEditorPane()->GetExistingControl().Get(), nullptr);
  EXPECT_EQ(nothingView->GetPane()->GetExistingControl().Get(), nullptr);
  EXPECT_EQ(PageChildWindows(), children + 2);  // the two parts made above
}

TEST_F(PartReferencesTest, APartsOrientationDecidesItsPaneWindowsDirection) {
  const struct {
    int32_t orientation;
    bool mirrored;
  } cases[] = {
      {kOrientationRightToLeft, true}, {kOrientationLeftToRight, false}, {kOrientationNone, false}};
  for (const auto& each : cases) {
    // Must be set before the parts are requested, because the direction is decided while the pane
    // window is being created.
    g_partRecord.orientation = each.orientation;
    const auto editor = Editor(kPlainEditor, u"a");
    const auto view = View(kTestView);
    editor->GetEditor(true);
    view->GetView(true);
    EXPECT_EQ(Mirrored(editor->GetEditorPane()->GetExistingControl()), each.mirrored)
        << each.orientation;
    EXPECT_EQ(Mirrored(view->GetPane()->GetExistingControl()), each.mirrored) << each.orientation;
    // Both are released at the end of each round, so the next orientation is applied to new
    // windows and not to those of the round before.
    view->ReleaseView();
    editor->ReleaseEditor();
  }
}

TEST_F(PartReferencesTest, ReleasingAViewSavesItsStateUnderItsIdAndDisposesItEvenWhenTheSaveFails) {
  const auto view = View(kTestView);
  view->GetView(true);
  EXPECT_EQ(g_partRecord.log.front(), "Init");  // no state saved yet
  view->ReleaseView();
  // The first save found no child for the view's id and created one; the second save below has to
  // reuse it.
  EXPECT_EQ(memento.created, 1);
  std::u16string value;
  ASSERT_NE(memento.GetChild(kTestView).Get(), nullptr);
  EXPECT_TRUE(memento.GetChild(kTestView)->GetString(u"k", value));
  EXPECT_EQ(value, u"v");
  EXPECT_EQ(view->GetPane()->GetExistingControl().Get(), nullptr);
  EXPECT_EQ(view->GetView(false).Get(), nullptr);
  EXPECT_EQ(view->GetPresentablePart().Get(), nullptr);

  // The next view reads that state; its save fails, and it goes all the same.
  g_partRecord.log.clear();
  view->GetView(true);
  EXPECT_EQ(g_partRecord.log.front(), "Init state");
  g_partRecord.saveThrows = true;
  EXPECT_THROW(view->ReleaseView(), std::runtime_error);
  EXPECT_EQ(memento.created, 1);  // the child existed
  // The log was cleared after the first release, so the single "Dispose" and "~view" belong to the
  // view whose save failed. The exception reaches the caller only after both have happened.
  EXPECT_EQ(std::count(g_partRecord.log.begin(), g_partRecord.log.end(), "Dispose"), 1);
  EXPECT_EQ(std::count(g_partRecord.log.begin(), g_partRecord.log.end(), "~view"), 1);
  EXPECT_EQ(view->GetPane()->GetExistingControl().Get(), nullptr);
  view->ReleaseView();  // nothing left to release
  EXPECT_EQ(std::count(g_partRecord.log.begin(), g_partRecord.log.end(), "Dispose"), 1);
}

TEST_F(PartReferencesTest, AViewWhoseSaveFailsDoesNotStopTheWorkbenchFromEnding) {
  // Shown through the page, so the workbench owns the view. The returned pointer is not kept;
  // holding it would delay the "~view" entry expected below.
  ASSERT_NE(page->ShowView(kTestView).Get(), nullptr);
  g_partRecord.saveThrows = true;
  // The save's exception must not get out of the shutdown: there is no handler here, so it would
  // fail the test. The page pointer is not used after this call.
  CPlatformUI::Shutdown(advisor);
  EXPECT_EQ(std::count(g_partRecord.log.begin(), g_partRecord.log.end(), "Dispose"), 1);
  EXPECT_EQ(std::count(g_partRecord.log.begin(), g_partRecord.log.end(), "~view"), 1);
}

TEST_F(PartReferencesTest, AViewWhoseSaveFailsDoesNotKeepItsWindowFromClosing) {
  ASSERT_NE(page->ShowView(kTestView).Get(), nullptr);
  g_partRecord.saveThrows = true;
  const auto window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
  // Close reports success although the save threw, so the failure is not taken as a veto against
  // closing.
  EXPECT_TRUE(window->Close());
  EXPECT_EQ(std::count(g_partRecord.log.begin(), g_partRecord.log.end(), "Dispose"), 1);
  EXPECT_EQ(page->FindViewReference(kTestView).Get(), nullptr);
}

// Registers the parts but leaves the workbench to the test, because the initial perspective has to
// be set on the advisor before the workbench is created.
class PartReferencesLayoutTest : public WorkbenchTest {
 protected:
  PartReferencesLayoutTest() {
    RegisterRecordingParts();
    g_partRecord = {};
  }
};

TEST_F(PartReferencesLayoutTest, ViewsThatCannotBeMadeStayOutOfTheirStackAndThePageOpens) {
  // Switched on before the workbench exists, since the views are made while its first page opens.
  g_partRecord.initThrows = true;
  advisor->initialPerspective = kFailingViewsPerspective;
  CPlatformUI::CreateWorkbench(nullptr, advisor);
  const auto page = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow()->GetActivePage();
  ASSERT_NE(page.Get(), nullptr);
  EXPECT_NE(page->FindView(kLeftView).Get(), nullptr);
  EXPECT_EQ(page->FindView(kTestView).Get(), nullptr);
  EXPECT_EQ(page->FindView(u"v1").Get(), nullptr);
  // One and not two: the test view reached Init and had to be disposed, whereas no part was ever
  // made for "v1".
  EXPECT_EQ(std::count(g_partRecord.log.begin(), g_partRecord.log.end(), "Dispose"), 1);
}

TEST_F(PartReferencesTest, EditorsOfAnIdShareThePagesBarsThatTheirContributorFilledOnce) {
  const auto first = Editor(kTestEditor, u"a");
  const auto second = Editor(kTestEditor, u"b");
  first->GetEditor(true);
  second->GetEditor(true);
  const sgutil::TMngPointer<internal::CEditorSite> site = first->GetSite();
  ASSERT_NE(site.Get(), nullptr);
  // The cast brings both sides to the same interface pointer, so the comparison is about one
  // object and not about two views of it.
  EXPECT_EQ(static_cast<IEditorSite*>(site.Get()), first->GetEditor(false)->GetEditorSite().Get());
  EXPECT_EQ(site->GetId(), kTestEditor);
  EXPECT_EQ(site->GetRegisteredName(), u"a");
  EXPECT_EQ(site->GetPluginId(), kTestPlugin);
  EXPECT_EQ(site->GetPage(), page);
  EXPECT_EQ(site->GetWorkbenchWindow(), page->GetWorkbenchWindow());
  EXPECT_EQ(site->GetShell(), first->GetEditorPane()->GetExistingControl().Get());

  const sgutil::TMngPointer<IActionBars2> bars = site->GetActionBars();
  ASSERT_NE(bars.Get(), nullptr);
  EXPECT_EQ(second->GetSite()->GetActionBars().Get(), bars.Get());
  EXPECT_EQ(page->GetEditorActionBars(kTestEditor).Get(), bars.Get());
  EXPECT_NE(bars->GetMenuManager().Get(), nullptr);
  EXPECT_NE(bars->GetCoolBarManager().Get(), nullptr);
  // Two editors are open, but one contributor was made and each hook ran once. A second run would
  // have put its entries into the shared bars again.
  EXPECT_EQ(g_partRecord.contributorsMade, 1);
  EXPECT_EQ(g_partRecord.hooks, (Log{"menu", "tool bar", "cool bar", "status line"}));

  // An editor kind without a contributor still has bars.
  const auto plain = Editor(kPlainEditor, u"c");
  plain->GetEditor(true);
  ASSERT_NE(plain->GetSite()->GetActionBars().Get(), nullptr);
  EXPECT_NE(plain->GetSite()->GetActionBars().Get(), bars.Get());

  // Releasing the editor disposes its site with the menus registered there.
  CMenuManager menu;
  site->RegisterContextMenu(&menu, nullptr);
  // The release has to come before the local menu goes out of scope, as the site knows the menu by
  // its address alone.
  first->ReleaseEditor();
  EXPECT_TRUE(menu.IsDisposed());
  EXPECT_EQ(first->GetSite().Get(), nullptr);
}

TEST_F(PartReferencesTest, ReleasingAViewDisposesItsBarsAndTheContextMenusOfItsSite) {
  const auto view = View(kTestView);
  // The part is held over the release so that its menu, its site and its bars can still be
  // inspected once the reference has let go of them.
  const sgutil::TMngPointer<IViewPart> part = view->GetView(true);
  const sgutil::TMngPointer<internal::CViewSite> site = view->GetSite();
  ASSERT_NE(site.Get(), nullptr);
  EXPECT_EQ(static_cast<IViewSite*>(site.Get()), part->GetViewSite().Get());
  EXPECT_EQ(site->GetId(), kTestView);
  EXPECT_EQ(site->GetPluginId(), kTestPlugin);
  EXPECT_EQ(site->GetRegisteredName(), u"Test view");
  EXPECT_EQ(site->GetShell(), view->GetPane()->GetExistingControl().Get());
  const auto bars = site->GetActionBars().DynamicCast<internal::CViewPartActionBars>();
  ASSERT_NE(bars.Get(), nullptr);
  EXPECT_EQ(bars->GetViewFlag(), 1);
  EXPECT_NE(bars->GetStatusLineManager().Get(), nullptr);  // the window's
  const sgutil::TMngPointer<CMenuManager> contextMenu =
      static_cast<CRecordingView*>(part.Get())->contextMenu;
  EXPECT_EQ(site->GetContextMenuId(contextMenu.Get()), kTestView);
  // Shown once, the context menu is known to the window by its handle.
  const platform::WindowHandle shell = page->GetWorkbenchWindow()->GetShell()->GetHandle();
  // The mapper belongs to the window and translates a menu handle, as Windows messages carry it,
  // back to the manager that owns the menu.
  auto* windowMenus = internal::win32::CMenuToMenuManagerMapper::ForWindow(shell);
  ASSERT_NE(windowMenus, nullptr);
  const platform::MenuHandle popup = contextMenu->CreateContextMenu(shell);
  ASSERT_NE(popup, platform::kNoMenu);
  EXPECT_EQ(windowMenus->GetManager(popup), static_cast<IMenuManager*>(contextMenu.Get()));

  view->ReleaseView();
  // The entry has to go with the menu. Windows may reuse a handle value, and a stale entry would
  // then lead to a manager that no longer exists.
  EXPECT_EQ(windowMenus->GetManager(popup), nullptr);
  EXPECT_TRUE(contextMenu->IsDisposed());
  EXPECT_TRUE(bars->GetViewMenuManager()->IsDisposed());
  EXPECT_EQ(site->GetContextMenuId(contextMenu.Get()), u"");
  EXPECT_EQ(view->GetSite().Get(), nullptr);
}

// A part may let its context menus go in its Dispose, on release as well as
// when its creation fails: the site, which knows them only by address, has
// disposed them before.
TEST_F(PartReferencesTest, APartMayLetItsContextMenusGoInDispose) {
  g_partRecord.dropsMenusOnDispose = true;
  for (const bool createThrows : {false, true}) {
    SCOPED_TRACE(createThrows ? "creation fails" : "release");
    // Set before the parts are requested. In the failing round both menus are already registered
    // when the exception is thrown, so that path has menus to dispose just as a normal release
    // does.
    g_partRecord.createThrows = createThrows;
    g_partRecord.log.clear();
    const auto view = View(kTestView);
    const auto editor = Editor(kTestEditor, u"a");
    if (createThrows) {
      EXPECT_THROW(view->GetView(true), std::runtime_error);
      EXPECT_THROW(editor->GetEditor(true), std::runtime_error);
    } else {
      view->GetView(true);
      editor->GetEditor(true);
      view->ReleaseView();
      editor->ReleaseEditor();
    }
    // One view and one editor give two entries in either round, so a part is disposed exactly once
    // whether it was released or never finished.
    EXPECT_EQ(std::count(g_partRecord.log.begin(), g_partRecord.log.end(), "Dispose"), 2);
    EXPECT_EQ(view->GetSite().Get(), nullptr);
    EXPECT_EQ(editor->GetSite().Get(), nullptr);
  }
}

// The layout reaches views and editors alike through their common base:
// one pane each, and a face in a stack that always shows the part the
// reference holds now.
// A context menu that fails to go does not keep its part alive: the
// release finishes, and the failure passes on afterwards.
TEST_F(PartReferencesTest, AContextMenuThatFailsToGoDoesNotKeepItsPartAlive) {
  const auto view = View(kTestView);
  const auto editor = Editor(kTestEditor, u"a");
  view->GetView(true);
  editor->GetEditor(true);
  // Turned on after both parts exist, so creation is unaffected and the failure comes from
  // disposing the registered menus.
  g_partRecord.menuDisposeThrows = true;
  g_partRecord.log.clear();
  EXPECT_THROW(view->ReleaseView(), std::runtime_error);
  EXPECT_THROW(editor->ReleaseEditor(), std::runtime_error);
  // The first three entries are the view's, the last one is the editor's. "~view" can appear
  // because the test did not keep the pointer returned by GetView, and it proves that the view was
  // freed despite the exception.
  EXPECT_EQ(g_partRecord.log, (Log{"SaveState", "Dispose", "~view", "Dispose"}));
  EXPECT_EQ(view->GetView(false).Get(), nullptr);
  EXPECT_EQ(editor->GetEditor(false).Get(), nullptr);
  EXPECT_EQ(view->GetSite().Get(), nullptr);
  EXPECT_EQ(editor->GetSite().Get(), nullptr);
  EXPECT_EQ(view->GetPane()->GetExistingControl().Get(), nullptr);
  EXPECT_EQ(editor->GetPane()->GetExistingControl().Get(), nullptr);
  // The items read this switch when they are disposed, so it goes off before the locals and the
  // fixture are torn down.
  g_partRecord.menuDisposeThrows = false;
}

TEST_F(PartReferencesTest, ViewAndEditorReferencesGiveTheirPaneAndFaceThroughTheirBase) {
  const auto view = View(kTestView);
  const auto editor = Editor(kTestEditor, u"a");
  // The release differs by kind and has no common call here, so each row brings its own;
  // everything else in the loop goes through the base class.
  const struct {
    const char* kind;
    internal::CWorkbenchPartReference* reference;
    internal::CPartPane* pane;
    std::function<void()> release;
  } cases[] = {
      {"view", view.Get(), view->CreatePane().Get(), [&] { view->ReleaseView(); }},
      {"editor", editor.Get(), editor->GetEditorPane().Get(), [&] { editor->ReleaseEditor(); }},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.kind);
    EXPECT_EQ(each.reference->GetPane().Get(), each.pane);
    EXPECT_EQ(each.reference->GetPresentablePart().Get(), nullptr);
    // Kept alive until the end of the round. If it were freed at the release, the second part
    // could be placed at the same address and the comparison of the two would prove nothing.
    const sgutil::TMngPointer<IWorkbenchPart> first = each.reference->GetPart(true);
    ASSERT_NE(first.Get(), nullptr);
    ASSERT_NE(each.reference->GetPresentablePart().Get(), nullptr);
    EXPECT_EQ(each.reference->GetPresentablePart()->GetPart().Get(), first.Get());
    EXPECT_EQ(each.reference->GetPresentablePart()->GetPane(), each.pane);
    each.release();
    EXPECT_EQ(each.reference->GetPresentablePart().Get(), nullptr);
    const sgutil::TMngPointer<IWorkbenchPart> second = each.reference->GetPart(true);
    ASSERT_NE(second.Get(), nullptr);
    EXPECT_NE(second.Get(), first.Get());
    // The new face shows the second part while the pane is still the one from the start: the pane
    // lasts as long as the reference, the face as long as the part.
    EXPECT_EQ(each.reference->GetPresentablePart()->GetPart().Get(), second.Get());
    EXPECT_EQ(each.reference->GetPane().Get(), each.pane);
  }
}

TEST_F(PartReferencesTest, TheEditorManagerFindsEditorsByInputAndWalksOnInACircle) {
  // A manager of the test's own, so its list holds exactly the references added here and nothing
  // from the page.
  internal::CEditorManager manager;
  const auto a = Editor(kPlainEditor, u"a");
  const auto b1 = Editor(kPlainEditor, u"b");
  const auto b2 = Editor(kPlainEditor, u"b");
  // The order of adding is the order of searching and of walking: a, b1, b2.
  for (const auto& each : {a, b1, b2})
    manager.AddEditor(sgutil::TMngPointer<IEditorReference>(each));

  CNamedInput b(u"b");
  CNamedInput c(u"c");
  // Looking up an input creates the part of the matching reference. Both b1 and b2 match "b", but
  // the search ends at b1, so b2 stays without a part.
  const sgutil::TMngPointer<IEditorPart> found = manager.FindEditor(&b);
  ASSERT_NE(found.Get(), nullptr);
  EXPECT_EQ(found.Get(), b1->GetEditor(false).Get());  // the earlier, made now
  EXPECT_EQ(b2->GetEditor(false).Get(), nullptr);
  EXPECT_EQ(manager.FindEditor(&c).Get(), nullptr);
  EXPECT_EQ(manager.FindEditorReference(found.Get()).Get(),
            static_cast<IEditorReference*>(b1.Get()));
  EXPECT_EQ(manager.FindEditorPart(found.Get()).Get(), found.Get());

  // The walk wraps around: a leads to b1, b1 to b2, and b2 back to a.
  const struct {
    IEditorReference* given;
    IEditorReference* next;
  } cases[] = {{a.Get(), b1.Get()}, {b1.Get(), b2.Get()}, {b2.Get(), a.Get()}};
  for (const auto& each : cases) EXPECT_EQ(manager.GetNextEditor(each.given).Get(), each.next);

  const auto unlisted = Editor(kPlainEditor, u"x");
  // Removing a reference that was never added is harmless; the count stays at 3, and asking for
  // its successor gives null.
  manager.RemoveEditor(unlisted.Get());
  EXPECT_EQ(manager.GetEditors().size(), 3u);
  EXPECT_EQ(manager.GetNextEditor(unlisted.Get()).Get(), nullptr);
  manager.RemoveEditor(a.Get());
  manager.RemoveEditor(b1.Get());
  // With one editor left the circle would lead back to itself, and null is returned instead,
  // meaning there is no other editor to go to.
  EXPECT_EQ(manager.GetNextEditor(b2.Get()).Get(), nullptr);  // the only one
}

// A contributor whose Init fails is not asked again: what it put into the
// window's bars would land there twice. The editor that met the failure
// does not open; the next one of the id opens with the bars as they are.
TEST_F(PartReferencesTest, AContributorWhoseInitFailsIsNotAskedAgain) {
  // Left on for the whole test. If the second editor asked the contributor again, it would either
  // throw as well or add another "menu" entry, so its success shows that the contributor was left
  // alone.
  g_partRecord.contributorThrows = true;
  const auto first = Editor(kTestEditor, u"a");
  const auto second = Editor(kTestEditor, u"b");
  EXPECT_THROW(first->GetEditor(true), std::runtime_error);
  EXPECT_EQ(first->GetEditor(false).Get(), nullptr);
  ASSERT_NE(second->GetEditor(true).Get(), nullptr);
  // The single entry is from the first attempt, which got through the menu and failed at the tool
  // bar.
  EXPECT_EQ(g_partRecord.hooks, (Log{"menu"}));
  EXPECT_EQ(second->GetSite()->GetActionBars().Get(), page->GetEditorActionBars(kTestEditor).Get());
}

TEST_F(PartReferencesTest, OneContributorServesEveryEditorOfAnId) {
  internal::CEditorManager manager;
  // Asking the manager directly yields the contributor without any editor being opened, and the
  // second request returns the same one.
  const auto first = manager.GetActionBarContributor(kTestEditor);
  ASSERT_NE(first.Get(), nullptr);
  EXPECT_EQ(manager.GetActionBarContributor(kTestEditor).Get(), first.Get());
  EXPECT_EQ(g_partRecord.contributorsMade, 1);
  EXPECT_EQ(manager.GetActionBarContributor(kPlainEditor).Get(), nullptr);
  // Asked twice on purpose: an id without a registered editor gives null, and the first lookup
  // must not change the answer to the second.
  EXPECT_EQ(manager.GetActionBarContributor(u"unknown").Get(), nullptr);
  EXPECT_EQ(manager.GetActionBarContributor(u"unknown").Get(), nullptr);
}

}  // namespace
}  // namespace appframework::workbenchtest
