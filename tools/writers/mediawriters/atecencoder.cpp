/*
 * Turns interleaved 16-bit PCM into ATEC bytes in two stages that meet in SATECSound. EncodeATEC
 * windows and transforms overlapping stretches, picks a scale for each band and stores integer
 * frames; WriteATEC then codes the header and those frames through one CMsbBitWriter and records
 * where each frame starts. WriteATEC can also run alone on frames filled in by hand. The rate
 * index selects the sample rate and transform length N, from which the band edges and slot
 * numbering follow.
 */
#include "mediawriters/atecencoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace mediawriters {

// Bits of value above bitCount are ignored. A zero byte is appended just before its first bit is
// written, so m_bytes never ends in an unused byte.
void CMsbBitWriter::Write(uint64_t value, unsigned bitCount) {
  if (bitCount > 64) throw std::invalid_argument("CMsbBitWriter::Write takes at most 64 bits");
  for (unsigned i = bitCount; i-- > 0;) {
    if (m_bitCount % 8 == 0) m_bytes.push_back(0);
    if (((value >> i) & 1) != 0) m_bytes.back() |= static_cast<uint8_t>(0x80u >> (m_bitCount % 8));
    ++m_bitCount;
  }
}

void CMsbBitWriter::WriteCode(std::string_view bits) {
  for (const char bit : bits) {
    if (bit == ' ') continue;
    if (bit != '0' && bit != '1') throw std::invalid_argument("a code is written as 0s and 1s");
    Write(bit == '1' ? 1 : 0, 1);
  }
}

namespace {

struct SRateRow {
  uint32_t rate;
  uint32_t length;
};

// The position in the table is the rate index stored in the header's low three bits, so the rows
// cannot be reordered.
constexpr SRateRow kRates[] = {{8000, 256},   {11025, 512},  {12000, 512},  {16000, 512},
                               {22050, 1024}, {24000, 1024}, {32000, 1024}, {44100, 2048}};

constexpr double kCriticalBandEdges[] = {100,  200,  300,  400,  510,  630,  770,   920,
                                         1080, 1270, 1480, 1720, 2000, 2320, 2700,  3150,
                                         3700, 4400, 5300, 6400, 7700, 9500, 12000, 15500};

const SRateRow& Rate(unsigned rateIndex) {
  if (rateIndex >= std::size(kRates)) throw std::invalid_argument("ATEC rate index is 0-7");
  return kRates[rateIndex];
}

// The band whose scale applies to each slot of the packed spectrum, or -1
// for the unscaled last pair.
std::vector<int> BandOfSlot(unsigned rateIndex) {
  const uint32_t length = Rate(rateIndex).length;
  const uint32_t half = length / 2;
  const std::array<uint32_t, kATECBands> edges = ATECBandEdges(rateIndex);
  std::vector<int> bands(length, -1);
  // Slots 0 and 1 hold the DC and Nyquist values, not a real and imaginary pair, so they take the
  // first and last band directly and the loop starts at bin 1.
  bands[0] = 0;
  bands[1] = kATECBands - 1;
  uint32_t k = 1;
  for (int j = 0; j < kATECBands; ++j) {
    // k carries on from band to band. At low rates some edges pass N / 2, and the second limit
    // ends the loop: at 8000 Hz with N = 256 the 4400 Hz edge is bin 141, so band 17 takes bins
    // 118 to 126. Bin 127 keeps -1.
    for (; k < edges[j] && k < half - 1; ++k) {
      bands[2 * k] = j;
      bands[2 * k + 1] = j;
    }
  }
  return bands;
}

}  // namespace

uint32_t ATECSampleRate(unsigned rateIndex) { return Rate(rateIndex).rate; }
uint32_t ATECTransformLength(unsigned rateIndex) { return Rate(rateIndex).length; }

std::array<uint32_t, kATECBands> ATECBandEdges(unsigned rateIndex) {
  const SRateRow& row = Rate(rateIndex);
  std::array<uint32_t, kATECBands> edges{};
  for (size_t j = 0; j < std::size(kCriticalBandEdges); ++j) {
    edges[j] =
        static_cast<uint32_t>(std::floor(kCriticalBandEdges[j] * row.length / row.rate + 0.5));
  }
  edges[kATECBands - 1] = row.length / 2;
  return edges;
}

std::string ATECHeader(unsigned channels, unsigned bitsPerSample, unsigned rateIndex,
                       uint32_t frames) {
  // Called for its range check alone: a larger index would spill into the flag bits above it.
  Rate(rateIndex);
  const uint8_t flags = static_cast<uint8_t>((channels == 2 ? 0x10 : 0) |
                                             (bitsPerSample == 16 ? 0x08 : 0) | rateIndex);
  std::string header = "RON";
  header.push_back(static_cast<char>(flags));
  for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<char>(frames >> shift));
  return header;
}

void WriteATECValue(CMsbBitWriter& writer, int32_t value) {
  if (value == INT32_MIN) throw std::invalid_argument("ATEC values have 31 magnitude bits");
  const uint32_t magnitude = static_cast<uint32_t>(value < 0 ? -value : value);
  const unsigned sign = value < 0 ? 1 : 0;
  if (magnitude == 0) {
    writer.WriteCode("000000");
  } else if (magnitude == 1) {
    writer.WriteCode("010");
    writer.Write(sign, 1);
  } else if (magnitude < 4) {
    writer.WriteCode("011");
    writer.Write(sign, 1);
    writer.Write(magnitude - 2, 1);
  } else if (magnitude < 64) {
    // 10 then the size (0-3), sign and 2-5 bits above the base 4 << size.
    unsigned size = 0;
    while (magnitude >= (8u << size)) ++size;
    // Example: 20 is below 32 but not below 16, so size is 2 and the base 16; the code is 10 10,
    // sign 0, then the remaining 4 as 0100.
    writer.WriteCode("10");
    writer.Write(size, 2);
    writer.Write(sign, 1);
    writer.Write(magnitude - (4u << size), 2 + size);
  } else {
    struct SLong {
      uint32_t base;
      uint32_t end;
      unsigned bits;
    };
    // Each range starts where the one before ends and is as wide as its bits allow: 192 + 512 =
    // 704. So 200 has size 1 and offset 8. From 2752 on, the whole magnitude follows size 3
    // without a base.
    constexpr SLong kLong[] = {{64, 192, 7}, {192, 704, 9}, {704, 2752, 11}};
    writer.WriteCode("11");
    for (unsigned size = 0; size < 3; ++size) {
      if (magnitude < kLong[size].end) {
        writer.Write(size, 2);
        writer.Write(sign, 1);
        writer.Write(magnitude - kLong[size].base, kLong[size].bits);
        return;
      }
    }
    writer.WriteCode("11");
    writer.Write(sign, 1);
    writer.Write(magnitude, 31);
  }
}

void WriteATECValues(CMsbBitWriter& writer, std::span<const int32_t> values) {
  for (size_t i = 0; i < values.size();) {
    if (values[i] != 0) {
      WriteATECValue(writer, values[i++]);
      continue;
    }
    size_t run = 1;
    while (run < 16 && i + run < values.size() && values[i + run] == 0) ++run;
    // The run length is stored less one: 20 zeros become 00 1111 (16) and 00 0011 (4).
    writer.WriteCode("00");
    writer.Write(run - 1, 4);
    i += run;
  }
}

void WriteATEC(SATECSound& sound) {
  CMsbBitWriter writer;
  const std::string header =
      ATECHeader(sound.channels, sound.bitsPerSample, sound.rateIndex, sound.frames);
  for (const char byte : header) writer.Write(static_cast<uint8_t>(byte), 8);
  sound.frameBitOffsets.clear();
  std::array<int32_t, kATECBands> previous{};
  std::vector<int32_t> values;
  for (const SATECFrame& frame : sound.transformFrames) {
    values.clear();
    for (int j = 0; j < kATECBands; ++j) {
      // Unsigned subtraction wraps where a signed one would overflow. The first frame's deltas are
      // taken from zero.
      values.push_back(static_cast<int32_t>(static_cast<uint32_t>(frame.scales[j]) -
                                            static_cast<uint32_t>(previous[j])));
    }
    previous = frame.scales;
    values.insert(values.end(), frame.coefficients.begin(), frame.coefficients.end());
    sound.frameBitOffsets.push_back(writer.GetBitCount());
    // Scales and coefficients go in as one sequence, so a run of zeros may cross from one to the
    // other, but not into the next frame, whose recorded offset must fall on a code boundary.
    WriteATECValues(writer, values);
  }
  sound.bytes = writer.GetBytes();
}

SATECSound EncodeATEC(std::span<const int16_t> samples, unsigned channels, unsigned rateIndex,
                      unsigned bitsPerSample) {
  if (channels != 1 && channels != 2) throw std::invalid_argument("ATEC has 1 or 2 channels");
  if (samples.size() % channels != 0) throw std::invalid_argument("samples are whole frames");
  SATECSound sound;
  sound.channels = channels;
  sound.bitsPerSample = bitsPerSample;
  sound.rateIndex = rateIndex;
  sound.frames = static_cast<uint32_t>(samples.size() / channels);

  const uint32_t length = ATECTransformLength(rateIndex);
  const uint32_t half = length / 2;
  const std::vector<int> bandOfSlot = BandOfSlot(rateIndex);
  std::vector<double> cosine(length), sine(length), window(length);
  for (uint32_t n = 0; n < length; ++n) {
    cosine[n] = std::cos(2 * std::numbers::pi * n / length);
    sine[n] = std::sin(2 * std::numbers::pi * n / length);
    window[n] = std::sin(std::numbers::pi * n / length);
  }

  // Frame b covers samples [b N/2, b N/2 + N); the decoder's window applied
  // once more and the overlap of two frames give back the samples
  // (sin² + cos² = 1), except in the first half frame, which overlaps
  // silence.
  std::vector<double> segment(length), packed(length);
  // Stereo samples stay interleaved and pass through the transform as one sequence. The last frame
  // is padded with silence: 1000 samples at N = 256 give 8 frames, starting at 0 to 896. Empty
  // input gives only the header.
  for (uint64_t start = 0; start < samples.size(); start += half) {
    for (uint32_t n = 0; n < length; ++n) {
      const double sample = start + n < samples.size() ? samples[start + n] / 32768.0 : 0.0;
      segment[n] = window[n] * sample;
    }
    for (uint32_t k = 0; k <= half; ++k) {
      double re = 0;
      double im = 0;
      for (uint32_t n = 0; n < length; ++n) {
        const size_t angle = (size_t{k} * n) % length;
        re += segment[n] * cosine[angle];
        im += segment[n] * sine[angle];
      }
      if (k == 0) {
        packed[0] = re;
      } else if (k == half) {
        // The imaginary part is zero at bins 0 and N / 2, which leaves slot 1 free for the Nyquist
        // value.
        packed[1] = re;
      } else {
        packed[2 * k] = re;
        packed[2 * k + 1] = im;
      }
    }

    // Scale value v per band (the decoder multiplies by v / 100), chosen
    // so that the band's largest value codes as at most 2000.
    SATECFrame frame;
    std::array<double, kATECBands> peak{};
    for (uint32_t slot = 0; slot < length; ++slot) {
      if (bandOfSlot[slot] >= 0) {
        peak[bandOfSlot[slot]] = std::max(peak[bandOfSlot[slot]], std::abs(packed[slot]));
      }
    }
    for (int j = 0; j < kATECBands; ++j) {
      // Rounding the scale up keeps the coded peak within 2000: a peak of 2.5 gives ceil(12.5) =
      // 13, and its coefficient is 250 / 0.13, rounded to 1923.
      frame.scales[j] =
          peak[j] == 0 ? 0 : std::max(1, static_cast<int32_t>(std::ceil(peak[j] * 5)));
    }
    frame.coefficients.resize(length);
    for (uint32_t slot = 0; slot < length; ++slot) {
      const int band = bandOfSlot[slot];
      const double scale = band < 0 ? 1.0 : frame.scales[band] / 100.0;
      // A silent band has scale 0 and must not be divided by. The unscaled pair uses 1, so the
      // limit of 2000 does not bind it.
      frame.coefficients[slot] =
          scale == 0 ? 0 : static_cast<int32_t>(std::lround(packed[slot] * 100.0 / scale));
    }
    sound.transformFrames.push_back(std::move(frame));
  }
  WriteATEC(sound);
  return sound;
}

}  // namespace mediawriters
