#pragma once
// An ATEC encoder for tests: the 8-byte header, the value code with its zero
// runs, delta-coded band scale values, and a forward transform (sine window,
// frames of N samples every N/2) that turns PCM into frames which the
// decoder turns back into nearly the same PCM. Written from the format's
// description (docs/formats/atec.md), apart from the decoder, so that each
// checks the other.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mediawriters {

// Bits most significant first, as ATEC stores them.
class CMsbBitWriter {
 public:
  // The low bitCount bits of value, highest first (bitCount at most 64).
  void Write(uint64_t value, unsigned bitCount);
  // Bits given as text in reading order: "0110".
  void WriteCode(std::string_view bits);

  uint64_t GetBitCount() const { return m_bitCount; }
  // The bytes, the last one padded with zero bits.
  std::string GetBytes() const { return std::string(m_bytes.begin(), m_bytes.end()); }

 private:
  std::vector<uint8_t> m_bytes;
  uint64_t m_bitCount = 0;
};

inline constexpr int kATECBands = 25;

// Rate index 0-7 to samples per second and transform length.
uint32_t ATECSampleRate(unsigned rateIndex);
uint32_t ATECTransformLength(unsigned rateIndex);
// The upper bin edge of each band: floor(f N / rate + 0.5) for the
// critical-band edges f, then N / 2.
std::array<uint32_t, kATECBands> ATECBandEdges(unsigned rateIndex);

// "RON", flags (bit 4 two channels, bit 3 16 bits, bits 2-0 rate index),
// frame count little-endian.
std::string ATECHeader(unsigned channels, unsigned bitsPerSample, unsigned rateIndex,
                       uint32_t frames);

// One value in its shortest code (0 as a run of one zero).
void WriteATECValue(CMsbBitWriter& writer, int32_t value);
// Values with runs of zeros (up to 16 per code) folded.
void WriteATECValues(CMsbBitWriter& writer, std::span<const int32_t> values);

// One transform frame as the decoder sees it after undoing the deltas: the
// 25 absolute scale values and the N coded spectral values (packed: DC,
// Nyquist, then real and imaginary part of each bin).
struct SATECFrame {
  std::array<int32_t, kATECBands> scales{};
  std::vector<int32_t> coefficients;
};

struct SATECSound {
  unsigned channels = 1;
  unsigned bitsPerSample = 16;
  unsigned rateIndex = 0;
  uint32_t frames = 0;  // sample frames per channel, as the header says
  std::vector<SATECFrame> transformFrames;
  std::string bytes;  // header and coded frames
  // Bit offset in bytes where each transform frame starts.
  std::vector<uint64_t> frameBitOffsets;
};

// Header and frames, the scale values delta-coded across frames.
void WriteATEC(SATECSound& sound);

// Encodes interleaved 16-bit samples (frames = samples / channels).
SATECSound EncodeATEC(std::span<const int16_t> samples, unsigned channels, unsigned rateIndex,
                      unsigned bitsPerSample = 16);

}  // namespace mediawriters
