/*
 * These tests hold two small adapters to exact results: a source that reads bits from a memory
 * stream, and a sink that writes 16-bit samples into a caller's array. The first test spells the
 * data out as a list of single bits and rebuilds from it the bytes that each read must give. The
 * second fills the sink up to its last sample, then checks that ranges reaching beyond it throw
 * and leave the array alone.
 */
#include "sgmmutil/streambitsource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sgmmutil/pcmbuffersink.h"
#include "sgutil/streams/memstream.h"

namespace {

using sgmmutil::CPCMBufferSink;
using sgmmutil::CPCMBufferSinkBufferNotLargeEnoughException;
using sgmmutil::CStreamBitSource;

// The bits of the data in reading order, compared with what the source
// delivers for a sequence of reads that cross byte boundaries and the end.
TEST(StreamBitSourceTest, DeliversTheBitsInOrderMostSignificantFirst) {
  std::string data = "\xA5\x3C\xFF\x01\x80\x7E\x5A";
  std::vector<int> model;
  for (const char byte : data) {
    for (int bit = 7; bit >= 0; --bit) model.push_back((static_cast<uint8_t>(byte) >> bit) & 1);
  }
  // The data has 56 bits. In the second sequence the first five reads take 33, so the read of 30
  // gets the remaining 23 and the read of 5 gets none.
  const std::vector<std::vector<uint16_t>> sequences = {
      {8, 8, 8, 8, 8, 8, 8, 8},  // aligned, then past the end
      {3, 13, 1, 7, 9, 30, 5},   // unaligned, the last read ends part way
      {64},                      // more than the data in one read
      {0, 56, 1},
  };
  for (const std::vector<uint16_t>& reads : sequences) {
    SCOPED_TRACE(testing::PrintToString(reads));
    sgutil::TMemStream<char> stream(data.data(), static_cast<uint32_t>(data.size()));
    stream.SetLength(static_cast<uint32_t>(data.size()));
    CStreamBitSource source(stream);
    size_t position = 0;
    for (const uint16_t count : reads) {
      // One byte more than the read needs, all preset to 0xEE, so that both a stray write and a
      // byte left unfilled show up.
      std::vector<uint8_t> buffer((count + 7) / 8 + 1, 0xEE);
      const uint16_t delivered = source.ReadBits(buffer.data(), count);
      const size_t expected = std::min<size_t>(count, model.size() - position);
      ASSERT_EQ(delivered, expected);
      for (size_t i = 0; i < size_t{count + 7u} / 8; ++i) {
        uint8_t byte = 0;
        for (size_t bit = 0; bit < 8; ++bit) {
          const size_t index = i * 8 + bit;
          // Bits are packed from the top of each byte, and those not delivered must read as zero.
          // The first 3 bits of 0xA5 give 0xA0; when 23 of 30 bits arrive, the fourth byte must be
          // 0 rather than 0xEE.
          if (index < delivered) byte |= static_cast<uint8_t>(model[position + index] << (7 - bit));
        }
        EXPECT_EQ(buffer[i], byte) << "byte " << i;
      }
      EXPECT_EQ(buffer[(count + 7) / 8], 0xEE) << "wrote past the bytes asked for";
      position += delivered;
    }
  }
}

TEST(PCMBufferSinkTest, WritesWithinTheCapacityAndRefusesPastIt) {
  std::vector<int16_t> buffer(8, 0);
  CPCMBufferSink sink(buffer.data(), 8);
  const int16_t samples[] = {1, -2, 3};
  // Positions count samples: 5 + 3 is exactly the capacity of 8, so this write must still succeed.
  sink.Write(5, samples, 3);
  EXPECT_EQ(buffer, (std::vector<int16_t>{0, 0, 0, 0, 0, 1, -2, 3}));

  const uint32_t huge = std::numeric_limits<uint32_t>::max();
  // An empty write is refused too when it starts past the end (9 of 8). The last two pairs wrap in
  // 32 bits, to 1 and 0, so a check on a 32-bit sum would let them through.
  for (const auto& [position, count] :
       std::vector<std::pair<uint32_t, uint32_t>>{{6, 3}, {9, 0}, {huge, 2}, {1, huge}}) {
    SCOPED_TRACE(testing::Message() << position << " + " << count);
    EXPECT_THAT([&] { sink.Write(position, samples, count); },
                testing::Throws<CPCMBufferSinkBufferNotLargeEnoughException>(testing::AllOf(
                    testing::Property(&sgutil::CException::GetSourceFile,
                                      std::u16string(u"pcmbuffersourcesink")),
                    testing::Property(
                        &sgutil::CException::what,
                        testing::HasSubstr("The buffer is not large enough to sink the data.")))));
  }
  // A refused write stores nothing, not even the part that fits: 6 + 3 had room for two samples.
  EXPECT_EQ(buffer, (std::vector<int16_t>{0, 0, 0, 0, 0, 1, -2, 3}));
}

}  // namespace
