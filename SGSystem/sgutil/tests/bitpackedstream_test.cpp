/*
 * Runs the same bit reads through two implementations, one over plain memory and one over a stream
 * buffer, and compares them with expected values. Small cases use values worked out by hand; wide,
 * unaligned and random ones use ModelValue, which collects bits one at a time. CStreams builds
 * both streams over equal copies of the data, and most tests loop over the pair it returns. A few
 * tests construct a stream directly to check its constructor, its memory bounds or its ownership
 * of the data.
 */
#include "sgutil/streams/bitpackedstream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/membitpackedstream.h"

namespace sgutil::tests {
namespace {

// The bits from `from` on, `count` of them, lowest first: the definition of
// the stream's bit order, bit by bit.
uint64_t ModelValue(const std::vector<uint8_t>& bytes, uint64_t from, uint32_t count) {
  // The caller must keep from + count within the bytes and count at or below 64. For bytes B5 01,
  // from 3 and count 4, the bits are 0, 1, 1, 0 with the lowest first, which gives 6.
  uint64_t value = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t bit = from + i;
    value |= uint64_t{(bytes[bit / 8] >> (bit % 8)) & 1u} << i;
  }
  return value;
}

// Owns the bytes and the buffer behind a stream of either kind.
class CStreams {
 public:
  CStreams(std::vector<uint8_t> bytes, uint32_t bitLength, uint32_t bitOffset)
      // An allocation of the exact size, so that the address sanitizer sees
      // any read past the data.
      : m_memory(std::make_unique<uint8_t[]>(bytes.size())),
        m_text(bytes.begin(), bytes.end()),
        m_buffer(m_text) {
    std::copy(bytes.begin(), bytes.end(), m_memory.get());
    m_mem = std::make_unique<CMemBitPackedStream>(m_memory.get(), bitLength, bitOffset);
    m_source = std::make_unique<CBitPackedStream>(&m_buffer, bitLength, bitOffset);
  }

  // The pointers stay owned by this object and are valid no longer than it is.
  std::vector<IBitPackedStream*> Both() { return {m_mem.get(), m_source.get()}; }

 private:
  // Order matters here: m_buffer is constructed over m_text, so the text comes first. The streams
  // come last and are therefore destroyed before the data they read.
  std::unique_ptr<uint8_t[]> m_memory;
  std::string m_text;
  TBasicStringStreamBuffer<char> m_buffer;
  std::unique_ptr<CMemBitPackedStream> m_mem;
  std::unique_ptr<CBitPackedStream> m_source;
};

const char* Name(IBitPackedStream* stream) {
  return dynamic_cast<CMemBitPackedStream*>(stream) != nullptr ? "memory" : "buffer";
}

TEST(BitPackedStream, ReadsValuesLeastSignificantBitFirst) {
  CStreams streams({0xB5, 0x01}, 16, 0);
  for (IBitPackedStream* stream : streams.Both()) {
    SCOPED_TRACE(Name(stream));
    // The bytes form 0x01B5. Its lowest three bits are 101, or 5, and the next four are 0110, or
    // 6. The last read takes bit 7 of the first byte and bit 0 of the second, both set, which
    // gives 3.
    uint8_t value = 0;
    EXPECT_EQ(stream->Read(value, 3), 3u);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(stream->Read(value, 4), 4u);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(stream->GetPosition(), 7u);
    EXPECT_EQ(stream->Read(value, 2), 2u);
    EXPECT_EQ(value, 3);
  }
}

TEST(BitPackedStream, StartsTheBitOffsetIntoTheBytes) {
  // Position 0 of the stream is bit 3 of the data, and 3 + 13 uses up the 16 bits exactly. Bits 3
  // to 7 of 0xB5 are 0, 1, 1, 0, 1 from the lowest up, so the value is 2 + 4 + 16 = 22.
  CStreams streams({0xB5, 0x01}, 13, 3);
  for (IBitPackedStream* stream : streams.Both()) {
    SCOPED_TRACE(Name(stream));
    uint16_t value = 0;
    EXPECT_EQ(stream->Read(value, 5), 5u);
    EXPECT_EQ(value, 22);
  }
}

TEST(BitPackedStream, ReadsThirtyTwoBitsAcrossFiveBytes) {
  const std::vector<uint8_t> bytes = {0x9C, 0x3A, 0xF1, 0x47, 0xD2, 0x6B};
  CStreams streams(bytes, 48, 0);
  for (IBitPackedStream* stream : streams.Both()) {
    SCOPED_TRACE(Name(stream));
    // Starting at bit 5, 32 bits end at bit 36, so the value needs parts of five bytes and cannot
    // be taken from one 32-bit load.
    stream->Seek(5, kSeekFromBegin);
    uint32_t value = 0;
    EXPECT_EQ(stream->Read(value, 32), 32u);
    EXPECT_EQ(value, ModelValue(bytes, 5, 32));
    stream->Seek(5, kSeekFromBegin);
    // unsigned long is a distinct type from uint32_t and selects another overload, so the read is
    // repeated for it.
    unsigned long wide = 0;
    EXPECT_EQ(stream->Read(wide, 32), 32u);
    EXPECT_EQ(wide, ModelValue(bytes, 5, 32));
  }
}

TEST(BitPackedStream, AllSetByteReadsAs255InBothThirtyTwoBitReads) {
  CStreams streams({0xFF, 0xFF}, 16, 0);
  for (IBitPackedStream* stream : streams.Both()) {
    SCOPED_TRACE(Name(stream));
    // A sign-extended byte would show up here as 0xFFFFFFFF instead of 255.
    uint32_t value = 0;
    stream->Read(value, 8);
    EXPECT_EQ(value, 255u);
    unsigned long wide = 0;
    stream->Read(wide, 8);
    EXPECT_EQ(wide, 255u);
  }
}

TEST(BitPackedStream, CutsAReadToTheBitsLeft) {
  CStreams streams({0xB5, 0x01}, 16, 0);
  for (IBitPackedStream* stream : streams.Both()) {
    SCOPED_TRACE(Name(stream));
    stream->Seek(12, kSeekFromBegin);
    // The preset ones show that Read replaces the whole variable, including the bits above the
    // four it delivers.
    uint16_t value = 0xFFFF;
    EXPECT_EQ(stream->Read(value, 10), 4u);
    EXPECT_EQ(value, 0);  // bits 12 to 15 of 0x01B5
    EXPECT_EQ(stream->GetPosition(), 16u);
    value = 0xFFFF;
    // At the end Read still stores 0 although it returns 0, whereas ReadBits below leaves its
    // destination untouched.
    EXPECT_EQ(stream->Read(value, 10), 0u);
    EXPECT_EQ(value, 0);
    uint8_t bytes[2] = {0xAA, 0xAA};
    EXPECT_EQ(stream->ReadBits(bytes, 16), 0u);
    EXPECT_EQ(bytes[0], 0xAA);
  }
}

TEST(BitPackedStream, SeeksInsideTheBitRangeOnly) {
  CStreams streams({0xB5, 0x01}, 16, 0);
  for (IBitPackedStream* stream : streams.Both()) {
    SCOPED_TRACE(Name(stream));
    EXPECT_EQ(stream->Seek(0, kSeekFromEnd), 16u);
    EXPECT_EQ(stream->Seek(-1, kSeekFromEnd), 15u);
    EXPECT_THROW(stream->Seek(1, kSeekFromEnd), CStreamSeekOutOfBoundsException);
    EXPECT_THROW(stream->Seek(17, kSeekFromBegin), CStreamSeekOutOfBoundsException);
    // From position 15 this would reach -1. The next line checks that none of the three refused
    // seeks moved the position.
    EXPECT_THROW(stream->Seek(-16, kSeekFromCurrent), CStreamSeekOutOfBoundsException);
    EXPECT_EQ(stream->GetPosition(), 15u);
    EXPECT_EQ(stream->Seek(-15, kSeekFromCurrent), 0u);
    EXPECT_EQ(stream->Seek(5, 7), 0u);  // an unknown origin leaves the position
  }
}

TEST(BitPackedStream, ChecksTheBufferHoldsTheBitRange) {
  struct Case {
    uint32_t bitLength;
    uint32_t bitOffset;
    bool fits;
  };
  // Two bytes hold 16 bits, so length plus offset may be at most 16. In the last case that sum is
  // 2^32, which would wrap to 0 in 32 bits and appear to fit.
  for (const Case& c : {Case{16, 0, true}, Case{17, 0, false}, Case{16, 1, false},
                        Case{15, 1, true}, Case{1, 0xFFFFFFFFu, false}}) {
    SCOPED_TRACE(testing::Message() << c.bitLength << " bits at " << c.bitOffset);
    std::string bytes(2, '\0');
    TBasicStringStreamBuffer<char> buffer(bytes);
    if (c.fits) {
      EXPECT_NO_THROW(CBitPackedStream(&buffer, c.bitLength, c.bitOffset));
    } else {
      EXPECT_THROW(CBitPackedStream(&buffer, c.bitLength, c.bitOffset),
                   CBitPackedStreamInvalidBitLengthException);
    }
  }
}

// The address sanitizer fails this test if a read touches the byte after
// the data: the last value of each width ends at the last byte.
TEST(BitPackedStream, ReadsNoByteAfterTheData) {
  for (uint32_t shift = 0; shift < 8; ++shift) {
    for (uint32_t bits = 1; bits <= 32; ++bits) {
      SCOPED_TRACE(testing::Message() << bits << " bits at shift " << shift);
      // Rounds up to whole bytes: shift 7 with 32 bits gives (7 + 32 + 7) / 8 = 5 bytes, while
      // shift 0 with 8 bits gives 1.
      const uint32_t size = (shift + bits + 7) / 8;
      auto data = std::make_unique<uint8_t[]>(size);
      for (uint32_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(0xA5 + 31 * i);
      const std::vector<uint8_t> bytes(data.get(), data.get() + size);
      CMemBitPackedStream stream(data.get(), bits, shift);
      uint32_t value = 0;
      stream.Read(value, bits);
      EXPECT_EQ(value, ModelValue(bytes, shift, bits));
      stream.Seek(0, kSeekFromBegin);
      // Zeroed because short reads fill just the first bytes, yet all four are combined below.
      uint8_t out[4] = {};
      stream.ReadBits(out, bits);
      EXPECT_EQ(out[0] | out[1] << 8 | out[2] << 16 | uint32_t{out[3]} << 24,
                ModelValue(bytes, shift, bits));
    }
  }
}

TEST(BitPackedStream, SharedDataStaysAliveWithTheStream) {
  TMngPointer<uint8_t> data(new uint8_t[2]{0xB5, 0x01},
                            [](void* p) { delete[] static_cast<uint8_t*>(p); });
  CMemBitPackedStream stream(data, 16, 0);
  // Drops the test's own reference, so the array survives only if the stream holds another.
  data.Release();
  uint16_t value = 0;
  EXPECT_EQ(stream.Read(value, 16), 16u);
  EXPECT_EQ(value, 0x01B5);
}

// Random reads of every kind through both streams, against the bit-by-bit
// model, over data whose end is the end of its allocation.
TEST(BitPackedStream, AgreesWithTheModelOnRandomReads) {
  // A fixed seed makes a failing round and step reproducible.
  std::mt19937 random(20240611);
  for (int round = 0; round < 60; ++round) {
    const uint32_t size = 1 + random() % 40;
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    // The offset stays below the size in bits and the length within what is left, possibly 0. With
    // one byte and offset 5 the length is 0 to 3.
    const uint32_t bitOffset = random() % (8 * size);
    const uint32_t bitLength = random() % (8 * size - bitOffset + 1);
    CStreams streams(bytes, bitLength, bitOffset);
    std::vector<IBitPackedStream*> both = streams.Both();
    uint32_t position = 0;
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(testing::Message() << "round " << round << " step " << step);
      // Kinds 0 to 3 are the typed reads, 4 is ReadBits with up to 79 bits, and 5 is a seek that
      // may go exactly to the end.
      const uint32_t kind = random() % 6;
      const uint32_t count = kind == 4 ? random() % 80 : random() % 40;
      if (kind == 5) {
        const uint32_t target = random() % (bitLength + 1);
        for (IBitPackedStream* stream : both) stream->Seek(int32_t(target), kSeekFromBegin);
        position = target;
        continue;
      }
      const uint32_t expectedCount = std::min(count, bitLength - position);
      const uint64_t from = uint64_t{bitOffset} + position;
      for (IBitPackedStream* stream : both) {
        SCOPED_TRACE(Name(stream));
        uint64_t got = 0;
        // A count may exceed the variable's width. The stream still advances by the full count,
        // but the value keeps just the lowest bits: 20 bits read into a uint8_t move the position
        // by 20 and yield the first 8. The unsigned long read also keeps 32 at most.
        uint32_t width = 32;
        uint32_t read = 0;
        if (kind == 0) {
          // Left unset on purpose: Read has to assign it even when no bit is delivered.
          uint8_t v;
          read = stream->Read(v, count);
          got = v;
          width = 8;
        } else if (kind == 1) {
          uint16_t v;
          read = stream->Read(v, count);
          got = v;
          width = 16;
        } else if (kind == 2) {
          uint32_t v;
          read = stream->Read(v, count);
          got = v;
        } else if (kind == 3) {
          unsigned long v;
          read = stream->Read(v, count);
          got = v;
        } else {
          // One spare byte is added and everything is preset to 0xEE, so the byte right after the
          // delivered bits reveals a write that goes too far.
          std::vector<uint8_t> out((count + 7) / 8 + 1, 0xEE);
          read = stream->ReadBits(out.data(), count);
          for (uint32_t k = 0; k < (expectedCount + 7) / 8; ++k) {
            // The last byte may be partial, and comparing it whole demands zeros above its valid
            // bits. With 12 bits delivered, byte 1 holds 4 bits and must be below 16.
            EXPECT_EQ(out[k], ModelValue(bytes, from + 8 * k, std::min(8u, expectedCount - 8 * k)))
                << "byte " << k;
          }
          EXPECT_EQ(out[(expectedCount + 7) / 8], 0xEE);
        }
        EXPECT_EQ(read, expectedCount);
        if (kind < 4) {
          EXPECT_EQ(got, ModelValue(bytes, from, std::min(expectedCount, width)));
        }
        EXPECT_EQ(stream->GetPosition(), position + expectedCount);
      }
      // Advanced after both streams have read, since both are compared from the same start.
      position += expectedCount;
    }
  }
}

TEST(BitPackedStream, ReadsLongBitStringsThroughTheBuffer) {
  std::vector<uint8_t> bytes(10000);
  std::mt19937 random(7);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  // The range skips 3 bits at the front and 5 at the back, leaving 79992 bits or 9999 whole bytes,
  // none of them aligned with the data's bytes.
  const uint32_t bitLength = 8 * 10000 - 3 - 5;
  CStreams streams(bytes, bitLength, 3);
  std::vector<std::vector<uint8_t>> results;
  for (IBitPackedStream* stream : streams.Both()) {
    std::vector<uint8_t> out((bitLength + 7) / 8);
    // The largest count must be cut to the length without wrapping when it is combined with the
    // offset.
    EXPECT_EQ(stream->ReadBits(out.data(), 0xFFFFFFFFu), bitLength);
    results.push_back(out);
  }
  EXPECT_EQ(results[0], results[1]);
  // The streams could agree and both be wrong, so one byte from the middle is also checked against
  // the model.
  EXPECT_EQ(results[0][5000], ModelValue(bytes, 3 + 8 * 5000, 8));
}

}  // namespace
}  // namespace sgutil::tests
