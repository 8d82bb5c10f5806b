// Decoding speed of the ATEC audio decoder, in seconds of audio decoded per
// second, beside the FLAC library decoding the same PCM: 4 seconds of
// 44100 Hz stereo music-like sound (a few tones and a little noise). The
// ATEC data is read as the wave decoder reads it: a memory stream, a bit
// source over it and a buffer sink sized from the header.

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "mediawriters/atecencoder.h"
#include "sgmmutil/atecaudiocodec.h"
#include "sgmmutil/pcmbuffersink.h"
#include "sgmmutil/streambitsource.h"
#include "sgutil/streams/memstream.h"

namespace {

// Multiplied by kSeconds this gives 176,400 frames, or 352,800 interleaved samples over the two
// channels. Both decoders are expected to fill exactly that many.
constexpr unsigned kRate = 44100;
constexpr unsigned kChannels = 2;
constexpr double kSeconds = 4.0;

struct SCorpus {
  std::vector<int16_t> pcm;
  std::string atec;
  std::string flac;
};

// Builds the interleaved PCM that both codecs encode. The generator has a fixed seed, so repeated
// runs of the same build measure the same sound.
std::vector<int16_t> MakeSound() {
  const size_t frames = static_cast<size_t>(kRate * kSeconds);
  std::vector<int16_t> pcm(frames * kChannels);
  std::mt19937 random(5);
  std::normal_distribution<double> noise(0.0, 0.01);
  for (size_t i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    // A 0.5 Hz sine shifted into the range 0 to 1, so the lowest tone swells and fades once every
    // two seconds, twice over the whole sound.
    const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 0.5 * t);
    for (unsigned ch = 0; ch < kChannels; ++ch) {
      // The first tone is 220 Hz in channel 0 and 330 Hz in channel 1, and the noise is drawn anew
      // for each sample, so the two channels are never plain copies of each other.
      double v = 0.3 * envelope * std::sin(2 * std::numbers::pi * (220 + 110 * ch) * t) +
                 0.15 * std::sin(2 * std::numbers::pi * 1760 * t) +
                 0.05 * std::sin(2 * std::numbers::pi * 5400 * t) + noise(random);
      // The tones add up to at most 0.5, so only noise could push a value further. The clamp keeps
      // the result within -32767 to 32767, which the narrowing to int16_t needs.
      pcm[i * kChannels + ch] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
  }
  return pcm;
}

// The encoder calls this for each piece of coded output, and data is the string given to the init
// call. That string must stay alive until the encoder is finished.
FLAC__StreamEncoderWriteStatus CollectFlac(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                           size_t bytes, uint32_t, uint32_t, void* data) {
  static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), bytes);
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

std::string EncodeFlac(const std::vector<int16_t>& pcm) {
  std::string out;
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  FLAC__stream_encoder_set_channels(encoder, kChannels);
  FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
  FLAC__stream_encoder_set_sample_rate(encoder, kRate);
  FLAC__stream_encoder_set_compression_level(encoder, 5);
  // The null callbacks are seek, tell and metadata. The output can therefore only grow at its end,
  // and the encoder can't go back to complete the header it wrote first.
  if (FLAC__stream_encoder_init_stream(encoder, &CollectFlac, nullptr, nullptr, nullptr, &out) !=
      FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    throw std::runtime_error("FLAC encoder");
  }
  // libFLAC takes every sample as a 32-bit integer whatever the bit depth, so the 16-bit values
  // are widened first.
  std::vector<FLAC__int32> wide(pcm.begin(), pcm.end());
  // The length is counted in samples per channel: 352,800 / 2 = 176,400.
  FLAC__stream_encoder_process_interleaved(encoder, wide.data(),
                                           static_cast<uint32_t>(pcm.size() / kChannels));
  // Finishing pushes the last, partly filled block through CollectFlac, so it has to come before
  // out is returned.
  FLAC__stream_encoder_finish(encoder);
  FLAC__stream_encoder_delete(encoder);
  return out;
}

// Built once, on the first call, and shared by both benchmarks. Each of them calls it ahead of its
// timing loop, which keeps the synthesis and encoding out of the measured time.
const SCorpus& Corpus() {
  static const SCorpus corpus = [] {
    SCorpus c;
    c.pcm = MakeSound();
    c.atec = mediawriters::EncodeATEC(c.pcm, kChannels, 7).bytes;
    c.flac = EncodeFlac(c.pcm);
    return c;
  }();
  return corpus;
}

// kIsRate divides the counter by the measured time. For example, 100 iterations decode 400 seconds
// of audio, and if they take 0.5 s the counter shows 800.
void SetRates(benchmark::State& state, size_t codedBytes) {
  state.counters["audio_s_per_s"] =
      benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["coded_bytes"] = double(codedBytes);
}

void BM_ATECDecode(benchmark::State& state) {
  const SCorpus& corpus = Corpus();
  // A non-const copy, so that data() yields a char* for the stream to attach to.
  std::string bytes = corpus.atec;
  std::vector<int16_t> samples(corpus.pcm.size());
  sgmmutil::CATECAudioCodec codec;
  // The stream, bit source and sink are made anew in each pass so that decoding starts at the
  // first byte and fills samples from its beginning. The codec object is kept across passes.
  for (auto _ : state) {
    sgutil::TMemStream<char> stream;
    stream.Attach(bytes.data(), static_cast<uint32_t>(bytes.size()),
                  static_cast<uint32_t>(bytes.size()));
    sgmmutil::CStreamBitSource source(stream);
    sgmmutil::CPCMBufferSink sink(samples.data(), static_cast<uint32_t>(samples.size()));
    benchmark::DoNotOptimize(codec.Decode(source, sink));
  }
  SetRates(state, bytes.size());
}
BENCHMARK(BM_ATECDecode)->Unit(benchmark::kMillisecond);

// Client data shared by the FLAC callbacks: ReadFlac advances position through the coded bytes,
// while WriteFlac advances written, which counts single samples rather than frames.
struct SFlacInput {
  const std::string* bytes;
  size_t position;
  int16_t* out;
  size_t written;
};

FLAC__StreamDecoderReadStatus ReadFlac(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                       size_t* bytes, void* data) {
  auto* input = static_cast<SFlacInput*>(data);
  // *bytes arrives as the room in the buffer and leaves as the number of bytes supplied. A short
  // last piece still reports CONTINUE, and the end is signalled by the next call, when nothing
  // remains.
  const size_t n = std::min(*bytes, input->bytes->size() - input->position);
  std::memcpy(buffer, input->bytes->data() + input->position, n);
  input->position += n;
  *bytes = n;
  return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

// Receives one decoded block with a separate array per channel and interleaves it, giving the same
// layout as the source PCM. The out buffer must have room for every block; the caller sizes it
// from the PCM that was encoded.
FLAC__StreamDecoderWriteStatus WriteFlac(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const channels[], void* data) {
  auto* input = static_cast<SFlacInput*>(data);
  for (uint32_t i = 0; i < frame->header.blocksize; ++i) {
    for (uint32_t ch = 0; ch < frame->header.channels; ++ch) {
      input->out[input->written++] = static_cast<int16_t>(channels[ch][i]);
    }
  }
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// libFLAC refuses to initialise a decoder without an error callback, so this empty one has to be
// passed.
void IgnoreFlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

void BM_FLACDecode(benchmark::State& state) {
  const SCorpus& corpus = Corpus();
  std::vector<int16_t> samples(corpus.pcm.size());
  for (auto _ : state) {
    SFlacInput input{&corpus.flac, 0, samples.data(), 0};
    // The decoder is created and deleted in each pass, so its setup counts towards the measured
    // time.
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    FLAC__stream_decoder_init_stream(decoder, &ReadFlac, nullptr, nullptr, nullptr, nullptr,
                                     &WriteFlac, nullptr, &IgnoreFlacError, &input);
    FLAC__stream_decoder_process_until_end_of_stream(decoder);
    FLAC__stream_decoder_delete(decoder);
    // This compares the number of samples, not their values.
    if (input.written != samples.size()) state.SkipWithError("FLAC decoded a different length");
  }
  SetRates(state, corpus.flac.size());
}
BENCHMARK(BM_FLACDecode)->Unit(benchmark::kMillisecond);

}  // namespace
