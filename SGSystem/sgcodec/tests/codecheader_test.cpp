#include "sgcodec/codecheader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "codecwriters/bitwriter.h"
#include "codecwriters/codeditem.h"
#include "sgcodec/codecexceptions.h"
#include "sgcodec/tests/testcodecs.h"
#include "testenvironment/throwsat.h"

namespace sgcodec::tests {
namespace {

using testenvironment::ThrowsAt;
using testing::HasSubstr;
using testing::ThrowsMessage;

struct SHeaderCase {
  std::string bytes;
  uint32_t position;
  uint32_t headerBits;
  uint32_t compressedBits;
  uint32_t decompressedBytes;
};

TEST(CodecHeader, ReadsTheLengthsInTheWidthTheCodeGives) {
  const SHeaderCase cases[] = {
      // Width code 15: 24-bit fields, 52 bits in all.
      {std::string("\x0F\0\0\0\0\0\0", 7), 0, 52, 0, 0},
      // Width code 0: 7-bit fields. A = 0x55, B = 0x2A, packed from bit 4.
      {std::string("\x50\x55\x01", 3), 0, 18, 0x55, 0x2A},
      // Width code 1 (8 bits) after two bytes of something else.
      {std::string("ab\x31\x42\x05", 5), 2, 20, 0x23, 0x54},
      // Width code 15 with the largest values.
      {std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x0F", 7), 0, 52, 0xFFFFFF, 0xFFFFFF},
  };
  for (const SHeaderCase& c : cases) {
    SCOPED_TRACE(c.headerBits);
    CByteStream stream(c.bytes);
    uint32_t compressed = 1;
    uint32_t decompressed = 1;
    EXPECT_EQ(ReadCodecHeader(stream.Get(), c.position, compressed, decompressed), c.headerBits);
    EXPECT_EQ(compressed, c.compressedBits);
    EXPECT_EQ(decompressed, c.decompressedBytes);
  }
}

// The writer's headers, of every width, read back.
TEST(CodecHeader, ReadsWhatTheWriterWrites) {
  for (int code = 0; code < 16; ++code) {
    SCOPED_TRACE(code);
    const uint32_t width = code == 15 ? 24 : code + 7;
    const uint32_t bytes = (uint32_t{1} << width) - 1;
    codecwriters::CBitWriter data;
    data.Write(0x5A5, 11);
    CByteStream stream(codecwriters::MakeCodedItem(data, bytes, code));
    uint32_t compressed = 0;
    uint32_t decompressed = 0;
    EXPECT_EQ(ReadCodecHeader(stream.Get(), 0, compressed, decompressed), 2 * width + 4);
    EXPECT_EQ(compressed, 11u);
    EXPECT_EQ(decompressed, bytes);
  }
}

TEST(CodecHeader, AHeaderCutShortIsInvalid) {
  struct SShort {
    std::string bytes;
    uint32_t position;
    int32_t line;
  };
  const SShort cases[] = {
      {"", 0, 123},                                // nothing at all
      {"abc", 3, 123},                             // at the end
      {"abc", 9, 123},                             // past the end
      {std::string("\x00\x01", 2), 0, 177},        // width 7 needs 3 bytes
      {std::string("\x0F\0\0\0\0\0", 6), 0, 177},  // width 24 needs 7
  };
  for (const SShort& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    CByteStream stream(c.bytes);
    uint32_t compressed = 0;
    uint32_t decompressed = 0;
    const auto read = [&] { ReadCodecHeader(stream.Get(), c.position, compressed, decompressed); };
    EXPECT_THAT(read, ThrowsAt<CCODECInvalidHeaderException>(u"codecheader", c.line));
    EXPECT_THAT(read, ThrowsMessage<CCODECInvalidHeaderException>(
                          HasSubstr("The CODEC Header information is invalid")));
  }
}

}  // namespace
}  // namespace sgcodec::tests
