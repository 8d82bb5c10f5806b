#include "sgcodec/decompressorstreamadapter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codecwriters/bitwriter.h"
#include "codecwriters/codeditem.h"
#include "sgcodec/codecexceptions.h"
#include "sgcodec/codecheader.h"
#include "sgcodec/tests/testcodecs.h"
#include "sgutil/streams/streamexceptions.h"
#include "testenvironment/throwsat.h"

namespace sgcodec::tests {
namespace {

using codecwriters::CBitWriter;
using codecwriters::MakeCodedItem;
using testenvironment::ThrowsAt;
using testing::HasSubstr;
using testing::ThrowsMessage;

std::string RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// A coded item for the copy codec: the plain bytes, padded to whole steps
// of unit bytes. With shortBy, the compressed length leaves out that many
// of the padding's last bits, as a length that undercounts the last code.
std::string CopyItem(const std::string& plain, uint32_t unit, int widthCode = -1,
                     uint32_t shortBy = 0) {
  CBitWriter bits;
  bits.WriteBytes(plain);
  for (size_t i = plain.size(); i % unit != 0; ++i) bits.Write(0xEE, 8);
  CBitWriter shortened;
  const std::string bytes = bits.GetBytes();
  shortened.WriteBytes(std::string_view(bytes).substr(0, bytes.size() - (shortBy + 7) / 8));
  if (shortBy % 8 != 0) shortened.Write(0xEE, 8 - shortBy % 8);
  return MakeCodedItem(shortened, plain.size(), widthCode);
}

std::string ReadAll(CCODECDecompressorStreamAdapter& adapter, uint32_t chunk) {
  std::string out;
  std::string buffer(chunk, '\0');
  while (uint32_t n = adapter.ReadBytes(buffer.data(), chunk)) out.append(buffer.data(), n);
  return out;
}

struct SAdapterCase {
  uint32_t length;
  uint32_t unit;
  uint32_t itemStart;
  int widthCode;         // -1: the narrowest
  uint32_t shortBy = 0;  // bits of padding the compressed length leaves out
};

class AdapterRoundTrip : public testing::TestWithParam<SAdapterCase> {};

// Reading forward in chunks of several sizes, and reading at random
// positions forward and backward, give the plain bytes.
TEST_P(AdapterRoundTrip, ReadsTheItemFromAnyPosition) {
  const SAdapterCase param = GetParam();
  const std::string plain = RandomBytes(param.length, param.length);
  const std::string file = std::string(param.itemStart, 'x') +
                           CopyItem(plain, param.unit, param.widthCode, param.shortBy) + "tail";
  CByteStream source(file);
  CCopyDecompressor decompressor(param.unit);
  CCODECDecompressorStreamAdapter adapter(decompressor, source.Get(), param.itemStart);
  ASSERT_EQ(adapter.GetLength(), plain.size());

  for (const uint32_t chunk : {1u, 7u, 4096u, 100000u}) {
    SCOPED_TRACE(chunk);
    adapter.Seek(0, sgutil::kSeekFromBegin);
    EXPECT_EQ(ReadAll(adapter, chunk), plain);
    EXPECT_EQ(adapter.GetPosition(), plain.size());
  }

  std::mt19937 random(7);
  std::string buffer(9000, '\0');
  for (int i = 0; i < 200 && !plain.empty(); ++i) {
    const uint32_t position = random() % plain.size();
    const uint32_t count = random() % 9000;
    adapter.Seek(static_cast<int32_t>(position), sgutil::kSeekFromBegin);
    const uint32_t read = adapter.ReadBytes(buffer.data(), count);
    ASSERT_EQ(read, std::min<size_t>(count, plain.size() - position));
    ASSERT_EQ(buffer.substr(0, read), plain.substr(position, read)) << position;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, AdapterRoundTrip,
    testing::Values(SAdapterCase{0, 3, 0, -1}, SAdapterCase{1, 3, 0, -1},
                    SAdapterCase{4095, 3, 5, -1}, SAdapterCase{4096, 3, 0, -1},
                    SAdapterCase{4097, 3, 1, 15}, SAdapterCase{12289, 3, 3, -1},
                    SAdapterCase{100000, 3, 0, -1}, SAdapterCase{100000, 1, 11, 15},
                    SAdapterCase{70001, 5, 2, -1},
                    // The last code runs up to 23 bits
                    // past the compressed length.
                    SAdapterCase{10000, 3, 1, -1, 5}, SAdapterCase{10002, 5, 0, 15, 23},
                    SAdapterCase{40001, 5, 3, -1, 16}),
    [](const testing::TestParamInfo<SAdapterCase>& info) {
      const SAdapterCase& c = info.param;
      return "Length" + std::to_string(c.length) + "Unit" + std::to_string(c.unit) + "At" +
             std::to_string(c.itemStart) + (c.widthCode < 0 ? "" : "Wide") +
             (c.shortBy == 0 ? "" : "Short" + std::to_string(c.shortBy));
    });

// The overflow of a block's last step belongs to the next block: a byte in
// it, reached by seeking backwards after the whole item was read, comes from
// the earlier block again.
TEST(Adapter, ReadingBackwardsGivesTheBytesReadForwards) {
  const std::string plain = RandomBytes(50000, 3);
  CByteStream source(CopyItem(plain, 5));
  CCopyDecompressor decompressor(5);
  CCODECDecompressorStreamAdapter adapter(decompressor, source.Get(), 0);
  EXPECT_EQ(ReadAll(adapter, 1000), plain);
  char byte = 0;
  for (uint32_t position = static_cast<uint32_t>(plain.size()); position-- > 0;) {
    adapter.Seek(static_cast<int32_t>(position), sgutil::kSeekFromBegin);
    ASSERT_EQ(adapter.ReadBytes(&byte, 1), 1u);
    ASSERT_EQ(byte, plain[position]) << position;
  }
}

// A codec with a 1-bit input granule, 31 extra bits, 2-byte output granule
// and 64 extra bytes reads windows of 32737 bits and decodes blocks of 4096
// bytes.
TEST(Adapter, FineGrainedCodecsGetWindowsOf32737BitsAndBlocksOf4096Bytes) {
  const std::string plain = RandomBytes(20000, 5);
  CByteStream source(CopyItem(plain, 2, 15));
  class CFineCopy : public CCopyDecompressor {
   public:
    CFineCopy() : CCopyDecompressor(2) {}
    void GetBufferRequirements(uint32_t& inGranule, uint32_t& inExtra, uint32_t& outGranule,
                               uint32_t& outExtra) const override {
      inGranule = 1, inExtra = 31, outGranule = 2, outExtra = 64;
    }
  } decompressor;
  CCODECDecompressorStreamAdapter adapter(decompressor, source.Get(), 0);
  std::string first(10, '\0');
  ASSERT_EQ(adapter.ReadBytes(first.data(), 10), 10u);
  ASSERT_FALSE(decompressor.calls.empty());
  // The header is 2 × 24 + 4 = 52 bits: the window starts at bit 48.
  EXPECT_EQ(decompressor.calls[0].capacity, 4096u);
  EXPECT_EQ(decompressor.calls[0].bitPosition, 4u);
  EXPECT_EQ(decompressor.calls[0].bitPosition + decompressor.calls[0].bitsAvailable, 32737u);
  adapter.Seek(0, sgutil::kSeekFromBegin);
  EXPECT_EQ(ReadAll(adapter, 3000), plain);
}

TEST(Adapter, SeeksWithinTheDecompressedLength) {
  const std::string plain = RandomBytes(100, 1);
  CByteStream source(CopyItem(plain, 3));
  CCopyDecompressor decompressor;
  CCODECDecompressorStreamAdapter adapter(decompressor, source.Get(), 0);
  EXPECT_EQ(adapter.Seek(0, sgutil::kSeekFromEnd), 100u);
  EXPECT_EQ(adapter.Seek(-100, sgutil::kSeekFromEnd), 0u);
  EXPECT_EQ(adapter.Seek(100, sgutil::kSeekFromBegin), 100u);
  EXPECT_EQ(adapter.Seek(-30, sgutil::kSeekFromCurrent), 70u);
  EXPECT_EQ(adapter.Seek(5, 7), 70u);  // another origin changes nothing

  struct SBadSeek {
    int32_t offset;
    int32_t origin;
    int32_t line;
  };
  for (const SBadSeek bad :
       {SBadSeek{1, sgutil::kSeekFromEnd, 529}, SBadSeek{-101, sgutil::kSeekFromEnd, 529},
        SBadSeek{101, sgutil::kSeekFromBegin, 502}, SBadSeek{-1, sgutil::kSeekFromBegin, 502},
        SBadSeek{31, sgutil::kSeekFromCurrent, 517},
        SBadSeek{-71, sgutil::kSeekFromCurrent, 517}}) {
    SCOPED_TRACE(bad.offset);
    EXPECT_THAT(
        [&] { adapter.Seek(bad.offset, bad.origin); },
        ThrowsAt<sgutil::CStreamSeekOutOfBoundsException>(u"decompressorstreamadapter", bad.line));
    EXPECT_EQ(adapter.GetPosition(), 70u);
  }
}

// An item that the source does not hold to its end is refused before any
// decoding; one cut inside its header fails on the header.
TEST(Adapter, RefusesAnItemCutShort) {
  const std::string item = CopyItem(RandomBytes(1000, 2), 3);
  CByteStream whole(item);
  uint32_t compressed = 0;
  uint32_t decompressed = 0;
  const uint32_t headerBytes = (ReadCodecHeader(whole.Get(), 0, compressed, decompressed) + 7) / 8;
  CCopyDecompressor decompressor;
  for (size_t length = 0; length < item.size(); ++length) {
    SCOPED_TRACE(length);
    CByteStream source(item.substr(0, length));
    if (length < headerBytes) {
      EXPECT_THROW(CCODECDecompressorStreamAdapter(decompressor, source.Get(), 0),
                   CCODECInvalidHeaderException);
    } else {
      EXPECT_THAT(
          [&] { CCODECDecompressorStreamAdapter(decompressor, source.Get(), 0); },
          ThrowsMessage<CCODECInvalidDataException>(HasSubstr("CODEC Data Stream Invalid")));
    }
  }
}

// A header that promises more bytes than the data decodes to fails on the
// read that runs out of input, and leaves the position.
TEST(Adapter, DataEndingBeforeTheLengthFailsTheRead) {
  CBitWriter bits;
  bits.WriteBytes(RandomBytes(30, 4));
  CByteStream source(MakeCodedItem(bits, 5000));
  CCopyDecompressor decompressor;
  CCODECDecompressorStreamAdapter adapter(decompressor, source.Get(), 0);
  std::string buffer(100, '\0');
  EXPECT_THAT([&] { adapter.ReadBytes(buffer.data(), 100); },
              ThrowsMessage<CCODECInvalidDataException>(HasSubstr("CODEC Data Stream Invalid")));
  EXPECT_EQ(adapter.GetPosition(), 0u);
}

// A length that leaves out a whole last step fails the last block: a byte
// is still wanted and the next code lies at the end. The blocks before it
// stay readable.
TEST(Adapter, ALengthThatLeavesOutTheLastStepFailsTheRead) {
  const std::string plain = RandomBytes(10000, 6);
  CByteStream source(CopyItem(plain, 3, -1, 24));
  CCopyDecompressor decompressor(3);
  CCODECDecompressorStreamAdapter adapter(decompressor, source.Get(), 0);
  std::string buffer(plain.size(), '\0');
  EXPECT_THAT([&] { adapter.ReadBytes(buffer.data(), 10000); },
              ThrowsAt<CCODECInvalidDataException>(u"decompressorstreamadapter", 699,
                                                   "CODEC Data Stream Invalid"));
  EXPECT_EQ(adapter.GetPosition(), 0u);
  EXPECT_EQ(adapter.ReadBytes(buffer.data(), 8192), 8192u);
  EXPECT_EQ(buffer.substr(0, 8192), plain.substr(0, 8192));
}

// An item of a single bit for a codec whose input granule is one bit: the
// window reaches the bit although it lies 4 bits into the header's last
// byte. The codec reads 8 bits for it, 7 of them past the data's end, which
// its extra bits allow.
TEST(Adapter, AnItemOfOneBitHasAWindowThatHoldsIt) {
  CBitWriter bits;
  bits.Write(1, 1);
  CByteStream source(MakeCodedItem(bits, 1, 1));  // an 8-bit width: a 20-bit header
  CCopyDecompressor decompressor(1);
  CCODECDecompressorStreamAdapter adapter(decompressor, source.Get(), 0);
  char byte = 0;
  ASSERT_EQ(adapter.ReadBytes(&byte, 1), 1u);
  EXPECT_EQ(byte, 1);
  ASSERT_EQ(decompressor.calls.size(), 1u);
  EXPECT_EQ(decompressor.calls[0].bitPosition, 4u);
  EXPECT_EQ(decompressor.calls[0].bitsAvailable, 1u);
}

// A codec that neither writes nor moves on ends the read instead of being
// called for ever; one that claims more than its extra bytes beyond the
// capacity or its extra bits beyond the bits it was given fails it too.
TEST(Adapter, ACodecThatBreaksItsContractFailsTheRead) {
  enum class EFault { kNoProgress, kBytesBeyondItsExtra, kBitsBeyondItsExtra };
  class CFaulty : public CCopyDecompressor {
   public:
    explicit CFaulty(EFault fault) : m_fault(fault) {}
    uint32_t Decompress(uint8_t* output, uint32_t capacity, const uint8_t* input,
                        uint32_t bitPosition, uint32_t bitsAvailable,
                        uint32_t& newBitPosition) override {
      const uint32_t written = CCopyDecompressor::Decompress(output, capacity, input, bitPosition,
                                                             bitsAvailable, newBitPosition);
      uint32_t inExtra = 0;
      uint32_t outExtra = 0;
      uint32_t granule = 0;
      GetBufferRequirements(granule, inExtra, granule, outExtra);
      switch (m_fault) {
        case EFault::kNoProgress:
          newBitPosition = bitPosition;
          return 0;
        case EFault::kBytesBeyondItsExtra:
          return capacity + outExtra + 1;
        case EFault::kBitsBeyondItsExtra:
          newBitPosition = bitPosition + bitsAvailable + inExtra + 1;
          return written;
      }
      return written;
    }

   private:
    EFault m_fault;
  };
  CBitWriter bits;
  bits.WriteBytes(RandomBytes(30, 4));
  const std::string item = MakeCodedItem(bits, 30);
  for (const EFault fault :
       {EFault::kNoProgress, EFault::kBytesBeyondItsExtra, EFault::kBitsBeyondItsExtra}) {
    SCOPED_TRACE(static_cast<int>(fault));
    CByteStream source(item);
    CFaulty decompressor(fault);
    CCODECDecompressorStreamAdapter adapter(decompressor, source.Get(), 0);
    char byte = 0;
    EXPECT_THAT([&] { adapter.ReadBytes(&byte, 1); },
                ThrowsAt<CCODECInvalidDataException>(u"decompressorstreamadapter", 699,
                                                     "CODEC Data Stream Invalid"));
  }
}

}  // namespace
}  // namespace sgcodec::tests
