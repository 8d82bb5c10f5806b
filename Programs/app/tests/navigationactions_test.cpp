// The application's commands on the research area view, asked and run on a
// workbench whose page shows a view that records what it is told: without
// a workbench, on a page without the view, and with it; the queued level
// commands; the commands a view binds to itself; the search options.

#include "app/navigation/navigationactions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/researchareaview/researchareaview.h"
#include "app/search/searchoptionactions.h"
#include "app/shell/activeworkbenchpage.h"
#include "app/shell/applicationids.h"
#include "app/shell/editoractiondelegates.h"
#include "app/tests/facadefixture.h"
#include "app/tests/recordingresearchareaview.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/workbenchpart.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/tests/workbenchfixture.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbenchpage.h"
#include "contentproviderfakes.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace navigationactions_test {
namespace {

using appframework::CPlatformUI;
using apptest::CRecordingResearchAreaView;
using Calls = std::vector<std::string>;
using ActionPointer = std::unique_ptr<appframework::IAction>;

// Two tests register an editor under this id when the registry has no name for it yet. The fixture
// does not take it back, so the registration can still be there for a later test.
constexpr char16_t kTestEditorId[] = u"t.editor.anyInput";

// Counts its runs, so a test can tell whether a command reached this handler or stopped on the
// way.
class CCountingAction : public appframework::CAction {
 public:
  void Run() override { ++runs; }
  int runs = 0;
};

// Equality is identity: two of these inputs differ although both are named "reading".
class CNamedInput : public appframework::IEditorInput {
 public:
  bool Equals(appframework::IEditorInput* other) override { return other == this; }
  bool Exists() override { return true; }
  std::u16string GetName() override { return u"reading"; }
  std::u16string GetToolTipText() override { return {}; }
  void* GetAdapter(const std::type_info&) override { return nullptr; }
};

// Shows any input.
class CAnyInputEditor : public appframework::CWorkbenchPart, public appframework::IEditorPart {
 public:
  // The site has to be stored here, because GetEditorSite reads it back from the base part.
  void Init(const sgutil::TMngPointer<appframework::IEditorSite>& site,
            const sgutil::TMngPointer<appframework::IEditorInput>& input) override {
    SetSite(site);
    m_input = input;
  }
  void CreatePartControl(appframework::ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() override { return m_input; }
  // The base part keeps the site under its general type. It came in as an editor site through
  // Init, so the cast gets that type back.
  sgutil::TMngPointer<appframework::IEditorSite> GetEditorSite() override {
    return GetSite().DynamicCast<appframework::IEditorSite>();
  }
  void DoSave(const sgutil::TMngPointer<appframework::IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  // Reporting itself clean lets a page close this editor with no save to do or ask about.
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }

 private:
  sgutil::TMngPointer<appframework::IEditorInput> m_input;
};

// Builds the factory the part registry takes. Part must be usable as an IWorkbenchPart, since the
// registry creates every part through that interface.
template <class Part>
appframework::ext::CWorkbenchPartExtensions::Instantiator PartInstantiator() {
  return appframework::ext::CWorkbenchPartExtensions::Instantiator(
      new appframework::ext::TDynamicInstantiatorImpl<Part, appframework::IWorkbenchPart>());
}

// The test's view stands in the registry for the program's while a test
// runs; the program's is registered again afterwards when it was there.
class ViewCommands : public apptest::FacadeTest {
 protected:
  // The registry outlives a single test, so the constructor replaces the entry for the research
  // area view and the destructor puts the program's own entry back.
  ViewCommands() {
    appframework::workbenchtest::RegisterTestParts();
    auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
    // This has to be read before the registration below. Afterwards the id has a name in any case,
    // and the destructor could no longer tell whether the program's view had been there.
    m_programView = !parts->GetName(kResearchAreaViewId).empty();
    parts->RegisterPart(kResearchAreaViewId, u"Research Area View", kApplicationPluginId,
                        PartInstantiator<CRecordingResearchAreaView>());
    // The answers are static, shared by all recording views. Without this reset a changed answer,
    // such as selectedResult or canGoToTopLevel, would carry over into the next test.
    CRecordingResearchAreaView::Answers() = {};
  }
  // Some tests never open a workbench and one closes it itself, so the shutdown runs only while
  // there still is a workbench.
  ~ViewCommands() override {
    if (CPlatformUI::GetWorkbench().Get() != nullptr) CPlatformUI::Shutdown(m_advisor);
    CPlatformUI::ReleaseForNextTest();
    if (m_programView) {
      appframework::ext::CWorkbenchPartExtensions::GetInstance()->RegisterPart(
          kResearchAreaViewId, u"Research Area View", kApplicationPluginId,
          PartInstantiator<CResearchAreaView>());
    }
  }

  // A window whose page shows the test's own views, not the research area.
  sgutil::TMngPointer<appframework::IWorkbenchPage> OpenWorkbench() {
    CPlatformUI::CreateWorkbench(nullptr, m_advisor);
    const auto window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
    // A fatal assertion needs a function returning void, so a missing window is only noted here
    // and an empty page goes back. That is why callers assert on the page before they use it.
    EXPECT_NE(window.Get(), nullptr);
    return window.Get() != nullptr ? window->GetActivePage()
                                   : sgutil::TMngPointer<appframework::IWorkbenchPage>();
  }
  // For tests that need the workbench gone before their end; the destructor then finds none to
  // shut down.
  void CloseWorkbench() { CPlatformUI::Shutdown(m_advisor); }
  // The stored options of a fresh profile.
  void ResetOptions() {
    // Rows of the command table depend on these two values. With search type 1 stored, the action
    // for kind 1 is checked and tells the view nothing, while the one for kind 0 makes the view
    // toggle its list.
    facade.SetSearchType(1);
    facade.SetSpaceCharacter(0);
  }
  // Carries out the work posted to the display. The unbound level commands reach the view only
  // through this.
  static void RunQueued() { appframework::CDisplay::GetDefault()->DispatchPending(); }
  // The list is static, so it can be read and cleared without a view at hand, and it grows until
  // someone clears it.
  static Calls& Recorded() { return CRecordingResearchAreaView::Calls(); }

 private:
  // Kept as a member because the workbench is created and shut down with the same advisor,
  // possibly from the destructor.
  sgutil::TMngPointer<appframework::workbenchtest::CRecordingAdvisor> m_advisor{
      new appframework::workbenchtest::CRecordingAdvisor()};
  // Whether the registry had a research area view before the test's own was registered; only then
  // is the program's view registered again.
  bool m_programView = false;
};

// One row of the command table: how to make the command, and what is expected of it in each of the
// three surroundings.
struct SCommand {
  const char* name;
  // Returns a new action that the caller owns. A factory rather than an instance, because each
  // pass needs an action made after the options were reset.
  std::function<appframework::IAction*()> make;
  // Enabled without a workbench, on a page without the view, with it.
  bool enabledWithoutPage;
  bool enabledWithoutView;
  bool enabledWithView;
  bool checkedWithView;
  // What the view is told when the command runs (queued work included).
  Calls run;
};

// The view answers: a result is selected, the top level is reachable, no
// search history, group 4 chosen (0 and 4 available), paragraph scope.
std::vector<SCommand> Commands() {
  // The flags of a row are, in order: enabled without a page, without the view, with the view, and
  // checked with the view. Clear search history reads false, true, false, false: a page alone
  // enables it, but once the view is there its answer that no history exists disables it.
  return {
      {"go next", [] { return new CGoNextAction(); }, false, false, true, false, {"next item"}},
      {"go previous",
       [] { return new CGoPreviousAction(); },
       false,
       false,
       true,
       false,
       {"previous item"}},
      {"go top level (queued)",
       [] { return new CGoTopLevelAction(); },
       false,
       false,
       true,
       false,
       {"top level"}},
      {"go up one level (queued)",
       [] { return new CGoUpOneLevelAction(); },
       false,
       false,
       true,
       false,
       {"up one level"}},
      {"clear search history",
       [] { return new CClearSearchHistoryAction(); },
       false,
       true,
       false,
       false,
       {"clear history"}},
      {"group of search results",
       [] { return new CPublicationGroupsAction(0); },
       false,
       false,
       true,
       false,
       {"group 0"}},
      {"group of topics, not available",
       [] { return new CPublicationGroupsAction(3); },
       false,
       false,
       false,
       false,
       {"group 3"}},
      {"group of all publications, chosen",
       [] { return new CPublicationGroupsAction(4); },
       false,
       false,
       true,
       true,
       {"group 4"}},
      {"a group the view does not number",
       [] { return new CPublicationGroupsAction(7); },
       false,
       false,
       false,
       false,
       {}},
      {"help", [] { return new CHelpAction(); }, true, true, true, false, {"help"}},
      {"paragraph scope, the view's",
       [] { return new CSearchScopeAction(3); },
       true,
       true,
       true,
       true,
       {"scope 3", "repeat search"}},
      {"sentence scope",
       [] { return new CSearchScopeAction(4); },
       true,
       true,
       true,
       false,
       {"scope 4", "repeat search"}},
      {"blank as adjacent words",
       [] { return new CSpaceCharacterAction(2); },
       true,
       true,
       true,
       false,
       {"repeat search"}},
      {"most occurrences, the stored kind",
       [] { return new CSearchOccurrencesAction(1); },
       true,
       true,
       true,
       true,
       {}},
      {"categorized results",
       [] { return new CSearchOccurrencesAction(0); },
       true,
       true,
       true,
       false,
       {"toggle result list"}},
  };
}

// Runs the whole table three times, each time with new actions, while the surroundings grow from
// no workbench to a page and then to a page with the view. The order matters, as nothing is taken
// away between the passes.
TEST_F(ViewCommands, EachCommandWithoutPageWithoutViewAndWithIt) {
  for (const SCommand& command : Commands()) {
    SCOPED_TRACE(command.name);
    ResetOptions();
    const ActionPointer action(command.make());
    EXPECT_EQ(action->IsEnabled(), command.enabledWithoutPage);
    // Only the group commands must be unchecked without a page, and they are picked out by the
    // word "group" in their row's name. The option commands may be checked here, because their
    // state comes from stored values. A new group row therefore needs that word in its name.
    EXPECT_FALSE(action->IsChecked() &&
                 std::string(command.name).find("group") != std::string::npos);
    action->Run();
    RunQueued();
  }
  // Checked once for the whole pass: no command, direct or queued, found a view to tell.
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(GetActiveWorkbenchPage().Get(), nullptr);
  EXPECT_EQ(GetActivePageEditor().Get(), nullptr);

  const auto page = OpenWorkbench();
  ASSERT_NE(page.Get(), nullptr);
  EXPECT_EQ(GetActiveWorkbenchPage().Get(), page.Get());
  for (const SCommand& command : Commands()) {
    SCOPED_TRACE(command.name);
    ResetOptions();
    const ActionPointer action(command.make());
    EXPECT_EQ(action->IsEnabled(), command.enabledWithoutView);
    action->Run();
    RunQueued();
  }
  EXPECT_TRUE(Recorded().empty());

  // The page creates the view through the registry, so this is the recording view the fixture
  // registered.
  ASSERT_NE(page->ShowView(kResearchAreaViewId).Get(), nullptr);
  for (const SCommand& command : Commands()) {
    SCOPED_TRACE(command.name);
    ResetOptions();
    const ActionPointer action(command.make());
    EXPECT_EQ(action->IsEnabled(), command.enabledWithView);
    EXPECT_EQ(action->IsChecked(), command.checkedWithView);
    // Cleared after the state was asked, so that the list holds just what running this one command
    // causes.
    Recorded().clear();
    // Run is called for disabled commands too and does not ask IsEnabled. Group 3 is disabled with
    // the view, yet the view is still told "group 3"; group 7, which the view does not number,
    // tells it nothing.
    action->Run();
    // Without this the two level commands would have recorded nothing yet, and their calls would
    // turn up in a later row.
    RunQueued();
    EXPECT_EQ(Recorded(), command.run);
  }
}

// No workbench is opened, so the ids come from the commands and their arguments alone. Numbers
// without a command of their own, such as group 5, scope 2 or space character 3, give an empty id,
// as do both level commands.
TEST_F(ViewCommands, IdsOfTheCommands) {
  const struct {
    std::function<appframework::IAction*()> make;
    std::u16string id;
  } cases[] = {
      {[] { return new CGoNextAction(); }, u"SorrelgateLibrary.goNext"},
      {[] { return new CGoPreviousAction(); }, u"SorrelgateLibrary.goPrevious"},
      {[] { return new CGoTopLevelAction(); }, u""},
      {[] { return new CGoUpOneLevelAction(); }, u""},
      {[] { return new CClearSearchHistoryAction(); }, u"SorrelgateLibrary.clearSearchHistory"},
      {[] { return new CPublicationGroupsAction(0); },
       u"SorrelgateLibrary.publicationGroups_search"},
      {[] { return new CPublicationGroupsAction(1); },
       u"SorrelgateLibrary.publicationGroups_scriptures"},
      {[] { return new CPublicationGroupsAction(2); },
       u"SorrelgateLibrary.publicationGroups_references"},
      {[] { return new CPublicationGroupsAction(3); },
       u"SorrelgateLibrary.publicationGroups_topics"},
      {[] { return new CPublicationGroupsAction(4); },
       u"SorrelgateLibrary.publicationGroupsAllPublications"},
      {[] { return new CPublicationGroupsAction(5); }, u""},
      {[] { return new CHelpAction(); }, u"SorrelgateLibrary.help"},
      {[] { return new CSearchScopeAction(1); }, u"SorrelgateLibrary.documentScope"},
      {[] { return new CSearchScopeAction(3); }, u"SorrelgateLibrary.paragraphScope"},
      {[] { return new CSearchScopeAction(4); }, u"SorrelgateLibrary.sentenceScope"},
      {[] { return new CSearchScopeAction(2); }, u""},
      {[] { return new CSearchOccurrencesAction(0); },
       u"SorrelgateLibrary.searchOccurrencesCategorized"},
      {[] { return new CSearchOccurrencesAction(1); },
       u"SorrelgateLibrary.searchOccurrencesMostOccurrences"},
      {[] { return new CSpaceCharacterAction(0); }, u"SorrelgateLibrary.spaceCharacterAnd"},
      {[] { return new CSpaceCharacterAction(1); }, u"SorrelgateLibrary.spaceCharacterOr"},
      {[] { return new CSpaceCharacterAction(2); },
       u"SorrelgateLibrary.spaceCharacterAdjacentWords"},
      {[] { return new CSpaceCharacterAction(3); }, u""},
  };
  for (const auto& each : cases) {
    const ActionPointer action(each.make());
    EXPECT_EQ(action->GetId(), each.id);
    // The definition id must equal the id, also where both are empty.
    EXPECT_EQ(action->GetActionDefinitionId(), each.id);
  }
}

TEST_F(ViewCommands, NextAndPreviousFollowTheSelectedResultTogether) {
  const auto page = OpenWorkbench();
  ASSERT_NE(page.Get(), nullptr);
  ASSERT_NE(page->ShowView(kResearchAreaViewId).Get(), nullptr);
  CGoNextAction next;
  CGoPreviousAction previous;
  // The same two actions are asked each time, so they have to look at the view's present answer.
  // The return to true shows that a false answer does not stick.
  for (const bool selected : {true, false, true}) {
    CRecordingResearchAreaView::Answers().selectedResult = selected;
    EXPECT_EQ(next.IsEnabled(), selected);
    EXPECT_EQ(previous.IsEnabled(), selected);
  }
}

TEST_F(ViewCommands, AQueuedLevelCommandFindsNoViewOnceTheWindowClosed) {
  const auto page = OpenWorkbench();
  ASSERT_NE(page.Get(), nullptr);
  ASSERT_NE(page->ShowView(kResearchAreaViewId).Get(), nullptr);
  CGoTopLevelAction top;
  CGoUpOneLevelAction up;
  // Run only posts the work; both actions stay in scope until after the dispatch below.
  top.Run();
  up.Run();
  // Nothing runs before the message being handled is done.
  EXPECT_TRUE(Recorded().empty());
  // Closing comes between posting and dispatching, so the posted work must look for its view when
  // it runs, not when it was posted.
  CloseWorkbench();
  RunQueued();
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(ViewCommands, ABoundCommandWorksOnItsViewUntilTheViewLetsItGo) {
  // Made directly, without registry or page. It is declared before the actions bound to it and so
  // is destroyed after them.
  CRecordingResearchAreaView view;
  CGoNextAction next(view);
  CGoPreviousAction previous(view);
  CGoUpOneLevelAction up(view);
  EXPECT_TRUE(next.IsEnabled());
  EXPECT_TRUE(up.IsEnabled());
  next.Run();
  previous.Run();
  up.Run();
  // A bound command calls its view at once, with no workbench around.
  EXPECT_EQ(Recorded(), (Calls{"next item", "previous item", "up one level"}));

  // One answer governs both level commands: without a reachable top level, going up one level is
  // disabled as well.
  CRecordingResearchAreaView::Answers().canGoToTopLevel = false;
  EXPECT_FALSE(up.IsEnabled());

  Recorded().clear();
  // After detaching, a command must not fall back on a view found through the workbench either; it
  // stays disabled and its Run has no effect.
  next.DetachView();
  previous.DetachView();
  up.DetachView();
  EXPECT_FALSE(next.IsEnabled());
  EXPECT_FALSE(previous.IsEnabled());
  EXPECT_FALSE(up.IsEnabled());
  next.Run();
  previous.Run();
  up.Run();
  // Shows that the detached level command did not post its work for later instead of calling the
  // view.
  RunQueued();
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(ViewCommands, OptionsFollowTheStoredValuesWhenMade) {
  // A fresh profile lists most occurrences and blanks as AND.
  EXPECT_EQ(facade.GetSearchType(), 1);
  // Each action reads the stored value while it is constructed, so a temporary is enough to see
  // the present state.
  EXPECT_TRUE(CSearchOccurrencesAction(1).IsChecked());
  EXPECT_FALSE(CSearchOccurrencesAction(0).IsChecked());
  EXPECT_TRUE(CSpaceCharacterAction(0).IsChecked());

  const auto page = OpenWorkbench();
  ASSERT_NE(page.Get(), nullptr);
  // Without the view the mode is still stored; with it, stored again and
  // the search repeated, also when it is the stored mode already.
  CSpaceCharacterAction orAction(1);
  // There is a page but no view yet: the mode is stored and no search is repeated, which is why
  // the list compared further down holds a single entry.
  orAction.Run();
  EXPECT_EQ(facade.GetSpaceCharacter(), 1);
  EXPECT_FALSE(orAction.IsChecked());  // not followed after it was made
  ASSERT_NE(page->ShowView(kResearchAreaViewId).Get(), nullptr);
  CSpaceCharacterAction andAction(0);
  // Stores the action's own mode before it runs, to cover the case where the run changes nothing
  // in the store and must still repeat the search.
  facade.SetSpaceCharacter(0);
  andAction.Run();
  EXPECT_EQ(facade.GetSpaceCharacter(), 0);
  EXPECT_EQ(Recorded(), (Calls{"repeat search"}));

  // The categorized list while it is stored already: nothing.
  facade.SetSearchType(0);
  Recorded().clear();
  // The counterpart of the table's row for kind 0: there 1 is stored and the view toggles its
  // list, here 0 is stored already and the view hears nothing.
  CSearchOccurrencesAction(0).Run();
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(ViewCommands, HelpTakesItsTextFromTheMainMenuAndItsDescriptionFromTheString) {
  const CHelpAction help;
  // In a Windows menu text the ampersand marks the access key and the tab sets off the shortcut,
  // so both belong to the expected string.
  EXPECT_EQ(help.GetText(), u"Sorrelgate Library &Hilfe\tF1");
  EXPECT_EQ(help.GetDescription(),
            u"Zeigt das Dokument mit dem Inhaltsverzeichnis der Hilfe-Publikation an");
  EXPECT_TRUE(help.IsEnabled());
}

TEST_F(ViewCommands, TheAccessibilityRunnerClosesTheEditorAndOpensTodaysDailyText) {
  auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
  // The other test with this editor may have registered it already in the same process.
  if (parts->GetName(kTestEditorId).empty()) {
    parts->RegisterPart(kTestEditorId, u"Any input", u"", PartInstantiator<CAnyInputEditor>());
  }
  // The document editor of the program is the test's editor here.
  BrowserStore()->SetValue(u"ResearchDocumentBrowserEditorId", std::u16string(kTestEditorId));
  const auto page = OpenWorkbench();
  // Opening an editor by input and id is done on the concrete page class, hence the cast from the
  // interface.
  auto* workbenchPage = dynamic_cast<appframework::internal::CWorkbenchPage*>(page.Get());
  ASSERT_NE(workbenchPage, nullptr);
  const auto reading = workbenchPage->OpenEditor(
      sgutil::TMngPointer<appframework::IEditorInput>(new CNamedInput), kTestEditorId);
  ASSERT_NE(reading.Get(), nullptr);
  // The runner is to close the active editor, so the test first makes sure that this is the one
  // just opened.
  ASSERT_EQ(page->GetActiveEditor().Get(), reading.Get());
  EXPECT_EQ(GetActivePageEditor().Get(), reading.Get());

  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(
      new ureappframework::content_fakes::CObjects);
  CCloseEditorAndClearHistoryRunner runner(objects);
  EXPECT_EQ(runner.Run(), 0u);
  const auto references = page->GetEditorReferences();
  // One reference left means that the old editor was closed and exactly one was opened in its
  // place.
  ASSERT_EQ(references.size(), 1u);
  const auto editor = page->GetActiveEditor();
  ASSERT_NE(editor.Get(), nullptr);
  // The test still holds the old editor, so a new one cannot have been given its address and
  // comparing the pointers is meaningful.
  EXPECT_NE(editor.Get(), reading.Get());
  EXPECT_NE(dynamic_cast<ureappframework::CDailyTextEditorInput*>(editor->GetEditorInput().Get()),
            nullptr);
}

// The workbench's own page: once it closed the editor, a delegate that
// served it runs nothing, whatever still holds the page.
TEST_F(ViewCommands, ADelegateDoesNotReachAnEditorThePageClosed) {
  auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
  if (parts->GetName(kTestEditorId).empty()) {
    parts->RegisterPart(kTestEditorId, u"Any input", u"", PartInstantiator<CAnyInputEditor>());
  }
  const auto page = OpenWorkbench();
  auto* workbenchPage = dynamic_cast<appframework::internal::CWorkbenchPage*>(page.Get());
  ASSERT_NE(workbenchPage, nullptr);
  auto reading = workbenchPage->OpenEditor(
      sgutil::TMngPointer<appframework::IEditorInput>(new CNamedInput), kTestEditorId);
  ASSERT_NE(reading.Get(), nullptr);
  // Held by the test as well, so the count can still be read after the editor and its action bars
  // are gone.
  const sgutil::TMngPointer<CCountingAction> handler(new CCountingAction);
  const auto site = reading->GetEditorSite();
  ASSERT_NE(site.Get(), nullptr);
  ASSERT_NE(site->GetActionBars().Get(), nullptr);
  // Handlers are kept in the bars of the editor's site under a command id; the zoom delegate finds
  // this one by that id.
  site->GetActionBars()->SetGlobalActionHandler(u"sg.ui.ureappframework.zoomIn", handler);

  CZoomInActionDelegate zoom;
  appframework::CAction proxy;
  // Ties the delegate to the editor. The proxy is enabled because the editor's bars have a handler
  // for the command.
  zoom.SetActiveEditor(&proxy, reading.Get());
  EXPECT_TRUE(proxy.IsEnabled());
  zoom.Run(&proxy);
  EXPECT_EQ(handler->runs, 1);

  ASSERT_TRUE(page->CloseEditor(reading.Get(), false));
  // Drops the test's own hold on the editor, while the page, the site and the handler are still
  // held.
  reading = {};
  // The count must stay at 1: the handler is still alive and would count a second run if the
  // delegate reached it.
  zoom.Run(&proxy);
  EXPECT_EQ(handler->runs, 1);
}

TEST_F(ViewCommands, TheAccessibilityRunnerWithoutAWindowDoesNothing) {
  // The empty objects pointer does no harm here, because without a window there is no editor to
  // close and none to open.
  CCloseEditorAndClearHistoryRunner runner({});
  EXPECT_EQ(runner.Run(), 0u);
  // Running must not bring a workbench into being as a side effect.
  EXPECT_EQ(CPlatformUI::GetWorkbench().Get(), nullptr);
}

}  // namespace
}  // namespace navigationactions_test
