#include "sgmmutil/atecaudiocodec.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "sgmmutil/internal/atectables.h"
#include "sgmmutil/internal/atecvaluereader.h"
#include "sgmmutil/internal/processorfeatures.h"

namespace sgmmutil {

SG_DEFINE_EXCEPTION(CATECAudioCodecInvalidInputException, sgutil::CFormatException,
                    u"The file is not a valid wave file.")

namespace {

constexpr char16_t kSource[] = u"atecaudiocodec";
constexpr uint32_t kFormatSize = sizeof(platform::WaveFormatEx);
constexpr int kBands = internal::kBandCount;

struct SHeader {
  uint16_t channels;
  uint16_t bitsPerSample;
  unsigned rateIndex;
  uint32_t frames;
};

// The 8-byte header, or nothing when it is short, lacks the magic or sets a
// reserved flag bit. A header that declares more PCM than a 32-bit byte count
// holds is refused too: the counts and sample positions derived from it
// would wrap.
std::optional<SHeader> ReadHeader(IBitSource& source) {
  uint8_t bytes[8];
  if (source.ReadBits(bytes, 64) != 64) return std::nullopt;
  if (bytes[0] != 'R' || bytes[1] != 'O' || bytes[2] != 'N') return std::nullopt;
  const uint8_t flags = bytes[3];
  if ((flags & 0xE0) != 0) return std::nullopt;
  SHeader header;
  header.channels = (flags & 0x10) != 0 ? 2 : 1;
  header.bitsPerSample = (flags & 0x08) != 0 ? 16 : 8;
  header.rateIndex = flags & 0x07;
  header.frames = uint32_t{bytes[4]} | uint32_t{bytes[5]} << 8 | uint32_t{bytes[6]} << 16 |
                  uint32_t{bytes[7]} << 24;
  const uint64_t pcmBytes = uint64_t{header.channels} * (header.bitsPerSample / 8) * header.frames;
  if (pcmBytes > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return header;
}

SHeader ReadValidHeader(IBitSource& source) {
  const std::optional<SHeader> header = ReadHeader(source);
  if (!header) throw CATECAudioCodecInvalidInputException(kSource, __LINE__);
  return *header;
}

platform::WaveFormatEx MakeFormat(const SHeader& header, uint32_t samplesPerSec) {
  platform::WaveFormatEx format{};
  format.formatTag = platform::kWaveFormatPcm;
  format.channels = header.channels;
  format.samplesPerSec = samplesPerSec;
  format.blockAlign = static_cast<uint16_t>(header.channels * header.bitsPerSample / 8);
  format.avgBytesPerSec = format.blockAlign * samplesPerSec;
  format.bitsPerSample = header.bitsPerSample;
  format.extraSize = 0;
  return format;
}

// Clamped, then truncated toward zero.
int16_t ToSample(double value) {
  const double scaled = std::min(std::max(value * 32768.0, -32768.0), 32767.0);
  return static_cast<int16_t>(static_cast<int32_t>(scaled));
}

// Pairs of spectrum values that share a scale: [from, to).
struct SScaleRange {
  uint32_t from;
  uint32_t to;
  double scale;
};

// The spectrum of a frame's values: pair k (0 < k < N/2) is R_k, I_k of bin
// k, whose sample terms R_k cos + I_k sin are the real part of
// (R_k - i I_k) e^(i angle); values 0 and 1 are the DC and Nyquist bins.
// Each is scaled by its band (scales and values are both hundredths, so
// the scales given are the coded ones times 1/10000); the last pair,
// N/2 - 1, is in hundredths but unscaled. Returns the ranges of pairs to
// scale, in ranges.
size_t StartSpectrum(const int32_t* coded, uint32_t half, const double* scales,
                     const uint32_t* bandEdges, double* spectrum,
                     std::array<SScaleRange, kBands + 1>& ranges) {
  spectrum[0] = coded[0] * scales[0];
  spectrum[1] = 0.0;
  spectrum[2 * half] = coded[1] * scales[kBands - 1];
  spectrum[2 * half + 1] = 0.0;
  size_t count = 0;
  uint32_t k = 1;
  for (int j = 0; j < kBands; ++j) {
    const uint32_t stop = std::min(bandEdges[j], half - 1);
    if (stop > k) ranges[count++] = {k, stop, scales[j]};
    k = std::max(k, stop);
  }
  if (half > k) ranges[count++] = {k, half, 0.01};
  return count;
}

void ScalePairsFrom(uint32_t from, const int32_t* coded, const SScaleRange& range,
                    double* spectrum) {
  for (uint32_t k = from; k < range.to; ++k) {
    spectrum[2 * k] = coded[2 * k] * range.scale;
    spectrum[2 * k + 1] = coded[2 * k + 1] * -range.scale;
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Two pairs at a time.
[[gnu::target("avx2")]] void ScalePairsInVectors(const int32_t* coded, const SScaleRange* ranges,
                                                 size_t count, double* spectrum) {
  for (size_t r = 0; r < count; ++r) {
    const SScaleRange& range = ranges[r];
    const __m256d factors = _mm256_setr_pd(range.scale, -range.scale, range.scale, -range.scale);
    uint32_t k = range.from;
    for (; k + 2 <= range.to; k += 2) {
      const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coded + 2 * k));
      _mm256_storeu_pd(spectrum + 2 * k, _mm256_mul_pd(_mm256_cvtepi32_pd(four), factors));
    }
    ScalePairsFrom(k, coded, range, spectrum);
  }
}
#endif

void ToSpectrum(const int32_t* coded, uint32_t half, const double* scales,
                const uint32_t* bandEdges, double* spectrum) {
  std::array<SScaleRange, kBands + 1> ranges;
  const size_t count = StartSpectrum(coded, half, scales, bandEdges, spectrum, ranges);
#if defined(__x86_64__) || defined(__i386__)
  if (internal::UseVectors()) {
    ScalePairsInVectors(coded, ranges.data(), count, spectrum);
    return;
  }
#endif
  for (size_t r = 0; r < count; ++r) ScalePairsFrom(ranges[r].from, coded, ranges[r], spectrum);
}

// The first half of a frame's windowed samples, added to the overlap that
// the frame before left, become the block; the second half becomes the
// overlap of the next. ready samples of the frame are used; the window is
// scaled to the transform's gain. The block reads the old overlap, so it is
// made first, and its samples from start on here.
void BlockFrom(uint32_t start, const double* x, const double* window, uint32_t half, uint32_t ready,
               const double* overlap, int16_t* block) {
  const uint32_t first = std::min(ready, half);
  for (uint32_t n = start; n < first; ++n) block[n] = ToSample(x[n] * window[n] + overlap[n]);
}

// The overlap of the next frame, from its sample start on.
void OverlapFrom(uint32_t start, const double* x, const double* window, uint32_t half,
                 uint32_t ready, double* overlap) {
  for (uint32_t n = half + start; n < ready; ++n) overlap[n - half] = x[n] * window[n];
}

#if defined(__x86_64__) || defined(__i386__)
// Four samples of the block, clamped, before their conversion.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d FourSamples(const double* x,
                                                                       const double* window,
                                                                       const double* overlap) {
  const __m256d windowed = _mm256_mul_pd(_mm256_loadu_pd(x), _mm256_loadu_pd(window));
  const __m256d full =
      _mm256_mul_pd(_mm256_add_pd(windowed, _mm256_loadu_pd(overlap)), _mm256_set1_pd(32768.0));
  return _mm256_min_pd(_mm256_max_pd(full, _mm256_set1_pd(-32768.0)), _mm256_set1_pd(32767.0));
}

// The block eight samples at a time (the clamped values convert to 32 bits
// and pack to 16 without the masking that truncation to 16 bits takes),
// the overlap four at a time.
[[gnu::target("avx2")]] void WindowAndOverlapInVectors(const double* x, const double* window,
                                                       uint32_t half, uint32_t ready,
                                                       double* overlap, int16_t* block) {
  const uint32_t first = std::min(ready, half);
  uint32_t n = 0;
  for (; n + 8 <= first; n += 8) {
    const __m128i packed = _mm_packs_epi32(
        _mm256_cvttpd_epi32(FourSamples(x + n, window + n, overlap + n)),
        _mm256_cvttpd_epi32(FourSamples(x + n + 4, window + n + 4, overlap + n + 4)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block + n), packed);
  }
  BlockFrom(n, x, window, half, ready, overlap, block);
  uint32_t m = 0;
  for (; half + m + 4 <= ready; m += 4) {
    _mm256_storeu_pd(overlap + m, _mm256_mul_pd(_mm256_loadu_pd(x + half + m),
                                                _mm256_loadu_pd(window + half + m)));
  }
  OverlapFrom(m, x, window, half, ready, overlap);
}
#endif

void WindowAndOverlap(const double* x, const double* window, uint32_t half, uint32_t ready,
                      double* overlap, int16_t* block) {
#if defined(__x86_64__) || defined(__i386__)
  if (internal::UseVectors()) {
    WindowAndOverlapInVectors(x, window, half, ready, overlap, block);
    return;
  }
#endif
  BlockFrom(0, x, window, half, ready, overlap, block);
  OverlapFrom(0, x, window, half, ready, overlap);
}

}  // namespace

CATECAudioCodec::CATECAudioCodec() { SelectRate(7); }

void CATECAudioCodec::SelectRate(unsigned rateIndex) {
  const internal::SATECRate& rate = internal::ATECRate(rateIndex);
  m_transformLength = rate.transformLength;
  m_bandEdges = rate.bandEdges;
  // The transform counts each pair twice: scaled by 1 / length rather than
  // 2 / length, a power of two, so the window's product is exact.
  const std::span<const double> window = internal::ATECWindow(rate.transformLength);
  const double gain = 1.0 / rate.transformLength;
  for (size_t n = 0; n < window.size(); ++n) m_window[n] = window[n] * gain;
}

bool CATECAudioCodec::GetWaveInfo(IBitSource& source, uint32_t& formatSize, uint32_t& dataBytes) {
  const std::optional<SHeader> header = ReadHeader(source);
  if (!header) return false;
  formatSize = kFormatSize;
  dataBytes = header->channels * (header->bitsPerSample / 8u) * header->frames;
  return true;
}

uint32_t CATECAudioCodec::ReadWaveFormat(IBitSource& source, platform::WaveFormatEx* format,
                                         uint32_t) {
  const SHeader header = ReadValidHeader(source);
  *format = MakeFormat(header, internal::ATECRate(header.rateIndex).samplesPerSec);
  return header.frames;
}

uint32_t CATECAudioCodec::Decode(IBitSource& source, IPCMSink& sink) {
  const SHeader header = ReadValidHeader(source);
  SelectRate(header.rateIndex);
  const platform::WaveFormatEx format =
      MakeFormat(header, internal::ATECRate(header.rateIndex).samplesPerSec);
  sink.SetFormat(&format, kFormatSize);

  // The header check keeps frames × channels within 32 bits.
  const uint32_t total = header.frames * header.channels;
  const uint32_t length = m_transformLength;
  const uint32_t half = length / 2;

  internal::CATECValueReader reader(source);
  std::array<int32_t, internal::CInverseRealDft::kMaxLength + kBands> values;
  std::array<int32_t, kBands> previousScales{};
  std::array<double, internal::CInverseRealDft::kMaxLength / 2> overlap{};
  std::array<int16_t, internal::CInverseRealDft::kMaxLength / 2> block;

  // Channels are not decoded apart: the interleaved samples of all channels
  // form one sequence of overlapping transform frames.
  for (uint64_t produced = 0; produced < total; produced += half) {
    reader.ReadFrame(values.data(), length + kBands);

    // Scale values are coded as differences from the previous frame's; they
    // wrap as 32-bit integers, whatever the data says. Scales and values are
    // both in hundredths.
    for (int j = 0; j < kBands; ++j) {
      previousScales[j] = static_cast<int32_t>(static_cast<uint32_t>(values[j]) +
                                               static_cast<uint32_t>(previousScales[j]));
      m_scales[j] = previousScales[j] * 1e-4;
    }
    const int32_t* coded = values.data() + kBands;
    const bool silent = std::all_of(coded, coded + length, [](int32_t v) { return v == 0; });
    const double* x = m_silence.data();
    if (!silent) {
      ToSpectrum(coded, half, m_scales.data(), m_bandEdges.data(),
                 reinterpret_cast<double*>(m_dft.Spectrum()));
      x = m_dft.Transform(length);
    }

    const uint32_t ready = static_cast<uint32_t>(std::min<uint64_t>(total - produced, length));
    WindowAndOverlap(x, m_window.data(), half, ready, overlap.data(), block.data());
    sink.Write(static_cast<uint32_t>(produced), block.data(), std::min(ready, half));
  }
  return total;
}

}  // namespace sgmmutil
