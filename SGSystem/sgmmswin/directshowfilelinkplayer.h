#pragma once
// CDirectShowFileLinkPlayer: plays a video or audio file given by path
// through a media pipeline (platform/media/mediapipeline.h), drawing video into
// the window it is given. It is the link player of both the video and the
// audio interfaces (sgmms/ivideoplayer.h, sgmms/iaudioplayer.h).
//
// The window's owner forwards the notification message 0x400 to
// HandleEvent, which tells the listener when the media has played to its
// end, and passes paint and size events on (Repaint, UpdateVideoPosition).
// All players of the class share one lock for Open and Close; everything
// else runs on the window's thread.

#include <cstdint>
#include <string>
#include <type_traits>

#include "sgmms/iplayercreator.h"
#include "sgmmswin/internal/creatorfacet.h"
#include "sgmmswin/internal/pipelinecontrol.h"

namespace sgmmswin {

class CDirectShowFileLinkPlayer : public sgmms::IVideoLinkPlayer, public sgmms::IAudioLinkPlayer {
 public:
  explicit CDirectShowFileLinkPlayer(std::u16string extension);
  // Closes an open player.
  ~CDirectShowFileLinkPlayer() override;
  CDirectShowFileLinkPlayer(const CDirectShowFileLinkPlayer&) = delete;
  CDirectShowFileLinkPlayer& operator=(const CDirectShowFileLinkPlayer&) = delete;

  // Opening builds the pipeline, paused on the first frame. A file that
  // cannot be played (also one of ATEC sound, which only the audio decoder
  // reads) makes it return false, with why in the thread's last error
  // (platform/system/lasterror.h: a file not found, data that cannot be decoded,
  // and the system's or GStreamer's words as the cause); the player then
  // stays open without a pipeline until Close. The out flag is set; the
  // values have no effect.
  bool Open(const std::u16string& path, int32_t start, bool& flag) override;
  bool Open(const std::u16string& path, int32_t first, int32_t second, bool& flag) override;
  bool Open(const std::u16string& path) override;
  bool IsReady() override { return true; }
  void Close() override;

  void AddListener(sgmms::IVideoPlayerListener* listener) override;
  void RemoveListener(sgmms::IVideoPlayerListener* listener) override;
  bool CanSeek(uint32_t capabilities) override { return m_control.CanSeek(capabilities); }
  void PlayPause() override;
  int64_t GetDuration(int32_t unit) override;
  int64_t GetDuration() override { return GetDuration(sgmms::kUnitMediaTime); }
  int64_t GetPosition(int32_t unit) override;
  int64_t GetPosition() override { return GetPosition(sgmms::kUnitMediaTime); }
  bool SetPositions(int64_t start, int64_t stop, int32_t unit, bool play) override;
  bool SetPositions(int64_t start, int64_t stop, bool play) override {
    return SetPositions(start, stop, sgmms::kUnitMediaTime, play);
  }
  bool StepFrames(int64_t count) override;
  void ChangeRate(bool faster) override;
  void SetRate(double rate) override { m_control.SetRate(rate); }
  double GetRate() override { return m_control.GetRate(); }
  bool HasStarted() override { return m_started; }
  void SetVolume(int32_t volume) override { m_control.SetVolume(volume); }
  int32_t GetVolume() override { return m_control.GetVolume(); }
  void SetMute(bool mute) override { m_control.SetMute(mute); }
  bool IsMuted() override { return m_control.IsMuted(); }
  void SetWindow(sggui::IWindow* window) override { m_control.SetWindow(window); }
  void UpdateVideoPosition() override { m_control.UpdateVideoPosition(); }
  void Repaint(sggui::IGraphics* graphics) override { m_control.Repaint(graphics); }
  void NoOperationA() override {}
  void NoOperationB() override {}
  bool HandleEvent(uint32_t message) override;

 private:
  sgmms::IVideoPlayerListener* m_listener = nullptr;
  int32_t m_firstValue = -1;
  int32_t m_secondValue = -1;
  int32_t m_startValue = -1;
  std::u16string m_extension;
  bool m_open = false;
  bool m_started = false;
  bool m_playing = false;
  internal::CPipelineControl m_control;
};

// Makes file-link players for one extension, video and audio alike.
class CDirectShowFileLinkPlayerCreator
    : public internal::TCreatorFacet<sgmms::IVideoLinkPlayerCreator, sgmms::IVideoLinkPlayer>,
      public internal::TCreatorFacet<sgmms::IAudioLinkPlayerCreator, sgmms::IAudioLinkPlayer> {
 public:
  explicit CDirectShowFileLinkPlayerCreator(std::u16string extension)
      : m_extension(std::move(extension)) {}
  std::u16string GetExtension() override { return m_extension; }

 protected:
  sgutil::TMngPointer<sgmms::IVideoLinkPlayer> Make(
      std::type_identity<sgmms::IVideoLinkPlayer>) override;
  sgutil::TMngPointer<sgmms::IAudioLinkPlayer> Make(
      std::type_identity<sgmms::IAudioLinkPlayer>) override;

 private:
  std::u16string m_extension;
};

}  // namespace sgmmswin
