/*
 * Runs one media pipeline at a time for a player. Attach brings the pipeline in and gives it the
 * window and the stored rate and volume; the seeking, volume and painting methods then act on it
 * until Detach. Without a pipeline, queries give false or 0 and the volume stays as it was, while
 * SetRate still stores its value.
 */
#include "sgmmswin/internal/pipelinecontrol.h"

#include <algorithm>

#include "sggui/iwindow.h"
#include "sgmms/ivideoplayer.h"
#include "sgmmswin/internal/videowindow.h"

namespace sgmmswin::internal {

std::optional<platform::MediaTimeFormat> FormatOfUnit(int32_t unit) {
  if (unit == sgmms::kUnitMediaTime) return platform::MediaTimeFormat::kMediaTime;
  if (unit == sgmms::kUnitFrames) return platform::MediaTimeFormat::kFrame;
  return std::nullopt;
}

void CPipelineControl::Attach(std::unique_ptr<platform::MediaPipeline> pipeline) {
  m_pipeline = std::move(pipeline);
  // Decided once per pipeline: a window set after an Attach without one gets no picture until the
  // next Attach.
  m_hasRenderer = m_window != nullptr;
  if (m_hasRenderer) {
    m_videoPosition = ClientArea(*m_window);
    NotifyWindow(*m_pipeline, m_window);
  }
  if (m_rate != 1.0) m_pipeline->SetRate(m_rate);
  m_pipeline->SetVolume(m_muted ? -10000 : m_volume);
}

bool CPipelineControl::AttachOpened(std::unique_ptr<platform::MediaPipeline> pipeline) {
  if (!pipeline) return false;
  Attach(std::move(pipeline));
  return true;
}

bool CPipelineControl::PauseAt(int32_t unit, int64_t start, std::optional<int64_t> stop,
                               bool moveOffStop) {
  if (!m_pipeline) return false;
  m_pipeline->Pause();
  const std::optional<platform::MediaTimeFormat> format = FormatOfUnit(unit);
  if (!format) {
    // An unknown unit is noticed only after the pause, so the pipeline is stopped rather than left
    // paused.
    m_pipeline->Stop();
    return false;
  }
  // A format the media does not know leaves the positions alone.
  if (!m_pipeline->IsFormatSupported(*format)) return true;
  int64_t currentStop = 0;
  // With the media stopping at 100, a call for 100 to 200 starts at 101; a new stop at or before
  // the start leaves the start alone.
  if (stop && moveOffStop && m_pipeline->GetStopPosition(*format, currentStop) &&
      currentStop == start && *stop > start) {
    ++start;
  }
  if (!m_pipeline->SetPositions(*format, start, stop)) {
    m_pipeline->Stop();
    return false;
  }
  return true;
}

int64_t CPipelineControl::Duration(int32_t unit) const {
  const std::optional<platform::MediaTimeFormat> format = FormatOfUnit(unit);
  int64_t duration = 0;
  if (!m_pipeline || !format || !m_pipeline->GetDuration(*format, duration)) return 0;
  return duration;
}

int64_t CPipelineControl::Position(int32_t unit) const {
  const std::optional<platform::MediaTimeFormat> format = FormatOfUnit(unit);
  int64_t position = 0;
  if (!m_pipeline || !format || !m_pipeline->GetCurrentPosition(*format, position)) return 0;
  return position;
}

void CPipelineControl::Detach() {
  if (m_pipeline) {
    m_pipeline->Stop();
    // Cleared before the pipeline goes, so that it posts nothing more to the window.
    m_pipeline->SetEventNotify({});
    m_pipeline.reset();
  }
  m_hasRenderer = false;
}

bool CPipelineControl::CanSeek(uint32_t capabilities) const {
  if (!m_pipeline) return false;
  uint32_t wanted = 0;
  // Only one capability is asked for: with 3, both seek bits set, just the backwards one is
  // checked.
  if ((capabilities & sgmms::kCanSeekBackwards) != 0) {
    wanted = platform::kMediaCanSeekBackwards;
  } else if ((capabilities & sgmms::kCanSeekForwards) != 0) {
    wanted = platform::kMediaCanSeekForwards;
  } else if ((capabilities & sgmms::kCanGetCurrentPosition) != 0) {
    wanted = platform::kMediaCanGetCurrentPos;
  } else if ((capabilities & sgmms::kCanGetDuration) != 0) {
    wanted = platform::kMediaCanGetDuration;
  }
  return m_pipeline->CheckCapabilities(wanted);
}

void CPipelineControl::SetRate(double rate) {
  if (m_pipeline && !m_pipeline->SetRate(rate)) {
    // After a refusal the pipeline and m_rate both go back to 1.0, so GetRate does not report the
    // refused rate.
    m_pipeline->SetRate(1.0);
    rate = 1.0;
  }
  m_rate = rate;
}

void CPipelineControl::SetVolume(int32_t volume) {
  if (!m_pipeline) return;
  m_volume = std::clamp(volume, -10000, 0);
  m_pipeline->SetVolume(m_volume);
}

void CPipelineControl::SetMute(bool mute) {
  if (!m_pipeline) return;
  // m_volume stays untouched, so unmuting brings the earlier volume back.
  m_pipeline->SetVolume(mute ? -10000 : m_volume);
  m_muted = mute;
}

void CPipelineControl::UpdateVideoPosition() {
  if (m_window != nullptr && m_hasRenderer) m_videoPosition = ClientArea(*m_window);
}

void CPipelineControl::Repaint(sggui::IGraphics* graphics) const {
  if (m_window != nullptr && m_hasRenderer && m_pipeline) {
    PaintVideo(*m_pipeline, m_videoPosition, graphics);
  }
}

}  // namespace sgmmswin::internal
