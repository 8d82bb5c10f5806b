#pragma once
// Speech: a voice that reads text aloud through the system's synthesizer.
//
// A voice takes speak requests, each a plain text or a text in the voice's
// markup, and works through them in order on a thread of its own, which runs
// only while requests are outstanding. Each request gives a start event when
// its first sound goes out, bookmark events as they are reached, and an end
// event when it is done or purged; a request purged before it started still
// gives both, so that every request ends once. Events wait in the voice's
// queue until GetEvent takes them; the notification runs on the voice's
// thread whenever events were queued and must only hand the news on (post a
// message), never call back into the voice.
//
// The markup is the voice's own XML: <bookmark mark="name"/>, <emph>...</emph>,
// <spell>...</spell>, <silence msec="n"/>, the entities &lt; &gt; &amp; &quot;
// &apos; and numeric character references; other elements are ignored with
// their text spoken, so that pronunciation and context elements degrade to
// their words. The empty elements <volume level="0..100"/>,
// <rate absspeed="-10..10"/> (added to the voice's rate) and
// <pitch absmiddle="-10..10"/> set the voice for their whole request, and,
// with kSpeakPersistXml, for the requests after it.
//
// A request's sound is made and handed over sentence by sentence: its
// first sound goes out once its first sentence is made, however long the
// request, and a purge leaves the sentences after it unmade, so that a WAV
// file ends where the voice stopped.
//
// Sound is 22,050 Hz mono 16-bit PCM and goes to the wave-out device (see
// waveout.h and its setting SG_WAVE_OUT), to a WAV file, or, as text, to a
// text file (UTF-8, what the voice would have said).
//
// Results are Windows error numbers: 0 success, 87 an argument out of range
// or a format the voice cannot write, 170 the sound device is in use, 2/3/5
// and the like for a file that cannot be made, 31 any other failure of the
// synthesizer. Every operation is for one thread at a time, the one that
// owns the voice.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/media/waveformat.h"

namespace platform {

inline constexpr uint32_t kSpeakAsync = 0x1;
// Stops what the voice speaks and drops what waits before this request.
inline constexpr uint32_t kSpeakPurgeBeforeSpeak = 0x2;
inline constexpr uint32_t kSpeakIsNotXml = 0x10;
inline constexpr uint32_t kSpeakIsXml = 0x8;
// The request's voice settings hold for the requests after it too.
inline constexpr uint32_t kSpeakPersistXml = 0x20;

enum class SpeechEventKind : uint32_t { kStartStream = 1, kEndStream = 2, kBookmark = 4 };

struct SpeechEvent {
  SpeechEventKind kind = SpeechEventKind::kStartStream;
  uint32_t streamNumber = 0;  // counts the voice's requests from 1
  // Of a bookmark: the leading decimal number of its name (0 when none) and
  // the name itself.
  int64_t bookmarkValue = 0;
  std::u16string bookmarkName;
};

class SpeechVoice {
 public:
  // The synthesizer's voice, or null when it cannot be started (31 in the
  // last error with the synthesizer's reason).
  static std::unique_ptr<SpeechVoice> Create();

  // Purges and waits for the voice's thread.
  virtual ~SpeechVoice() = default;

  virtual void SetNotification(std::function<void()> notify) = 0;

  // Queues a request. Without kSpeakAsync it returns once the request is
  // done, with the request's own result (170 when the device is in use).
  // An empty text with kSpeakPurgeBeforeSpeak only purges.
  virtual uint32_t Speak(std::u16string_view text, uint32_t flags) = 0;

  // Waits up to timeoutMs (0xFFFFFFFF without limit) until no request is
  // outstanding; true when none is.
  virtual bool WaitUntilDone(uint32_t timeoutMs) = 0;

  // Takes the oldest queued event; false when none waits.
  virtual bool GetEvent(SpeechEvent& event) = 0;

  // The speaking rate from -10 (slowest) to 10 (fastest), 0 normal; 87 for
  // a value outside. Requests take the rate when they start.
  virtual uint32_t SetRate(int32_t rate) = 0;
  virtual int32_t GetRate() = 0;

  // The format of the sound the voice makes.
  virtual WaveFormatEx GetOutputFormat() = 0;
  // Output for the requests that start from now on: a WAV file made anew
  // at the path in the given format (87 for one the voice cannot make), a
  // text file, or the wave-out device again. A file stays open, growing
  // with each request, until the output changes or the voice goes.
  virtual uint32_t SetOutputToWaveFile(std::u16string_view path, const WaveFormatEx& format) = 0;
  virtual uint32_t SetOutputToTextFile(std::u16string_view path) = 0;
  virtual uint32_t SetOutputToDevice() = 0;
};

}  // namespace platform
