// Editors on the workbench page headless: opening and finding them, the
// reuse of one editor with its prompts, closing with the successor, a
// factory that throws, and Back and Forward of the page's history.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/imagedescriptor.h"
#include "appframework/dialogs/messagebox.h"
#include "appframework/layout/editorsashcontainer.h"
#include "appframework/layout/editorstack.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/editorreference.h"
#include "appframework/parts/workbenchpart.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/display.h"
#include "appframework/widgets/frameworkresourcebundle.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/openeditorrunner.h"
#include "appframework/workbench/workbenchpage.h"
#include "appframework/workbench/workbenchwindow.h"
#include "guiwindow/windowdriver.h"
#include "platform/windows/messagequeue.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace {

// The id under which the fixture registers CPageTestEditor and under which Open asks for it.
constexpr char16_t kPageTestEditor[] = u"t.editor.page";

// The page makes editors through a registered factory that passes no arguments, so a test cannot
// reach an editor before it is constructed. These shared settings tell the next editors how to
// behave and count their saves.
struct SPageEditorSettings {
  bool dirtyWhenMade = false;
  bool throwWhenMade = false;
  bool saveFails = false;
  int saves = 0;
};
// Shared by all the tests in this file; the fixture's constructor sets it back to the defaults.
SPageEditorSettings pageEditorSettings;

class CPageTestInput : public IEditorInput {
 public:
  explicit CPageTestInput(std::u16string name) : name(std::move(name)) {}
  // Two inputs are equal when their names are, so a new input object finds the editor opened with
  // an earlier one. Null or an input of another class makes the cast fail and counts as different.
  bool Equals(IEditorInput* other) override {
    auto* same = dynamic_cast<CPageTestInput*>(other);
    return same != nullptr && same->name == name;
  }
  bool Exists() override { return true; }
  std::u16string GetName() override { return name; }
  std::u16string GetToolTipText() override { return name; }
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  // Without an image the result is an empty pointer, not a descriptor of nothing.
  sgutil::TMngPointer<CImageDescriptor> GetImageDescriptor() override {
    return image.Get() != nullptr ? CImageDescriptor::CreateFromImage(image)
                                  : sgutil::TMngPointer<CImageDescriptor>();
  }
  std::u16string name;
  sgutil::TMngPointer<CImage> image;
};

class CPageTestEditor : public CWorkbenchPart, public IEditorPart {
 public:
  // The setting is read once, at construction. Changing it later affects only editors made after
  // that, which is how one test gets a modified editor beside a clean one.
  CPageTestEditor() : m_dirty(pageEditorSettings.dirtyWhenMade) {
    // Stands for a part whose making fails: the exception leaves the constructor and passes
    // through the factory to the page.
    if (pageEditorSettings.throwWhenMade) throw std::runtime_error("no editor today");
  }
  void Init(const sgutil::TMngPointer<IEditorSite>& site,
            const sgutil::TMngPointer<IEditorInput>& input) override {
    SetSite(site);
    m_input = input;
    // The input must be a CPageTestInput, as the cast is not checked. Its name becomes the part's
    // name, by which Names and the event log identify editors.
    SetPartName(dynamic_cast<CPageTestInput*>(input.Get())->name);
  }
  void CreatePartControl(ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<IEditorSite> GetEditorSite() override {
    return GetSite().DynamicCast<IEditorSite>();
  }
  // A failing save throws nothing; it shows only in the editor staying modified. The counter rises
  // with each attempt, whether or not it succeeds.
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {
    ++pageEditorSettings.saves;
    if (!pageEditorSettings.saveFails) m_dirty = false;
  }
  void DoSaveAs() override {}
  bool IsDirty() override { return m_dirty; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return true; }

 private:
  sgutil::TMngPointer<IEditorInput> m_input;
  bool m_dirty;
};

// Answers the prompts from a script and keeps what they asked.
class CScriptedPrompter : public internal::ISavePrompter {
 public:
  uint32_t Ask(platform::WindowHandle, const std::u16string& title, const std::u16string& message,
               uint32_t style) override {
    // Both kinds of prompt come through this one method. The question asked when an editor is to
    // make way is recognised by the framework's note in its message; anything else is logged as a
    // save prompt.
    const bool reuse =
        message.find(internal::win32::FrameworkText(u"CLOSE_EDITOR_AUTOMATICALLY_NOTE")) !=
        std::u16string::npos;
    asked.push_back(Narrow(title) + "|" + (reuse ? "reuse" : "save"));
    styles.push_back(style);
    messages.push_back(message);
    // An empty script answers 0, which is not one of the buttons the tests use. The prompt has
    // been recorded by then, so a test can still notice a question it did not expect.
    if (answers.empty()) return 0;
    const uint32_t answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // Taken from the front, one for each prompt. Answers left over stay here until the test replaces
  // them.
  std::deque<uint32_t> answers;
  std::vector<std::string> asked;
  std::vector<uint32_t> styles;
  std::vector<std::u16string> messages;
};

// Logs the opening and closing of editors by their names.
class CEditorEvents : public IPartListener2 {
 public:
  void PartActivated(IWorkbenchPartReference*) override {}
  void PartBroughtToTop(IWorkbenchPartReference*) override {}
  void PartClosed(IWorkbenchPartReference* reference) override { Told("closed", reference); }
  void PartDeactivated(IWorkbenchPartReference*) override {}
  void PartHidden(IWorkbenchPartReference*) override {}
  void PartOpened(IWorkbenchPartReference* reference) override { Told("opened", reference); }
  void PartInputChanged(IWorkbenchPartReference*) override {}
  void PartVisible(IWorkbenchPartReference*) override {}
  Log log;

 private:
  void Told(const char* what, IWorkbenchPartReference* reference) {
    // A reference that yields no part, or one without the second part interface, is logged as "?".
    const auto part = reference->GetPart(false).DynamicCast<IWorkbenchPart2>();
    log.push_back(std::string(what) + " " +
                  (part.Get() != nullptr ? Narrow(part->GetPartName()) : "?"));
  }
};

// Fixture for editors on a page without a display. Prompts go to the scripted prompter instead of
// a message box, and the opening and closing of editors is logged by name.
class WorkbenchPageEditorsTest : public WorkbenchTest {
 protected:
  WorkbenchPageEditorsTest() {
    pageEditorSettings = {};
    auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
    // The registry is a single instance that outlives the test, so the editor is registered only
    // when its id has no name yet.
    if (parts->GetName(kPageTestEditor).empty()) {
      parts->RegisterPart(
          kPageTestEditor, u"Editor", u"",
          ext::CWorkbenchPartExtensions::Instantiator(
              new ext::TDynamicInstantiatorImpl<CPageTestEditor, IWorkbenchPart>()));
    }
    CPlatformUI::CreateWorkbench(nullptr, advisor);
    window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
    page = dynamic_cast<internal::CWorkbenchPage*>(window->GetActivePage().Get());
    page->SetSavePrompter(&prompter);
    page->AddPartListener(static_cast<IPartListener2*>(&parts2));
  }
  ~WorkbenchPageEditorsTest() override {
    // The listener and the prompter are members of this fixture and the page has plain pointers to
    // them, so both are withdrawn before they are destroyed.
    page->RemovePartListener(static_cast<IPartListener2*>(&parts2));
    page->SetSavePrompter(nullptr);
  }

  // Each call makes a new input, so an open editor is found again through Equals and not by the
  // identity of the input.
  sgutil::TMngPointer<IEditorPart> Open(const std::u16string& name) {
    return page->OpenEditor(sgutil::TMngPointer<IEditorInput>(new CPageTestInput(name)),
                            kPageTestEditor);
  }
  // Names of the open editors in the order of the page's references, with "?" for a reference that
  // has no editor.
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    for (const auto& reference : page->GetEditorReferences()) {
      names.push_back(reference->GetEditor(false).Get() != nullptr
                          ? reference->GetEditor(false)->GetPartName()
                          : u"?");
    }
    return names;
  }
  // With true, a new editor takes the place of the open one; with false, editors accumulate. Tests
  // that never call this run with the limit.
  void SetEditorLimit(bool one) {
    CScopedPreferenceStore store(sgutil::TMngPointer<IScopeContext>(new CInstanceScope()),
                                 u"org.eclipse.ui.workbench", u"org.eclipse.ui.workbench");
    store.SetValue(u"REUSE_OPEN_EDITORS", one);
  }

  sgutil::TMngPointer<IWorkbenchWindow> window;
  // A plain pointer: the window holds the page.
  internal::CWorkbenchPage* page = nullptr;
  CScriptedPrompter prompter;
  CEditorEvents parts2;
};

TEST_F(WorkbenchPageEditorsTest, OpeningFindsAnOpenEditorByInputOrByIdAndElseOpensOne) {
  const auto a = Open(u"A");
  ASSERT_NE(a.Get(), nullptr);
  EXPECT_EQ(page->GetActiveEditor().Get(), a.Get());
  EXPECT_EQ(Open(u"A").Get(), a.Get());  // found by its input
  // Matching by id alone returns the open editor although the input differs. The editor keeps its
  // input, so the list of names still reads A.
  const auto byId = page->OpenEditor(sgutil::TMngPointer<IEditorInput>(new CPageTestInput(u"B")),
                                     kPageTestEditor, true, internal::CWorkbenchPage::kMatchId);
  EXPECT_EQ(byId.Get(), a.Get());  // the active editor of the id, input unchanged
  EXPECT_EQ(Names(), std::vector<std::u16string>{u"A"});
  EXPECT_EQ(page->FindEditorById(u"other.id").Get(), nullptr);
  CPageTestInput sameAsA(u"A");
  EXPECT_EQ(page->FindEditor(&sameAsA).Get(), a.Get());
}

TEST_F(WorkbenchPageEditorsTest, ANewEditorStartsWithItsInputsNameAndImage) {
  auto* input = new CPageTestInput(u"Genesis");
  // Set before the editor is opened, since the title image is taken from the input. The pointer
  // copied below lets the test compare images without going back to the input.
  input->image.Reset(new CImage());
  const sgutil::TMngPointer<CImage> image = input->image;
  const auto editor = page->OpenEditor(sgutil::TMngPointer<IEditorInput>(input), kPageTestEditor);
  ASSERT_NE(editor.Get(), nullptr);
  const auto references = page->GetEditorReferences();
  ASSERT_EQ(references.size(), 1u);
  EXPECT_EQ(
      dynamic_cast<internal::CEditorReference*>(references.front().Get())->GetTitleImage().Get(),
      image.Get());
  EXPECT_EQ(editor->GetSite()->GetRegisteredName(), u"Genesis");
}

TEST_F(WorkbenchPageEditorsTest, ReuseOpensTheNewEditorBeforeClosingACleanOne) {
  Open(u"A");
  parts2.log.clear();
  const auto b = Open(u"B");
  EXPECT_EQ(Names(), std::vector<std::u16string>{u"B"});
  // The new editor is opened first and the old one closed after it, so the page is not left
  // without an editor in between.
  EXPECT_EQ(parts2.log, (Log{"opened B", "closed A"}));
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(page->GetActiveEditor().Get(), b.Get());
}

TEST_F(WorkbenchPageEditorsTest, AModifiedEditorIsOfferedForSavingBeforeItMakesWay) {
  struct SCase {
    std::deque<uint32_t> answers;
    std::vector<std::string> asked;
    std::vector<std::u16string> open;
    int saves;
  };
  // The prompt's title is the framework's text.
  const std::string reuse =
      Narrow(internal::win32::FrameworkText(u"CLOSE_EDITOR_AUTOMATICALLY_TITLE")) + "|reuse";
  // Traced for Yes: A is modified, so opening B asks once, DoSave runs once, A closes and B is
  // left alone. With No, A closes unsaved and the count stays 0. No case asks a second time when A
  // is closed.
  const std::vector<SCase> cases = {
      {{kButtonNo}, {reuse}, {u"B"}, 0},
      {{kButtonYes}, {reuse}, {u"B"}, 1},
      // Cancel opens B beside A and keeps both, without asking again; a
      // second answer left in the script stays unused.
      {{kButtonCancel, kButtonCancel}, {reuse}, {u"A", u"B"}, 0},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(::testing::PrintToString(each.asked));
    // Clears what the case before left open, which after Cancel is two editors. With false the
    // page does not ask about saving.
    page->CloseAllEditors(false);
    pageEditorSettings.dirtyWhenMade = true;
    Open(u"A");
    // Switched off between the two calls, so A is modified and B is clean.
    pageEditorSettings.dirtyWhenMade = false;
    pageEditorSettings.saves = 0;
    prompter.asked.clear();
    prompter.answers = each.answers;
    Open(u"B");
    EXPECT_EQ(prompter.asked, each.asked);
    EXPECT_EQ(Names(), each.open);
    EXPECT_EQ(pageEditorSettings.saves, each.saves);
  }
}

TEST_F(WorkbenchPageEditorsTest, WithoutALimitEditorsAccumulateAndClosingActivatesTheNext) {
  SetEditorLimit(false);
  const auto a = Open(u"A");
  const auto b = Open(u"B");
  const auto c = Open(u"C");
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"A", u"B", u"C"}));
  // With A, B and C open, closing B passes activation to C, which follows it. C is then the last
  // of A and C, so closing it goes round to A.
  page->SetActiveEditor(b.Get());
  EXPECT_TRUE(page->CloseEditor(b.Get(), true));
  EXPECT_EQ(page->GetActiveEditor().Get(), c.Get());
  EXPECT_TRUE(page->CloseEditor(c.Get(), true));
  EXPECT_EQ(page->GetActiveEditor().Get(), a.Get());  // after the last comes the first
  EXPECT_TRUE(page->CloseEditor(a.Get(), true));
  EXPECT_EQ(page->GetActiveEditor().Get(), nullptr);
  EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(WorkbenchPageEditorsTest, ActivatingAnotherEditorShowsItAndMakesItsPlaceTheCurrentOne) {
  SetEditorLimit(false);
  auto& history = page->GetNavigationHistory();
  // Places are marked for A and B only: the history has A at 0 and B at 1, while C is open without
  // a place.
  const auto a = Open(u"A");
  history.MarkLocation(a.Get());
  const auto b = Open(u"B");
  history.MarkLocation(b.Get());
  const auto c = Open(u"C");
  ASSERT_EQ(Names(), (std::vector<std::u16string>{u"A", u"B", u"C"}));
  // The part selected in the editor stack. Comparing it with tabOf shows that the visible tab
  // follows the active editor.
  const auto selected = [&] {
    return page->GetEditorArea()->GetEditorStack()->GetSite()->GetSelectedPart();
  };
  // Finds the tab of an editor through the page's references; null if no reference has that
  // editor.
  const auto tabOf = [&](const sgutil::TMngPointer<IEditorPart>& editor) -> IPresentablePart* {
    for (const auto& reference : page->GetEditorReferences()) {
      if (reference->GetEditor(false).Get() == editor.Get()) {
        return dynamic_cast<internal::CEditorReference*>(reference.Get())
            ->GetPresentablePart()
            .Get();
      }
    }
    return nullptr;
  };

  struct SStep {
    const char* what;
    std::function<void()> act;
    sgutil::TMngPointer<IEditorPart> shown;
    int32_t current;
  };
  // The steps build on each other and must run in this order. Activating C gives index 2, one past
  // the entries for A and B. Marking C then fills index 2, and Backward goes from there to 1,
  // which is B. At index 0 there is nothing to go back to.
  const SStep steps[] = {
      {"activate A", [&] { page->Activate(a.Get()); }, a, 0},
      {"open B again", [&] { Open(u"B"); }, b, 1},
      // C has no place yet: no current entry, Back leads to B's place.
      {"activate C", [&] { page->Activate(c.Get()); }, c, 2},
      {"mark in C, then Back",
       [&] {
         history.MarkLocation(c.Get());
         history.Backward();
       },
       b, 1},
  };
  for (const SStep& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(page->GetActiveEditor().Get(), step.shown.Get());
    EXPECT_EQ(page->GetActivePart().Get(), static_cast<IWorkbenchPart*>(step.shown.Get()));
    EXPECT_EQ(selected(), tabOf(step.shown));
    EXPECT_EQ(history.GetActiveIndex(), step.current);
    EXPECT_EQ(history.CanBackward(), step.current > 0);
  }
  // The three marked places. Activating editors moves the current index but adds no entries.
  EXPECT_EQ(history.GetSize(), 3);
}

TEST_F(WorkbenchPageEditorsTest, SavePromptsStopOnCancelAndNameUntitledParts) {
  SetEditorLimit(false);
  pageEditorSettings.dirtyWhenMade = true;
  // An empty name makes the prompt use the framework's text for untitled parts, which is looked
  // for below.
  const auto a = Open(u"");
  prompter.answers = {kButtonCancel};
  // Cancel refuses the closing and the editor stays open.
  EXPECT_FALSE(page->CloseEditor(a.Get(), true));
  EXPECT_EQ(Names().size(), 1u);
  EXPECT_EQ(prompter.styles.back(), kButtonYes | kButtonNo | kButtonCancel | kIconQuestion);
  EXPECT_NE(prompter.messages.back().find(internal::win32::FrameworkText(u"UNTITLED")),
            std::u16string::npos);
  // The user agrees to save, but the editor is still modified afterwards. SaveAllEditors has to
  // judge by that state and not by the answer.
  pageEditorSettings.saveFails = true;
  prompter.answers = {kButtonYes};
  EXPECT_FALSE(page->SaveAllEditors(true));  // the save left it dirty
  pageEditorSettings.saveFails = false;
  // With false the save happens without a question, and this time it clears the modified state, so
  // the closing below can succeed.
  EXPECT_TRUE(page->SaveAllEditors(false));
  EXPECT_FALSE(a.DynamicCast<CPageTestEditor>()->IsDirty());
  EXPECT_TRUE(page->CloseAllEditors(true));
  EXPECT_TRUE(page->GetEditorReferences().empty());
}

TEST_F(WorkbenchPageEditorsTest, AnEditorThatCannotBeMadeLeavesThePageUnchanged) {
  SetEditorLimit(false);
  const auto a = Open(u"A");
  pageEditorSettings.throwWhenMade = true;
  // The factory's exception reaches the caller of OpenEditor. No reference for B may remain, and A
  // stays the active editor.
  EXPECT_ANY_THROW(Open(u"B"));
  EXPECT_EQ(Names(), std::vector<std::u16string>{u"A"});
  EXPECT_EQ(page->GetActiveEditor().Get(), a.Get());
}

TEST_F(WorkbenchPageEditorsTest, BackAndForwardReopenAnEditorTheReuseClosed) {
  auto& history = page->GetNavigationHistory();
  const auto a = Open(u"A");
  history.MarkLocation(a.Get());
  const auto b = Open(u"B");  // A makes way
  history.MarkLocation(b.Get());
  EXPECT_EQ(Names(), std::vector<std::u16string>{u"B"});
  ASSERT_TRUE(history.CanBackward());
  // A was closed when B opened, so going back has to make it anew from the history, and B makes
  // way in its turn.
  history.Backward();
  EXPECT_EQ(Names(), std::vector<std::u16string>{u"A"});
  // Checked after the successful step here and after the failing one below: updates have to be on
  // again even when an exception ends the step.
  EXPECT_TRUE(page->AreUpdatesEnabled());
  EXPECT_TRUE(history.CanForward());
  history.Forward();
  EXPECT_EQ(Names(), std::vector<std::u16string>{u"B"});
  // Moving back and forward adds no entries.
  EXPECT_EQ(history.GetSize(), 2);

  pageEditorSettings.throwWhenMade = true;  // going back fails now
  // The current place is B's and A is closed, so Back has to make an editor, which now throws.
  EXPECT_ANY_THROW(history.Backward());
  EXPECT_TRUE(page->AreUpdatesEnabled());
  pageEditorSettings.throwWhenMade = false;
  // The history still takes new places after the failed step.
  history.MarkLocation(page->GetActiveEditor().Get());
  EXPECT_GE(history.GetSize(), 2);
}

TEST_F(WorkbenchPageEditorsTest, RunnersForOneInputOpenOneEditorAndNoneOnAClosedPage) {
  SetEditorLimit(false);
  // Holds the page beyond its closing, so the last runner is given a closed page and not a
  // destroyed one.
  const sgutil::TMngPointer<IWorkbenchPage> held = window->GetActivePage();
  const sgutil::TMngPointer<IEditorInput> input(new CPageTestInput(u"A"));
  ext::COpenEditorRunner first(input, kPageTestEditor, held);
  ext::COpenEditorRunner second(sgutil::TMngPointer<IEditorInput>(new CPageTestInput(u"A")),
                                kPageTestEditor, held);
  EXPECT_EQ(first.Run(), 0u);
  // Its input is another object with the same name, so the open editor is found. The active input
  // checked below is still the first runner's object.
  second.Run();
  EXPECT_EQ(Names(), std::vector<std::u16string>{u"A"});
  EXPECT_TRUE(ext::IsActiveEditorInput(input.Get()));
  EXPECT_EQ(ext::GetActiveEditorInput().Get(), input.Get());

  ASSERT_TRUE(page->Close());
  ext::COpenEditorRunner late(sgutil::TMngPointer<IEditorInput>(new CPageTestInput(u"B")),
                              kPageTestEditor, held);
  // On a closed page the runner opens nothing.
  late.Run();
  EXPECT_TRUE(page->GetEditorReferences().empty());
  EXPECT_FALSE(ext::IsActiveEditorInput(input.Get()));
}

TEST_F(WorkbenchPageEditorsTest, AHistoryStepQueuedBeforeThePageClosedOpensNothingAfterwards) {
  auto& history = page->GetNavigationHistory();
  const auto a = Open(u"A");
  history.MarkLocation(a.Get());
  const auto b = Open(u"B");  // A makes way
  history.MarkLocation(b.Get());
  ASSERT_TRUE(history.CanBackward());
  // Run only queues the step; it is carried out by DispatchPending. The page is closed between the
  // two, so the queued step meets a closed page.
  history.CreateNavigationAction(-1)->Run();  // queued with the display
  ASSERT_TRUE(page->Close());
  EXPECT_NO_THROW(CDisplay::GetDefault()->DispatchPending());
  EXPECT_TRUE(page->GetEditorReferences().empty());
  EXPECT_EQ(page->GetActiveEditor().Get(), nullptr);
}

// Nobody waits for a queued runner, so what it fails at is shown to the
// user in an error box, and the page stays as it was.
TEST_F(WorkbenchPageEditorsTest, ARunnerThatFailsShowsTheFailureInAnErrorBox) {
  auto& history = page->GetNavigationHistory();
  const auto a = Open(u"A");
  history.MarkLocation(a.Get());
  const auto b = Open(u"B");  // A makes way
  history.MarkLocation(b.Get());
  // Set only after A and B have been opened, so the first editor that fails is the one a runner
  // asks for.
  pageEditorSettings.throwWhenMade = true;

  const std::vector<std::function<void()>> runners = {
      [&] {
        ext::COpenEditorRunner runner(sgutil::TMngPointer<IEditorInput>(new CPageTestInput(u"C")),
                                      kPageTestEditor, window->GetActivePage());
        // The failure is not visible in the result: Run returns 0 here as it does after a
        // successful opening.
        EXPECT_EQ(runner.Run(), 0u);
      },
      [&] {
        history.CreateNavigationAction(-1)->Run();  // queued with the display
        CDisplay::GetDefault()->DispatchPending();
      },
  };
  for (size_t i = 0; i < runners.size(); ++i) {
    SCOPED_TRACE(i);
    // Must exist before the runner starts, because the error box holds up the runner's call until
    // it is closed. The driver looks for a window with the error title and posts it a close
    // message.
    const testsupport::CWindowDriver driver(
        internal::win32::FrameworkText(u"ERROR_TITLE"),
        [](platform::WindowHandle box) { platform::PostMessage(box, platform::kWmClose, 0, 0); });
    EXPECT_NO_THROW(runners[i]());
    EXPECT_TRUE(testsupport::CWindowDriver::Seen());
    // The new editor failed before the old one made way, so B is still open and active under
    // either runner.
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"B"});
    EXPECT_EQ(page->GetActiveEditor().Get(), b.Get());
  }
}

// Closes the editor it is given as soon as another one closes.
class CCompanionCloser : public CEditorEvents {
 public:
  void PartClosed(IWorkbenchPartReference*) override {
    // Does nothing until a companion is set, and nothing again once it has been closed.
    if (companion.Get() == nullptr) return;
    const sgutil::TMngPointer<IEditorReference> closing = companion;
    // Cleared before the call below, because closing the companion brings PartClosed back to this
    // listener, which would otherwise close it again. The local copy keeps the reference alive
    // meanwhile.
    companion = {};
    page->CloseEditorReference(closing, false);
  }
  internal::CWorkbenchPage* page = nullptr;
  sgutil::TMngPointer<IEditorReference> companion;
};

TEST_F(WorkbenchPageEditorsTest, AnEditorAListenerClosesDuringCloseAllIsClosedOnce) {
  SetEditorLimit(false);
  Open(u"A");
  Open(u"B");
  ASSERT_EQ(page->GetEditorReferences().size(), 2u);
  CCompanionCloser closer;
  closer.page = page;
  // The second reference is B. When CloseAllEditors closes A, the listener closes B from within
  // that event, and the page then comes to an editor that is already closed.
  closer.companion = page->GetEditorReferences()[1];
  page->AddPartListener(static_cast<IPartListener2*>(&closer));
  parts2.log.clear();
  EXPECT_TRUE(page->CloseAllEditors(false));
  // The listener lives on this test's stack, so it has to leave the page before the test ends.
  page->RemovePartListener(static_cast<IPartListener2*>(&closer));
  // B appears once although both the listener and the page's own round want to close it.
  EXPECT_EQ(parts2.log, (Log{"closed A", "closed B"}));
  EXPECT_TRUE(page->GetEditorReferences().empty());
}

// Fails whenever it runs.
class CFailingAction : public CAction {
 public:
  CFailingAction() : CAction(u"Scheitern") { SetId(u"t.action.failing"); }
  void Run() override {
    // Counted before the throw, so the test can tell that the action really ran.
    ++runs;
    throw std::runtime_error("the command failed");
  }
  int runs = 0;
};

TEST_F(WorkbenchPageEditorsTest, ACommandThatThrowsStaysInsideTheWindowProcedure) {
  auto* internalWindow = dynamic_cast<internal::CWorkbenchWindow*>(window.Get());
  // The test keeps its own pointer to read the count after the action has been registered.
  const sgutil::TMngPointer<CFailingAction> action(new CFailingAction());
  internalWindow->GetActionBarConfigurer()->RegisterGlobalAction(
      sgutil::TMngPointer<IAction>(action));
  // Ties the command number to the action's id, so that a command message with this number leads
  // to the registered action.
  window->GetShell()->GetCommandMapper().SetActionId(0xE150, u"t.action.failing");
  // SendMessage returns only after the window procedure has handled the command. The exception
  // must be caught inside, as it may not pass through the system's calling code, and the result is
  // 0 all the same.
  EXPECT_EQ(platform::SendMessage(window->GetShell()->GetHandle(), platform::kWmCommand, 0xE150, 0),
            0);
  EXPECT_EQ(action->runs, 1);
  // The window goes on working.
  EXPECT_EQ(Open(u"A")->GetPartName(), u"A");
}

}  // namespace
}  // namespace appframework::workbenchtest
