#pragma once
// The calls of the media module (libsgmedia.so): pipelines through
// GStreamer, which mediapipeline.cpp loads on first use (backendmodule.h)
// and whose contracts (mediapipeline.h) hold for these calls. The module
// reports failures through the program's own last error, which the host
// calls hand it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/image.h"
#include "platform/internal/wavesetting.h"
#include "platform/media/mediapipeline.h"

namespace platform::internal {

class MediaBackend {
 public:
  virtual ~MediaBackend() = default;
  virtual void SetEventNotify(std::function<void()> notify) = 0;
  virtual bool GetEvent(int32_t& code) = 0;
  virtual int32_t WaitForCompletion(uint32_t timeoutMs) = 0;
  virtual bool Run() = 0;
  virtual bool Pause() = 0;
  virtual bool IsRunning() const = 0;
  virtual bool IsFormatSupported(MediaTimeFormat format) const = 0;
  virtual bool GetDuration(MediaTimeFormat format, int64_t& duration) const = 0;
  virtual bool GetCurrentPosition(MediaTimeFormat format, int64_t& position) const = 0;
  virtual bool GetStopPosition(MediaTimeFormat format, int64_t& position) const = 0;
  virtual bool SetPositions(MediaTimeFormat format, int64_t start, std::optional<int64_t> stop) = 0;
  virtual bool CheckCapabilities(uint32_t capabilities) const = 0;
  virtual bool SetRate(double rate) = 0;
  virtual double GetRate() const = 0;
  virtual bool SetVolume(int32_t volume) = 0;
  virtual bool HasVideo() const = 0;
  virtual bool GetAverageTimePerFrame(double& seconds) const = 0;
  virtual bool Step(int64_t frames) = 0;
  virtual std::optional<Image> GetLatestFrame() const = 0;
};

struct MediaHostCalls {
  uint32_t (*setLastError)(uint32_t number);
  uint32_t (*setLastErrorWithCause)(uint32_t number, std::string_view cause);
  SWaveOutSetting (*readWaveOutSetting)();
};

struct MediaBackends {
  // Called once, before any other call.
  void (*useHost)(const MediaHostCalls& host);
  // Starts GStreamer once; false (last error set) when it cannot start.
  bool (*initialize)();
  // A file that opens (a native path), or a byte source.
  std::unique_ptr<MediaBackend> (*openFile)(const std::string& nativePath);
  std::unique_ptr<MediaBackend> (*openStream)(MediaByteSource& source);
  bool (*runToEnd)(const std::string& description);
};

inline constexpr const char* kMediaModule = "libsgmedia.so";
inline constexpr const char* kMediaEntry = "SgMediaBackends";

}  // namespace platform::internal
