#pragma once
// The audio players: the common interface and the link and stream access
// interfaces, like the video players' (ivideoplayer.h); positions are in
// media time (100 ns).

#include <cstdint>
#include <string>

#include "sgutil/streams/istream.h"

namespace sgmms {

class IAudioPlayer {
 public:
  virtual ~IAudioPlayer() = default;

  virtual void PlayPause() = 0;
  virtual void Close() = 0;
  virtual int64_t GetDuration() = 0;
  virtual int64_t GetPosition() = 0;
  virtual bool SetPositions(int64_t start, int64_t stop, bool play) = 0;
  virtual void ChangeRate(bool faster) = 0;
  virtual void SetRate(double rate) = 0;
  virtual double GetRate() = 0;
  virtual bool HasStarted() = 0;
  virtual void SetVolume(int32_t volume) = 0;
  virtual int32_t GetVolume() = 0;
  virtual void SetMute(bool mute) = 0;
  virtual bool IsMuted() = 0;
  virtual bool HandleEvent(uint32_t message) = 0;
};

class IAudioLinkPlayer : public virtual IAudioPlayer {
 public:
  // The two values and the out flag have no effect on playback; the flag is
  // set.
  virtual bool Open(const std::u16string& path, int32_t first, int32_t second, bool& flag) = 0;
  virtual bool Open(const std::u16string& path) = 0;
  virtual bool IsReady() = 0;
  void Close() override = 0;
};

class IAudioStreamPlayer : public virtual IAudioPlayer {
 public:
  virtual bool Open(sgutil::TIRStream<char>* stream, uint32_t offset, uint32_t length) = 0;
  virtual bool IsReady() = 0;
  virtual void NoOperation() = 0;
};

}  // namespace sgmms
