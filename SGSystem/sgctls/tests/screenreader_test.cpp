// The screen reader in a headless dialog: what it says as the focus moves
// with Tab, as a check box is clicked, as a message box appears and as keys
// are typed into an edit field, spoken into a recording voice.

#include "sgctls/accessibility/screenreader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakevoice.h"
#include "platform/lasterror.h"
#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "sgctls/accessibility/transparentbox.h"

namespace sgctls::accessibility {
namespace {

using testing::CFakeVoice;
using testing::SFakeEngine;

constexpr uint32_t kBmGetCheck = 0x00F0;
constexpr uint32_t kCheckBox = 0x3;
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

class ScreenReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterControlClasses();
    CWin32ScreenReaderImpl::SetVoiceFactory(
        [engine = m_engine] { return std::make_unique<CFakeVoice>(engine); });
  }
  void TearDown() override {
    StopScreenReader();
    CWin32ScreenReaderImpl::SetVoiceFactory(nullptr);
    CWin32ScreenReaderImpl::SetHookInstaller(nullptr);
    for (platform::WindowHandle window : m_windows) platform::DestroyWindow(window);
  }

  platform::WindowHandle Make(const char16_t* kind, const char16_t* text, uint32_t style,
                              platform::WindowHandle parent, int32_t y = 0) {
    const platform::WindowHandle window = platform::CreateWindowEx(
        0, kind, text, style, 10, y, 200, 20, parent, 0, 0, nullptr);
    EXPECT_NE(window, platform::kNoWindow);
    if (parent == platform::kNoWindow) m_windows.push_back(window);
    return window;
  }

  // A dialog with a labelled name field and an "Accept" check box.
  void MakeDialog() {
    m_dialog = Make(u"#32770", u"Terms", platform::kWsVisible | platform::kWsPopup, platform::kNoWindow);
    Make(u"Static", u"&Name:", platform::kWsVisible | platform::kWsChild, m_dialog, 0);
    m_edit = Make(u"Edit", u"", kStop, m_dialog, 30);
    m_check = Make(u"Button", u"&Accept", kStop | kCheckBox, m_dialog, 60);
  }

  void Tab() {
    platform::SetKeyDown(platform::kVkTab, true);
    platform::IsDialogMessage(
        m_dialog, {platform::GetFocus(), platform::kWmKeyDown, platform::kVkTab, 0, 0});
    platform::SetKeyDown(platform::kVkTab, false);
  }

  // The texts the voice was asked to speak, purges left out.
  std::vector<std::u16string> Spoken() const {
    std::vector<std::u16string> texts;
    for (const SFakeEngine::SRequest& request : m_engine->requests) {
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
  AddSpeakingRequestListener(&listener);

  platform::SetFocus(m_edit);  // not with Tab: not announced
  EXPECT_TRUE(Spoken().empty());
  Tab();
  EXPECT_EQ(Spoken(), (std::vector<std::u16string>{u" not checked. Accept check box"}));
  EXPECT_EQ(listener.requests, 1);
  Tab();
  EXPECT_EQ(Spoken().back(), u"Name edit control");

  SetFocusAnnouncedOnlyWithTab(false);
  platform::SetFocus(m_check);
  platform::SetFocus(m_check);
  EXPECT_EQ(Spoken().size(), 3u);
  ReadFocusedControl();  // forced: the same again
  EXPECT_EQ(Spoken().size(), 4u);

  // Clicked, the check box is announced with its new state.
  platform::SetWindowLongPtr(m_check, platform::kGwlpUserData, 1);
  platform::SendMessage(m_dialog, platform::kWmCommand, 0, static_cast<platform::LParam>(m_check));
  EXPECT_EQ(Spoken().back(), u" checked. Accept check box");

  RemoveSpeakingRequestListener(&listener);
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
  platform::SendMessage(box, kWmInitDialog, 0, 0);
  EXPECT_EQ(Spoken().back(), u"Saved. OK button");

  // A dialog with an edit field: its title and the control first in turn.
  MakeDialog();
  platform::SendMessage(m_dialog, kWmInitDialog, 0, 0);
  EXPECT_EQ(Spoken().back(), u"Dialog: Terms. Name edit control");
}

TEST_F(ScreenReaderTest, KeysTypedIntoAnEditFieldAreSaidOrSpelled) {
  MakeDialog();
  ASSERT_TRUE(StartScreenReader());
  for (const auto& [message, key] : {std::pair{platform::kWmKeyDown, 0x25}, std::pair{platform::kWmChar, 8},
                                     std::pair{platform::kWmChar, int('<')}}) {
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
  EXPECT_NE(spoken[2].find(u"spell>&lt;<"), std::u16string::npos) << std::string(spoken[2].begin(), spoken[2].end());
}

TEST_F(ScreenReaderTest, TheHighlightBoxFramesTheCaretOfTheFocusedControl) {
  MakeDialog();  // the edit field lies at (10, 30) in the dialog at (10, 0)
  ASSERT_TRUE(StartScreenReader());
  SetFocusAnnouncedOnlyWithTab(false);
  const platform::WindowHandle box = CWin32ScreenReaderImpl::GetHighlightBox()->GetSafeHwnd();
  ASSERT_TRUE(platform::CreateCaret(m_edit, false, 1, 16));
  ASSERT_TRUE(platform::SetCaretPos(30, 8));
  platform::SetFocus(m_edit);
  EXPECT_TRUE(platform::IsWindowVisible(box));
  platform::Rect rect;
  ASSERT_TRUE(platform::GetWindowRect(box, rect));
  EXPECT_EQ(rect, (platform::Rect{0, -12, 100, 88}));

  SetHighlightEnabled(false);
  EXPECT_FALSE(platform::IsWindowVisible(box));
  SetHighlightEnabled(true);
  EXPECT_TRUE(platform::IsWindowVisible(box));
  platform::SetFocus(m_check);  // no caret framed on a button
  EXPECT_FALSE(platform::IsWindowVisible(box));
  platform::DestroyCaret();
  SetFocusAnnouncedOnlyWithTab(true);
}

TEST_F(ScreenReaderTest, AHookThatCannotBeInstalledLeavesNothingOfTheReader) {
  std::vector<platform::HookHandle> installed;
  CWin32ScreenReaderImpl::SetHookInstaller(
      [&](int32_t kind, platform::HookProcedure procedure) -> platform::HookHandle {
        if (kind == platform::kWhCallWndProc) {
          platform::SetLastError(5);
          return {};
        }
        installed.push_back(platform::SetWindowsHookEx(kind, procedure, 0, platform::CurrentThreadId()));
        return installed.back();
      });
  EXPECT_FALSE(StartScreenReader());
  EXPECT_EQ(platform::GetLastError(), 5u);
  EXPECT_FALSE(IsScreenReaderActive());
  EXPECT_EQ(CWin32ScreenReaderImpl::GetHighlightBox(), nullptr);
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_FALSE(platform::UnhookWindowsHookEx(installed[0]));  // removed already
  EXPECT_EQ(ApplySpeechSettings(u"<tts:rate absspeed=\"2\"/>"), E_INVALIDARG);  // no speaker

  CWin32ScreenReaderImpl::SetHookInstaller(nullptr);
  ASSERT_TRUE(StartScreenReader());
  ASSERT_NE(CWin32ScreenReaderImpl::GetHighlightBox(), nullptr);
  EXPECT_NE(CWin32ScreenReaderImpl::GetHighlightBox()->GetSafeHwnd(), platform::kNoWindow);
  StopScreenReader();
  EXPECT_FALSE(IsScreenReaderActive());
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
  BringWindowToFront(main);
  EXPECT_FALSE(platform::IsIconic(main));
  EXPECT_EQ(platform::GetForegroundWindow(), other);  // restored, and no more
  BringWindowToFront(main);
  EXPECT_EQ(platform::GetForegroundWindow(), main);
  EXPECT_EQ(platform::GetFocus(), main);
  EXPECT_TRUE(platform::IsWindowVisible(main));
  platform::DestroyWindow(main);
  platform::DestroyWindow(other);
  BringWindowToFront(main);  // gone: nothing happens
  EXPECT_EQ(platform::GetForegroundWindow(), platform::kNoWindow);
}

}  // namespace
}  // namespace sgctls::accessibility
