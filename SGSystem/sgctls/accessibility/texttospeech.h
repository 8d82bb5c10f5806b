#pragma once
// CTextToSpeech: one voice of the system's synthesizer for one reader of
// text aloud. It speaks plain text or the program's speech markup, stops,
// tells its one listener (not owned) of its progress, sets the speaking rate
// and sends the voice's output to the sound device, a wave file or a text
// file.
//
// Lifecycle: constructed without an engine; the first operation that needs
// one makes it on the calling thread (Initialize), which must be the
// user-interface thread with a message loop: the engine's events come to a
// hidden window of that thread and reach the listener from its loop, in the
// order the engine made them. Shutdown returns to the state without engine.
// The listener may shut down or delete the object from inside any event.
//
// Results are HRESULT values and nothing is thrown: S_OK, E_INVALIDARG for a
// value out of range, the device-busy error, or the platform's error number
// as a Win32 HRESULT (a wave-out or synthesizer failure, a file that cannot
// be made, 1460 when Stop gave up waiting).
//
// The speech markup is the voice's markup (see platform/media/speech.h) with its
// tags written "<tts:...>", plus "<tts:sayas sub=\"words\">...</tts:sayas>",
// which says the words of its sub attribute in place of its content. Put
// plain text into markup through EscapeForSpeechMarkup.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/media/waveformat.h"
#include "platform/windows/message.h"

namespace platform {
class SpeechVoice;
struct SpeechEvent;
}  // namespace platform

namespace sgctls::accessibility {

using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
// The sound device is busy with another sound.
inline constexpr HRESULT kDeviceBusy = static_cast<HRESULT>(0x80045006);
// The platform's error number as a Win32 HRESULT.
HRESULT HResultFromPlatformError(uint32_t error);

class ITextToSpeechListener;
class ITextToSpeechListenerImpl;
class CSAPI51TextToSpeechListener;

class CTextToSpeech {
 public:
  using VoiceFactory = std::function<std::unique_ptr<platform::SpeechVoice>()>;

  explicit CTextToSpeech(ITextToSpeechListener* listener);
  // Over voices made by makeVoice in place of the synthesizer's (a null
  // voice is an engine that cannot be created).
  CTextToSpeech(ITextToSpeechListener* listener, VoiceFactory makeVoice);
  virtual ~CTextToSpeech();
  CTextToSpeech(const CTextToSpeech&) = delete;
  CTextToSpeech& operator=(const CTextToSpeech&) = delete;

  // True from the hand-over of a request until its end event was handled.
  virtual bool IsSpeaking();
  // Purges what is spoken and releases the engine, its window and output.
  virtual void Shutdown();
  // The rate from -10 (slowest) to 10 (fastest); E_INVALIDARG outside.
  virtual HRESULT SetRate(int32_t rate);
  // 0 when the engine cannot be created.
  virtual int32_t GetRate();
  // Output of the requests from now on goes to a wave file (made anew) in
  // the device's format, or to a text file, until it is closed; a file
  // held before is closed first. When binding fails the output stays as it
  // was.
  virtual HRESULT SetOutputToWaveFile(std::u16string_view path);
  virtual HRESULT SetOutputToTextFile(std::u16string_view path);
  // Closes the file output and puts the voice back on the sound device;
  // S_OK also when no file is held.
  virtual HRESULT CloseWaveFile();
  virtual HRESULT CloseTextFile();

  // Creates the engine when there is none.
  HRESULT Initialize();
  // Stops what is outstanding, tells SpeakRequested and hands the markup to
  // the engine, returning at once.
  HRESULT Speak(std::u16string_view markup);
  HRESULT SpeakPlainText(std::u16string_view text);
  // Returns once the text was spoken; SpeakRequested comes after.
  HRESULT SpeakPlainTextAndWait(std::u16string_view text);
  // Speaks voice settings (markup) synchronously without stopping current
  // speech; a busy device stops the current speech and is tried once more.
  HRESULT SpeakPersistentMarkup(std::u16string_view markup);
  // Purges what is outstanding and waits for the engine, at most the given
  // time (5 seconds unless a caller has less to spare); the start and end
  // events of the purged requests reach the listener before Stop returns.
  // When the engine does not finish in time the requests count as ended,
  // their later events are dropped, and the result is the time-out error.
  HRESULT Stop(uint32_t milliseconds = 5000);
  // Waits up to the time (0xFFFFFFFF without limit) until the engine has
  // nothing outstanding; false when it still has, or has no engine.
  bool WaitUntilDone(uint32_t milliseconds);

 private:
  static platform::LResult WindowProcedure(platform::WindowHandle window, uint32_t message,
                                           platform::WParam wParam, platform::LParam lParam);
  static void PumpEvents(platform::WindowHandle window);
  // Initialize, then Stop what is outstanding.
  HRESULT PrepareRequest();
  bool HandOver(std::u16string_view text, uint32_t flags, HRESULT& result);
  void Deliver(const platform::SpeechEvent& event);
  HRESULT SetOutputToFile(std::u16string_view path, bool wave);
  // Releases the engine, the output and the state object.
  void ReleaseResources();

  ITextToSpeechListener* m_listener;
  ITextToSpeechListenerImpl* m_state = nullptr;
  std::unique_ptr<platform::SpeechVoice> m_voice;
  platform::WindowHandle m_window = platform::kNoWindow;
  std::unique_ptr<CSAPI51TextToSpeechListener> m_stateObject;
  bool m_fileOutput = false;
  std::optional<platform::WaveFormatEx> m_outputFormat;
  std::optional<platform::WaveFormatEx> m_deviceFormat;
  VoiceFactory m_makeVoice;
  // Requests handed to the current voice, and the last of them whose
  // events are no longer wanted (Stop gave up waiting for them).
  uint32_t m_requests = 0;
  uint32_t m_abandonedThrough = 0;
};

// A copy of text in which "<" becomes "&lt;" and "&" becomes "&amp;".
std::u16string EscapeForSpeechMarkup(std::u16string_view text);

}  // namespace sgctls::accessibility
