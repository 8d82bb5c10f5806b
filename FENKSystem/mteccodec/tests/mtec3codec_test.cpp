/*
 * Checks the MTEC3 context reader and decompressor against dictionaries, codes and texts built by
 * the test writers. Many tests turn a blob into a context with FromBlob and hand bits straight to
 * a decompressor through DecompressBits; others read stored contexts through a session's
 * factories, which adds the nibble codec in front of the blob. Bad dictionaries must be refused
 * while the context is read, and bad codes while decoding. The default session is shared by the
 * tests, so the one that changes it must set it back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codecwriters/bitwriter.h"
#include "codecwriters/codeditem.h"
#include "codecwriters/mtec3encoder.h"
#include "codecwriters/nibbleencoder.h"
#include "codecwriters/sampletext.h"
#include "mteccodec/internal/mtec3decodetables.h"
#include "mteccodec/mtec3codeccompressor.h"
#include "mteccodec/mtec3codeccontext.h"
#include "mteccodec/mtec3codecdecompressor.h"
#include "mteccodec/nibblecodeccontext.h"
#include "mteccodec/tests/codecsession.h"
#include "sgcodec/codeccontextfactory.h"
#include "sgcodec/codecexceptions.h"
#include "sgcodec/sgcodec.h"
#include "sgcodec/tests/testcodecs.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/throwsat.h"

namespace mteccodec::tests {
namespace {

using codecwriters::CBitWriter;
using codecwriters::CMtec3Dictionary;
using codecwriters::Mtec3Blob;
using codecwriters::SMtec3BlobFields;
using codecwriters::Utf16Bytes;
using sgcodec::CCODECInvalidContextException;
using sgcodec::CCODECInvalidDataException;
using sgcodec::ICODECContext;
using sgcodec::tests::CByteStream;
using sgutil::TMngPointer;
using testenvironment::ThrowsAt;
using testing::HasSubstr;
using testing::ThrowsMessage;

// The conversion to uint8_t wraps negative chars, so a byte such as 0xFF arrives as 255 whether
// char is signed or not.
std::vector<uint8_t> BlobBytes(const std::string& blob) {
  return std::vector<uint8_t>(blob.begin(), blob.end());
}

TMngPointer<ICODECContext> FromBlob(const std::string& blob) {
  return CMTEC3CODECContext::FromBlob(BlobBytes(blob));
}

// The static_cast checks nothing: the context passed in must really be a CMTEC3CODECContext.
const internal::SMtec3DecodeTables& Tables(const TMngPointer<ICODECContext>& context) {
  return static_cast<const CMTEC3CODECContext&>(*context).GetTables();
}

// Calls Decompress on the bits, padded as the decompressor's contract asks.
struct SDecoded {
  std::string bytes;
  // Counted from the start of the bits, not from the position where decoding began.
  uint32_t bitPosition;
};

// bitPosition must not exceed the number of bits written, or the unsigned subtraction that gives
// the available bits wraps round.
SDecoded DecompressBits(const TMngPointer<ICODECContext>& context, const CBitWriter& bits,
                        uint32_t capacity, uint32_t bitPosition = 0) {
  CMTEC3CODECDecompressor decompressor;
  decompressor.SetContext(context);
  // The decompressor may read 31 bits past the codes. Eight zero bytes cover that, and the bit
  // count passed below leaves them out.
  std::string input = bits.GetBytes() + std::string(8, '\0');
  // The 64 spare bytes are the output extra the decompressor asks for, needed because a string
  // begun below the capacity is written whole.
  std::string output(capacity + 64, '\0');
  uint32_t next = 0;
  const uint32_t written =
      decompressor.Decompress(reinterpret_cast<uint8_t*>(output.data()), capacity,
                              reinterpret_cast<const uint8_t*>(input.data()), bitPosition,
                              static_cast<uint32_t>(bits.GetBitCount()) - bitPosition, next);
  return {output.substr(0, written), next};
}

// Symbol i's string is the one code unit i + 0x100.
std::vector<std::u16string> NumberedStrings(uint32_t first, uint32_t count) {
  // first is a symbol number counted over all groups, so the calls for successive groups have to
  // continue one another: 0, 15, 269, 272.
  std::vector<std::u16string> strings;
  for (uint32_t i = first; i < first + count; ++i) {
    strings.emplace_back(1, static_cast<char16_t>(0x100 + i));
  }
  return strings;
}

// The format's example: increments 4, 8, 1, 1. Group 1 is the 12-bit group;
// the codes of groups 2 and 3 are 13 and 14 bits long. The codes, worked out
// by hand from the order in which they are handed out: group 0 takes 0 to
// 14; group 1 the 12-bit extensions of 15 (15 + 16 j) but the last two,
// 4079 and 4095; group 2 takes 4079, 4095 and 8175; group 3 8191 and 16383.
TEST(Mtec3Codec, DecodesCodesLongerThan12Bits) {
  // The counts use up the code space exactly: 16 - 15 leaves one 4-bit prefix, its 256 extensions
  // less 254 leave two, their 4 extensions less 3 leave one, and both of its 14-bit extensions are
  // taken.
  const CMtec3Dictionary dictionary(
      {4, 8, 1, 1}, {NumberedStrings(0, 15), NumberedStrings(15, 254), NumberedStrings(269, 3),
                     NumberedStrings(272, 2)});
  struct SCode {
    uint32_t symbol;
    uint32_t value;
    uint32_t length;
  };
  // Holds at least the first and last symbol of each group. A longer code keeps its prefix in the
  // low bits and adds the new bits above: 31 is 15 + 16, 4063 is 15 + 16 * 253, 8175 is 4079 +
  // 4096 and 16383 is 8191 + 8192.
  const SCode codes[] = {{0, 0, 4},       {14, 14, 4},     {15, 15, 12},    {16, 31, 12},
                         {268, 4063, 12}, {269, 4079, 13}, {270, 4095, 13}, {271, 8175, 13},
                         {272, 8191, 14}, {273, 16383, 14}};
  const std::string context = dictionary.Context();
  CByteStream stream(context);
  const TMngPointer<ICODECContext> parsed =
      sgcodec::GetContextFactory(&CodecSession())->CreateContext(stream.Get(), 0);
  EXPECT_EQ(Tables(parsed).markerGroup, 1);
  for (const SCode& code : codes) {
    SCOPED_TRACE(code.symbol);
    // The writer hands out the same codes.
    EXPECT_EQ(dictionary.Codes()[code.symbol].value, code.value);
    EXPECT_EQ(dictionary.Codes()[code.symbol].length, code.length);
    CBitWriter bits;
    bits.Write(code.value, code.length);
    bits.Write(0x2A5, 11);  // whatever follows
    // The first string already reaches a capacity of 1 byte, so decoding stops after one code and
    // the new bit position shows that code's length.
    const SDecoded decoded = DecompressBits(parsed, bits, 1);
    EXPECT_EQ(decoded.bytes,
              Utf16Bytes(std::u16string(1, static_cast<char16_t>(0x100 + code.symbol))));
    EXPECT_EQ(decoded.bitPosition, code.length);
  }
}

// The format's example of the smallest dictionary: one group of 1-bit codes.
TEST(Mtec3Codec, DecodesOneBitCodes) {
  const TMngPointer<ICODECContext> context = FromBlob(Mtec3Blob({{1}, {2}, {2}, u"XY"}));
  const auto& lookup = Tables(context).lookup;
  // An entry is the symbol times 16 plus the code length. Only the low bit of x belongs to the
  // code here, so even entries are 1 and odd ones 17.
  for (uint32_t x = 0; x < lookup.size(); ++x) {
    ASSERT_EQ(lookup[x], x % 2 == 0 ? 0u * 16 + 1 : 1u * 16 + 1) << x;
  }
  CBitWriter bits;
  bits.WriteCode("0110");
  // The leftmost character of the code is the first bit read: 0 gives X and 1 gives Y.
  EXPECT_EQ(DecompressBits(context, bits, 100).bytes, Utf16Bytes(u"XYYX"));
  // Output stops at the capacity, and with no bits there is nothing to do.
  EXPECT_EQ(DecompressBits(context, bits, 3).bytes, Utf16Bytes(u"XY"));
  // Starting at bit 4 of 4 leaves no available bits, and the position comes back unchanged.
  const SDecoded none = DecompressBits(context, bits, 100, 4);
  EXPECT_EQ(none.bytes, "");
  EXPECT_EQ(none.bitPosition, 4u);
}

// Strings of several lengths within a group are numbered by length.
TEST(Mtec3Codec, NumbersTheSymbolsOfAGroupByTheLengthOfTheirStrings) {
  // The third list counts the strings of 1, 2, 3 and 4 units: one, two, none and one. That is 1 +
  // 4 + 0 + 4 = 9 units, which is how the joined text below is cut up.
  const TMngPointer<ICODECContext> context = FromBlob(Mtec3Blob({{2},
                                                                 {4},
                                                                 {1, 2, 0, 1},
                                                                 u"a"
                                                                 u"bc"
                                                                 u"de"
                                                                 u"fghi"}));
  const std::u16string expected[] = {u"a", u"bc", u"de", u"fghi"};
  for (uint32_t code = 0; code < 4; ++code) {
    SCOPED_TRACE(code);
    CBitWriter bits;
    bits.Write(code, 2);
    // The last string writes 8 bytes against a capacity of 1, since the capacity decides only
    // whether another code is begun.
    EXPECT_EQ(DecompressBits(context, bits, 1).bytes, Utf16Bytes(expected[code]));
  }
}

TEST(Mtec3Codec, RefusesBlobsThatDescribeNoDictionary) {
  struct SBadBlob {
    const char* name;
    std::string blob;
    // Where the exception must say it was thrown. It tells apart refusals that share one type and
    // message, so a blob turned down by the wrong check fails its case.
    int32_t line;
  };
  // The values add up to 33, the group's symbol count, and 6-bit codes have room for 33 symbols,
  // so it is the number of values that gets this blob refused.
  std::vector<uint16_t> thirtyThree(33, 1);
  const SBadBlob cases[] = {
      {"past 12 bits without a 12-bit group", Mtec3Blob({{5, 8}, {1, 1}, {1, 0, 1}, u"abc"}), 651},
      {"an increment of 2 after the 12-bit group", Mtec3Blob({{4, 8, 2}, {1, 1, 1}, {3}, u"abc"}),
       738},
      {"33 run-length values", Mtec3Blob({{6}, {33}, thirtyThree, u""}), 769},
      {"run-length values beyond the symbols", Mtec3Blob({{2}, {2}, {3}, u"abc"}), 780},
      {"strings too short", Mtec3Blob({{2}, {2}, {2}, u"a"}), 889},
      {"strings too long", Mtec3Blob({{2}, {2}, {2}, u"abc"}), 889},
      {"more symbols than codes", Mtec3Blob({{1}, {3}, {3}, u"abc"}), 889},
      {"25 groups",
       Mtec3Blob({{12, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                  std::vector<uint16_t>(25, 0),
                  {},
                  u""}),
       889},
      {"no end of the increments", std::string("\x01\x02", 2), 889},
      {"no counts", std::string("\x01\x00", 2), 889},
      {"empty", std::string(), 889},
  };
  for (const SBadBlob& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT([&] { FromBlob(c.blob); },
                ThrowsAt<CCODECInvalidContextException>(u"mtec3codec", c.line));
    EXPECT_THAT([&] { FromBlob(c.blob); }, ThrowsMessage<CCODECInvalidContextException>(
                                               HasSubstr("The codec context is invalid.")));
  }
}

// Every proper prefix of a blob, and the stored context cut anywhere, are
// refused.
TEST(Mtec3Codec, RefusesCutContexts) {
  const std::u16string text = codecwriters::SampleText(3000, 11);
  const CMtec3Dictionary dictionary = CMtec3Dictionary::FitTo(text, 50);
  const std::string blob = dictionary.Blob();
  // Starts with the empty blob and stops one byte short of the whole one, which is valid.
  for (size_t length = 0; length < blob.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_THROW(FromBlob(blob.substr(0, length)), CCODECInvalidContextException);
  }
  const std::string context = dictionary.Context();
  for (size_t length = 0; length < context.size(); ++length) {
    SCOPED_TRACE(length);
    CByteStream stream(context.substr(0, length));
    // The cut may fall in the codec number or in the compressed blob, and which reader notices it
    // can differ, so only the common base of the exceptions is expected.
    EXPECT_THROW(sgcodec::GetContextFactory(&CodecSession())->CreateContext(stream.Get(), 0),
                 sgutil::CException);
  }
}

TEST(Mtec3Codec, RefusesCodesThatSelectNoSymbol) {
  // Three 2-bit codes: 3 is none of them.
  const TMngPointer<ICODECContext> incomplete = FromBlob(Mtec3Blob({{2}, {3}, {3}, u"abc"}));
  CBitWriter unassigned;
  unassigned.Write(3, 2);
  EXPECT_THAT([&] { DecompressBits(incomplete, unassigned, 10); },
              ThrowsMessage<CCODECInvalidDataException>(HasSubstr("The codec data is invalid.")));

  // 4095 12-bit codes and one 13-bit code (4095): 8191 runs past the last
  // group.
  std::u16string strings;
  // Symbol i has the string i + 1, so symbol 4095, the only one with a 13-bit code, stands for the
  // unit 0x1000.
  for (uint32_t i = 0; i < 4096; ++i) strings += static_cast<char16_t>(i + 1);
  const TMngPointer<ICODECContext> longCodes =
      FromBlob(Mtec3Blob({{12, 1}, {4095, 1}, {4095, 1}, strings}));
  CBitWriter last;
  // The 12-bit codes 0 to 4094 are taken, which leaves the prefix 4095. Its two extensions are
  // 4095 and 4095 + 4096 = 8191, and the single symbol of the second group gets the first of them.
  last.Write(4095, 13);
  EXPECT_EQ(DecompressBits(longCodes, last, 1).bytes, Utf16Bytes(u"\x1000"));
  CBitWriter past;
  past.Write(8191, 13);
  EXPECT_THROW(DecompressBits(longCodes, past, 1), CCODECInvalidDataException);

  // A context without any symbol decodes no code.
  const TMngPointer<ICODECContext> empty = FromBlob(Mtec3Blob({{}, {}, {}, u""}));
  // The same two bits as above serve here: with no symbol at all, no bit pattern can be a code.
  EXPECT_THROW(DecompressBits(empty, unassigned, 10), CCODECInvalidDataException);
}

// Random code layouts: every symbol's code, as the writer hands it out,
// decodes to the symbol's string and takes exactly its length.
TEST(Mtec3Codec, DecodesEveryCodeOfRandomLayouts) {
  // The fixed seed gives the same 60 layouts in each run, so a failure can be repeated.
  std::mt19937 random(17);
  int layouts = 0;
  while (layouts < 60) {
    std::vector<uint8_t> increments;
    std::vector<uint32_t> counts;
    // Codes of the current width that no symbol has taken and that longer codes may extend. At
    // width 0 this is the one empty prefix.
    uint64_t left = 1;
    uint32_t width = 0;
    const uint32_t longest = 1 + random() % 25;
    // The limit of 24 groups matters: steps of 1 up to 25 bits would make 25 groups, which the
    // context reader refuses.
    while (width < longest && increments.size() < 24) {
      // A layout longer than 12 bits needs a group that ends at exactly 12, and increments of 1
      // after it. Below 12 the step is therefore capped at the bits still missing: at width 9 it
      // is 1 to 3.
      uint32_t increment = width >= 12 ? 1 : 1 + random() % std::min<uint32_t>(6, 12 - width);
      if (width + increment > longest) increment = longest - width;
      if (width < 12 && width + increment > 12) increment = 12 - width;
      increments.push_back(static_cast<uint8_t>(increment));
      width += increment;
      // Each unused code splits into 2^increment longer ones. With 1 left and an increment of 4
      // there are 16; keeping 1 gives the group 15 symbols and leaves 1 for the next. When nothing
      // is left, the later groups are empty.
      const uint64_t listed = left << increment;
      const uint64_t keep = std::min<uint64_t>(listed, random() % 40);
      // The cap of 3000 keeps the dictionaries small; codes above it simply stay unused and pass
      // to the next group.
      counts.push_back(static_cast<uint32_t>(std::min<uint64_t>(listed - keep, 3000)));
      left = listed - counts.back();
    }
    std::vector<std::vector<std::u16string>> groups;
    uint32_t symbol = 0;
    for (const uint32_t count : counts) {
      std::vector<std::u16string> group;
      for (uint32_t i = 0; i < count; ++i, ++symbol) {
        // The lengths cycle through 1, 2 and 3 units, but a group's symbols are numbered by
        // length. The check below therefore takes its expected strings from the dictionary and not
        // from this order.
        group.push_back(std::u16string(1 + symbol % 3, static_cast<char16_t>(0x4E00 + symbol)));
      }
      groups.push_back(group);
    }
    const CMtec3Dictionary dictionary(increments, groups);
    ++layouts;
    SCOPED_TRACE(layouts);
    const TMngPointer<ICODECContext> context = FromBlob(dictionary.Blob());
    // Takes each of the first 500 symbols, then steps of 2 from 500, of 3 from 1000 and so on, so
    // large dictionaries are sampled.
    for (size_t s = 0; s < dictionary.Codes().size(); s += 1 + s / 500) {
      CBitWriter bits;
      bits.Write(dictionary.Codes()[s].value, dictionary.Codes()[s].length);
      // Random bits after the code must change neither the string nor the length taken.
      bits.Write(random(), 25);
      const SDecoded decoded = DecompressBits(context, bits, 1);
      ASSERT_EQ(decoded.bytes, Utf16Bytes(dictionary.Strings()[s])) << s;
      ASSERT_EQ(decoded.bitPosition, dictionary.Codes()[s].length) << s;
    }
  }
}

// Units run from 0 to range - 1, so range must not be 0 and 65536 covers every unit, zero and
// unpaired surrogates included. A small range gives a text of few distinct units.
std::u16string RandomUnits(size_t count, uint32_t seed, uint32_t range) {
  std::mt19937 random(seed);
  std::u16string units(count, u'\0');
  for (char16_t& unit : units) unit = static_cast<char16_t>(random() % range);
  return units;
}

// Texts coded by the writer come back whole through the session's factories
// and the stream adapter.
TEST(Mtec3Codec, DecodesWhatTheWriterWrites) {
  const std::pair<const char*, std::u16string> texts[] = {
      {"text", codecwriters::SampleText(150000, 1)},
      {"short text", codecwriters::SampleText(3, 2)},
      {"one unit", u"x"},
      {"empty", u""},
      {"random units", RandomUnits(60000, 3, 65536)},
      {"few units", RandomUnits(30000, 4, 3)},
  };
  for (const auto& [name, text] : texts) {
    SCOPED_TRACE(name);
    const CMtec3Dictionary dictionary = CMtec3Dictionary::FitTo(text);
    const std::string context = dictionary.Context();
    // The two leading bytes put the context at offset 2, and the item starts right after the
    // context.
    const std::string file = "ab" + context + dictionary.Encode(text);
    EXPECT_EQ(DecodeThroughSession(file, 2, static_cast<uint32_t>(2 + context.size())),
              Utf16Bytes(text));
  }
}

// An item whose compressed length leaves out the last bit of its last code,
// the bit itself still stored in the item's last byte: the code is read
// whole, as the codec's extra bits allow, and the text comes out complete.
TEST(Mtec3Codec, ReadsAnItemWhoseLengthUndercountsItsLastCode) {
  const std::u16string text = codecwriters::SampleText(500, 6);
  const CMtec3Dictionary dictionary = CMtec3Dictionary::FitTo(text);
  const CBitWriter bits = dictionary.EncodeBits(text);
  const uint64_t bytes = text.size() * 2;
  const unsigned widthCode = codecwriters::ChooseWidthCode(bits.GetBitCount(), bytes);
  // Width code 15 means fields of 24 bits; any other code means its value plus 7, so 3 gives 10
  // bits. Both length fields of the header use this width.
  const unsigned width = widthCode == 15 ? 24 : widthCode + 7;
  CBitWriter item;
  item.Write(widthCode, 4);
  // States one bit fewer than the codes take, while Append below still stores them all.
  item.Write(bits.GetBitCount() - 1, width);
  item.Write(bytes, width);
  item.Append(bits);
  // With 801 bits stored, the stated end would be bit 800, the end of byte 100, and the last bit
  // would stand alone in byte 101. Any other remainder keeps it in a byte that the stated length
  // reaches.
  ASSERT_NE(item.GetBitCount() % 8, 1u) << "the left-out bit would lie in a byte of its own";
  const std::string context = dictionary.Context();
  EXPECT_EQ(
      DecodeThroughSession(context + item.GetBytes(), 0, static_cast<uint32_t>(context.size())),
      Utf16Bytes(text));
}

TEST(Mtec3Codec, TakesOnlyItsOwnContexts) {
  CByteStream stream(codecwriters::NibbleContext("abcd"));
  const TMngPointer<ICODECContext> nibble =
      sgcodec::GetContextFactory(&CodecSession())->CreateContext(stream.Get(), 0);
  CMTEC3CODECDecompressor decompressor;
  EXPECT_THAT([&] { decompressor.SetContext(nibble); },
              ThrowsAt<CCODECInvalidContextException>(u"mtec3codec", 1252));
  // Asked after the refused SetContext: the requirements are the same without a context. Input is
  // counted in bits and output in bytes.
  uint32_t inputGranule = 0, inputExtra = 0, outputGranule = 0, outputExtra = 0;
  decompressor.GetBufferRequirements(inputGranule, inputExtra, outputGranule, outputExtra);
  EXPECT_EQ(inputGranule, 1u);
  EXPECT_EQ(inputExtra, 31u);
  EXPECT_EQ(outputGranule, 2u);
  EXPECT_EQ(outputExtra, 64u);
}

TEST(Mtec3Codec, CannotCompress) {
  // The context is a valid one, so what is refused is compression itself.
  const TMngPointer<ICODECContext> context = FromBlob(Mtec3Blob({{1}, {2}, {2}, u"XY"}));
  EXPECT_THAT([&] { CMTEC3CODECCompressorCreator().CreateCompressor(context); },
              ThrowsAt<sgutil::CNotSupportedException>(u"mtec3codec", 1387));
  EXPECT_THAT([&] { CMTEC3CODECCompressorCreator().CreateCompressor(context); },
              ThrowsMessage<sgutil::CNotSupportedException>(HasSubstr("CMTEC3CODECCompressor")));
}

// A context read through a session's factory reads its blob through that
// session's factories; the creator asked without a session takes the default
// session's.
TEST(Mtec3Codec, ReadsItsBlobThroughTheCallersSession) {
  sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
  sgutil::CSession* other = sessions.GetSession(u"mtec3 other session");
  sgutil::CSession* bare = sessions.GetSession(u"mtec3 session without codecs");
  ASSERT_TRUE(sgcodec::InitializeCodecServices(u"", other));
  const std::string context = CMtec3Dictionary({1}, {{u"X", u"Y"}}).Context();
  CByteStream stream(context);

  // With a default session that has no codec services, the first read can succeed only if the
  // nested blob is read through other. The creator called without a session falls back to the
  // default and throws.
  sessions.SetDefaultSession(bare);
  EXPECT_EQ(sgcodec::GetContextFactory(other)->CreateContext(stream.Get(), 0)->GetID(), 2000);
  EXPECT_THROW(CMTEC3CODECContextCreator().CreateContext(stream.Get(), 0),
               sgcodec::CSGCODECSessionNotFoundException);
  // Has to be set back, since later tests rely on the codec session being the default. The same
  // stream can be read again because each call names offset 0.
  sessions.SetDefaultSession(&CodecSession());
  EXPECT_EQ(CMTEC3CODECContextCreator().CreateContext(stream.Get(), 0)->GetID(), 2000);
  EXPECT_TRUE(sgcodec::ReleaseCodecServices(other));
}

// A context whose blob is stored as an MTEC3 context again, and so on, is
// refused after a few levels instead of recursing without end.
TEST(Mtec3Codec, RefusesContextsNestedWithoutEnd) {
  std::string nested;
  // Each codec number opens a context whose blob is in turn the context that starts at the next
  // number, so reading the first one would descend through all 5000.
  for (int i = 0; i < 5000; ++i) nested += codecwriters::CodecNumberBytes(2000);
  CByteStream stream(nested);
  EXPECT_THROW(sgcodec::GetContextFactory(&CodecSession())->CreateContext(stream.Get(), 0),
               CCODECInvalidContextException);
}

}  // namespace
}  // namespace mteccodec::tests
