#pragma once
// CDirectShowMemoryStreamPlayer: plays video or audio data that lies as a
// byte range inside a program stream (media kept inside the library's data
// files). It is the stream player of both the video and the audio
// interfaces, and at the same time the byte source of its pipeline, which
// reads the range on its own thread.
//
// Open starts playing and returns only when the media has ended (or the
// player was closed meanwhile): while it waits it keeps handing the
// thread's messages to their windows, so the user interface stays alive and
// may close the player. Each player has a pipeline of its own; all players
// of the class share one lock for Open, Close and each round of the wait.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>

#include "platform/media/mediapipeline.h"
#include "sgmms/iplayercreator.h"
#include "sgmmswin/internal/creatorfacet.h"
#include "sgmmswin/internal/pipelinecontrol.h"

namespace sgmmswin {

class CDirectShowMemoryStreamPlayer : public sgmms::IAudioStreamPlayer,
                                      public sgmms::IVideoStreamPlayer,
                                      public platform::MediaByteSource {
 public:
  explicit CDirectShowMemoryStreamPlayer(std::u16string extension);
  ~CDirectShowMemoryStreamPlayer() override;
  CDirectShowMemoryStreamPlayer(const CDirectShowMemoryStreamPlayer&) = delete;
  CDirectShowMemoryStreamPlayer& operator=(const CDirectShowMemoryStreamPlayer&) = delete;

  // Plays length bytes from offset of the stream (which must outlive the
  // player's use of it) to their end; true when the media played, false
  // when it cannot be played (data the pipeline does not recognise, ATEC
  // sound among it; why is then in the thread's last error, as for the
  // file-link player) or the player was closed while it played.
  bool Open(sgutil::TIRStream<char>* stream, uint32_t offset, uint32_t length) override;
  bool IsReady() override { return true; }
  void NoOperation() override {}

  void AddListener(sgmms::IVideoPlayerListener*) override {}
  void RemoveListener(sgmms::IVideoPlayerListener*) override {}
  bool CanSeek(uint32_t capabilities) override { return m_control.CanSeek(capabilities); }
  void PlayPause() override;
  void Close() override;
  int64_t GetDuration(int32_t unit) override;
  int64_t GetDuration() override { return GetDuration(sgmms::kUnitMediaTime); }
  int64_t GetPosition(int32_t unit) override;
  int64_t GetPosition() override { return GetPosition(sgmms::kUnitMediaTime); }
  bool SetPositions(int64_t start, int64_t stop, int32_t unit, bool play) override;
  bool SetPositions(int64_t start, int64_t stop, bool play) override {
    return SetPositions(start, stop, sgmms::kUnitMediaTime, play);
  }
  bool StepFrames(int64_t) override { return false; }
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
  bool HandleEvent(uint32_t) override { return false; }

  // The byte source: positions count from the range's first byte; reads end
  // at its last, and give nothing once the player is closed.
  uint64_t Size() override { return m_length; }
  bool SetPointer(uint64_t position) override;
  size_t Read(uint8_t* buffer, size_t count) override;

 private:
  void Release();

  sgutil::TIRStream<char>* m_stream = nullptr;
  std::u16string m_extension;
  std::atomic<bool> m_open = false;
  bool m_playing = false;
  bool m_started = false;
  uint32_t m_length = 0;
  uint32_t m_offset = 0;
  uint64_t m_position = 0;
  std::mutex m_readLock;
  internal::CPipelineControl m_control;
};

// Makes memory-stream players for one extension, video and audio alike.
class CDirectShowMemoryStreamPlayerCreator
    : public internal::TCreatorFacet<sgmms::IVideoStreamPlayerCreator, sgmms::IVideoStreamPlayer>,
      public internal::TCreatorFacet<sgmms::IAudioStreamPlayerCreator, sgmms::IAudioStreamPlayer> {
 public:
  explicit CDirectShowMemoryStreamPlayerCreator(std::u16string extension)
      : m_extension(std::move(extension)) {}
  std::u16string GetExtension() override { return m_extension; }

 protected:
  sgutil::TMngPointer<sgmms::IVideoStreamPlayer> Make(
      std::type_identity<sgmms::IVideoStreamPlayer>) override;
  sgutil::TMngPointer<sgmms::IAudioStreamPlayer> Make(
      std::type_identity<sgmms::IAudioStreamPlayer>) override;

 private:
  std::u16string m_extension;
};

}  // namespace sgmmswin
