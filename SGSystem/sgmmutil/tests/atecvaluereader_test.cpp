#include "sgmmutil/internal/atecvaluereader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mediawriters/atecencoder.h"
#include "sgmmutil/streambitsource.h"
#include "sgmmutil/tests/portablecode.h"
#include "sgutil/streams/memstream.h"

namespace {

using mediawriters::CMsbBitWriter;

// Reads frames of the given sizes from the bytes.
std::vector<std::vector<int32_t>> ReadFramesOf(std::string bytes,
                                               const std::vector<uint32_t>& sizes) {
  sgutil::TMemStream<char> stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream.SetLength(static_cast<uint32_t>(bytes.size()));
  sgmmutil::CStreamBitSource source(stream);
  sgmmutil::internal::CATECValueReader reader(source);
  std::vector<std::vector<int32_t>> frames;
  for (const uint32_t size : sizes) {
    std::vector<int32_t> values(size, 12345);
    reader.ReadFrame(values.data(), size);
    frames.push_back(values);
  }
  return frames;
}

// Reads frames of the given sizes from the coded bits.
std::vector<std::vector<int32_t>> ReadFrames(const std::string& bits,
                                             const std::vector<uint32_t>& sizes) {
  CMsbBitWriter writer;
  writer.WriteCode(bits);
  return ReadFramesOf(writer.GetBytes(), sizes);
}

// The value code read one bit at a time, every bit past the end 0: the
// model the reader is compared with.
std::vector<std::vector<int32_t>> ReadFramesBitByBit(const std::string& bytes,
                                                     const std::vector<uint32_t>& sizes) {
  size_t at = 0;
  const auto bits = [&](unsigned count) {
    uint32_t value = 0;
    for (; count > 0; --count, ++at) {
      const uint32_t bit = at / 8 < bytes.size() ? (uint8_t(bytes[at / 8]) >> (7 - at % 8)) & 1 : 0;
      value = value << 1 | bit;
    }
    return value;
  };
  std::vector<std::vector<int32_t>> frames;
  for (const uint32_t size : sizes) {
    std::vector<int32_t> values;
    while (values.size() < size) {
      const uint32_t prefix = bits(2);
      if (prefix == 0) {
        values.resize(std::min<size_t>(size, values.size() + bits(4) + 1), 0);
        continue;
      }
      uint32_t magnitude = 0;
      bool negative = false;
      if (prefix == 1) {
        const bool two = bits(1) != 0;
        negative = bits(1) != 0;
        magnitude = two ? 2 + bits(1) : 1;
      } else {
        const uint32_t kind = bits(2);
        negative = bits(1) != 0;
        constexpr unsigned kLongBits[] = {7, 9, 11, 31};
        constexpr uint32_t kLongBase[] = {64, 192, 704, 0};
        magnitude =
            prefix == 2 ? (4u << kind) + bits(2 + kind) : kLongBase[kind] + bits(kLongBits[kind]);
      }
      values.push_back(negative ? -static_cast<int32_t>(magnitude)
                                : static_cast<int32_t>(magnitude));
    }
    frames.push_back(values);
  }
  return frames;
}

struct SCase {
  std::string bits;
  std::vector<uint32_t> sizes;
  std::vector<std::vector<int32_t>> expected;
};

TEST(ATECValueReaderTest, DecodesEveryCodeOfTheTable) {
  const std::string ones31(31, '1');
  const std::vector<SCase> cases = {
      {"01 0 0  01 0 1", {2}, {{1, -1}}},
      {"01 1 0 1", {1}, {{3}}},
      {"01 1 1 0", {1}, {{-2}}},
      {"10 00 1 11", {1}, {{-7}}},
      {"10 01 0 000  10 01 1 111", {2}, {{8, -15}}},
      {"10 10 0 0000  10 10 1 1111", {2}, {{16, -31}}},
      {"10 11 0 00000  10 11 1 11111", {2}, {{32, -63}}},
      {"11 00 0 0000000  11 00 1 1111111", {2}, {{64, -191}}},
      {"11 01 1 000000001", {1}, {{-193}}},
      {"11 01 0 111111111", {1}, {{703}}},
      {"11 10 0 00000000000  11 10 1 11111111111", {2}, {{704, -2751}}},
      {"11 11 1 " + ones31, {1}, {{-2147483647}}},
      {"11 11 0 " + std::string(30, '0') + "1", {1}, {{1}}},
      // Zero runs of 1 and 16; a run longer than the frame ends it, and
      // the next frame starts with the next code.
      {"00 0000  01 0 0  00 1111", {18}, {{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {"00 0101  01 1 0 0", {4, 1}, {{0, 0, 0, 0}, {2}}},
      {"01 0 0  00 1111  01 1 0 1", {2, 1}, {{1, 0}, {3}}},
      // Past the end of the data every bit is 0: one zero per six bits.
      {"01 0 1", {3}, {{-1, 0, 0}}},
      {"11 01 0 1", {2}, {{192 + 256, 0}}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(ReadFrames(c.bits, c.sizes), c.expected);
  }
}

// Frames longer than the reader's block of input, with codes that straddle
// the blocks, against the encoder's own value code.
TEST(ATECValueReaderTest, ReadsLongFramesAcrossItsInputBlocks) {
  std::vector<int32_t> values;
  for (int32_t i = 0; i < 5000; ++i) {
    values.push_back(i % 7 == 0 ? 0 : (i % 2 == 0 ? 1 : -1) * ((i * 7919) % 100000));
  }
  CMsbBitWriter writer;
  mediawriters::WriteATECValues(writer, values);
  std::string bits;
  for (const char byte : writer.GetBytes()) {
    for (int bit = 7; bit >= 0; --bit)
      bits.push_back((static_cast<uint8_t>(byte) >> bit) & 1 ? '1' : '0');
  }
  EXPECT_EQ(ReadFrames(bits, {5000}).front(), values);
}

// Data that ends anywhere, also inside a 31-bit magnitude or in the last
// bytes of a block where no whole eight-byte word is left, reads as the
// model reads it, in the portable reader and in the one for newer
// processors. Short and long codes are mixed so that the long ones fall at
// every place of a word; the data spans more than one block of the reader.
TEST(ATECValueReaderTest, ReadsDataCutAnywhereAsTheModelDoes) {
  std::vector<int32_t> values;
  for (int32_t i = 0; i < 700; ++i) {
    const int32_t sign = i % 2 == 0 ? 1 : -1;
    if (i % 5 == 0) {
      values.push_back(sign * (3000 + i * 2999));  // 31 magnitude bits
    } else if (i % 11 == 0) {
      values.insert(values.end(), i % 19, 0);
    } else {
      values.push_back(sign * (i % 3 == 0 ? i % 1000 : i % 7 + 1));
    }
  }
  CMsbBitWriter writer;
  mediawriters::WriteATECValues(writer, values);
  const std::string bytes = writer.GetBytes();
  ASSERT_GT(bytes.size(), 1024u + 8);
  const std::vector<uint32_t> sizes = {3, 281, 1, static_cast<uint32_t>(values.size()) - 285 + 20};
  for (const bool portable : {false, true}) {
    SCOPED_TRACE(portable ? "portable" : "fast");
    const sgmmutil::testkit::CPortableCodeOnly only(portable);
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      const std::string kept = bytes.substr(0, cut);
      ASSERT_EQ(ReadFramesOf(kept, sizes), ReadFramesBitByBit(kept, sizes));
    }
  }
}

}  // namespace
