/*
 * Tests two searches for UTF-16 text in a byte stream, one for a single code unit and one for a
 * string. Both take a start in bytes and a limit in 16-bit units, and fill in a byte offset
 * counted from the beginning of the stream, so a hit k units after start s lies at s + 2k. Fixed
 * cases pin down the edges, and seeded random rounds compare each search with a plain scan of the
 * same data. The two differ when data ends early: the unit search reports no match, while the
 * string search throws.
 */
#include "sgutil/streams/streamfinder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/stream.h"
#include "sgutil/streams/streamexceptions.h"
#include "sgutil/tests/shortreadbuffer.h"

namespace streamfinder_test {

using sgutil::FindCharInStream;
using sgutil::FindStringInStream;

// UTF-16 text as little-endian bytes.
std::string Bytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// Each byte goes through unsigned char because plain char may be signed, and a byte such as 0xFF
// would then widen to -1 and set the high bits of the result. The caller must make sure that
// position + 1 is still inside bytes.
char16_t UnitAt(const std::string& bytes, std::size_t position) {
  return static_cast<char16_t>(static_cast<unsigned char>(bytes[position]) |
                               (static_cast<unsigned char>(bytes[position + 1]) << 8));
}

// A search's result and position as one value.
std::optional<uint32_t> Found(bool found, uint32_t position) {
  return found ? std::optional<uint32_t>(position) : std::nullopt;
}

// A stream over a copy of bytes.
struct CStringStream {
  explicit CStringStream(std::string content) : bytes(std::move(content)) {}
  // The order of these members matters: they are built as declared, so bytes must hold the content
  // before buffer is built from it, and buffer must exist before stream gets its address.
  std::string bytes;
  sgutil::TBasicStringStreamBuffer<char> buffer{bytes};
  sgutil::TStream<char> stream{&buffer};
};

// Text of n 'x' with 'Y' at unit marker.
std::u16string Marked(std::size_t n, std::size_t marker) {
  std::u16string text(n, u'x');
  text[marker] = u'Y';
  return text;
}

TEST(FindCharInStream, FindsTheUnitAcrossPieces) {
  // The markers sit just before, on and just after multiples of 32 units (64 bytes), and at both
  // ends of the 100-unit text.
  for (std::size_t marker : {0u, 1u, 31u, 32u, 33u, 63u, 64u, 99u}) {
    for (uint32_t start : {0u, 1u}) {  // start at an odd byte
      SCOPED_TRACE("marker " + std::to_string(marker) + " start " + std::to_string(start));
      CStringStream s(std::string(start, 'p') + Bytes(Marked(100, marker)));
      // The start is counted in bytes but the marker in units: marker 33 with start 1 gives 1 + 2
      // * 33 = 67.
      const uint32_t expected = start + 2 * static_cast<uint32_t>(marker);
      uint32_t position = 12345;
      EXPECT_TRUE(FindCharInStream(s.stream, u'Y', start, 100, position));
      EXPECT_EQ(position, expected);
      // A count of marker + 1 units just reaches the match, while a count of marker stops one unit
      // before it.
      EXPECT_TRUE(FindCharInStream(s.stream, u'Y', start, marker + 1, position));
      EXPECT_EQ(position, expected);
      // The calls above have set position, so it gets a recognisable value again to show that a
      // failed search leaves it alone.
      position = 12345;
      EXPECT_FALSE(FindCharInStream(s.stream, u'Y', start, marker, position));
      EXPECT_FALSE(FindCharInStream(s.stream, u'Y', expected + 2, 1000, position));
      EXPECT_EQ(position, 12345u);
    }
  }
}

TEST(FindCharInStream, EdgeCases) {
  // The bytes 41 42 come first, then x at offset 2, y at 4 and z at 6, which makes 8 bytes in all.
  CStringStream s("AB" + Bytes(u"xyz"));
  uint32_t position = 99;
  EXPECT_TRUE(FindCharInStream(s.stream, 0x4241, 0, 1, position));  // little-endian
  EXPECT_EQ(position, 0u);
  EXPECT_FALSE(FindCharInStream(s.stream, 0x4142, 0, 4, position));
  EXPECT_FALSE(FindCharInStream(s.stream, u'x', 0, 0, position));  // count 0
  // Twice this count does not fit in 32 bits, so a byte limit computed in uint32_t would wrap; the
  // search must still reach z.
  EXPECT_TRUE(FindCharInStream(s.stream, u'z', 0, 0xFFFFFFFF, position));
  EXPECT_EQ(position, 6u);
  EXPECT_FALSE(FindCharInStream(s.stream, u'q', 0, 0xFFFFFFFF, position));  // ends at the data
  EXPECT_FALSE(FindCharInStream(s.stream, u'x', 8, 10, position));          // at the end
  EXPECT_THROW(FindCharInStream(s.stream, u'x', 9, 10, position),
               sgutil::CStreamSeekOutOfBoundsException);
}

// Any piece sizes the stream delivers, and data that ends early, give the
// result of a plain scan over the bytes that arrive; the search never throws.
TEST(FindCharInStream, MatchesAScanWhateverTheReads) {
  // The seed is fixed so that a failing round, named by the trace, can be run again.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    // With only the bytes a and b, matches are frequent at even and odd offsets, and an odd length
    // leaves half a unit at the end.
    std::string bytes(random() % 300, '\0');
    for (char& b : bytes) b = "ab"[random() % 2];
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    const uint32_t start = length == 0 ? 0 : random() % (length + 1);
    const uint32_t count = random() % 200;
    // Half of the rounds deliver all bytes, the others only the first 0 to length bytes, so the
    // data may end even before start.
    const uint32_t delivered = random() % 2 == 0 ? length : random() % (length + 1);
    const uint32_t maxRead = 1 + random() % 70;
    const char16_t c = u"aabbab"[random() % 6] | (u"ab"[random() % 2] << 8);

    std::optional<uint32_t> expected;
    // A unit counts only if both its bytes arrive. With start 3 and delivered 8, the units ending
    // at 5 and 7 are looked at, and the one that would end at 9 is not.
    for (uint64_t k = 0; k < count && start + 2 * k + 2 <= delivered; ++k) {
      if (UnitAt(bytes, start + 2 * k) == c) {
        expected = static_cast<uint32_t>(start + 2 * k);
        break;
      }
    }
    SCOPED_TRACE("round " + std::to_string(round));
    sgutil::tests::CShortReadBuffer buffer(bytes, maxRead, delivered);
    sgutil::TStream<char> stream(&buffer);
    uint32_t position = 0;
    const bool found = FindCharInStream(stream, c, start, count, position);
    EXPECT_EQ(Found(found, position), expected);
  }
}

TEST(FindStringInStream, FindsAStringStraddlingA256UnitWindow) {
  // Windows of 256 units begin at the start position.
  for (uint32_t start : {0u, 1u, 6u}) {
    // For ABCD, 250 lies inside the first window, 253 to 255 cross into the second, 256 begins it,
    // 509 crosses the next border and 596 ends exactly with the 600 units.
    for (std::size_t at : {0u, 250u, 253u, 254u, 255u, 256u, 509u, 512u, 596u}) {
      // The last needle has 302 units, more than a whole window, so no single window can hold it.
      for (std::u16string needle : {std::u16string(u"ABCD"), std::u16string(u"Q"),
                                    u"A" + std::u16string(300, u'B') + u"C"}) {
        const std::size_t n = std::max<std::size_t>(600, at + needle.size());
        std::u16string text(n, u'x');
        text.replace(at, needle.size(), needle);
        SCOPED_TRACE("start " + std::to_string(start) + " at " + std::to_string(at) +
                     " needle length " + std::to_string(needle.size()));
        CStringStream s(std::string(start, 'p') + Bytes(text));
        uint32_t position = 0;
        EXPECT_TRUE(FindStringInStream(s.stream, needle, start, 100000, position));
        EXPECT_EQ(position, start + 2 * at);
        // The limit must hold the whole string.
        const uint32_t end = static_cast<uint32_t>(at + needle.size());
        EXPECT_TRUE(FindStringInStream(s.stream, needle, start, end, position));
        // ABCD at 253 ends at unit 257, so a limit of 256 cuts off its D and must give no match.
        EXPECT_FALSE(FindStringInStream(s.stream, needle, start, end - 1, position));
        EXPECT_FALSE(FindStringInStream(s.stream, needle, start + 2 * static_cast<uint32_t>(at) + 2,
                                        100000, position));
      }
    }
  }
}

TEST(FindStringInStream, EdgeCases) {
  // The units a a a b x a a b fill bytes 0 to 15 and a single z is byte 16, so the length is 17
  // and the z never forms a unit.
  CStringStream s(Bytes(u"aaabxaab") + "z");
  uint32_t position = 99;
  EXPECT_FALSE(FindStringInStream(s.stream, u"", 0, 100, position));
  EXPECT_EQ(position, 99u);
  EXPECT_TRUE(FindStringInStream(s.stream, u"aab", 0, 100, position));  // after a partial match
  EXPECT_EQ(position, 2u);
  // Byte 4 is the third a, where only one a is left before the b, so the next match is the one at
  // unit 5, byte 10.
  EXPECT_TRUE(FindStringInStream(s.stream, u"aab", 4, 100, position));
  EXPECT_EQ(position, 10u);
  EXPECT_TRUE(FindStringInStream(s.stream, u"aaabxaab", 0, 8, position));  // the whole stream
  EXPECT_EQ(position, 0u);
  EXPECT_FALSE(FindStringInStream(s.stream, u"aaabxaabz", 0, 100, position));
  EXPECT_FALSE(FindStringInStream(s.stream, u"b", 17, 100, position));  // the last odd byte
  // Start 17 equals the length and merely finds nothing; 18 lies past the end and throws.
  EXPECT_THROW(FindStringInStream(s.stream, u"b", 18, 100, position),
               sgutil::CStreamSeekOutOfBoundsException);
}

TEST(FindStringInStream, ShortReadsThrow) {
  const std::string bytes = Bytes(std::u16string(1000, u'x'));
  const struct {
    uint32_t maxRead;
    uint32_t delivered;
  } cases[] = {{3, 2000}, {100000, 1000}, {100000, 1999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxRead) + " " + std::to_string(c.delivered));
    sgutil::tests::CShortReadBuffer buffer(bytes, c.maxRead, c.delivered);
    sgutil::TStream<char> stream(&buffer);
    uint32_t position = 0;
    // The text has no y, so the search must go on until a read comes up short.
    EXPECT_THAT([&] { FindStringInStream(stream, u"y", 0, 1000, position); },
                testing::Throws<sgutil::CUnexpectedEndOfDataException>(testing::Property(
                    &sgutil::CException::GetSourceFile, std::u16string(u"streamfinder"))));
  }
}

TEST(FindStringInStream, MatchesABruteForceSearch) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::u16string text(random() % 1200, u'\0');
    for (char16_t& c : text) c = u"ab"[random() % 2];
    std::u16string needle(1 + random() % 12, u'\0');
    for (char16_t& c : needle) c = u"ab"[random() % 2];
    const std::size_t startUnit = text.empty() ? 0 : random() % (text.size() + 1);
    const uint32_t limit = random() % 2 == 0 ? 0xFFFFFFFF : random() % 1300;

    // startUnit is at most the text size, so the subtraction cannot wrap. Cutting the text to the
    // limit before the find makes the whole needle fit inside it, as the search demands.
    const std::size_t units = std::min<std::size_t>(limit, text.size() - startUnit);
    const std::size_t found = text.substr(startUnit, units).find(needle);
    const uint32_t start = static_cast<uint32_t>(2 * startUnit);
    std::optional<uint32_t> expected;
    if (found != std::u16string::npos) expected = static_cast<uint32_t>(start + 2 * found);
    SCOPED_TRACE("round " + std::to_string(round));
    CStringStream s(Bytes(text));
    uint32_t position = 0;
    const bool result = FindStringInStream(s.stream, needle, start, limit, position);
    EXPECT_EQ(Found(result, position), expected);
  }
}

}  // namespace streamfinder_test
