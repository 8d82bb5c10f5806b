// The main window's frame headless: commands, tool-bar drop-downs and
// context menus run enabled actions only; the display's run-later message
// is ignored whatever it carries; a destruction without an agreed close
// still closes the page with Yes and No prompts; a session end that was
// called off keeps the window working, a real one tears it down once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/actiondelegate.h"
#include "appframework/actions/groupmarker.h"
#include "appframework/actions/imenucreator.h"
#include "appframework/dialogs/messagebox.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "appframework/nativewindow/mfcworkbenchwindowshell.h"
#include "appframework/nativewindow/toolbarmanager.h"
#include "appframework/parts/workbenchpart.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/actionbarconfigurer.h"
#include "appframework/workbench/iapplication.h"
#include "appframework/workbench/workbenchpage.h"
#include "appframework/workbench/workbenchwindow.h"
#include "platform/files/locations.h"
#include "platform/processes/messageport.h"
#include "platform/processes/thread.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/popupmenu.h"
#include "workbenchfixture.h"

namespace appframework::workbenchtest {
namespace windowshell_test {

namespace controls = sgctls::controls;

// Sends window messages to a real main frame and checks what counting actions, editors, views and
// delegates noted. The fixture creates the global workbench, takes window, shell and page from it,
// and installs a prompter that answers save questions and a hook that types into menus. Editors
// and views are made by the part registry, so tests steer them through globals, which must be set
// before the editor opens or the menu shows. Tests that destroy the frame keep window and page and
// read the closed state from them.
constexpr char16_t kShellTestEditor[] = u"t.editor.shell";

// Shared between test and editor, since the registry creates the editor without arguments. The
// fixture's constructor resets it for each test.
struct SShellEditorSettings {
  // Copied when an editor is constructed; a later change does not reach an editor already open.
  bool dirty = false;
  int saves = 0;
  bool saveThrows = false;
  bool saveFails = false;  // the save runs and the editor stays modified
};
SShellEditorSettings shellEditorSettings;

class CShellTestInput : public IEditorInput {
 public:
  explicit CShellTestInput(std::u16string name) : m_name(std::move(name)) {}
  // Two inputs are equal when both are of this class and have the same name. A null or foreign
  // input fails the cast and is unequal.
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
  // Takes the modified state at creation, so the settings must be filled in before OpenEditor.
  CShellTestEditor() : m_dirty(shellEditorSettings.dirty) {}
  void Init(const sgutil::TMngPointer<IEditorSite>& site,
            const sgutil::TMngPointer<IEditorInput>& input) override {
    SetSite(site);
    m_input = input;
  }
  void CreatePartControl(ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
  sgutil::TMngPointer<IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<IEditorSite> GetEditorSite() override {
    return GetSite().DynamicCast<IEditorSite>();
  }
  // Counts the attempt before it may throw, so a failed save shows up as one save too. The editor
  // becomes unmodified only when neither failure is set; with saveFails the call returns normally
  // and the changes remain.
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {
    ++shellEditorSettings.saves;
    if (shellEditorSettings.saveThrows) throw std::runtime_error("the disk is full");
    if (!shellEditorSettings.saveFails) m_dirty = false;
  }
  void DoSaveAs() override {}
  bool IsDirty() override { return m_dirty; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return true; }

 private:
  sgutil::TMngPointer<IEditorInput> m_input;
  bool m_dirty;
};

// Stands where the message box would be: notes the style of each question and gives the prepared
// answer at once, so that no test waits for a user.
class CShellTestPrompter : public internal::ISavePrompter {
 public:
  uint32_t Ask(platform::WindowHandle, const std::u16string&, const std::u16string&,
               uint32_t style) override {
    styles.push_back(style);
    return answer;
  }
  // No by default: a test that leaves a modified editor behind neither saves it nor keeps the
  // window from closing.
  uint32_t answer = kButtonNo;
  std::vector<uint32_t> styles;
};

class CCountingAction : public CAction {
 public:
  explicit CCountingAction(const std::u16string& text, int32_t style = kActionStylePushButton)
      : CAction(text, style) {}
  // Does not look at the enabled state, so a caller that runs a disabled action is found out by
  // the count.
  void Run() override { ++runs; }
  int runs = 0;
};

// The id serves as the text as well, which is enough for tests that look actions up by id or
// choose them by place.
sgutil::TMngPointer<CCountingAction> NewCountingAction(const std::u16string& id,
                                                       int32_t style = kActionStylePushButton) {
  sgutil::TMngPointer<CCountingAction> action(new CCountingAction(id, style));
  action->SetId(id);
  return action;
}

// A drop-down menu of one entry, built afresh for every showing.
class CShellTestMenuCreator : public IMenuCreator {
 public:
  explicit CShellTestMenuCreator(sgutil::TMngPointer<CCountingAction> entry)
      : m_entry(std::move(entry)) {}
  // The counter lets a test see that the frame gives up the menu after each showing; the manager
  // goes with it.
  void Dispose() override {
    ++disposed;
    m_manager = {};
  }
  // This overload, which takes a parent menu, offers nothing; the tool bar arrow uses the one that
  // takes a window.
  platform::MenuHandle GetMenu(platform::MenuHandle) override { return platform::kNoMenu; }
  platform::MenuHandle GetMenu(platform::WindowHandle parent) override {
    ++asked;
    // Kept in a member because the menu has to outlive this call: it is shown after GetMenu has
    // returned and given up in Dispose.
    m_manager = sgutil::TMngPointer<CMenuManager>(new CMenuManager());
    m_manager->Add(
        ContributionItemPtr(new CActionContributionItem(sgutil::TMngPointer<IAction>(m_entry))));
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
// Unlike the editor's settings, the view's globals are not reset by the fixture; a test that
// changes them puts back what would disturb the next one.
int g_viewSaves = 0;
bool g_viewDirty = false;

class CAnsweringView : public CTestView, public ISaveablePart2 {
 public:
  CAnsweringView() : CTestView(0x00808080, u"Notes") {}
  void DoSave(const sgutil::TMngPointer<IProgressMonitor>&) override {
    // A save makes the view unmodified through the global, so a test that saves repeatedly sets
    // g_viewDirty again.
    ++g_viewSaves;
    g_viewDirty = false;
  }
  void DoSaveAs() override {}
  bool IsDirty() override { return g_viewDirty; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return true; }
  // The page hears the test's choice from here, and only kSaveDefault leads it on to its own
  // prompt.
  int32_t PromptToSaveOnClose() override { return g_viewAnswer; }
};
constexpr char16_t kAnsweringView[] = u"t.view.answering";

// Keys typed into a menu once it waits, then Escape for what is left.
std::vector<int32_t> g_windowShellKeys;

// Runs when an open menu has become idle. The keys are posted, not sent, because the menu reads
// them from the message queue. With {Down, Return} the first idle message posts both and empties
// the list; if a menu is still open at the next one, Escape is posted, so a menu cannot wait
// forever. False lets the frame handle the message as well.
bool WindowShellTypeKeys(uint32_t, platform::WindowHandle window, uint32_t message,
                         platform::WParam, platform::LParam, platform::LResult*) {
  if (message != controls::kWmEnterIdle) return false;
  if (g_windowShellKeys.empty())
    platform::PostMessage(window, platform::kWmKeyDown, controls::kVkEscape, 0);
  for (const int32_t key : g_windowShellKeys)
    platform::PostMessage(window, platform::kWmKeyDown, key, 0);
  g_windowShellKeys.clear();
  return false;
}

class WorkbenchWindowShellTest : public WorkbenchTest {
 protected:
  WorkbenchWindowShellTest() {
    shellEditorSettings = {};
    auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
    // The registry belongs to the process and keeps its parts between tests; an empty name means
    // that this part is not registered yet.
    if (parts->GetName(kShellTestEditor).empty()) {
      parts->RegisterPart(
          kShellTestEditor, u"Editor", u"",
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
    // A plain pointer that is valid as long as the frame exists. A test that creates another
    // workbench has to fetch it again.
    shell = workbenchWindow->GetWindowShell();
    page = window->GetActivePage();
    // The page keeps this pointer to a member of the fixture, so the destructor takes it back.
    Page()->SetSavePrompter(&prompter);
    shell->SetMessageHook(&WindowShellTypeKeys);
  }
  // Members are destroyed after this body and before the base class's destructor runs, so the page
  // must forget the prompter here or it could ask one that is gone.
  ~WorkbenchWindowShellTest() override {
    g_windowShellKeys.clear();
    Page()->SetSavePrompter(nullptr);
  }

  internal::CWorkbenchPage* Page() { return dynamic_cast<internal::CWorkbenchPage*>(page.Get()); }
  // Goes through the shell, so tests that need the handle after the frame's destruction copy it
  // first.
  platform::WindowHandle Frame() { return shell->GetHandle(); }
  // The input is named "A" each time, and inputs of the same name are equal.
  sgutil::TMngPointer<IEditorPart> OpenEditor() {
    return Page()->OpenEditor(sgutil::TMngPointer<IEditorInput>(new CShellTestInput(u"A")),
                              kShellTestEditor);
  }
  // Sent, not posted: the action has run when this returns, and its count can be checked on the
  // next line.
  void Command(uint32_t id) { platform::SendMessage(Frame(), platform::kWmCommand, id, 0); }

  sgutil::TMngPointer<IWorkbenchWindow> window;
  sgutil::TMngPointer<IWorkbenchPage> page;
  internal::CMFCWorkbenchWindowShell* shell = nullptr;
  CShellTestPrompter prompter;
};

TEST_F(WorkbenchWindowShellTest, CommandsRunTheWindowsOrTheActivePartsActionOnlyWhileItIsEnabled) {
  const auto global = NewCountingAction(u"t.global");
  dynamic_cast<internal::CWorkbenchWindow*>(window.Get())
      ->GetActionBarConfigurer()
      ->RegisterGlobalAction(sgutil::TMngPointer<IAction>(global));
  // The mapper joins the number in the message to an action id; the action itself is then looked
  // up by that id.
  shell->GetCommandMapper().SetActionId(4001, u"t.global");
  const auto editor = OpenEditor();
  const auto handler = NewCountingAction(u"t.handler");
  // The handler is stored under "t.copy" although its own id is "t.handler": the name it was set
  // for counts, and command 4002 is mapped to that name.
  editor->GetEditorSite()->GetActionBars()->SetGlobalActionHandler(
      u"t.copy", sgutil::TMngPointer<IAction>(handler));
  shell->GetCommandMapper().SetActionId(4002, u"t.copy");

  struct SCase {
    uint32_t command;
    CCountingAction* action;
  };
  for (const SCase& each : {SCase{4001, global.Get()}, SCase{4002, handler.Get()}}) {
    SCOPED_TRACE(each.command);
    Command(each.command);
    EXPECT_EQ(each.action->runs, 1);
    // The same command is sent again, so a count still at 1 shows that the enabled state is asked
    // at each command and not just when the action was registered.
    each.action->SetEnabled(false);
    Command(each.command);
    EXPECT_EQ(each.action->runs, 1);
    EXPECT_EQ(shell->FindActionForCommand(each.command).Get(), nullptr);
  }
  Command(4999);  // mapped to nothing: the default handling
  // One run each from the loop, and none from the unmapped command.
  EXPECT_EQ(global->runs + handler->runs, 2);
}

TEST_F(WorkbenchWindowShellTest,
       TheArrowOfADropDownButtonShowsTheCreatorsMenuAndRunsTheChosenEnabledEntry) {
  const auto entry = NewCountingAction(u"t.entry");
  const auto back = NewCountingAction(u"t.back", kActionStyleDropDownMenu);
  const sgutil::TMngPointer<CShellTestMenuCreator> creator(new CShellTestMenuCreator(entry));
  back->SetMenuCreator(sgutil::TMngPointer<IMenuCreator>(creator));
  CToolBarManager manager;
  manager.Add(sgutil::TMngPointer<IAction>(back));
  sgctls::CSGToolBar* toolBar = manager.CreateControl(Frame());
  const uint32_t commands[] = {5001};
  ASSERT_TRUE(toolBar->SetButtons(commands));

  // Builds the notification a tool bar sends when an arrow is pressed, with the bar's id as
  // parameter, so that a foreign id can be tried with the same button.
  const auto arrow = [&](uintptr_t id) {
    sgctls::NmToolBar notification;
    notification.header = {toolBar->GetHandle(), id, sgctls::kTbnDropDown};
    notification.command = 5001;
    platform::SendMessage(Frame(), platform::kWmNotify, id,
                          reinterpret_cast<platform::LParam>(&notification));
  };
  // The keys must be ready before the arrow is pressed, because the message returns only after the
  // menu has closed.
  g_windowShellKeys = {controls::kVkDown, controls::kVkReturn};
  arrow(internal::kFrameToolBarId);
  // One showing asks the creator once and disposes of its menu once.
  EXPECT_EQ(creator->asked, 1);
  EXPECT_EQ(creator->disposed, 1);
  EXPECT_EQ(entry->runs, 1);

  // Disabled after the menu was built: chosen, it does not run.
  entry->SetEnabled(false);
  // The hook used up the keys of the first showing, so they are set again.
  g_windowShellKeys = {controls::kVkDown, controls::kVkReturn};
  arrow(internal::kFrameToolBarId);
  EXPECT_EQ(creator->asked, 2);
  EXPECT_EQ(entry->runs, 1);

  // A disabled button shows no menu; another tool bar id is not the frame's.
  back->SetEnabled(false);
  arrow(internal::kFrameToolBarId);
  back->SetEnabled(true);
  arrow(0x1234);
  EXPECT_EQ(creator->asked, 2);
  g_windowShellKeys.clear();
  manager.Dispose();

  // The whole way: the frame's tool bar gives the action's button its arrow,
  // and a press there shows the menu.
  entry->SetEnabled(true);
  // Carries the frame's tool bar id, so its own notifications pass the check that turned 0x1234
  // away above.
  sgctls::CSGToolBar frameBar;
  ASSERT_TRUE(frameBar.Create(Frame(), static_cast<int32_t>(internal::kFrameToolBarId)));
  CToolBarManager frameManager(&frameBar);
  frameManager.Add(sgutil::TMngPointer<IAction>(back));
  ASSERT_TRUE(frameBar.SetButtons(commands));
  // The update gives the button its drop-down style from the action's style; SetButtons above set
  // just the command.
  frameManager.Update(true);
  ASSERT_EQ(frameBar.GetButton(0).style & sgctls::kTbStyleDropDown, sgctls::kTbStyleDropDown);
  const platform::Rect button = frameBar.GetItemRect(0);
  g_windowShellKeys = {controls::kVkDown, controls::kVkReturn};
  // Three pixels in from the right edge, at half height, lies on the arrow and not on the face of
  // the button.
  platform::SendMessage(
      frameBar.GetHandle(), platform::kWmLButtonDown, 0,
      controls::LParamFromPoint({button.right - 3, (button.top + button.bottom) / 2}));
  EXPECT_EQ(creator->asked, 3);
  EXPECT_EQ(entry->runs, 2);
  EXPECT_EQ(back->runs, 0) << "the arrow is not the face";
  g_windowShellKeys.clear();
  frameManager.Dispose();
}

TEST_F(WorkbenchWindowShellTest, TheRunLaterMessageIsIgnoredWhateverItCarries) {
  // One message carries numbers that point to no object, the other zeros. A frame that took them
  // for a runnable would call into nowhere; it must answer 0 and go on.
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
  // A first parameter of 0 says that the session does not end after all, so nothing may be torn
  // down: the command still runs and the page is still open.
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
  // A first parameter other than 0 makes the end real. The page closes and the contents are
  // released within this message, before the frame is destroyed.
  platform::SendMessage(Frame(), internal::kWmEndSession, 1, 0);
  EXPECT_TRUE(Page()->IsClosed());
  EXPECT_EQ(shellEditorSettings.saves, 1);
  ASSERT_EQ(prompter.styles.size(), 1u);
  // The style holds the offered buttons as bits. Cancel is missing because the session ends
  // whatever the answer.
  EXPECT_EQ(prompter.styles[0] & kButtonCancel, 0u);
  EXPECT_EQ(workbenchWindow->GetActionBarConfigurer().Get(), nullptr);
  EXPECT_EQ(window->GetActivePage().Get(), nullptr);
  platform::DestroyWindow(Frame());
  // The shell is forgotten at the frame's destruction, while bars and page went with the message
  // before it.
  EXPECT_EQ(workbenchWindow->GetWindowShell(), nullptr);
  EXPECT_EQ(prompter.styles.size(), 1u);  // nothing asked twice
}

TEST_F(WorkbenchWindowShellTest, ADestructionWithoutAnAgreedCloseAsksYesOrNoAndClosesThePage) {
  for (const uint32_t answer : {kButtonYes, kButtonNo}) {
    SCOPED_TRACE(answer);
    // Each round in a window of its own.
    if (answer == kButtonNo) {
      // The old page lets go of the prompter before its window is replaced; after this, Page()
      // means the page of the new workbench.
      Page()->SetSavePrompter(nullptr);
      CPlatformUI::Shutdown(advisor);
      CPlatformUI::ReleaseForNextTest();
      CPlatformUI::CreateWorkbench(nullptr, advisor);
      window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
      shell = dynamic_cast<internal::CWorkbenchWindow*>(window.Get())->GetWindowShell();
      page = window->GetActivePage();
      Page()->SetSavePrompter(&prompter);
    }
    // Modified, with no saves yet; the failure switches take their defaults, so the save in the
    // Yes round succeeds.
    shellEditorSettings = {true, 0};
    prompter.styles.clear();
    prompter.answer = answer;
    OpenEditor();
    // Destroying the frame directly skips the close message, so the page has not been asked when
    // the teardown reaches it.
    platform::DestroyWindow(Frame());
    ASSERT_EQ(prompter.styles.size(), 1u);
    EXPECT_EQ(prompter.styles[0] & kButtonCancel, 0u);
    // Yes saves once and No not at all, but the page closes and its editor list is empty in both
    // rounds.
    EXPECT_EQ(shellEditorSettings.saves, answer == kButtonYes ? 1 : 0);
    EXPECT_TRUE(Page()->IsClosed());
    EXPECT_TRUE(Page()->GetEditorReferences().empty());
  }
}

TEST_F(WorkbenchWindowShellTest,
       ASaveThatThrowsDuringTheDestructionStillLetsTheWindowForgetItsFrame) {
  shellEditorSettings.dirty = true;
  shellEditorSettings.saveThrows = true;
  OpenEditor();
  prompter.answer = kButtonYes;
  auto* workbenchWindow = dynamic_cast<internal::CWorkbenchWindow*>(window.Get());
  // The exception from the save must not leave the destruction: this call has to return so that
  // the window can finish its teardown.
  platform::DestroyWindow(Frame());
  // One attempt and no second one, although the editor is still modified.
  EXPECT_EQ(shellEditorSettings.saves, 1);
  // The frame is gone: the window must not hold it any more.
  EXPECT_EQ(workbenchWindow->GetWindowShell(), nullptr);
  EXPECT_EQ(workbenchWindow->GetActionBarConfigurer().Get(), nullptr);
}

TEST_F(WorkbenchWindowShellTest, ARefusedCloseKeepsTheWindowAndAnAgreedOneDestroysIt) {
  shellEditorSettings.dirty = true;
  OpenEditor();
  // Cancel is offered on this path, and it must leave frame, shell and page as they were.
  prompter.answer = kButtonCancel;
  platform::SendMessage(Frame(), platform::kWmClose, 0, 0);
  EXPECT_TRUE(platform::IsWindow(Frame()));
  EXPECT_FALSE(shell->IsClosed());
  EXPECT_FALSE(Page()->IsClosed());

  prompter.answer = kButtonNo;
  // Copied now, because the frame is gone when the checks below ask for it.
  const platform::WindowHandle frame = Frame();
  platform::SendMessage(frame, platform::kWmClose, 0, 0);
  EXPECT_FALSE(platform::IsWindow(frame));
  EXPECT_TRUE(Page()->IsClosed());
  // One question for each of the two close messages.
  EXPECT_EQ(prompter.styles.size(), 2u);  // the destruction asks nothing more
}

TEST_F(WorkbenchWindowShellTest, AViewThatAnswersForItselfIsSavedSkippedStoppedAtOrAsked) {
  struct SCase {
    int32_t answer;
    bool result;
    int saves;
    size_t prompts;
  };
  // Yes saves without a prompt, No goes on without saving, and Cancel makes the whole save report
  // false. Only the default answer reaches the prompter, whose Yes then saves once.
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
    // Set anew in each round, since a saved view is unmodified and would not be asked again.
    g_viewDirty = true;
    g_viewAnswer = each.answer;
    g_viewSaves = 0;
    prompter.styles.clear();
    EXPECT_EQ(Page()->SaveAllEditors(true), each.result);
    EXPECT_EQ(g_viewSaves, each.saves);
    EXPECT_EQ(prompter.styles.size(), each.prompts);
  }
  // The view's state is global and would otherwise reach later tests that show this view.
  g_viewDirty = false;
}

// However the window goes while an editor keeps its changes, its page
// closes and its layout is written for the next start: a save that fails
// or throws at the destruction's Yes, and a workbench ending with the
// window open (which asks nothing).
TEST_F(WorkbenchWindowShellTest, AWindowThatGoesWithAnEditorStillModifiedWritesItsLayout) {
  enum class EGoes { kDestroyedSaveFails, kDestroyedSaveThrows, kWorkbenchEnds };
  struct SCase {
    EGoes goes;
    size_t prompts;
    int saves;
  };
  // A failed or throwing save is asked for and tried once. When the workbench itself ends, there
  // is neither question nor save.
  const SCase cases[] = {
      {EGoes::kDestroyedSaveFails, 1, 1},
      {EGoes::kDestroyedSaveThrows, 1, 1},
      {EGoes::kWorkbenchEnds, 0, 0},
  };
  for (const SCase& each : cases) {
    SCOPED_TRACE(static_cast<int>(each.goes));
    // Each round starts from a fresh workbench, because the round before destroyed its window or
    // ended the workbench itself.
    Page()->SetSavePrompter(nullptr);
    CPlatformUI::Shutdown(advisor);
    CPlatformUI::ReleaseForNextTest();
    // Set before the workbench is created, so that the new one saves its layout.
    advisor->saveAndRestore = true;
    CPlatformUI::CreateWorkbench(nullptr, advisor);
    window = CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
    shell = dynamic_cast<internal::CWorkbenchWindow*>(window.Get())->GetWindowShell();
    page = window->GetActivePage();
    Page()->SetSavePrompter(&prompter);
    prompter.styles.clear();
    prompter.answer = kButtonYes;
    shellEditorSettings = {};
    shellEditorSettings.dirty = true;
    ASSERT_NE(OpenEditor().Get(), nullptr);
    // At most one of the two failures is on in a round; in the last round both are off, and still
    // nothing may be saved.
    shellEditorSettings.saveFails = each.goes == EGoes::kDestroyedSaveFails;
    shellEditorSettings.saveThrows = each.goes == EGoes::kDestroyedSaveThrows;
    // A stale mark that only a new layout replaces.
    CInstanceScope()
        .GetNode(u"WorkbenchPreferences")
        ->Node(u"perspectives/perspective0")
        ->PutFloat(u"version", 0.5f);

    if (each.goes == EGoes::kWorkbenchEnds) {
      // Ends the workbench while its window is still open, with no destruction of the frame by the
      // test.
      CPlatformUI::Shutdown(advisor);
    } else {
      platform::DestroyWindow(Frame());
    }
    EXPECT_EQ(prompter.styles.size(), each.prompts);
    for (const uint32_t style : prompter.styles) EXPECT_EQ(style & kButtonCancel, 0u);
    EXPECT_EQ(shellEditorSettings.saves, each.saves);
    EXPECT_TRUE(Page()->IsClosed());
    EXPECT_TRUE(Page()->GetEditorReferences().empty());
    IEclipsePreferences* saved = CInstanceScope().GetNode(u"WorkbenchPreferences");
    ASSERT_TRUE(saved->NodeExists(u"perspectives/perspective0"));
    // A new layout writes version 0.01. Reading 0.5 would mean that the mark set above survived
    // and nothing was written.
    EXPECT_FLOAT_EQ(saved->Node(u"perspectives/perspective0")->GetFloat(u"version", 0), 0.01f);
    // After a round that ended the workbench another one is created, so that one exists for
    // whatever follows, be it a round or the fixture's end.
    if (CPlatformUI::GetWorkbench().Get() == nullptr)
      CPlatformUI::CreateWorkbench(nullptr, advisor);
  }
  // The advisor got this switch for the layout test alone; it goes back once the rounds are over.
  advisor->saveAndRestore = false;
}

// Takes the commands handed to the window, each once the sender has had
// its answer (or after a minute, when none came).
class CCommandApplication : public IApplication {
 public:
  bool OnIdle(int32_t) override { return false; }
  bool OnDDECommand(const std::u16string& command) override {
    std::unique_lock<std::mutex> lock(mutex);
    // Waits for the sender to report its answer and lets go of the mutex meanwhile, so the
    // sender's thread can set the flag. Had the frame run the command before answering, this would
    // wait the full 60 seconds and leave answeredFirst false.
    answeredFirst = changed.wait_for(lock, std::chrono::seconds(60), [this] { return answered; });
    commands.push_back(command);
    return true;
  }
  int32_t GetStartupShowCommand() override { return platform::kSwShowNormal; }

  std::mutex mutex;
  std::condition_variable changed;
  bool answered = false;
  bool answeredFirst = false;
  std::vector<std::u16string> commands;
};

// The frame's command port of this process; empty when it has none.
std::string WindowCommandPort() {
  // Found by message name and process id, so the port of another running program is not taken for
  // this one.
  return platform::FindProcessMessagePort(
      platform::RegisterWindowMessage(internal::kCommandPortMessageName),
      static_cast<uint32_t>(getpid()));
}

// Hands the command to the window's port from another program's side (a
// thread) while this thread runs the window's messages; the answer, 0xFF
// when none came.
uint8_t HandCommand(CCommandApplication& application, const std::u16string& command) {
  std::u16string program;
  EXPECT_EQ(platform::ProgramPath(program), 0u);
  const std::string port = WindowCommandPort();
  EXPECT_FALSE(port.empty());
  // The sender needs this id to wake the message loop below.
  const uint32_t self = platform::CurrentThreadId();
  std::atomic<bool> done{false};
  uint8_t answer = 0xFF;
  std::thread sender([&] {
    const uint32_t result = platform::SendPortMessage(
        port, platform::RegisterWindowMessage(internal::kCommandPortMessageName), program, 0,
        command, 60000, answer);
    // A failed sending counts as no answer, whatever was written into the variable before.
    if (result != 0) answer = 0xFF;
    {
      const std::lock_guard<std::mutex> lock(application.mutex);
      // Set after a failure too, so that an application waiting in OnDDECommand goes on without
      // using up its minute.
      application.answered = true;
    }
    application.changed.notify_all();
    done = true;
    // GetMessage sleeps until a message comes, so this empty one wakes it. The flag must be set
    // first, or the loop could take the message, find nothing done and sleep again.
    platform::PostThreadMessage(self, platform::kWmNull, 0, 0);
  });
  platform::Message message;
  while (!done && platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0)
    platform::DispatchMessage(message);
  // After the join the sender no longer touches the answer, and it can be read without a lock.
  sender.join();
  const std::lock_guard<std::mutex> lock(application.mutex);
  // Ready for the next command; left true, it would let that one run without waiting for its
  // answer.
  application.answered = false;
  return answer;
}

TEST_F(WorkbenchWindowShellTest,
       CommandsOfOtherProgramsAreAcknowledgedThenRunWhileTheWindowIsEnabled) {
  CCommandApplication application;
  SetApplication(&application);
  // Declared after the application, so it is destroyed first: the global pointer is cleared before
  // the object it points to goes, however the test is left.
  struct SUnregister {
    ~SUnregister() { SetApplication(nullptr); }
  } unregister;
  struct SCase {
    size_t length;
    bool enabled;
    uint8_t answer;
    bool runs;
  };
  // The longest command accepted has 519 characters; with 520 it is refused. A disabled window
  // still acknowledges but does not run the command.
  const SCase cases[] = {
      {519, true, internal::kCommandAcknowledged, true},
      {1, true, internal::kCommandAcknowledged, true},
      {519, false, internal::kCommandAcknowledged, false},  // a modal box may be up
      {520, true, internal::kCommandRefused, false},
      {600, true, internal::kCommandRefused, false},
  };
  for (const SCase& each : cases) {
    SCOPED_TRACE(::testing::Message() << each.length << (each.enabled ? " enabled" : " disabled"));
    application.commands.clear();
    application.answeredFirst = false;
    platform::EnableWindow(Frame(), each.enabled);
    // Text as it comes, blanks and all.
    std::u16string command = u" [open(\"x\")]";
    // Cuts or fills to the wanted length: 1 leaves just the leading blank, 519 adds "x" to the
    // end. The comparison below shows that the blank is not trimmed.
    command.resize(each.length, u'x');
    EXPECT_EQ(HandCommand(application, command), each.answer);
    EXPECT_EQ(application.commands,
              each.runs ? std::vector<std::u16string>{command} : std::vector<std::u16string>{});
    // True just when the command ran, and then it ran after the sender had its answer.
    EXPECT_EQ(application.answeredFirst, each.runs);
  }
  platform::EnableWindow(Frame(), true);
  // The port goes with the window.
  platform::DestroyWindow(Frame());
  EXPECT_TRUE(WindowCommandPort().empty());
}

// A delegate that counts its runs and remembers the editor it was told of.
class CCountingDelegate : public IEditorActionDelegate {
 public:
  void Run(IAction*) override { ++runs; }
  void SelectionChanged(IAction*, ISelection*) override {}
  // Keeps both plain pointers for comparison and owns neither. The action passed in is the proxy
  // that the frame made for the contribution.
  void SetActiveEditor(IAction* action, IEditorPart* part) override {
    editor = part;
    lastProxy = action;
  }
  int runs = 0;
  IEditorPart* editor = nullptr;
  IAction* lastProxy = nullptr;
};

// An id of its own, so that what is registered for this editor does not turn up in tests that use
// the plain one.
constexpr char16_t kContributingEditor[] = u"t.editor.shell.contributing";

// The active editor's registered actions: in its menu-bar pop-ups while
// they show (a choice posted as the menu closed still runs), and behind
// its commands through one proxy per command.
TEST_F(WorkbenchWindowShellTest,
       TheActiveEditorsRegisteredActionsShowInItsMenusAndAnswerItsCommands) {
  // Uses the same editor class as the fixture's registration; only the id decides which
  // contributions belong to it.
  auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
  if (parts->GetName(kContributingEditor).empty()) {
    parts->RegisterPart(kContributingEditor, u"Editor", u"",
                        ext::CWorkbenchPartExtensions::Instantiator(
                            new ext::TDynamicInstantiatorImpl<CShellTestEditor, IWorkbenchPart>()));
  }
  // The registry is the process's: registered once, however often the test
  // runs.
  static const sgutil::TMngPointer<CCountingDelegate> find(new CCountingDelegate());
  // Static like the entry that refers to them: the lambda below runs once in the process, so a
  // later run must meet the same delegates.
  static const sgutil::TMngPointer<CCountingDelegate> mark(new CCountingDelegate());
  static const bool registered = [] {
    const sgutil::TMngPointer<ext::CEditorActionsRegistry::CEntry> entry(
        new ext::CEditorActionsRegistry::CEntry());
    entry->id = u"t.contribution";
    entry->targetId = kContributingEditor;
    // The path names the menu and the group in it: "edit/additions" matches the menu "edit" and
    // its marker "additions" made below.
    entry->actionContributions = {
        {u"t.find", u"&Suchen", u"t.command.find", u"edit/additions",
         sgutil::TMngPointer<IEditorActionDelegate>(find)},
        {u"", u"", u"", u"edit/additions", {}},  // a separator
        {u"t.mark", u"&Markieren", u"t.command.mark", u"view/additions",
         sgutil::TMngPointer<IEditorActionDelegate>(mark)},
    };
    ext::CEditorActionsRegistry::GetInstance()->RegisterEntry(entry);
    return true;
  }();
  ASSERT_TRUE(registered);
  // The delegate lives on between runs, so its count starts again here.
  find->runs = 0;

  auto* workbenchWindow = dynamic_cast<internal::CWorkbenchWindow*>(window.Get());
  const sgutil::TMngPointer<CMenuManager> menuBar =
      workbenchWindow->GetActionBarConfigurer()->GetMenuBar();
  const sgutil::TMngPointer<CMenuManager> edit(new CMenuManager(u"&Bearbeiten", u"edit"));
  const auto copy = NewCountingAction(u"t.copy");
  edit->Add(sgutil::TMngPointer<IAction>(copy));
  // Contributions go where this marker stands; by itself it adds no entry to the native menu.
  edit->Add(ContributionItemPtr(new CGroupMarker(u"additions")));
  menuBar->Add(ContributionItemPtr(edit));
  const platform::MenuHandle bar = platform::CreateMenu();
  platform::SetMenu(Frame(), bar);
  // The manager is attached to the native bar first and then updated, which builds the pop-ups;
  // without that the edit menu would have no handle to send messages about.
  menuBar->AttachMenu(bar);
  menuBar->SetMenuBound(false);
  menuBar->Update(true);
  const platform::MenuHandle editMenu = edit->GetMenu();
  ASSERT_NE(editMenu, platform::kNoMenu);

  const auto editor = Page()->OpenEditor(
      sgutil::TMngPointer<IEditorInput>(new CShellTestInput(u"B")), kContributingEditor);
  ASSERT_NE(editor.Get(), nullptr);
  // Sends what the system sends as a pop-up opens. The contributions are added in answer to it, so
  // no menu has to be tracked here.
  const auto shows = [&] {
    platform::SendMessage(Frame(), controls::kWmInitMenuPopup,
                          static_cast<platform::WParam>(editMenu), 0);
  };
  // The matching message on closing, which takes the contributions out again.
  const auto closes = [&] {
    platform::SendMessage(Frame(), controls::kWmUnInitMenuPopup,
                          static_cast<platform::WParam>(editMenu), 0);
  };

  // Counts equal texts instead of stopping at the first, so that an entry added twice is noticed.
  const auto entriesNamed = [&](const std::u16string& text) {
    int found = 0;
    for (int32_t i = 0; i < platform::GetMenuItemCount(editMenu); ++i)
      found += platform::GetMenuString(editMenu, i) == text;
    return found;
  };
  shows();
  // Copy, the group, then the contributed entry and separator; the view
  // menu's contribution is not here.
  ASSERT_EQ(edit->GetItems().size(), 4u);
  // Copy is at 0 and the marker takes no place, so the contributed entry is at 1, the position
  // chosen further down.
  EXPECT_EQ(platform::GetMenuString(editMenu, 1), u"&Suchen");
  EXPECT_EQ(entriesNamed(u"&Markieren"), 0);
  // The delegate has been told of the active editor by the time the menu shows, before anything is
  // chosen.
  EXPECT_EQ(find->editor, editor.Get());
  closes();
  // Back to Copy and the marker. The choice sent next refers to an entry that is no longer in the
  // manager and must still reach its delegate.
  EXPECT_EQ(edit->GetItems().size(), 2u);
  // The choice comes after the menu closed, by position.
  platform::SendMessage(Frame(), platform::kWmMenuCommand, 1,
                        static_cast<platform::LParam>(editMenu));
  EXPECT_EQ(find->runs, 1);
  // The next showing starts afresh: nothing left over, nothing twice.
  shows();
  EXPECT_EQ(edit->GetItems().size(), 4u);
  EXPECT_EQ(entriesNamed(u"&Suchen"), 1);
  closes();

  // A view active: the editor contributes nothing.
  const auto view = Page()->ShowView(kAnsweringView);
  ASSERT_NE(view.Get(), nullptr);
  // With the view active the pop-up must stay at its own two items, although the editor is still
  // open.
  Page()->Activate(view.Get());
  shows();
  EXPECT_EQ(edit->GetItems().size(), 2u);
  closes();

  // The editor's command without a handler runs its delegate, through one
  // proxy however often it is asked.
  Page()->Activate(editor.Get());
  shell->GetCommandMapper().SetActionId(4101, u"t.command.find");
  Command(4101);
  Command(4101);
  // One run from the menu and two from the commands make three.
  EXPECT_EQ(find->runs, 3);
  EXPECT_EQ(shell->GetProxyActionCount(), 1u);
  // The action the delegate was last given is the one the lookup finds, which shows that no second
  // proxy was made in between.
  EXPECT_EQ(find->lastProxy, shell->FindActionForCommand(4101).Get());
  Page()->CloseAllEditors(false);
  // Takes the test's pop-up out of the window's menu bar again.
  menuBar->Remove(ContributionItemPtr(edit));
}

// Stands in for the window of a shown pop-up: answers which menu it shows.
class CShownMenuWindow : public controls::CControl {
 public:
  explicit CShownMenuWindow(platform::MenuHandle menu) : m_menu(menu) {}

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // The frame asks a pop-up's window for its menu with this message; the rest goes to the base
    // class. The step through uint32_t keeps the handle from being sign-extended.
    if (message == controls::kMnGetHMenu)
      return static_cast<platform::LResult>(static_cast<uint32_t>(m_menu));
    return CControl::WindowProc(message, wParam, lParam);
  }

 private:
  platform::MenuHandle m_menu;
};

// Menu items are numbered by their place, so two pop-ups of the menu bar
// carry the same command ids: the one last highlighted decides.
TEST_F(WorkbenchWindowShellTest, ACommandIsLookedForFirstInThePopupLastHighlighted) {
  auto* workbenchWindow = dynamic_cast<internal::CWorkbenchWindow*>(window.Get());
  const sgutil::TMngPointer<CMenuManager> menuBar =
      workbenchWindow->GetActionBarConfigurer()->GetMenuBar();
  const sgutil::TMngPointer<CMenuManager> file(new CMenuManager(u"&Datei", u"t.file"));
  const sgutil::TMngPointer<CMenuManager> view(new CMenuManager(u"&Ansicht", u"t.view"));
  // Each action is the first entry of its pop-up, so both get the number kMenuCommandBase and the
  // number alone cannot tell them apart.
  const auto print = NewCountingAction(u"t.print");
  const auto zoom = NewCountingAction(u"t.zoom");
  file->Add(sgutil::TMngPointer<IAction>(print));
  view->Add(sgutil::TMngPointer<IAction>(zoom));
  menuBar->Add(ContributionItemPtr(file));
  menuBar->Add(ContributionItemPtr(view));
  const platform::MenuHandle bar = platform::CreateMenu();
  platform::SetMenu(Frame(), bar);
  menuBar->AttachMenu(bar);
  menuBar->SetMenuBound(false);
  menuBar->Update(true);
  ASSERT_NE(view->GetMenu(), platform::kNoMenu);
  // Uses the same number as well but hangs in no menu bar, and no action stands behind it.
  const platform::MenuHandle elsewhere = platform::CreatePopupMenu();
  platform::AppendMenu(elsewhere, platform::kMfString, kMenuCommandBase, u"&Fremd");

  struct SCase {
    const char* what;
    platform::MenuHandle highlighted;  // kNoMenu: none so far
    CCountingAction* runs;
  };
  // The round without a highlight has to come first, because the frame remembers the last one.
  // Then the second pop-up runs zoom and the first runs print; the foreign menu falls back to the
  // bar's order, where print comes first.
  const SCase cases[] = {
      {"nothing highlighted: the menu bar in order", platform::kNoMenu, print.Get()},
      {"the second pop-up", view->GetMenu(), zoom.Get()},
      {"the first pop-up", file->GetMenu(), print.Get()},
      {"a menu outside the menu bar", elsewhere, print.Get()},
  };
  for (const SCase& each : cases) {
    SCOPED_TRACE(each.what);
    CShownMenuWindow shown(each.highlighted);
    if (each.highlighted != platform::kNoMenu) {
      ASSERT_TRUE(shown.CreateControl(0, platform::kWsChild, {0, 0, 10, 10}, Frame(), 7));
      // Tells the frame which pop-up window is highlighted; the frame gets the menu itself by
      // asking that window.
      platform::SendMessage(Frame(), controls::kWmMenuSelect, kMenuCommandBase,
                            static_cast<platform::LParam>(shown.GetHandle()));
      // Gone before the command is sent, so the frame must have asked for the menu while the
      // highlight message ran.
      shown.DestroyControl();
    }
    print->runs = zoom->runs = 0;
    Command(kMenuCommandBase);
    // Exactly one action runs; the next check says which.
    EXPECT_EQ(print->runs + zoom->runs, 1);
    EXPECT_EQ(each.runs->runs, 1);
  }
  platform::DestroyMenu(elsewhere);
  menuBar->Remove(ContributionItemPtr(file));
  menuBar->Remove(ContributionItemPtr(view));
}

// A view's context menu gets what is registered for the menu id under
// which the view registered it, for the time it shows.
TEST_F(WorkbenchWindowShellTest, AContextMenuShowsWhatIsRegisteredForItsMenuIdWhileItShows) {
  // Static because the registry keeps the entry for the life of the process and the registration
  // below runs once.
  static const sgutil::TMngPointer<CCountingDelegate> look(new CCountingDelegate());
  static const bool registered = [] {
    const sgutil::TMngPointer<ext::CPopupMenuRegistry::CEntry> entry(
        new ext::CPopupMenuRegistry::CEntry());
    entry->id = u"t.popup.contribution";
    // The same id is given to RegisterContextMenu below; the two must agree for the contribution
    // to be found.
    entry->targetId = u"t.menu.notes";
    // Describes a sub-menu without actions. The contribution "t.more" further down has the same id
    // and puts it into the menu.
    ext::CPopupMenuRegistry::SMenu more;
    more.id = u"t.more";
    more.label = u"&Mehr";
    more.groups = {{u"top", false}};
    entry->menus = {more};
    entry->actionContributions = {
        {u"t.look",
         u"&Nachschlagen",
         u"t.command.look",
         u"additions",
         sgutil::TMngPointer<IEditorActionDelegate>(look),
         {}},
        {u"t.more", u"", u"", u"additions", {}, {}},  // the sub-menu above
    };
    ext::CPopupMenuRegistry::GetInstance()->RegisterEntry(entry);
    return true;
  }();
  ASSERT_TRUE(registered);
  look->runs = 0;

  const auto view = Page()->ShowView(kAnsweringView);
  ASSERT_NE(view.Get(), nullptr);
  Page()->Activate(view.Get());
  const sgutil::TMngPointer<CMenuManager> menu(new CMenuManager());
  const auto own = NewCountingAction(u"t.own");
  menu->Add(sgutil::TMngPointer<IAction>(own));
  // The contributions name this group, so they come after the view's own entry.
  menu->Add(ContributionItemPtr(new CGroupMarker(u"additions")));
  view->GetSite()->RegisterContextMenu(u"t.menu.notes", menu.Get(), nullptr);

  // The first Down reaches the view's own entry, the second the contributed one, and Return
  // chooses it.
  g_windowShellKeys = {controls::kVkDown, controls::kVkDown, controls::kVkReturn};
  // Comes back after the menu has closed, so run and removal can be checked at once.
  shell->TrackContextMenu(menu, Frame(), {60, 60}, 0);
  EXPECT_EQ(look->runs, 1);
  EXPECT_EQ(own->runs, 0);
  // Gone again: the view's own entry and its group only.
  EXPECT_EQ(menu->GetItems().size(), 2u);
  g_windowShellKeys.clear();
  // The view's site holds the menu until the view goes, which is now.
  platform::DestroyWindow(Frame());
}

// An item whose visibility test answers false is left out of the menu
// each time it is built; one without a test always shows.
TEST_F(WorkbenchWindowShellTest, AContextMenuLeavesOutTheItemsWhoseVisibilityTestSaysNo) {
  // One object is both the delegate and its visibility test, so the test body can switch the entry
  // on and off and count its runs.
  class CShownWhenAsked : public CCountingDelegate, public ext::CPopupMenuRegistry::IVisibility {
   public:
    bool IsVisible() override { return shown; }
    bool shown = true;
  };
  static const sgutil::TMngPointer<CShownWhenAsked> first(new CShownWhenAsked());
  static const sgutil::TMngPointer<CCountingDelegate> second(new CCountingDelegate());
  // The entry is registered once and never changed; what differs between the rounds is only the
  // answer of the visibility test.
  static const bool registered = [] {
    const sgutil::TMngPointer<ext::CPopupMenuRegistry::CEntry> entry(
        new ext::CPopupMenuRegistry::CEntry());
    entry->id = u"t.popup.tested";
    entry->targetId = u"t.menu.tested";
    entry->actionContributions = {
        {u"t.first", u"&Erstes", u"t.command.first", u"additions",
         first.DynamicCast<IEditorActionDelegate>(),
         first.DynamicCast<ext::CPopupMenuRegistry::IVisibility>()},
        {u"t.second",
         u"&Zweites",
         u"t.command.second",
         u"additions",
         second.DynamicCast<IEditorActionDelegate>(),
         {}},
    };
    ext::CPopupMenuRegistry::GetInstance()->RegisterEntry(entry);
    return true;
  }();
  ASSERT_TRUE(registered);

  const auto view = Page()->ShowView(kAnsweringView);
  ASSERT_NE(view.Get(), nullptr);
  Page()->Activate(view.Get());
  // A manager of its own, and one bound to a native menu whose entries
  // give the items' texts in order (as the document editor's is). The
  // view's site holds each until the view goes.
  std::vector<sgutil::TMngPointer<CMenuManager>> menus;
  // Two kinds of manager, each with the first item shown and hidden, make four menus under the
  // same menu id.
  for (const bool bound : {false, true}) {
    SCOPED_TRACE(bound ? "bound to a native menu" : "a menu of its own");
    for (const bool shown : {true, false}) {
      SCOPED_TRACE(shown ? "the first item shown" : "the first item hidden");
      const sgutil::TMngPointer<CMenuManager> menu(
          bound ? static_cast<CMenuManager*>(
                      new ext::win32::CMFCMenuManager(platform::CreatePopupMenu(), true, true))
                : new CMenuManager());
      if (bound) {
        const platform::MenuHandle native = menu->GetMenu();
        platform::AppendMenu(native, platform::kMfString, 1, u"&Erstes");
        platform::AppendMenu(native, platform::kMfString, 2, u"&Zweites");
      }
      menus.push_back(menu);
      menu->Add(ContributionItemPtr(new CGroupMarker(u"additions")));
      view->GetSite()->RegisterContextMenu(u"t.menu.tested", menu.Get(), nullptr);
      // Set before the menu is shown, because the test is asked as the menu is built.
      first->shown = shown;
      first->runs = second->runs = 0;
      // The first entry of the menu is chosen.
      g_windowShellKeys = {controls::kVkDown, controls::kVkReturn};
      shell->TrackContextMenu(menu, Frame(), {60, 60}, 0);
      // The keys choose whatever stands at the top. With the first item left out, the second moves
      // up and runs in its place, so each round has exactly one run.
      EXPECT_EQ(first->runs, shown ? 1 : 0);
      EXPECT_EQ(second->runs, shown ? 0 : 1);
    }
  }
  g_windowShellKeys.clear();
  // The view goes with the frame and lets go of the menus while the list above still holds them.
  platform::DestroyWindow(Frame());
}

// Idle time while a menu waits goes to the application; a command that no
// action answers is offered to the page composite.
bool g_compositeTookCommand = false;
bool TakeCommand4201(uint32_t, platform::WindowHandle, uint32_t message, platform::WParam wParam,
                     platform::LParam, platform::LResult*) {
  // Only the low word of the parameter is the command number. Other messages are left alone, and
  // true says that this one is dealt with.
  if (message != platform::kWmCommand || (wParam & 0xFFFF) != 4201) return false;
  g_compositeTookCommand = true;
  return true;
}

TEST_F(WorkbenchWindowShellTest,
       IdleTimeGoesToTheApplicationAndUnansweredCommandsToThePageComposite) {
  class CIdleApplication : public IApplication {
   public:
    bool OnIdle(int32_t count) override {
      counts.push_back(count);
      return false;
    }
    bool OnDDECommand(const std::u16string&) override { return false; }
    int32_t GetStartupShowCommand() override { return platform::kSwShowNormal; }
    std::vector<int32_t> counts;
  } application;
  SetApplication(&application);
  shell->SetMessageHook(nullptr);  // it would type into a menu that is not there
  platform::SendMessage(Frame(), controls::kWmEnterIdle, controls::kMsgfMenu, 0);
  shell->SetMessageHook(&WindowShellTypeKeys);
  SetApplication(nullptr);
  // One idle message makes one call with count 0; the application's false asks for no further one.
  EXPECT_EQ(application.counts, std::vector<int32_t>{0});

  g_compositeTookCommand = false;
  shell->GetPageComposite().SetMessageHook(&TakeCommand4201);
  // Command 4201 is mapped to no action, so the frame finds nothing to run and passes the message
  // on to the composite.
  Command(4201);
  EXPECT_TRUE(g_compositeTookCommand);
  shell->GetPageComposite().SetMessageHook(nullptr);
}

// The application's idle time may close the window, and the frame with it.
TEST_F(WorkbenchWindowShellTest, IdleTimeThatClosesTheWindowEndsTheFramesWork) {
  class CClosingApplication : public IApplication {
   public:
    explicit CClosingApplication(platform::WindowHandle frame) : m_frame(frame) {}
    // Destroys the frame from within its own idle message; when this returns, the frame must not
    // touch its members again.
    bool OnIdle(int32_t) override {
      ++calls;
      platform::DestroyWindow(m_frame);
      return false;
    }
    bool OnDDECommand(const std::u16string&) override { return false; }
    int32_t GetStartupShowCommand() override { return platform::kSwShowNormal; }
    int calls = 0;

   private:
    platform::WindowHandle m_frame;
  } application(Frame());
  SetApplication(&application);
  // Clears the global pointer before the local application goes; the frame, already destroyed by
  // then, cannot do so.
  struct SUnregister {
    ~SUnregister() { SetApplication(nullptr); }
  } unregister;
  auto* workbenchWindow = dynamic_cast<internal::CWorkbenchWindow*>(window.Get());
  const platform::WindowHandle frame = Frame();
  // The hook would post Escape to the window. It is not put back, because the shell goes with the
  // frame.
  shell->SetMessageHook(nullptr);
  platform::SendMessage(frame, controls::kWmEnterIdle, controls::kMsgfMenu, 0);
  EXPECT_EQ(application.calls, 1);
  EXPECT_FALSE(platform::IsWindow(frame));
  EXPECT_EQ(workbenchWindow->GetWindowShell(), nullptr);
}

// A layout put off while the window was minimized happens when the window
// is sized again, not while it stays minimized.
TEST_F(WorkbenchWindowShellTest, SizingTheWindowLaysOutThePageUnlessMinimized) {
  platform::ShowWindow(Frame(), platform::kSwShowNormal);
  platform::ShowWindow(Frame(), platform::kSwMinimize);
  ASSERT_TRUE(platform::IsIconic(Frame()));
  Page()->RefreshLayout();
  // Refreshing a minimised window only marks the layout as due, which is the state the rest of the
  // test starts from.
  ASSERT_FALSE(Page()->IsLaidOut());
  platform::Rect client{};
  platform::GetClientRect(Frame(), client);
  // Width in the low word and height in the high word, as the size message expects them.
  const platform::LParam size = (client.right & 0xFFFF) | ((client.bottom & 0xFFFF) << 16);
  constexpr platform::WParam kSizeMinimized = 1;
  constexpr platform::WParam kSizeRestored = 0;
  // The same size comes with both messages, so the state in the first parameter decides whether
  // the page is laid out.
  platform::SendMessage(Frame(), platform::kWmSize, kSizeMinimized, size);
  EXPECT_FALSE(Page()->IsLaidOut());
  platform::ShowWindow(Frame(), platform::kSwRestore);
  ASSERT_FALSE(platform::IsIconic(Frame()));
  platform::SendMessage(Frame(), platform::kWmSize, kSizeRestored, size);
  EXPECT_TRUE(Page()->IsLaidOut());
}

// A listener of a menu-bar pop-up may close the window as the pop-up shows.
TEST_F(WorkbenchWindowShellTest, AMenuListenerThatClosesTheWindowEndsTheFramesWork) {
  class CClosingListener : public IMenuListener {
   public:
    explicit CClosingListener(platform::WindowHandle frame) : m_frame(frame) {}
    // Called while the frame answers the message for the opening pop-up, and ends that frame
    // before the menu has been filled.
    void MenuAboutToShow(IMenuManager*) override {
      ++calls;
      platform::DestroyWindow(m_frame);
    }
    int calls = 0;

   private:
    platform::WindowHandle m_frame;
  } listener(Frame());
  auto* workbenchWindow = dynamic_cast<internal::CWorkbenchWindow*>(window.Get());
  const sgutil::TMngPointer<CMenuManager> menuBar =
      workbenchWindow->GetActionBarConfigurer()->GetMenuBar();
  const sgutil::TMngPointer<CMenuManager> edit(new CMenuManager(u"&Bearbeiten", u"edit"));
  edit->Add(sgutil::TMngPointer<IAction>(NewCountingAction(u"t.copy")));
  menuBar->Add(ContributionItemPtr(edit));
  const platform::MenuHandle bar = platform::CreateMenu();
  platform::SetMenu(Frame(), bar);
  menuBar->AttachMenu(bar);
  menuBar->SetMenuBound(false);
  // Builds the native pop-up, whose handle the message below must carry for the frame to find the
  // edit menu and its listener.
  menuBar->Update(true);
  const platform::MenuHandle editMenu = edit->GetMenu();
  ASSERT_NE(editMenu, platform::kNoMenu);
  edit->AddMenuListener(&listener);
  const platform::WindowHandle frame = Frame();
  platform::SendMessage(frame, controls::kWmInitMenuPopup, static_cast<platform::WParam>(editMenu),
                        0);
  // The test's own reference keeps the menu alive after the window is gone, so the local listener
  // can still be taken out before it is destroyed.
  edit->RemoveMenuListener(&listener);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_FALSE(platform::IsWindow(frame));
  // Reaching this line shows that the frame stopped its work after the listener returned; the
  // window has forgotten the shell.
  EXPECT_EQ(workbenchWindow->GetWindowShell(), nullptr);
}

}  // namespace windowshell_test
}  // namespace appframework::workbenchtest
