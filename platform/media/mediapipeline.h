#pragma once
// Media pipelines: a video or audio file, or a byte range that the caller
// hands out piece by piece, decoded and played with seeking, rate, volume
// and frame stepping, and an event queue for what happens meanwhile. They
// stand for the system's filter graphs and are built on GStreamer: a playbin
// over the file, or over a random-access application source for a byte
// range. Sound goes to the wave-out device that SG_WAVE_OUT selects
// (waveout.h; the test devices make it a sink that keeps time silently);
// video frames go to a sink that keeps the latest frame, which the window
// that shows the video paints.
//
// Times are in 100-ns units (media time) or in frames. Events carry the
// system's codes: complete (the media played to its end), error abort
// (decoding failed; the pipeline stops), step complete.
//
// A pipeline is driven from one thread; its decoding runs on threads of its
// own, from which the event notification and the byte source are called.
//
// A call that fails leaves the failure in the calling thread's last error
// (lasterror.h): the Windows number of its kind (2 or 3 a file or its
// folder not found, 13 data that cannot be decoded, 50 media without a
// decoder, 87 an argument out of range, 1460 a state not reached in time,
// 31 anything else) and, as its cause, the errno value of a file that
// cannot be opened or GStreamer's own message. The queries that answer
// false for what the pipeline does not know (a duration, a frame rate)
// leave it alone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/image.h"

namespace platform {

inline constexpr int32_t kMediaEventComplete = 0x01;
inline constexpr int32_t kMediaEventErrorAbort = 0x03;
inline constexpr int32_t kMediaEventStepComplete = 0x24;

enum class MediaTimeFormat { kMediaTime, kFrame };

// Seeking capabilities.
inline constexpr uint32_t kMediaCanSeekAbsolute = 0x01;
inline constexpr uint32_t kMediaCanSeekForwards = 0x02;
inline constexpr uint32_t kMediaCanSeekBackwards = 0x04;
inline constexpr uint32_t kMediaCanGetCurrentPos = 0x08;
inline constexpr uint32_t kMediaCanGetStopPos = 0x10;
inline constexpr uint32_t kMediaCanGetDuration = 0x20;

// The bytes of a stream pipeline, read on the pipeline's own thread.
class MediaByteSource {
 public:
  virtual ~MediaByteSource() = default;
  virtual uint64_t Size() = 0;
  // Moves the read position; false when it lies past the end.
  virtual bool SetPointer(uint64_t position) = 0;
  // Reads up to count bytes at the position and moves past them; 0 at the
  // end.
  virtual size_t Read(uint8_t* buffer, size_t count) = 0;
};

class MediaPipeline {
 public:
  ~MediaPipeline();
  MediaPipeline(const MediaPipeline&) = delete;
  MediaPipeline& operator=(const MediaPipeline&) = delete;

  // A pipeline over a file (a path in Windows or native form), paused on
  // its first frame; null when the file cannot be read or decoded.
  static std::unique_ptr<MediaPipeline> OpenFile(std::u16string_view path);
  // The same over a byte source, which must outlive the pipeline.
  static std::unique_ptr<MediaPipeline> OpenStream(MediaByteSource& source);

  // Called on a pipeline thread each time an event joins the queue; it
  // should only pass the news on (post a message). Replaces the previous
  // one; an empty function stops the calls.
  void SetEventNotify(std::function<void()> notify);
  // Takes the oldest event: false when none waits.
  bool GetEvent(int32_t& code);
  // Waits at most timeoutMs for the media to end (complete or error abort)
  // since it was last run or positioned: the event code, or 0 meanwhile.
  int32_t WaitForCompletion(uint32_t timeoutMs);

  bool Run();
  bool Pause();
  // Stops playing; the position stays.
  bool Stop();
  bool IsRunning() const;

  // Frames are known for media with video of a known frame rate.
  bool IsFormatSupported(MediaTimeFormat format) const;
  bool GetDuration(MediaTimeFormat format, int64_t& duration) const;
  bool GetCurrentPosition(MediaTimeFormat format, int64_t& position) const;
  // The position where playing stops: the one set, else the duration.
  bool GetStopPosition(MediaTimeFormat format, int64_t& position) const;
  // Moves to start (and, unless stop is empty, sets where to stop), and
  // waits until the first frame there is ready when paused.
  bool SetPositions(MediaTimeFormat format, int64_t start, std::optional<int64_t> stop);
  // Whether every capability of the bits is there.
  bool CheckCapabilities(uint32_t capabilities) const;

  // Rates above 0 only.
  bool SetRate(double rate);
  double GetRate() const;
  // Hundredths of a decibel, -10000 (silence) to 0 (full).
  bool SetVolume(int32_t volume);

  bool HasVideo() const;
  // Seconds per frame of the video.
  bool GetAverageTimePerFrame(double& seconds) const;
  bool CanStep(int64_t frames) const;
  // Pauses, moves frames forward and waits for the frame there.
  bool Step(int64_t frames);
  // The latest video frame that reached the sink, as an image.
  std::optional<Image> GetLatestFrame() const;

  struct State;

 private:
  explicit MediaPipeline(std::unique_ptr<State> state);
  std::unique_ptr<State> m_state;
};

// Runs a pipeline given in GStreamer's launch syntax to its end: how tests
// make their media samples ("videotestsrc num-buffers=50 ! ... ! filesink
// location=clip.mp4"). False when it cannot be built, fails, or has not
// ended after a minute.
bool RunMediaPipeline(const std::string& description);

}  // namespace platform
