#pragma once
// What the file-link and the memory-stream player keep about their media
// pipeline and do with it alike: the pipeline itself, the rate, volume and
// mute settings that outlive it (applied to each new one), and the window
// that shows the video, which the pipeline notifies and the frames are
// painted into.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/media/mediapipeline.h"
#include "sggui/rect.h"

namespace sggui {
class IGraphics;
class IWindow;
}  // namespace sggui

namespace sgmmswin::internal {

// The pipeline's time format of a player's unit (0 media time, 1 frames).
std::optional<platform::MediaTimeFormat> FormatOfUnit(int32_t unit);

class CPipelineControl {
 public:
  platform::MediaPipeline* Get() const { return m_pipeline.get(); }

  // Takes a newly built pipeline: ties it to the window (notification and
  // video position, when there is a window) and applies rate and volume.
  void Attach(std::unique_ptr<platform::MediaPipeline> pipeline);
  // Attach for a pipeline just opened; false, attaching nothing, when
  // opening it failed (null).
  bool AttachOpened(std::unique_ptr<platform::MediaPipeline> pipeline);
  // Stops the pipeline and drops it; the settings stay.
  void Detach();

  // Pauses the pipeline and, in the unit's format when the media knows it,
  // moves it to start and to stop (the end of the media without one). With
  // moveOffStop, a start where the media stops now moves one unit on, so
  // that start and stop differ. False, the pipeline stopped, for an
  // unknown unit or positions the pipeline refuses; false without a
  // pipeline.
  bool PauseAt(int32_t unit, int64_t start, std::optional<int64_t> stop, bool moveOffStop);
  // The media's duration and the current position in the unit; 0 without a
  // pipeline, for an unknown unit or when the pipeline cannot tell.
  int64_t Duration(int32_t unit) const;
  int64_t Position(int32_t unit) const;

  // Whether the capability that the first set bit selects, in the order 2,
  // 1, 4, 8, is there.
  bool CanSeek(uint32_t capabilities) const;
  // A rate the pipeline refuses makes it 1.0; without a pipeline the rate is
  // kept for the next.
  void SetRate(double rate);
  double GetRate() const { return m_rate; }
  // Need a pipeline; the volume is clamped to -10000..0.
  void SetVolume(int32_t volume);
  int32_t GetVolume() const { return m_volume; }
  void SetMute(bool mute);
  bool IsMuted() const { return m_muted; }

  void SetWindow(sggui::IWindow* window) { m_window = window; }
  void UpdateVideoPosition();
  void Repaint(sggui::IGraphics* graphics) const;

 private:
  std::unique_ptr<platform::MediaPipeline> m_pipeline;
  sggui::IWindow* m_window = nullptr;
  double m_rate = 1.0;
  int32_t m_volume = 0;
  bool m_muted = false;
  // Whether the pipeline was built with a window to draw into, and where.
  bool m_hasRenderer = false;
  sggui::CRect m_videoPosition;
};

}  // namespace sgmmswin::internal
