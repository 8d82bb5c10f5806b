#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/internal/mediabackend.h"
#include "platform/system/errors.h"

namespace platform::internal {

namespace {

// The program's calls that report failures and read the wave-out setting.
MediaHostCalls g_mediaHost{};

uint32_t SetLastError(uint32_t number) { return g_mediaHost.setLastError(number); }
uint32_t SetLastErrorWithCause(uint32_t number, std::string_view cause) {
  return g_mediaHost.setLastErrorWithCause(number, cause);
}

// How long a pipeline may take to reach a state it was asked for (a file
// opened, a seek or a step done) before the call gives up.
constexpr GstClockTime kStateTimeout = 10 * GST_SECOND;

// The playbin flag that renders subtitles, which nothing here shows.
constexpr guint kPlayFlagText = 0x4;

// GStreamer hands our objects to its streaming and bus threads, and ends
// those threads, through queues and futexes of its own, which say nothing
// about the order of our memory accesses on either side. Each callback
// passes this lock when it starts and when it ends, and a pipeline's
// owner passes it once the objects the callbacks use are complete and
// again once the pipeline has stopped, so that whatever the owner wrote is
// seen whole by the callbacks and whatever they did is over before the
// owner frees it. It is never held while anything else runs.
std::mutex g_handOver;

void PassHandOver() { std::lock_guard lock(g_handOver); }

class CallbackScope {
 public:
  CallbackScope() { PassHandOver(); }
  ~CallbackScope() { PassHandOver(); }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
};

// A failure that GStreamer reported: the Windows number of its kind, and
// its message as the cause.
struct SMediaFailure {
  uint32_t number = kErrorGenFailure;
  std::string message;
};

uint32_t ErrorNumberOf(const GError& failure) {
  if (failure.domain == GST_RESOURCE_ERROR) {
    switch (failure.code) {
      case GST_RESOURCE_ERROR_NOT_FOUND:
        return kErrorFileNotFound;
      case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
        return kErrorAccessDenied;
      case GST_RESOURCE_ERROR_BUSY:
        return kErrorBusy;
      case GST_RESOURCE_ERROR_NO_SPACE_LEFT:
        return kErrorDiskFull;
      default:
        return kErrorGenFailure;
    }
  }
  if (failure.domain == GST_STREAM_ERROR) {
    switch (failure.code) {
      case GST_STREAM_ERROR_CODEC_NOT_FOUND:
      case GST_STREAM_ERROR_NOT_IMPLEMENTED:
        return kErrorNotSupported;
      case GST_STREAM_ERROR_TYPE_NOT_FOUND:
      case GST_STREAM_ERROR_WRONG_TYPE:
      case GST_STREAM_ERROR_DECODE:
      case GST_STREAM_ERROR_DEMUX:
      case GST_STREAM_ERROR_FORMAT:
        return kErrorInvalidData;
      default:
        return kErrorGenFailure;
    }
  }
  if (failure.domain == GST_CORE_ERROR && failure.code == GST_CORE_ERROR_MISSING_PLUGIN) {
    return kErrorNotSupported;
  }
  return kErrorGenFailure;
}

SMediaFailure FailureOf(const GError* failure) {
  if (failure == nullptr) return {};
  return {ErrorNumberOf(*failure), failure->message != nullptr ? failure->message : ""};
}

uint32_t Fail(const SMediaFailure& failure) {
  return SetLastErrorWithCause(failure.number, failure.message);
}

// Leaves what GStreamer reported in the thread's last error, and frees it.
void FailWith(GError*& failure) {
  Fail(FailureOf(failure));
  g_clear_error(&failure);
}

bool InitializeGStreamer() {
  static std::once_flag once;
  static std::optional<SMediaFailure> initFailure;
  std::call_once(once, [] {
    GError* failure = nullptr;
    if (!gst_init_check(nullptr, nullptr, &failure)) initFailure = FailureOf(failure);
    g_clear_error(&failure);
  });
  if (initFailure) Fail(*initFailure);
  return !initFailure;
}

// Waits for a state change in progress; false when it failed or did not
// end in time.
bool WaitForState(GstElement* element) {
  return gst_element_get_state(element, nullptr, nullptr, kStateTimeout) !=
             GST_STATE_CHANGE_FAILURE &&
         gst_element_get_state(element, nullptr, nullptr, 0) != GST_STATE_CHANGE_ASYNC;
}

// The duration a parser reckons from the frames it has seen: the byte
// length of its input converted at their rate. A parser of frames that
// carry no count (MP3 without a frame table) answers the duration query
// only after dozens of frames, which a pipeline paused on its first one
// never reaches.
bool ParserEstimate(GstElement* playbin, gint64& nanoseconds) {
  bool found = false;
  GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(playbin));
  GValue item = G_VALUE_INIT;
  while (!found && gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
    auto* element = GST_ELEMENT(g_value_get_object(&item));
    GstElementFactory* factory = gst_element_get_factory(element);
    const gchar* klass = factory != nullptr
                             ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS)
                             : nullptr;
    if (klass != nullptr && g_strrstr(klass, "Parser") != nullptr) {
      GstPad* input = gst_element_get_static_pad(element, "sink");
      GstPad* output = gst_element_get_static_pad(element, "src");
      gint64 bytes = 0;
      found =
          input != nullptr && output != nullptr &&
          gst_pad_peer_query_duration(input, GST_FORMAT_BYTES, &bytes) && bytes > 0 &&
          gst_pad_query_convert(output, GST_FORMAT_BYTES, bytes, GST_FORMAT_TIME, &nanoseconds) &&
          nanoseconds > 0;
      if (input != nullptr) gst_object_unref(input);
      if (output != nullptr) gst_object_unref(output);
    }
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(elements);
  return found;
}

bool QueryDuration(GstElement* playbin, gint64& nanoseconds) {
  return (gst_element_query_duration(playbin, GST_FORMAT_TIME, &nanoseconds) && nanoseconds >= 0) ||
         ParserEstimate(playbin, nanoseconds);
}

}  // namespace

struct SGstState {
  GstElement* playbin = nullptr;
  GstElement* videoSink = nullptr;  // the sink that keeps the last frame
  MediaByteSource* source = nullptr;
  double rate = 1.0;
  std::optional<gint64> stop;  // nanoseconds
  bool running = false;

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<int32_t> events;
  int32_t completion = 0;
  bool stepDone = false;
  // The first error that the bus reported: the one that stopped the
  // pipeline, which the elements' later errors ("Internal data stream
  // error.") only follow from.
  std::optional<SMediaFailure> failure;
  std::function<void()> notify;

  ~SGstState() {
    if (playbin == nullptr) return;
    // Stopping joins the pipeline's threads, so nothing calls back after.
    gst_element_set_state(playbin, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    PassHandOver();
    if (videoSink != nullptr) gst_object_unref(videoSink);
    gst_object_unref(playbin);
  }

  // The owner's notification runs before a waiter sees the completion or the
  // finished step, so whoever waited on those finds the notification given.
  void Queue(int32_t code) {
    std::function<void()> call;
    {
      std::lock_guard lock(mutex);
      events.push_back(code);
      call = notify;
    }
    if (call) call();
    {
      std::lock_guard lock(mutex);
      if (code == kMediaEventComplete || code == kMediaEventErrorAbort) completion = code;
      if (code == kMediaEventStepComplete) stepDone = true;
    }
    changed.notify_all();
  }

  // The video's frame rate from the caps that reached the video sink.
  bool FrameRate(gint& numerator, gint& denominator) const {
    if (videoSink == nullptr) return false;
    GstPad* pad = gst_element_get_static_pad(videoSink, "sink");
    GstCaps* caps = pad != nullptr ? gst_pad_get_current_caps(pad) : nullptr;
    bool known = false;
    if (caps != nullptr) {
      GstVideoInfo info;
      if (gst_video_info_from_caps(&info, caps) && info.fps_n > 0 && info.fps_d > 0) {
        numerator = info.fps_n;
        denominator = info.fps_d;
        known = true;
      }
      gst_caps_unref(caps);
    }
    if (pad != nullptr) gst_object_unref(pad);
    return known;
  }

  // Nanoseconds to the caller's unit and back.
  bool ToUnit(MediaTimeFormat format, gint64 nanoseconds, int64_t& value) const {
    if (format == MediaTimeFormat::kMediaTime) {
      value = nanoseconds / 100;
      return true;
    }
    gint numerator = 0, denominator = 0;
    if (!FrameRate(numerator, denominator)) return false;
    value = static_cast<int64_t>(
        gst_util_uint64_scale(static_cast<guint64>(nanoseconds), static_cast<guint64>(numerator),
                              GST_SECOND * static_cast<guint64>(denominator)));
    return true;
  }
  bool FromUnit(MediaTimeFormat format, int64_t value, gint64& nanoseconds) const {
    if (value < 0) return false;
    if (format == MediaTimeFormat::kMediaTime) {
      if (value > G_MAXINT64 / 100) return false;
      nanoseconds = value * 100;
      return true;
    }
    gint numerator = 0, denominator = 0;
    if (!FrameRate(numerator, denominator)) return false;
    nanoseconds = static_cast<gint64>(gst_util_uint64_scale(
        static_cast<guint64>(value), GST_SECOND * static_cast<guint64>(denominator),
        static_cast<guint64>(numerator)));
    return true;
  }

  bool Seek(double newRate, gint64 start, std::optional<gint64> newStop) {
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek(playbin, newRate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, start,
                          newStop ? GST_SEEK_TYPE_SET : GST_SEEK_TYPE_NONE,
                          newStop ? *newStop : GST_CLOCK_TIME_NONE)) {
      return Failed();
    }
    if (newStop) stop = newStop;
    {
      std::lock_guard lock(mutex);
      completion = 0;
    }
    return running || WaitForState(playbin) || Failed();
  }

  // Leaves a state change or seek that failed in the last error: what the
  // bus reported, a time-out when the pipeline is still on its way, else a
  // general failure. Always false.
  //
  // An element may fail the state change before its error has made its way
  // up to the bus. With stop, the pipeline is stopped first, which joins its
  // threads, so that an error they were reporting has arrived: for a
  // pipeline that is given up anyway.
  bool Failed(bool stop = false) {
    const bool pending =
        gst_element_get_state(playbin, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC;
    if (stop) gst_element_set_state(playbin, GST_STATE_NULL);
    std::optional<SMediaFailure> reported;
    {
      std::lock_guard lock(mutex);
      reported = failure;
    }
    if (reported) {
      Fail(*reported);
    } else if (pending) {
      SetLastError(kErrorTimeout);
    } else {
      SetLastError(kErrorGenFailure);
    }
    return false;
  }
};

namespace {

GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
  const CallbackScope scope;
  auto* state = static_cast<SGstState*>(data);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      state->Queue(kMediaEventComplete);
      break;
    case GST_MESSAGE_ERROR: {
      GError* failure = nullptr;
      gst_message_parse_error(message, &failure, nullptr);
      {
        std::lock_guard lock(state->mutex);
        if (!state->failure) state->failure = FailureOf(failure);
      }
      g_clear_error(&failure);
      state->Queue(kMediaEventErrorAbort);
      break;
    }
    case GST_MESSAGE_STEP_DONE:
      state->Queue(kMediaEventStepComplete);
      break;
    default:
      break;
  }
  return GST_BUS_DROP;
}

// The application source of a stream pipeline reads the byte source in
// pieces of at most 64 KiB, on the source's own thread.
void OnNeedData(GstAppSrc* source, guint length, gpointer data) {
  const CallbackScope scope;
  auto* bytes = static_cast<MediaByteSource*>(data);
  const gsize wanted = length == 0 || length > 65536 ? 65536 : length;
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, wanted, nullptr);
  GstMapInfo map;
  size_t read = 0;
  if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
    read = bytes->Read(map.data, wanted);
    gst_buffer_unmap(buffer, &map);
  }
  if (read == 0) {
    gst_buffer_unref(buffer);
    gst_app_src_end_of_stream(source);
    return;
  }
  gst_buffer_set_size(buffer, static_cast<gssize>(read));
  gst_app_src_push_buffer(source, buffer);
}

gboolean OnSeekData(GstAppSrc*, guint64 offset, gpointer data) {
  const CallbackScope scope;
  return static_cast<MediaByteSource*>(data)->SetPointer(offset) ? TRUE : FALSE;
}

void OnSourceSetup(GstElement*, GstElement* source, gpointer data) {
  const CallbackScope scope;
  auto* bytes = static_cast<MediaByteSource*>(data);
  g_object_set(source, "stream-type", GST_APP_STREAM_TYPE_RANDOM_ACCESS, "format", GST_FORMAT_BYTES,
               "size", static_cast<gint64>(bytes->Size()), nullptr);
  GstAppSrcCallbacks callbacks{};
  callbacks.need_data = &OnNeedData;
  callbacks.seek_data = &OnSeekData;
  gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, bytes, nullptr);
}

std::unique_ptr<SGstState> Build(const std::string& uri, MediaByteSource* source) {
  if (!InitializeGStreamer()) return nullptr;
  auto state = std::make_unique<SGstState>();
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  if (playbin == nullptr) {
    SetLastErrorWithCause(kErrorModNotFound, "GStreamer has no element playbin");
    return nullptr;
  }
  state->playbin = GST_ELEMENT(gst_object_ref_sink(playbin));

  // Video: converted to 32-bit pixels for a sink that keeps the last frame
  // and keeps time as a display would.
  GError* failure = nullptr;
  GstElement* videoBin = gst_parse_bin_from_description(
      "capsfilter caps=video/x-raw,format=BGRx ! fakesink name=frames sync=true "
      "enable-last-sample=true",
      TRUE, &failure);
  if (videoBin == nullptr) {
    FailWith(failure);
    return nullptr;
  }
  state->videoSink = gst_bin_get_by_name(GST_BIN(videoBin), "frames");
  GstElement* audioSink = nullptr;
  if (g_mediaHost.readWaveOutSetting().backend == WaveOutBackend::kAlsa) {
    audioSink = gst_element_factory_make("autoaudiosink", nullptr);
  } else {
    audioSink = gst_element_factory_make("fakesink", nullptr);
    if (audioSink != nullptr) g_object_set(audioSink, "sync", TRUE, nullptr);
  }
  g_object_set(state->playbin, "uri", uri.c_str(), "video-sink", videoBin, nullptr);
  if (audioSink != nullptr) g_object_set(state->playbin, "audio-sink", audioSink, nullptr);
  guint flags = 0;
  g_object_get(state->playbin, "flags", &flags, nullptr);
  g_object_set(state->playbin, "flags", flags & ~kPlayFlagText, nullptr);
  if (source != nullptr) state->source = source;
  // From here on GStreamer's threads may call back.
  PassHandOver();
  if (source != nullptr) {
    g_signal_connect(state->playbin, "source-setup", G_CALLBACK(&OnSourceSetup), source);
  }
  GstBus* bus = gst_element_get_bus(state->playbin);
  gst_bus_set_sync_handler(bus, &OnBusMessage, state.get(), nullptr);
  gst_object_unref(bus);

  // Paused on the first frame, as a built graph is; decoding failures show
  // here.
  if (gst_element_set_state(state->playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
      !WaitForState(state->playbin)) {
    state->Failed(true);
    return nullptr;
  }
  bool aborted = false;
  {
    std::lock_guard lock(state->mutex);
    aborted = state->completion == kMediaEventErrorAbort;
  }
  if (aborted) {
    state->Failed(true);
    return nullptr;
  }
  return state;
}

class CGstPipeline final : public MediaBackend {
 public:
  explicit CGstPipeline(std::unique_ptr<SGstState> state) : m_state(std::move(state)) {}

  void SetEventNotify(std::function<void()> notify) override;
  bool GetEvent(int32_t& code) override;
  int32_t WaitForCompletion(uint32_t timeoutMs) override;
  bool Run() override;
  bool Pause() override;
  bool IsRunning() const override;
  bool IsFormatSupported(MediaTimeFormat format) const override;
  bool GetDuration(MediaTimeFormat format, int64_t& duration) const override;
  bool GetCurrentPosition(MediaTimeFormat format, int64_t& position) const override;
  bool GetStopPosition(MediaTimeFormat format, int64_t& position) const override;
  bool SetPositions(MediaTimeFormat format, int64_t start, std::optional<int64_t> stop) override;
  bool CheckCapabilities(uint32_t capabilities) const override;
  bool SetRate(double rate) override;
  double GetRate() const override;
  bool SetVolume(int32_t volume) override;
  bool HasVideo() const override;
  bool GetAverageTimePerFrame(double& seconds) const override;
  bool CanStep(int64_t frames) const;
  bool Step(int64_t frames) override;
  std::optional<Image> GetLatestFrame() const override;

 private:
  std::unique_ptr<SGstState> m_state;
};

void UseMediaHost(const MediaHostCalls& host) { g_mediaHost = host; }

std::unique_ptr<MediaBackend> OpenGstFile(const std::string& native) {
  if (!InitializeGStreamer()) return nullptr;
  GError* failure = nullptr;
  gchar* uri = gst_filename_to_uri(native.c_str(), &failure);
  if (uri == nullptr) {
    FailWith(failure);
    return nullptr;
  }
  std::unique_ptr<SGstState> state = Build(uri, nullptr);
  g_free(uri);
  if (!state) return nullptr;
  return std::make_unique<CGstPipeline>(std::move(state));
}

std::unique_ptr<MediaBackend> OpenGstStream(MediaByteSource& source) {
  std::unique_ptr<SGstState> state = Build("appsrc://", &source);
  if (!state) return nullptr;
  return std::make_unique<CGstPipeline>(std::move(state));
}

void CGstPipeline::SetEventNotify(std::function<void()> notify) {
  std::lock_guard lock(m_state->mutex);
  m_state->notify = std::move(notify);
}

bool CGstPipeline::GetEvent(int32_t& code) {
  std::lock_guard lock(m_state->mutex);
  if (m_state->events.empty()) return false;
  code = m_state->events.front();
  m_state->events.pop_front();
  return true;
}

int32_t CGstPipeline::WaitForCompletion(uint32_t timeoutMs) {
  std::unique_lock lock(m_state->mutex);
  m_state->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return m_state->completion != 0; });
  return m_state->completion;
}

bool CGstPipeline::Run() {
  if (gst_element_set_state(m_state->playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    return m_state->Failed();
  }
  m_state->running = true;
  return true;
}

bool CGstPipeline::Pause() {
  m_state->running = false;
  return (gst_element_set_state(m_state->playbin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
          WaitForState(m_state->playbin)) ||
         m_state->Failed();
}

bool CGstPipeline::IsRunning() const { return m_state->running; }

bool CGstPipeline::IsFormatSupported(MediaTimeFormat format) const {
  gint numerator = 0, denominator = 0;
  return format == MediaTimeFormat::kMediaTime || m_state->FrameRate(numerator, denominator);
}

bool CGstPipeline::GetDuration(MediaTimeFormat format, int64_t& duration) const {
  gint64 nanoseconds = 0;
  return QueryDuration(m_state->playbin, nanoseconds) &&
         m_state->ToUnit(format, nanoseconds, duration);
}

bool CGstPipeline::GetCurrentPosition(MediaTimeFormat format, int64_t& position) const {
  gint64 nanoseconds = 0;
  return gst_element_query_position(m_state->playbin, GST_FORMAT_TIME, &nanoseconds) &&
         nanoseconds >= 0 && m_state->ToUnit(format, nanoseconds, position);
}

bool CGstPipeline::GetStopPosition(MediaTimeFormat format, int64_t& position) const {
  if (m_state->stop) return m_state->ToUnit(format, *m_state->stop, position);
  return GetDuration(format, position);
}

bool CGstPipeline::SetPositions(MediaTimeFormat format, int64_t start,
                                std::optional<int64_t> stop) {
  gint64 startTime = 0;
  std::optional<gint64> stopTime;
  if (stop) stopTime = 0;
  // A negative position, or one in frames of media whose frame rate is not
  // known.
  if (!m_state->FromUnit(format, start, startTime) ||
      (stop && !m_state->FromUnit(format, *stop, *stopTime))) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  return m_state->Seek(m_state->rate, startTime, stopTime);
}

bool CGstPipeline::CheckCapabilities(uint32_t capabilities) const {
  uint32_t held = kMediaCanGetCurrentPos | kMediaCanGetStopPos;
  gint64 duration = 0;
  if (QueryDuration(m_state->playbin, duration)) {
    held |= kMediaCanGetDuration;
  }
  GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
  if (gst_element_query(m_state->playbin, query)) {
    gboolean seekable = FALSE;
    gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
    if (seekable) held |= kMediaCanSeekAbsolute | kMediaCanSeekForwards | kMediaCanSeekBackwards;
  }
  gst_query_unref(query);
  return (held & capabilities) == capabilities;
}

bool CGstPipeline::SetRate(double rate) {
  if (!(rate > 0.0) || !std::isfinite(rate)) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  gint64 position = 0;
  if (!gst_element_query_position(m_state->playbin, GST_FORMAT_TIME, &position) || position < 0) {
    position = 0;
  }
  if (!m_state->Seek(rate, position, m_state->stop)) return false;
  m_state->rate = rate;
  return true;
}

double CGstPipeline::GetRate() const { return m_state->rate; }

bool CGstPipeline::SetVolume(int32_t volume) {
  if (volume < -10000 || volume > 0) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  const double linear = volume == -10000 ? 0.0 : std::pow(10.0, volume / 2000.0);
  g_object_set(m_state->playbin, "volume", linear, nullptr);
  return true;
}

bool CGstPipeline::HasVideo() const {
  gint streams = 0;
  g_object_get(m_state->playbin, "n-video", &streams, nullptr);
  return streams > 0;
}

bool CGstPipeline::GetAverageTimePerFrame(double& seconds) const {
  gint numerator = 0, denominator = 0;
  if (!m_state->FrameRate(numerator, denominator)) return false;
  seconds = static_cast<double>(denominator) / numerator;
  return true;
}

bool CGstPipeline::CanStep(int64_t frames) const { return frames >= 0 && HasVideo(); }

bool CGstPipeline::Step(int64_t frames) {
  if (!CanStep(frames)) {
    SetLastError(frames < 0 ? kErrorInvalidParameter : kErrorNotSupported);
    return false;
  }
  if (frames == 0) return true;
  if (m_state->running && !Pause()) return false;
  {
    std::lock_guard lock(m_state->mutex);
    m_state->stepDone = false;
  }
  GstEvent* step =
      gst_event_new_step(GST_FORMAT_BUFFERS, static_cast<guint64>(frames), 1.0, TRUE, FALSE);
  if (!gst_element_send_event(m_state->videoSink, step)) return m_state->Failed();
  bool stepped = false;
  {
    std::unique_lock lock(m_state->mutex);
    stepped = m_state->changed.wait_for(lock, std::chrono::nanoseconds(kStateTimeout),
                                        [this] { return m_state->stepDone; });
  }
  if (!stepped) {
    SetLastError(kErrorTimeout);
    return false;
  }
  return WaitForState(m_state->playbin) || m_state->Failed();
}

std::optional<Image> CGstPipeline::GetLatestFrame() const {
  GstSample* sample = nullptr;
  g_object_get(m_state->videoSink, "last-sample", &sample, nullptr);
  if (sample == nullptr) return std::nullopt;
  std::optional<Image> image;
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstVideoFrame frame;
  if (buffer != nullptr && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
      gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
    image.emplace();
    image->width = static_cast<uint32_t>(GST_VIDEO_FRAME_WIDTH(&frame));
    image->height = static_cast<uint32_t>(GST_VIDEO_FRAME_HEIGHT(&frame));
    image->pixels.resize(size_t{image->width} * image->height);
    const auto* data = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const size_t stride = static_cast<size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
    for (uint32_t y = 0; y < image->height; ++y) {
      const uint8_t* row = data + stride * y;
      for (uint32_t x = 0; x < image->width; ++x) {
        const uint8_t* p = row + size_t{x} * 4;
        image->pixels[size_t{y} * image->width + x] =
            0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
      }
    }
    gst_video_frame_unmap(&frame);
  }
  gst_sample_unref(sample);
  return image;
}

bool RunGstPipeline(const std::string& description) {
  if (!InitializeGStreamer()) return false;
  GError* failure = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &failure);
  if (pipeline == nullptr || failure != nullptr) {
    FailWith(failure);
    if (pipeline != nullptr) gst_object_unref(pipeline);
    return false;
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  bool ended = false;
  if (message == nullptr) {
    SetLastError(kErrorTimeout);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    gst_message_parse_error(message, &failure, nullptr);
    FailWith(failure);
  } else {
    ended = true;
  }
  if (message != nullptr) gst_message_unref(message);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ended;
}

}  // namespace

}  // namespace platform::internal

namespace {

const platform::internal::MediaBackends kSgMediaBackends{
    &platform::internal::UseMediaHost,   &platform::internal::InitializeGStreamer,
    &platform::internal::OpenGstFile,    &platform::internal::OpenGstStream,
    &platform::internal::RunGstPipeline,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* SgMediaBackends() {
  return &kSgMediaBackends;
}
