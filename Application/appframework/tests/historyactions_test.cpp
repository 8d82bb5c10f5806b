// Back and Forward over a real page's history (their drop-down menus, the
// entries they run, their enabled state), the clear-history action, the
// default navigation locations and save-all, headless.

#include "appframework/actions/historyactions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/actions/standardactions.h"
#include "appframework/dialogs/preferencedialog.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/navigationlocation.h"
#include "appframework/parts/workbenchpart.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/preferencepage.h"
#include "appframework/workbench/workbenchpage.h"
#include "appframework/workbench/workbenchwindow.h"
#include "guiwindow/windowdriver.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgctls/controls/treectrl.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace historyactions_test {

// The id that the fixture registers the editor under and that OpenEditor is asked for.
constexpr char16_t kHistoryTestEditor[] = u"t.editor.history";

// An input that is equal to another by name, not by identity: two objects named "A" stand for the
// same input, which lets a test close an editor and open the same thing again. A null or an input
// of another type fails the cast and is unequal.
class CHistoryTestInput : public IEditorInput {
 public:
  explicit CHistoryTestInput(std::u16string name) : name(std::move(name)) {}
  bool Equals(IEditorInput* other) override {
    auto* same = dynamic_cast<CHistoryTestInput*>(other);
    return same != nullptr && same->name == name;
  }
  bool Exists() override { return true; }
  std::u16string GetName() override { return name; }
  std::u16string GetToolTipText() override { return name; }
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  std::u16string name;
};

// Editors made while the flag is set have unsaved changes.
bool g_historyEditorsDirty = false;

// The least an editor needs to be opened, marked in the history, saved and closed. It takes its
// modified state from the global flag when it is constructed, so changing the flag later leaves
// open editors as they are.
class CHistoryTestEditor : public CWorkbenchPart, public IEditorPart {
 public:
  CHistoryTestEditor() : m_dirty(g_historyEditorsDirty) {}
  void Init(const sgutil::TMngPointer<IEditorSite>& site,
            const sgutil::TMngPointer<IEditorInput>& input) override {
    SetSite(site);
    m_input = input;
    // The prefix keeps the part's name apart from the input's, so a test that expects "A" or "e1"
    // sees that the text came from the input.
    SetPartName(u"Part " + input->GetName());
  }
  void CreatePartControl(ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<IEditorSite> GetEditorSite() override {
    return GetSite().DynamicCast<IEditorSite>();
  }
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override { m_dirty = false; }
  void DoSaveAs() override {}
  bool IsDirty() override { return m_dirty; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return true; }

 private:
  sgutil::TMngPointer<IEditorInput> m_input;
  bool m_dirty;
};

// Gives each test a workbench with one window and its page, and short ways to open editors, mark
// places and make actions.
class HistoryActionsTest : public WorkbenchTest {
 protected:
  HistoryActionsTest() {
    // The flag is global, so a test that stopped halfway could have left it set for the next one.
    g_historyEditorsDirty = false;
    auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
    // The registry is shared by the whole process while the fixture is built anew for each test;
    // an empty name means that the editor is not registered yet.
    if (parts->GetName(kHistoryTestEditor).empty()) {
      parts->RegisterPart(
          kHistoryTestEditor, u"Editor", u"",
          ext::CWorkbenchPartExtensions::Instantiator(
              new ext::TDynamicInstantiatorImpl<CHistoryTestEditor, IWorkbenchPart>()));
    }
    // Every editor stays open.
    CScopedPreferenceStore store(sgutil::TMngPointer<IScopeContext>(new CInstanceScope()),
                                 u"org.eclipse.ui.workbench", u"org.eclipse.ui.workbench");
    // With reuse on, opening an input could take over an open editor, and the tests would lose the
    // separate editors they count on.
    store.SetValue(u"REUSE_OPEN_EDITORS", false);
    CPlatformUI::CreateWorkbench(nullptr, advisor);
    window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
    // Taken from the window just made, which is why the workbench has to be created first.
    page = dynamic_cast<internal::CWorkbenchPage*>(window->GetActivePage().Get());
  }
  // Runs before the base fixture is torn down, so the actions can still sign off from a workbench
  // that exists.
  ~HistoryActionsTest() override {
    for (const auto& action : made)
      dynamic_cast<CActionFactory::IWorkbenchAction*>(action.Get())->Dispose();
  }

  sgutil::TMngPointer<IEditorPart> Open(const std::u16string& name) {
    return page->OpenEditor(sgutil::TMngPointer<IEditorInput>(new CHistoryTestInput(name)),
                            kHistoryTestEditor);
  }
  // Marks one place in each of the editors, opened in turn: "e0" … .
  void MarkPlaces(int count) {
    // Each mark becomes the current place, so 15 marks give the places e0 to e14 with index 14
    // active.
    for (int i = 0; i < count; ++i) {
      const auto editor = Open(u"e" + std::u16string(Narrow16(std::to_string(i))));
      page->GetNavigationHistory().MarkLocation(editor.Get());
    }
  }
  // Copies character by character, which is enough for the ASCII digits it is given.
  static std::u16string Narrow16(const std::string& text) {
    return std::u16string(text.begin(), text.end());
  }
  // Keeps the action in the list that the destructor disposes; actions created in other ways are
  // not covered by that.
  sgutil::TMngPointer<IAction> Make(const std::u16string& id) {
    made.push_back(CActionFactory::Find(id)->Create(window.Get()));
    return made.back();
  }
  // The texts of a drop-down's entries, in menu order.
  static std::vector<std::u16string> Entries(IAction& action) {
    // A menu that was not built yet gives an empty list, the same as one without entries, so a
    // test calls GetMenu first.
    auto* creator = dynamic_cast<internal::CHistoryMenuCreator*>(action.GetMenuCreator().Get());
    std::vector<std::u16string> texts;
    if (creator == nullptr || creator->GetMenuManager() == nullptr) return texts;
    for (const auto& item : creator->GetMenuManager()->GetItems()) {
      texts.push_back(dynamic_cast<CActionContributionItem*>(item.Get())->GetText());
    }
    return texts;
  }
  // Both ends are included, and the order of the arguments sets the direction: Names(11, 2) gives
  // the ten names e11 down to e2, Names(13, 14) gives e13 and e14.
  static std::vector<std::u16string> Names(int from, int downTo) {
    std::vector<std::u16string> names;
    for (int i = from; from >= downTo ? i >= downTo : i <= downTo; i += from >= downTo ? -1 : 1) {
      names.push_back(u"e" + Narrow16(std::to_string(i)));
    }
    return names;
  }

  sgutil::TMngPointer<IWorkbenchWindow> window;
  // A plain pointer that keeps nothing alive: once the first window has closed, a test must not go
  // through it.
  internal::CWorkbenchPage* page = nullptr;
  std::vector<sgutil::TMngPointer<IAction>> made;
};

TEST(HistoryMenuOffsetsTest, AtMostTenPlacesThatExistNearestFirst) {
  struct SCase {
    int32_t direction, size, current;
    std::vector<int32_t> offsets;
  };
  // The offsets count from the current index, and the index they lead to must lie in 0 to size -
  // 1. With 15 places and index 12, Back could go twelve steps but stops at ten, and Forward
  // reaches only 13 and 14.
  const SCase cases[] = {
      {-1, 15, 12, {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10}},
      {+1, 15, 12, {1, 2}},
      {-1, 15, 0, {}},
      {-1, 3, 1, {-1}},
      {+1, 3, 1, {1}},
      {+1, 3, -1, {1, 2, 3}},    // no current entry: Forward goes to the first
      {-1, 3, 3, {-1, -2, -3}},  // past the end: Back goes to the last
      {-1, 0, -1, {}},
      {+1, 30, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const SCase& each : cases) {
    // Names the case in a failure message, since all of them share one expectation.
    SCOPED_TRACE(std::to_string(each.direction) + " " + std::to_string(each.size) + " " +
                 std::to_string(each.current));
    EXPECT_EQ(internal::CHistoryMenuCreator::MenuOffsets(each.direction, each.size, each.current),
              each.offsets);
  }
}

TEST_F(HistoryActionsTest, DropDownsListThePlacesAroundTheCurrentOneAndKeepThemUntilDisposed) {
  MarkPlaces(15);
  auto& history = page->GetNavigationHistory();
  // From index 14, the last place marked, back to 12, so that there are places on both sides.
  history.NavigateBy(-2);
  ASSERT_EQ(history.GetActiveIndex(), 12);
  const auto back = Make(u"backwardHistory");
  const auto forward = Make(u"forwardHistory");
  EXPECT_EQ(back->GetStyle(), kActionStyleDropDownMenu);
  EXPECT_EQ(back->GetText(), u"&Back\tAlt+Left Arrow");
  EXPECT_EQ(forward->GetActionDefinitionId(), u"forwardHistory");
  EXPECT_TRUE(back->IsEnabled());
  EXPECT_TRUE(forward->IsEnabled());

  const platform::WindowHandle parent = window->GetShell()->GetHandle();
  // The menu hangs on a window; asked with a parent menu instead, the creator offers none.
  EXPECT_EQ(back->GetMenuCreator()->GetMenu(platform::kNoMenu), platform::kNoMenu);
  ASSERT_NE(back->GetMenuCreator()->GetMenu(parent), platform::kNoMenu);
  ASSERT_NE(forward->GetMenuCreator()->GetMenu(parent), platform::kNoMenu);
  // From index 12 the ten nearest places behind are 11 down to 2, so e1 and e0 fall off the end of
  // the menu.
  EXPECT_EQ(Entries(*back), Names(11, 2));
  EXPECT_EQ(Entries(*forward), Names(13, 14));

  // A menu built once stays as it was until it is disposed.
  history.NavigateBy(2);
  // The current index is 14 again, but asking for the menu does not rebuild it.
  back->GetMenuCreator()->GetMenu(parent);
  EXPECT_EQ(Entries(*back), Names(11, 2));
  back->GetMenuCreator()->Dispose();
  back->GetMenuCreator()->GetMenu(parent);
  // Built anew from index 14, the list runs from 13 down to 4.
  EXPECT_EQ(Entries(*back), Names(13, 4));
  EXPECT_FALSE(forward->IsEnabled());

  // Fourteen steps back from 14 is the first place, where Back has nowhere to go.
  history.NavigateBy(-14);
  ASSERT_EQ(history.GetActiveIndex(), 0);
  back->GetMenuCreator()->Dispose();
  back->GetMenuCreator()->GetMenu(parent);
  EXPECT_TRUE(Entries(*back).empty());
  EXPECT_FALSE(back->IsEnabled());
}

TEST_F(HistoryActionsTest, AChosenEntryMovesTheHistoryOnceTheMenuIsGoneAndClearingDisablesBack) {
  MarkPlaces(5);
  auto& history = page->GetNavigationHistory();
  const auto back = Make(u"backwardHistory");
  const auto forward = Make(u"forwardHistory");
  // The argument is an offset from index 4 of five places: 1 would lead to 5 and -5 to -1, both
  // outside the history.
  EXPECT_THROW(history.CreateNavigationAction(1), std::out_of_range);
  EXPECT_THROW(history.CreateNavigationAction(-5), std::out_of_range);

  // Index 4 less 3 is 1, hence the text "e1".
  const sgutil::TMngPointer<IAction> entry = history.CreateNavigationAction(-3);
  EXPECT_EQ(entry->GetText(), u"e1");
  EXPECT_EQ(entry->GetId(), u"navigationAction");
  EXPECT_TRUE(entry->IsEnabled());
  entry->Run();
  EXPECT_EQ(history.GetActiveIndex(), 4);  // not yet: the runner is posted
  // The dispatch runs the posted runner, and only then does the page switch editors.
  ASSERT_TRUE(CDisplay::GetDefault()->DispatchPending());
  EXPECT_EQ(history.GetActiveIndex(), 1);
  auto* shown = dynamic_cast<IEditorPart*>(page->GetActivePart().Get());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetEditorInput()->GetName(), u"e1");
  EXPECT_TRUE(back->IsEnabled());
  EXPECT_TRUE(forward->IsEnabled());

  const sgutil::TMngPointer<IAction> clear = history.CreateClearHistoryAction();
  EXPECT_TRUE(clear->IsEnabled());
  clear->Run();
  // Clearing also updates the actions that exist already, so none stays enabled with an empty
  // history behind it.
  EXPECT_FALSE(clear->IsEnabled());
  EXPECT_FALSE(back->IsEnabled());
  EXPECT_FALSE(forward->IsEnabled());
  // An entry made before the clear names no place any more.
  entry->Run();
  // The old entry still posts its runner; running it must neither throw nor bring a place back.
  ASSERT_TRUE(CDisplay::GetDefault()->DispatchPending());
  EXPECT_EQ(history.GetSize(), 0);

  // A mark enables nothing ahead and Back only with two places.
  MarkPlaces(2);
  // Two marks leave index 1 active: one place behind and none ahead.
  EXPECT_TRUE(back->IsEnabled());
  EXPECT_FALSE(forward->IsEnabled());
}

TEST_F(HistoryActionsTest, ALocationForgetsItsClosedEditorAndTakesUpOnlyOneOfItsOwnInput) {
  const auto a = Open(u"A");
  internal::CDefaultNavigationLocationProvider provider(a.Get());
  const sgutil::TMngPointer<INavigationLocation> location = provider.CreateNavigationLocation();
  // GetEditorPart belongs to the base class and not to the interface, so the cast is needed for
  // the checks below.
  auto* base = dynamic_cast<CNavigationLocation*>(location.Get());
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(location->GetText(), u"A");
  EXPECT_EQ(provider.CreateEmptyNavigationLocation()->GetText(), u"");
  EXPECT_EQ(base->GetEditorPart(), a.Get());

  const auto b = Open(u"B");
  // The location hears of this close too and has to tell that the editor is not its own.
  ASSERT_TRUE(page->CloseEditor(b.Get(), false));
  EXPECT_EQ(base->GetEditorPart(), a.Get()) << "another editor's close";
  const auto c = Open(u"C");
  ASSERT_TRUE(page->CloseEditor(a.Get(), false));
  // Makes sure that an editor is active when the location looks for one, so the null below means
  // that C was turned down and not that nothing was there.
  ASSERT_EQ(page->GetActiveEditor().Get(), c.Get());
  EXPECT_EQ(base->GetEditorPart(), nullptr) << "an editor of another input is not taken up";
  const auto again = Open(u"A");
  // The reopened editor is a new object with a new input object; it is taken up because the inputs
  // are equal by name.
  EXPECT_EQ(base->GetEditorPart(), again.Get());

  // Merging goes by equal inputs; a released input merges with none.
  const auto sameInput =
      internal::CDefaultNavigationLocationProvider(again.Get()).CreateNavigationLocation();
  const auto otherInput =
      internal::CDefaultNavigationLocationProvider(c.Get()).CreateNavigationLocation();
  // The two locations hold different input objects of the same name, and merging asks for
  // equality, not identity.
  EXPECT_TRUE(sameInput->MergeInto(location.Get()));
  EXPECT_FALSE(otherInput->MergeInto(location.Get()));
  sameInput->ReleaseState();
  // Tried in both directions, since either side may be the one without an input.
  EXPECT_FALSE(sameInput->MergeInto(location.Get()));
  EXPECT_FALSE(location->MergeInto(sameInput.Get()));
  location->Dispose();
  // The second call must find nothing left to do.
  location->Dispose();
}

TEST_F(HistoryActionsTest, ALocationDroppedWithoutDisposeLeavesNoListenerBehind) {
  const auto a = Open(u"A");
  const auto b = Open(u"B");
  {
    // The provider ends with the statement and the location with the scope. Nobody calls Dispose,
    // so the destructor alone has to take the listener off the page.
    const auto dropped =
        internal::CDefaultNavigationLocationProvider(a.Get()).CreateNavigationLocation();
  }
  // The page tells its part listeners of the close: a freed one would be
  // called here.
  EXPECT_TRUE(page->CloseEditor(a.Get(), false));
  EXPECT_TRUE(page->CloseEditor(b.Get(), false));
}

// Disposed, a location no longer hears its editor close, so it must not
// answer that editor afterwards (it would be freed).
TEST_F(HistoryActionsTest, ADisposedLocationAnswersNoEditor) {
  const auto a = Open(u"A");
  const auto b = Open(u"B");
  const sgutil::TMngPointer<INavigationLocation> location =
      internal::CDefaultNavigationLocationProvider(a.Get()).CreateNavigationLocation();
  auto* base = dynamic_cast<CNavigationLocation*>(location.Get());
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(base->GetEditorPart(), a.Get());
  location->Dispose();
  // The editor is still open here: the location gives it up on Dispose and does not wait for the
  // close.
  EXPECT_EQ(base->GetEditorPart(), nullptr);
  ASSERT_TRUE(page->CloseEditor(a.Get(), false));
  EXPECT_EQ(base->GetEditorPart(), nullptr);
  const auto again = Open(u"A");  // nor is an editor of its input taken up
  EXPECT_EQ(base->GetEditorPart(), nullptr);
}

// Counts its runs: the copy handler of an editor.
class CCopyHandler : public CAction {
 public:
  CCopyHandler() : CAction(u"copy") {}
  void Run() override { ++runs; }
  int runs = 0;
};

// Two real windows, each with its own Back and Copy registered with its
// bars; the first closes through its frame (its bars dispose its actions):
// those of the second act on the second window's page.
TEST_F(HistoryActionsTest, AfterTheFirstOfTwoWindowsClosedBackAndCopyActOnTheSecondsPage) {
  const sgutil::TMngPointer<IWorkbenchWindow> second =
      CPlatformUI::GetWorkbench()->OpenWorkbenchWindow(nullptr);
  ASSERT_NE(second.Get(), nullptr);
  ASSERT_NE(second.Get(), window.Get());
  struct SWindowActions {
    sgutil::TMngPointer<IAction> back;
    sgutil::TMngPointer<IAction> copy;
  };
  // These actions go to the bars of their window and not into the fixture's list, so closing the
  // window is what disposes them.
  const auto actionsOf = [](IWorkbenchWindow* each) {
    SWindowActions actions{CActionFactory::Find(u"backwardHistory")->Create(each),
                           CActionFactory::Find(u"copy")->Create(each)};
    auto* bars = dynamic_cast<internal::CWorkbenchWindow*>(each)->GetActionBarConfigurer().Get();
    bars->RegisterGlobalAction(actions.back);
    bars->RegisterGlobalAction(actions.copy);
    return actions;
  };
  const SWindowActions first = actionsOf(window.Get());
  const SWindowActions mine = actionsOf(second.Get());
  EXPECT_NE(first.back.Get(), mine.back.Get());
  EXPECT_NE(first.copy.Get(), mine.copy.Get());

  // Places in the first window too, so that its Back would have somewhere
  // to go.
  MarkPlaces(2);
  // Read before the close, because the window can't be asked for its frame afterwards.
  const platform::WindowHandle firstFrame = window->GetShell()->GetHandle();
  // Sent, not posted: the frame is gone when the call returns.
  platform::SendMessage(firstFrame, platform::kWmClose, 0, 0);
  ASSERT_FALSE(platform::IsWindow(firstFrame));

  auto* secondPage = dynamic_cast<internal::CWorkbenchPage*>(second->GetActivePage().Get());
  ASSERT_NE(secondPage, nullptr);
  // Does for the second window's page what MarkPlaces does for the first: the editor is opened and
  // its place becomes the current one.
  const auto open = [&](const std::u16string& name) {
    const auto editor = secondPage->OpenEditor(
        sgutil::TMngPointer<IEditorInput>(new CHistoryTestInput(name)), kHistoryTestEditor);
    secondPage->GetNavigationHistory().MarkLocation(editor.Get());
    return editor;
  };
  const auto genesis = open(u"Genesis");
  const sgutil::TMngPointer<CCopyHandler> handler(new CCopyHandler());
  // Set on the bars of the Genesis editor's site only, so Copy can reach it only after Back has
  // made that editor active.
  genesis->GetEditorSite()->GetActionBars()->SetGlobalActionHandler(
      u"copy", sgutil::TMngPointer<IAction>(handler));
  const auto exodus = open(u"Exodus");
  ASSERT_TRUE(mine.back->IsEnabled());
  // From Exodus at index 1 back to Genesis at index 0; the move is posted, so it happens in the
  // dispatch that follows.
  mine.back->Run();
  CDisplay::GetDefault()->DispatchPending();
  auto* shown = dynamic_cast<IEditorPart*>(secondPage->GetActivePart().Get());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetEditorInput()->GetName(), u"Genesis");
  EXPECT_EQ(shown, genesis.Get());
  EXPECT_EQ(secondPage->GetNavigationHistory().GetActiveIndex(), 0);
  ASSERT_TRUE(mine.copy->IsEnabled());
  mine.copy->Run();
  // Copy found the handler through the second window's active editor.
  EXPECT_EQ(handler->runs, 1);
  // The first window's actions are gone with its bars: they act on nothing.
  first.back->Run();
  first.copy->Run();
  CDisplay::GetDefault()->DispatchPending();
  EXPECT_EQ(handler->runs, 1);
  // Neither the count nor the index may move, or a disposed action would have reached into the
  // other window.
  EXPECT_EQ(secondPage->GetNavigationHistory().GetActiveIndex(), 0);
  platform::SendMessage(second->GetShell()->GetHandle(), platform::kWmClose, 0, 0);
}

// Quit asks the active window to close, as the user's close would: the
// request is posted, and the window goes once it is taken.
TEST_F(HistoryActionsTest, QuitPostsTheCloseToTheActiveWindow) {
  // Keeps the page object alive beyond its window, so that it can still be asked whether it was
  // closed.
  const sgutil::TMngPointer<IWorkbenchPage> held = window->GetActivePage();
  const platform::WindowHandle frame = window->GetShell()->GetHandle();
  Make(u"quit")->Run();
  EXPECT_TRUE(platform::IsWindow(frame)) << "posted, not sent";
  platform::Message message;
  // Takes the posted close out of the queue and hands it to the frame, as the main loop would.
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
  EXPECT_FALSE(platform::IsWindow(frame));
  EXPECT_TRUE(dynamic_cast<internal::CWorkbenchPage*>(held.Get())->IsClosed());
}

// A page of the preferences that shows nothing.
class CBlankPreferencePage : public CPreferencePage {
 public:
  explicit CBlankPreferencePage(std::u16string title) : m_title(std::move(title)) {}
  bool IsValid() override { return true; }
  bool PerformOk() override { return true; }
  bool PerformCancel() override { return true; }
  void SetContainer(IPreferencePageContainer*) override {}
  void CreateControl(ext::win32::CWin32Composite&) override {}
  std::u16string GetTitle() override { return m_title; }
  void SetVisible(bool) override {}
  void PerformApply() override {}

 private:
  std::u16string m_title;
};

// The preferences command shows the registered pages, each under its
// category, in a dialog over the active window.
TEST_F(HistoryActionsTest, ThePreferencesCommandShowsTheRegisteredPagesOverTheActiveWindow) {
  auto* pages = ext::CPreferencePagesExtensions::GetInstance();
  // The empty second argument makes this page a root; the next page names this one's id and so
  // hangs below it.
  pages->RegisterPage(u"t.pages.reading", u"",
                      sgutil::TMngPointer<IPreferencePage>(new CBlankPreferencePage(u"Lesen")));
  pages->RegisterPage(u"t.pages.fonts", u"t.pages.reading",
                      sgutil::TMngPointer<IPreferencePage>(new CBlankPreferencePage(u"Schriften")));
  std::vector<std::u16string> roots;
  std::u16string underReading;
  platform::WindowHandle owner = platform::kNoWindow;
  // The command shows a modal dialog and returns only after it has closed, so everything about it
  // is gathered in this callback, which has to be ready beforehand.
  const testsupport::CWindowDriver driver(
      CPreferenceDialog::kTitle, [&](platform::WindowHandle shown) {
        auto* dialog =
            dynamic_cast<CPreferenceDialog*>(sgctls::controls::CControl::FromHandle(shown));
        // Another kind of window with the same title is left alone.
        if (dialog == nullptr) return;
        owner = platform::GetWindow(shown, platform::kGwOwner);
        sgctls::controls::CTreeCtrl& tree = *dialog->GetTreeCtrl();
        for (const sgctls::controls::TreeItem item : tree.GetRootItems()) {
          roots.push_back(tree.GetItemText(item));
          if (tree.GetItemText(item) == u"Lesen")
            underReading = tree.GetItemText(tree.GetChildItem(item));
        }
        // Posted, so the callback ends before the dialog begins to close.
        platform::PostMessage(shown, platform::kWmClose, 0, 0);
      });
  Make(u"preferences")->Run();
  // Without this check, an empty list of roots would satisfy the one that a nested page is not
  // among them.
  ASSERT_TRUE(testsupport::CWindowDriver::Seen());
  EXPECT_NE(std::find(roots.begin(), roots.end(), u"Lesen"), roots.end());
  EXPECT_EQ(std::find(roots.begin(), roots.end(), u"Schriften"), roots.end())
      << "a page of a category";
  EXPECT_EQ(underReading, u"Schriften");
  EXPECT_EQ(owner, window->GetShell()->GetHandle());
}

TEST_F(HistoryActionsTest, SaveAllSavesTheModifiedEditorsWithoutAsking) {
  // Both editors are made while the flag is set and keep their modified state after it is cleared.
  g_historyEditorsDirty = true;
  const auto a = Open(u"A");
  const auto b = Open(u"B");
  g_historyEditorsDirty = false;
  const auto saveAll = Make(u"saveAll");
  EXPECT_EQ(saveAll->GetActionDefinitionId(), u"org.eclipse.ui.file.saveAll");
  // No driver stands by to answer a question, so a box asking about the changes would hold the
  // test up here.
  saveAll->Run();
  EXPECT_FALSE(dynamic_cast<ISaveablePart*>(a.Get())->IsDirty());
  EXPECT_FALSE(dynamic_cast<ISaveablePart*>(b.Get())->IsDirty());
}

TEST_F(HistoryActionsTest, CloseOthersAndCloseAllSavedCloseThroughThePage) {
  const auto a = Open(u"A");
  g_historyEditorsDirty = true;
  // Only B is opened while the flag is set, so it is the one editor with unsaved changes.
  const auto b = Open(u"B");
  g_historyEditorsDirty = false;
  const auto c = Open(u"C");
  Make(u"closeAllSaved")->Run();  // C is active; A and C are clean
  // The modified editor is the one left, although it was not the active one.
  ASSERT_EQ(page->GetEditorReferences().size(), 1u);
  EXPECT_EQ(page->GetEditorReferences().front()->GetEditor(false).Get(), b.Get());

  const auto d = Open(u"D");
  const auto e = Open(u"E");
  // E was opened last, so D has to be made active: the command keeps the active editor and closes
  // B and E.
  page->SetActiveEditor(d.Get());
  // Clears B's modified state, so that closing it raises no question; the editor ignores the empty
  // monitor.
  dynamic_cast<CHistoryTestEditor*>(b.Get())->DoSave({});
  Make(u"closeOthers")->Run();
  ASSERT_EQ(page->GetEditorReferences().size(), 1u);
  EXPECT_EQ(page->GetEditorReferences().front()->GetEditor(false).Get(), d.Get());
}

}  // namespace historyactions_test
}  // namespace appframework::workbenchtest
