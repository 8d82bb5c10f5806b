#include "ureformats/occurrences/recorddecoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "codecwriters/bitwriter.h"
#include "librarywriter/bytes.h"
#include "librarywriter/recorddescriptorwriter.h"
#include "librarywriter/streams.h"

namespace ure::tests {
namespace {

using librarywriter::CRecordDescriptorWriter;
using librarywriter::STagGroup;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Loads the descriptor block from a stream, behind a few leading bytes so
// that the position is honoured.
CRecordDecoder Load(const std::string& block) {
  const std::string file = "xyz" + block;
  auto stream = librarywriter::StreamOver(file);
  return CRecordDecoder(*stream, 3);
}

// A window of the record bytes followed by the read-ahead that decoders may
// touch.
std::vector<uint8_t> Window(const std::string& bytes) {
  std::vector<uint8_t> window(bytes.begin(), bytes.end());
  window.resize(window.size() + CRecordDecoder::kWindowBytes + CRecordDecoder::kReadAheadBytes);
  return window;
}

TEST(RecordDecoder, AssignsCanonicalTagsLeastSignificantBitFirst) {
  // Groups (2, 1) and (1, 6): kind 0 has the 2-bit tag 0, kinds 1 to 6 the
  // 3-bit tags 1, 2, 3, 5, 6, 7.
  const CRecordDescriptorWriter writer({{2, 1}, {1, 6}}, std::vector<std::vector<uint32_t>>(7, {4}),
                                       {0});
  EXPECT_EQ(writer.GetTags(), (std::vector<uint32_t>{0, 1, 2, 3, 5, 6, 7}));
  const CRecordDecoder decoder = Load(writer.GetBytes());
  EXPECT_EQ(decoder.GetMaxTagLength(), 3u);
  EXPECT_EQ(decoder.GetKindCount(), 7u);
  const uint32_t expectedKinds[8] = {0, 1, 2, 3, 0, 4, 5, 6};
  for (uint32_t pattern = 0; pattern < 8; ++pattern) {
    SCOPED_TRACE(pattern);
    // The pattern at bit 5 of the window, so that the tag crosses a byte.
    const std::vector<uint8_t> window = Window(librarywriter::U16(pattern << 5));
    uint32_t tagLength = 0;
    uint32_t fieldsWidth = 0;
    EXPECT_EQ(decoder.DecodeTag(window.data(), 5, tagLength, fieldsWidth), expectedKinds[pattern]);
    EXPECT_EQ(tagLength, expectedKinds[pattern] == 0 ? 2u : 3u);
    EXPECT_EQ(fieldsWidth, 4u);
  }
}

// A descriptor block and a record written out byte by byte, so that the
// writer and the decoder cannot share a misreading of the layout: two
// bytes passed over, the body length, then F, K, G, W, the groups, the
// width rows and the 2-byte little-endian bases.
TEST(RecordDecoder, ReadsADescriptorBlockWrittenByHand) {
  const std::string body = std::string("\x02\x07\x02\x02", 4) +  // F, K, G, W
                           std::string("\x02\x01\x01\x06", 4) +  // groups (2, 1), (1, 6)
                           std::string("\x01\x03\x02\x03\x03\x03\x04\x03\x05\x03\x06\x03\x07\x03",
                                       14) +                    // kind k: k + 1 and 3 bits
                           std::string("\x02\x01\x00\x03", 4);  // bases 0x0102, 0x0300
  const std::string block = std::string("\x77\x88\x1A\x00", 4) + body;
  const CRecordDecoder decoder = Load(block);
  EXPECT_EQ(decoder.GetFieldCount(), 2u);
  EXPECT_EQ(decoder.GetKindCount(), 7u);
  EXPECT_EQ(decoder.GetMaxTagLength(), 3u);
  EXPECT_EQ(decoder.GetMaxFieldsWidth(), 10u);

  // A record of kind 5 (3-bit tag 6; fields of 6 and 3 bits holding 42 and
  // 5) from bit 3: bits 3-5 the tag, 6-11 field 0, 12-14 field 1.
  const std::vector<uint8_t> window = Window(std::string("\xB0\x5A", 2));
  uint32_t tagLength = 0;
  uint32_t fieldsWidth = 0;
  const uint32_t kind = decoder.DecodeTag(window.data(), 3, tagLength, fieldsWidth);
  EXPECT_EQ(kind, 5u);
  EXPECT_EQ(tagLength, 3u);
  EXPECT_EQ(fieldsWidth, 9u);
  uint32_t values[2] = {};
  EXPECT_EQ(decoder.DecodeFields(kind, values, window.data(), 3 + tagLength), 9u);
  EXPECT_EQ(values[0], 42u + 0x0102u);
  EXPECT_EQ(values[1], 5u + 0x0300u);

  // The writer makes the same block (its first two bytes aside) and the
  // same record.
  std::vector<std::vector<uint32_t>> widths;
  for (uint32_t k = 0; k < 7; ++k) widths.push_back({k + 1, 3});
  const CRecordDescriptorWriter writer({{2, 1}, {1, 6}}, widths, {0x0102, 0x0300}, 2);
  EXPECT_EQ(writer.GetBytes().substr(2), block.substr(2));
  codecwriters::CBitWriter bits;
  bits.Write(0, 3);
  writer.WriteRecord(bits, 5, {42 + 0x0102, 5 + 0x0300});
  EXPECT_EQ(bits.GetBytes(), std::string("\xB0\x5A", 2));
}

TEST(RecordDecoder, SingleKindHasAnEmptyTag) {
  const CRecordDecoder decoder =
      Load(CRecordDescriptorWriter({{0, 1}}, {{3, 5}}, {0, 0}).GetBytes());
  EXPECT_EQ(decoder.GetMaxTagLength(), 0u);
  codecwriters::CBitWriter bits;
  bits.Write(0, 6);
  bits.Write(5, 3);
  bits.Write(17, 5);
  const std::vector<uint8_t> window = Window(bits.GetBytes());
  uint32_t tagLength = 9;
  uint32_t fieldsWidth = 0;
  const uint32_t kind = decoder.DecodeTag(window.data(), 6, tagLength, fieldsWidth);
  EXPECT_EQ(kind, 0u);
  EXPECT_EQ(tagLength, 0u);
  uint32_t values[2] = {};
  EXPECT_EQ(decoder.DecodeFields(kind, values, window.data(), 6), 8u);
  EXPECT_EQ(values[0], 5u);
  EXPECT_EQ(values[1], 17u);
}

TEST(RecordDecoder, AddsBasesAndReadsEmptyAndFullWidthFields) {
  // Field 0 has no bits and yields its base; field 1 is 32 bits wide with a
  // 4-byte base, which wraps as 32-bit arithmetic.
  const CRecordDecoder decoder = Load(
      CRecordDescriptorWriter({{0, 1}}, {{0, 32, 7}}, {0x89ABCDEF, 0xF0000001, 3}, 4).GetBytes());
  codecwriters::CBitWriter bits;
  bits.Write(3, 2);
  bits.Write(0x1FFFFFFF, 32);
  bits.Write(100, 7);
  const std::vector<uint8_t> window = Window(bits.GetBytes());
  uint32_t values[3] = {};
  EXPECT_EQ(decoder.DecodeFields(0, values, window.data(), 2), 39u);
  EXPECT_EQ(values[0], 0x89ABCDEFu);
  EXPECT_EQ(values[1], 0x1FFFFFFFu + 0xF0000001u);
  EXPECT_EQ(values[2], 103u);
}

// Records of random descriptors written at every start bit decode to the
// values written, whichever way the decoder extracts the fields (one 32-
// or 64-bit word, or field by field past 64 bits).
TEST(RecordDecoder, DecodesWhatTheWriterWrote) {
  std::mt19937 random(25117);
  for (int round = 0; round < 200; ++round) {
    const uint32_t fieldCount = 1 + random() % 8;
    const uint32_t extra = random() % 5;
    std::vector<STagGroup> groups{{1 + extra, 1}};
    uint32_t kinds = 1;
    // A prefix tree of (1 + extra) bits for kind 0, then the rest split
    // into 1-bit longer tags.
    const uint32_t rest = (1u << (1 + extra)) - 1;
    groups.push_back({1, 2 * rest});
    kinds += 2 * rest;
    std::vector<std::vector<uint32_t>> widths(kinds);
    std::vector<uint32_t> bases(fieldCount);
    for (uint32_t& base : bases) base = random() % 3 == 0 ? random() : 0;
    for (auto& row : widths) {
      for (uint32_t f = 0; f < fieldCount; ++f) row.push_back(random() % 33);
      // Keep records inside the limit.
      while (true) {
        uint32_t sum = 0;
        for (uint32_t w : row) sum += w;
        if (sum + 2 + extra <= CRecordDecoder::kMaxRecordLength) break;
        row[random() % fieldCount] /= 2;
      }
    }
    const CRecordDescriptorWriter writer(groups, widths, bases, 4);
    const CRecordDecoder decoder = Load(writer.GetBytes());
    const uint32_t kind = random() % kinds;
    std::vector<uint32_t> values;
    for (uint32_t f = 0; f < fieldCount; ++f) {
      const uint32_t w = widths[kind][f];
      // Values the writer can store: field + base within 32 bits.
      const uint64_t field =
          std::min<uint64_t>(uint64_t{random()} & ((uint64_t{1} << w) - 1), 0xFFFFFFFFu - bases[f]);
      values.push_back(static_cast<uint32_t>(field + bases[f]));
    }
    const uint32_t start = random() % 8;
    codecwriters::CBitWriter bits;
    bits.Write(0, start);
    writer.WriteRecord(bits, kind, values);
    const std::vector<uint8_t> window = Window(bits.GetBytes());
    SCOPED_TRACE(round);
    uint32_t tagLength = 0;
    uint32_t fieldsWidth = 0;
    ASSERT_EQ(decoder.DecodeTag(window.data(), start, tagLength, fieldsWidth), kind);
    EXPECT_EQ(tagLength + fieldsWidth, writer.GetRecordLength(kind));
    std::vector<uint32_t> decoded(fieldCount);
    decoder.DecodeFields(kind, decoded.data(), window.data(), start + tagLength);
    EXPECT_EQ(decoded, values);
    // The first fields alone, as the walks read them, each at its offset.
    [&]<uint32_t... N>(std::integer_sequence<uint32_t, N...>) {
      const auto first = [&]<uint32_t n>(std::integral_constant<uint32_t, n>) {
        if (n > fieldCount) return;
        std::vector<uint32_t> some(fieldCount, 0xDEADBEEF);
        decoder.DecodeFirstFields<n>(kind, some.data(), window.data(), start + tagLength);
        EXPECT_TRUE(std::equal(some.begin(), some.begin() + n, values.begin())) << n;
        EXPECT_TRUE(std::all_of(some.begin() + n, some.end(), [](uint32_t v) {
          return v == 0xDEADBEEF;
        })) << n;
      };
      (first(std::integral_constant<uint32_t, N + 1>{}), ...);
    }
    (std::make_integer_sequence<uint32_t, 8>{});
  }
}

TEST(RecordDecoder, RefusesMalformedDescriptors) {
  using Widths = std::vector<std::vector<uint32_t>>;
  struct SCase {
    const char* name;
    std::string block;
    const char* fragment;
  };
  const auto descriptor = [](std::vector<STagGroup> groups, Widths widths, uint32_t baseWidth = 4) {
    const size_t fields = widths.empty() ? 1 : widths[0].size();
    return CRecordDescriptorWriter(std::move(groups), std::move(widths),
                                   std::vector<uint32_t>(fields, 0), baseWidth)
        .GetBytes();
  };
  // The last base byte dropped from the body and from its length.
  std::string shortBody = descriptor({{0, 1}}, {{3, 4}});
  shortBody.pop_back();
  shortBody[2] = static_cast<char>(shortBody[2] - 1);
  std::string longLength = descriptor({{0, 1}}, {{3}});
  longLength[2] = 100;
  const SCase cases[] = {
      {"no kinds", descriptor({}, {}), "no record kinds"},
      {"base width 0", descriptor({{0, 1}}, {{3}}, 0), "bases of 0 bytes"},
      {"base width 5", descriptor({{0, 1}}, {{3}}, 5), "bases of 5 bytes"},
      {"tables past the body", shortBody, "where its tables take"},
      {"body past the stream", longLength, "cut short"},
      {"prefix only", "\x01\x02\x03", "cut short"},
      {"tags short of the kinds", descriptor({{1, 1}}, {{3}, {3}}), "do not fill"},
      {"a prefix that no kind can fill", descriptor({{1, 1}, {1, 1}}, {{3}, {3}}), "do not fit"},
      {"more tags than free", descriptor({{1, 3}}, {{3}, {3}, {3}}), "more tags than are free"},
      {"tags over 25 bits", descriptor({{26, 1}}, {{1}}), "longer than 25 bits"},
      {"a 33-bit field", descriptor({{0, 1}}, {{33}}), "field of 33 bits"},
      {"a 250-bit record",
       descriptor({{1, 2}}, Widths{{32, 32, 32, 32, 32, 32, 32, 25}, std::vector<uint32_t>(8, 1)}),
       "records of 250 bits"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT([&] { Load(c.block); },
                ThrowsMessage<CRecordDescriptorFormatException>(HasSubstr(c.fragment)));
  }
}

TEST(RecordDecoder, RefusesEveryCutDescriptor) {
  const std::string block =
      CRecordDescriptorWriter({{2, 1}, {1, 6}}, std::vector<std::vector<uint32_t>>(7, {4, 9}),
                              {1, 2}, 2)
          .GetBytes();
  for (size_t length = 0; length < block.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_THROW(Load(block.substr(0, length)), CRecordDescriptorFormatException);
  }
  EXPECT_NO_THROW(Load(block));
}

}  // namespace
}  // namespace ure::tests
