#include "sgmmswin/directshowfilelinkplayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/mediapipeline.h"
#include "sggui/iwindow.h"
#include "sgmmswin/internal/messagepump.h"
#include "sgmmswin/internal/playerlock.h"
#include "sgmmswin/internal/videowindow.h"
#include "sgutil/mutexlock.h"
#include "sgutil/toomanylistenersexception.h"

namespace sgmmswin {

namespace {

std::optional<platform::MediaTimeFormat> FormatOfUnit(int32_t unit) {
  switch (unit) {
    case sgmms::kUnitMediaTime:
      return platform::MediaTimeFormat::kMediaTime;
    case sgmms::kUnitFrames:
      return platform::MediaTimeFormat::kFrame;
    default:
      return std::nullopt;
  }
}

}  // namespace

CDirectShowFileLinkPlayer::CDirectShowFileLinkPlayer(std::u16string extension)
    : m_extension(std::move(extension)) {}

CDirectShowFileLinkPlayer::~CDirectShowFileLinkPlayer() {
  if (m_open || m_pipeline) Close();
}

bool CDirectShowFileLinkPlayer::Open(const std::u16string& path, int32_t start, bool& flag) {
  m_startValue = start;
  sgutil::CMutexLock lock(internal::FileLinkPlayerMutex());
  if (m_playing) Close();
  flag = true;
  m_open = true;

  // Every extension goes to the pipeline, which recognises the data itself:
  // what it cannot play (ATEC sound among it) fails here.
  std::string error;
  m_pipeline = platform::MediaPipeline::OpenFile(path, error);
  if (!m_pipeline) return false;
  m_hasRenderer = m_window != nullptr;
  if (m_hasRenderer) {
    m_videoPosition = m_window->GetClientRect();
    internal::NotifyWindow(*m_pipeline, m_window);
  }
  if (m_rate != 1.0) m_pipeline->SetRate(m_rate);
  m_pipeline->SetVolume(m_muted ? -10000 : m_volume);
  return true;
}

bool CDirectShowFileLinkPlayer::Open(const std::u16string& path, int32_t first, int32_t second,
                                     bool& flag) {
  m_firstValue = first;
  m_secondValue = second;
  return Open(path, m_startValue, flag);
}

bool CDirectShowFileLinkPlayer::Open(const std::u16string& path) {
  bool flag = false;
  return Open(path, m_startValue, flag);
}

void CDirectShowFileLinkPlayer::Close() {
  sgutil::CMutexLock lock(internal::FileLinkPlayerMutex());
  if (!m_open && !m_pipeline) return;
  if (m_pipeline) {
    m_pipeline->Stop();
    m_pipeline->SetPositions(platform::MediaTimeFormat::kMediaTime, 0, std::nullopt);
    m_pipeline->SetEventNotify({});
    m_pipeline.reset();
  }
  m_hasRenderer = false;
  m_open = false;
  // Not playing any more: the next Open's first PlayPause plays.
  m_playing = false;
}

void CDirectShowFileLinkPlayer::AddListener(sgmms::IVideoPlayerListener* listener) {
  if (m_listener != nullptr) throw sgutil::CTooManyListenersException(u"directshowfilelinkplayer", 210);
  m_listener = listener;
}

void CDirectShowFileLinkPlayer::RemoveListener(sgmms::IVideoPlayerListener*) {
  m_listener = nullptr;
}

bool CDirectShowFileLinkPlayer::CanSeek(uint32_t capabilities) {
  if (!m_pipeline) return false;
  uint32_t wanted = 0;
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

void CDirectShowFileLinkPlayer::PlayPause() {
  if (!m_open || !m_pipeline) return;
  if (m_playing) {
    m_pipeline->Pause();
    m_playing = false;
    return;
  }
  m_pipeline->Run();
  m_playing = true;
  if (!m_started) {
    m_started = true;
    internal::DispatchWaitingMessages();
  }
}

bool CDirectShowFileLinkPlayer::SetPositions(int64_t start, int64_t stop, int32_t unit, bool play) {
  if (!m_pipeline) return false;
  m_pipeline->Pause();
  m_playing = false;
  const std::optional<platform::MediaTimeFormat> format = FormatOfUnit(unit);
  if (!format) {
    m_pipeline->Stop();
    return false;
  }
  // A format the media does not know leaves the positions alone.
  if (m_pipeline->IsFormatSupported(*format)) {
    bool positioned = false;
    if (stop == -1 || stop == start) {
      positioned = m_pipeline->SetPositions(*format, start, std::nullopt);
    } else {
      // Where the media stops now being the new start, the start moves one
      // unit on, so that start and stop differ.
      int64_t currentStop = 0;
      if (m_pipeline->GetStopPosition(*format, currentStop) && currentStop == start &&
          stop > start) {
        ++start;
      }
      positioned = m_pipeline->SetPositions(*format, start, stop);
    }
    if (!positioned) {
      m_pipeline->Stop();
      return false;
    }
  }
  if (play) PlayPause();
  return true;
}

int64_t CDirectShowFileLinkPlayer::GetDuration(int32_t unit) {
  const std::optional<platform::MediaTimeFormat> format = FormatOfUnit(unit);
  int64_t duration = 0;
  if (!m_pipeline || !format || !m_pipeline->GetDuration(*format, duration)) return 0;
  return duration;
}

int64_t CDirectShowFileLinkPlayer::GetPosition(int32_t unit) {
  const std::optional<platform::MediaTimeFormat> format = FormatOfUnit(unit);
  int64_t position = 0;
  if (!m_started || !m_pipeline || !format ||
      !m_pipeline->GetCurrentPosition(*format, position)) {
    return 0;
  }
  return position;
}

bool CDirectShowFileLinkPlayer::StepFrames(int64_t count) {
  if (!m_open || !m_pipeline) return false;
  if (count >= 0) {
    if (!m_pipeline->CanStep(count)) return false;
    if (!m_playing) m_pipeline->Pause();
    return m_pipeline->Step(count);
  }
  // Backwards: a seek to the frame before, in media time.
  double seconds = 0;
  if (!m_pipeline->GetAverageTimePerFrame(seconds)) return false;
  const auto frameTime = static_cast<int64_t>(seconds * 10'000'000);
  if (frameTime <= 0) return false;
  const int64_t target = GetPosition(sgmms::kUnitMediaTime) + frameTime * count;
  if (target <= 0) return false;
  return SetPositions(target, target, sgmms::kUnitMediaTime, false);
}

void CDirectShowFileLinkPlayer::ChangeRate(bool faster) {
  if (!m_pipeline) return;
  const double x = m_pipeline->GetRate();
  double next = x;
  if (faster) {
    if (x < 1) {
      next = x / 0.75;
    } else if (x == 1) {
      next = 1.5;
    } else if (x == 1.5) {
      next = 2;
    } else if (x == 2) {
      next = 3;
    } else if (x == 3) {
      next = 4;
    } else if (x < 30) {
      next = x * 2;
    }
  } else {
    if (x == 4) {
      next = 3;
    } else if (x == 3) {
      next = 2;
    } else if (x == 2) {
      next = 1.5;
    } else if (x == 1.5) {
      next = 1;
    } else if (x > 1) {
      next = x * 0.5;
    } else if (x > 0.3) {
      next = x * 0.75;
    }
  }
  SetRate(next);
}

void CDirectShowFileLinkPlayer::SetRate(double rate) {
  if (m_pipeline && !m_pipeline->SetRate(rate)) {
    m_pipeline->SetRate(1.0);
    rate = 1.0;
  }
  m_rate = rate;
}

void CDirectShowFileLinkPlayer::SetVolume(int32_t volume) {
  if (!m_pipeline) return;
  volume = std::clamp(volume, -10000, 0);
  m_pipeline->SetVolume(volume);
  m_volume = volume;
}

void CDirectShowFileLinkPlayer::SetMute(bool mute) {
  if (!m_pipeline) return;
  m_pipeline->SetVolume(mute ? -10000 : m_volume);
  m_muted = mute;
}

void CDirectShowFileLinkPlayer::UpdateVideoPosition() {
  if (m_window != nullptr && m_hasRenderer) m_videoPosition = m_window->GetClientRect();
}

void CDirectShowFileLinkPlayer::Repaint(sggui::IGraphics* graphics) {
  if (m_window != nullptr && m_hasRenderer && m_pipeline) {
    internal::PaintVideo(*m_pipeline, m_videoPosition, graphics);
  }
}

bool CDirectShowFileLinkPlayer::HandleEvent(uint32_t message) {
  if (message != internal::kGraphNotifyMessage) return false;
  int32_t code = 0;
  while (m_pipeline && m_pipeline->GetEvent(code)) {
    // The listener may close the player: the pipeline is then gone.
    if (code == platform::kMediaEventComplete && m_listener != nullptr) {
      m_listener->OnPlaybackFinished();
    }
  }
  return false;
}

sgutil::TMngPointer<sgmms::IVideoLinkPlayer> CDirectShowFileLinkPlayerCreator::Make(
    std::type_identity<sgmms::IVideoLinkPlayer>) {
  return sgutil::TMngPointer<sgmms::IVideoLinkPlayer>(new CDirectShowFileLinkPlayer(m_extension));
}

sgutil::TMngPointer<sgmms::IAudioLinkPlayer> CDirectShowFileLinkPlayerCreator::Make(
    std::type_identity<sgmms::IAudioLinkPlayer>) {
  return sgutil::TMngPointer<sgmms::IAudioLinkPlayer>(new CDirectShowFileLinkPlayer(m_extension));
}

}  // namespace sgmmswin
