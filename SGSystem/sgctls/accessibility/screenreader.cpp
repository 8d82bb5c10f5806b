/*
 * Speaks what the user focuses, types and chooses, and frames the caret with a box. Start installs
 * a message hook, a window-procedure hook and an event hook; their callbacks turn what they see
 * into text, which goes through ToEngine to the speech engine. DescribeFocusedControl words a
 * single control, AnnounceDialog a whole dialog. All of it shares one unlocked SState. Settings
 * are kept there while the reader is stopped and are picked up by the next Start, and Stop may
 * come even from inside a request being handed to the engine.
 */
#include "sgctls/accessibility/screenreader.h"

#include <algorithm>

#include "platform/processes/thread.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "platform/windows/menu.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"
#include "sgctls/accessibility/accessibleobject.h"
#include "sgctls/accessibility/transparentbox.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/listview.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/documenttabctrl.h"
#include "sggui/nativewindow/windowutilities.h"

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
constexpr uint32_t kWmNotify = 0x004E;
constexpr uint32_t kWmTimer = 0x0113;
using controls::kWmEnterMenuLoop;
using controls::kWmExitMenuLoop;
using controls::kWmMenuSelect;
constexpr uint16_t kCbnSelChange = 1;
constexpr uint16_t kLbnSelChange = 1;
constexpr uint32_t kLbGetText = 0x0189;
constexpr uint32_t kLbGetTextLen = 0x018A;
constexpr uint32_t kLbGetCurSel = 0x0188;
constexpr uint32_t kBoxExStyle = 0x080800A8;
constexpr uint32_t kCaretHideDelayMs = 500;
constexpr int32_t kBoxMinimumSide = 100;

// Two lifetimes live side by side here. The settings, the request listeners, the voice factory and
// the hook installer survive Stop; the hooks, engine, its listener, box, caret timer and last
// focus belong to one run between Start and Stop.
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
  platform::WinEventHookHandle eventHook{};
  bool inMenuLoop = false;
  uintptr_t caretTimer = 0;
  // Declared before the engine, which is given a plain pointer to it: members are destroyed in
  // reverse order, so at process exit the engine goes first.
  std::unique_ptr<CWin32ScreenReaderImpl::CTextToSpeechListener> listener;
  std::unique_ptr<CTextToSpeech> engine;
  // Requests being handed to the engine, and what a stop made meanwhile
  // (by a speaking-request listener) left to delete once they return.
  int speaking = 0;
  std::vector<std::unique_ptr<CTextToSpeech>> stoppedEngines;
  std::vector<std::unique_ptr<CWin32ScreenReaderImpl::CTextToSpeechListener>> stoppedListeners;
  std::unique_ptr<CTransparentBox> box;
  // Not owned, and kept across Stop and Start.
  std::vector<ISpeakingRequestListener*> requestListeners;
  CTextToSpeech::VoiceFactory makeVoice;
  CWin32ScreenReaderImpl::HookInstaller install;
};

SState& State() {
  static SState state;
  return state;
}

// Hands a request to the engine; without an engine it is lost. The reader
// may be stopped while the listeners hear of the request: the engine and
// its listener live on until the request returns.
template <typename Request>
void ToEngine(const Request& request) {
  SState& state = State();
  if (!state.engine) return;
  // Requests can nest, since a listener told of one may speak itself: the count then runs 1, 2, 1,
  // 0 and only the outermost return deletes stopped engines. The reference passed to the request
  // stays good through a Stop, because moving the owning pointer does not move the engine.
  ++state.speaking;
  request(*state.engine);
  if (--state.speaking == 0) {
    state.stoppedEngines.clear();
    state.stoppedListeners.clear();
  }
}

// Announcements go to the engine as plain text.
void Speak(std::u16string_view text) {
  ToEngine([&](CTextToSpeech& engine) { engine.SpeakPlainText(text); });
}

// The kind of a window: its class, and for the program's own controls
// (all of one class) the standard class they stand for.
std::u16string ClassOf(platform::WindowHandle window) {
  const controls::CControl* control = controls::CControl::FromHandle(window);
  // A window that is not one of the program's controls keeps its real class name. Callers can
  // therefore compare with one name, such as "Button", for system and program controls alike.
  if (control == nullptr) return sggui::win32::GetWindowClassName(window);
  if (dynamic_cast<const controls::CListView*>(control) != nullptr) return u"SysListView32";
  if (dynamic_cast<const controls::CComboBox*>(control) != nullptr) return u"ComboBox";
  if (dynamic_cast<const controls::CButton*>(control) != nullptr) return u"Button";
  if (dynamic_cast<const controls::CStaticText*>(control) != nullptr) return u"Static";
  if (dynamic_cast<const CDocumentTabCtrl*>(control) != nullptr) return u"SysTabControl32";
  return sggui::win32::GetWindowClassName(window);
}

std::u16string Number(int64_t value) {
  // The digits and the minus sign are ASCII, so widening each character gives the right UTF-16.
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

bool HasLetterOrDigit(std::u16string_view text) {
  // Lets callers treat a text of only blanks or punctuation, such as "...", as no name at all and
  // go on to their next source.
  return std::any_of(text.begin(), text.end(), platform::IsLetterOrDigit);
}

// The name or description of the window's client area; empty when it has
// none.
std::u16string AccessibleText(platform::WindowHandle window, bool description) {
  std::shared_ptr<IAccessibleObject> object;
  std::u16string text;
  if (AccessibleObjectFromWindow(window, platform::kObjIdClient, object) != S_OK) return {};
  // Child 0 is the object itself. Only S_OK counts as an answer; S_FALSE, the usual reply for "no
  // such text", gives an empty string like a failure does.
  const HRESULT result = description ? object->GetDescription(0, text) : object->GetName(0, text);
  return result == S_OK ? text : std::u16string();
}

// A list view cell's text; empty for a row or column outside the list.
std::u16string ListViewText(platform::WindowHandle list, int32_t row, int32_t column) {
  // The list writes straight into this buffer, so it has to keep its size and place until the
  // message returns.
  std::u16string buffer(260, u'\0');
  controls::LvItem item;
  item.subItem = column;
  item.text = buffer.data();
  item.textMax = static_cast<int32_t>(buffer.size());
  const auto length =
      platform::SendMessage(list, controls::kLvmGetItemTextW, static_cast<platform::WParam>(row),
                            reinterpret_cast<platform::LParam>(&item));
  // Neither the returned length nor the buffer is relied on alone: a negative length becomes 0,
  // and one beyond the first null is cut there. With 12 characters before the null, a returned 300
  // gives 12 and a returned 5 gives 5.
  buffer.resize(std::clamp<size_t>(static_cast<size_t>(std::max<platform::LResult>(length, 0)), 0,
                                   std::u16string_view(buffer.c_str()).size()));
  return buffer;
}

// "Reports, 2 of 5": the focused tab's text, place and count; empty when
// no tab has the focus.
std::u16string TabText(platform::WindowHandle tabs) {
  const auto focused = static_cast<int32_t>(platform::SendMessage(tabs, kTcmGetCurFocus, 0, 0));
  if (focused < 0) return {};
  std::u16string buffer(257, u'\0');
  STabItem item;
  item.mask = kTcifText;
  item.text = buffer.data();
  item.textMax = static_cast<int32_t>(buffer.size());
  platform::SendMessage(tabs, kTcmGetItemW, static_cast<platform::WParam>(focused),
                        reinterpret_cast<platform::LParam>(&item));
  // Ends the text at the last place whatever the control wrote, so at most 256 characters are
  // kept.
  buffer.back() = u'\0';
  buffer.resize(std::u16string_view(buffer.c_str()).size());
  const auto count = platform::SendMessage(tabs, kTcmGetItemCount, 0, 0);
  // Positions are counted from 0 but spoken from 1: index 1 of five tabs, with the text "Reports",
  // gives "Reports tab, 2 of 5".
  return buffer + u" tab, " + Number(focused + 1) + u" of " + Number(count);
}

bool IsDialog(platform::WindowHandle window) {
  return window != platform::kNoWindow && ClassOf(window) == kDialogClass;
}

// Climbs from the window itself to the nearest dialog. Without one it returns the topmost ancestor
// rather than kNoWindow, so a caller has to test the result with IsDialog before treating it as a
// dialog.
platform::WindowHandle DialogAncestor(platform::WindowHandle window) {
  while (window != platform::kNoWindow && !IsDialog(window)) {
    const platform::WindowHandle parent = platform::GetParent(window);
    if (parent == platform::kNoWindow) break;
    window = parent;
  }
  return window;
}

// A window counts as inside itself; kNoWindow is inside nothing.
bool IsInside(platform::WindowHandle window, platform::WindowHandle ancestor) {
  for (; window != platform::kNoWindow; window = platform::GetParent(window)) {
    if (window == ancestor) return true;
  }
  return false;
}

// The text of the static just before the control, ampersands and a final
// colon removed.
std::u16string LabelOf(platform::WindowHandle window) {
  // Relies on the sibling order, in which a dialog's label normally comes directly before the
  // control it names. Any other kind of neighbour gives no label.
  const platform::WindowHandle before = platform::GetWindow(window, platform::kGwHwndPrev);
  if (before == platform::kNoWindow || ClassOf(before) != u"Static") return {};
  // Ampersands go first, then a single closing colon: "&File name:" becomes "File name".
  std::u16string label = RemoveAmpersands(platform::GetWindowText(before));
  if (!label.empty() && label.back() == u':') label.pop_back();
  return label;
}

// A combo box, edit field or list view: what it says of itself, else its
// name or label and its kind.
std::u16string DescribeControl(platform::WindowHandle window) {
  // Sources are tried from the most to the least specific: the description, which is returned
  // alone, then the accessible name, then the label. If all fail, the kind still remains, as in "
  // edit control", so the result is never empty.
  std::u16string text = AccessibleText(window, true);
  if (HasLetterOrDigit(text)) return text;
  text = AccessibleText(window, false);
  if (!HasLetterOrDigit(text)) text = LabelOf(window);
  const std::u16string kind = ClassOf(window);
  if (kind == u"ComboBox") return text + u" combo box";
  if (kind == u"Edit") return text + u" edit control";
  if (kind == u"SysListView32") {
    text += u" list control";
    Speak(text);
    return text;
  }
  return text + u" unrecognized control";
}

// Meant to stand in front of a name, hence the blank and the stop around the word: state 1 and the
// name "Wrap" join to " checked. Wrap". An unknown state adds nothing.
std::u16string CheckState(intptr_t state) {
  switch (state) {
    case 0:
      return u" not checked. ";
    case 1:
      return u" checked. ";
    case 2:
      return u" indeterminate. ";
    default:
      return {};
  }
}

// What a dialog contains, by kind, with the static texts gathered in two forms. "Copying" and
// "Please wait" give "CopyingPlease wait" in the first and "Copying. Please wait. " in the second.
struct SCensus {
  int statics = 0;
  int buttons = 0;
  int others = 0;
  std::u16string texts;
  std::u16string textsWithStops;
};

// Adds to the census without clearing it, which lets the recursion share one. Visibility plays no
// part, and a static without text is still counted.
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
    // Children of every kind are entered, so controls nested in a panel count for the dialog too,
    // in the order a reader meets them: parent first, then its children, then the next sibling.
    Count(child, census);
  }
}

// The high bit tells whether the key is down; the low bit, which tells a toggle, is masked out.
// GetKeyState answers for the moment of the message being handled, not for the keyboard right now.
bool KeyDown(int32_t key) { return (platform::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

std::u16string RemoveAmpersands(std::u16string_view text) {
  std::u16string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      // The ampersand is skipped and the character after it is taken as it is, even when that is
      // another ampersand: "&Save" gives "Save" and "R&&D" gives "R&D". One at the very end has
      // nothing to mark and is dropped.
      if (++i == text.size()) break;
    }
    result += text[i];
  }
  return result;
}

void CWin32ScreenReaderImpl::CTextToSpeechListener::SpeakRequested() {
  // Works on a copy, because a listener may add or remove listeners from inside its call, which
  // would invalidate an iterator into the shared list. Such a change takes effect at the next
  // request.
  const std::vector<ISpeakingRequestListener*> listeners = State().requestListeners;
  for (ISpeakingRequestListener* each : listeners) each->SpeakingRequested();
}

bool CWin32ScreenReaderImpl::Start() {
  SState& state = State();
  // A second Start keeps the running reader and its engine.
  if (IsActive()) return true;
  // Comes before the engine, whose constructor takes its address.
  state.listener = std::make_unique<CTextToSpeechListener>();
  state.engine = state.makeVoice
                     ? std::make_unique<CTextToSpeech>(state.listener.get(), state.makeVoice)
                     : std::make_unique<CTextToSpeech>(state.listener.get());
  state.engine->SetRate(state.rate);
  state.box = std::make_unique<CTransparentBox>();
  // Created at one pixel; TrackCaret gives it its real place and size once a caret reports itself.
  state.box->Create(state.highlightColor, state.highlightTransparency, 0, 0, 0, 1, 1,
                    platform::kNoWindow, 0);
  // An installer that was set replaces the system call for both message hooks, but not for the
  // event hook below. The system hooks cover the calling thread alone, so Start has to run on the
  // thread whose windows are to be read.
  const auto install = [&](int32_t kind, platform::HookProcedure procedure) {
    if (state.install) return state.install(kind, procedure);
    return platform::SetWindowsHookEx(kind, procedure, 0, platform::CurrentThreadId());
  };
  // Each hook is tried only when the one before it succeeded, so the error read below is that of
  // the first hook that failed.
  state.messageHook = install(platform::kWhGetMessage, &MessageHook);
  if (state.messageHook != platform::HookHandle{}) {
    state.windowProcedureHook = install(platform::kWhCallWndProc, &WindowProcedureHook);
  }
  if (state.windowProcedureHook != platform::HookHandle{}) {
    // Asks for a wide range of events and leaves the choice to EventHook.
    state.eventHook = platform::SetWinEventHook(1, 0x7FFFFFFF, &EventHook);
    if (state.eventHook != platform::WinEventHookHandle{}) return true;
  }
  // Nothing of a half-made reader stays; the hook's error is the answer.
  const uint32_t error = platform::GetLastError();
  // Stop removes hooks and windows, and those calls may overwrite the thread's last error; it is
  // therefore read before and put back after.
  Stop();
  platform::SetLastError(error);
  return false;
}

void CWin32ScreenReaderImpl::RemoveHooks() {
  SState& state = State();
  if (state.windowProcedureHook != platform::HookHandle{}) {
    platform::UnhookWindowsHookEx(state.windowProcedureHook);
  }
  if (state.eventHook != platform::WinEventHookHandle{}) platform::UnhookWinEvent(state.eventHook);
  if (state.messageHook != platform::HookHandle{}) platform::UnhookWindowsHookEx(state.messageHook);
  // Cleared handles make a repeated call do nothing, and from here on IsActive answers false.
  state.windowProcedureHook = {};
  state.eventHook = {};
  state.messageHook = {};
}

void CWin32ScreenReaderImpl::Stop() {
  SState& state = State();
  // The hooks go first, so that no callback runs into the teardown below.
  RemoveHooks();
  if (state.engine) state.engine->Shutdown();
  // A request is still on the call stack, inside the very engine being stopped. Engine and
  // listener are parked for ToEngine to delete once the outermost request returns; the moved-from
  // pointers are empty, so the resets below then do nothing.
  if (state.speaking > 0) {
    state.stoppedEngines.push_back(std::move(state.engine));
    state.stoppedListeners.push_back(std::move(state.listener));
  }
  // The engine goes before the listener it points to.
  state.engine.reset();
  state.listener.reset();
  state.box.reset();
  state.lastFocus = platform::kNoWindow;
  state.inMenuLoop = false;
  if (state.caretTimer != 0) platform::KillTimer(platform::kNoWindow, state.caretTimer);
  state.caretTimer = 0;
}

// The message hook is installed first and is required by the others, so its handle alone stands
// for a running reader.
bool CWin32ScreenReaderImpl::IsActive() { return State().messageHook != platform::HookHandle{}; }

void CWin32ScreenReaderImpl::SetAnnouncementsEnabled(bool enabled) {
  State().announcements = enabled;
}
bool CWin32ScreenReaderImpl::AreAnnouncementsEnabled() { return State().announcements; }
// When set, a focus change is announced only while the Tab key is down, so moves made by mouse or
// by program code stay silent.
void CWin32ScreenReaderImpl::SetFocusAnnouncedOnlyWithTab(bool onlyWithTab) {
  State().focusOnlyWithTab = onlyWithTab;
}

// Like the colour and the transparency below, the value is stored first and then given to what is
// running. It can thus be set before Start, which reads the stored one.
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
  // The box is judged anew for the current focus, so it appears or vanishes at once instead of at
  // the next focus change.
  if (State().box) UpdateHighlightBox();
}

void CWin32ScreenReaderImpl::StopSpeaking() {
  // Silences only the current speech; the hooks stay, and the next event is spoken as usual.
  if (State().engine) State().engine->Stop();
}

HRESULT CWin32ScreenReaderImpl::ApplySpeechSettings(std::u16string_view markup) {
  // A stopped reader has no speaker to apply them to.
  if (!State().engine) return E_INVALIDARG;
  return State().engine->SpeakPersistentMarkup(markup);
}

// Forced, so a control that was the last one announced is read again; the announcements setting is
// not consulted either.
void CWin32ScreenReaderImpl::ReadFocusedControl() { AnnounceFocusedControl(true); }

void CWin32ScreenReaderImpl::AddSpeakingRequestListener(ISpeakingRequestListener* listener) {
  std::vector<ISpeakingRequestListener*>& listeners = State().requestListeners;
  // A listener added twice is told once, and a single removal is enough. The pointer is kept, so
  // the listener has to be removed before it is deleted.
  if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
    listeners.push_back(listener);
  }
}

void CWin32ScreenReaderImpl::RemoveSpeakingRequestListener(ISpeakingRequestListener* listener) {
  std::vector<ISpeakingRequestListener*>& listeners = State().requestListeners;
  const auto found = std::find(listeners.begin(), listeners.end(), listener);
  // Removing a listener that was never added changes nothing.
  if (found != listeners.end()) listeners.erase(found);
}

std::u16string CWin32ScreenReaderImpl::DescribeFocusedControl(platform::WindowHandle window) {
  const std::u16string kind = ClassOf(window);
  if (kind == u"Button") {
    // The visible caption comes first; the accessible name stands in for a button whose caption
    // has no letter or digit, such as one showing only a picture.
    std::u16string name = RemoveAmpersands(platform::GetWindowText(window));
    if (!HasLetterOrDigit(name)) name = AccessibleText(window, false);
    // The low four bits of a button's style hold its type, the rest are flags: 0x50010003 gives 3,
    // a check box. When it is checked and captioned "&Wrap lines", the result is " checked. Wrap
    // lines check box".
    const uint32_t type =
        static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlStyle)) & 0xF;
    switch (type) {
      case 2:
      case 3:
        return CheckState(platform::SendMessage(window, kBmGetCheck, 0, 0)) + name + u" check box";
      case 4:
      case 9:
        return CheckState(platform::SendMessage(window, kBmGetCheck, 0, 0)) + name +
               u" radio button";
      default:
        return name + u" button";
    }
  }
  if (kind == u"Edit") {
    // In an editable combo box the focus sits in the inner edit field, while the name and label
    // belong to the box around it, so the parent is described instead.
    const platform::WindowHandle parent = platform::GetParent(window);
    return DescribeControl(
        parent != platform::kNoWindow && ClassOf(parent) == u"ComboBox" ? parent : window);
  }
  if (kind == u"ComboBox") return DescribeControl(window);
  if (kind == u"SysListView32") {
    // A description of its own replaces everything else, including the row told below.
    std::u16string text = AccessibleText(window, true);
    if (HasLetterOrDigit(text)) return text;
    text = DescribeControl(window);
    const auto mark =
        static_cast<int32_t>(platform::SendMessage(window, controls::kLvmGetSelectionMark, 0, 0));
    // -1 means that no row is marked. Otherwise the first column of the row and its place follow:
    // mark 2 in a list of 10 adds ". ", the row's text and ". 3 of 10". The addition is made in 64
    // bits so that the largest row number cannot overflow.
    if (mark != -1) {
      text += u". " + ListViewText(window, mark, 0) + u". " + Number(int64_t{mark} + 1) + u" of " +
              Number(platform::SendMessage(window, controls::kLvmGetItemCount, 0, 0));
    }
    return text;
  }
  if (kind == u"SysTabControl32") {
    const std::u16string tab = TabText(window);
    return tab.empty() ? u" tab control" : tab;
  }
  std::shared_ptr<IAccessibleObject> object;
  if (AccessibleObjectFromWindow(window, platform::kObjIdClient, object) != S_OK) {
    return u"unrecognized control";
  }
  std::u16string name;
  // The result is not looked at because an empty name is a usable answer: AnnounceFocusedControl
  // then stays silent.
  object->GetName(0, name);
  return name;
}

// Null while the reader is stopped. The state keeps ownership, and Stop destroys the box, so the
// pointer is not to be held across it.
CTransparentBox* CWin32ScreenReaderImpl::GetHighlightBox() { return State().box.get(); }
uintptr_t CWin32ScreenReaderImpl::GetCaretTimer() { return State().caretTimer; }

// Only Start reads the factory and the hook installer, so a change reaches a running reader after
// the next Stop and Start. An empty factory means the engine's default voice.
void CWin32ScreenReaderImpl::SetVoiceFactory(CTextToSpeech::VoiceFactory makeVoice) {
  State().makeVoice = std::move(makeVoice);
}

void CWin32ScreenReaderImpl::SetHookInstaller(HookInstaller install) {
  State().install = std::move(install);
}

void CWin32ScreenReaderImpl::Say(std::u16string_view text) { Speak(text); }

void CWin32ScreenReaderImpl::AnnounceFocusedControl(bool forced) {
  SState& state = State();
  const platform::WindowHandle focus = platform::GetFocus();
  if (focus == platform::kNoWindow || !platform::IsWindowVisible(focus)) return;
  // One move of the focus can be reported more than once; without force the same window is read a
  // single time.
  if (focus == state.lastFocus && !forced) return;
  const std::u16string description = DescribeFocusedControl(focus);
  // Leaves lastFocus as it was, so a control that had nothing to say yet is tried again at the
  // next event.
  if (description.empty()) return;
  // Set before speaking: a listener told of the request may stop the reader, and the reset that
  // Stop makes has to be the last word.
  state.lastFocus = focus;
  Say(description);
}

void CWin32ScreenReaderImpl::AnnounceDialog(platform::WindowHandle dialog) {
  // The census picks one of three forms: a short message is read without its title, a popup with
  // more texts is read whole with title, and any other dialog gets its title and one control.
  // lastFocus is left alone, so the focused control can still be announced on its own afterwards.
  SCensus census;
  Count(dialog, census);
  const bool popup =
      (static_cast<uint32_t>(platform::GetWindowLongPtr(dialog, platform::kGwlStyle)) &
       platform::kWsPopup) != 0;
  const platform::WindowHandle focus = platform::GetFocus();
  // Deferred, because describing a control sends messages to it and not every path below needs the
  // answer.
  const auto focusText = [&] {
    return focus != platform::kNoWindow ? DescribeFocusedControl(focus) : std::u16string();
  };
  const std::u16string title = platform::GetWindowText(dialog);
  // Only buttons and one or two statics: the shape of a message box. "Save changes?" with the
  // focus on the button "&Yes" is spoken as "Save changes?. Yes button".
  if (popup && census.others == 0 && (census.statics == 1 || census.statics == 2)) {
    Say(census.texts + u". " + focusText());
    return;
  }
  // One or two statics were dealt with above, so three or more arrive here. Their texts are
  // separated by stops to keep them from running together.
  if (popup && census.others == 0 && census.statics >= 1) {
    Say(u"Dialog: " + title + u". " + census.textsWithStops + u". " + focusText());
    return;
  }
  std::u16string text = u"Dialog: " + title + u". ";
  // While a dialog is being initialised the focus is usually still elsewhere. The control that Tab
  // would reach first is then described in place of the focused one.
  if (focus != platform::kNoWindow && IsInside(focus, dialog)) {
    text += focusText();
  } else if (const platform::WindowHandle first = platform::GetWindow(dialog, platform::kGwChild);
             first != platform::kNoWindow) {
    // The first child is taken itself if it can receive the focus by Tab; otherwise the search for
    // the next tab item starts from it.
    const bool stop =
        platform::IsWindowVisible(first) && platform::IsWindowEnabled(first) &&
        (platform::GetWindowLongPtr(first, platform::kGwlStyle) & platform::kWsTabStop) != 0;
    const platform::WindowHandle item = stop ? first : sggui::win32::GetNextTabItem(dialog, first);
    if (item != platform::kNoWindow) text += DescribeFocusedControl(item);
  }
  Say(text);
}

void CWin32ScreenReaderImpl::UpdateHighlightBox() {
  SState& state = State();
  // Both the box object and its window are needed; before Start and after Stop there is neither.
  if (!state.box || state.box->GetSafeHwnd() == platform::kNoWindow) return;
  const platform::WindowHandle box = state.box->GetSafeHwnd();
  const platform::WindowHandle focus = platform::GetFocus();
  bool show = false;
  if (state.highlight && focus != platform::kNoWindow && platform::IsWindowVisible(focus)) {
    const std::u16string kind = ClassOf(focus);
    platform::Point caret{};
    // Edit fields and combo boxes get the box whatever the caret says; buttons, lists and tabs
    // never do. Any other control needs a caret away from (0, 0), since that position is read as
    // "no caret".
    show = kind != u"Button" && kind != u"SysListView32" && kind != u"SysTabControl32" &&
           (kind == u"Edit" || kind == u"ComboBox" ||
            (platform::GetCaretPos(caret) && (caret.x != 0 || caret.y != 0)));
  }
  // Acts only when visibility has to change, so repeated caret events do not show or hide the
  // window over and over. Position and size are TrackCaret's business.
  if (show && !platform::IsWindowVisible(box)) {
    platform::ShowWindow(box, platform::kSwShow);
    platform::SetWindowLongPtr(box, platform::kGwlExStyle, kBoxExStyle);
  } else if (!show && platform::IsWindowVisible(box)) {
    platform::ShowWindow(box, platform::kSwHide);
  }
}

void CWin32ScreenReaderImpl::HideHighlightBox() {
  SState& state = State();
  // Hides the window but leaves the highlight setting alone, so the next caret or focus event can
  // bring it back.
  if (!state.box) return;
  const platform::WindowHandle box = state.box->GetSafeHwnd();
  if (box != platform::kNoWindow && platform::IsWindowVisible(box)) {
    platform::ShowWindow(box, platform::kSwHide);
  }
}

void CWin32ScreenReaderImpl::KillCaretTimer() {
  SState& state = State();
  // Zero stands for "no timer", which is also what MessageHook tests before it compares numbers.
  if (state.caretTimer != 0) platform::KillTimer(platform::kNoWindow, state.caretTimer);
  state.caretTimer = 0;
}

// The box follows the caret: a square around it, at least 100 pixels on a
// side, centred on the caret's middle.
void CWin32ScreenReaderImpl::TrackCaret(uint32_t event, platform::WindowHandle window) {
  SState& state = State();
  // With the highlight off, caret events neither move the box nor start a timer.
  if (!state.highlight || !state.box) return;
  if (event == platform::kEventObjectHide) {
    // A caret hidden for a moment (while its control repaints) leaves the
    // box in place; one hidden for longer hides it.
    KillCaretTimer();
    // A timer without a window gets its number from the system, so the returned value is the only
    // way to recognise or kill it. Since the old one was killed first, each new hide starts the
    // full 500 ms again.
    state.caretTimer = platform::SetTimer(platform::kNoWindow, 0, kCaretHideDelayMs, nullptr);
    return;
  }
  if (window == platform::kNoWindow || !platform::IsWindow(window)) return;
  // Any other caret event from a living window means that the caret is back, so the pending hide
  // is called off.
  KillCaretTimer();
  platform::GuiThreadInfo info;
  platform::Point caret{};
  // Without thread information or a caret position the box stays where it is.
  if (!platform::GetGuiThreadInfo(platform::GetWindowThreadProcessId(window, nullptr), info) ||
      !platform::GetCaretPos(caret) || (caret.x == 0 && caret.y == 0)) {
    return;
  }
  // The caret position is relative to its window's client area, while the box is placed on the
  // screen.
  platform::ClientToScreen(window, caret);
  const int32_t height = info.caretRect.bottom - info.caretRect.top;
  const platform::WindowHandle box = state.box->GetSafeHwnd();
  if (info.caret == platform::kNoWindow || height <= 0 || box == platform::kNoWindow) {
    HideHighlightBox();
    return;
  }
  // A caret 20 pixels high at (400, 300) on the screen gives a side of 100, a left edge of 400 -
  // 50 = 350 and a top of 300 + 10 - 50 = 260, so the box is centred on (400, 310). A caret of 140
  // pixels would give a side of 140.
  const int32_t side = std::max(height, kBoxMinimumSide);
  platform::MoveWindow(box, caret.x - side / 2, caret.y + height / 2 - side / 2, side, side, true);
  platform::InvalidateRect(box, nullptr, true);
  platform::UpdateWindow(box);
  // Comes after the move, so that a hidden box appears at its new place and not first at the old
  // one.
  UpdateHighlightBox();
}

// "disabled. Save. short cut: Ctrl+S. press: S": a menu item that took the
// focus, by what its object says of it.
void CWin32ScreenReaderImpl::AnnounceMenuItem(platform::WindowHandle window, int32_t objectId,
                                              int32_t childId) {
  std::shared_ptr<IAccessibleObject> object;
  int32_t child = 0;
  // The event names an object and a child; the call returns the object to ask and the child number
  // to pass to each question, where 0 means the object itself.
  if (AccessibleObjectFromEvent(window, objectId, childId, object, child) != S_OK) {
    Say(u"unrecognized menu item");
    return;
  }
  int32_t role = 0;
  // Focus events of ordinary controls arrive here as well and end at this test; those controls are
  // announced from WindowProcedureHook.
  if (object->GetRole(child, role) != S_OK || role != kRoleMenuItem) return;
  std::u16string name;
  object->GetName(child, name);
  name = RemoveAmpersands(name);
  uint32_t itemState = 0;
  // If the state cannot be read, the item is spoken by name alone, without "disabled", "checked"
  // or "menu".
  const bool stateRead = object->GetState(child, itemState) == S_OK;
  std::u16string text;
  if (stateRead && (itemState & kStateHasPopup) != 0) {
    text = name + (objectId == platform::kObjIdSysMenu ? u" system menu" : u" menu");
  } else {
    // One state at most is told, and "disabled" wins over "checked".
    if (stateRead && (itemState & kStateUnavailable) != 0) {
      text = u"disabled. ";
    } else if (stateRead && (itemState & kStateChecked) != 0) {
      text = u"checked. ";
    }
    // Menu texts keep their accelerator behind a tab: in "Save\tCtrl+S" the tab is at 4, which
    // gives "Save" and "Ctrl+S". A tab with nothing after it does not split the text.
    const size_t tab = name.find(u'\t');
    if (tab != std::u16string::npos && tab + 1 < name.size()) {
      text += name.substr(0, tab) + u". short cut: " + name.substr(tab + 1);
    } else {
      text += name;
    }
  }
  std::u16string shortcut;
  // This is the key that picks the item in the open menu, unlike the accelerator above.
  if (object->GetKeyboardShortcut(child, shortcut) == S_OK && !shortcut.empty()) {
    text += u". press: " + shortcut;
  }
  Say(text);
}

void CWin32ScreenReaderImpl::EventHook(platform::WinEventHookHandle /*hook*/, uint32_t event,
                                       platform::WindowHandle window, int32_t objectId,
                                       int32_t childId, uint32_t /*threadId*/, uint32_t /*time*/) {
  // Caret events are taken whatever their kind, because TrackCaret itself tells a hide from a show
  // or a move.
  if (objectId == platform::kObjIdCaret) {
    TrackCaret(event, window);
  } else if (event == platform::kEventObjectFocus &&
             (objectId == platform::kObjIdClient || objectId == platform::kObjIdMenu ||
              objectId == platform::kObjIdSysMenu) &&
             (window == platform::kNoWindow || platform::IsWindow(window))) {
    AnnounceMenuItem(window, objectId, childId);
  }
}

platform::LResult CWin32ScreenReaderImpl::MessageHook(int32_t code, platform::WParam wParam,
                                                      platform::LParam lParam) {
  const auto* message = reinterpret_cast<const platform::Message*>(lParam);
  SState& state = State();
  // Only messages being taken off the queue count. One merely peeked at comes by again and would
  // be spoken twice.
  if (code == platform::kHcAction && wParam == platform::kPmRemove && message != nullptr) {
    // The caret timer is a thread timer: a window's timer of the same
    // number is not it.
    if (message->message == kWmTimer && message->window == platform::kNoWindow &&
        state.caretTimer != 0 && message->wParam == state.caretTimer) {
      // System timers repeat until killed, and one hide is enough.
      KillCaretTimer();
      HideHighlightBox();
    } else if (state.announcements && !state.inMenuLoop &&
               (message->message == platform::kWmKeyDown ||
                message->message == platform::kWmChar)) {
      // Inside a menu loop the keys steer the menu, whose items are announced through EventHook,
      // so they are not echoed as typing.
      SayTypedKey(*message);
    } else if (state.announcements && message->message == platform::kWmCommand) {
      // Posted commands pass through this hook; commands sent directly to a window reach
      // WindowProcedureHook instead.
      SayChosenCommand(*message);
    }
  }
  // Every message is handed on, spoken or not, so that other hooks of the thread still see it.
  return platform::CallNextHookEx({}, code, wParam, lParam);
}

void CWin32ScreenReaderImpl::SayTypedKey(const platform::Message& message) {
  const std::u16string kind = ClassOf(message.window);
  // Keys are echoed only where text is typed; the message goes to the focused window, which in an
  // editable combo box is its inner edit field.
  if (kind != u"Edit" && kind != u"ComboBox") return;
  if (message.message == platform::kWmKeyDown) {
    // Keys that have a word of their own are spoken at the press. The rest wait for the character
    // message, which carries the character with Shift and the keyboard layout applied.
    switch (static_cast<int32_t>(message.wParam)) {
      case kVkSpace:
        Say(u"space");
        break;
      case kVkEnd:
        Say(u"end");
        break;
      case kVkHome:
        Say(u"home");
        break;
      case kVkLeft:
        Say(u"left");
        break;
      case kVkUp:
        Say(u"up");
        break;
      case kVkRight:
        Say(u"right");
        break;
      case kVkDown:
        Say(u"down");
        break;
      case kVkDelete:
        Say(u"delete");
        break;
      default:
        break;
    }
  } else if (message.wParam == kVkBack) {
    // As a character message, backspace arrives with the value 8, the same as its key code.
    Say(u"backspace");
  } else {
    const char16_t typed = static_cast<char16_t>(message.wParam);
    // Goes through Speak rather than Say because the spelling tag has to be read as markup. For
    // the same reason the character is escaped: a typed "<" would otherwise open a tag.
    ToEngine([&](CTextToSpeech& engine) {
      engine.Speak(u"<tts:spell>" + EscapeForSpeechMarkup(std::u16string(1, typed)) +
                   u"</tts:spell>");
    });
  }
}

// "selected. Open": a command of the window's menu bar chosen from a menu
// or with an accelerator; the item's text up to its shortcut.
void CWin32ScreenReaderImpl::SayChosenCommand(const platform::Message& message) {
  // The high word is 0 for a menu and 1 for an accelerator; larger values are notifications of
  // controls. A button click is 0 as well, so the window handle in lParam is what tells it from a
  // menu choice.
  const auto code = static_cast<uint16_t>(message.wParam >> 16);
  const auto control = static_cast<platform::WindowHandle>(message.lParam);
  if (code > 1 || (control != platform::kNoWindow && platform::IsWindow(control))) return;
  const platform::MenuHandle bar = platform::GetMenu(message.window);
  if (bar == platform::kNoMenu) return;
  const auto command = static_cast<uint16_t>(message.wParam & 0xFFFF);
  std::u16string text;
  // A std::function, because a plain lambda cannot call itself by name. Starting with 3 levels it
  // looks through the bar, its menus and their submenus, and goes no deeper.
  const std::function<bool(platform::MenuHandle, int)> find = [&](platform::MenuHandle menu,
                                                                  int levels) {
    const int32_t count = platform::GetMenuItemCount(menu);
    for (int32_t position = 0; position < count; ++position) {
      const platform::MenuHandle popup = platform::GetSubMenu(menu, position);
      if (popup != platform::kNoMenu) {
        // A popup entry has no command number of its own, so it is only entered, and only while
        // levels remain.
        if (levels > 1 && find(popup, levels - 1)) return true;
      } else if (const uint32_t id = platform::GetMenuItemID(menu, position);
                 id != 0xFFFFFFFF && static_cast<uint16_t>(id) == command &&
                 !platform::GetMenuString(menu, position).empty()) {
        // Reached only for an entry with a text; one with the same number but no text is passed
        // over and the search goes on.
        text = platform::GetMenuString(menu, position);
        return true;
      }
    }
    return false;
  };
  // A command that is not in the menu bar, such as one known only to an accelerator table, is not
  // announced.
  if (!find(bar, 3)) return;
  text = RemoveAmpersands(text);
  const size_t tab = text.find(u'\t');
  if (tab != std::u16string::npos && tab + 1 < text.size()) text.resize(tab);
  Say(u"selected. " + text);
}

// The selection a list, tab or combo box reports, and the menu closing.
void CWin32ScreenReaderImpl::AnnounceNotification(const platform::CallWindowProcedureData& data) {
  SState& state = State();
  if (data.message == kWmNotify) {
    const auto* header = reinterpret_cast<const controls::NmHdr*>(data.lParam);
    if (header == nullptr || header->from == platform::kNoWindow) return;
    const std::u16string kind = ClassOf(header->from);
    if (kind == u"SysListView32" && header->code == controls::kLvnItemChanged) {
      // The code is tested first because only this notification carries the larger structure that
      // starts with the common header.
      const auto* change = reinterpret_cast<const controls::NmItemActivate*>(header);
      // Speaks when the state change leaves the row selected; losing the selection is silent, so
      // moving from one row to another names only the new one.
      if ((change->changed & controls::kLvifState) != 0 &&
          (change->newState & controls::kLvisSelected) != 0) {
        // A change of every row at once (row -1) names no text.
        const std::u16string text = ListViewText(header->from, change->item, change->subItem);
        if (!text.empty()) Say(text);
      }
    } else if (kind == u"SysTabControl32" && header->code == kTcnSelChange) {
      const std::u16string tab = TabText(header->from);
      if (!tab.empty()) Say(tab);
    }
    return;
  }
  if (data.message == platform::kWmCommand) {
    const auto control = static_cast<platform::WindowHandle>(data.lParam);
    // Commands without a living control come from menus or accelerators and are not handled here.
    if (control == platform::kNoWindow || !platform::IsWindow(control)) return;
    const uint16_t notification = static_cast<uint16_t>(data.wParam >> 16);
    const std::u16string kind = ClassOf(control);
    if (kind == u"Button" && notification == kBnClicked) {
      // Forced, because the clicked button usually has the focus already, and for a check box the
      // new state is what matters.
      AnnounceFocusedControl(true);
    } else if (kind == u"ComboBox" && notification == kCbnSelChange) {
      // The cast gives null for a combo box that is not one of the program's controls, and nothing
      // is said then.
      auto* combo = dynamic_cast<controls::CComboBox*>(controls::CControl::FromHandle(control));
      std::u16string text;
      if (combo != nullptr && combo->GetLBText(combo->GetCurSel(), text) != controls::kCbErr) {
        Say(text);
      }
    } else if (kind == u"ListBox" &&
               (notification == kLbnSelChange || notification == kClbnChkChange)) {
      const platform::LResult selected = platform::SendMessage(control, kLbGetCurSel, 0, 0);
      // A negative answer means that no entry is selected.
      if (selected < 0) return;
      const auto entry = static_cast<platform::WParam>(selected);
      const platform::LResult length = platform::SendMessage(control, kLbGetTextLen, entry, 0);
      // Refuses an error answer and a length beyond 65535 before memory is reserved for it.
      if (length < 0 || length > 0xFFFF) return;
      // One more than the length, because the list box also writes a terminating null.
      std::u16string text(static_cast<size_t>(length) + 1, u'\0');
      platform::SendMessage(control, kLbGetText, entry,
                            reinterpret_cast<platform::LParam>(text.data()));
      text.resize(std::u16string_view(text.c_str()).size());
      if (notification == kClbnChkChange) {
        // The message number is agreed by name at run time and stays the same for the session, so
        // it is fetched once.
        static const uint32_t getCheck = platform::RegisterWindowMessage(kCheckListBoxGetCheckName);
        const platform::LResult check = platform::SendMessage(control, getCheck, entry, 0);
        // The state goes in front of the entry: check 1 on "Ruler" gives " checked. Ruler". Any
        // value other than 1 or 2 is read as not checked.
        text = (check == 1   ? u" checked. "
                : check == 2 ? u" indeterminate. "
                             : u" not checked. ") +
               text;
      }
      Say(text);
    }
    return;
  }
  if (data.message == kWmEnterMenuLoop) {
    // Noted before speaking, so that MessageHook already stops echoing keys; a nonzero wParam
    // marks a shortcut menu.
    state.inMenuLoop = true;
    if (data.wParam != 0) Say(u"context menu opened");
  } else if (data.message == kWmExitMenuLoop) {
    state.inMenuLoop = false;
  } else if (data.message == kWmMenuSelect && data.lParam == 0) {
    const uint16_t item = static_cast<uint16_t>(data.wParam & 0xFFFF);
    if (item == 0xFFFF || (item == 0 && !(state.inMenuLoop && KeyDown(platform::kVkMenu)))) {
      Say(u"menu closed");
    }
  }
}

platform::LResult CWin32ScreenReaderImpl::WindowProcedureHook(int32_t code, platform::WParam wParam,
                                                              platform::LParam lParam) {
  const auto* data = reinterpret_cast<const platform::CallWindowProcedureData*>(lParam);
  if (code != platform::kHcAction || data == nullptr) {
    return platform::CallNextHookEx({}, code, wParam, lParam);
  }
  SState& state = State();
  if (data->message == kWmActivateApp && data->wParam == 0) {
    // Another program came to the front, so speech is cut off. Forgetting the last focus makes the
    // same control be read again when the user returns.
    if (state.engine) state.engine->Stop();
    state.lastFocus = platform::kNoWindow;
  } else if (data->message == platform::kWmSetFocus) {
    // The focus has moved when the window hears of it.
    UpdateHighlightBox();
    // The box above follows the focus even with announcements off; only the speech depends on
    // these settings.
    if (state.announcements && (!state.focusOnlyWithTab || KeyDown(platform::kVkTab))) {
      const platform::WindowHandle dialog = DialogAncestor(data->window);
      // A focus message carries the window that loses the focus, or none when it comes from
      // outside the thread.
      const auto losing = static_cast<platform::WindowHandle>(data->wParam);
      // A move within one dialog, or outside any dialog, reads just the control. Entering a dialog
      // from elsewhere reads the dialog, which includes the control.
      if (!IsDialog(dialog) || (platform::IsWindow(losing) && DialogAncestor(losing) == dialog)) {
        AnnounceFocusedControl(false);
      } else {
        AnnounceDialog(dialog);
      }
    }
  } else if (state.announcements && data->message == kWmInitDialog) {
    // The message is addressed to the dialog itself, so no ancestor has to be looked for.
    AnnounceDialog(data->window);
  } else if (state.announcements) {
    AnnounceNotification(*data);
  }
  return platform::CallNextHookEx({}, code, wParam, lParam);
}

// The free functions from here on only forward to the class, so callers need not know of it; all
// state stays in SState.
bool StartScreenReader() { return CWin32ScreenReaderImpl::Start(); }
void StopScreenReader() { CWin32ScreenReaderImpl::Stop(); }
bool IsScreenReaderActive() { return CWin32ScreenReaderImpl::IsActive(); }
void SetAnnouncementsEnabled(bool enabled) {
  CWin32ScreenReaderImpl::SetAnnouncementsEnabled(enabled);
}
bool AreAnnouncementsEnabled() { return CWin32ScreenReaderImpl::AreAnnouncementsEnabled(); }
void SetFocusAnnouncedOnlyWithTab(bool onlyWithTab) {
  CWin32ScreenReaderImpl::SetFocusAnnouncedOnlyWithTab(onlyWithTab);
}
void SetSpeakingRate(int32_t rate) { CWin32ScreenReaderImpl::SetSpeakingRate(rate); }
void SetHighlightColor(platform::ColorRef color) {
  CWin32ScreenReaderImpl::SetHighlightColor(color);
}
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
  // Fails for a window that no longer exists, and then nothing is done.
  if (!platform::GetWindowPlacement(window, placement)) return;
  if (placement.showCommand == platform::kSwShowMinimized) {
    // Showing a minimised window normally also activates it, so no further step is needed on this
    // path.
    placement.showCommand = platform::kSwShowNormal;
    platform::SetWindowPlacement(window, placement);
    return;
  }
  if (platform::GetForegroundWindow() == window) return;
  // Any thread of the process may choose the foreground window here, so
  // no thread's input needs attaching to the foreground thread's first.
  platform::SetForegroundWindow(window);
  // Repeats the show command the window already had, so a maximised window stays maximised.
  platform::ShowWindow(window, placement.showCommand);
}

}  // namespace sgctls::accessibility
