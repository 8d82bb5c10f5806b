#include "sgctls/accessibility/screenreader.h"

#include <algorithm>

#include "platform/lasterror.h"
#include "platform/screen.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "sgctls/accessibility/transparentbox.h"
#include "sggui/win32/windowutilities.h"

namespace sgctls::accessibility {
namespace {

constexpr uint32_t kWmActivateApp = 0x001C;
constexpr uint32_t kWmInitDialog = 0x0110;
constexpr uint32_t kBmGetCheck = 0x00F0;
constexpr uint16_t kBnClicked = 0;
constexpr int32_t kVkBack = 0x08;
constexpr int32_t kVkSpace = 0x20;
constexpr int32_t kVkEnd = 0x23;
constexpr int32_t kVkHome = 0x24;
constexpr int32_t kVkLeft = 0x25;
constexpr int32_t kVkUp = 0x26;
constexpr int32_t kVkRight = 0x27;
constexpr int32_t kVkDown = 0x28;
constexpr int32_t kVkDelete = 0x2E;
constexpr char16_t kDialogClass[] = u"#32770";

struct SState {
  bool announcements = true;
  bool focusOnlyWithTab = true;
  bool highlight = true;
  platform::ColorRef highlightColor = 0x0000FF;
  int32_t highlightTransparency = 50;
  int32_t rate = 0;
  platform::WindowHandle lastFocus = platform::kNoWindow;
  platform::HookHandle messageHook{};
  platform::HookHandle windowProcedureHook{};
  std::unique_ptr<CWin32ScreenReaderImpl::CTextToSpeechListener> listener;
  std::unique_ptr<CTextToSpeech> engine;
  std::unique_ptr<CTransparentBox> box;
  std::vector<ISpeakingRequestListener*> requestListeners;
  CTextToSpeech::VoiceFactory makeVoice;
  CWin32ScreenReaderImpl::HookInstaller install;
};

SState& State() {
  static SState state;
  return state;
}

std::u16string ClassOf(platform::WindowHandle window) {
  return sggui::win32::GetWindowClassName(window);
}

bool IsDialog(platform::WindowHandle window) {
  return window != platform::kNoWindow && ClassOf(window) == kDialogClass;
}

platform::WindowHandle DialogAncestor(platform::WindowHandle window) {
  while (window != platform::kNoWindow && !IsDialog(window)) {
    const platform::WindowHandle parent = platform::GetParent(window);
    if (parent == platform::kNoWindow) break;
    window = parent;
  }
  return window;
}

bool IsInside(platform::WindowHandle window, platform::WindowHandle ancestor) {
  for (; window != platform::kNoWindow; window = platform::GetParent(window)) {
    if (window == ancestor) return true;
  }
  return false;
}

// The text of the static just before the control, ampersands and a final
// colon removed.
std::u16string LabelOf(platform::WindowHandle window) {
  const platform::WindowHandle before = platform::GetWindow(window, platform::kGwHwndPrev);
  if (before == platform::kNoWindow || ClassOf(before) != u"Static") return {};
  std::u16string label = RemoveAmpersands(platform::GetWindowText(before));
  if (!label.empty() && label.back() == u':') label.pop_back();
  return label;
}

// Edit fields and combo boxes by their label and kind (no accessible
// descriptions or names exist on this system).
std::u16string DescribeControl(platform::WindowHandle window) {
  std::u16string text = LabelOf(window);
  const std::u16string kind = ClassOf(window);
  if (kind == u"ComboBox") return text + u" combo box";
  if (kind == u"Edit") return text + u" edit control";
  return text + u" unrecognized control";
}

std::u16string CheckState(intptr_t state) {
  switch (state) {
    case 0: return u" not checked. ";
    case 1: return u" checked. ";
    case 2: return u" indeterminate. ";
    default: return {};
  }
}

struct SCensus {
  int statics = 0;
  int buttons = 0;
  int others = 0;
  std::u16string texts;
  std::u16string textsWithStops;
};

void Count(platform::WindowHandle window, SCensus& census) {
  for (platform::WindowHandle child = platform::GetWindow(window, platform::kGwChild);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::kGwHwndNext)) {
    const std::u16string kind = ClassOf(child);
    if (kind == u"Static") {
      ++census.statics;
      const std::u16string text = platform::GetWindowText(child);
      census.texts += text;
      census.textsWithStops += text + u". ";
    } else if (kind == u"Button") {
      ++census.buttons;
    } else {
      ++census.others;
    }
    Count(child, census);
  }
}

bool KeyDown(int32_t key) { return (platform::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

std::u16string RemoveAmpersands(std::u16string_view text) {
  std::u16string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (++i == text.size()) break;
    }
    result += text[i];
  }
  return result;
}

void CWin32ScreenReaderImpl::CTextToSpeechListener::SpeakRequested() {
  const std::vector<ISpeakingRequestListener*> listeners = State().requestListeners;
  for (ISpeakingRequestListener* each : listeners) each->SpeakingRequested();
}

bool CWin32ScreenReaderImpl::Start() {
  SState& state = State();
  if (IsActive()) return true;
  state.listener = std::make_unique<CTextToSpeechListener>();
  state.engine = state.makeVoice ? std::make_unique<CTextToSpeech>(state.listener.get(), state.makeVoice)
                                 : std::make_unique<CTextToSpeech>(state.listener.get());
  state.engine->SetRate(state.rate);
  state.box = std::make_unique<CTransparentBox>();
  state.box->Create(state.highlightColor, state.highlightTransparency, 0, 0, 0, 1, 1,
                    platform::kNoWindow, 0);
  const auto install = [&](int32_t kind, platform::HookProcedure procedure) {
    if (state.install) return state.install(kind, procedure);
    return platform::SetWindowsHookEx(kind, procedure, 0, platform::CurrentThreadId());
  };
  state.messageHook = install(platform::kWhGetMessage, &MessageHook);
  if (state.messageHook != platform::HookHandle{}) {
    state.windowProcedureHook = install(platform::kWhCallWndProc, &WindowProcedureHook);
  }
  if (state.windowProcedureHook != platform::HookHandle{}) return true;
  // Nothing of a half-made reader stays; the hook's error is the answer.
  const uint32_t error = platform::GetLastError();
  Stop();
  platform::SetLastError(error);
  return false;
}

void CWin32ScreenReaderImpl::RemoveHooks() {
  SState& state = State();
  for (platform::HookHandle* hook : {&state.windowProcedureHook, &state.messageHook}) {
    if (*hook != platform::HookHandle{}) platform::UnhookWindowsHookEx(*hook);
    *hook = {};
  }
}

void CWin32ScreenReaderImpl::Stop() {
  SState& state = State();
  RemoveHooks();
  if (state.engine) state.engine->Shutdown();
  state.engine.reset();
  state.listener.reset();
  state.box.reset();
  state.lastFocus = platform::kNoWindow;
}

bool CWin32ScreenReaderImpl::IsActive() { return State().messageHook != platform::HookHandle{}; }

void CWin32ScreenReaderImpl::SetAnnouncementsEnabled(bool enabled) { State().announcements = enabled; }
bool CWin32ScreenReaderImpl::AreAnnouncementsEnabled() { return State().announcements; }
void CWin32ScreenReaderImpl::SetFocusAnnouncedOnlyWithTab(bool onlyWithTab) {
  State().focusOnlyWithTab = onlyWithTab;
}

void CWin32ScreenReaderImpl::SetSpeakingRate(int32_t rate) {
  State().rate = rate;
  if (IsActive() && State().engine) State().engine->SetRate(rate);
}

void CWin32ScreenReaderImpl::SetHighlightColor(platform::ColorRef color) {
  State().highlightColor = color;
  if (State().box) State().box->SetColor(color);
}

void CWin32ScreenReaderImpl::SetHighlightTransparency(int32_t percent) {
  State().highlightTransparency = percent;
  if (State().box) State().box->SetTransparency(percent);
}

void CWin32ScreenReaderImpl::SetHighlightEnabled(bool enabled) {
  State().highlight = enabled;
  if (State().box) UpdateHighlightBox();
}

void CWin32ScreenReaderImpl::StopSpeaking() {
  if (State().engine) State().engine->Stop();
}

HRESULT CWin32ScreenReaderImpl::ApplySpeechSettings(std::u16string_view markup) {
  // A stopped reader has no speaker to apply them to.
  if (!State().engine) return E_INVALIDARG;
  return State().engine->SpeakPersistentMarkup(markup);
}

void CWin32ScreenReaderImpl::ReadFocusedControl() { AnnounceFocusedControl(true); }

void CWin32ScreenReaderImpl::AddSpeakingRequestListener(ISpeakingRequestListener* listener) {
  std::vector<ISpeakingRequestListener*>& listeners = State().requestListeners;
  if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
    listeners.push_back(listener);
  }
}

void CWin32ScreenReaderImpl::RemoveSpeakingRequestListener(ISpeakingRequestListener* listener) {
  std::vector<ISpeakingRequestListener*>& listeners = State().requestListeners;
  const auto found = std::find(listeners.begin(), listeners.end(), listener);
  if (found != listeners.end()) listeners.erase(found);
}

std::u16string CWin32ScreenReaderImpl::DescribeFocusedControl(platform::WindowHandle window) {
  const std::u16string kind = ClassOf(window);
  if (kind == u"Button") {
    const std::u16string name = RemoveAmpersands(platform::GetWindowText(window));
    const uint32_t type =
        static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlStyle)) & 0xF;
    const intptr_t check = platform::SendMessage(window, kBmGetCheck, 0, 0);
    switch (type) {
      case 2:
      case 3: return CheckState(check) + name + u" check box";
      case 4:
      case 9: return CheckState(check) + name + u" radio button";
      default: return name + u" button";
    }
  }
  if (kind == u"Edit") {
    const platform::WindowHandle parent = platform::GetParent(window);
    return DescribeControl(parent != platform::kNoWindow && ClassOf(parent) == u"ComboBox" ? parent
                                                                                            : window);
  }
  if (kind == u"ComboBox") return DescribeControl(window);
  return u"unrecognized control";
}

CTransparentBox* CWin32ScreenReaderImpl::GetHighlightBox() { return State().box.get(); }

void CWin32ScreenReaderImpl::SetVoiceFactory(CTextToSpeech::VoiceFactory makeVoice) {
  State().makeVoice = std::move(makeVoice);
}

void CWin32ScreenReaderImpl::SetHookInstaller(HookInstaller install) {
  State().install = std::move(install);
}

void CWin32ScreenReaderImpl::Say(std::u16string_view text) {
  if (State().engine) State().engine->SpeakPlainText(text);
}

void CWin32ScreenReaderImpl::AnnounceFocusedControl(bool forced) {
  SState& state = State();
  const platform::WindowHandle focus = platform::GetFocus();
  if (focus == platform::kNoWindow || !platform::IsWindowVisible(focus)) return;
  if (focus == state.lastFocus && !forced) return;
  const std::u16string description = DescribeFocusedControl(focus);
  if (description.empty()) return;
  state.lastFocus = focus;
  Say(description);
}

void CWin32ScreenReaderImpl::AnnounceDialog(platform::WindowHandle dialog) {
  SCensus census;
  Count(dialog, census);
  const bool popup =
      (static_cast<uint32_t>(platform::GetWindowLongPtr(dialog, platform::kGwlStyle)) &
       platform::kWsPopup) != 0;
  const platform::WindowHandle focus = platform::GetFocus();
  const auto focusText = [&] {
    return focus != platform::kNoWindow ? DescribeFocusedControl(focus) : std::u16string();
  };
  const std::u16string title = platform::GetWindowText(dialog);
  if (popup && census.others == 0 && (census.statics == 1 || census.statics == 2)) {
    Say(census.texts + u". " + focusText());
    return;
  }
  if (popup && census.others == 0 && census.statics >= 1) {
    Say(u"Dialog: " + title + u". " + census.textsWithStops + u". " + focusText());
    return;
  }
  std::u16string text = u"Dialog: " + title + u". ";
  if (focus != platform::kNoWindow && IsInside(focus, dialog)) {
    text += focusText();
  } else if (const platform::WindowHandle first = platform::GetWindow(dialog, platform::kGwChild);
             first != platform::kNoWindow) {
    const bool stop = platform::IsWindowVisible(first) && platform::IsWindowEnabled(first) &&
                      (platform::GetWindowLongPtr(first, platform::kGwlStyle) &
                       platform::kWsTabStop) != 0;
    const platform::WindowHandle item = stop ? first : sggui::win32::GetNextTabItem(dialog, first);
    if (item != platform::kNoWindow) text += DescribeFocusedControl(item);
  }
  Say(text);
}

void CWin32ScreenReaderImpl::UpdateHighlightBox() {
  SState& state = State();
  if (!state.box || state.box->GetSafeHwnd() == platform::kNoWindow) return;
  const platform::WindowHandle box = state.box->GetSafeHwnd();
  const platform::WindowHandle focus = platform::GetFocus();
  const std::u16string kind = focus != platform::kNoWindow ? ClassOf(focus) : std::u16string();
  // The box frames the caret of the focused control, a square centred on
  // its position.
  platform::Point caret{};
  const bool show = state.highlight && focus != platform::kNoWindow &&
                    platform::IsWindowVisible(focus) && kind != u"Button" &&
                    kind != u"SysListView32" && kind != u"SysTabControl32" &&
                    platform::GetCaretPos(caret) && (caret.x != 0 || caret.y != 0) &&
                    platform::ClientToScreen(focus, caret);
  if (show) {
    constexpr int32_t kSide = 100;
    platform::MoveWindow(box, caret.x - kSide / 2, caret.y - kSide / 2, kSide, kSide, true);
  }
  if (show != platform::IsWindowVisible(box)) {
    platform::ShowWindow(box, show ? platform::kSwShow : platform::kSwHide);
  }
}

platform::LResult CWin32ScreenReaderImpl::MessageHook(int32_t code, platform::WParam wParam,
                                                      platform::LParam lParam) {
  const auto* message = reinterpret_cast<const platform::Message*>(lParam);
  if (code == platform::kHcAction && wParam == platform::kPmRemove && message != nullptr &&
      State().announcements &&
      (message->message == platform::kWmKeyDown || message->message == platform::kWmChar)) {
    const std::u16string kind = ClassOf(message->window);
    if (kind == u"Edit" || kind == u"ComboBox") {
      if (message->message == platform::kWmKeyDown) {
        switch (static_cast<int32_t>(message->wParam)) {
          case kVkSpace: Say(u"space"); break;
          case kVkEnd: Say(u"end"); break;
          case kVkHome: Say(u"home"); break;
          case kVkLeft: Say(u"left"); break;
          case kVkUp: Say(u"up"); break;
          case kVkRight: Say(u"right"); break;
          case kVkDown: Say(u"down"); break;
          case kVkDelete: Say(u"delete"); break;
          default: break;
        }
      } else if (message->wParam == kVkBack) {
        Say(u"backspace");
      } else if (State().engine) {
        const char16_t typed = static_cast<char16_t>(message->wParam);
        State().engine->Speak(u"<tts:spell>" + EscapeForSpeechMarkup(std::u16string(1, typed)) +
                              u"</tts:spell>");
      }
    }
  }
  return platform::CallNextHookEx({}, code, wParam, lParam);
}

platform::LResult CWin32ScreenReaderImpl::WindowProcedureHook(int32_t code, platform::WParam wParam,
                                                              platform::LParam lParam) {
  const auto* data = reinterpret_cast<const platform::CallWindowProcedureData*>(lParam);
  if (code != platform::kHcAction || data == nullptr) {
    return platform::CallNextHookEx({}, code, wParam, lParam);
  }
  SState& state = State();
  if (data->message == kWmActivateApp && data->wParam == 0) {
    if (state.engine) state.engine->Stop();
    state.lastFocus = platform::kNoWindow;
  } else if (data->message == platform::kWmSetFocus) {
    // The focus has moved when the window hears of it.
    UpdateHighlightBox();
    if (state.announcements && (!state.focusOnlyWithTab || KeyDown(platform::kVkTab))) {
      const platform::WindowHandle dialog = DialogAncestor(data->window);
      const auto losing = static_cast<platform::WindowHandle>(data->wParam);
      if (!IsDialog(dialog) ||
          (platform::IsWindow(losing) && DialogAncestor(losing) == dialog)) {
        AnnounceFocusedControl(false);
      } else {
        AnnounceDialog(dialog);
      }
    }
  } else if (state.announcements && data->message == kWmInitDialog) {
    AnnounceDialog(data->window);
  } else if (state.announcements && data->message == platform::kWmCommand) {
    const auto control = static_cast<platform::WindowHandle>(data->lParam);
    const uint16_t notification = static_cast<uint16_t>(data->wParam >> 16);
    if (control != platform::kNoWindow && platform::IsWindow(control) &&
        ClassOf(control) == u"Button" && notification == kBnClicked) {
      AnnounceFocusedControl(true);
    }
  }
  return platform::CallNextHookEx({}, code, wParam, lParam);
}

bool StartScreenReader() { return CWin32ScreenReaderImpl::Start(); }
void StopScreenReader() { CWin32ScreenReaderImpl::Stop(); }
bool IsScreenReaderActive() { return CWin32ScreenReaderImpl::IsActive(); }
void SetAnnouncementsEnabled(bool enabled) { CWin32ScreenReaderImpl::SetAnnouncementsEnabled(enabled); }
bool AreAnnouncementsEnabled() { return CWin32ScreenReaderImpl::AreAnnouncementsEnabled(); }
void SetFocusAnnouncedOnlyWithTab(bool onlyWithTab) {
  CWin32ScreenReaderImpl::SetFocusAnnouncedOnlyWithTab(onlyWithTab);
}
void SetSpeakingRate(int32_t rate) { CWin32ScreenReaderImpl::SetSpeakingRate(rate); }
void SetHighlightColor(platform::ColorRef color) { CWin32ScreenReaderImpl::SetHighlightColor(color); }
void SetHighlightTransparency(int32_t percent) {
  CWin32ScreenReaderImpl::SetHighlightTransparency(percent);
}
void SetHighlightEnabled(bool enabled) { CWin32ScreenReaderImpl::SetHighlightEnabled(enabled); }
void StopSpeaking() { CWin32ScreenReaderImpl::StopSpeaking(); }
HRESULT ApplySpeechSettings(std::u16string_view markup) {
  return CWin32ScreenReaderImpl::ApplySpeechSettings(markup);
}
void ReadFocusedControl() { CWin32ScreenReaderImpl::ReadFocusedControl(); }
void AddSpeakingRequestListener(ISpeakingRequestListener* listener) {
  CWin32ScreenReaderImpl::AddSpeakingRequestListener(listener);
}
void RemoveSpeakingRequestListener(ISpeakingRequestListener* listener) {
  CWin32ScreenReaderImpl::RemoveSpeakingRequestListener(listener);
}

void BringWindowToFront(platform::WindowHandle window) {
  platform::WindowPlacement placement;
  if (!platform::GetWindowPlacement(window, placement)) return;
  if (placement.showCommand == platform::kSwShowMinimized) {
    placement.showCommand = platform::kSwShowNormal;
    platform::SetWindowPlacement(window, placement);
    return;
  }
  if (platform::GetForegroundWindow() == window) return;
  // Any thread of the process may choose the foreground window here, so
  // no thread's input needs attaching to the foreground thread's first.
  platform::SetForegroundWindow(window);
  platform::ShowWindow(window, placement.showCommand);
}

}  // namespace sgctls::accessibility
