/*
 * Opens real shell windows and checks which action a context menu runs, what TrackContextMenu
 * returns and what the shell still holds afterwards. That call blocks in the menu's own loop, so a
 * test prepares its input first: keys go into a global list, and a message hook posts them once
 * the menu idles. Work that must happen while a menu is open comes from an action's callback or
 * from a runnable posted beforehand. Where the shell deletes itself, the test keeps the window
 * handle and a flag outside the object. The display test joins pictures of the shell and its open
 * menus into one image.
 */
#include "appframework/nativewindow/win32shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/layout.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/menumanagerbitmapmenurenderer.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/widgets/display.h"
#include "appframework/widgets/ishelllistener.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/controls/simplecontrols.h"
#include "sggui/listeners.h"
#include "surfacecheck/surfacecheck.h"

namespace appframework::ext::win32 {
namespace shell_test {

namespace controls = sgctls::controls;

// An action that counts its runs; onRun lets a test act in the middle of the command, while the
// menu that led to it is still being tracked.
class CShellTestAction : public CAction {
 public:
  explicit CShellTestAction(const std::u16string& text) : CAction(text) {}
  int runs = 0;
  std::function<void()> onRun;
  void Run() override {
    // Counted before the callback, so a run whose callback throws or destroys the window still
    // shows up in the count.
    ++runs;
    if (onRun) onRun();
  }
};

sgutil::TMngPointer<CShellTestAction> NewShellAction(const std::u16string& text) {
  return sgutil::TMngPointer<CShellTestAction>(new CShellTestAction(text));
}

// Each call makes a new item around the action, so one action can stand in several menus, as m_b
// does in the fixture's menu and in a test's own.
ContributionItemPtr ShellItemOf(const sgutil::TMngPointer<CShellTestAction>& action) {
  return ContributionItemPtr(new CActionContributionItem(sgutil::TMngPointer<IAction>(action)));
}

class CAboutToShowCounter : public IMenuListener {
 public:
  void MenuAboutToShow(IMenuManager*) override { ++shown; }
  int shown = 0;
};

// The keys a context menu gets once it waits: the shell's message hook
// types them, then closes whatever they left open.
std::vector<int32_t> g_shellKeys;

// Message hook of the shell. The owner of a menu gets the idle message when the menu's loop has
// run out of input, so keys posted here reach a menu that is already waiting. Returning false
// leaves the message to the shell's normal handling.
bool TypeKeysWhenTheMenuWaits(uint32_t, platform::WindowHandle window, uint32_t message,
                              platform::WParam, platform::LParam, platform::LResult*) {
  if (message != controls::kWmEnterIdle) return false;
  // The check comes before the posting below, so a round that types keys adds no Escape. If the
  // menu idles again, the list is empty and one Escape is posted per idle, closing an open
  // sub-menu first and its parent at the next idle. Without this a menu that the keys left open
  // would block the test.
  if (g_shellKeys.empty()) {
    platform::PostMessage(window, platform::kWmKeyDown, controls::kVkEscape, 0);
  }
  for (const int32_t key : g_shellKeys) platform::PostMessage(window, platform::kWmKeyDown, key, 0);
  g_shellKeys.clear();
  return false;
}

// A shell with a context menu [A, separator, B, S = [C, D]] and a renderer
// of its own on the bitmap menu controller.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_shell.Create(u"Shell", platform::kWsPopup | platform::kWsVisible,
                               {10, 10, 310, 210}, platform::kNoWindow));
    // Without the hook nothing would type into the menu, and TrackContextMenu would wait for a
    // user.
    m_shell.SetMessageHook(&TypeKeysWhenTheMenuWaits);
    m_context->Add(ShellItemOf(m_a));
    m_context->Add(ContributionItemPtr(new CSeparator));
    m_context->Add(ShellItemOf(m_b));
    m_sub->Add(ShellItemOf(m_c));
    m_sub->Add(ShellItemOf(m_d));
    m_context->Add(ContributionItemPtr(m_sub));
    m_context->AddMenuListener(&m_contextShown);
    m_sub->AddMenuListener(&m_subShown);
    // A renderer built on another manager than the tracked one, so that a test can tell by its
    // pointer whether tracking put the shell's earlier renderer back.
    m_ownRenderer = sgutil::TMngPointer<sgappshare::CSGBitmapMenuController::IBitmapMenuRenderer>(
        new CMenuManagerBitmapMenuRenderer(&m_otherManager));
    ASSERT_TRUE(m_shell.GetBitmapMenuController().Attach(m_shell.GetHandle(), m_ownRenderer));
  }
  void TearDown() override {
    // The list is global; keys left over from a failed test would otherwise be typed into the next
    // test's menu.
    g_shellKeys.clear();
    // The renderer was given the address of m_otherManager, and members are destroyed in reverse
    // order, so both go before m_shell. Detaching here happens while they still exist.
    m_shell.GetBitmapMenuController().Detach();
  }
  // Stores the keys before tracking starts, because the call returns only when the menu has
  // closed. The result is the chosen action, or null when the menu was dismissed.
  sgutil::TMngPointer<IAction> Track(std::vector<int32_t> keys) {
    g_shellKeys = std::move(keys);
    return m_shell.TrackContextMenu(m_context, m_shell.GetHandle(), {60, 60}, 0);
  }
  // The sum over the four actions shows whether some other action ran besides the expected one.
  int Runs() const { return m_a->runs + m_b->runs + m_c->runs + m_d->runs; }

  CWin32Shell m_shell;
  sgutil::TMngPointer<CShellTestAction> m_a = NewShellAction(u"&Alpha");
  sgutil::TMngPointer<CShellTestAction> m_b = NewShellAction(u"&Beta");
  sgutil::TMngPointer<CShellTestAction> m_c = NewShellAction(u"&Gamma");
  sgutil::TMngPointer<CShellTestAction> m_d = NewShellAction(u"&Delta");
  sgutil::TMngPointer<CMenuManager> m_context{new CMenuManager};
  sgutil::TMngPointer<CMenuManager> m_sub{new CMenuManager(u"&Sub", u"sub")};
  CMenuManager m_otherManager;
  sgutil::TMngPointer<sgappshare::CSGBitmapMenuController::IBitmapMenuRenderer> m_ownRenderer;
  CAboutToShowCounter m_contextShown;
  CAboutToShowCounter m_subShown;
};

constexpr int32_t kDown = controls::kVkDown;
constexpr int32_t kRight = controls::kVkRight;
constexpr int32_t kEnter = controls::kVkReturn;
constexpr int32_t kEsc = controls::kVkEscape;

// B and D have the same position in their menus, and so the same command
// id: only the entry tells which one was chosen.
TEST_F(ShellTest, TheChosenEntryRunsAndIsTheResultAlsoInASubMenu) {
  struct SCase {
    const char* what;
    std::vector<int32_t> keys;
    CShellTestAction* expected;  // null: nothing runs
  };
  // The highlight starts on no entry and skips the separator. For B, the first Down reaches A and
  // the second B. For D, three Downs reach S, Right opens it with C highlighted, one more Down
  // reaches D, and Enter chooses it.
  const SCase cases[] = {
      {"B", {kDown, kDown, kEnter}, m_b.Get()},
      {"D in the sub-menu", {kDown, kDown, kDown, kRight, kDown, kEnter}, m_d.Get()},
      {"nothing", {kEsc}, nullptr},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.what);
    // The fixture's actions are shared by the three rounds, so their counts start from zero in
    // each.
    for (CShellTestAction* each : {m_a.Get(), m_b.Get(), m_c.Get(), m_d.Get()}) each->runs = 0;
    const sgutil::TMngPointer<IAction> result = Track(test.keys);
    EXPECT_EQ(result.Get(), static_cast<IAction*>(test.expected));
    EXPECT_EQ(Runs(), test.expected != nullptr ? 1 : 0);
    // With no expected action there is no count to read, so the check compares 1 with 1; the sum
    // above already covers that round.
    EXPECT_EQ(test.expected != nullptr ? test.expected->runs : 1, 1) << "the chosen one ran";
    EXPECT_EQ(m_shell.GetPopupDepth(), 0u);
    // Tracking puts a renderer of its own in place while the menu shows, so the pointer check
    // proves the earlier one came back.
    EXPECT_EQ(m_shell.GetBitmapMenuController().GetRenderer().Get(), m_ownRenderer.Get());
  }
  // The menus heard they were about to show: the context menu each time,
  // the sub-menu once, when it opened.
  EXPECT_EQ(m_contextShown.shown, 3);
  EXPECT_EQ(m_subShown.shown, 1);
}

// The leading separator takes position 0, so the two actions sit at positions 1 and 2, and two
// Downs highlight the second. Both actions were given a text and nothing else, so the result has
// to be told apart by object.
TEST_F(ShellTest, OfTwoActionsWithoutIdsTheOneChosenIsTheResult) {
  const sgutil::TMngPointer<CMenuManager> menu(new CMenuManager);
  const auto first = NewShellAction(u"&First");
  const auto second = NewShellAction(u"Se&cond");
  menu->Add(ContributionItemPtr(new CSeparator));
  menu->Add(ShellItemOf(first));
  menu->Add(ShellItemOf(second));
  g_shellKeys = {kDown, kDown, kEnter};
  const sgutil::TMngPointer<IAction> result =
      m_shell.TrackContextMenu(menu, m_shell.GetHandle(), {60, 60}, 0);
  EXPECT_EQ(result.Get(), static_cast<IAction*>(second.Get()));
  EXPECT_EQ(second->runs, 1);
  EXPECT_EQ(first->runs, 0);
}

TEST_F(ShellTest, AThrowingActionLeavesNoPopupBehindAndMenuBarCommandsAreFoundAgain) {
  // The menu bar [File = [Quit]]; Quit's entry has A's command id.
  const platform::MenuHandle bar = platform::CreateMenu();
  const platform::MenuHandle file = platform::CreatePopupMenu();
  platform::AppendMenu(file, platform::kMfString, kMenuCommandBase, u"&Quit");
  platform::AppendMenu(bar, platform::kMfPopup, static_cast<uintptr_t>(file), u"&File");
  ASSERT_TRUE(platform::SetMenu(m_shell.GetHandle(), bar));
  const ContributionItemPtr quit = ShellItemOf(NewShellAction(u"&Quit"));
  auto& records = CMenuItemToContributionItemMapper::GetInstance();
  // The mapper finds items by menu handle and position; Quit is the only entry of the File menu,
  // hence position 0.
  records.Register(file, 0, quit.Get());
  EXPECT_EQ(m_shell.FindContributionItem(kMenuCommandBase), quit.Get());

  IContributionItem* foundWhileShown = nullptr;
  size_t depthWhileShown = 0;
  // Runs inside the tracking call, while the context menu is still pushed. It records what the
  // shell answers at that moment and then throws, so the exception has to travel out through
  // TrackContextMenu.
  m_b->onRun = [&] {
    depthWhileShown = m_shell.GetPopupDepth();
    foundWhileShown = m_shell.FindContributionItem(kMenuCommandBase);
    throw std::runtime_error("refused");
  };
  EXPECT_THROW(Track({kDown, kDown, kEnter}), std::runtime_error);
  EXPECT_EQ(depthWhileShown, 1u);
  // Checked on its own because null would also differ from quit and so satisfy the next check.
  EXPECT_NE(foundWhileShown, nullptr);
  EXPECT_NE(foundWhileShown, quit.Get()) << "the shown menu's entry, not the bar's";
  // The clean-up has to happen during unwinding too. A pop-up left on the stack would keep
  // answering this command id, and the lookup two lines below would find A's entry instead of
  // Quit.
  EXPECT_EQ(m_shell.GetPopupDepth(), 0u);
  EXPECT_EQ(m_shell.GetBitmapMenuController().GetRenderer().Get(), m_ownRenderer.Get());
  EXPECT_EQ(m_shell.FindContributionItem(kMenuCommandBase), quit.Get());
  // An id that neither the bar nor a pop-up uses gives null, not some nearby entry.
  EXPECT_EQ(m_shell.FindContributionItem(0x7777), nullptr);

  // The mapper is a singleton that outlives this test and was given a raw pointer to quit, so the
  // record is removed before the item and its menu go.
  records.RemoveAll(file);
  // A menu still attached to a window is destroyed along with it. Taking the bar off first leaves
  // it to the DestroyMenu call, which also frees the File menu inside it.
  platform::SetMenu(m_shell.GetHandle(), platform::kNoMenu);
  platform::DestroyMenu(bar);
}

// Wraps a callback as a runnable, so that a test can have code run by the message loop of an open
// menu.
class CShellTestRunnable : public sgutil::CThread {
 public:
  explicit CShellTestRunnable(std::function<void()> action)
      : CThread(1), m_action(std::move(action)) {}
  uint32_t Run() override {
    m_action();
    return 0;
  }

 private:
  std::function<void()> m_action;
};

// A runnable posted before the menu shows runs inside its loop and lets the
// caller's manager go (as closing the view that owns it would): the shell
// holds the manager until tracking ends.
TEST_F(ShellTest, AManagerReleasedWhileItsMenuIsShownStaysUntilTrackingEnds) {
  CDisplay display;
  sgutil::TMngPointer<CMenuManager> menu(new CMenuManager);
  menu->Add(ShellItemOf(m_b));
  bool released = false;
  ASSERT_TRUE(display.RunLater(sgutil::TMngPointer<sgutil::CThread>(new CShellTestRunnable([&] {
    // The callback captures the test's own variable by reference and empties it. From here on, the
    // caller no longer keeps the manager alive, though TrackContextMenu has not returned yet.
    menu = {};
    released = true;
  }))));
  // Beta is the only entry, so one Down highlights it. That it still runs shows that the manager
  // and its items outlived the release.
  g_shellKeys = {kDown, kEnter};
  const sgutil::TMngPointer<IAction> result =
      m_shell.TrackContextMenu(menu, m_shell.GetHandle(), {60, 60}, 0);
  EXPECT_TRUE(released);
  EXPECT_EQ(menu.Get(), nullptr);
  EXPECT_EQ(result.Get(), static_cast<IAction*>(m_b.Get()));
  EXPECT_EQ(m_b->runs, 1);
}

// While a pop-up is pushed its menu answers commands, not the menu bar
// (here none); an empty manager pushes nothing, an extra pop removes nothing.
TEST_F(ShellTest, PushedPopupsAnswerCommandsUntilPopped) {
  // No menu is tracked in this test, so it creates and updates the menu by hand; the lookups below
  // need its entries to be there.
  ASSERT_NE(m_context->CreateContextMenu(m_shell.GetHandle()), platform::kNoMenu);
  m_context->Update(false);
  m_shell.PushPopup({});
  EXPECT_EQ(m_shell.GetPopupDepth(), 0u);
  EXPECT_EQ(m_shell.FindContributionItem(kMenuCommandBase), nullptr);
  m_shell.PushPopup(m_context);
  // The first entry has the base id, so with the pop-up pushed this must lead to A. The same
  // lookup gave null just before, with nothing pushed and no menu bar.
  IContributionItem* first = m_shell.FindContributionItem(kMenuCommandBase);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(dynamic_cast<CActionContributionItem*>(first)->GetAction().Get(),
            static_cast<IAction*>(m_a.Get()));
  m_shell.PopPopup();
  // One pop more than there were pushes; the depth must stay at 0 and not wrap round to a huge
  // unsigned value.
  m_shell.PopPopup();
  EXPECT_EQ(m_shell.GetPopupDepth(), 0u);
  EXPECT_EQ(m_shell.FindContributionItem(kMenuCommandBase), nullptr);
}

// A frame that goes with its window, as a workbench window's does.
class CSelfDeletingShell : public CWin32Shell {
 public:
  explicit CSelfDeletingShell(bool* deleted) : m_deleted(deleted) {}
  ~CSelfDeletingShell() override { *m_deleted = true; }

 protected:
  void PostNcDestroy() override { delete this; }

 private:
  bool* m_deleted;
};

// The shell goes while its context menu is tracked: closed by the chosen
// action, or by a runnable that runs inside the menu's loop. Tracking ends
// without touching it; in the second case nothing runs.
TEST_F(ShellTest, AShellClosedByTheChosenActionOrWhileItsMenuIsShownIsLeftAlone) {
  for (const bool byTheAction : {true, false}) {
    SCOPED_TRACE(byTheAction ? "closed by the action" : "closed by a runnable");
    bool deleted = false;
    auto* shell = new CSelfDeletingShell(&deleted);
    ASSERT_TRUE(shell->Create(u"Closing", platform::kWsPopup | platform::kWsVisible,
                              {10, 10, 310, 210}, platform::kNoWindow));
    shell->SetMessageHook(&TypeKeysWhenTheMenuWaits);
    // Taken while the shell exists. The callbacks capture this handle by value and never the shell
    // pointer, which dangles once the window is destroyed.
    const platform::WindowHandle window = shell->GetHandle();
    const auto action = NewShellAction(u"&Close");
    sgutil::TMngPointer<CMenuManager> menu(new CMenuManager);
    menu->Add(ShellItemOf(action));
    CDisplay display;
    if (byTheAction) {
      action->onRun = [window] { platform::DestroyWindow(window); };
      // Only the first round types keys. In the second the list stays empty and the posted
      // runnable destroys the window, so the action's count must remain 0.
      g_shellKeys = {kDown, kEnter};
    } else {
      ASSERT_TRUE(display.RunLater(sgutil::TMngPointer<sgutil::CThread>(
          new CShellTestRunnable([window] { platform::DestroyWindow(window); }))));
    }
    // The shell is deleted during this call. The checks that follow use only the flag, the action
    // and the result, none of which belongs to the shell.
    const sgutil::TMngPointer<IAction> result = shell->TrackContextMenu(menu, window, {60, 60}, 0);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(action->runs, byTheAction ? 1 : 0);
    EXPECT_EQ(result.Get(), byTheAction ? static_cast<IAction*>(action.Get()) : nullptr);
    // Keys that were never typed would choose the action in the following round, where nothing may
    // run.
    g_shellKeys.clear();
  }
}

// Closes the shell when it loses the activation, as a transient window does.
class CClosingShellListener : public IShellListener {
 public:
  void ShellActivated(CShell&) override {}
  // For a self-deleting shell the reference is dead once DestroyWindow returns, so nothing may use
  // it after that.
  void ShellDeactivated(CShell& shell) override { platform::DestroyWindow(shell.GetHandle()); }
};

// Closes the shell on WM_CLOSE and leaves the message to the shell.
bool CloseAndPassOn(uint32_t, platform::WindowHandle window, uint32_t message, platform::WParam,
                    platform::LParam, platform::LResult*) {
  if (message == platform::kWmClose) platform::DestroyWindow(window);
  return false;
}

// A listener or the message hook closes the shell while it handles a
// message; the rest of the handling leaves it alone.
TEST(ShellClosingTest, AShellClosedWhileItHandlesAMessageIsNotTouchedAgain) {
  for (const bool byTheListener : {true, false}) {
    SCOPED_TRACE(byTheListener ? "the shell listener on deactivation" : "the message hook");
    bool deleted = false;
    auto* shell = new CSelfDeletingShell(&deleted);
    ASSERT_TRUE(shell->Create(u"Transient", platform::kWsPopup | platform::kWsVisible,
                              {10, 10, 110, 110}, platform::kNoWindow));
    CClosingShellListener listener;
    const platform::WindowHandle window = shell->GetHandle();
    if (byTheListener) {
      shell->SetShellListener(&listener);
      // Sent, not posted, so the handling is complete when the call returns. A state of 0 means
      // that the window is being deactivated, which triggers the listener.
      platform::SendMessage(window, platform::kWmActivate, 0, 0);
    } else {
      shell->SetMessageHook(&CloseAndPassOn);
      platform::SendMessage(window, platform::kWmClose, 0, 0);
    }
    EXPECT_TRUE(deleted);
    // The flag shows that the object went, this check that the window did too.
    EXPECT_FALSE(platform::IsWindow(window));
  }
}

// One object serves as shell listener and as window listener and writes to a single list, so a
// test can check the order across both kinds of event.
class CRecordingShellListener : public IShellListener, public sggui::IWindowListener {
 public:
  void ShellActivated(CShell&) override { heard.push_back("activated"); }
  void ShellDeactivated(CShell&) override { heard.push_back("deactivated"); }
  void LostFocus() override {}
  void GainedFocus() override {}
  void Size(const sggui::CSize& size) override {
    heard.push_back("size " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
  }
  void Move(const sggui::CPoint&) override {}
  void Closed() override {}
  std::vector<std::string> heard;
};

// Consumes a character message only if the hook is also handed the value 7, so one call tests both
// the hook and the passing on of the hook data.
bool ConsumeChar(uint32_t hookData, const platform::Message& message) {
  return hookData == 7 && message.message == platform::kWmChar;
}

TEST_F(ShellTest, ListenersHooksAndTheWindowsBookkeeping) {
  CRecordingShellListener listener;
  m_shell.SetShellListener(&listener);
  m_shell.SetWindowListener(&listener);
  const platform::WindowHandle shell = m_shell.GetHandle();
  // A click activation (2) counts as activation.
  for (const platform::WParam state : {1u, 0u, 2u})
    platform::SendMessage(shell, platform::kWmActivate, state, 0);
  // The pop-up window has no frame, so its client area equals the window and the listener hears
  // exactly 200x120. The position stays the same.
  platform::MoveWindow(shell, 10, 10, 200, 120, true);
  // Null is passed here, and the listener must be gone afterwards. Were it still set, the next two
  // calls would add another "activated" and "size 220x130" to the list.
  m_shell.RemoveShellListener(nullptr);
  m_shell.RemoveWindowListener(nullptr);
  platform::SendMessage(shell, platform::kWmActivate, 1, 0);
  platform::MoveWindow(shell, 10, 10, 220, 130, true);
  EXPECT_EQ(listener.heard,
            (std::vector<std::string>{"activated", "deactivated", "activated", "size 200x120"}));

  m_shell.SetPreTranslateHook(&ConsumeChar);
  m_shell.SetHookData(7);
  EXPECT_EQ(m_shell.GetHookData(), 7u);
  platform::Message message{};
  message.window = shell;
  message.message = platform::kWmChar;
  EXPECT_TRUE(m_shell.PreTranslateMessage(message));
  // The hook declines a key message, so PreTranslateMessage must report it as not consumed and
  // leave it to normal dispatch.
  message.message = platform::kWmKeyDown;
  EXPECT_FALSE(m_shell.PreTranslateMessage(message));

  // The mapper is reachable from the bare window handle and must be the shell's own object, not a
  // copy.
  EXPECT_EQ(appframework::internal::win32::CMenuToMenuManagerMapper::ForWindow(shell),
            &m_shell.GetMenuMapper());
  m_shell.GetCommandMapper().SetActionId(0xE140, u"save");
  EXPECT_EQ(m_shell.GetCommandMapper().Lookup(0xE140), u"save");
  // An id that was never set gives an empty text, which is how callers tell that no action belongs
  // to it.
  EXPECT_EQ(m_shell.GetCommandMapper().Lookup(0xE141), u"");

  EXPECT_FALSE(m_shell.IsMinimized());
  platform::ShowWindow(shell, platform::kSwMinimize);
  EXPECT_TRUE(m_shell.IsMinimized());
  EXPECT_FALSE(m_shell.IsMaximized());
  // Outside a context menu the shell's pop-ups tell nobody.
  platform::SendMessage(shell, controls::kWmInitMenuPopup,
                        static_cast<platform::WParam>(m_context->CreateContextMenu(shell)), 0);
  EXPECT_EQ(m_contextShown.shown, 0);

  // The framework's own texts are there once a shell is.
  const auto bundle = CResourceBundle::GetBundle(u"org.eclipse.jface.jface_nls");
  ASSERT_NE(bundle.Get(), nullptr);
  EXPECT_EQ(bundle->GetString(u"org.eclipse.jface.dialogfont"), u"MS Shell Dlg");
}

TEST(ShellOrientationTest, AShellOfARightToLeftLocaleIsLaidOutRightToLeft) {
  // The default locale is shared by the whole process, so it is saved here and put back at the
  // end; later tests would otherwise create their shells right to left.
  const auto previous = CLocale::GetDefault();
  for (const uint32_t codePage : {1252u, 1256u}) {
    SCOPED_TRACE(codePage);
    // Set before the shell is created. Only the code page differs between the rounds, so it alone
    // decides: 1252 must leave both bits of the mask 0x402000 clear, 1256 must set both.
    CLocale::SetDefault(sgutil::TMngPointer<CLocale>(new CLocale(codePage, 0x0401)));
    CWin32Shell shell;
    ASSERT_TRUE(shell.Create(u"Shell", platform::kWsPopup, {0, 0, 100, 100}, platform::kNoWindow));
    const auto exStyle =
        static_cast<uint32_t>(platform::GetWindowLongPtr(shell.GetHandle(), platform::kGwlExStyle));
    EXPECT_EQ(exStyle & 0x402000u, codePage == 1256 ? 0x402000u : 0u);
  }
  CLocale::SetDefault(previous);
}

// A window as the server showed it, and where.
struct SShownWindow {
  platform::Rect place{};
  platform::Image image;
};

SShownWindow ReadShown(platform::WindowHandle window) {
  SShownWindow shown;
  platform::GetWindowRect(window, shown.place);
  shown.image = testsupport::ReadDisplayedWindowWhenPainted(window);
  return shown;
}

// The windows put together at their places on a grey ground.
platform::Image ComposeShown(const std::vector<SShownWindow>& windows) {
  platform::Rect all = windows.front().place;
  for (const SShownWindow& each : windows) {
    all = {std::min(all.left, each.place.left), std::min(all.top, each.place.top),
           std::max(all.right, each.place.right), std::max(all.bottom, each.place.bottom)};
  }
  platform::Image composed;
  composed.width = static_cast<uint32_t>(all.right - all.left);
  composed.height = static_cast<uint32_t>(all.bottom - all.top);
  composed.pixels.assign(size_t{composed.width} * composed.height, 0xFF606060);
  for (const SShownWindow& each : windows) {
    // The common rectangle includes every window's place, so these offsets cannot be negative and
    // the casts to unsigned keep their value.
    const auto left = static_cast<uint32_t>(each.place.left - all.left);
    const auto top = static_cast<uint32_t>(each.place.top - all.top);
    // An image is read separately from its rectangle and may differ in size, so both loops also
    // stop at the edge of the composed picture.
    for (uint32_t y = 0; y < each.image.height && top + y < composed.height; ++y) {
      for (uint32_t x = 0; x < each.image.width && left + x < composed.width; ++x) {
        composed.pixels[size_t{top + y} * composed.width + left + x] = each.image.At(x, y);
      }
    }
  }
  return composed;
}

// Where the display test's menu is: the first level's window, and the
// window of the entry that last got the highlight.
struct SShownMenu {
  int idles = 0;
  platform::WindowHandle first = platform::kNoWindow;
  platform::WindowHandle highlighted = platform::kNoWindow;
  // What was read before the menu opened (the server shows a window with
  // whatever lies over it).
  std::vector<SShownWindow> before;
  platform::Image composed;
};
// The hook is a plain function and cannot capture anything, so it reaches the test's local record
// through this pointer.
SShownMenu* g_shownMenu = nullptr;

// Steps through the menu by counting idles. The first idle notes the menu's window and posts the
// keys that open the sub-menu, the second takes the pictures, and from the second on each idle
// posts one Escape until the levels are closed.
bool OpenTheSubMenuAndLook(uint32_t, platform::WindowHandle window, uint32_t message,
                           platform::WParam wParam, platform::LParam lParam, platform::LResult*) {
  SShownMenu& menu = *g_shownMenu;
  // Messages with wParam 0xFFFFFFFF are skipped, so the window noted last stays available for the
  // pictures and for the test's checks.
  if (message == controls::kWmMenuSelect && wParam != 0xFFFFFFFF) {
    menu.highlighted = static_cast<platform::WindowHandle>(lParam);
  }
  if (message != controls::kWmEnterIdle) return false;
  switch (menu.idles++) {
    case 0:
      menu.first = static_cast<platform::WindowHandle>(lParam);
      // With nothing highlighted yet, Up wraps round to the last entry, which is the sub-menu.
      platform::PostMessage(window, platform::kWmKeyDown, controls::kVkUp, 0);
      // The menu of a right-to-left shell opens its sub-menus leftwards,
      // with the arrow that points there.
      platform::PostMessage(window, platform::kWmKeyDown, controls::kVkLeft, 0);
      break;
    case 1: {
      // Starts from a copy of the earlier pictures, then adds the first level and the sub-menu, so
      // that each lies over the one before it.
      std::vector<SShownWindow> windows = menu.before;
      windows.push_back(ReadShown(menu.first));
      // If the sub-menu did not open, both handles are the same, and the window is not read twice.
      if (menu.highlighted != menu.first) windows.push_back(ReadShown(menu.highlighted));
      menu.composed = ComposeShown(windows);
      [[fallthrough]];
    }
    default:
      platform::PostMessage(window, platform::kWmKeyDown, controls::kVkEscape, 0);
      break;
  }
  return false;
}

// A right-to-left shell: a row of three buttons above a panel that a fill
// layout shares between two texts, with its context menu and sub-menu open.
TEST(ShellDisplayTest, ARightToLeftShellWithItsContextMenuOpen) {
  testsupport::CTestDisplay display;
  // Without a named display there is no screen to read from, so the test is skipped and does not
  // fail.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const auto previous = CLocale::GetDefault();
  CLocale::SetDefault(sgutil::TMngPointer<CLocale>(new CLocale(1256, 0x0401)));
  {
    // The inner block destroys the shell and its controls before the earlier locale is put back.
    CWin32Shell shell;
    ASSERT_TRUE(
        shell.Create(u"Shell", platform::kWsVisible, {200, 150, 560, 370}, platform::kNoWindow));
    platform::Rect client{};
    platform::GetClientRect(shell.GetHandle(), client);
    CWin32Composite content;
    content.Create(shell.GetHandle(), sggui::CRect{0, 0, client.right, client.bottom}, false, false,
                   platform::kWsChild | platform::kWsVisible, platform::kWsExControlParent, 0,
                   false);
    CWin32Composite row(&content, 0);
    CWin32Composite panel(&content, 0);
    platform::MoveWindow(row.GetHWND(), 0, 0, client.right, 40, true);
    // The row is 40 high and the panel starts at 44, which leaves a gap of 4 between them.
    platform::MoveWindow(panel.GetHWND(), 0, 44, client.right, client.bottom - 44, true);
    // The raw pointer serves only to set the margins; SetLayout then receives the layout in a
    // managed pointer.
    auto rowLayout = new CFillLayout(kLayoutHorizontal);
    rowLayout->marginWidth = rowLayout->marginHeight = rowLayout->spacing = 6;
    row.SetLayout(sgutil::TMngPointer<CLayout>(rowLayout));
    auto panelLayout = new CFillLayout(kLayoutHorizontal);
    panelLayout->marginWidth = panelLayout->marginHeight = panelLayout->spacing = 10;
    panel.SetLayout(sgutil::TMngPointer<CLayout>(panelLayout));
    controls::CButton buttons[3];
    const char16_t* labels[3] = {u"One", u"Two", u"Three"};
    for (int i = 0; i < 3; ++i) {
      // The size of 10 by 10 is a placeholder; the Layout calls further down give the controls
      // their real places.
      ASSERT_TRUE(buttons[i].CreateControl(0, platform::kWsChild | platform::kWsVisible,
                                           {0, 0, 10, 10}, row.GetHWND(), 100 + i, labels[i]));
    }
    controls::CStaticText texts[2];
    const char16_t* paneTexts[2] = {u"First pane", u"Second pane"};
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(texts[i].CreateControl(0, platform::kWsChild | platform::kWsVisible,
                                         {0, 0, 10, 10}, panel.GetHWND(), 200 + i, paneTexts[i]));
    }
    // Called after the children exist, since a layout can only place the controls it finds.
    row.Layout();
    panel.Layout();

    sgutil::TMngPointer<CMenuManager> context(new CMenuManager);
    const auto a = NewShellAction(u"&Alpha");
    const auto b = NewShellAction(u"&Beta");
    context->Add(ShellItemOf(a));
    context->Add(ContributionItemPtr(new CSeparator));
    context->Add(ShellItemOf(b));
    sgutil::TMngPointer<CMenuManager> sub(new CMenuManager(u"&Sub", u"sub"));
    sub->Add(ShellItemOf(NewShellAction(u"&Gamma")));
    sub->Add(ShellItemOf(NewShellAction(u"&Delta")));
    context->Add(ContributionItemPtr(sub));

    SShownMenu shown;
    shown.before = {ReadShown(shell.GetHandle())};
    // Set before the hook is installed, because the hook writes into this record.
    g_shownMenu = &shown;
    shell.SetMessageHook(&OpenTheSubMenuAndLook);
    const sgutil::TMngPointer<IAction> result =
        shell.TrackContextMenu(context, shell.GetHandle(), {400, 220}, 0);
    g_shownMenu = nullptr;
    EXPECT_EQ(result.Get(), nullptr);
    // The composed picture is made at the second idle, so with fewer than two there would be
    // nothing to save or check.
    ASSERT_GE(shown.idles, 2);
    EXPECT_NE(shown.highlighted, shown.first) << "the sub-menu opened";
    ASSERT_GT(shown.composed.width, 0u);
    testsupport::SaveSurface("appframework-rtl-shell-context-menu", shown.composed);

    // The buttons form one row of equal widths.
    platform::Rect places[3];
    for (int i = 0; i < 3; ++i) platform::GetWindowRect(buttons[i].GetHandle(), places[i]);
    for (int i = 1; i < 3; ++i) {
      EXPECT_EQ(places[i].top, places[0].top);
      // The width left after margins and spacing need not divide by three, so a button may be one
      // pixel wider than the first.
      EXPECT_LE(places[i].right - places[i].left - (places[0].right - places[0].left), 1);
    }
    EXPECT_EQ(platform::GetWindowLongPtr(shell.GetHandle(), platform::kGwlExStyle) & 0x402000,
              0x402000);
  }
  CLocale::SetDefault(previous);
}

}  // namespace shell_test
}  // namespace appframework::ext::win32
