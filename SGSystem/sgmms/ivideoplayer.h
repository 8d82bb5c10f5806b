#pragma once
// The video players: the common interface, and one per way the data is
// reached (a file path, or a byte range of a program stream). A player class
// that implements several of them has one IVideoPlayer (virtual bases).
//
// Lifecycle: made unopened by a creator (iplayercreator.h); SetWindow and
// AddListener before Open; Open; PlayPause and the other operations; Close
// (it may be opened again); destroyed (which closes it). Positions are in
// units: 0 media time (100 ns), 1 frames. Volume: hundredths of a decibel,
// -10000 (silence) to 0 (full). Players run on the thread of their window.

#include <cstdint>
#include <string>

#include "sgutil/streams/istream.h"

namespace sggui {
class IGraphics;
class IWindow;
}  // namespace sggui

namespace sgmms {

inline constexpr int32_t kUnitMediaTime = 0;
inline constexpr int32_t kUnitFrames = 1;

// Capability bits of CanSeek.
inline constexpr uint32_t kCanSeekForwards = 1;
inline constexpr uint32_t kCanSeekBackwards = 2;
inline constexpr uint32_t kCanGetCurrentPosition = 4;
inline constexpr uint32_t kCanGetDuration = 8;

// Told by a link player when its media has played to the end.
class IVideoPlayerListener {
 public:
  virtual ~IVideoPlayerListener() = default;
  virtual void OnPlaybackFinished() = 0;
};

class IVideoPlayer {
 public:
  virtual ~IVideoPlayer() = default;

  // One listener at most (not owned); a second throws
  // sgutil::CTooManyListenersException.
  virtual void AddListener(IVideoPlayerListener* listener) = 0;
  virtual void RemoveListener(IVideoPlayerListener* listener) = 0;
  // Whether the capability that the first bit set, in the order 2, 1, 4, 8,
  // selects is there.
  virtual bool CanSeek(uint32_t capabilities) = 0;
  // Toggles between playing and paused.
  virtual void PlayPause() = 0;
  virtual void Close() = 0;
  virtual int64_t GetDuration(int32_t unit) = 0;
  virtual int64_t GetPosition(int32_t unit) = 0;
  virtual bool SetPositions(int64_t start, int64_t stop, int32_t unit, bool play) = 0;
  // A negative count steps back.
  virtual bool StepFrames(int64_t count) = 0;
  virtual void ChangeRate(bool faster) = 0;
  virtual void SetRate(double rate) = 0;
  virtual double GetRate() = 0;
  // Playback was started at least once since the player was made.
  virtual bool HasStarted() = 0;
  virtual void SetVolume(int32_t volume) = 0;
  virtual int32_t GetVolume() = 0;
  virtual void SetMute(bool mute) = 0;
  virtual bool IsMuted() = 0;
  // The window that shows the video (not owned), or null.
  virtual void SetWindow(sggui::IWindow* window) = 0;
  // Fits the video to the window's client area.
  virtual void UpdateVideoPosition() = 0;
  // Draws the current video frame in a paint cycle.
  virtual void Repaint(sggui::IGraphics* graphics) = 0;
  virtual void NoOperationA() = 0;
  virtual void NoOperationB() = 0;
  // Handles a message that the player's window received for it; the answer
  // says whether the message was taken.
  virtual bool HandleEvent(uint32_t message) = 0;
};

class IVideoLinkPlayer : public virtual IVideoPlayer {
 public:
  // start and the out flag have no effect on playback; the flag is set.
  virtual bool Open(const std::u16string& path, int32_t start, bool& flag) = 0;
  virtual bool Open(const std::u16string& path) = 0;
  virtual bool IsReady() = 0;
  void Close() override = 0;
};

class IVideoStreamPlayer : public virtual IVideoPlayer {
 public:
  // Plays length bytes from offset of the stream, which must outlive the
  // player's use of it.
  virtual bool Open(sgutil::TIRStream<char>* stream, uint32_t offset, uint32_t length) = 0;
  virtual bool IsReady() = 0;
  virtual void NoOperation() = 0;
};

}  // namespace sgmms
