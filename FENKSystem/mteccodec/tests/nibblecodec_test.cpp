/*
 * Tests the nibble codec against streams assembled bit by bit and against items made by a test
 * encoder. Hand-written operations go into a CBitWriter, Context puts the codec number and a
 * declared length in front, and Decode runs the result through the codec's own creators and the
 * stream adapter. Expected values are mostly stated as the bytes the operations produce, which
 * Regrouped then turns into final output, so a fault in the operations and one in the regrouping
 * can be told apart. The remaining tests cover refusals, buffer sizes, damaged data and the
 * session's factories.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "codecwriters/bitwriter.h"
#include "codecwriters/codeditem.h"
#include "codecwriters/nibbleencoder.h"
#include "codecwriters/sampletext.h"
#include "mteccodec/nibblecodeccompressor.h"
#include "mteccodec/nibblecodeccontext.h"
#include "mteccodec/nibblecodecdecompressor.h"
#include "mteccodec/tests/codecsession.h"
#include "sgcodec/codecexceptions.h"
#include "sgcodec/tests/testcodecs.h"
#include "testenvironment/throwsat.h"

namespace mteccodec::tests {
namespace {

using codecwriters::CBitWriter;
using sgcodec::CCODECInvalidDataException;
using sgcodec::CCODECInvalidHeaderException;
using sgcodec::tests::CByteStream;
using sgutil::TMngPointer;
using testenvironment::ThrowsAt;
using testing::AnyOf;
using testing::HasSubstr;
using testing::Not;
using testing::Throws;
using testing::ThrowsMessage;

// A nibble context over the bits: codec number, code header, data.
std::string Context(const CBitWriter& bits, uint32_t decompressedBytes) {
  // The declared length is taken from the caller and not checked against the bits, which lets the
  // refusal tests declare lengths that the operations miss or overshoot.
  return codecwriters::CodecNumberBytes(1999) +
         codecwriters::MakeCodedItem(bits, decompressedBytes);
}

// Decodes a nibble context at the start of the bytes through its own
// creators and the stream adapter.
std::string Decode(const std::string& context) {
  // One stream serves both steps: the context is parsed from position 0, then the adapter reads
  // the data from the same stream. A failure may come from either step, so tests of bad data wrap
  // the whole call.
  CByteStream stream(context);
  const TMngPointer<sgcodec::ICODECContext> parsed =
      CNIBBLECODECContextCreator().CreateContext(stream.Get(), 0);
  const TMngPointer<sgcodec::ICODECDecompressor> decompressor =
      CNIBBLECODECDecompressorCreator().CreateDecompressor(parsed);
  sgcodec::CCODECDecompressorStreamAdapter adapter(*decompressor, stream.Get(), 2);
  return ReadAll(adapter);
}

// The regrouping of the decoded bytes into the output, written out here from
// the format's description: quarters a, b, c, d; output bytes 4i .. 4i + 3 are
// (high d, high c), (high a, high b), (low d, low c), (low a, low b).
std::string Regrouped(const std::string& work) {
  // Starting from a copy leaves the last size % 4 bytes where they were. Six bytes give n = 1, so
  // bytes 0 to 3 are regrouped and bytes 4 and 5 stay; fewer than four bytes give n = 0 and come
  // back unchanged.
  std::string out = work;
  const size_t n = work.size() / 4;
  for (size_t i = 0; i < n; ++i) {
    const auto a = static_cast<uint8_t>(work[i]);
    const auto b = static_cast<uint8_t>(work[n + i]);
    const auto c = static_cast<uint8_t>(work[2 * n + i]);
    const auto d = static_cast<uint8_t>(work[3 * n + i]);
    // For 12 34 56 78, a = 12, b = 34, c = 56 and d = 78. The high halves give 75 and 13, the low
    // halves 86 and 24.
    out[4 * i] = static_cast<char>((d >> 4) << 4 | c >> 4);
    out[4 * i + 1] = static_cast<char>((a >> 4) << 4 | b >> 4);
    out[4 * i + 2] = static_cast<char>((d & 15) << 4 | (c & 15));
    out[4 * i + 3] = static_cast<char>((a & 15) << 4 | (b & 15));
  }
  return out;
}

// Literal runs through the format's operations (3 to 18, 19 to 82, 83 to 2130
// bytes, or single bytes).
void WriteLiterals(CBitWriter& bits, std::string_view bytes) {
  while (!bytes.empty()) {
    // Greedy: the longest run is taken first and the rest goes round again. 2131 bytes become one
    // run of 2130 and one single byte; a remainder of two becomes two single-byte operations, as
    // the shortest run holds three.
    const size_t n = std::min<size_t>(bytes.size(), 2130);
    if (n < 3) {
      bits.WriteCode("1010");
      bits.WriteBytes(bytes.substr(0, 1));
      bytes.remove_prefix(1);
      continue;
    }
    if (n <= 18) {
      // Each field holds the length less the smallest one of its form, so the ranges join without
      // gaps: 3 + 15 = 18, 19 + 63 = 82 and 83 + 2047 = 2130.
      bits.WriteCode("01110"), bits.Write(n - 3, 4);
    } else if (n <= 82) {
      bits.WriteCode("1101111"), bits.Write(n - 19, 6);
    } else {
      bits.WriteCode("10111111"), bits.Write(n - 83, 11);
    }
    bits.WriteBytes(bytes.substr(0, n));
    bytes.remove_prefix(n);
  }
}

// The format's own examples.
TEST(NibbleCodec, DecodesTheFormatsExamples) {
  // Regrouping of 12 34 56 78 gives 75 13 86 24; of six bytes, the last two
  // stay.
  EXPECT_EQ(Regrouped("\x12\x34\x56\x78"), "\x75\x13\x86\x24");
  CBitWriter four;
  WriteLiterals(four, "\x12\x34\x56\x78");
  EXPECT_EQ(Decode(Context(four, 4)), "\x75\x13\x86\x24");
  CBitWriter six;
  WriteLiterals(six, "\x12\x34\x56\x78\x9A\xBC");
  EXPECT_EQ(Decode(Context(six, 6)), Regrouped("\x12\x34\x56\x78\x9A\xBC"));
  EXPECT_EQ(Decode(Context(six, 6)).substr(4), "\x9A\xBC");

  // B = 0 decodes nothing.
  EXPECT_EQ(Decode(Context(CBitWriter(), 0)), "");

  // 0 1 0 0 on an empty output emits byte value 0.
  CBitWriter first;
  first.WriteCode("0100");
  EXPECT_EQ(Decode(Context(first, 1)), std::string(1, '\0'));

  // 1 0 1 0 and 0x41 appends 0x41 and puts it in front of the list, whose
  // entry 26 is then 25: 26 dropped out.
  CBitWriter literal;
  literal.WriteCode("1010"), literal.Write(0x41, 8);
  literal.WriteCode("0100");
  // The 4-bit field counts from entry 11, so 15 selects entry 26.
  literal.WriteCode("11010"), literal.Write(15, 4);
  // Three bytes are too few for a group of four, so the expected text is the plain output of the
  // operations.
  EXPECT_EQ(Decode(Context(literal, 3)), "AA\x19");

  // A repeat of the last byte as the very first operation repeats list entry
  // 0 that many times in all.
  CBitWriter repeat;
  // The field counts from 7. Ten equal bytes look the same before and after regrouping, so no call
  // to Regrouped is needed.
  repeat.WriteCode("011011"), repeat.Write(3, 5);  // 7 + 3
  EXPECT_EQ(Decode(Context(repeat, 10)), std::string(10, '\0'));
}

// One row of the operations table. The size of work also serves as the length declared in the
// header, so it must be exactly what write produces. A std::function is needed because one row
// captures a local string.
struct SOperationsCase {
  const char* name;
  std::function<void(CBitWriter&)> write;
  std::string work;  // what the operations produce, before regrouping
};

// The standard fixes the sequence of mt19937, so a seed gives the same bytes on every platform and
// a failure can be repeated. The cast keeps the low eight bits of each number.
std::string Bytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Streams assembled by hand from the format's table of operations.
TEST(NibbleCodec, DecodesEachKindOfOperation) {
  // 6390 is three runs of 2130, so WriteLiterals needs no shorter form, and it leaves enough
  // output for the copy that reaches back 4374 bytes.
  const std::string big = Bytes(6390, 1);
  // In the first row, entries 1, 2 and 10 yield the values 1, 2 and 10 although each use moves an
  // entry to the front: after 1 the list is 1 0 2 ..., after 2 it is 2 1 0 3 ..., and entries
  // further back keep their places.
  const SOperationsCase cases[] = {
      {"list entries 1, 2 and 10",
       [](CBitWriter& b) { b.WriteCode("011010"), b.WriteCode("111010"), b.WriteCode("0111110"); },
       std::string("\x01\x02\x0A", 3)},
      {"literal run", [](CBitWriter& b) { WriteLiterals(b, "hello"); }, "hello"},
      {"copy of 3, short gap",
       [](CBitWriter& b) {
         WriteLiterals(b, "abcdXY");
         // A gap is the distance between the end of the copied bytes and the end of the output, so
         // a copy starts at size - length - gap: 6 - 3 - 3 = 0 here. The first field picks the
         // width of the second, whose value 2 stands for gap 3 because gaps start at 1.
         b.WriteCode("00"), b.Write(0, 2), b.Write(2, 4);  // gap 3
       },
       "abcdXYabc"},
      {"copy of 2",
       [](CBitWriter& b) {
         WriteLiterals(b, "abcde");
         b.WriteCode("01100"), b.Write(2, 4);  // gap 3
       },
       "abcdeab"},
      {"copy of 8, long gap of 4 bits",
       [](CBitWriter& b) {
         WriteLiterals(b, "0123456789ABCDEFGHIJ");
         // The copy starts at 20 - 8 - 12 = 0. The 4-bit gap field counts from 1, so 11 means 12.
         b.WriteCode("01010"), b.Write(1, 2), b.Write(0, 2), b.Write(11, 4);  // 8, gap 12
       },
       "0123456789ABCDEFGHIJ01234567"},
      {"copy of 4, long gap of 8 bits",
       [](CBitWriter& b) {
         WriteLiterals(b, "0123456789ABCDEFGHIJ0123456789abcdefghij");
         // The 8-bit form goes on where the 4-bit one ends, at 17, so 3 means gap 20. The copy
         // starts at 40 - 4 - 20 = 16, which is the first GHIJ.
         b.WriteCode("100"), b.Write(1, 2), b.Write(3, 8);  // gap 20
       },
       "0123456789ABCDEFGHIJ0123456789abcdefghijGHIJ"},
      {"copies with the widest gaps",
       [&big](CBitWriter& b) {
         WriteLiterals(b, big);
         // Each wider form starts just past the range of the one before. For these longer copies
         // that is 1, 17, 273 and 4369, so a 14-bit field of 1 means 4370 and a 12-bit field of
         // 100 means 373.
         b.WriteCode("100"), b.Write(3, 2), b.Write(1, 14);                      // 4, gap 4370
         // Copies of three use other widths, 4, 8, 10 and 13 bits, and so other starts: 1, 17, 273
         // and 1297. A field of 5 in the widest form means 1302, and 7 in the 10-bit form means
         // 280.
         b.WriteCode("00"), b.Write(3, 2), b.Write(5, 13);                       // 3, gap 1302
         b.WriteCode("1100"), b.Write(2, 2), b.Write(100, 12);                   // 5, gap 373
         b.WriteCode("00"), b.Write(2, 2), b.Write(7, 10);                       // 3, gap 280
         b.WriteCode("011111110"), b.Write(0, 6), b.Write(1, 2), b.Write(0, 8);  // 83, gap 17
       },
       [&big] {
         // Repeats the copies in the order written above. Every source position is counted from
         // the end of the output as grown so far, so swapping two lines would change the expected
         // bytes.
         std::string w = big;
         w += w.substr(w.size() - 4 - 4370, 4);
         w += w.substr(w.size() - 3 - 1302, 3);
         w += w.substr(w.size() - 5 - 373, 5);
         w += w.substr(w.size() - 3 - 280, 3);
         w += w.substr(w.size() - 83 - 17, 83);
         return w;
       }()},
      {"repeat of the last byte",
       [](CBitWriter& b) {
         WriteLiterals(b, "x");
         // The count field starts at 3, so 1 means four more bytes after the literal x.
         b.WriteCode("111110"), b.Write(1, 2);  // 4 more
       },
       "xxxxx"},
      {"repeats of the last 2 and of the last 7 bytes",
       [](CBitWriter& b) {
         WriteLiterals(b, "ab");
         // The first field gives the unit's length counted from 2, the second the number of
         // repeats counted from 1.
         b.WriteCode("10110"), b.Write(0, 2), b.Write(1, 1);  // "ab" twice
         WriteLiterals(b, "cdefg");
         // The longer unit form counts from 6, so 1 means seven bytes. The last seven are abcdefg:
         // the final ab of the earlier repeat and the five literals.
         b.WriteCode("0101111"), b.Write(1, 8), b.Write(0, 1);  // the last 7 once
       },
       "abababcdefgabcdefg"},
      {"long repeats",
       [](CBitWriter& b) {
         WriteLiterals(b, "q");
         // Both long counts start at 39: 300 means 339 and 2 means 41. That gives 1 + 339 = 340
         // bytes, then 3 * 41 = 123 more.
         b.WriteCode("10111110"), b.Write(300, 9);                // 339 more
         b.WriteCode("111111110"), b.Write(1, 2), b.Write(2, 9);  // the last 3, 41 times
       },
       std::string(340, 'q') + std::string(123, 'q')},
      {"a copy moves its bytes to the front of the list",
       [](CBitWriter& b) {
         WriteLiterals(b, "abcd");             // list d c b a 0 ...
         b.WriteCode("01100"), b.Write(1, 4);  // "ab": list b a d c 0 ...
         // Entry 2 is d only because the copy reordered the list; with the list left as d c b a it
         // would be b.
         b.WriteCode("111010");                // entry 2
       },
       "abcdabd"},
  };
  for (const SOperationsCase& c : cases) {
    SCOPED_TRACE(c.name);
    CBitWriter bits;
    c.write(bits);
    // The regrouping runs over the whole output, so the expected bytes go through Regrouped as one
    // piece, not operation by operation.
    EXPECT_EQ(Decode(Context(bits, static_cast<uint32_t>(c.work.size()))), Regrouped(c.work));
  }
}

TEST(NibbleCodec, RefusesDataThatDoesNotDecodeToItsLength) {
  struct SBadCase {
    const char* name;
    std::function<void(CBitWriter&)> write;
    uint32_t length;
  };
  // Each row breaks one rule. The two bad references declare 10 bytes, more than they could yield,
  // so it is not an overshoot that gets them refused. The long repeat asks for 39 + 511 = 550
  // bytes where 100 are declared, and the last row announces five literals but supplies two.
  const SBadCase cases[] = {
      {"a copy from before the start",
       [](CBitWriter& b) {
         // Field 5 means gap 6, so a copy of three needs nine bytes of earlier output, and there
         // is one.
         WriteLiterals(b, "a"), b.WriteCode("00"), b.Write(0, 2), b.Write(5, 4);
       },
       10},
      {"a repeat of more bytes than there are",
       [](CBitWriter& b) {
         // The shortest unit is two bytes, and only one has been written.
         WriteLiterals(b, "a"), b.WriteCode("10110"), b.Write(0, 2), b.Write(0, 1);
       },
       10},
      {"more bytes than the length", [](CBitWriter& b) { WriteLiterals(b, "abcde"); }, 3},
      {"a repeat past the length", [](CBitWriter& b) { b.WriteCode("10111110"), b.Write(511, 9); },
       100},
      {"data that ends early", [](CBitWriter& b) { WriteLiterals(b, "abc"); }, 10},
      {"literals the data does not hold",
       [](CBitWriter& b) { b.WriteCode("01110"), b.Write(2, 4), b.WriteBytes("ab"); }, 5},
  };
  for (const SBadCase& c : cases) {
    SCOPED_TRACE(c.name);
    CBitWriter bits;
    c.write(bits);
    EXPECT_THAT([&] { Decode(Context(bits, c.length)); },
                ThrowsMessage<CCODECInvalidDataException>(HasSubstr("The codec data is invalid.")));
  }
}

TEST(NibbleCodec, RefusesOtherContextsAndSmallBuffers) {
  // What follows the number is a well-formed item, so the number 2000 is the only reason to refuse
  // it.
  CByteStream wrongNumber(codecwriters::CodecNumberBytes(2000) + codecwriters::NibbleEncode("abc"));
  EXPECT_THAT([&] { CNIBBLECODECContextCreator().CreateContext(wrongNumber.Get(), 0); },
              ThrowsAt<CCODECInvalidDataException>(u"nibblecodec", 1550));

  CByteStream stream(codecwriters::NibbleContext("abcdef"));
  const auto context = CNIBBLECODECContextCreator().CreateContext(stream.Get(), 0);
  EXPECT_EQ(context->GetID(), 1999);
  CNIBBLECODECDecompressor decompressor;
  decompressor.SetContext(context);
  uint32_t inputGranule = 0, inputExtra = 0, outputGranule = 0, outputExtra = 0;
  decompressor.GetBufferRequirements(inputGranule, inputExtra, outputGranule, outputExtra);
  uint32_t header = 0, compressed = 0, decompressed = 0;
  static_cast<const CNIBBLECODECContext&>(*context).GetHeader(header, compressed, decompressed);
  // The whole item, header included, is one input granule and the whole output is one output
  // granule, so an item is decoded in a single call. The extras are room asked for beyond those
  // sizes.
  EXPECT_EQ(inputGranule, header + compressed);
  EXPECT_EQ(inputExtra, 32u);
  EXPECT_EQ(outputGranule, 6u);
  EXPECT_EQ(outputExtra, 4u);

  uint8_t input[64] = {};
  uint8_t output[16] = {};
  uint32_t next = 0;
  // The output room of 5 is one byte short of the 6 that the context declares.
  EXPECT_THAT([&] { decompressor.Decompress(output, 5, input, 0, compressed, next); },
              ThrowsAt<CCODECInvalidDataException>(u"nibblecodec", 1712));
  EXPECT_THAT(
      [&] {
        // The right codec number is not enough: SetContext refuses a context of another class even
        // when it is made with the nibble codec's number.
        decompressor.SetContext(TMngPointer<sgcodec::ICODECContext>(
            new sgcodec::tests::CNumberContext(sgcodec::kNibbleCodec)));
      },
      ThrowsAt<CCODECInvalidDataException>(u"nibblecodec", 1759));
}

// The test-support encoder's items come back whole, whatever the data.
TEST(NibbleCodec, DecodesWhatTheEncoderWrites) {
  const std::u16string text = codecwriters::SampleText(40000, 3);
  // The text is taken as raw bytes, two per UTF-16 unit. Odd lengths below may split a unit, which
  // does not matter because only bytes are compared.
  const std::string textBytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  std::string periodic;
  // The index runs from 0 to 6, so the data is abcdefg over and over, with a period of seven that
  // does not line up with groups of four.
  for (int i = 0; i < 3000; ++i) periodic += "abcdefghij"[i % 7];
  const std::pair<const char*, std::string> inputs[] = {
      {"random", Bytes(70001, 5)}, {"text", textBytes}, {"zeros", std::string(9000, '\0')},
      {"periodic", periodic},      {"short", "abc"},
  };
  for (const auto& [name, data] : inputs) {
    // The lengths cover no data, less than a group, exactly one group, one byte over, and 4099 = 4
    // * 1024 + 3. For inputs shorter than a length, substr stops at their end, so "short" is
    // tested with at most three bytes.
    for (const size_t length :
         {size_t{0}, size_t{1}, size_t{4}, size_t{5}, size_t{100}, size_t{4099}, data.size()}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(length));
      const std::string part = data.substr(0, length);
      EXPECT_EQ(Decode(codecwriters::NibbleContext(part)), part);
    }
  }
}

// Through the session's factories, which the module filled.
TEST(NibbleCodec, DecodesThroughTheSessionsFactories) {
  const std::string data = Bytes(3000, 9) + std::string(3000, 'z');
  // The four bytes of "head" move the context away from the start of the file, so the offset 4
  // passed below must be honoured.
  const std::string file = "head" + codecwriters::NibbleContext(data);
  EXPECT_EQ(DecodeThroughSession(file, 4, 6), data);
}

// Cut short, changed at any byte: an exception of the codec or nothing, but
// never a read outside the buffers (the sanitizer build checks that).
TEST(NibbleCodec, SurvivesCutAndChangedData) {
  const std::string context = codecwriters::NibbleContext(Bytes(200, 3) + "repeat repeat repeat");
  const auto fails =
      AnyOf(Throws<CCODECInvalidDataException>(), Throws<CCODECInvalidHeaderException>());
  // Every proper prefix must fail, even one that lacks only the last byte.
  for (size_t length = 0; length < context.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_THAT([&] { Decode(context.substr(0, length)); }, fails);
  }
  for (size_t at = 2; at < context.size(); ++at) {
    // The masks change one bit in the low half, one bit in the high half, and all eight bits of
    // the byte.
    for (const uint8_t flip : {0x01, 0x10, 0xFF}) {
      SCOPED_TRACE(at);
      std::string changed = context;
      changed[at] = static_cast<char>(changed[at] ^ flip);
      // A changed byte may still leave a valid stream that decodes to other data, so the result is
      // not compared; only exceptions of other types count as failures.
      EXPECT_THAT([&] { Decode(changed); }, AnyOf(Not(Throws<std::exception>()), fails));
    }
  }
}

TEST(NibbleCodec, TheCompressorCompressesNothing) {
  CNIBBLECODECCompressorCreator creator;
  CByteStream stream(codecwriters::NibbleContext("abc"));
  const auto compressor =
      creator.CreateCompressor(CNIBBLECODECContextCreator().CreateContext(stream.Get(), 0));
  // The fill value makes a write to the first output byte visible in the last check.
  uint8_t output[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  uint32_t next = 7;
  EXPECT_EQ(compressor->Compress(reinterpret_cast<const uint8_t*>("abc"), 3, output, 32, 0, next),
            0u);
  EXPECT_EQ(output[0], 0xAA);
}

}  // namespace
}  // namespace mteccodec::tests
