// The workbench window as the application's advisors make it, in this
// process without a display: its frame's hook and message filter, its menu
// bar, and its place among the synchronizer's listeners (a synchronizer
// of the test's own names, never the user's).

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/researchareaview/researchareaview.h"
#include "app/search/searchbarctrl.h"
#include "app/shell/applicationextensions.h"
#include "app/shell/applicationworkbenchadvisor.h"
#include "app/shell/applicationworkbenchwindowadvisor.h"
#include "app/synchronization/synchronizationfollowing.h"
#include "app/tests/facadefixture.h"
#include "appframework/actions/actiondelegate.h"
#include "appframework/nativewindow/framelayout.h"
#include "appframework/nativewindow/mfcworkbenchwindowshell.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/workbenchpart.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "fenkbase/strings/fenkstring.h"
#include "guiwindow/testdisplay.h"
#include "infobarplugin/infobar.h"
#include "infobarplugin/infobarmanager.h"
#include "infobarplugin/infobarplugin.h"
#include "platform/graphics/image.h"
#include "platform/system/utf.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgappshare/sharedservices.h"
#include "sgctls/controls/menubar.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/iconbutton.h"
#include "surfacecheck/surfacecheck.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace {

constexpr char16_t kName[] = u"Sorrelgate Library";

// Makes names that no other process or fixture uses: the process id separates test programs
// running side by side, and the counter separates calls within one. For process 4711 the first
// call gives the block "sg-test-window-frame-4711-1" and the mutex
// "sg-test-window-frame-4711-1-mutex". Listener counts rely on this, since a block shared with
// another test could carry its listeners.
ureappshare::CSynchronizer::SOptions OwnNames() {
  static int serial = 0;
  const std::string tail =
      "sg-test-window-frame-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  ureappshare::CSynchronizer::SOptions options;
  options.blockName = platform::FromUtf8(tail);
  options.mutexName = platform::FromUtf8(tail + "-mutex");
  return options;
}

// Replaces the window advisor's synchronizer, its question to the user and, on demand, its search
// for a place. The workbench makes the advisor itself and the tests hold no pointer to it, so
// counters and answers are static. The counters are not reset between tests: compare the
// difference before and after a step, not the absolute value.
class CFrameWindowAdvisor : public CApplicationWorkbenchWindowAdvisor {
 public:
  CFrameWindowAdvisor(
      const sgutil::TMngPointer<appframework::IWorkbenchWindowConfigurer>& configurer,
      ureappshare::CSynchronizer& synchronizer)
      : CApplicationWorkbenchWindowAdvisor(configurer, {}, kName), m_synchronizer(synchronizer) {}

 protected:
  ureappshare::CSynchronizer* GetSynchronizer() override { return &m_synchronizer; }
  // The user starts the session, or cancels it (the dialog itself is
  // tested on its own).
  bool AskToStartSynchronizationSession() override {
    // Counted before the answer is given, so a cancelled question counts as well.
    ++s_askedToStart;
    return s_startAnswer;
  }
  // With s_makePlace set, the test's function replaces the real search; otherwise the base class
  // looks the place up. The count goes up first, so a function that throws is counted too, which
  // the test of failing followings needs.
  SFollowedPlace MakeFollowedPlace(const ureapputil::CSynchronizationEvent& event, bool highlight,
                                   bool precise) override {
    ++s_followed;
    if (s_makePlace) return s_makePlace(event);
    return CApplicationWorkbenchWindowAdvisor::MakeFollowedPlace(event, highlight, precise);
  }

 public:
  // How often a publication asked the user whether to start a session.
  static inline int s_askedToStart = 0;
  // Stands for the dialog's result: true starts the session, false cancels it and the publication
  // fails. TearDown sets it back to true.
  static inline bool s_startAnswer = true;
  // How often a place was looked for, and the test's way of finding it.
  static inline int s_followed = 0;
  // Functions put here often capture a test's local variables by reference, so they must not
  // outlive the test; TearDown clears it.
  static inline std::function<SFollowedPlace(const ureapputil::CSynchronizationEvent&)> s_makePlace;

 private:
  // Not owned. The fixture's synchronizer must outlive every window advisor that refers to it.
  ureappshare::CSynchronizer& m_synchronizer;
};

// Hands the test's synchronizer on to the window advisor it creates and records the order of
// start-up, which cannot be observed once the workbench has been created.
class CFrameWorkbenchAdvisor : public CApplicationWorkbenchAdvisor {
 public:
  explicit CFrameWorkbenchAdvisor(ureappshare::CSynchronizer& synchronizer)
      : CApplicationWorkbenchAdvisor(kName), m_synchronizer(synchronizer) {}
  sgutil::TMngPointer<appframework::CWorkbenchWindowAdvisor> CreateWorkbenchWindowAdvisor(
      const sgutil::TMngPointer<appframework::IWorkbenchWindowConfigurer>& configurer) override {
    return sgutil::TMngPointer<appframework::CWorkbenchWindowAdvisor>(
        new CFrameWindowAdvisor(configurer, m_synchronizer));
  }
  // Notes whether the frame was on screen before its page was made.
  void WindowFrameMade(appframework::IWorkbenchWindow* window) override {
    CApplicationWorkbenchAdvisor::WindowFrameMade(window);
    // True only when all three hold at this moment: no page yet, a shell, and that shell visible.
    // If the page came first, or the frame was still hidden, the flag stays false and the first
    // test fails.
    shownBeforePage = window->GetActivePage().Get() == nullptr && window->GetShell() != nullptr &&
                      platform::IsWindowVisible(window->GetShell()->GetHandle());
  }
  bool shownBeforePage = false;

 protected:
  // A fixed count keeps start-up independent of other instances running on the machine.
  int CountInstances() override { return 1; }

 private:
  ureappshare::CSynchronizer& m_synchronizer;
};

// Builds a whole workbench with one window for each test and takes it down again. SetUp can stop
// early, without a display or a shared block, and then advisor, window and shell stay null;
// TearDown has to cope with that.
class WorkbenchWindowFrame : public apptest::FacadeTest {
 protected:
  // Tests on the server open it before the window is made.
  virtual bool OpenDisplay() { return true; }
  void SetUp() override {
    // Returns without a failure or a skip, so the test body still runs and must check shell for
    // null itself.
    if (!OpenDisplay()) return;
    sgappshare::SetApplicationProfile(u"Sorrelgate\\FENK\\Sorrelgate Library 2011",
                                      u"E\\_Default\\SAMPLE");
    RegisterApplicationExtensions();
    infobarplugin::EnumerateInfoBarPlugin();
    // Comes before the advisor is made, so after a skip TearDown finds no advisor and does not
    // shut down a workbench that never existed.
    if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";
    advisor = sgutil::TMngPointer<CFrameWorkbenchAdvisor>(new CFrameWorkbenchAdvisor(synchronizer));
    // Creating the workbench also opens its first window, and with it the window advisor registers
    // its listener. That is why the extensions and the info bar plug-in are registered above,
    // before this call.
    ASSERT_EQ(appframework::CPlatformUI::CreateWorkbench(
                  appframework::CDisplay::GetDefault(),
                  sgutil::TMngPointer<appframework::CWorkbenchAdvisor>(advisor)),
              0);
    window = appframework::CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
    ASSERT_NE(window.Get(), nullptr);
    shell = window->GetShell();
    ASSERT_NE(shell, nullptr);
    // The frame has the size it is given.
    platform::MoveWindow(shell->GetHandle(), 0, 0, 800, 600, true);
    // Clears what creation and resizing have posted, so that a test starts with its messages
    // handled.
    Pump();
  }
  // Undoes everything that outlives the fixture: the advisor's static hooks, the simulated keys
  // and the state of the synchronization manager. A test that stops half-way at an ASSERT would
  // otherwise pass its state on to the next one.
  void TearDown() override {
    CFrameWindowAdvisor::s_startAnswer = true;
    CFrameWindowAdvisor::s_makePlace = nullptr;
    platform::SetKeyDown(platform::kVkShift, false);
    platform::SetKeyDown(platform::kVkControl, false);
    // Covers a test that ended between its own Suspend and Resume.
    ureappframework::CSynchronizationManager::GetInstance().Resume();
    // Either pointer can be null: the advisor when SetUp stopped early, the workbench when there
    // is none left to shut down.
    if (advisor.Get() != nullptr && appframework::CPlatformUI::GetWorkbench().Get() != nullptr) {
      // Drops the fixture's reference first, so that it does not hold on to the window through the
      // shutdown.
      window = {};
      appframework::CPlatformUI::Shutdown(
          sgutil::TMngPointer<appframework::CWorkbenchAdvisor>(advisor));
    }
    appframework::CPlatformUI::ReleaseForNextTest();
  }

  // Returns once the queue is empty instead of waiting for more. Messages posted while another is
  // dispatched are handled in the same call. Nothing here goes through the frame's
  // PreTranslateMessage; a test that wants the filter calls Filter.
  static void Pump() {
    platform::Message message;
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
  }
  // The frame's filter, as the message loop calls it before translating.
  bool Filter(uint32_t message, platform::WParam wParam,
              platform::WindowHandle to = platform::kNoWindow) {
    // kNoWindow stands for the frame itself, so a message to no window at all cannot be expressed
    // here.
    return shell->PreTranslateMessage(
        {to == platform::kNoWindow ? shell->GetHandle() : to, message, wParam, 0, 0});
  }
  // Calls the hook directly with the frame's own hook data, so the return value shows whether the
  // hook took the message, without the window procedure's handling mixed in.
  bool Hook(uint32_t message, platform::WParam wParam, platform::LParam lParam,
            platform::LResult& result) {
    return CApplicationWorkbenchWindowAdvisor::WindowMessageHook(
        shell->GetHookData(), shell->GetHandle(), message, wParam, lParam, &result);
  }
  // Searches the frame's direct children by control id. The result is null when no child has the
  // id, and also when the child found is not a CMenuBar.
  sgctls::controls::CMenuBar* MenuBar() {
    for (platform::WindowHandle child = platform::GetWindow(shell->GetHandle(), platform::kGwChild);
         child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
      if (platform::GetWindowLongPtr(child, platform::kGwlpId) ==
          appframework::internal::win32::kMenuBarId) {
        return dynamic_cast<sgctls::controls::CMenuBar*>(
            sgctls::controls::CControl::FromHandle(child));
      }
    }
    return nullptr;
  }
  // The view may exist and still be hidden, so finding it is not enough; the page must also report
  // it visible. Without a page the answer is false.
  bool InfoBarShown() {
    const auto page = window->GetActivePage();
    if (page.Get() == nullptr) return false;
    const auto view = page->FindView(infobarplugin::kInfoBarViewId);
    return view.Get() != nullptr && page->IsPartVisible(view.Get());
  }

  // Declared before the other members and therefore destroyed after them, because the advisors
  // keep a plain reference to it.
  ureappshare::CSynchronizer synchronizer{OwnNames()};
  sgutil::TMngPointer<CFrameWorkbenchAdvisor> advisor;
  sgutil::TMngPointer<appframework::IWorkbenchWindow> window;
  // Borrowed from the window, not owned; it must not be used once the workbench is shut down.
  appframework::ext::win32::CWin32Shell* shell = nullptr;
};

// The user sees the frame while the page is laid out, and the window stays
// shown once the workbench has opened it.
TEST_F(WorkbenchWindowFrame, TheFirstWindowShowsBeforeItsPageIsMadeAndStaysShown) {
  // The flag was set during SetUp, while CreateWorkbench was running.
  EXPECT_TRUE(advisor->shownBeforePage);
  EXPECT_TRUE(platform::IsWindowVisible(shell->GetHandle()));
  EXPECT_NE(window->GetActivePage().Get(), nullptr);
}

TEST_F(WorkbenchWindowFrame, TheMenuBarShowsTheMainMenuAboveTheRestAndTakesItsKeys) {
  sgctls::controls::CMenuBar* bar = MenuBar();
  ASSERT_NE(bar, nullptr) << "the frame has a menu bar";
  // The bar shows the window's own menu, not a copy, so changes to the one are seen in the other.
  EXPECT_EQ(bar->GetMenu(), platform::GetMenu(shell->GetHandle()));
  ASSERT_EQ(bar->GetItemCount(), 6);
  EXPECT_EQ(bar->FindMnemonic(u'b'), 0) << "&Bibliothek";
  platform::Rect place{};
  platform::GetWindowRect(bar->GetHandle(), place);
  // GetWindowRect answers in screen coordinates, so the client area's origin is converted to the
  // screen before the two are compared.
  platform::Point origin{0, 0};
  platform::ClientToScreen(shell->GetHandle(), origin);
  EXPECT_EQ(place.top, origin.y) << "along the top of the client area";
  EXPECT_GT(place.bottom, place.top);

  // F10 selects the bar and Escape leaves it; a shortcut stays the
  // window's (Alt+Left is Back, no mnemonic).
  EXPECT_TRUE(Filter(platform::kWmKeyDown, 0x79));
  EXPECT_TRUE(bar->IsInMenuMode());
  EXPECT_TRUE(Filter(platform::kWmKeyDown, sgctls::controls::kVkEscape));
  EXPECT_FALSE(bar->IsInMenuMode());
  // Asks the bar directly and not the frame's filter, so that another part of the filter that
  // takes the shortcut cannot blur the answer.
  EXPECT_FALSE(bar->PreTranslateMessage({shell->GetHandle(), platform::kWmSysKeyDown, 0x25, 0, 0}));
  // Keys of another top-level window are not the bar's.
  const platform::WindowHandle other = platform::CreateWindowEx(
      0, u"Static", u"other", 0, 0, 0, 10, 10, platform::kNoWindow, 0, 0, nullptr);
  EXPECT_FALSE(Filter(platform::kWmKeyDown, 0x79, other));
  EXPECT_FALSE(bar->IsInMenuMode());
  platform::DestroyWindow(other);
}

TEST_F(WorkbenchWindowFrame, TheBarsAndThePageLieOneBelowTheOtherBeforeTheWindowIsShown) {
  // The window is sized while hidden (as the program sizes it before
  // showing it), then shown at that size: the page must not cover the bars.
  platform::ShowWindow(shell->GetHandle(), platform::kSwHide);
  // A size other than the 800 by 600 of SetUp, so that the layout really has to change while the
  // window is hidden.
  platform::MoveWindow(shell->GetHandle(), 0, 0, 700, 500, true);
  platform::ShowWindow(shell->GetHandle(), platform::kSwShow);
  Pump();
  // Gives a child's rectangle in the frame's client coordinates. With the client origin at (100,
  // 130) on the screen, a child whose top is at 150 gets the top 20. The lambda has to return a
  // value, so a missing child is recorded as a failure and answered with an empty rectangle
  // instead of ending the test.
  const auto place = [&](int32_t id) {
    for (platform::WindowHandle child = platform::GetWindow(shell->GetHandle(), platform::kGwChild);
         child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
      if (platform::GetWindowLongPtr(child, platform::kGwlpId) != id) continue;
      platform::Rect rect{};
      platform::GetWindowRect(child, rect);
      platform::Point origin{0, 0};
      platform::ClientToScreen(shell->GetHandle(), origin);
      return platform::Rect{rect.left - origin.x, rect.top - origin.y, rect.right - origin.x,
                            rect.bottom - origin.y};
    }
    ADD_FAILURE() << "no child " << id;
    return platform::Rect{};
  };
  const platform::Rect menu = place(appframework::internal::win32::kMenuBarId);
  const platform::Rect cool = place(appframework::internal::win32::kCoolBarId);
  const platform::Rect page = place(appframework::internal::win32::kPageCompositeId);
  const platform::Rect status = place(appframework::internal::win32::kStatusLineId);
  platform::Rect client{};
  platform::GetClientRect(shell->GetHandle(), client);
  EXPECT_EQ(menu.top, 0);
  EXPECT_GT(menu.bottom, menu.top);
  // A rectangle's bottom is the first row below it, so equal edges mean neither a gap nor an
  // overlap: a menu bar from 0 to 20 has its tool bar starting at 20.
  EXPECT_EQ(cool.top, menu.bottom) << "the tool bar below the menu bar";
  EXPECT_EQ(page.top, cool.bottom) << "the page below the tool bar";
  EXPECT_EQ(page.bottom, status.top) << "the status line below the page";
  EXPECT_EQ(status.bottom, client.bottom);
  EXPECT_EQ(page.right - page.left, client.right - client.left);
}

TEST_F(WorkbenchWindowFrame, APopUpOfTheMainMenuGreysTheCommandsNoActionRuns) {
  const platform::MenuHandle edit = platform::GetSubMenu(platform::GetMenu(shell->GetHandle()), 1);
  ASSERT_NE(edit, platform::kNoMenu);
  // Looking up the action for a command is a method of this class, not of the plain shell.
  auto* frame = dynamic_cast<appframework::internal::CMFCWorkbenchWindowShell*>(shell);
  ASSERT_NE(frame, nullptr);
  // Everything enabled first, as the menu is loaded.
  const int32_t count = platform::GetMenuItemCount(edit);
  // Starting with every entry enabled makes sure that any grey found below was set by the message
  // that follows.
  for (int32_t i = 0; i < count; ++i) platform::EnableMenuItem(edit, i, 0);
  // Sent, not posted: the entries have their final state when the call returns.
  platform::SendMessage(shell->GetHandle(), sgctls::controls::kWmInitMenuPopup,
                        static_cast<platform::WParam>(edit), 0);
  int greyed = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t state = platform::GetMenuState(edit, i);
    // Separators take up a position but have no command to check.
    if ((state & platform::kMfSeparator) != 0) continue;
    const uint32_t command = platform::GetMenuItemID(edit, i);
    SCOPED_TRACE(command);
    const bool grey = (state & platform::kMfGrayed) != 0;
    // There are two rules. A command the mapper does not know must stay enabled, since the page
    // may handle it. A command it knows must be grey exactly when the frame finds no action for
    // it.
    if (shell->GetCommandMapper().Lookup(command).empty()) {
      EXPECT_FALSE(grey) << "a command no action stands for goes to the page as it comes";
    } else {
      EXPECT_EQ(grey, frame->FindActionForCommand(command).Get() == nullptr);
    }
    greyed += grey ? 1 : 0;
  }
  // Also guards the loop itself: with an empty menu nothing above would have been checked and the
  // test would pass unnoticed.
  EXPECT_GT(greyed, 0) << "with no editor open, copying has nothing to copy";
}

TEST_F(WorkbenchWindowFrame, TheHookTakesMenuCommandsOnlyAndLeavesActivationToTheFrame) {
  // Any value but 0 will do: it stays 7 when the hook leaves a message alone and becomes 0 when it
  // takes one.
  platform::LResult result = 7;
  // A control's notification (high word 2) is not a command of the menu.
  EXPECT_FALSE(
      Hook(platform::kWmCommand, (platform::WParam{2} << 16) | kCommandFocusSearchBar, 0, result));
  EXPECT_EQ(result, 7);
  // The search bar's command goes to the research area view.
  EXPECT_TRUE(Hook(platform::kWmCommand, kCommandFocusSearchBar, 0, result));
  // A command that was taken also has its result set, here over the 7 from before.
  EXPECT_EQ(result, 0);
  // The frame still hears that the program is activated or not.
  EXPECT_FALSE(Hook(platform::kWmActivateApp, 1, 0, result));
  EXPECT_FALSE(Hook(platform::kWmActivateApp, 0, 0, result));
  // Another advisor's context names nothing.
  EXPECT_FALSE(CApplicationWorkbenchWindowAdvisor::WindowMessageHook(
      0xFFFFFFFF, shell->GetHandle(), platform::kWmCommand, kCommandFocusSearchBar, 0, &result));
}

TEST_F(WorkbenchWindowFrame, EscapeHidesTheInfoBarAndStillReachesTheControl) {
  SetInfoBarMessage(u"Favorit konnte nicht ge\u00F6ffnet werden: a");
  OpenInfoBar();
  Pump();
  // Makes sure the bar is really open; otherwise the check after Escape would pass without proving
  // anything.
  ASSERT_TRUE(InfoBarShown());
  EXPECT_FALSE(Filter(platform::kWmKeyDown, sgctls::controls::kVkEscape)) << "the key goes on";
  Pump();
  EXPECT_FALSE(InfoBarShown());
  // Other keys leave it.
  OpenInfoBar();
  Pump();
  // The counterpart to Escape: the filter lets this key through as well, but the bar must stay, so
  // hiding depends on the key and not on any key press.
  EXPECT_FALSE(Filter(platform::kWmKeyDown, 'X'));
  Pump();
  EXPECT_TRUE(InfoBarShown());
}

TEST_F(WorkbenchWindowFrame, TheWindowFollowsPublishedPlacesWhileItLives) {
  EXPECT_EQ(synchronizer.GetListenerCount(), 1u) << "registered when the window opened";
  // A place of another library, published by no window of this process.
  const auto publish = [&](bool automatic) {
    sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event(
        new ureapputil::CSynchronizationEvent({}));
    event->SetValue1(-1);
    event->SetValue6(43);
    event->SetChapter(3);
    event->SetVerse(16);
    event->SetLanguage(0xFFFF);
    // Texts of no language this system knows are shown as they came.
    event->SetDescription(fenk::CFENKString(u"50%t"));
    event->SetTitle(fenk::CFENKString(u"KJV"));
    event->SetAutomatic(automatic);
    return synchronizer.Synchronize(event);
  };
  // One row per combination of settings. published is what Synchronize must return, and reported
  // says whether a message must replace "earlier" in the info bar. A place can be published and
  // still not reported, when this window does not accept it.
  struct SCase {
    const char* what;
    bool accept;
    bool automatic;
    bool allowAutomatic;
    bool published;
    bool reported;  // else the info bar keeps its message
  };
  const SCase cases[] = {
      {"not found here: reported", true, false, false, true, true},
      {"not accepted: dropped", false, false, false, true, false},
      {"automatic, not allowed: not published", true, true, false, false, false},
      {"automatic, allowed: reported", true, true, true, true, true},
  };
  const auto message = [] { return infobarplugin::CInfoBarPlugin::GetDefault()->GetMessage(); };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.what);
    facade.SetSynchAccept(test.accept);
    facade.SetSynchAutomatic(test.allowAutomatic);
    // Known text to compare with: whatever else stands there later was written by the following of
    // this case.
    SetInfoBarMessage(u"earlier");
    // The window alone listens: the user's publication asks first.
    const int asked = CFrameWindowAdvisor::s_askedToStart;
    EXPECT_EQ(publish(test.automatic), test.published);
    // Only a publication by the user asks. An automatic one goes out without a question, or, when
    // not allowed, is dropped without one.
    EXPECT_EQ(CFrameWindowAdvisor::s_askedToStart - asked, test.automatic ? 0 : 1);
    // Silence cannot be waited for, so the messages are run once and the text must be unchanged.
    if (!test.reported) {
      // The synchronizer posts to the window of this process directly.
      Pump();
      EXPECT_EQ(platform::ToUtf8(message()), "earlier");
      continue;
    }
    // A report comes by way of a posted message, so the queue is run until the text changes.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return message() != u"earlier"; })) << "no report";
    // rfind with position 0 tests for the beginning of the text: it gives 0 only when the message
    // starts with the prefix.
    EXPECT_EQ(message().rfind(u"Synchronisation fehlgeschlagen f\u00FCr: [] ", 0), 0u)
        << platform::ToUtf8(message());
    // The description is shown as it came, placeholders and all.
    EXPECT_NE(message().find(u"50%t - "), std::u16string::npos) << platform::ToUtf8(message());
  }
  // A message from the window itself is ignored, whatever it names.
  SetInfoBarMessage(u"earlier");
  // The token a window posts as the sender. Taken from the frame's own handle, it makes the
  // message below look like the window's own.
  const uint32_t own =
      ureappshare::CWin32MessagePostingSynchronizable(shell->GetHandle()).GetToken();
  platform::LResult result = 7;
  // Ignoring the place still means taking the message: the hook returns true and sets the result
  // to 0, so it goes no further.
  EXPECT_TRUE(Hook(ureappshare::GetSynchronizeMessage(), own, 1, result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(platform::ToUtf8(infobarplugin::CInfoBarPlugin::GetDefault()->GetMessage()), "earlier");
  // One from another window of the program is followed like any other
  // instance's: the place is not in this library, so it is reported.
  const platform::WindowHandle other = platform::CreateWindowEx(
      0, u"Static", u"Other", platform::kWsPopup, 0, 0, 1, 1, platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(other, platform::kNoWindow);
  ASSERT_TRUE(publish(false));
  // The number of the event just published; the message carries it so that the hook can tell which
  // event is meant.
  const int32_t sequence = synchronizer.ReadEvent()->GetSequenceNumber();
  // Runs the message that the publication itself posted before the text is reset. Left in the
  // queue, it could write its report later and hide whether the direct call below did anything.
  Pump();
  SetInfoBarMessage(u"earlier");
  const uint32_t otherToken = ureappshare::CWin32MessagePostingSynchronizable(other).GetToken();
  EXPECT_TRUE(Hook(ureappshare::GetSynchronizeMessage(), otherToken, sequence, result));
  // No messages are run in between, so the report must come from the hook call itself.
  EXPECT_NE(platform::ToUtf8(infobarplugin::CInfoBarPlugin::GetDefault()->GetMessage()), "earlier");
  platform::DestroyWindow(other);

  // Done here and not left to TearDown, so that the listener count can be read while the
  // synchronizer still exists.
  appframework::CPlatformUI::Shutdown(
      sgutil::TMngPointer<appframework::CWorkbenchAdvisor>(advisor));
  window = {};
  EXPECT_EQ(synchronizer.GetListenerCount(), 0u) << "it leaves with its window";
}

// A place of another library published by no window of this process; the
// test's function fills in what it names.
bool PublishPlace(ureappshare::CSynchronizer& synchronizer,
                  const std::function<void(ureapputil::CSynchronizationEvent&)>& fill = {}) {
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event(
      new ureapputil::CSynchronizationEvent({}));
  event->SetValue1(-1);
  event->SetValue6(43);
  event->SetChapter(3);
  event->SetVerse(16);
  event->SetLanguage(0xFFFF);
  event->SetDescription(fenk::CFENKString(u"John 3:16"));
  event->SetAutomatic(false);
  // Runs after the defaults, so a caller can override each of them: SetVerse(17), for instance,
  // replaces the 16 above.
  if (fill) fill(*event);
  // False when the place was not sent, for example because the start dialog was cancelled.
  return synchronizer.Synchronize(event);
}

std::u16string InfoBarText() { return infobarplugin::CInfoBarPlugin::GetDefault()->GetMessage(); }

constexpr char16_t kFailurePrefix[] = u"Synchronisation fehlgeschlagen f\u00FCr: [] ";

TEST_F(WorkbenchWindowFrame, AFollowingThatFailsIsReportedAndLaterPlacesAreFollowedAndPublished) {
  facade.SetSynchAccept(true);
  auto& manager = ureappframework::CSynchronizationManager::GetInstance();
  // One exception of the library's own and one from the standard library: the following has to
  // survive both, not just the kind it expects.
  const struct {
    const char* what;
    std::function<void()> fail;
  } cases[] = {
      {"the publication cannot be had", [] { SG_THROW(ure::CPublicationNotAvailableException); }},
      {"a failure of another kind", [] { throw std::runtime_error("out of order"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Captures the loop's case by reference, which holds because the function is replaced before
    // the iteration ends. The empty return is never reached; it only satisfies the declared return
    // type.
    CFrameWindowAdvisor::s_makePlace =
        [&](const ureapputil::CSynchronizationEvent&) -> SFollowedPlace {
      c.fail();
      return {};
    };
    SetInfoBarMessage(u"earlier");
    const int followed = CFrameWindowAdvisor::s_followed;
    ASSERT_TRUE(PublishPlace(synchronizer));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return InfoBarText() != u"earlier"; })) << "no report";
    EXPECT_EQ(InfoBarText().rfind(kFailurePrefix, 0), 0u) << platform::ToUtf8(InfoBarText());
    EXPECT_NE(InfoBarText().find(u"John 3:16"), std::u16string::npos)
        << platform::ToUtf8(InfoBarText());
    // Nothing stays held back: this instance publishes its own places
    // again, and follows the next one.
    EXPECT_FALSE(manager.IsSuspended());
    // A place without an input counts as not found and is reported, so the second publication
    // shows up in the info bar as well.
    CFrameWindowAdvisor::s_makePlace = [](const ureapputil::CSynchronizationEvent&) {
      return SFollowedPlace{};
    };
    SetInfoBarMessage(u"earlier");
    ASSERT_TRUE(PublishPlace(synchronizer));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return InfoBarText() != u"earlier"; })) << "no report";
    // One call that threw and one that returned an empty place. A retry of the failed place would
    // make it 3, a lost second place 1.
    EXPECT_EQ(CFrameWindowAdvisor::s_followed - followed, 2);
    EXPECT_FALSE(manager.IsSuspended());
  }
}

// Shows any input.
class CShowingEditor : public appframework::CWorkbenchPart, public appframework::IEditorPart {
 public:
  void Init(const sgutil::TMngPointer<appframework::IEditorSite>& site,
            const sgutil::TMngPointer<appframework::IEditorInput>& input) override {
    // Keeping site and input is all this editor does; the test later reads the editor's id from
    // the one and the item from the other.
    SetSite(site);
    m_input = input;
  }
  // Makes no control, so the editor opens without drawing anything.
  void CreatePartControl(appframework::ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<appframework::IEditorSite> GetEditorSite() override {
    return GetSite().DynamicCast<appframework::IEditorSite>();
  }
  void DoSave(const sgutil::TMngPointer<appframework::IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  // Never has changes, so closing or replacing it does not call for saving.
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }

 private:
  sgutil::TMngPointer<appframework::IEditorInput> m_input;
};

TEST_F(WorkbenchWindowFrame, APictureOrPageAnotherInstanceShowsOpensInTheEditorItsPlaceNames) {
  facade.SetSynchAccept(true);
  // The viewers stand in for the program's, which come with their module.
  auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
  // The registry is shared by the whole process and outlasts this test, so a part is registered
  // only when its id has no name yet. A repeated run therefore does not register it twice.
  for (const char16_t* id : {kFollowedImageEditorId, kFollowedHTMLEditorId}) {
    if (parts->GetName(id).empty()) {
      parts->RegisterPart(
          id, u"Viewer", u"",
          appframework::ext::CWorkbenchPartExtensions::Instantiator(
              new appframework::ext::TDynamicInstantiatorImpl<CShowingEditor,
                                                              appframework::IWorkbenchPart>()));
    }
  }
  // Which item is which kind is the input's finding (tested with it); the
  // window opens what it is given in the editor it is told.
  CFrameWindowAdvisor::s_makePlace = [](const ureapputil::CSynchronizationEvent& event) {
    SFollowedPlace place;
    const int32_t item = event.GetFirstItemId();
    // Items below 1 name nothing here and give an empty place, which would be reported as missing.
    if (item < 1) return place;
    place.input.Reset(new ureappframework::CMultimediaEditorInput({}, u"Item", u"mm", item, -1));
    // The test's own assignment: item 1 opens in the image editor, item 2 in the HTML editor. The
    // loop below expects the same pairs.
    place.editorId = item == 1 ? kFollowedImageEditorId : kFollowedHTMLEditorId;
    return place;
  };
  const auto page = window->GetActivePage();
  ASSERT_NE(page.Get(), nullptr);
  for (const auto& [item, editorId] : std::vector<std::pair<int32_t, std::u16string>>{
           {1, kFollowedImageEditorId}, {2, kFollowedHTMLEditorId}}) {
    SCOPED_TRACE(item);
    SetInfoBarMessage(u"earlier");
    const int followed = CFrameWindowAdvisor::s_followed;
    ASSERT_TRUE(PublishPlace(synchronizer, [&](ureapputil::CSynchronizationEvent& event) {
      // Takes back the value PublishPlace sets, so that the event names its place by the item
      // alone.
      event.SetValue6(-1);
      event.SetItemId(item);
    }));
    // A place that opens leaves the info bar as it was, so there is no text to wait for; the count
    // of followings is used instead.
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return CFrameWindowAdvisor::s_followed != followed; }));
    // The count goes up at the start of MakeFollowedPlace, before the editor is opened, so
    // whatever opening has posted is run before the checks.
    Pump();
    EXPECT_EQ(platform::ToUtf8(InfoBarText()), "earlier") << "not reported as missing";
    const auto editor = page->GetActiveEditor();
    ASSERT_NE(editor.Get(), nullptr);
    // The editor's id proves which editor was chosen, and the item checked below that it received
    // the right input; either could be wrong alone.
    EXPECT_EQ(editor->GetSite()->GetId(), editorId);
    const auto* input =
        dynamic_cast<ureappframework::CMultimediaEditorInput*>(editor->GetEditorInput().Get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetItem(), item);
  }
}

TEST_F(WorkbenchWindowFrame,
       APlacePublishedWhileStartUpHoldsSynchronizationBackIsFollowedAfterwards) {
  facade.SetSynchAccept(true);
  CFrameWindowAdvisor::s_makePlace = [](const ureapputil::CSynchronizationEvent&) {
    return SFollowedPlace{};
  };
  auto& manager = ureappframework::CSynchronizationManager::GetInstance();
  manager.Suspend();
  SetInfoBarMessage(u"earlier");
  const int followed = CFrameWindowAdvisor::s_followed;
  ASSERT_TRUE(PublishPlace(synchronizer));
  // Delivers the message while synchronization is suspended. It must be remembered at this point
  // and neither followed nor dropped.
  Pump();
  EXPECT_EQ(CFrameWindowAdvisor::s_followed, followed) << "followed while held back";
  // Resume comes before the held places are followed; while the manager is still suspended they
  // would have to keep waiting.
  manager.Resume();
  CApplicationWorkbenchWindowAdvisor::FollowHeldSynchronizations();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return InfoBarText() != u"earlier"; }))
      << "the request was lost";
  EXPECT_EQ(CFrameWindowAdvisor::s_followed - followed, 1);
  EXPECT_EQ(InfoBarText().rfind(kFailurePrefix, 0), 0u) << platform::ToUtf8(InfoBarText());
  // Held once, followed once.
  CApplicationWorkbenchWindowAdvisor::FollowHeldSynchronizations();
  // A request left in the held list would be followed a second time here and raise the difference
  // to 2.
  Pump();
  EXPECT_EQ(CFrameWindowAdvisor::s_followed - followed, 1);
}

TEST_F(WorkbenchWindowFrame, APlacePublishedWhileAnotherIsFollowedIsFollowedOnceAfterIt) {
  facade.SetSynchAccept(true);
  auto& manager = ureappframework::CSynchronizationManager::GetInstance();
  int calls = 0;
  bool nestedWhileFollowing = false;
  // Opening the first place runs the messages (as an editor that shows a
  // progress does); the second place arrives meanwhile.
  CFrameWindowAdvisor::s_makePlace = [&](const ureapputil::CSynchronizationEvent&) {
    // Only the first call publishes again. If every call did, each place followed would bring
    // another and the test would never end.
    if (++calls == 1) {
      EXPECT_TRUE(PublishPlace(
          synchronizer, [](ureapputil::CSynchronizationEvent& event) { event.SetVerse(17); }));
      // The second place's message arrives here, inside the first following. It has to be put off:
      // calls is still 1 after this line, so nestedWhileFollowing is false, and it reaches 2 only
      // after the first following has returned.
      Pump();
      nestedWhileFollowing = calls > 1;
    }
    return SFollowedPlace{};
  };
  SetInfoBarMessage(u"earlier");
  ASSERT_TRUE(PublishPlace(synchronizer));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return calls >= 2; })) << "the second place was lost";
  EXPECT_FALSE(nestedWhileFollowing) << "followed inside the first following";
  // Followed once, and nothing is posted again afterwards.
  for (int round = 0; round < 3; ++round) Pump();
  // Exactly one call per place. A held place that kept posting itself again would show in the
  // three rounds above.
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(manager.IsSuspended());
}

TEST_F(WorkbenchWindowFrame, APlacePublishedUnderAModalDialogIsNotFollowed) {
  facade.SetSynchAccept(true);
  CFrameWindowAdvisor::s_makePlace = [](const ureapputil::CSynchronizationEvent&) {
    return SFollowedPlace{};
  };
  // A modal dialog disables the window it runs over.
  platform::EnableWindow(shell->GetHandle(), false);
  SetInfoBarMessage(u"earlier");
  const int followed = CFrameWindowAdvisor::s_followed;
  ASSERT_TRUE(PublishPlace(synchronizer));
  // The message is delivered while the window is disabled, which is when it must be dropped.
  Pump();
  platform::EnableWindow(shell->GetHandle(), true);
  // Run again with the window enabled, to tell dropped from put off: unlike a place that arrives
  // during suspension, this one must not come back later.
  Pump();
  EXPECT_EQ(CFrameWindowAdvisor::s_followed, followed);
  EXPECT_EQ(platform::ToUtf8(InfoBarText()), "earlier");
  // Once the dialog is gone, the next place is followed.
  ASSERT_TRUE(PublishPlace(synchronizer));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return CFrameWindowAdvisor::s_followed != followed; }));
}

TEST_F(WorkbenchWindowFrame, APublicationAsksTheStartDialogAsTheListenersAndKeysSay) {
  CFrameWindowAdvisor::s_makePlace = [](const ureapputil::CSynchronizationEvent&) {
    return SFollowedPlace{};
  };
  // Another window of the program listens beside this one.
  const platform::WindowHandle other = platform::CreateWindowEx(
      0, u"Static", u"Other", platform::kWsPopup, 0, 0, 1, 1, platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(other, platform::kNoWindow);
  // Posts to a plain static window, which has no use for the message; it is there only to be
  // counted as a second listener.
  const sgutil::TMngPointer<ureapputil::ISynchronizable> second(
      new ureappshare::CWin32MessagePostingSynchronizable(other));
  // The rows follow one rule: the user is asked when this window listens alone, or when Shift is
  // down without Ctrl. The place goes out unless the question is asked and cancelled. With two
  // windows, Shift alone asks, and adding Ctrl takes the question away again; with one window Ctrl
  // changes nothing.
  const struct {
    const char* what;
    bool twoWindows;
    bool shift;
    bool control;
    bool answer;  // the dialog's: Starten or Cancel
    bool asked;
    bool published;
  } cases[] = {
      {"two windows: no question", true, false, false, false, false, true},
      {"two windows, Shift: asked, Starten", true, true, false, true, true, true},
      {"two windows, Shift: asked, Cancel", true, true, false, false, true, false},
      {"two windows, Shift and Ctrl: no question", true, true, true, false, false, true},
      {"two windows, Ctrl: no question", true, false, true, false, false, true},
      {"this window alone: asked, Cancel", false, false, false, false, true, false},
      {"this window alone, Ctrl: asked all the same", false, false, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.twoWindows) synchronizer.AddListener(second);
    // Checks the starting point of each row: a listener left over from the row before would change
    // whether the question is asked.
    ASSERT_EQ(synchronizer.GetListenerCount(), c.twoWindows ? 2u : 1u);
    platform::SetKeyDown(platform::kVkShift, c.shift);
    platform::SetKeyDown(platform::kVkControl, c.control);
    CFrameWindowAdvisor::s_startAnswer = c.answer;
    const int asked = CFrameWindowAdvisor::s_askedToStart;
    EXPECT_EQ(PublishPlace(synchronizer), c.published);
    EXPECT_EQ(CFrameWindowAdvisor::s_askedToStart - asked, c.asked ? 1 : 0);
    platform::SetKeyDown(platform::kVkShift, false);
    platform::SetKeyDown(platform::kVkControl, false);
    // Leaves the window alone again, so that the next row decides for itself how many listeners
    // there are.
    if (c.twoWindows) synchronizer.RemoveListener(second);
    // Runs what this publication posted, so that no message reaches the next row.
    Pump();
  }
  platform::DestroyWindow(other);
}

// The user's key in the first menu shown; Escape in any later one, so that
// a menu without the entry closes all the same.
char16_t g_menuKey = 0;
// An open menu runs its own message loop and the test stands still until it closes, so the key has
// to come from inside. The owner is told with kWmEnterIdle when the menu waits for input; the key
// is posted then, and the menu's loop picks it up.
bool TypeIntoTheMenu(uint32_t data, platform::WindowHandle window, uint32_t message,
                     platform::WParam wParam, platform::LParam lParam, platform::LResult* result) {
  if (message == sgctls::controls::kWmEnterIdle) {
    platform::PostMessage(window, platform::kWmKeyDown,
                          g_menuKey != 0 ? g_menuKey : sgctls::controls::kVkEscape, 0);
    // Used up after the first menu, so every later one gets Escape and cannot keep the test
    // waiting.
    g_menuKey = 0;
  }
  // Everything, including the idle message, still goes to the regular hook, so the window
  // otherwise behaves as it does without this function.
  return CApplicationWorkbenchWindowAdvisor::WindowMessageHook(data, window, message, wParam,
                                                               lParam, result);
}

// An extension registered for the search bar's menu adds its entry there,
// and choosing the entry runs the extension's action.
TEST_F(WorkbenchWindowFrame, AnExtensionsEntryShowsInTheSearchBarsMenu) {
  class CCountingDelegate : public appframework::IEditorActionDelegate {
   public:
    void Run(appframework::IAction*) override { ++runs; }
    void SelectionChanged(appframework::IAction*, appframework::ISelection*) override {}
    void SetActiveEditor(appframework::IAction*, appframework::IEditorPart*) override {}
    int runs = 0;
  };
  // Static because the process-wide registry keeps the entry beyond this test. The delegate has to
  // live as long, and the static flag below makes sure that a repeated run does not add a second
  // entry.
  static const sgutil::TMngPointer<CCountingDelegate> look(new CCountingDelegate);
  static const bool registered = [] {
    const sgutil::TMngPointer<appframework::ext::CPopupMenuRegistry::CEntry> entry(
        new appframework::ext::CPopupMenuRegistry::CEntry());
    entry->id = u"t.searchbar.contribution";
    entry->targetId = CSearchBarCtrl::kContextMenuName;
    entry->actionContributions = {{u"t.look",
                                   u"&Nachschlagen",
                                   u"t.command.look",
                                   u"additions",
                                   sgutil::TMngPointer<appframework::IEditorActionDelegate>(look),
                                   {}}};
    appframework::ext::CPopupMenuRegistry::GetInstance()->RegisterEntry(entry);
    return true;
  }();
  ASSERT_TRUE(registered);
  // The delegate outlives a single run of the test, so its count may not start at zero.
  look->runs = 0;
  const auto page = window->GetActivePage();
  ASSERT_NE(page.Get(), nullptr);
  const auto part = page->FindView(kResearchAreaViewId);
  auto* view = dynamic_cast<CResearchAreaView*>(part.Get());
  ASSERT_NE(view, nullptr) << "the research area view is shown";
  page->Activate(part.Get());

  // The arrow of the search button opens the menu; the user types the
  // entry's mnemonic.
  CSearchBarCtrl& bar = view->GetSearchBar();
  // The mnemonic of "&Nachschlagen", set before the menu opens because the hook reads it as soon
  // as the menu is idle.
  g_menuKey = u'N';
  shell->SetMessageHook(&TypeIntoTheMenu);
  sgctls::controls::NmHdr header;
  header.from = bar.GetButton().GetHandle();
  header.idFrom = CSearchBarCtrl::kButtonId;
  header.code = sgctls::kIconButtonDropDown;
  // Returns only after the menu has closed. The regular hook can therefore be put back on the next
  // line, and the count of runs read without running further messages.
  platform::SendMessage(bar.GetHandle(), platform::kWmNotify, CSearchBarCtrl::kButtonId,
                        reinterpret_cast<platform::LParam>(&header));
  shell->SetMessageHook(&CApplicationWorkbenchWindowAdvisor::WindowMessageHook);
  EXPECT_EQ(look->runs, 1);
}

// Runs the fixture's window on a real test display, where painted pixels can be read back. Without
// one SetUp ends early and the test skips itself.
class WorkbenchWindowFrameOnDisplay : public WorkbenchWindowFrame {
 protected:
  // False both when no display is named and when the named one cannot be opened; in either case no
  // window is made.
  bool OpenDisplay() override {
    if (!display.IsNamed()) return false;
    return display.Open();
  }
  testsupport::CTestDisplay display;
};

TEST_F(WorkbenchWindowFrameOnDisplay, TheMenuBarRunsAlongTheTopAboveTheToolBar) {
  if (shell == nullptr) GTEST_SKIP() << "no test display";
  platform::ShowWindow(shell->GetHandle(), platform::kSwShow);
  // The picture covers the whole frame, so its pixel (0, 0) is the frame's upper left corner on
  // the screen.
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(shell->GetHandle());
  std::printf("saved %s\n", testsupport::SaveSurface("workbench-window-menu-bar", shown).c_str());
  sgctls::controls::CMenuBar* bar = MenuBar();
  ASSERT_NE(bar, nullptr);
  platform::Rect place{};
  platform::GetWindowRect(bar->GetHandle(), place);
  platform::Point origin{0, 0};
  platform::ClientToScreen(shell->GetHandle(), origin);
  EXPECT_EQ(place.top, origin.y);
  EXPECT_GT(place.bottom - place.top, 10);
  // The bar's first entry is drawn: text colour inside it.
  const platform::Rect first = bar->GetItemRect(0);
  // The entry's rectangle is relative to the bar. It is converted to the screen, and the loops
  // subtract the frame's corner to get pixels of the picture: an entry at (108, 150) on the screen
  // in a frame at (100, 120) starts at pixel (8, 30).
  platform::Point topLeft{first.left, first.top};
  platform::ClientToScreen(bar->GetHandle(), topLeft);
  platform::Rect frame{};
  platform::GetWindowRect(shell->GetHandle(), frame);
  bool ink = false;
  for (int32_t y = topLeft.y - frame.top; y < topLeft.y - frame.top + (first.bottom - first.top);
       ++y) {
    for (int32_t x = topLeft.x - frame.left;
         x < topLeft.x - frame.left + (first.right - first.left); ++x) {
      // Skips points outside the picture. The test has to come before the conversion to unsigned,
      // where -1 would turn into a huge index.
      if (x < 0 || y < 0 || x >= static_cast<int32_t>(shown.width) ||
          y >= static_cast<int32_t>(shown.height))
        continue;
      const uint32_t pixel = shown.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      // Dark means that red, green and blue together stay below 200: black gives 0 and a dark grey
      // of 60 each gives 180, while a light grey of 192 each gives 576. One such pixel is enough.
      ink = ink || (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) < 200;
    }
  }
  EXPECT_TRUE(ink) << "\"Bibliothek\" is written in the bar";
}

}  // namespace
