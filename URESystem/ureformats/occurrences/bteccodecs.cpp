#include "ureformats/occurrences/bteccodecs.h"

#include <cstring>
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/streams/ibitpackedstream.h"
#include "sgutil/streams/istreambuffer.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

// The longest codes, and how far past the available bits a decoder may look.
constexpr uint32_t kBTEC1MaxBits = 37;
constexpr uint32_t kBTEC2MaxBits = 23;
constexpr uint32_t kInputExtraBits = 32;

// The bits [position, position + count) of the input, count at most 57, bit
// 0 of the result being the first of them. Only the bytes that hold them are
// read.
uint64_t LoadBits(const uint8_t* input, uint32_t position, uint32_t count) {
  const uint8_t* p = input + position / 8;
  const uint32_t shift = position % 8;
  const uint32_t bytes = (shift + count + 7) / 8;
  uint64_t window = 0;
  for (uint32_t i = 0; i < bytes; ++i) window |= uint64_t{p[i]} << (8 * i);
  window >>= shift;
  return count >= 64 ? window : window & ((uint64_t{1} << count) - 1);
}

// The bits of a code that may be looked at: up to the longest code, and no
// further than the extra bits past the available ones.
uint32_t Lookahead(uint32_t maxBits, uint32_t bitsAvailable) {
  return bitsAvailable >= maxBits - kInputExtraBits ? maxBits : bitsAvailable + kInputExtraBits;
}

uint32_t Field(uint64_t x, uint32_t at, uint32_t width) {
  return static_cast<uint32_t>((x >> at) & ((uint64_t{1} << width) - 1));
}

// The value of the BTEC1 code whose first bit is bit 0 of x, and its length.
uint32_t DecodeBTEC1(uint64_t x, uint32_t& length) {
  if ((x & 1) == 0) {
    length = 1;
    return 0;
  }
  if ((x & 2) == 0) {
    length = 6;
    return Field(x, 2, 4) + 1;
  }
  switch ((x >> 2) & 3) {
    case 0:  // 1, 1, 0, 0
      length = 12;
      return Field(x, 4, 8) + 17;
    case 1:  // 1, 1, 1, 0
      length = 16;
      return Field(x, 4, 12) + 273;
    case 2:  // 1, 1, 0, 1, then one more bit
      if ((x & 0x10) == 0) {
        length = 21;
        return Field(x, 5, 16) + 4369;
      }
      length = 29;
      return Field(x, 5, 24) + 1118481;
    default:  // 1, 1, 1, 1, then one more bit
      if ((x & 0x10) == 0) {
        length = 25;
        return Field(x, 5, 20) + 69905;
      }
      length = 37;
      return Field(x, 5, 32);
  }
}

// The classes of BTEC2 after their prefixes of ones: the number of leading
// ones (bit 0 on), whether a further bit selects between two classes, and
// each class's payload.
uint16_t DecodeBTEC2(uint64_t x, uint32_t& length) {
  switch (x & 3) {
    case 0:  // 0, 0
      length = 3;
      return static_cast<uint16_t>(Field(x, 2, 1) + 1);
    case 2:  // 0, 1
      length = 4;
      return static_cast<uint16_t>(Field(x, 2, 2) + 3);
    case 1:  // 1, 0, then one more bit
      if ((x & 4) == 0) {
        length = 5;
        return static_cast<uint16_t>(Field(x, 3, 2) + 7);
      }
      length = 6;
      return static_cast<uint16_t>(Field(x, 3, 3) + 11);
    default:
      break;
  }
  // 1, 1, then two more bits.
  switch ((x >> 2) & 3) {
    case 0:  // 1, 1, 0, 0
      length = 7;
      return static_cast<uint16_t>(Field(x, 4, 3) + 19);
    case 2:  // 1, 1, 0, 1
      length = 7;
      return static_cast<uint16_t>(Field(x, 4, 3) + 27);
    case 1:  // 1, 1, 1, 0
      length = 8;
      return static_cast<uint16_t>(Field(x, 4, 4) + 35);
    default:
      break;
  }
  // Four ones, then up to three more.
  if ((x & 0x10) == 0) {
    length = 10;
    return static_cast<uint16_t>(Field(x, 5, 5) + 51);
  }
  if ((x & 0x20) == 0) {
    length = 12;
    return static_cast<uint16_t>(Field(x, 6, 6) + 83);
  }
  if ((x & 0x40) == 0) {
    length = 15;
    return static_cast<uint16_t>(Field(x, 7, 8) + 147);
  }
  length = 23;
  return static_cast<uint16_t>(Field(x, 7, 16));
}

void GetBTECRequirements(uint32_t outputBytes, uint32_t& inputGranuleBits, uint32_t& inputExtraBits,
                         uint32_t& outputGranuleBytes, uint32_t& outputExtraBytes) {
  inputGranuleBits = 1;
  inputExtraBits = kInputExtraBits;
  outputGranuleBytes = outputBytes;
  outputExtraBytes = 0;
}

// Reads one code of a stream through the decompressor: lookahead bits into
// a buffer (fewer at the end), decoded from bit 0, and the stream moved back
// by the bits that the code did not use.
template <class Value, class Decompressor>
Value ReadValue(sgutil::IRBitPackedStream& stream, uint32_t lookahead, const char16_t* name) {
  uint8_t buffer[8] = {};
  const uint32_t start = stream.GetPosition();
  const uint32_t read = stream.ReadBits(buffer, lookahead);
  Decompressor decompressor;
  uint8_t output[sizeof(Value)];
  uint32_t used = 0;
  decompressor.Decompress(output, sizeof output, buffer, 0, read, used);
  if (used > read) {
    stream.Seek(static_cast<int32_t>(start), sgutil::kSeekFromBegin);
    throw sgutil::CFormatException(
        std::u16string(u"A ") + name + u" code at bit " + Decimal(start) +
            u" runs past the end of its bit stream of " + Decimal(stream.GetLength()) + u" bits.",
        u"bteccodecs", __LINE__);
  }
  // Back over the bits read ahead; read - used is at most the lookahead.
  if (used < read) stream.Seek(-static_cast<int32_t>(read - used), sgutil::kSeekFromCurrent);
  Value value;
  std::memcpy(&value, output, sizeof value);
  return value;
}

}  // namespace

uint32_t CBTEC1CODECDecompressor::Decompress(uint8_t* output, uint32_t /*capacity*/,
                                             const uint8_t* input, uint32_t bitPosition,
                                             uint32_t bitsAvailable, uint32_t& newBitPosition) {
  uint32_t length = 0;
  const uint32_t value =
      DecodeBTEC1(LoadBits(input, bitPosition, Lookahead(kBTEC1MaxBits, bitsAvailable)), length);
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  std::memcpy(output, bytes, sizeof bytes);
  newBitPosition = bitPosition + length;
  return sizeof bytes;
}

void CBTEC1CODECDecompressor::SetContext(const sgutil::TMngPointer<sgcodec::ICODECContext>&) {}

void CBTEC1CODECDecompressor::GetBufferRequirements(uint32_t& inputGranuleBits,
                                                    uint32_t& inputExtraBits,
                                                    uint32_t& outputGranuleBytes,
                                                    uint32_t& outputExtraBytes) const {
  GetBTECRequirements(4, inputGranuleBits, inputExtraBits, outputGranuleBytes, outputExtraBytes);
}

uint32_t CBTEC2CODECDecompressor::Decompress(uint8_t* output, uint32_t /*capacity*/,
                                             const uint8_t* input, uint32_t bitPosition,
                                             uint32_t bitsAvailable, uint32_t& newBitPosition) {
  uint32_t length = 0;
  const uint16_t value =
      DecodeBTEC2(LoadBits(input, bitPosition, Lookahead(kBTEC2MaxBits, bitsAvailable)), length);
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  std::memcpy(output, bytes, sizeof bytes);
  newBitPosition = bitPosition + length;
  return sizeof bytes;
}

void CBTEC2CODECDecompressor::SetContext(const sgutil::TMngPointer<sgcodec::ICODECContext>&) {}

void CBTEC2CODECDecompressor::GetBufferRequirements(uint32_t& inputGranuleBits,
                                                    uint32_t& inputExtraBits,
                                                    uint32_t& outputGranuleBytes,
                                                    uint32_t& outputExtraBytes) const {
  GetBTECRequirements(2, inputGranuleBits, inputExtraBits, outputGranuleBytes, outputExtraBytes);
}

uint32_t ReadBTEC1Value(sgutil::IRBitPackedStream& stream) {
  // 48 bits cover the longest code from any start.
  return ReadValue<uint32_t, CBTEC1CODECDecompressor>(stream, 48, u"BTEC1");
}

uint16_t ReadBTEC2Value(sgutil::IRBitPackedStream& stream) {
  return ReadValue<uint16_t, CBTEC2CODECDecompressor>(stream, 32, u"BTEC2");
}

}  // namespace ure
