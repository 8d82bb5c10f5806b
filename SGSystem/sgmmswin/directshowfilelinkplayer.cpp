/*
 * Drives a media pipeline for one file at a time: Open attaches it, PlayPause and SetPositions run
 * or pause it, and Close stops and detaches it. Three flags steer this: one for an open player,
 * one for the last play or pause command, and one for whether playback was ever started. An open
 * player may have no pipeline, so methods check the pipeline itself before using it directly.
 * Pipeline events come in through HandleEvent, which passes the end of the media to the single
 * listener.
 */
#include "sgmmswin/directshowfilelinkplayer.h"

#include <string>

#include "platform/media/mediapipeline.h"
#include "sgmmswin/internal/messagepump.h"
#include "sgmmswin/internal/playerlock.h"
#include "sgmmswin/internal/videowindow.h"
#include "sgutil/messages/toomanylistenersexception.h"
#include "sgutil/threads/mutexlock.h"

namespace sgmmswin {

CDirectShowFileLinkPlayer::CDirectShowFileLinkPlayer(std::u16string extension)
    : m_extension(std::move(extension)) {}

CDirectShowFileLinkPlayer::~CDirectShowFileLinkPlayer() {
  // With nothing open, the lock shared by the players is not taken at all.
  if (m_open || m_control.Get() != nullptr) Close();
}

bool CDirectShowFileLinkPlayer::Open(const std::u16string& path, int32_t start, bool& flag) {
  m_startValue = start;
  sgutil::CMutexLock lock(internal::FileLinkPlayerMutex());
  // Close takes the same lock again while it is held here, so the mutex must be one that its
  // owning thread can lock twice.
  if (m_playing) Close();
  // Media opened before goes, so that an Open that fails leaves none behind.
  m_control.Detach();
  flag = true;
  // Set before the attempt and kept when it fails, which is why PlayPause and StepFrames test the
  // pipeline as well as this flag.
  m_open = true;

  // Every extension goes to the pipeline, which recognises the data itself:
  // what it cannot play (ATEC sound among it) fails here.
  return m_control.AttachOpened(platform::MediaPipeline::OpenFile(path));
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
  platform::MediaPipeline* pipeline = m_control.Get();
  if (!m_open && pipeline == nullptr) return;
  if (pipeline != nullptr) {
    // The pipeline is stopped and rewound to 0 while it is still attached; after Detach it can no
    // longer be reached from here.
    pipeline->Stop();
    pipeline->SetPositions(platform::MediaTimeFormat::kMediaTime, 0, std::nullopt);
  }
  m_control.Detach();
  m_open = false;
  // Not playing any more: the next Open's first PlayPause plays.
  m_playing = false;
}

void CDirectShowFileLinkPlayer::AddListener(sgmms::IVideoPlayerListener* listener) {
  // There is one listener slot: a second listener is refused until RemoveListener empties it,
  // which it does whatever pointer it is given.
  if (m_listener != nullptr)
    throw sgutil::CTooManyListenersException(u"directshowfilelinkplayer", 210);
  m_listener = listener;
}

void CDirectShowFileLinkPlayer::RemoveListener(sgmms::IVideoPlayerListener*) {
  m_listener = nullptr;
}

void CDirectShowFileLinkPlayer::PlayPause() {
  platform::MediaPipeline* pipeline = m_control.Get();
  if (!m_open || pipeline == nullptr) return;
  // The flag records the last command given through this player, not the state of the pipeline. It
  // decides which way the toggle goes.
  if (m_playing) {
    pipeline->Pause();
    m_playing = false;
    return;
  }
  pipeline->Run();
  m_playing = true;
  // Only the first start hands on the waiting messages. Both flags are set by then, so a handler
  // that calls back into the player finds it playing.
  if (!m_started) {
    m_started = true;
    internal::DispatchWaitingMessages();
  }
}

bool CDirectShowFileLinkPlayer::SetPositions(int64_t start, int64_t stop, int32_t unit, bool play) {
  if (m_control.Get() == nullptr) return false;
  // Cleared first, so that PlayPause below takes its run branch instead of pausing again.
  m_playing = false;
  // A stop of -1, or one equal to the start, means no end: 500 to 500 seeks to 500 and leaves the
  // end open, while 500 to 900 ends at 900.
  const std::optional<int64_t> end =
      stop == -1 || stop == start ? std::nullopt : std::optional<int64_t>(stop);
  if (!m_control.PauseAt(unit, start, end, true)) return false;
  if (play) PlayPause();
  return true;
}

int64_t CDirectShowFileLinkPlayer::GetDuration(int32_t unit) { return m_control.Duration(unit); }

int64_t CDirectShowFileLinkPlayer::GetPosition(int32_t unit) {
  return m_started ? m_control.Position(unit) : 0;
}

bool CDirectShowFileLinkPlayer::StepFrames(int64_t count) {
  platform::MediaPipeline* pipeline = m_control.Get();
  if (!m_open || pipeline == nullptr) return false;
  if (count >= 0) {
    if (!pipeline->CanStep(count)) return false;
    if (!m_playing) pipeline->Pause();
    return pipeline->Step(count);
  }
  // Backwards: a seek to the frame before, in media time.
  double seconds = 0;
  if (!pipeline->GetAverageTimePerFrame(seconds)) return false;
  // Media time has 10,000,000 units a second, so a frame of 0.04 s is 400,000 units. Two frames
  // back from 2,000,000 gives 1,200,000. A target of 0 or less is refused, and so is any step back
  // before the first start, when GetPosition gives 0.
  const auto frameTime = static_cast<int64_t>(seconds * 10'000'000);
  if (frameTime <= 0) return false;
  const int64_t target = GetPosition(sgmms::kUnitMediaTime) + frameTime * count;
  if (target <= 0) return false;
  return SetPositions(target, target, sgmms::kUnitMediaTime, false);
}

void CDirectShowFileLinkPlayer::ChangeRate(bool faster) {
  platform::MediaPipeline* pipeline = m_control.Get();
  if (pipeline == nullptr) return;
  // Steps up run 1, 1.5, 2, 3, 4, 8, 16, 32 and stop there; steps down retrace them to 1, then
  // multiply by 0.75 until the rate is 0.3 or less. These values are exact in a double, so
  // comparing with == works. A rate between the steps is doubled or halved: 1.2 becomes 2.4 or
  // 0.6.
  const double x = pipeline->GetRate();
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

bool CDirectShowFileLinkPlayer::HandleEvent(uint32_t message) {
  // The result is false even for the notification itself, after the queued events have been
  // drained.
  if (message != internal::kGraphNotifyMessage) return false;
  int32_t code = 0;
  while (m_control.Get() != nullptr && m_control.Get()->GetEvent(code)) {
    // The listener may close the player: the pipeline is then gone.
    if (code == platform::kMediaEventComplete && m_listener != nullptr) {
      m_listener->OnPlaybackFinished();
    }
  }
  return false;
}

// The overloads differ only in the tag argument, because C++ cannot overload on the return type.
// Both make the same class and hand it out through a different interface.
sgutil::TMngPointer<sgmms::IVideoLinkPlayer> CDirectShowFileLinkPlayerCreator::Make(
    std::type_identity<sgmms::IVideoLinkPlayer>) {
  return sgutil::TMngPointer<sgmms::IVideoLinkPlayer>(new CDirectShowFileLinkPlayer(m_extension));
}

sgutil::TMngPointer<sgmms::IAudioLinkPlayer> CDirectShowFileLinkPlayerCreator::Make(
    std::type_identity<sgmms::IAudioLinkPlayer>) {
  return sgutil::TMngPointer<sgmms::IAudioLinkPlayer>(new CDirectShowFileLinkPlayer(m_extension));
}

}  // namespace sgmmswin
