// The screen reader in a headless dialog: what it says as the focus moves
// with Tab, as a check box is clicked, as a message box appears and as keys
// are typed into an edit field, spoken into a recording voice.

#include "sgctls/accessibility/screenreader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/processes/thread.h"
#include "platform/system/lasterror.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"
#include "sgctls/accessibility/accessibleobject.h"
#include "sgctls/accessibility/transparentbox.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/documenttabctrl.h"
#include "sgctls/virtuallistctrl.h"
#include "speechfakes/fakevoice.h"

namespace sgctls::accessibility {
namespace {

using testkit::CFakeVoice;
using testkit::SFakeEngine;

constexpr uint32_t kBmGetCheck = 0x00F0;
constexpr uint32_t kCheckBox = 0x3;
// Controls with this style are stops for the Tab key. The labels are made without it, so tabbing
// passes over them.
constexpr uint32_t kStop = platform::kWsVisible | platform::kWsChild | platform::kWsTabStop;
constexpr uint32_t kWmInitDialog = 0x0110;

// The least check box: it answers its check state, kept in its user data.
platform::LResult ButtonProcedure(platform::WindowHandle window, uint32_t message,
                                  platform::WParam wParam, platform::LParam lParam) {
  if (message == kBmGetCheck) return platform::GetWindowLongPtr(window, platform::kGwlpUserData);
  return platform::DefWindowProc(window, message, wParam, lParam);
}

void RegisterControlClasses() {
  for (const auto& [name, procedure] :
       {std::pair{u"Button", &ButtonProcedure}, std::pair{u"Edit", &platform::DefWindowProc},
        std::pair{u"#32770", &platform::DefWindowProc}}) {
    platform::WindowClass windowClass;
    windowClass.procedure = procedure;
    windowClass.className = name;
    platform::RegisterClass(windowClass);  // once per process
  }
}

class CCountingListener : public ISpeakingRequestListener {
 public:
  void SpeakingRequested() override { ++requests; }
  int requests = 0;
};

// Gives each test its own fake engine, which collects the requests of whatever voices the reader
// creates. The engine is shared, so what was spoken can still be read after the reader has stopped
// and its voice is gone.
class ScreenReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterControlClasses();
    // The factory has to be in place before a test starts the reader. The lambda holds its own
    // share of the engine, so voices made later write to the same request list that Spoken reads.
    CWin32ScreenReaderImpl::SetVoiceFactory(
        [engine = m_engine] { return std::make_unique<CFakeVoice>(engine); });
  }
  void TearDown() override {
    // Stopping comes first, so the reader is not running while its windows are destroyed. It also
    // covers a test that left early on a failed assertion.
    StopScreenReader();
    CWin32ScreenReaderImpl::SetVoiceFactory(nullptr);
    CWin32ScreenReaderImpl::SetHookInstaller(nullptr);
    for (platform::WindowHandle window : m_windows) platform::DestroyWindow(window);
  }

  platform::WindowHandle Make(const char16_t* kind, const char16_t* text, uint32_t style,
                              platform::WindowHandle parent, int32_t y = 0) {
    const platform::WindowHandle window =
        platform::CreateWindowEx(0, kind, text, style, 10, y, 200, 20, parent, 0, 0, nullptr);
    EXPECT_NE(window, platform::kNoWindow);
    // Only windows without a parent are remembered, since destroying one takes its children along.
    // Destroying a child separately would use a handle that is already gone.
    if (parent == platform::kNoWindow) m_windows.push_back(window);
    return window;
  }

  // A dialog with a labelled name field and an "Accept" check box.
  void MakeDialog() {
    m_dialog =
        Make(u"#32770", u"Terms", platform::kWsVisible | platform::kWsPopup, platform::kNoWindow);
    // The edit field has no text of its own. The reader names it after this label, which is
    // created just before it, and leaves out the ampersand: "Name edit control".
    Make(u"Static", u"&Name:", platform::kWsVisible | platform::kWsChild, m_dialog, 0);
    m_edit = Make(u"Edit", u"", kStop, m_dialog, 30);
    m_check = Make(u"Button", u"&Accept", kStop | kCheckBox, m_dialog, 60);
  }

  void Tab() {
    // Tab is shown as held while the dialog handles the message, as with a real keyboard, and
    // released afterwards so that a later SetFocus does not pass for tabbing.
    platform::SetKeyDown(platform::kVkTab, true);
    platform::IsDialogMessage(m_dialog,
                              {platform::GetFocus(), platform::kWmKeyDown, platform::kVkTab, 0, 0});
    platform::SetKeyDown(platform::kVkTab, false);
  }

  // Runs until the queue is empty. Nothing is said for posted keys until this takes them off the
  // queue, so expectations on them come after it.
  static void Pump() {
    platform::Message message;
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
  }

  // The texts the voice was asked to speak, purges left out.
  std::vector<std::u16string> Spoken() const {
    std::vector<std::u16string> texts;
    for (const SFakeEngine::SRequest& request : m_engine->requests) {
      // A request with an empty text is a purge. Counting it would upset the exact numbers the
      // tests expect.
      if (!request.text.empty()) texts.push_back(request.text);
    }
    return texts;
  }

  std::shared_ptr<SFakeEngine> m_engine = std::make_shared<SFakeEngine>();
  std::vector<platform::WindowHandle> m_windows;
  platform::WindowHandle m_dialog = platform::kNoWindow;
  platform::WindowHandle m_edit = platform::kNoWindow;
  platform::WindowHandle m_check = platform::kNoWindow;
};

TEST_F(ScreenReaderTest, TabbingToAControlSaysItsStateNameAndKindOnce) {
  MakeDialog();
  ASSERT_TRUE(StartScreenReader());
  ASSERT_TRUE(StartScreenReader());  // a second start adds nothing
  CCountingListener listener;
  AddSpeakingRequestListener(&listener);
  // Added twice on purpose: one announcement must still raise the count by one, not two.
  AddSpeakingRequestListener(&listener);

  platform::SetFocus(m_edit);  // not with Tab: not announced
  EXPECT_TRUE(Spoken().empty());
  Tab();
  // The text is built from the state, the name and the kind. The leading space belongs to the
  // state part, and the name has lost its ampersand.
  EXPECT_EQ(Spoken(), (std::vector<std::u16string>{u" not checked. Accept check box"}));
  EXPECT_EQ(listener.requests, 1);
  Tab();
  EXPECT_EQ(Spoken().back(), u"Name edit control");

  SetFocusAnnouncedOnlyWithTab(false);
  platform::SetFocus(m_check);
  platform::SetFocus(m_check);
  // Two texts came from the Tab key and one from the first SetFocus. Focusing the same control
  // again adds none, unlike ReadFocusedControl, which speaks regardless.
  EXPECT_EQ(Spoken().size(), 3u);
  ReadFocusedControl();  // forced: the same again
  EXPECT_EQ(Spoken().size(), 4u);

  // Clicked, the check box is announced with its new state.
  platform::SetWindowLongPtr(m_check, platform::kGwlpUserData, 1);
  platform::SendMessage(m_dialog, platform::kWmCommand, 0, static_cast<platform::LParam>(m_check));
  EXPECT_EQ(Spoken().back(), u" checked. Accept check box");

  RemoveSpeakingRequestListener(&listener);
  // This setting outlasts the reader, as the test with the stopping listener shows. Tests that
  // turn it off therefore turn it on again at their end, or later ones would hear more than they
  // expect.
  SetFocusAnnouncedOnlyWithTab(true);
  EXPECT_EQ(listener.requests, 5);  // once for each text spoken
}

TEST_F(ScreenReaderTest, DialogsAreAnnouncedByWhatTheyHold) {
  ASSERT_TRUE(StartScreenReader());
  // A message box: its text and its button, without "Dialog: ".
  const platform::WindowHandle box =
      Make(u"#32770", u"Notice", platform::kWsVisible | platform::kWsPopup, platform::kNoWindow);
  Make(u"Static", u"Saved", platform::kWsVisible | platform::kWsChild, box);
  const platform::WindowHandle ok = Make(u"Button", u"OK", kStop, box, 30);
  platform::SetFocus(ok);
  // The focus is on the button before this message arrives, because the announcement joins the
  // box's text with the button.
  platform::SendMessage(box, kWmInitDialog, 0, 0);
  EXPECT_EQ(Spoken().back(), u"Saved. OK button");
  // A name in any script is a name.
  for (const char16_t* name : {u"&\u0414\u0430", u"\u6253\u5F00", u"\u039D\u03B1\u03B9"}) {
    // Calls the description directly, so these buttons need neither the focus nor a running
    // announcement. The names cover one with an ampersand and two without.
    EXPECT_EQ(CWin32ScreenReaderImpl::DescribeFocusedControl(Make(u"Button", name, kStop, box, 60)),
              RemoveAmpersands(name) + u" button");
  }

  // A dialog with an edit field: its title and the control first in turn.
  MakeDialog();
  // The edit field makes this a dialog rather than a message box, so the title is spoken. No
  // control in it has been given the focus; the label is no tab stop, which leaves the edit field
  // as the first in turn.
  platform::SendMessage(m_dialog, kWmInitDialog, 0, 0);
  EXPECT_EQ(Spoken().back(), u"Dialog: Terms. Name edit control");
}

TEST_F(ScreenReaderTest, KeysTypedIntoAnEditFieldAreSaidOrSpelled) {
  MakeDialog();
  ASSERT_TRUE(StartScreenReader());
  for (const auto& [message, key] :
       {std::pair{platform::kWmKeyDown, 0x25}, std::pair{platform::kWmChar, 8},
        std::pair{platform::kWmChar, int('<')}}) {
    // Posted, as typed keys reach a window through the queue. The loop below takes them off in the
    // same order, which the indexes into the spoken texts rely on.
    platform::PostMessage(m_edit, message, static_cast<platform::WParam>(key), 0);
  }
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
  const std::vector<std::u16string> spoken = Spoken();
  ASSERT_EQ(spoken.size(), 3u);
  EXPECT_EQ(spoken[0], u"left");
  EXPECT_EQ(spoken[1], u"backspace");
  // A typed character goes to the voice inside markup, so '<' must be escaped or it would be read
  // as the start of a tag. The searched piece spans the end of the opening tag, the escaped
  // character and the start of the closing tag.
  EXPECT_NE(spoken[2].find(u"spell>&lt;<"), std::u16string::npos)
      << std::string(spoken[2].begin(), spoken[2].end());
}

TEST_F(ScreenReaderTest, TheHighlightBoxFollowsTheCaretAndOutlivesABriefHiding) {
  MakeDialog();  // the edit field lies at (10, 30) in the dialog at (10, 0)
  ASSERT_TRUE(StartScreenReader());
  // The field below gets the focus through SetFocus, so following the focus must not be limited to
  // the Tab key.
  SetFocusAnnouncedOnlyWithTab(false);
  const platform::WindowHandle box = CWin32ScreenReaderImpl::GetHighlightBox()->GetSafeHwnd();
  platform::SetFocus(m_edit);
  ASSERT_TRUE(platform::CreateCaret(m_edit, false, 1, 16));
  ASSERT_TRUE(platform::SetCaretPos(30, 8));  // (50, 38) on the screen
  EXPECT_TRUE(platform::IsWindowVisible(box));
  platform::Rect rect;
  ASSERT_TRUE(platform::GetWindowRect(box, rect));
  // The field's corner is at (20, 30) on the screen, which puts the caret at (50, 38). With a
  // caret 16 high the centre is (50, 46), and a box of 100 by 100 around it runs from 0 to 100
  // across and from -4 to 96 down.
  EXPECT_EQ(rect, (platform::Rect{0, -4, 100, 96}));
  // A caret taller than the box's least side makes the box its height.
  platform::DestroyCaret();
  ASSERT_TRUE(platform::CreateCaret(m_edit, false, 1, 140));
  ASSERT_TRUE(platform::SetCaretPos(30, 8));
  ASSERT_TRUE(platform::ShowCaret(m_edit));
  ASSERT_TRUE(platform::GetWindowRect(box, rect));
  // Now the side is 140, the height of the caret. Around x = 50 that gives -20 to 120, and the box
  // covers exactly the caret's rows from 38 to 178.
  EXPECT_EQ(rect, (platform::Rect{-20, 38, 120, 178}));

  // Hidden briefly (a repaint): the box stays, and the timer of the hiding
  // is gone.
  platform::HideCaret(m_edit);
  // Kept in a variable because the getter gives 0 once the caret is shown again, and the stale
  // number is needed for the message below.
  const uintptr_t first = CWin32ScreenReaderImpl::GetCaretTimer();
  EXPECT_NE(first, 0u);
  platform::ShowCaret(m_edit);
  EXPECT_EQ(CWin32ScreenReaderImpl::GetCaretTimer(), 0u);
  // Stands for a timer message that was already queued when the timer was cancelled. It carries
  // the old number and must not hide the box now that the caret is back.
  platform::PostMessage(platform::kNoWindow, 0x0113, first, 0);
  Pump();
  EXPECT_TRUE(platform::IsWindowVisible(box));
  // Hidden for good: the box goes when the timer fires, and not when a
  // window's timer of the same number does.
  platform::HideCaret(m_edit);
  const uintptr_t timer = CWin32ScreenReaderImpl::GetCaretTimer();
  // Window timers have numbers of their own that can equal the reader's. Only a message without a
  // window belongs to the reader, so this one leaves both the box and the pending timer as they
  // are.
  platform::PostMessage(m_edit, 0x0113, timer, 0);
  Pump();
  EXPECT_TRUE(platform::IsWindowVisible(box));
  EXPECT_EQ(CWin32ScreenReaderImpl::GetCaretTimer(), timer);
  // Posting the message plays the part of the timer firing, so the test does not wait. The box is
  // hidden and the number returns to 0.
  platform::PostMessage(platform::kNoWindow, 0x0113, CWin32ScreenReaderImpl::GetCaretTimer(), 0);
  Pump();
  EXPECT_FALSE(platform::IsWindowVisible(box));
  EXPECT_EQ(CWin32ScreenReaderImpl::GetCaretTimer(), 0u);

  platform::ShowCaret(m_edit);
  // Moving the caret brings back a box that the timer had hidden.
  platform::SetCaretPos(31, 8);
  EXPECT_TRUE(platform::IsWindowVisible(box));
  SetHighlightEnabled(false);
  EXPECT_FALSE(platform::IsWindowVisible(box));
  // Switching the highlight back on shows the box at once, without waiting for the caret to move.
  SetHighlightEnabled(true);
  EXPECT_TRUE(platform::IsWindowVisible(box));
  platform::SetFocus(m_check);  // no caret framed on a button
  EXPECT_FALSE(platform::IsWindowVisible(box));
  platform::DestroyCaret();
  SetFocusAnnouncedOnlyWithTab(true);
}

TEST_F(ScreenReaderTest, AHookThatCannotBeInstalledLeavesNothingOfTheReader) {
  std::vector<platform::HookHandle> installed;
  // Replaces the installer to let one kind of hook fail while the others are really set. The
  // lambda refers to a local list, so it must be taken out again before that list goes.
  CWin32ScreenReaderImpl::SetHookInstaller(
      [&](int32_t kind, platform::HookProcedure procedure) -> platform::HookHandle {
        if (kind == platform::kWhCallWndProc) {
          // Sets an error that the start must hand on: undoing the hooks already set may not
          // overwrite it before the caller reads it.
          platform::SetLastError(5);
          return {};
        }
        installed.push_back(
            platform::SetWindowsHookEx(kind, procedure, 0, platform::CurrentThreadId()));
        return installed.back();
      });
  EXPECT_FALSE(StartScreenReader());
  EXPECT_EQ(platform::GetLastError(), 5u);
  EXPECT_FALSE(IsScreenReaderActive());
  EXPECT_EQ(CWin32ScreenReaderImpl::GetHighlightBox(), nullptr);
  // One hook was in place when the next failed, so there was something to undo. Removing it a
  // second time fails, which shows that the reader had already done so.
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_FALSE(platform::UnhookWindowsHookEx(installed[0]));                    // removed already
  EXPECT_EQ(ApplySpeechSettings(u"<tts:rate absspeed=\"2\"/>"), E_INVALIDARG);  // no speaker

  // A null installer brings back the normal one. The start must then succeed, so the failed
  // attempt may leave no half-started state behind.
  CWin32ScreenReaderImpl::SetHookInstaller(nullptr);
  ASSERT_TRUE(StartScreenReader());
  ASSERT_NE(CWin32ScreenReaderImpl::GetHighlightBox(), nullptr);
  EXPECT_NE(CWin32ScreenReaderImpl::GetHighlightBox()->GetSafeHwnd(), platform::kNoWindow);
  StopScreenReader();
  EXPECT_FALSE(IsScreenReaderActive());
}

// Rows of words, with their lengths in the second column.
// A listener that stops the reader as it hears that the reader will speak.
class CStoppingListener : public ISpeakingRequestListener {
 public:
  void SpeakingRequested() override {
    ++requests;
    // The reader is stopped from inside its own call to the listener. When this returns, the code
    // that was about to speak must notice that and not go on with what has been torn down.
    StopScreenReader();
  }
  int requests = 0;
};

TEST_F(ScreenReaderTest, AReaderStoppedByAListenerAsItSpeaksEndsCleanly) {
  MakeDialog();
  CStoppingListener listener;
  AddSpeakingRequestListener(&listener);
  // Set before the reader exists and still in force after two stops and restarts below, so it is
  // not part of the reader's own lifetime.
  SetFocusAnnouncedOnlyWithTab(false);
  ASSERT_TRUE(StartScreenReader());
  // Focus changes and typed characters take different ways to the voice, so both are tried. In
  // each the listener is told before the text is passed on.
  platform::SetFocus(m_check);  // an announcement
  EXPECT_FALSE(IsScreenReaderActive());
  ASSERT_TRUE(StartScreenReader());
  platform::PostMessage(m_edit, platform::kWmChar, 'a', 0);  // a spelled character
  Pump();
  EXPECT_FALSE(IsScreenReaderActive());
  // Both requests were reported, yet none reached the voice, since the reader was gone by the time
  // it would have spoken.
  EXPECT_EQ(listener.requests, 2);
  EXPECT_TRUE(Spoken().empty());
  RemoveSpeakingRequestListener(&listener);

  ASSERT_TRUE(StartScreenReader());
  platform::SetFocus(m_edit);
  EXPECT_EQ(Spoken(), (std::vector<std::u16string>{u"Name edit control"}));
  SetFocusAnnouncedOnlyWithTab(true);
}

class CWordSupplier : public IVirtualListSupplier {
 public:
  void CacheHint(int32_t, int32_t) override {}
  // Column 0 gives the word, any other its length as one digit: "alpha" becomes "5". Words must
  // stay under ten letters, and the row number must be in range, as it is not checked.
  void GetDispInfo(controls::LvItem& item) override {
    const std::u16string& word = words[static_cast<size_t>(item.item)];
    controls::CopyCellText(item, item.subItem == 0 ? word : std::u16string(1, u'0' + word.size()));
  }
  int32_t FindItem(int32_t, const controls::LvFindInfo&) override { return -1; }
  int32_t GetItemCount() override { return static_cast<int32_t>(words.size()); }
  std::vector<std::u16string> words{u"alpha", u"beta", u"gamma"};
};

TEST_F(ScreenReaderTest, ListsAndCombosOfOurOwnSayTheirKindAndEverySelection) {
  MakeDialog();
  CWordSupplier supplier;
  Make(u"Static", u"&Words:", platform::kWsVisible | platform::kWsChild, m_dialog, 90);
  CSGVirtualListCtrl list;
  // The list asks this supplier for its texts instead of storing them. The supplier is declared
  // first and so outlives the list.
  list.SetSupplier(&supplier);
  ASSERT_TRUE(list.Create(kStop, {10, 110, 200, 200}, m_dialog, 7));
  list.InsertColumn(0, u"Word", 100);
  list.InsertColumn(1, u"Length", 60);
  list.SetItemCount(3);
  Make(u"Static", u"Colour", platform::kWsVisible | platform::kWsChild, m_dialog, 210);
  controls::CComboBox combo;
  ASSERT_TRUE(combo.Create(kStop, {10, 230, 200, 250}, m_dialog, 8));
  combo.AddString(u"red");
  combo.AddString(u"green");
  controls::CButton ok;
  ASSERT_TRUE(ok.CreateControl(0, kStop, {10, 260, 80, 280}, m_dialog, 1, u"&OK"));
  // Moved before the start so that it is not announced, and so that focusing the list afterwards
  // is a real change.
  platform::SetFocus(m_edit);
  ASSERT_TRUE(StartScreenReader());
  SetFocusAnnouncedOnlyWithTab(false);

  // The list's kind is said at once, then again with the marked row.
  platform::SetFocus(list.GetHandle());
  EXPECT_EQ(Spoken(), (std::vector<std::u16string>{u"Words list control", u"Words list control"}));
  platform::SendMessage(list.GetHandle(), platform::kWmKeyDown, controls::kVkDown, 0);
  // Moving through the rows says the row alone. The kind and the place are left for a full
  // reading, as in "Words list control. beta. 2 of 3".
  EXPECT_EQ(Spoken().back(), u"alpha");
  platform::SendMessage(list.GetHandle(), platform::kWmKeyDown, controls::kVkDown, 0);
  EXPECT_EQ(Spoken().back(), u"beta");
  ReadFocusedControl();
  EXPECT_EQ(Spoken().back(), u"Words list control. beta. 2 of 3");

  platform::SetFocus(combo.GetHandle());
  EXPECT_EQ(Spoken().back(), u"Colour combo box");
  // The choice is spoken without the name or kind of the box, like a row of the list.
  combo.PickFromList(1);
  EXPECT_EQ(Spoken().back(), u"green");

  platform::SetFocus(ok.GetHandle());
  EXPECT_EQ(Spoken().back(), u"OK button");

  // A list that describes itself is read by its description alone.
  struct CDescriber : sggui::IAccessibleListener {
    bool GetAccessibleText(int32_t childId, std::u16string& text) override {
      // Child 0 is the control itself. For rows the text is left as it came, though the listener
      // still answers true.
      if (childId == 0) text = u"Results, 3 found";
      return true;
    }
  } describer;
  // Built with true and given a listener before it is created. What is then spoken is the
  // listener's text with no kind added, unlike the first list.
  CSGVirtualListCtrl described(true);
  described.SetAccessibleListener(&describer);
  ASSERT_TRUE(described.Create(kStop, {10, 290, 200, 390}, m_dialog, 9));
  platform::SetFocus(described.GetHandle());
  EXPECT_EQ(Spoken().back(), u"Results, 3 found");

  // A window that tells nothing of itself.
  const platform::WindowHandle bar = Make(u"ScrollBar", u"", kStop, m_dialog, 400);
  platform::SetFocus(bar);
  EXPECT_EQ(Spoken().back(), u"unrecognized control");
  SetFocusAnnouncedOnlyWithTab(true);
}

// A list box and a tab control as the window system's own would answer:
// the selected (focused) entry and its text.
struct SFakeSelection {
  int32_t selected = 1;
  // The values stand for the three states tried below: 0 not checked, 1 checked, 2 indeterminate.
  platform::LResult check = 1;
  std::vector<std::u16string> texts{u"Genesis", u"Exodus", u"Leviticus"};
};
// A window procedure is a plain function with no object to hold its data, so the state is global.
// A test that changes it has to put it back.
SFakeSelection g_selection;

platform::LResult SelectionProcedure(platform::WindowHandle window, uint32_t message,
                                     platform::WParam wParam, platform::LParam lParam) {
  const auto text = [&](size_t index) -> const std::u16string& {
    // Uses at, so asking for an entry out of range, such as -1 when nothing is selected, throws
    // instead of reading stray memory.
    return g_selection.texts.at(index);
  };
  switch (message) {
    case 0x0188:  // the list box's selection
    case 0x132F:  // the tab control's focused tab
      return g_selection.selected;
    case 0x018A:
      // The length leaves out the closing zero. For "Exodus" it is 6, while the copy below writes
      // 7 units, so the caller's buffer needs one more than the length.
      return static_cast<platform::LResult>(text(wParam).size());
    case 0x0189: {
      auto* buffer = reinterpret_cast<char16_t*>(lParam);
      std::copy(text(wParam).begin(), text(wParam).end(), buffer);
      buffer[text(wParam).size()] = 0;
      return static_cast<platform::LResult>(text(wParam).size());
    }
    case 0x1304:
      return static_cast<platform::LResult>(g_selection.texts.size());
    case 0x133C: {
      auto* item = reinterpret_cast<STabItem*>(lParam);
      const std::u16string& tab = text(wParam);
      // Keeps one place for the closing zero, so a textMax of 4 would cut "Exodus" to "Exo".
      // textMax must be at least 1 for this to hold.
      const size_t count = std::min(tab.size(), static_cast<size_t>(item->textMax - 1));
      std::copy_n(tab.begin(), count, item->text);
      item->text[count] = 0;
      return 1;
    }
    default:
      // The number of a registered message is only known at run time, so it cannot be a case
      // label. Any entry other than the selected one gets -1.
      if (message == platform::RegisterWindowMessage(kCheckListBoxGetCheckName)) {
        return wParam == static_cast<platform::WParam>(g_selection.selected) ? g_selection.check
                                                                             : -1;
      }
      return platform::DefWindowProc(window, message, wParam, lParam);
  }
}

TEST_F(ScreenReaderTest, ListBoxAndTabSelectionsAreSpokenFromTheirNotifications) {
  for (const char16_t* name : {u"ListBox", u"SysTabControl32"}) {
    platform::WindowClass windowClass;
    windowClass.procedure = &SelectionProcedure;
    windowClass.className = name;
    platform::RegisterClass(windowClass);
  }
  MakeDialog();
  const platform::WindowHandle books = Make(u"ListBox", u"", kStop, m_dialog, 90);
  const platform::WindowHandle tabs = Make(u"SysTabControl32", u"", kStop, m_dialog, 120);
  platform::SetFocus(m_edit);
  ASSERT_TRUE(StartScreenReader());
  // The notification code goes in the high word and the control's identifier, 0 here, in the low
  // one. The reader therefore has to tell the list by the handle in lParam.
  constexpr platform::WParam kSelChange = platform::WParam{1} << 16;
  platform::SendMessage(m_dialog, platform::kWmCommand, kSelChange,
                        static_cast<platform::LParam>(books));
  EXPECT_EQ(Spoken().back(), u"Exodus");
  // A check list box's entry changes its check state.
  constexpr platform::WParam kCheckChange = platform::WParam{kClbnChkChange} << 16;
  for (const auto& [check, said] :
       {std::pair<platform::LResult, const char16_t*>{1, u" checked. Exodus"},
        {0, u" not checked. Exodus"},
        {2, u" indeterminate. Exodus"}}) {
    // The entry stays the same and only its state changes, so the state put before the name is
    // what differs between the three texts.
    g_selection.check = check;
    platform::SendMessage(m_dialog, platform::kWmCommand, kCheckChange,
                          static_cast<platform::LParam>(books));
    EXPECT_EQ(Spoken().back(), said);
  }
  // The header names the window, the identifier and the code but not the tab. The reader has to
  // ask the control which tab it is, how many there are and what it says.
  controls::NmHdr header{tabs, 5, -551};
  platform::SendMessage(m_dialog, 0x004E, 5, reinterpret_cast<platform::LParam>(&header));
  EXPECT_EQ(Spoken().back(), u"Exodus tab, 2 of 3");
  SetFocusAnnouncedOnlyWithTab(false);
  platform::SetFocus(tabs);
  EXPECT_EQ(Spoken().back(), u"Exodus tab, 2 of 3");
  // With no entry to name, both notifications stay silent. The forced reading still speaks, with
  // an empty name before the kind, hence the leading space.
  g_selection.selected = -1;  // nothing selected, no tab focused
  platform::SendMessage(m_dialog, platform::kWmCommand, kSelChange,
                        static_cast<platform::LParam>(books));
  platform::SendMessage(m_dialog, 0x004E, 5, reinterpret_cast<platform::LParam>(&header));
  ReadFocusedControl();
  EXPECT_EQ(Spoken().back(), u" tab control");
  // One list selection, three check states, one tab notification, one focus and one forced reading
  // make 7, so the two empty notifications added nothing.
  EXPECT_EQ(Spoken().size(), 7u);
  g_selection.selected = 1;
  SetFocusAnnouncedOnlyWithTab(true);
}

// A menu as a menu window tells of its items: the object of its menu
// part, one child per item.
class CFakeMenuObject : public IAccessibleObject {
 public:
  struct SItem {
    std::u16string name;
    uint32_t state;
    std::u16string shortcut;
    // Ordinary items can leave the role out; only the separator in the test gives another one.
    int32_t role = kRoleMenuItem;
  };
  std::vector<SItem> items;

  HRESULT GetName(int32_t child, std::u16string& name) override {
    name = Item(child).name;
    return S_OK;
  }
  HRESULT GetDescription(int32_t, std::u16string& description) override {
    description.clear();
    return S_FALSE;
  }
  HRESULT GetRole(int32_t child, int32_t& role) override {
    role = Item(child).role;
    return S_OK;
  }
  HRESULT GetState(int32_t child, uint32_t& state) override {
    state = Item(child).state;
    return S_OK;
  }
  HRESULT GetKeyboardShortcut(int32_t child, std::u16string& shortcut) override {
    shortcut = Item(child).shortcut;
    // S_FALSE with an empty text says that the item has no such key. The reader then leaves out
    // the "press" part.
    return shortcut.empty() ? S_FALSE : S_OK;
  }

 private:
  // Children are counted from 1, so child 1 is the first item. Child 0 would become a huge index,
  // and at throws for it.
  const SItem& Item(int32_t child) const { return items.at(static_cast<size_t>(child - 1)); }
};
// Global because the window procedure hands out a bare pointer to it. It outlives each reader and
// is not given away.
CFakeMenuObject g_menuObject;

platform::LResult MenuProcedure(platform::WindowHandle window, uint32_t message,
                                platform::WParam wParam, platform::LParam lParam) {
  if (message == kWmGetObject &&
      (lParam == platform::kObjIdMenu || lParam == platform::kObjIdSysMenu)) {
    // Cast to the interface before it is turned into a number, so that the receiver gets a pointer
    // of exactly the type it turns the number back into.
    return reinterpret_cast<platform::LResult>(static_cast<IAccessibleObject*>(&g_menuObject));
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(ScreenReaderTest, MenusAreSpokenAsTheyOpenMoveAndClose) {
  platform::WindowClass windowClass;
  windowClass.procedure = &MenuProcedure;
  windowClass.className = u"#32768";
  platform::RegisterClass(windowClass);
  MakeDialog();
  const platform::WindowHandle menu = Make(u"#32768", u"", platform::kWsPopup, platform::kNoWindow);
  g_menuObject.items = {{u"&Open\tCtrl+O", 0, u"o"},
                        {u"&Save", kStateUnavailable, u"s"},
                        {u"&Wrap lines", kStateChecked, u""},
                        {u"&Recent", kStateHasPopup, u"r"},
                        {u"-", 0, u"", 0x15}};
  ASSERT_TRUE(StartScreenReader());
  SetAnnouncementsEnabled(false);  // the items are told all the same
  // Gives back the last text spoken, which is the previous item's if this one said nothing. For a
  // silent case compare the count instead.
  const auto focus = [&](int32_t objectId, int32_t child) {
    platform::NotifyWinEvent(platform::kEventObjectFocus, menu, objectId, child);
    return Spoken().empty() ? std::u16string() : Spoken().back();
  };
  // The name is split at the tab character: what follows is the short cut, while the "press" key
  // comes from the item's own keyboard shortcut.
  EXPECT_EQ(focus(platform::kObjIdMenu, 1), u"Open. short cut: Ctrl+O. press: o");
  EXPECT_EQ(focus(platform::kObjIdMenu, 2), u"disabled. Save. press: s");
  EXPECT_EQ(focus(platform::kObjIdMenu, 3), u"checked. Wrap lines");
  EXPECT_EQ(focus(platform::kObjIdMenu, 4), u"Recent menu. press: r");
  // The same item told through the other object identifier is called a system menu, so the words
  // depend on where the event comes from and not on the item alone.
  EXPECT_EQ(focus(platform::kObjIdSysMenu, 4), u"Recent system menu. press: r");
  const size_t told = Spoken().size();
  focus(platform::kObjIdMenu, 5);  // a separator is no item
  EXPECT_EQ(Spoken().size(), told);
  // An edit field answers no request for a menu object, so the reader has nothing to ask for a
  // name and says so.
  platform::NotifyWinEvent(platform::kEventObjectFocus, m_edit, platform::kObjIdClient, 0);
  EXPECT_EQ(Spoken().back(), u"unrecognized menu item");
  SetAnnouncementsEnabled(true);

  constexpr uint32_t kEnterMenuLoop = 0x0211;
  constexpr uint32_t kExitMenuLoop = 0x0212;
  constexpr uint32_t kMenuSelect = 0x011F;
  // The 1 marks the loop as that of a pop-up menu, which is why a context menu is announced.
  platform::SendMessage(m_dialog, kEnterMenuLoop, 1, 0);
  EXPECT_EQ(Spoken().back(), u"context menu opened");
  // Keys go to the menu while it is open, not to the field.
  platform::PostMessage(m_edit, platform::kWmKeyDown, 0x25, 0);
  Pump();
  EXPECT_EQ(Spoken().back(), u"context menu opened");
  // Alt held with no item: the menu bar is being entered, not closed.
  platform::SetKeyDown(platform::kVkMenu, true);
  // Neither an item nor a menu is given, which outside this case means closing. While the menu
  // loop runs and Alt is down, the reader stays silent.
  platform::SendMessage(m_dialog, kMenuSelect, 0, 0);
  platform::SetKeyDown(platform::kVkMenu, false);
  EXPECT_EQ(Spoken().back(), u"context menu opened");
  platform::SendMessage(m_dialog, kMenuSelect, 0xFFFF, 0);  // closed with Escape
  EXPECT_EQ(Spoken().back(), u"menu closed");
  platform::SendMessage(m_dialog, kExitMenuLoop, 1, 0);
  platform::SetKeyDown(platform::kVkMenu, true);
  platform::SendMessage(m_dialog, kMenuSelect, 0, 0);  // outside the loop Alt makes no difference
  platform::SetKeyDown(platform::kVkMenu, false);
  EXPECT_EQ(Spoken().back(), u"menu closed");
  // Counted from the separator on: the unrecognized item, the opening and the two closings. The
  // leaving of the loop and the Alt case said nothing.
  EXPECT_EQ(Spoken().size(), told + 4);
  platform::PostMessage(m_edit, platform::kWmKeyDown, 0x25, 0);
  Pump();
  EXPECT_EQ(Spoken().back(), u"left");
}

// The owner of a real pop-up menu: it drives the menu while the menu waits
// and keeps what the menu told it of its highlight.
struct SMenuOwner {
  // Called when the waiting menu sends its owner an idle message. TrackPopupMenu does not return
  // while the menu is open, so this is the test's way to act during it.
  std::function<void()> onIdle;
  std::vector<std::pair<platform::WParam, platform::LParam>> menuSelects;
};
SMenuOwner g_menuOwner;

platform::LResult MenuOwnerProcedure(platform::WindowHandle window, uint32_t message,
                                     platform::WParam wParam, platform::LParam lParam) {
  if (message == controls::kWmEnterIdle && g_menuOwner.onIdle) g_menuOwner.onIdle();
  if (message == controls::kWmMenuSelect) g_menuOwner.menuSelects.emplace_back(wParam, lParam);
  return platform::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(ScreenReaderTest, OurPopupMenuIsSpokenAsTheHighlightMovesAndAsItCloses) {
  platform::WindowClass windowClass;
  windowClass.procedure = &MenuOwnerProcedure;
  windowClass.className = u"ScreenReaderTestMenuOwner";
  platform::RegisterClass(windowClass);
  MakeDialog();
  const platform::WindowHandle owner =
      Make(u"ScreenReaderTestMenuOwner", u"", platform::kWsVisible | platform::kWsPopup,
           platform::kNoWindow);
  const std::vector<controls::MenuEntry> entries{{1, 0, u"&Open\tCtrl+O"},
                                                 {0, platform::kMfSeparator, u""},
                                                 {2, controls::kMfGrayed, u"&Save"},
                                                 {3, controls::kMfChecked, u"&Wrap lines"}};
  // Keys reach the menu through the queue; each batch is posted once the
  // menu waits.
  const auto keys = [&](std::vector<std::vector<int32_t>> batches) {
    // Each idle call posts the next batch, with step kept inside the stored function from call to
    // call. After the last batch nothing more is posted, so that batch has to close the menu or
    // the tracking would not end.
    g_menuOwner.onIdle = [owner, batches, step = size_t{0}]() mutable {
      if (step >= batches.size()) return;
      for (const int32_t key : batches[step])
        platform::PostMessage(owner, platform::kWmKeyDown, key, 0);
      ++step;
    };
  };
  platform::SetFocus(m_edit);
  ASSERT_TRUE(StartScreenReader());
  const size_t before = Spoken().size();
  // Three Downs reach the three real items, as the highlight passes over the separator. Escape
  // comes in a batch of its own and ends the menu with 0, no command.
  keys({{controls::kVkDown, controls::kVkDown, controls::kVkDown}, {controls::kVkEscape}});
  EXPECT_EQ(controls::TrackPopupMenu(entries, controls::kTpmReturnCmd, {50, 50}, owner, nullptr),
            0u);
  const std::vector<std::u16string> spoken = Spoken();
  EXPECT_EQ(
      std::vector<std::u16string>(spoken.begin() + static_cast<ptrdiff_t>(before), spoken.end()),
      (std::vector<std::u16string>{u"context menu opened", u"Open. short cut: Ctrl+O. press: O",
                                   u"disabled. Save. press: S", u"checked. Wrap lines. press: W",
                                   u"menu closed"}));
  // The owner heard of each item (identifier and flags) with the menu's
  // window, and of the closing with no menu.
  ASSERT_EQ(g_menuOwner.menuSelects.size(), 4u);
  // The third record is for "Wrap lines", whose identifier is 3, with its check flag passed along
  // in the same value.
  EXPECT_EQ(g_menuOwner.menuSelects[2].first, controls::MakeCommandWParam(3, controls::kMfChecked));
  EXPECT_NE(g_menuOwner.menuSelects[2].second, 0);
  EXPECT_EQ(g_menuOwner.menuSelects[3],
            (std::pair<platform::WParam, platform::LParam>{0xFFFFFFFF, 0}));

  // A command chosen with the keys, from an image-list menu; afterwards
  // the menu loop is over and typing is spoken again.
  CDocumentTabCtrl::CImageListMenu menu;
  menu.AppendItem(0, 0x3000, u"&Close", nullptr, -1);
  menu.AppendItem(0, 0x3001, u"Close &All", nullptr, -1);
  // The second Down reaches "Close All" and Return picks it, so the result is 0x3001. The closing
  // is spoken last, which puts the item's text one place before the end.
  keys({{controls::kVkDown, controls::kVkDown, controls::kVkReturn}});
  EXPECT_EQ(menu.Track(controls::kTpmReturnCmd, {50, 50}, owner), 0x3001u);
  EXPECT_EQ(Spoken().back(), u"menu closed");
  EXPECT_EQ(Spoken()[Spoken().size() - 2], u"Close All. press: A");
  platform::PostMessage(m_edit, platform::kWmKeyDown, 0x25, 0);
  Pump();
  EXPECT_EQ(Spoken().back(), u"left");

  // A command of the owner's menu bar, chosen from the pop-up (posted to
  // the owner) or sent by an accelerator, is said as selected; one the bar
  // lacks, or a control's command, is not.
  const platform::MenuHandle bar = platform::CreateMenu();
  const platform::MenuHandle file = platform::CreatePopupMenu();
  const platform::MenuHandle recent = platform::CreatePopupMenu();
  // Lies two levels below the bar, so finding it needs a search through submenus. Its text ends in
  // a tab with nothing after it: only a tab followed by a short cut is cut off, so here it stays
  // in the spoken text.
  platform::AppendMenu(recent, platform::kMfString, 9, u"&Bible\t");
  platform::AppendMenu(file, platform::kMfString, 1, u"&Open\tCtrl+O");
  platform::AppendMenu(file, platform::kMfPopup, static_cast<uintptr_t>(recent), u"&Recent");
  platform::AppendMenu(bar, platform::kMfPopup, static_cast<uintptr_t>(file), u"&File");
  ASSERT_TRUE(platform::SetMenu(owner, bar));
  keys({{controls::kVkDown, controls::kVkReturn}});
  // Without the flag that returns the command, the choice is posted to the owner. It is said as
  // selected only after Pump has taken it off the queue.
  EXPECT_EQ(controls::TrackPopupMenu(entries, 0, {50, 50}, owner, nullptr), 1u);
  Pump();
  EXPECT_EQ(Spoken().back(), u"selected. Open");
  const auto command = [&](platform::WParam wParam, platform::LParam lParam) {
    platform::PostMessage(owner, platform::kWmCommand, wParam, lParam);
    Pump();
    return Spoken().back();
  };
  // The 1 in the high word marks a command that comes from an accelerator key.
  EXPECT_EQ(command(controls::MakeCommandWParam(9, 1), 0), u"selected. Bible\t");
  const size_t said = Spoken().size();
  // Two silent cases: identifier 3 is in the pop-up but not in the bar, and identifier 1 is in the
  // bar but comes with a window handle, which makes it a control's command.
  command(controls::MakeCommandWParam(3, 0), 0);
  command(controls::MakeCommandWParam(1, 0), static_cast<platform::LParam>(m_edit));
  EXPECT_EQ(Spoken().size(), said);
  platform::DestroyMenu(bar);
  // Clears the idle function and the records, since the owner is global and would carry them into
  // another test.
  g_menuOwner = {};
}

// The document tab control as a tab control: the tab the user brings
// forward, by a click or from the list menu, and the focused control.
class CListChoosingTabs : public CDocumentTabCtrl {
 public:
  // The answer that the overridden list menu gives at once, so a click on the list button needs no
  // menu and no keys. It stays -1 until a test picks something.
  int32_t listChoice = -1;

 protected:
  int32_t TrackListMenu(CImageListMenu&, platform::Point) override { return listChoice; }
};

TEST_F(ScreenReaderTest, TheDocumentTabControlSaysItsTabAndPlace) {
  MakeDialog();
  CListChoosingTabs tabs;
  ASSERT_TRUE(
      tabs.Create(platform::kWsVisible | platform::kWsTabStop, {0, 100, 300, 128}, m_dialog, 7));
  for (const char16_t* text : {u"Romans", u"Acts", u"John"})
    tabs.InsertItem(text, 0, nullptr, nullptr, -1);
  platform::SetFocus(m_edit);
  ASSERT_TRUE(StartScreenReader());
  const auto click = [&](platform::Point point) {
    platform::SendMessage(tabs.GetHandle(), platform::kWmLButtonDown, 0,
                          controls::LParamFromPoint(point));
    platform::SendMessage(tabs.GetHandle(), platform::kWmLButtonUp, 0,
                          controls::LParamFromPoint(point));
  };
  click({100, 10});
  EXPECT_EQ(Spoken().back(), u"Acts tab, 2 of 3");
  const size_t told = Spoken().size();
  click({100, 10});  // the current tab again: no change to tell
  tabs.listChoice = 2;
  click({260, 10});  // the list button
  // The tabs were each inserted at the front, so they stood as John, Acts, Romans. Choosing Romans
  // from the list moves it to the front, which is why its place is 1 of 3.
  EXPECT_EQ(Spoken().back(), u"Romans tab, 1 of 3");
  // Only the choice from the list added a text; the second click on the current tab added none.
  EXPECT_EQ(Spoken().size(), told + 1);
  SetFocusAnnouncedOnlyWithTab(false);
  platform::SetFocus(tabs.GetHandle());
  EXPECT_EQ(Spoken().size(), told + 2);
  EXPECT_EQ(Spoken().back(), u"Romans tab, 1 of 3");
  SetFocusAnnouncedOnlyWithTab(true);

  // The record cut to the caller's buffer; a tab it does not have.
  char16_t text[4] = {u'x', u'x', u'x', u'x'};
  STabItem item;
  item.mask = kTcifText | kTcifImage;
  item.text = text;
  // Room for three letters and the closing zero, so John, now at index 1 behind Romans, comes back
  // as "Joh" and the call still succeeds. Index 3 is past the three tabs and gives 0.
  item.textMax = 4;
  EXPECT_EQ(platform::SendMessage(tabs.GetHandle(), kTcmGetItemW, 1,
                                  reinterpret_cast<platform::LParam>(&item)),
            1);
  EXPECT_EQ(std::u16string(text), u"Joh");
  EXPECT_EQ(platform::SendMessage(tabs.GetHandle(), kTcmGetItemW, 3,
                                  reinterpret_cast<platform::LParam>(&item)),
            0);
  // Each removal moves the others up, so taking index 0 three times empties the control. It still
  // has the focus and is read with an empty name and its kind.
  tabs.RemoveItem(0);
  tabs.RemoveItem(0);
  tabs.RemoveItem(0);
  ReadFocusedControl();
  EXPECT_EQ(Spoken().back(), u" tab control");
}

TEST(BringWindowToFrontTest, RestoresAMinimisedWindowElseMakesItTheForegroundOne) {
  auto make = [](int32_t x) {
    return platform::CreateWindowEx(0, u"Static", u"", platform::kWsVisible, x, 0, 100, 100,
                                    platform::kNoWindow, 0, 0, nullptr);
  };
  const platform::WindowHandle main = make(0);
  const platform::WindowHandle other = make(200);
  platform::SetForegroundWindow(other);
  platform::ShowWindow(main, platform::kSwMinimize);
  // The first call only restores the window, so the other one stays in front. A second call, with
  // the window no longer minimised, brings it forward and gives it the focus.
  BringWindowToFront(main);
  EXPECT_FALSE(platform::IsIconic(main));
  EXPECT_EQ(platform::GetForegroundWindow(), other);  // restored, and no more
  BringWindowToFront(main);
  EXPECT_EQ(platform::GetForegroundWindow(), main);
  EXPECT_EQ(platform::GetFocus(), main);
  EXPECT_TRUE(platform::IsWindowVisible(main));
  platform::DestroyWindow(main);
  platform::DestroyWindow(other);
  // The handle is no longer valid here. The call must accept that quietly, and with both windows
  // gone there is no foreground window.
  BringWindowToFront(main);  // gone: nothing happens
  EXPECT_EQ(platform::GetForegroundWindow(), platform::kNoWindow);
}

}  // namespace
}  // namespace sgctls::accessibility
