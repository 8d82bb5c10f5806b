#include "sgmmutil/internal/atecvaluereader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mediawriters/atecencoder.h"
#include "sgmmutil/streambitsource.h"
#include "sgutil/streams/memstream.h"

namespace {

using mediawriters::CMsbBitWriter;

// Reads frames of the given sizes from the coded bits.
std::vector<std::vector<int32_t>> ReadFrames(const std::string& bits,
                                             const std::vector<uint32_t>& sizes) {
  CMsbBitWriter writer;
  writer.WriteCode(bits);
  std::string bytes = writer.GetBytes();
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
    for (int bit = 7; bit >= 0; --bit) bits.push_back((static_cast<uint8_t>(byte) >> bit) & 1 ? '1' : '0');
  }
  EXPECT_EQ(ReadFrames(bits, {5000}).front(), values);
}

}  // namespace
