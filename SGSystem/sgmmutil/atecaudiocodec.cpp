#include "sgmmutil/atecaudiocodec.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "sgmmutil/internal/atectables.h"
#include "sgmmutil/internal/atecvaluereader.h"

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

// Clamped, then truncated toward zero; without branches, so that a block
// of them goes in vectors.
int16_t ToSample(double value) {
  const double scaled = std::min(std::max(value * 32768.0, -32768.0), 32767.0);
  return static_cast<int16_t>(static_cast<int32_t>(scaled));
}

}  // namespace

CATECAudioCodec::CATECAudioCodec() { SelectRate(7); }

void CATECAudioCodec::SelectRate(unsigned rateIndex) {
  const internal::SATECRate& rate = internal::ATECRate(rateIndex);
  m_transformLength = rate.transformLength;
  m_bandEdges = rate.bandEdges;
  m_window = internal::ATECWindow(rate.transformLength);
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
      // Value pair k is R_k, I_k of bin k, whose sample terms
      // R_k cos + I_k sin are the real part of (R_k - i I_k) e^(i angle);
      // values 0 and 1 are the DC and Nyquist bins. Each is scaled by its
      // band; the last pair, N/2 - 1, is left unscaled.
      double* spectrum = reinterpret_cast<double*>(m_dft.Spectrum());
      spectrum[0] = coded[0] * m_scales[0];
      spectrum[1] = 0.0;
      spectrum[length] = coded[1] * m_scales[kBands - 1];
      spectrum[length + 1] = 0.0;
      uint32_t k = 1;
      for (int j = 0; j < kBands; ++j) {
        const double scale = m_scales[j];
        const uint32_t stop = std::min(m_bandEdges[j], half - 1);
        for (; k < stop; ++k) {
          spectrum[2 * k] = coded[2 * k] * scale;
          spectrum[2 * k + 1] = coded[2 * k + 1] * -scale;
        }
      }
      for (; k < half; ++k) {
        spectrum[2 * k] = coded[2 * k] * 0.01;
        spectrum[2 * k + 1] = coded[2 * k + 1] * -0.01;
      }
      x = m_dft.Transform(length);
    }

    const uint32_t ready = static_cast<uint32_t>(std::min<uint64_t>(total - produced, length));
    // The transform counts each pair twice: scaled by 1 / length rather
    // than 2 / length, a power of two, so exact as one product.
    const double gain = 1.0 / length;
    const double* window = m_window.data();
    const uint32_t first = std::min(ready, half);
    for (uint32_t n = 0; n < first; ++n) block[n] = ToSample(x[n] * window[n] * gain + overlap[n]);
    for (uint32_t n = half; n < ready; ++n) overlap[n - half] = x[n] * window[n] * gain;
    sink.Write(static_cast<uint32_t>(produced), block.data(), std::min(ready, half));
  }
  return total;
}

}  // namespace sgmmutil
