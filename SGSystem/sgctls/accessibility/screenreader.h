#pragma once
// The program's own screen reader: while it runs it speaks, through a
// speaker of its own, what happens in the program's windows of the
// user-interface thread: dialogs and message boxes that appear, the control
// that gets the focus with its kind and state, keys and characters typed
// into edit fields, a check box clicked; and it frames the caret of the
// control that gets the focus with a highlight box (CTransparentBox).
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

#include "platform/devicecontext.h"
#include "platform/message.h"
#include "platform/messagequeue.h"
#include "sgctls/accessibility/texttospeech.h"
#include "sgctls/accessibility/texttospeechadapter.h"

namespace sgctls::accessibility {

class CTransparentBox;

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
