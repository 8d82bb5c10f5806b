/*
 * Turns speech requests into calls on one engine voice and turns the voice's events back into
 * calls on a listener. Each request first makes sure an engine exists, and the asynchronous ones
 * mark the state object as requested before the text is handed over. Events return through a
 * message posted to a hidden window, whose procedure pumps them into the state object, and that
 * object answers whether speech is outstanding. Stop drains the same event queue itself instead of
 * waiting for the message loop. Since listeners run in the middle of these operations and may shut
 * the engine down, the code tests its pointers again after such calls.
 */
#include "sgctls/accessibility/texttospeech.h"

#include <algorithm>

#include "platform/media/speech.h"
#include "platform/system/lasterror.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgctls/accessibility/internal/speechmarkupconversion.h"
#include "sgctls/accessibility/internal/windowclass.h"
#include "sgctls/accessibility/itexttospeechlistener.h"
#include "sgctls/accessibility/sapi51texttospeechlistener.h"

namespace sgctls::accessibility {

namespace {

constexpr char16_t kWindowClass[] = u"SGRDRTTSListener";
// The voice's news that events wait.
constexpr uint32_t kEventsWaiting = platform::kWmUser;
// Destroys the window later: posted when the window is released from
// inside its own event pump.
constexpr uint32_t kDestroyLater = platform::kWmUser + 1;
constexpr uint32_t kTimeoutError = 1460;
constexpr uint32_t kInfinite = 0xFFFFFFFF;
constexpr uint32_t kBusyError = 170;
constexpr uint32_t kInvalidParameterError = 87;

// Event pumps running on this thread: a window released inside one is not
// destroyed under it.
thread_local int t_pumpDepth = 0;

bool RegisterWindowClass(platform::WindowProcedure procedure) {
  platform::WindowClass windowClass;
  windowClass.procedure = procedure;
  // Room for one pointer per window: slot 0 holds the speaker, which the window procedure reads
  // back. A zero there means that no speaker is attached.
  windowClass.windowExtraBytes = sizeof(void*);
  windowClass.background = 6;  // the window colour, plus one
  windowClass.className = kWindowClass;
  return internal::RegisterClassOnce(windowClass);
}

// A bookmark the engine makes for itself: no number and a "$" name, or the
// text of a bookmark tag.
bool IsEngineBookmark(int64_t value, const std::u16string& name) {
  // Value 0 with the name "$5" is the engine's own; value 3 with "$5", or value 0 with "intro",
  // goes on to the listener.
  return value == 0 && (name.starts_with(u'$') || name.find(u"<BOOKMARK ") != std::u16string::npos);
}

}  // namespace

// Errors without a case of their own keep their low 16 bits under 0x8007: 1460 (0x5B4) becomes
// 0x800705B4. Busy, 170, needs its case because SpeakPersistentMarkup compares with kDeviceBusy,
// which the general formula would not yield.
HRESULT HResultFromPlatformError(uint32_t error) {
  if (error == 0) return S_OK;
  if (error == kInvalidParameterError) return E_INVALIDARG;
  if (error == kBusyError) return kDeviceBusy;
  return static_cast<HRESULT>(0x80070000u | (error & 0xFFFFu));
}

CTextToSpeech::CTextToSpeech(ITextToSpeechListener* listener)
    : CTextToSpeech(listener, [] { return platform::SpeechVoice::Create(); }) {}

CTextToSpeech::CTextToSpeech(ITextToSpeechListener* listener, VoiceFactory makeVoice)
    : m_listener(listener), m_makeVoice(std::move(makeVoice)) {}

CTextToSpeech::~CTextToSpeech() {
  if (m_window != platform::kNoWindow || m_voice) Shutdown();
}

HRESULT CTextToSpeech::Initialize() {
  // The voice alone decides whether the engine exists; callers rely on m_voice and m_state both
  // being set after S_OK.
  if (m_voice) return S_OK;
  m_voice = m_makeVoice();
  if (!m_voice) {
    const uint32_t error = platform::GetLastError();
    // A factory can return null without setting an error. The nonzero substitute keeps the result
    // from becoming S_OK, after which callers would use a null voice.
    return HResultFromPlatformError(error != 0 ? error : 31);
  }
  m_requests = 0;
  m_abandonedThrough = 0;
  // Without a window the voice still speaks, without events.
  if (RegisterWindowClass(&CTextToSpeech::WindowProcedure)) {
    m_window = platform::CreateWindowEx(0, kWindowClass, u"", 0, 0, 0, 0, 0, platform::kNoWindow, 0,
                                        0, nullptr);
  }
  if (m_window != platform::kNoWindow) {
    platform::SetWindowLongPtr(m_window, 0, reinterpret_cast<intptr_t>(this));
    const platform::WindowHandle window = m_window;
    // The callback captures the window handle and not the speaker, so a notification only posts a
    // message; the speaker is looked up later, when that message is handled.
    m_voice->SetNotification([window] { platform::PostMessage(window, kEventsWaiting, 0, 0); });
  }
  m_stateObject = std::make_unique<CSAPI51TextToSpeechListener>(m_listener);
  m_state = m_stateObject.get();
  return S_OK;
}

bool CTextToSpeech::IsSpeaking() {
  if (m_state == nullptr) return false;
  return m_state->IsSpeakRequested() || m_state->IsSpeaking();
}

HRESULT CTextToSpeech::PrepareRequest() {
  const HRESULT initialized = Initialize();
  if (initialized != S_OK) return initialized;
  // The result of Stop is ignored on purpose: after a time-out the old requests count as ended and
  // the new one still goes ahead.
  if (IsSpeaking()) Stop();
  // A listener told of the stop may have shut the engine down.
  return Initialize();
}

bool CTextToSpeech::HandOver(std::u16string_view text, uint32_t flags, HRESULT& result) {
  result = HResultFromPlatformError(m_voice->Speak(text, flags));
  // The count is the bound that Stop copies to m_abandonedThrough when it gives up. A failed
  // asynchronous request is not counted, a failed synchronous one is.
  if (result == S_OK || (flags & platform::kSpeakAsync) == 0) ++m_requests;
  return result == S_OK;
}

HRESULT CTextToSpeech::Speak(std::u16string_view markup) {
  const HRESULT prepared = PrepareRequest();
  if (prepared != S_OK) return prepared;
  m_state->SpeakRequested();
  // The listener has just been told of the request and may have shut the engine down; then there
  // is no voice left to hand the text to.
  if (!m_state) return S_OK;
  constexpr uint32_t kFlags = platform::kSpeakAsync | platform::kSpeakIsXml;
  HRESULT result = S_OK;
  // Text without a tag skips the conversion and the retries, but it is still parsed as markup, so
  // a bare ampersand in it is the caller's concern.
  if (markup.find(u'<') == std::u16string_view::npos) {
    HandOver(markup, kFlags, result);
  } else {
    std::u16string text(markup);
    internal::ConvertSpeechMarkup(text);
    internal::MoveBookmarksBeforePronunciations(text);
    internal::DeleteBookmarksInPronunciations(text);
    internal::EscapeQuotesInText(text);
    // Only E_INVALIDARG leads to another attempt with simpler text; a busy device, for example, is
    // returned at once.
    if (!HandOver(text, kFlags, result) && result == E_INVALIDARG) {
      bool retried = false;
      if (text.find(u"&amp;") != std::u16string::npos) {
        internal::UnescapeAmpersands(text);
        // Counts as settled on success or on any other error. If the text is refused again as
        // invalid, the last attempt below starts from this already unescaped text.
        retried = HandOver(text, kFlags, result) || result != E_INVALIDARG;
      }
      if (!retried) {
        internal::RemovePronunciationMarkup(text);
        HandOver(text, kFlags, result);
      }
    }
  }
  // Takes the request back, since no end event will come for text the engine refused; otherwise
  // IsSpeaking would stay true.
  if (result != S_OK && m_state) m_state->SpeakRequestCleared();
  return result;
}

HRESULT CTextToSpeech::SpeakPlainText(std::u16string_view text) {
  const HRESULT prepared = PrepareRequest();
  if (prepared != S_OK) return prepared;
  m_state->SpeakRequested();
  if (!m_state) return S_OK;
  HRESULT result = S_OK;
  HandOver(text, platform::kSpeakAsync | platform::kSpeakIsNotXml, result);
  if (result != S_OK && m_state) m_state->SpeakRequestCleared();
  return result;
}

HRESULT CTextToSpeech::SpeakPlainTextAndWait(std::u16string_view text) {
  const HRESULT prepared = PrepareRequest();
  if (prepared != S_OK) return prepared;
  HRESULT result = S_OK;
  // The request is marked only after a successful hand-over, so a failure leaves nothing to clear.
  if (HandOver(text, platform::kSpeakIsNotXml, result) && m_state) m_state->SpeakRequested();
  return result;
}

HRESULT CTextToSpeech::SpeakPersistentMarkup(std::u16string_view markup) {
  const HRESULT initialized = Initialize();
  if (initialized != S_OK) return initialized;
  const std::u16string text = std::u16string(markup) + u' ';
  HRESULT result = S_OK;
  // Without the asynchronous flag the call returns only when the engine has taken in the settings.
  constexpr uint32_t kFlags = platform::kSpeakIsXml | platform::kSpeakPersistXml;
  HandOver(text, kFlags, result);
  if (result == kDeviceBusy) {
    // Speaking a blank goes through PrepareRequest, which stops the current speech. That may run
    // listeners, hence the test of the voice before the single retry.
    Speak(u" ");
    if (!m_voice) return result;
    HandOver(text, kFlags, result);
  }
  return result;
}

HRESULT CTextToSpeech::Stop(uint32_t milliseconds) {
  const HRESULT initialized = Initialize();
  if (initialized != S_OK) return initialized;
  if (!m_state->IsSpeaking() && !m_state->IsSpeakRequested()) return S_OK;
  HRESULT result = HResultFromPlatformError(
      m_voice->Speak(u"", platform::kSpeakAsync | platform::kSpeakPurgeBeforeSpeak));
  // An engine paused by something else does not drain: its requests end
  // with the purge.
  if (result == S_OK && !m_state->IsPaused()) {
    // A hung engine or sound device must not freeze the program: after the
    // bound the outstanding requests count as ended.
    const bool done = m_voice->WaitUntilDone(milliseconds);
    platform::SpeechEvent event;
    // Only start and end events matter now; a listener may end the engine
    // from inside one of them.
    while (m_voice && m_state && m_voice->GetEvent(event)) {
      // Bookmarks of purged text are dropped, so a listener does not act on a position in speech
      // that was cut off.
      if (event.kind != platform::SpeechEventKind::kBookmark) Deliver(event);
    }
    if (!done) {
      result = HResultFromPlatformError(kTimeoutError);
      // With 7 requests handed over, later events of streams 1 to 7 are ignored and those of
      // stream 8 are delivered.
      m_abandonedThrough = m_requests;
      // The real end event would now be dropped, so a listener that was told of a start is told of
      // the end here.
      if (m_state && m_state->IsSpeaking()) m_stateObject->SpeakingEnded();
    }
  }
  if (m_state) m_state->SpeakRequestCleared();
  return result;
}

bool CTextToSpeech::WaitUntilDone(uint32_t milliseconds) {
  // This delivers no events itself, so IsSpeaking may still be true after a successful wait, until
  // the message loop has handled the end event.
  if (Initialize() != S_OK) return false;
  return m_voice->WaitUntilDone(milliseconds);
}

HRESULT CTextToSpeech::SetRate(int32_t rate) {
  const HRESULT initialized = Initialize();
  if (initialized != S_OK) return initialized;
  return HResultFromPlatformError(m_voice->SetRate(rate));
}

int32_t CTextToSpeech::GetRate() {
  if (Initialize() != S_OK) return 0;
  return m_voice->GetRate();
}

HRESULT CTextToSpeech::SetOutputToWaveFile(std::u16string_view path) {
  return SetOutputToFile(path, true);
}

HRESULT CTextToSpeech::SetOutputToTextFile(std::u16string_view path) {
  return SetOutputToFile(path, false);
}

HRESULT CTextToSpeech::SetOutputToFile(std::u16string_view path, bool wave) {
  const HRESULT initialized = Initialize();
  if (initialized != S_OK) return initialized;
  if (!wave) {
    const HRESULT result = HResultFromPlatformError(m_voice->SetOutputToTextFile(path));
    if (result == S_OK) {
      m_fileOutput = true;
      m_outputFormat.reset();
    }
    return result;
  }
  // The format is asked for once per voice and kept until the engine is released; later wave files
  // reuse it.
  if (!m_deviceFormat) m_deviceFormat = m_voice->GetOutputFormat();
  const platform::WaveFormatEx format = *m_deviceFormat;
  // Zero in one of these fields describes no usable wave format; returning here leaves the present
  // output untouched.
  if (format.channels == 0 || format.blockAlign == 0 || format.avgBytesPerSec == 0) {
    return E_INVALIDARG;
  }
  const HRESULT result = HResultFromPlatformError(m_voice->SetOutputToWaveFile(path, format));
  if (result == S_OK) {
    m_fileOutput = true;
    m_outputFormat = format;
  }
  return result;
}

HRESULT CTextToSpeech::CloseWaveFile() {
  if (!m_fileOutput) return S_OK;
  // Cleared before the voice is switched, so a second close does nothing even if the switch
  // failed.
  m_fileOutput = false;
  m_outputFormat.reset();
  // The voice goes back to the device, so that what is spoken next is heard
  // rather than written to a closed file.
  return m_voice ? HResultFromPlatformError(m_voice->SetOutputToDevice()) : S_OK;
}

HRESULT CTextToSpeech::CloseTextFile() { return CloseWaveFile(); }

void CTextToSpeech::Shutdown() {
  if (m_voice && m_state && m_state->IsSpeaking()) {
    m_voice->Speak(u"", platform::kSpeakAsync | platform::kSpeakPurgeBeforeSpeak);
  }
  ReleaseResources();
  if (m_window != platform::kNoWindow) {
    const platform::WindowHandle window = m_window;
    m_window = platform::kNoWindow;
    // The link is cut before the window goes: a pump still running on it stops at its next turn,
    // and the destroy message finds no speaker to release.
    platform::SetWindowLongPtr(window, 0, 0);
    // The depth counts pumps of the whole thread, so a pump for another speaker's window also
    // delays the destruction.
    if (t_pumpDepth > 0) {
      platform::PostMessage(window, kDestroyLater, 0, 0);
    } else {
      platform::DestroyWindow(window);
    }
  }
}

void CTextToSpeech::ReleaseResources() {
  // The voice goes first: once it is gone its thread has ended and posts
  // nothing more.
  m_voice.reset();
  m_fileOutput = false;
  m_outputFormat.reset();
  m_deviceFormat.reset();
  m_state = nullptr;
  m_stateObject.reset();
}

void CTextToSpeech::Deliver(const platform::SpeechEvent& event) {
  if (event.streamNumber <= m_abandonedThrough) return;
  CSAPI51TextToSpeechListener* state = m_stateObject.get();
  switch (event.kind) {
    case platform::SpeechEventKind::kStartStream:
      state->SpeakingStarted();
      break;
    case platform::SpeechEventKind::kEndStream:
      state->SpeakingEnded();
      break;
    case platform::SpeechEventKind::kBookmark:
      if (!IsEngineBookmark(event.bookmarkValue, event.bookmarkName)) {
        // The engine's number is 64 bits wide and the listener's 32: 3000000000 arrives as
        // 2147483647 instead of wrapping to a negative number.
        const int32_t value =
            static_cast<int32_t>(std::clamp<int64_t>(event.bookmarkValue, INT32_MIN, INT32_MAX));
        state->BookmarkReached(value, event.bookmarkName);
      }
      break;
  }
}

void CTextToSpeech::PumpEvents(platform::WindowHandle window) {
  ++t_pumpDepth;
  platform::SpeechEvent event;
  for (;;) {
    // Read again after every event: its listener may have shut the speaker
    // down or deleted it.
    auto* speaker = reinterpret_cast<CTextToSpeech*>(platform::GetWindowLongPtr(window, 0));
    if (speaker == nullptr || !speaker->m_voice || !speaker->m_stateObject) break;
    if (!speaker->m_voice->GetEvent(event)) break;
    speaker->Deliver(event);
  }
  --t_pumpDepth;
}

platform::LResult CTextToSpeech::WindowProcedure(platform::WindowHandle window, uint32_t message,
                                                 platform::WParam wParam, platform::LParam lParam) {
  switch (message) {
    case kEventsWaiting:
      PumpEvents(window);
      return 0;
    case kDestroyLater:
      platform::DestroyWindow(window);
      return 0;
    case platform::kWmDestroy:
      return 0;
    case platform::kWmNcDestroy: {
      // Destroyed by someone else: the speaker lets go of its engine, to
      // make it anew when asked.
      auto* speaker = reinterpret_cast<CTextToSpeech*>(platform::GetWindowLongPtr(window, 0));
      // Shutdown has already zeroed the slot, so this branch runs only for a destruction it did
      // not start. The window is forgotten first, and the next Initialize makes a new one.
      if (speaker != nullptr && speaker->m_window == window) {
        speaker->m_window = platform::kNoWindow;
        speaker->ReleaseResources();
      }
      return 0;
    }
    default:
      return platform::DefWindowProc(window, message, wParam, lParam);
  }
}

// One pass over the source keeps the ampersands of the inserted escapes from being escaped again.
// "R&D" grows from 3 to 7 characters, so the reserved size is only a lower bound. Escaping text
// twice would change what is spoken.
std::u16string EscapeForSpeechMarkup(std::u16string_view text) {
  std::u16string escaped;
  escaped.reserve(text.size());
  for (const char16_t c : text) {
    if (c == u'<') {
      escaped += u"&lt;";
    } else if (c == u'&') {
      escaped += u"&amp;";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace sgctls::accessibility
