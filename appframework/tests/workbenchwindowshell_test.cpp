// The main window's frame headless: commands, tool-bar drop-downs and
// context menus run enabled actions only; the display's run-later message
// is ignored whatever it carries; a destruction without an agreed close
// still closes the page with Yes and No prompts; a session end that was
// called off keeps the window working, a real one tears it down once.

#include "appframework/win32/mfcworkbenchwindowshell.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/imenucreator.h"
#include "appframework/dialogs/messagebox.h"
#include "appframework/parts/workbenchpart.h"
#include "appframework/win32/menumanager.h"
#include "appframework/win32/toolbarmanager.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/workbenchpage.h"
#include "appframework/workbench/workbenchwindow.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "sgctls/controls/popupmenu.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace windowshell_test {

namespace controls = sgctls::controls;

constexpr char16_t kShellTestEditor[] = u"t.editor.shell";

// The part registry builds the editors, so a test can't hand them arguments; it sets these shared
// fields before OpenEditor and reads saves afterwards. The fixture's constructor puts the defaults
// back.
struct SShellEditorSettings {
  bool dirty = false;
  int saves = 0;
  bool saveThrows = false;
};
SShellEditorSettings shellEditorSettings;

class CShellTestInput : public IEditorInput {
 public:
  explicit CShellTestInput(std::u16string name) : m_name(std::move(name)) {}
  // Equality goes by name, so two separate objects named A are the same input. A null pointer or
  // an input of another type fails the cast and is unequal.
  bool Equals(IEditorInput* other) override {
    auto* same = dynamic_cast<CShellTestInput*>(other);
    return same != nullptr && same->m_name == m_name;
  }
  bool Exists() override { return true; }
  std::u16string GetName() override { return m_name; }
  std::u16string GetToolTipText() override { return m_name; }
  void* GetAdapter(const std::type_info&) override { return nullptr; }

 private:
  std::u16string m_name;
};

class CShellTestEditor : public CWorkbenchPart, public IEditorPart {
 public:
  // The dirty setting is read once, here; changing it later doesn't reach an editor that is
  // already open.
  CShellTestEditor() : m_dirty(shellEditorSettings.dirty) {}
  void Init(const sgutil::TMngPointer<IEditorSite>& site, const sgutil::TMngPointer<IEditorInput>& input) override {
    SetSite(site);
    m_input = input;
  }
  void CreatePartControl(ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<IEditorSite> GetEditorSite() override { return GetSite().DynamicCast<IEditorSite>(); }
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {
    // Counted before the throw, so a failed save still shows up as one attempt while the editor
    // stays dirty.
    ++shellEditorSettings.saves;
    if (shellEditorSettings.saveThrows) throw std::runtime_error("the disk is full");
    m_dirty = false;
  }
  void DoSaveAs() override {}
  bool IsDirty() override { return m_dirty; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return true; }

 private:
  sgutil::TMngPointer<IEditorInput> m_input;
  bool m_dirty;
};

// Plays the user: gives the preset answer and records the button style of each question, which
// lets a test check both how often it was asked and whether Cancel was offered.
class CShellTestPrompter : public internal::ISavePrompter {
 public:
  uint32_t Ask(platform::WindowHandle, const std::u16string&, const std::u16string&, uint32_t style) override {
    styles.push_back(style);
    return answer;
  }
  uint32_t answer = kButtonNo;
  std::vector<uint32_t> styles;
};

class CCountingAction : public CAction {
 public:
  explicit CCountingAction(const std::u16string& text, int32_t style = kActionStylePushButton)
      : CAction(text, style) {}
  void Run() override { ++runs; }
  int runs = 0;
};

// The id doubles as the action's text.
sgutil::TMngPointer<CCountingAction> NewCountingAction(const std::u16string& id,
                                                       int32_t style = kActionStylePushButton) {
  sgutil::TMngPointer<CCountingAction> action(new CCountingAction(id, style));
  action->SetId(id);
  return action;
}

// A drop-down menu of one entry, built afresh for every showing.
class CShellTestMenuCreator : public IMenuCreator {
 public:
  explicit CShellTestMenuCreator(sgutil::TMngPointer<CCountingAction> entry) : m_entry(std::move(entry)) {}
  void Dispose() override {
    ++disposed;
    m_manager = {};
  }
  // The frame's drop-down calls the overload that takes a window, so this one has no menu to give.
  platform::MenuHandle GetMenu(platform::MenuHandle) override { return platform::kNoMenu; }
  platform::MenuHandle GetMenu(platform::WindowHandle parent) override {
    ++asked;
    // Held in a member beyond the return, because the frame tracks the menu and looks up the
    // chosen entry after this call. It calls Dispose only then, which lets go of the manager.
    m_manager = sgutil::TMngPointer<CMenuManager>(new CMenuManager());
    m_manager->Add(ContributionItemPtr(new CActionContributionItem(sgutil::TMngPointer<IAction>(m_entry))));
    return m_manager->CreateContextMenu(parent);
  }
  int asked = 0;
  int disposed = 0;

 private:
  sgutil::TMngPointer<CCountingAction> m_entry;
  sgutil::TMngPointer<CMenuManager> m_manager;
};

// A dirty view that answers for itself what saving all parts does.
int32_t g_viewAnswer = ISaveablePart2::kSaveDefault;
int g_viewSaves = 0;
bool g_viewDirty = false;

// The registry creates this view too, so it takes its dirty state and its answer from the globals
// above and reports saves through them.
class CAnsweringView : public CTestView, public ISaveablePart2 {
 public:
  CAnsweringView() : CTestView(0x00808080, u"Notes") {}
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {
    ++g_viewSaves;
    g_viewDirty = false;
  }
  void DoSaveAs() override {}
  bool IsDirty() override { return g_viewDirty; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return true; }
  int32_t PromptToSaveOnClose() override { return g_viewAnswer; }
};
constexpr char16_t kAnsweringView[] = u"t.view.answering";

// Keys typed into a menu once it waits, then Escape for what is left.
std::vector<int32_t> g_windowShellKeys;

// Acts when a menu reports that it is idle and posts the queued keys to it. Clearing the queue
// makes the next idle message find it empty and post Escape, so a menu left open can't block the
// test. Returning false leaves each message to its usual handling.
bool WindowShellTypeKeys(uint32_t, platform::WindowHandle window, uint32_t message, platform::WParam,
                         platform::LParam, platform::LResult*) {
  if (message != controls::kWmEnterIdle) return false;
  if (g_windowShellKeys.empty()) platform::PostMessage(window, platform::kWmKeyDown, controls::kVkEscape, 0);
  for (const int32_t key : g_windowShellKeys) platform::PostMessage(window, platform::kWmKeyDown, key, 0);
  g_windowShellKeys.clear();
  return false;
}

class WorkbenchWindowShellTest : public WorkbenchTest {
 protected:
  WorkbenchWindowShellTest() {
    shellEditorSettings = {};
    auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
    // The registry is a single shared instance and may still hold the parts from an earlier test,
    // so an empty name is the sign that a part has yet to be registered.
    if (parts->GetName(kShellTestEditor).empty()) {
      parts->RegisterPart(kShellTestEditor, u"Editor", u"",
                          ext::CWorkbenchPartExtensions::Instantiator(
                              new ext::TDynamicInstantiatorImpl<CShellTestEditor, IWorkbenchPart>()));
    }
    if (parts->GetName(kAnsweringView).empty()) {
      parts->RegisterPart(kAnsweringView, u"Notes", u"",
                          ext::CWorkbenchPartExtensions::Instantiator(
                              new ext::TDynamicInstantiatorImpl<CAnsweringView, IWorkbenchPart>()));
    }
    CPlatformUI::CreateWorkbench(nullptr, advisor);
    window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
    auto* workbenchWindow = dynamic_cast<internal::CWorkbenchWindow*>(window.Get());
    shell = workbenchWindow->GetWindowShell();
    page = window->GetActivePage();
    Page()->SetSavePrompter(&prompter);
    shell->SetMessageHook(&WindowShellTypeKeys);
  }
  ~WorkbenchWindowShellTest() override {
    g_windowShellKeys.clear();
    // The page holds a plain pointer to the prompter member, which is destroyed right after this
    // body and before the base class's destructor runs. It has to be taken out here.
    Page()->SetSavePrompter(nullptr);
  }

  internal::CWorkbenchPage* Page() { return dynamic_cast<internal::CWorkbenchPage*>(page.Get()); }
  // Reads through shell, so it must not be called once the frame has been destroyed.
  platform::WindowHandle Frame() { return shell->GetHandle(); }
  sgutil::TMngPointer<IEditorPart> OpenEditor() {
    return Page()->OpenEditor(sgutil::TMngPointer<IEditorInput>(new CShellTestInput(u"A")), kShellTestEditor);
  }
  // The id fills the low word and the high word stays 0, as for a command that comes from a menu.
  void Command(uint32_t id) { platform::SendMessage(Frame(), platform::kWmCommand, id, 0); }

  sgutil::TMngPointer<IWorkbenchWindow> window;
  sgutil::TMngPointer<IWorkbenchPage> page;
  // Not owned: the shell deletes itself in PostNcDestroy, and from then on this pointer dangles.
  internal::CMFCWorkbenchWindowShell* shell = nullptr;
  CShellTestPrompter prompter;
};

TEST_F(WorkbenchWindowShellTest, CommandsRunTheWindowsOrTheActivePartsActionOnlyWhileItIsEnabled) {
  const auto global = NewCountingAction(u"t.global");
  dynamic_cast<internal::CWorkbenchWindow*>(window.Get())
      ->GetActionBarConfigurer()
      ->RegisterGlobalAction(sgutil::TMngPointer<IAction>(global));
  shell->GetCommandMapper().SetActionId(4001, u"t.global");
  const auto editor = OpenEditor();
  const auto handler = NewCountingAction(u"t.handler");
  // No global action is called t.copy, so the lookup for 4002 falls through to the active part's
  // handler. The editor has to be open and active for that.
  editor->GetEditorSite()->GetActionBars()->SetGlobalActionHandler(u"t.copy", sgutil::TMngPointer<IAction>(handler));
  shell->GetCommandMapper().SetActionId(4002, u"t.copy");

  struct SCase {
    uint32_t command;
    CCountingAction* action;
  };
  for (const SCase& each : {SCase{4001, global.Get()}, SCase{4002, handler.Get()}}) {
    SCOPED_TRACE(each.command);
    Command(each.command);
    EXPECT_EQ(each.action->runs, 1);
    each.action->SetEnabled(false);
    // The second sending must leave the count at 1, since FindActionForCommand gives nothing for a
    // disabled action.
    Command(each.command);
    EXPECT_EQ(each.action->runs, 1);
    EXPECT_EQ(shell->FindActionForCommand(each.command).Get(), nullptr);
  }
  Command(4999);  // mapped to nothing: the default handling
  EXPECT_EQ(global->runs + handler->runs, 2);
}

TEST_F(WorkbenchWindowShellTest, TheArrowOfADropDownButtonShowsTheCreatorsMenuAndRunsTheChosenEnabledEntry) {
  const auto entry = NewCountingAction(u"t.entry");
  const auto back = NewCountingAction(u"t.back", kActionStyleDropDownMenu);
  const sgutil::TMngPointer<CShellTestMenuCreator> creator(new CShellTestMenuCreator(entry));
  back->SetMenuCreator(sgutil::TMngPointer<IMenuCreator>(creator));
  CToolBarManager manager;
  manager.Add(sgutil::TMngPointer<IAction>(back));
  sgctls::CSGToolBar* toolBar = manager.CreateControl(Frame());
  // The frame turns the command into a button index and takes the manager's item at the same
  // index. One button for one item keeps them in step: 5001 is index 0, the back action.
  const uint32_t commands[] = {5001};
  ASSERT_TRUE(toolBar->SetButtons(commands));

  // Sends the notification a tool bar would send for its arrow. SendMessage returns only when the
  // menu has closed, so the local structure outlives its use.
  const auto arrow = [&](uintptr_t id) {
    internal::SNmToolBarDropDown notification;
    notification.header = {toolBar->GetHandle(), id, internal::kTbnDropDown};
    notification.command = 5001;
    platform::SendMessage(Frame(), platform::kWmNotify, id, reinterpret_cast<platform::LParam>(&notification));
  };
  // Down highlights the entry and Return chooses it. They are queued first because arrow doesn't
  // return while the menu is open.
  g_windowShellKeys = {controls::kVkDown, controls::kVkReturn};
  arrow(internal::kFrameToolBarId);
  EXPECT_EQ(creator->asked, 1);
  EXPECT_EQ(creator->disposed, 1);
  EXPECT_EQ(entry->runs, 1);

  // Disabled after the menu was built: chosen, it does not run.
  entry->SetEnabled(false);
  g_windowShellKeys = {controls::kVkDown, controls::kVkReturn};
  arrow(internal::kFrameToolBarId);
  // The button itself is still enabled, so its menu is built a second time; only the entry's own
  // state stops the run.
  EXPECT_EQ(creator->asked, 2);
  EXPECT_EQ(entry->runs, 1);

  // A disabled button shows no menu; another tool bar id is not the frame's.
  back->SetEnabled(false);
  arrow(internal::kFrameToolBarId);
  back->SetEnabled(true);
  // The frame compares the id before it looks at the command, so the creator isn't asked although
  // the button is enabled again.
  arrow(0x1234);
  EXPECT_EQ(creator->asked, 2);
  g_windowShellKeys.clear();
  manager.Dispose();
}

TEST_F(WorkbenchWindowShellTest, TheRunLaterMessageIsIgnoredWhateverItCarries) {
  // The values point at nothing valid, so a handler that followed them would crash. The frame
  // returns 0 without reading either.
  EXPECT_EQ(platform::SendMessage(Frame(), CDisplay::kRunnableMessage, 0xDEADBEEF, 0x1234), 0);
  EXPECT_EQ(platform::SendMessage(Frame(), CDisplay::kRunnableMessage, 0, 0), 0);
  EXPECT_TRUE(platform::IsWindow(Frame()));
}

TEST_F(WorkbenchWindowShellTest, ASessionEndThatWasCalledOffKeepsTheWindowWorking) {
  const auto global = NewCountingAction(u"t.global");
  dynamic_cast<internal::CWorkbenchWindow*>(window.Get())
      ->GetActionBarConfigurer()
      ->RegisterGlobalAction(sgutil::TMngPointer<IAction>(global));
  shell->GetCommandMapper().SetActionId(4001, u"t.global");
  // A zero wParam says that the session goes on. The frame then closes and tears down nothing, so
  // the command mapped above still finds its action.
  platform::SendMessage(Frame(), internal::kWmEndSession, 0, 0);
  Command(4001);
  EXPECT_EQ(global->runs, 1);
  EXPECT_FALSE(Page()->IsClosed());
  EXPECT_NE(window->GetActivePage().Get(), nullptr);
  platform::UpdateWindow(Frame());
}

TEST_F(WorkbenchWindowShellTest, ARealSessionEndClosesThePageAndTearsDownOnceBeforeTheDestruction) {
  shellEditorSettings.dirty = true;
  OpenEditor();
  prompter.answer = kButtonYes;
  auto* workbenchWindow = dynamic_cast<internal::CWorkbenchWindow*>(window.Get());
  // A nonzero wParam closes the page and disposes the window's contents at once, while the frame
  // itself lives on until DestroyWindow below.
  platform::SendMessage(Frame(), internal::kWmEndSession, 1, 0);
  EXPECT_TRUE(Page()->IsClosed());
  EXPECT_EQ(shellEditorSettings.saves, 1);
  ASSERT_EQ(prompter.styles.size(), 1u);
  // The session can't be held up, so the page is told to prompt without Cancel before it closes.
  EXPECT_EQ(prompter.styles[0] & kButtonCancel, 0u);
  EXPECT_EQ(workbenchWindow->GetActionBarConfigurer().Get(), nullptr);
  EXPECT_EQ(window->GetActivePage().Get(), nullptr);
  // The destroy message goes through the same close and teardown steps, but the flags set by the
  // session end make both return at once. What is left is that the window lets go of its shell.
  platform::DestroyWindow(Frame());
  EXPECT_EQ(workbenchWindow->GetWindowShell(), nullptr);
  EXPECT_EQ(prompter.styles.size(), 1u);  // nothing asked twice
}

TEST_F(WorkbenchWindowShellTest, ADestructionWithoutAnAgreedCloseAsksYesOrNoAndClosesThePage) {
  for (const uint32_t answer : {kButtonYes, kButtonNo}) {
    SCOPED_TRACE(answer);
    // Each round in a window of its own.
    if (answer == kButtonNo) {
      // The first round destroyed the frame, so shell dangles by now. The old page gives up the
      // prompter, the workbench is shut down and released, and window, shell and page are all
      // fetched anew before Page or Frame is used again.
      Page()->SetSavePrompter(nullptr);
      CPlatformUI::Shutdown(advisor);
      CPlatformUI::ReleaseForNextTest();
      CPlatformUI::CreateWorkbench(nullptr, advisor);
      window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
      shell = dynamic_cast<internal::CWorkbenchWindow*>(window.Get())->GetWindowShell();
      page = window->GetActivePage();
      Page()->SetSavePrompter(&prompter);
    }
    // The third field isn't given and so is false: saves succeed here.
    shellEditorSettings = {true, 0};
    prompter.styles.clear();
    prompter.answer = answer;
    OpenEditor();
    // Destroying the frame directly skips the close message, so nobody has agreed to a close when
    // the destroy message arrives.
    platform::DestroyWindow(Frame());
    ASSERT_EQ(prompter.styles.size(), 1u);
    EXPECT_EQ(prompter.styles[0] & kButtonCancel, 0u);
    // Yes gives one save and No gives none; the page is closed and empty after either.
    EXPECT_EQ(shellEditorSettings.saves, answer == kButtonYes ? 1 : 0);
    EXPECT_TRUE(Page()->IsClosed());
    EXPECT_TRUE(Page()->GetEditorReferences().empty());
  }
}

TEST_F(WorkbenchWindowShellTest, ASaveThatThrowsDuringTheDestructionStillLetsTheWindowForgetItsFrame) {
  shellEditorSettings.dirty = true;
  shellEditorSettings.saveThrows = true;
  OpenEditor();
  prompter.answer = kButtonYes;
  auto* workbenchWindow = dynamic_cast<internal::CWorkbenchWindow*>(window.Get());
  // An exception that escapes the page's Close is swallowed in ClosePageWithoutCancel. Otherwise
  // WindowProc would catch it further out, and the teardown and the window's release of the shell
  // would be skipped.
  platform::DestroyWindow(Frame());
  EXPECT_EQ(shellEditorSettings.saves, 1);
  // The frame is gone: the window must not hold it any more.
  EXPECT_EQ(workbenchWindow->GetWindowShell(), nullptr);
  EXPECT_EQ(workbenchWindow->GetActionBarConfigurer().Get(), nullptr);
}

TEST_F(WorkbenchWindowShellTest, ARefusedCloseKeepsTheWindowAndAnAgreedOneDestroysIt) {
  shellEditorSettings.dirty = true;
  OpenEditor();
  prompter.answer = kButtonCancel;
  // Cancel makes the window's Close return false, so the frame never gets to DestroyWindow.
  platform::SendMessage(Frame(), platform::kWmClose, 0, 0);
  EXPECT_TRUE(platform::IsWindow(Frame()));
  EXPECT_FALSE(shell->IsClosed());
  EXPECT_FALSE(Page()->IsClosed());

  prompter.answer = kButtonNo;
  // Copied beforehand, because the shell behind Frame is deleted during the next message.
  const platform::WindowHandle frame = Frame();
  platform::SendMessage(frame, platform::kWmClose, 0, 0);
  EXPECT_FALSE(platform::IsWindow(frame));
  EXPECT_TRUE(Page()->IsClosed());
  // One prompt was refused and one was answered No. The agreed close marks the shell closed before
  // it destroys the frame, so the destroy message doesn't prompt a third time.
  EXPECT_EQ(prompter.styles.size(), 2u);  // the destruction asks nothing more
}

TEST_F(WorkbenchWindowShellTest, AViewThatAnswersForItselfIsSavedSkippedStoppedAtOrAsked) {
  // For each answer of the view: what SaveAllEditors returns, how often the view is saved and how
  // often the prompter is asked. Only cancelling makes the result false.
  struct SCase {
    int32_t answer;
    bool result;
    int saves;
    size_t prompts;
  };
  const SCase cases[] = {
      {ISaveablePart2::kSaveYes, true, 1, 0},
      {ISaveablePart2::kSaveNo, true, 0, 0},
      {ISaveablePart2::kSaveCancel, false, 0, 0},
      {ISaveablePart2::kSaveDefault, true, 1, 1},  // the page asks; Yes saves
  };
  prompter.answer = kButtonYes;
  ASSERT_NE(Page()->ShowView(kAnsweringView).Get(), nullptr);
  for (const SCase& each : cases) {
    SCOPED_TRACE(each.answer);
    // Set again each round, since a save in an earlier round clears it and a clean view would have
    // nothing to save.
    g_viewDirty = true;
    g_viewAnswer = each.answer;
    g_viewSaves = 0;
    prompter.styles.clear();
    EXPECT_EQ(Page()->SaveAllEditors(true), each.result);
    EXPECT_EQ(g_viewSaves, each.saves);
    EXPECT_EQ(prompter.styles.size(), each.prompts);
  }
  // The fixture resets the editor settings but not the view's globals, so a view left dirty would
  // carry over into the teardown and later tests.
  g_viewDirty = false;
}

}  // namespace windowshell_test
}  // namespace appframework::workbenchtest
