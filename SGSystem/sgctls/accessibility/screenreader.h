#pragma once
// The program's own screen reader: while it runs it speaks, through a
// speaker of its own, what happens in the program's windows of the
// user-interface thread: dialogs and message boxes that appear, the control
// that gets the focus with its kind and state, keys and characters typed
// into edit fields, a check box clicked, menus and the commands chosen from
// a window's menu bar; and it frames the caret of the control that gets
// the focus with a highlight box (CTransparentBox).
//
// It watches through two hooks of the user-interface thread: the
// get-message hook (typed keys and characters) and the call-window-procedure
// hook (focus, dialogs, commands, the program losing activation). State and
// operations are class-wide; the functions below forward to them. Every
// announcement stops the one before, and the speaking-request listeners
// hear of each before it is spoken.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/winevent.h"
#include "sgctls/accessibility/texttospeech.h"
#include "sgctls/accessibility/texttospeechadapter.h"

namespace sgctls::accessibility {

class CTransparentBox;

// What a tab control answers and tells.
inline constexpr uint32_t kTcmGetItemCount = 0x1304;
inline constexpr uint32_t kTcmGetCurFocus = 0x132F;
inline constexpr uint32_t kTcmGetItemW = 0x133C;
inline constexpr int32_t kTcnSelChange = -551;
// The parts of STabItem asked for (its mask).
inline constexpr uint32_t kTcifText = 0x01;
inline constexpr uint32_t kTcifImage = 0x02;
inline constexpr uint32_t kTcifParam = 0x08;

// The record a tab control fills when asked for a tab (TCM_GETITEMW): the
// text into the caller's buffer of textMax units, terminator included.
struct STabItem {
  uint32_t mask = 0;
  uint32_t state = 0;
  uint32_t stateMask = 0;
  char16_t* text = nullptr;
  int32_t textMax = 0;
  int32_t image = -1;
  platform::LParam lParam = 0;
};

// What a check list box (a "ListBox" whose entries carry check boxes) tells
// and answers: the notification 40 in WM_COMMAND when an entry's check state
// changed, and the message of this name, registered, asking for the check
// state of the entry in wParam (0 not checked, 1 checked, 2 indeterminate).
inline constexpr uint16_t kClbnChkChange = 40;
inline constexpr char16_t kCheckListBoxGetCheckName[] = u"SGCheckListBoxGetCheck";

class ISpeakingRequestListener {
 public:
  virtual ~ISpeakingRequestListener() = default;
  // The screen reader is about to speak.
  virtual void SpeakingRequested() = 0;
};

class CWin32ScreenReaderImpl {
 public:
  class CTextToSpeechListener : public CTextToSpeechAdapter {
   public:
    void SpeakRequested() override;
  };

  // False, with the platform's last error of the failed hook, when a hook
  // cannot be installed; nothing of the reader is left then. Starting a
  // running reader does nothing.
  static bool Start();
  static void Stop();
  static bool IsActive();

  static void SetAnnouncementsEnabled(bool enabled);
  static bool AreAnnouncementsEnabled();
  static void SetFocusAnnouncedOnlyWithTab(bool onlyWithTab);
  static void SetSpeakingRate(int32_t rate);
  static void SetHighlightColor(platform::ColorRef color);
  static void SetHighlightTransparency(int32_t percent);
  static void SetHighlightEnabled(bool enabled);
  static void StopSpeaking();
  static HRESULT ApplySpeechSettings(std::u16string_view markup);
  static void ReadFocusedControl();
  static void AddSpeakingRequestListener(ISpeakingRequestListener* listener);
  static void RemoveSpeakingRequestListener(ISpeakingRequestListener* listener);

  // What the focused control says of itself: its kind, state and name.
  static std::u16string DescribeFocusedControl(platform::WindowHandle window);
  // The highlight box while the reader runs (null otherwise).
  static CTransparentBox* GetHighlightBox();
  // The thread timer that hides the box after the caret was hidden for a
  // while; 0 when none runs.
  static uintptr_t GetCaretTimer();

  // For tests: the voices of the reader's speaker from the next start on
  // (null: the synthesizer's), and the installation of its hooks.
  using HookInstaller =
      std::function<platform::HookHandle(int32_t kind, platform::HookProcedure procedure)>;
  static void SetVoiceFactory(CTextToSpeech::VoiceFactory makeVoice);
  static void SetHookInstaller(HookInstaller install);

 private:
  static platform::LResult MessageHook(int32_t code, platform::WParam wParam,
                                       platform::LParam lParam);
  static platform::LResult WindowProcedureHook(int32_t code, platform::WParam wParam,
                                               platform::LParam lParam);
  static void AnnounceFocusedControl(bool forced);
  static void AnnounceDialog(platform::WindowHandle dialog);
  static void EventHook(platform::WinEventHookHandle hook, uint32_t event,
                        platform::WindowHandle window, int32_t objectId, int32_t childId,
                        uint32_t threadId, uint32_t time);
  static void SayTypedKey(const platform::Message& message);
  static void SayChosenCommand(const platform::Message& message);
  static void AnnounceNotification(const platform::CallWindowProcedureData& data);
  static void AnnounceMenuItem(platform::WindowHandle window, int32_t objectId, int32_t childId);
  static void TrackCaret(uint32_t event, platform::WindowHandle window);
  static void KillCaretTimer();
  static void HideHighlightBox();
  static void UpdateHighlightBox();
  static void Say(std::u16string_view text);
  static void RemoveHooks();
};

bool StartScreenReader();
void StopScreenReader();
bool IsScreenReaderActive();
void SetAnnouncementsEnabled(bool enabled);
bool AreAnnouncementsEnabled();
void SetFocusAnnouncedOnlyWithTab(bool onlyWithTab);
void SetSpeakingRate(int32_t rate);
void SetHighlightColor(platform::ColorRef color);
void SetHighlightTransparency(int32_t percent);
void SetHighlightEnabled(bool enabled);
void StopSpeaking();
HRESULT ApplySpeechSettings(std::u16string_view markup);
void ReadFocusedControl();
void AddSpeakingRequestListener(ISpeakingRequestListener* listener);
void RemoveSpeakingRequestListener(ISpeakingRequestListener* listener);

// Brings the window forward: a minimised window is restored (and no more);
// any other is made the foreground window, unless it is already, and shown
// as it stands.
void BringWindowToFront(platform::WindowHandle window);

// A control's text as spoken: each "&" removed and the character after it
// kept as it is (a doubled ampersand stays single).
std::u16string RemoveAmpersands(std::u16string_view text);

}  // namespace sgctls::accessibility
