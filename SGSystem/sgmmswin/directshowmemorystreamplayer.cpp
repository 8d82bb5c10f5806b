#include "sgmmswin/directshowmemorystreamplayer.h"

#include <algorithm>

#include "sgmmswin/internal/messagepump.h"
#include "sgmmswin/internal/playerlock.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/streamposition.h"
#include "sgutil/threads/mutexlock.h"

namespace sgmmswin {

namespace {

// How long each round of the wait in Open looks for the end of the media
// before it hands the thread's messages on again.
constexpr uint32_t kWaitRoundMs = 10;

}  // namespace

CDirectShowMemoryStreamPlayer::CDirectShowMemoryStreamPlayer(std::u16string extension)
    : m_extension(std::move(extension)) {}

CDirectShowMemoryStreamPlayer::~CDirectShowMemoryStreamPlayer() {
  sgutil::CMutexLock lock(internal::MemoryStreamPlayerMutex());
  Release();
}

bool CDirectShowMemoryStreamPlayer::SetPointer(uint64_t position) {
  if (position > m_length) return false;
  std::lock_guard lock(m_readLock);
  m_position = uint64_t{m_offset} + position;
  return true;
}

size_t CDirectShowMemoryStreamPlayer::Read(uint8_t* buffer, size_t count) {
  if (!m_open) return 0;
  std::lock_guard lock(m_readLock);
  const uint64_t end = uint64_t{m_offset} + m_length;
  const uint64_t wanted = std::min<uint64_t>(count, end - std::min(m_position, end));
  if (wanted == 0) return 0;
  // The stream's own errors (a range past its end, a failing file) end the
  // media here: the pipeline sees the end of the data.
  try {
    sgutil::SeekToPosition(*m_stream, static_cast<int64_t>(m_position));
    const uint32_t read = m_stream->Read(buffer, static_cast<uint32_t>(wanted));
    m_position += read;
    return read;
  } catch (const sgutil::CException&) {
    return 0;
  }
}

bool CDirectShowMemoryStreamPlayer::Open(sgutil::TIRStream<char>* stream, uint32_t offset,
                                         uint32_t length) {
  {
    sgutil::CMutexLock lock(internal::MemoryStreamPlayerMutex());
    // A player paused after its media still holds it and counts as
    // started; closed first, it plays the new media to its end as well.
    if (m_playing || m_control.Get() != nullptr) Close();
    if (stream == nullptr) return false;
    m_stream = stream;
    m_offset = offset;
    m_length = length;
    m_position = offset;
    m_open = true;

    // Every extension goes to the pipeline, which recognises the data
    // itself: what it cannot play (ATEC sound among it) fails here.
    if (!m_control.AttachOpened(platform::MediaPipeline::OpenStream(*this))) {
      Release();
      return false;
    }
    m_control.Get()->Run();
  }
  PlayPause();
  return m_open;
}

void CDirectShowMemoryStreamPlayer::PlayPause() {
  platform::MediaPipeline* pipeline = m_control.Get();
  if (pipeline == nullptr) return;
  if (m_playing) {
    pipeline->Pause();
    m_playing = false;
    return;
  }
  pipeline->Run();
  m_playing = true;
  if (m_started) return;
  m_started = true;
  // The first start waits for the end of the media, handing the thread's
  // messages on between rounds; a Close among them ends the wait.
  for (;;) {
    internal::DispatchWaitingMessages();
    sgutil::CMutexLock lock(internal::MemoryStreamPlayerMutex());
    if (m_control.Get() == nullptr || m_control.Get()->WaitForCompletion(kWaitRoundMs) != 0) break;
  }
}

void CDirectShowMemoryStreamPlayer::Close() {
  SetPositions(0, 0, false);
  sgutil::CMutexLock lock(internal::MemoryStreamPlayerMutex());
  Release();
}

void CDirectShowMemoryStreamPlayer::Release() {
  // The pipeline goes first: once it is gone its threads read no more.
  m_control.Detach();
  m_open = false;
  m_playing = false;
  m_started = false;
}

bool CDirectShowMemoryStreamPlayer::SetPositions(int64_t start, int64_t stop, int32_t unit,
                                                 bool play) {
  if (m_control.Get() == nullptr) return false;
  m_playing = false;
  const std::optional<int64_t> end = stop < 0 ? std::nullopt : std::optional<int64_t>(stop);
  if (!m_control.PauseAt(unit, start, end, false)) return false;
  if (play) {
    m_control.Get()->Run();
    m_playing = true;
  }
  return true;
}

int64_t CDirectShowMemoryStreamPlayer::GetDuration(int32_t unit) {
  return m_started ? m_control.Duration(unit) : 0;
}

int64_t CDirectShowMemoryStreamPlayer::GetPosition(int32_t unit) {
  return m_started ? m_control.Position(unit) : 0;
}

void CDirectShowMemoryStreamPlayer::ChangeRate(bool faster) {
  if (m_control.Get() == nullptr) return;
  SetRate(m_control.Get()->GetRate() + (faster ? 0.25 : -0.25));
}

sgutil::TMngPointer<sgmms::IVideoStreamPlayer> CDirectShowMemoryStreamPlayerCreator::Make(
    std::type_identity<sgmms::IVideoStreamPlayer>) {
  return sgutil::TMngPointer<sgmms::IVideoStreamPlayer>(
      new CDirectShowMemoryStreamPlayer(m_extension));
}

sgutil::TMngPointer<sgmms::IAudioStreamPlayer> CDirectShowMemoryStreamPlayerCreator::Make(
    std::type_identity<sgmms::IAudioStreamPlayer>) {
  return sgutil::TMngPointer<sgmms::IAudioStreamPlayer>(
      new CDirectShowMemoryStreamPlayer(m_extension));
}

}  // namespace sgmmswin
