#include "sgmmutil/atecaudiocodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "mediawriters/atecencoder.h"
#include "sgmmutil/internal/atectables.h"
#include "sgmmutil/pcmbuffersink.h"
#include "sgmmutil/streambitsource.h"
#include "sgmmutil/tests/portablecode.h"
#include "sgutil/streams/memstream.h"

namespace {

using mediawriters::SATECFrame;
using mediawriters::SATECSound;
using sgmmutil::CATECAudioCodec;
using sgmmutil::CATECAudioCodecInvalidInputException;
using sgmmutil::CPCMBufferSink;
using sgmmutil::CPCMBufferSinkBufferNotLargeEnoughException;
using sgmmutil::CStreamBitSource;

// A bit source over bytes, as the wave decoder makes one: a memory stream
// over the whole data.
class CBytesSource {
 public:
  explicit CBytesSource(std::string bytes) : m_bytes(std::move(bytes)) {
    m_stream.Attach(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()),
                    static_cast<uint32_t>(m_bytes.size()));
  }
  CStreamBitSource& Fresh() {
    m_stream.SeekToBegin();
    m_source.emplace(m_stream);
    return *m_source;
  }

 private:
  std::string m_bytes;
  sgutil::TMemStream<char> m_stream;
  std::optional<CStreamBitSource> m_source;
};

// Keeps what the decoder hands over.
class CRecordingSink : public sgmmutil::IPCMSink {
 public:
  void SetFormat(const platform::WaveFormatEx* format, uint32_t size) override {
    formats.push_back(*format);
    formatSizes.push_back(size);
  }
  void Write(uint32_t position, const int16_t* data, uint32_t count) override {
    writes.emplace_back(position, count);
    if (samples.size() < position + count) samples.resize(position + count);
    std::copy_n(data, count, samples.begin() + position);
  }

  std::vector<platform::WaveFormatEx> formats;
  std::vector<uint32_t> formatSizes;
  std::vector<std::pair<uint32_t, uint32_t>> writes;
  std::vector<int16_t> samples;
};

// The decoding as the format states it, with the inverse transform summed
// term by term: the model the decoder is compared with.
std::vector<int16_t> ReferenceDecode(const SATECSound& sound) {
  const uint32_t length = mediawriters::ATECTransformLength(sound.rateIndex);
  const uint32_t half = length / 2;
  const auto edges = mediawriters::ATECBandEdges(sound.rateIndex);
  std::vector<double> window(length), cosine(length), sine(length);
  for (uint32_t n = 0; n < length; ++n) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", std::sin(std::numbers::pi * n / length));
    window[n] = std::strtod(text, nullptr);
    cosine[n] = std::cos(2 * std::numbers::pi * n / length);
    sine[n] = std::sin(2 * std::numbers::pi * n / length);
  }
  const uint64_t total = uint64_t{sound.frames} * sound.channels;
  std::vector<int16_t> out(total);
  std::vector<double> overlap(half, 0.0);
  size_t frameIndex = 0;
  for (uint64_t produced = 0; produced < total; produced += half, ++frameIndex) {
    // Frames past those given are all zero values: silent.
    SATECFrame frame;
    frame.coefficients.assign(length, 0);
    if (frameIndex < sound.transformFrames.size()) frame = sound.transformFrames[frameIndex];
    std::vector<double> c(length);
    for (uint32_t k = 0; k < length; ++k) c[k] = frame.coefficients[k] / 100.0;
    c[0] *= frame.scales[0] / 100.0;
    c[1] *= frame.scales[24] / 100.0;
    uint32_t k = 1;
    for (int j = 0; j < 25; ++j) {
      for (; k < edges[j] && k < half - 1; ++k) {
        c[2 * k] *= frame.scales[j] / 100.0;
        c[2 * k + 1] *= frame.scales[j] / 100.0;
      }
    }
    const uint64_t ready = std::min<uint64_t>(total - produced, length);
    for (uint32_t n = 0; n < ready; ++n) {
      double x = (c[0] + c[1] * (n % 2 == 0 ? 1 : -1)) / 2;
      for (uint32_t bin = 1; bin < half; ++bin) {
        const size_t angle = size_t{bin} * n % length;
        x += c[2 * bin] * cosine[angle] + c[2 * bin + 1] * sine[angle];
      }
      const double y = x * window[n] * 2 / length;
      if (n < half) {
        const double v = std::clamp((y + overlap[n]) * 32768, -32768.0, 32767.0);
        out[produced + n] = static_cast<int16_t>(v);
      } else {
        overlap[n - half] = y;
      }
    }
  }
  return out;
}

void ExpectWithinOne(const std::vector<int16_t>& actual, const std::vector<int16_t>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    ASSERT_LE(std::abs(actual[i] - expected[i]), 1) << "sample " << i;
  }
}

std::vector<int16_t> Tone(size_t count, unsigned channels, double rate) {
  std::vector<int16_t> samples(count * channels);
  for (size_t i = 0; i < count; ++i) {
    for (unsigned ch = 0; ch < channels; ++ch) {
      const double t = i / rate;
      const double v = 0.4 * std::sin(2 * std::numbers::pi * (440 + 220 * ch) * t) +
                       0.2 * std::sin(2 * std::numbers::pi * 1250 * t + ch);
      samples[i * channels + ch] = static_cast<int16_t>(std::lround(v * 32767));
    }
  }
  return samples;
}

std::vector<int16_t> DecodeAll(const std::string& bytes, uint32_t* returned = nullptr) {
  CBytesSource source(bytes);
  CRecordingSink sink;
  CATECAudioCodec codec;
  const uint32_t count = codec.Decode(source.Fresh(), sink);
  if (returned != nullptr) *returned = count;
  return sink.samples;
}

// 8000 Hz stereo, three transform frames: the decoder's samples are within 1
// of the model's, and past the first half frame (which overlaps silence)
// close to the sound that was encoded.
TEST(ATECAudioCodecTest, DecodesStereoAsTheModelDoes) {
  const std::vector<int16_t> pcm = Tone(192, 2, 8000);
  const SATECSound sound = mediawriters::EncodeATEC(pcm, 2, 0);
  ASSERT_EQ(sound.transformFrames.size(), 3u);
  uint32_t returned = 0;
  const std::vector<int16_t> decoded = DecodeAll(sound.bytes, &returned);
  EXPECT_EQ(returned, 384u);
  ExpectWithinOne(decoded, ReferenceDecode(sound));
  for (size_t i = 128; i < decoded.size(); ++i) {
    ASSERT_NEAR(decoded[i], pcm[i], 24) << "sample " << i;
  }
}

// Every rate, mono: the transform length and band table the rate selects.
TEST(ATECAudioCodecTest, DecodesEveryRateAsTheModelDoes) {
  for (unsigned rate = 0; rate < 8; ++rate) {
    SCOPED_TRACE(rate);
    const uint32_t length = mediawriters::ATECTransformLength(rate);
    const SATECSound sound = mediawriters::EncodeATEC(
        Tone(length + length / 4, 1, mediawriters::ATECSampleRate(rate)), 1, rate);
    ExpectWithinOne(DecodeAll(sound.bytes), ReferenceDecode(sound));
  }
}

// The code for newer processors and its portable twin give the same samples,
// bit for bit, and both those of the model: every rate, frames whose last
// blocks end off the vectors' width (a tail of 3 past a multiple of 8 in
// the block, of 3 past a multiple of 4 in the overlap), stereo, and a sound
// loud enough to clamp.
TEST(ATECAudioCodecTest, PortableCodeDecodesAsTheFastCodeDoes) {
  std::vector<std::pair<std::string, SATECSound>> sounds;
  for (unsigned rate = 0; rate < 8; ++rate) {
    const uint32_t length = mediawriters::ATECTransformLength(rate);
    sounds.emplace_back(
        "rate " + std::to_string(rate),
        mediawriters::EncodeATEC(
            Tone(length + length / 4 + 3, 1, mediawriters::ATECSampleRate(rate)), 1, rate));
  }
  sounds.emplace_back("stereo", mediawriters::EncodeATEC(Tone(333, 2, 8000), 2, 0));
  SATECSound loud = mediawriters::EncodeATEC(Tone(333, 1, 8000), 1, 0);
  for (SATECFrame& frame : loud.transformFrames) {
    for (int32_t& scale : frame.scales) scale *= 8;
  }
  mediawriters::WriteATEC(loud);
  sounds.emplace_back("loud", loud);
  // Only the loud sound reaches the top.
  ptrdiff_t clamped = 0;
  for (const auto& [name, sound] : sounds) {
    SCOPED_TRACE(name);
    std::vector<int16_t> decoded[2];
    for (const bool portable : {false, true}) {
      const sgmmutil::testkit::CPortableCodeOnly only(portable);
      decoded[portable] = DecodeAll(sound.bytes);
    }
    EXPECT_EQ(decoded[1], decoded[0]);
    ExpectWithinOne(decoded[1], ReferenceDecode(sound));
    clamped += std::count(decoded[1].begin(), decoded[1].end(), int16_t{32767});
  }
  EXPECT_NE(clamped, 0);
}

// Frames built by hand: the scale values are coded as differences (100, then
// -50 gives 1.0 and 0.5), the pair N/2 - 1 is left unscaled, and values too
// loud for 16 bits are clamped.
TEST(ATECAudioCodecTest, AppliesDeltaCodedScalesAndClamps) {
  SATECSound sound;
  sound.channels = 1;
  sound.rateIndex = 0;
  sound.frames = 128 * 4;
  for (int f = 0; f < 4; ++f) {
    SATECFrame frame;
    frame.scales.fill(f == 0 ? 100 : 50);
    frame.scales[3] = 100 * (f + 1);
    frame.coefficients.assign(256, 0);
    frame.coefficients[0] = 3000;
    frame.coefficients[2 * 5] = -2000 * (f + 1);      // band 1
    frame.coefficients[2 * 11 + 1] = 1500;            // band 3
    frame.coefficients[2 * 127] = 4000;               // the unscaled pair
    frame.coefficients[1] = f == 3 ? 2000000000 : 0;  // far too loud
    sound.transformFrames.push_back(frame);
  }
  mediawriters::WriteATEC(sound);
  const std::vector<int16_t> decoded = DecodeAll(sound.bytes);
  ExpectWithinOne(decoded, ReferenceDecode(sound));
  EXPECT_NE(std::count(decoded.begin(), decoded.end(), int16_t{32767}), 0);
}

TEST(ATECAudioCodecTest, ReadsTheFormatFromTheHeader) {
  struct SCase {
    unsigned channels, bits, rate;
    uint16_t blockAlign;
    uint32_t samplesPerSec, avgBytesPerSec;
  };
  const SCase cases[] = {
      {2, 16, 0, 4, 8000, 32000}, {1, 8, 7, 1, 44100, 44100},   {1, 16, 1, 2, 11025, 22050},
      {2, 8, 2, 2, 12000, 24000}, {1, 16, 3, 2, 16000, 32000},  {2, 16, 4, 4, 22050, 88200},
      {1, 8, 5, 1, 24000, 24000}, {2, 16, 6, 4, 32000, 128000},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " " << c.bits << " " << c.rate);
    CBytesSource source(mediawriters::ATECHeader(c.channels, c.bits, c.rate, 1000));
    CATECAudioCodec codec;
    platform::WaveFormatEx format{};
    EXPECT_EQ(codec.ReadWaveFormat(source.Fresh(), &format, sizeof format), 1000u);
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.samplesPerSec, c.samplesPerSec);
    EXPECT_EQ(format.avgBytesPerSec, c.avgBytesPerSec);
    EXPECT_EQ(format.blockAlign, c.blockAlign);
    EXPECT_EQ(format.bitsPerSample, c.bits);
    EXPECT_EQ(format.extraSize, 0);
    uint32_t formatSize = 0;
    uint32_t dataBytes = 0;
    ASSERT_TRUE(codec.GetWaveInfo(source.Fresh(), formatSize, dataBytes));
    EXPECT_EQ(formatSize, 18u);
    EXPECT_EQ(dataBytes, c.blockAlign * 1000u);
  }
  // The flags byte of the format's example: 0x18 is stereo, 16 bits, 8000 Hz;
  // the frame count follows little-endian, in the writer and the reader.
  EXPECT_EQ(mediawriters::ATECHeader(2, 16, 0, 0), std::string("RON\x18\0\0\0\0", 8));
  EXPECT_EQ(mediawriters::ATECHeader(1, 8, 7, 0x01020304),
            std::string("RON\x07\x04\x03\x02\x01", 8));
  CBytesSource stored(std::string("RON\x1F\xE8\x03\x00\x00", 8));
  CATECAudioCodec codec;
  platform::WaveFormatEx format{};
  EXPECT_EQ(codec.ReadWaveFormat(stored.Fresh(), &format, sizeof format), 1000u);
  EXPECT_EQ(format.samplesPerSec, 44100u);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.bitsPerSample, 16);
}

// The band edges are the format's three rows, in the decoder and in the test
// writer alike (rates with the same N / rate share a row; the last edge is
// N / 2).
TEST(ATECAudioCodecTest, UsesTheFormatsBandEdges) {
  const std::vector<std::vector<uint32_t>> rows = {
      {3,  6,  10, 13,  16,  20,  25,  29,  35,  41,  47,  55,
       64, 74, 86, 101, 118, 141, 170, 205, 246, 304, 384, 496},
      {5,  9,   14,  19,  24,  29,  36,  43,  50,  59,  69,  80,
       93, 108, 125, 146, 172, 204, 246, 297, 358, 441, 557, 720},
      {4,  9,  13,  17,  22,  27,  33,  39,  46,  54,  63,  73,
       85, 99, 115, 134, 158, 188, 226, 273, 329, 405, 512, 661},
  };
  const size_t rowOfRate[8] = {0, 1, 2, 0, 1, 2, 0, 1};
  for (unsigned rate = 0; rate < 8; ++rate) {
    SCOPED_TRACE(rate);
    std::vector<uint32_t> expected = rows[rowOfRate[rate]];
    expected.push_back(mediawriters::ATECTransformLength(rate) / 2);
    const auto written = mediawriters::ATECBandEdges(rate);
    const auto& read = sgmmutil::internal::ATECRate(rate).bandEdges;
    EXPECT_EQ(std::vector<uint32_t>(written.begin(), written.end()), expected);
    EXPECT_EQ(std::vector<uint32_t>(read.begin(), read.end()), expected);
  }
}

TEST(ATECAudioCodecTest, RefusesHeadersThatAreNotATEC) {
  const std::string valid = mediawriters::ATECHeader(2, 16, 0, 10) + std::string(40, '\0');
  std::vector<std::pair<std::string, std::string>> cases = {
      {"short", valid.substr(0, 7)},
      {"magic", "ROM" + valid.substr(3)},
      {"lower-case magic", "ron" + valid.substr(3)},
      {"flag bit 5", valid.substr(0, 3) + "\x38" + valid.substr(4)},
      {"flag bit 7", valid.substr(0, 3) + "\x98" + valid.substr(4)},
      // More PCM than a 32-bit byte count holds.
      {"too long", mediawriters::ATECHeader(2, 16, 0, 0x40000000)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    CBytesSource source(bytes);
    CATECAudioCodec codec;
    uint32_t formatSize = 77;
    uint32_t dataBytes = 88;
    EXPECT_FALSE(codec.GetWaveInfo(source.Fresh(), formatSize, dataBytes));
    EXPECT_EQ(formatSize, 77u);
    EXPECT_EQ(dataBytes, 88u);
    platform::WaveFormatEx format{};
    EXPECT_THAT([&] { codec.ReadWaveFormat(source.Fresh(), &format, sizeof format); },
                testing::Throws<CATECAudioCodecInvalidInputException>(testing::AllOf(
                    testing::Property(&sgutil::CException::GetSourceFile,
                                      std::u16string(u"atecaudiocodec")),
                    testing::Property(&sgutil::CException::what,
                                      testing::HasSubstr("The file is not a valid wave file.")))));
    CRecordingSink sink;
    EXPECT_THROW(codec.Decode(source.Fresh(), sink), CATECAudioCodecInvalidInputException);
    EXPECT_TRUE(sink.formats.empty());
  }
  // The largest count that still fits is a valid header.
  CBytesSource largest(mediawriters::ATECHeader(1, 8, 0, 0xFFFFFFFF));
  uint32_t formatSize = 0;
  uint32_t dataBytes = 0;
  CATECAudioCodec codec;
  EXPECT_TRUE(codec.GetWaveInfo(largest.Fresh(), formatSize, dataBytes));
  EXPECT_EQ(dataBytes, 0xFFFFFFFFu);
}

// Writes come in blocks of N/2 samples, the last one short; no samples, no
// writes.
TEST(ATECAudioCodecTest, WritesHalfFrameBlocks) {
  const std::vector<std::pair<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>>> cases = {
      {0, {}},
      {129, {{0, 128}, {128, 1}}},
      {256, {{0, 128}, {128, 128}}},
  };
  for (const auto& [frames, writes] : cases) {
    SCOPED_TRACE(frames);
    SATECSound sound = mediawriters::EncodeATEC(Tone(frames, 1, 8000), 1, 0);
    CBytesSource source(sound.bytes);
    CRecordingSink sink;
    CATECAudioCodec codec;
    EXPECT_EQ(codec.Decode(source.Fresh(), sink), frames);
    ASSERT_EQ(sink.formats.size(), 1u);
    EXPECT_EQ(sink.formatSizes.front(), 18u);
    EXPECT_EQ(sink.writes, writes);
  }
}

// Data that ends early decodes as silence from there on: the frames that
// are there decode as in the whole stream, the missing ones as zero values.
TEST(ATECAudioCodecTest, DecodesMissingDataAsSilence) {
  const SATECSound whole = mediawriters::EncodeATEC(Tone(640, 1, 8000), 1, 0);
  ASSERT_EQ(whole.transformFrames.size(), 5u);
  for (const size_t kept : {0u, 1u, 2u}) {
    SCOPED_TRACE(kept);
    SATECSound cut = whole;
    cut.transformFrames.resize(kept);
    // Whole bytes: the cut may keep a few leading bits of the next frame,
    // too few to reach past its scale values, so its spectrum stays silent.
    const uint64_t bits = whole.frameBitOffsets[kept];
    uint32_t returned = 0;
    const std::vector<int16_t> decoded =
        DecodeAll(whole.bytes.substr(0, (bits + 7) / 8), &returned);
    EXPECT_EQ(returned, 640u);
    ExpectWithinOne(decoded, ReferenceDecode(cut));
    EXPECT_TRUE(std::all_of(decoded.begin() + (kept + 1) * 128, decoded.end(),
                            [](int16_t s) { return s == 0; }));
  }
}

// An 8-bit header still decodes to 16-bit samples, twice the bytes that the
// header reports; a buffer sized from that report is too small.
TEST(ATECAudioCodecTest, EightBitHeadersStillDecodeSixteenBitSamples) {
  const SATECSound sound = mediawriters::EncodeATEC(Tone(300, 1, 8000), 1, 0, 8);
  CBytesSource source(sound.bytes);
  CATECAudioCodec codec;
  uint32_t formatSize = 0;
  uint32_t dataBytes = 0;
  ASSERT_TRUE(codec.GetWaveInfo(source.Fresh(), formatSize, dataBytes));
  EXPECT_EQ(dataBytes, 300u);
  std::vector<int16_t> buffer(dataBytes / 2);
  CPCMBufferSink sink(buffer.data(), static_cast<uint32_t>(buffer.size()));
  EXPECT_THAT([&] { codec.Decode(source.Fresh(), sink); },
              testing::ThrowsMessage<CPCMBufferSinkBufferNotLargeEnoughException>(
                  testing::HasSubstr("The buffer is not large enough to sink the data.")));
  // The blocks that fitted were written.
  const std::vector<int16_t> whole = DecodeAll(sound.bytes);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 128, whole.begin()));
}

}  // namespace
