/*
 * Connects the public pipeline class to a GStreamer backend that lives in a separately loaded
 * module. The open functions and RunMediaPipeline first go through StartMedia, which loads the
 * module once per process and hands it the host's error and wave-out functions. An opened backend
 * is then owned by the pipeline's State, and nearly every method passes its arguments straight to
 * it. The work of playing, seeking and queueing events is therefore the backend's; this side
 * decides only the file check, Stop and CanStep.
 */
#include "platform/media/mediapipeline.h"

#include <fcntl.h>

#include "platform/files/filesystem.h"
#include "platform/internal/backendmodule.h"
#include "platform/internal/descriptor.h"
#include "platform/internal/fileerrors.h"
#include "platform/internal/mediabackend.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

namespace platform {

namespace {

// These two have exactly the signatures of the host table that StartMedia fills, through which the
// module reaches this side's last error.
uint32_t MediaHostSetLastError(uint32_t number) { return SetLastError(number); }
uint32_t MediaHostSetLastErrorWithCause(uint32_t number, std::string_view cause) {
  return SetLastErrorWithCause(number, cause);
}

// GStreamer, loaded and started on first use; null with the last error set
// when its module cannot be loaded or GStreamer cannot start.
const internal::MediaBackends* StartMedia() {
  // The static runs the load once, and threads that arrive meanwhile wait for it. A failed load is
  // kept too: media then stays null and no later call tries again.
  static const internal::MediaBackends* const media = [] {
    const auto* loaded = internal::LoadBackend<internal::MediaBackends>(internal::kMediaModule,
                                                                        internal::kMediaEntry);
    // The host functions are handed over before initialize() is first called below, so that they
    // are in place when the start fails and has a reason to report.
    if (loaded != nullptr) {
      loaded->useHost(
          {&MediaHostSetLastError, &MediaHostSetLastErrorWithCause, &internal::ReadWaveOutSetting});
    }
    return loaded;
  }();
  if (media == nullptr) {
    // Set outside the static, since the last error belongs to the calling thread: each caller that
    // meets the remembered failure gets its own report.
    SetLastErrorWithCause(kErrorModNotFound, "the media module could not be loaded");
    return nullptr;
  }
  // Unlike the load, this is asked on every call, so its answer is not remembered here.
  return media->initialize() ? media : nullptr;
}

}  // namespace

struct MediaPipeline::State {
  std::unique_ptr<internal::MediaBackend> pipeline;
};

// Reached only from the two open functions, after they have checked the backend for null; the
// forwarding methods rely on that and use m_state->pipeline unchecked.
MediaPipeline::MediaPipeline(std::unique_ptr<State> state) : m_state(std::move(state)) {}
// Defined here because the header only declares State, and destroying the unique_ptr needs the
// complete type.
MediaPipeline::~MediaPipeline() = default;

std::unique_ptr<MediaPipeline> MediaPipeline::OpenFile(std::u16string_view path) {
  const internal::MediaBackends* media = StartMedia();
  if (media == nullptr) return nullptr;
  const std::string native = ResolvePath(path);
  {
    // A file that cannot be opened fails with the system's reason, which
    // GStreamer would only paraphrase. Not blocking, so that a pipe without
    // a writer does not hold this check up.
    const internal::Descriptor file(open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
      internal::ErrorOfFailedCall(native);
      return nullptr;
    }
  }
  auto state = std::make_unique<State>();
  // The backend gets the name and not the descriptor checked above, so the file is opened anew and
  // can still fail here.
  state->pipeline = media->openFile(native);
  if (state->pipeline == nullptr) return nullptr;
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<MediaPipeline>(new MediaPipeline(std::move(state)));
}

std::unique_ptr<MediaPipeline> MediaPipeline::OpenStream(MediaByteSource& source) {
  const internal::MediaBackends* media = StartMedia();
  if (media == nullptr) return nullptr;
  auto state = std::make_unique<State>();
  // With no file to check beforehand, a failure here is the backend's alone to report.
  state->pipeline = media->openStream(source);
  if (state->pipeline == nullptr) return nullptr;
  return std::unique_ptr<MediaPipeline>(new MediaPipeline(std::move(state)));
}

void MediaPipeline::SetEventNotify(std::function<void()> notify) {
  m_state->pipeline->SetEventNotify(std::move(notify));
}
bool MediaPipeline::GetEvent(int32_t& code) { return m_state->pipeline->GetEvent(code); }
int32_t MediaPipeline::WaitForCompletion(uint32_t timeoutMs) {
  return m_state->pipeline->WaitForCompletion(timeoutMs);
}
bool MediaPipeline::Run() { return m_state->pipeline->Run(); }
bool MediaPipeline::Pause() { return m_state->pipeline->Pause(); }
// The backend is given no stop of its own; to it this is the same request as Pause().
bool MediaPipeline::Stop() { return Pause(); }
bool MediaPipeline::IsRunning() const { return m_state->pipeline->IsRunning(); }
bool MediaPipeline::IsFormatSupported(MediaTimeFormat format) const {
  return m_state->pipeline->IsFormatSupported(format);
}
bool MediaPipeline::GetDuration(MediaTimeFormat format, int64_t& duration) const {
  return m_state->pipeline->GetDuration(format, duration);
}
bool MediaPipeline::GetCurrentPosition(MediaTimeFormat format, int64_t& position) const {
  return m_state->pipeline->GetCurrentPosition(format, position);
}
bool MediaPipeline::GetStopPosition(MediaTimeFormat format, int64_t& position) const {
  return m_state->pipeline->GetStopPosition(format, position);
}
bool MediaPipeline::SetPositions(MediaTimeFormat format, int64_t start,
                                 std::optional<int64_t> stop) {
  // An empty stop is passed on as empty and not as 0, which would be a position.
  return m_state->pipeline->SetPositions(format, start, stop);
}
bool MediaPipeline::CheckCapabilities(uint32_t capabilities) const {
  return m_state->pipeline->CheckCapabilities(capabilities);
}
bool MediaPipeline::SetRate(double rate) { return m_state->pipeline->SetRate(rate); }
double MediaPipeline::GetRate() const { return m_state->pipeline->GetRate(); }
bool MediaPipeline::SetVolume(int32_t volume) { return m_state->pipeline->SetVolume(volume); }
bool MediaPipeline::HasVideo() const { return m_state->pipeline->HasVideo(); }
bool MediaPipeline::GetAverageTimePerFrame(double& seconds) const {
  return m_state->pipeline->GetAverageTimePerFrame(seconds);
}
// Answered without asking whether enough frames remain: with video, 0 and 1000000 are both
// accepted and -1 is refused, so true does not promise that Step() succeeds.
bool MediaPipeline::CanStep(int64_t frames) const { return frames >= 0 && HasVideo(); }
bool MediaPipeline::Step(int64_t frames) { return m_state->pipeline->Step(frames); }
std::optional<Image> MediaPipeline::GetLatestFrame() const {
  return m_state->pipeline->GetLatestFrame();
}

bool RunMediaPipeline(const std::string& description) {
  const internal::MediaBackends* media = StartMedia();
  // No MediaPipeline is made here; if the module did not start, the description is never looked at
  // and the answer is false.
  return media != nullptr && media->runToEnd(description);
}

}  // namespace platform
