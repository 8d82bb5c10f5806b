/*
 * Checks the BTEC1 and BTEC2 codes and the value sequences built on them by encoding with the
 * writer classes and decoding with the readers. The codec tests cover code lengths, reading from a
 * stream and refusal of cut codes. The sequence tests compare decoded items with expected lists,
 * then ask for items and ranges that are not there. The random generators have fixed seeds, so a
 * failure repeats with the same values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codecwriters/bitwriter.h"
#include "librarywriter/btecencoder.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/membitpackedstream.h"
#include "ureformats/occurrences/bteccodecs.h"
#include "ureformats/occurrences/codedvaluesequence.h"
#include "ureformats/publication/publicationfileexceptions.h"

namespace ure::tests {
namespace {

using codecwriters::CBitWriter;
using librarywriter::CValueSequenceWriter;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Decodes one value of the code bits with the decompressor; used is the
// code's length.
template <class Decompressor, class Value>
Value Decode(const CBitWriter& bits, uint32_t start, uint32_t& used) {
  std::string bytes = bits.GetBytes();
  // The padding gives the decompressor bytes to read ahead into, while the bit count passed below
  // still ends at the last written bit.
  bytes.append(8, '\0');
  Decompressor decompressor;
  uint8_t output[4] = {};
  uint32_t end = 0;
  decompressor.Decompress(output, sizeof output, reinterpret_cast<const uint8_t*>(bytes.data()),
                          start, static_cast<uint32_t>(bits.GetBitCount()) - start, end);
  used = end - start;
  Value value;
  // Copies only as many bytes as Value has: all 4 for BTEC1, the first 2 for BTEC2.
  std::memcpy(&value, output, sizeof value);
  return value;
}

TEST(BTECCodecs, CodeLengthsAtTheClassBoundaries) {
  struct SCase {
    uint32_t value;
    uint32_t bits;
  };
  // Pairs of neighbouring values show where the length changes. The class from 1 to 16 has 16
  // values, so 4 of its 6 bits hold the offset; the next, 17 to 272, has 256 values and needs 8 of
  // its 12 bits.
  const SCase btec1[] = {{0, 1},         {1, 6},         {16, 6},         {17, 12},
                         {272, 12},      {273, 16},      {4368, 16},      {4369, 21},
                         {69904, 21},    {69905, 25},    {1118480, 25},   {1118481, 29},
                         {17895696, 29}, {17895697, 37}, {0xFFFFFFFF, 37}};
  for (const SCase& c : btec1) {
    SCOPED_TRACE(c.value);
    // Also from the last bit of a byte, after a prefix of ones.
    for (const uint32_t start : {0u, 7u}) {
      CBitWriter bits;
      // Writes as many one bits as start says: none for 0, seven for 7. The code then begins at
      // bit start.
      bits.Write(0x7F, start);
      librarywriter::WriteBTEC1(bits, c.value);
      uint32_t used = 0;
      EXPECT_EQ((Decode<CBTEC1CODECDecompressor, uint32_t>(bits, start, used)), c.value);
      EXPECT_EQ(used, c.bits);
    }
  }
  // The value 0 has the longest code, 23 bits, like the values from 403 up, because the short
  // classes begin at 1. The neighbours 26 and 27 both take 7 bits.
  const SCase btec2[] = {{1, 3},    {2, 3},    {3, 4},    {6, 4},   {7, 5},     {10, 5},
                         {11, 6},   {18, 6},   {19, 7},   {26, 7},  {27, 7},    {34, 7},
                         {35, 8},   {50, 8},   {51, 10},  {82, 10}, {83, 12},   {146, 12},
                         {147, 15}, {402, 15}, {403, 23}, {0, 23},  {65535, 23}};
  for (const SCase& c : btec2) {
    SCOPED_TRACE(c.value);
    for (const uint32_t start : {0u, 7u}) {
      CBitWriter bits;
      bits.Write(0x7F, start);
      librarywriter::WriteBTEC2(bits, static_cast<uint16_t>(c.value));
      uint32_t used = 0;
      EXPECT_EQ((Decode<CBTEC2CODECDecompressor, uint16_t>(bits, start, used)), c.value);
      EXPECT_EQ(used, c.bits);
    }
  }
}

// Writes the code bits by hand, so the decoder is tested without the encoder. The prefix 10 begins
// the class that starts at 1, and the offset 15 therefore gives 16.
TEST(BTECCodecs, DecodesTheWrittenExamples) {
  CBitWriter bits;
  bits.WriteCode("0");
  uint32_t used = 0;
  EXPECT_EQ((Decode<CBTEC1CODECDecompressor, uint32_t>(bits, 0, used)), 0u);
  EXPECT_EQ(used, 1u);
  CBitWriter sixteen;
  sixteen.WriteCode("10");
  sixteen.Write(15, 4);
  EXPECT_EQ((Decode<CBTEC1CODECDecompressor, uint32_t>(sixteen, 0, used)), 16u);
  EXPECT_EQ(used, 6u);

  CBTEC1CODECDecompressor one;
  CBTEC2CODECDecompressor two;
  uint32_t granule = 0, extra = 0, outGranule = 0, outExtra = 0;
  one.GetBufferRequirements(granule, extra, outGranule, outExtra);
  EXPECT_EQ(std::vector<uint32_t>({granule, extra, outGranule, outExtra}),
            std::vector<uint32_t>({1, 32, 4, 0}));
  two.GetBufferRequirements(granule, extra, outGranule, outExtra);
  EXPECT_EQ(outGranule, 2u);
}

// Mixes both codes in one stream, BTEC1 at even places and BTEC2 at odd ones. A read that left the
// position off by even one bit would spoil the values after it.
TEST(BTECCodecs, StreamReadsLeaveTheStreamAfterEachCode) {
  std::mt19937 random(7);
  std::vector<uint32_t> values;
  CBitWriter bits;
  for (int i = 0; i < 300; ++i) {
    // The random shift spreads the values over many magnitudes, so short and long codes both
    // occur.
    const uint32_t value = random() >> (random() % 32);
    values.push_back(value);
    if (i % 2 == 0) {
      librarywriter::WriteBTEC1(bits, value);
    } else {
      // BTEC2 holds 16 bits, so the expected value is cut to match what is written.
      values.back() &= 0xFFFF;
      librarywriter::WriteBTEC2(bits, static_cast<uint16_t>(values.back()));
    }
  }
  const std::string bytes = bits.GetBytes();
  // The stream ends at the last code's last bit: the last read reads fewer
  // bits ahead than it asks for.
  sgutil::CMemBitPackedStream stream(bytes.data(), static_cast<uint32_t>(bits.GetBitCount()), 0);
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(i % 2 == 0 ? ReadBTEC1Value(stream) : ReadBTEC2Value(stream), values[i]);
  }
  EXPECT_EQ(stream.GetPosition(), stream.GetLength());
}

// A refused read must leave the position at the start of the code, here bit 3, and not part of the
// way through it. An empty stream is refused as well.
TEST(BTECCodecs, ACodeCutByTheStreamsEndIsRefused) {
  CBitWriter bits;
  bits.Write(1, 3);
  librarywriter::WriteBTEC1(bits, 5000);
  const std::string bytes = bits.GetBytes();
  // The 21-bit code ends at bit 24; the stream ends at bit 20.
  sgutil::CMemBitPackedStream stream(bytes.data(), 20, 0);
  stream.Seek(3, sgutil::kSeekFromBegin);
  EXPECT_THAT([&] { ReadBTEC1Value(stream); },
              ThrowsMessage<sgutil::CFormatException>(HasSubstr("runs past the end")));
  EXPECT_EQ(stream.GetPosition(), 3u);
  sgutil::CMemBitPackedStream empty(bytes.data(), 0, 0);
  EXPECT_THROW(ReadBTEC2Value(empty), sgutil::CFormatException);
}

// A sequence over the bits, with its data ending at their end.
struct SSequence {
  // The members are initialized in the order of their declaration: the bytes must exist before the
  // stream that points into them, and the stream before the sequence.
  explicit SSequence(const CBitWriter& bits)
      : bytes(bits.GetBytes()),
        stream(bytes.data(), static_cast<uint32_t>(bits.GetBitCount()), 0),
        sequence(stream, static_cast<uint32_t>(bits.GetBitCount())) {}
  std::string bytes;
  sgutil::CMemBitPackedStream stream;
  CCodedValueSequence sequence;
};

// The comments beside the calls give the values each operation adds. Block offsets count from the
// value before the block, not from each other: after 14, the offsets 0, 5 and 1 give 14, 19 and
// 15. The empty block adds nothing and leaves 153 as the base of the last step.
TEST(CodedValueSequence, DecodesEachOperation) {
  CValueSequenceWriter writer;
  writer.Step(10);                       // 10
  writer.Step(-2);                       // 8
  writer.Step(2);                        // 10
  writer.Run(4);                         // 11 12 13 14
  writer.Repeat(3);                      // 14 14 14
  writer.Block({0, 5, 1}, 3);            // 14 19 15
  // From 15, the code 4 gives 2 more and the code 7 gives 3 less.
  writer.ZigZagBlock({4, 7}, 3);         // 17 12
  // Both codes have 3 above their lowest bit: 6 gives 100 + 3, and 7, whose lowest bit is set,
  // gives 50 more.
  writer.PairBlock(100, 50, {6, 7}, 3);  // 103 153
  writer.Block({}, 3);                   // nothing
  writer.Step(1);                        // 154
  const std::vector<uint32_t> expected = {10, 8,  10, 11, 12, 13, 14,  14,  14,
                                          14, 14, 19, 15, 17, 12, 103, 153, 154};
  for (const bool index : {false, true}) {
    SSequence s(writer.Build(index));
    ASSERT_EQ(s.sequence.GetCount(), expected.size());
    for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s.sequence.Get(i), expected[i]) << i;
  }
}

// Encodes the same 2000 values with several settings of every; each encoding must return the
// original values, read singly or as ranges.
TEST(CodedValueSequence, CheckpointsGiveTheSameValuesAsDecodingFromTheStart) {
  std::mt19937 random(3);
  std::vector<uint32_t> values;
  uint32_t value = 1000;
  for (int i = 0; i < 2000; ++i) {
    switch (random() % 4) {
      case 0:
        value += random() % 7;
        break;
      case 1:
        value -= random() % 5;
        break;
      default:
        ++value;
        break;
    }
    values.push_back(value);
  }
  for (const uint32_t every : {0u, 1u, 5u, 40u}) {
    SCOPED_TRACE(every);
    SSequence s(CValueSequenceWriter::Encode(values, every).Build());
    ASSERT_EQ(s.sequence.GetCount(), values.size());
    // Moves forward by 1 to 9 items at a time, so that reads also begin between the places visited
    // before.
    for (uint32_t i = 0; i < values.size(); i += 1 + random() % 9) {
      ASSERT_EQ(s.sequence.Get(i), values[i]) << i;
    }
    EXPECT_EQ(s.sequence.Get(1999), values[1999]);
    // Ranges decoded in one pass.
    std::vector<uint32_t> range;
    // Covers the whole sequence, a single item, a stretch from the middle and an empty range. The
    // same vector is used throughout, so each call must replace what the last one left.
    for (const auto& [first, count] : {std::pair{0u, 2000u}, {7u, 1u}, {1234u, 300u}, {5u, 0u}}) {
      s.sequence.GetRange(first, count, range);
      EXPECT_EQ(range,
                std::vector<uint32_t>(values.begin() + first, values.begin() + first + count));
    }
    // Items 1990 to 2000 are asked for, and the last that exists is 1999.
    EXPECT_THROW(s.sequence.GetRange(1990, 11, range), CPublicationFileFormatException);
  }
}

// The operations give the items 4, 5 and 6, while the header claims 5. Item 3 is within the
// claimed count but has no data, and item 5 is outside the count, so the two fail with different
// messages.
TEST(CodedValueSequence, RefusesItemsItDoesNotHold) {
  CValueSequenceWriter writer;
  writer.Step(4);
  writer.Run(2);
  // The header claims more items than the operations give.
  writer.SetCount(5);
  SSequence s(writer.Build());
  EXPECT_EQ(s.sequence.Get(2), 6u);
  EXPECT_THAT([&] { s.sequence.Get(3); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr("runs past the end")));
  EXPECT_THAT([&] { s.sequence.Get(5); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr("beyond the sequence")));

  // Checkpoints that point past the sequence.
  CValueSequenceWriter pointing;
  pointing.Step(1);
  pointing.Checkpoint();
  pointing.Step(1);
  CBitWriter bits = pointing.Build();
  SSequence cut(bits);
  EXPECT_EQ(cut.sequence.Get(1), 2u);
  const std::string bytes = bits.GetBytes();
  // The same bytes decode in full above; cut to 10 bits, they must be refused by the constructor,
  // before any item is asked for.
  sgutil::CMemBitPackedStream header(bytes.data(), 10, 0);
  EXPECT_THROW(CCodedValueSequence(header, 10), CPublicationFileFormatException);
}

}  // namespace
}  // namespace ure::tests
