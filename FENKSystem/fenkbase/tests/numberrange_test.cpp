// Number ranges, the parse exception, text citation info and counted FENK
// strings.

#include "fenkbase/strings/numberrange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fenkbase/document/textcitationinfo.h"
#include "fenkbase/parsing/parseexception.h"
#include "fenkbase/strings/countedfenkstring.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/streams/memstream.h"

namespace fenk {
namespace {

using Ranges = std::vector<std::pair<int32_t, int32_t>>;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

constexpr const char* kInvalidFormat = "Invalid format of number range specified.";

// Greek digits 1-9 and 0, range mark and list mark.
std::u16string GreekCodes(std::string_view ascii) {
  std::u16string codes;
  for (const char c : ascii) {
    if (c == '0') {
      codes.push_back(0x073D);
    } else if (c >= '1' && c <= '9') {
      // Digits 1 to 9 are consecutive, so '3' becomes 0x0734 + 2 = 0x0736. Zero follows nine at
      // 0x073D and needs its own branch.
      codes.push_back(static_cast<char16_t>(0x0734 + (c - '1')));
    } else if (c == '-') {
      codes.push_back(0x074E);
    } else if (c == ',') {
      codes.push_back(0x0744);
    }
  }
  // Characters other than digits, '-' and ',' have been dropped silently, so a space in the
  // argument would not reach the parser.
  return codes;
}

class NumberRange : public ::testing::Test {
 protected:
  static Ranges Parse(const CFENKString& text) {
    // The junk pair shows that a successful parse replaces the content of the vector instead of
    // appending to it.
    Ranges ranges{{99, 99}};
    ParseNumberRange(text, ranges);
    return ranges;
  }

  fenksystem::CConversionFENKSystem system;
};

// A pair is start and end, with end 0 for a single number, so 7 gives {7, 0}. A missing number
// counts as 0: the gap in 1,,2 gives {0, 0}, and -3 after a list mark gives {0, 3}. The result
// cannot tell 1- from 1.
TEST_F(NumberRange, ParsesListsAndRanges) {
  const struct {
    const char* text;
    Ranges expected;
  } cases[] = {
      {"7", {{7, 0}}},
      {"1-3,7", {{1, 3}, {7, 0}}},
      {"1990-1995,2001-2003", {{1990, 1995}, {2001, 2003}}},
      {"1,,2", {{1, 0}, {0, 0}, {2, 0}}},
      {"1-,2", {{1, 0}, {2, 0}}},
      {"12,-3", {{12, 0}, {0, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parse(fenkunit::LatinCodes(c.text)), c.expected);
  }
}

TEST_F(NumberRange, ReadsTheMarksAndDigitsOfTheFirstCodesScript) {
  EXPECT_EQ(Parse(GreekCodes("1-3,7")), (Ranges{{1, 3}, {7, 0}}));
  // The Latin marks count in any script.
  EXPECT_EQ(Parse(GreekCodes("1") + u"\x084E" + GreekCodes("3") + u"\x0844" + GreekCodes("70")),
            (Ranges{{1, 3}, {70, 0}}));
  // Greek marks after a Latin first code are no separators.
  EXPECT_EQ(Parse(fenkunit::LatinCodes("4") + u"\x0744"), (Ranges{{4, 0}}));
}

// A mark at either edge of the whole text is refused, though the same gap beside an inner list
// mark is accepted: -5 fails where 12,-3 parses, and 4-5,6- fails where 1-,2 parses.
TEST_F(NumberRange, RefusesTextsThatAreNoRange) {
  const struct {
    CFENKString text;
    const char* message;
  } cases[] = {
      {CFENKString(), "Empty number range specified."},
      {fenkunit::LatinCodes("1 - 3"), "Number range value cannot have spaces."},
      {fenkunit::LatinCodes("1-2-3"), kInvalidFormat},
      {fenkunit::LatinCodes(",5"), kInvalidFormat},
      {fenkunit::LatinCodes("5,"), kInvalidFormat},
      {fenkunit::LatinCodes("-5"), kInvalidFormat},
      {fenkunit::LatinCodes("4-5,6-"), kInvalidFormat},
      {GreekCodes("1-2-3"), kInvalidFormat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Ranges ranges{{1, 2}};
    EXPECT_THAT([&] { ParseNumberRange(c.text, ranges); },
                ThrowsMessage<CNumberRangeException>(HasSubstr(c.message)));
    EXPECT_EQ(ranges, (Ranges{{1, 2}})) << "a failed parse leaves the result";
  }
}

// The Latin range mark 0x084E still splits the text. The piece before it is unreadable but not
// empty, so this is not the refused leading mark, and 0x0836 reads as 3.
TEST_F(NumberRange, AFirstCodeOfNoScriptKeepsTheLatinMarks) {
  // 0xFFFF belongs to no script; the pieces read as 0.
  EXPECT_EQ(Parse(u"\xFFFF\x084E\x0836"), (Ranges{{0, 3}}));
}

TEST(ParseException, ACopyKeepsItsRange) {
  const CParseException original(3, 9, u"Bad text.", u"parser", 12);
  const CParseException copy(original);
  EXPECT_EQ(copy.GetStart(), 3);
  EXPECT_EQ(copy.GetEnd(), 9);
  EXPECT_THAT(copy.what(), HasSubstr("Bad text."));
  // Reading the line through the base class shows that the copy carries the base state as well as
  // its own range.
  const sgutil::CLogicException& logic = copy;
  EXPECT_EQ(logic.GetLine(), 12);
}

TEST(TextCitationInfo, KnowsWhetherItHasAnEnd) {
  EXPECT_FALSE(CTextCitationInfo().HasEnd());
  const CTextCitationInfo start(1, 2, 3, -1);
  EXPECT_FALSE(start.HasEnd());
  EXPECT_EQ(start.GetStart(), (CTextCitationInfo::Position{1, 2, 3, -1}));
  const CTextCitationInfo both(1, 2, 3, -1, 4, 5, 6, -1);
  EXPECT_TRUE(both.HasEnd());
  // A first member of -1 means that there is no end, whatever follows it. A -1 in the last place,
  // as in the case before, does not matter.
  EXPECT_FALSE(CTextCitationInfo(1, 2, 3, 4, -1, 5, 6, 7).HasEnd());

  CTextCitationInfo assigned;
  assigned = both;
  EXPECT_TRUE(assigned.HasEnd());
  EXPECT_EQ(assigned.GetEnd(), (CTextCitationInfo::Position{4, 5, 6, -1}));
  const CTextCitationInfo copy(assigned);
  EXPECT_EQ(copy.GetStart(), both.GetStart());
}

TEST(CountedFENKString, ReadsTheCountedCodes) {
  const struct {
    // The rows give explicit lengths because the bytes contain zeros, at which a plain literal
    // would stop.
    std::string bytes;
    std::u16string expected;
    // A 16-bit count of bytes, low byte first, precedes the codes. In the first row 04 00
    // announces 4 bytes, 00 08 is 0x0800 and 61 FB is 0xFB61, so the stream ends at 2 + 4 = 6.
    uint32_t position;
  } cases[] = {
      {std::string("\x04\x00\x00\x08\x61\xFB", 6), u"\x0800\xFB61", 6},
      {std::string("\x00\x00\x41\x00", 4), u"", 2},
      // An odd last byte is read and dropped.
      {std::string("\x03\x00\x34\x08\x35", 5), u"\x0834", 5},
      // A stream that ends early gives what arrived.
      {std::string("\x08\x00\x34\x08\x35", 5), u"\x0834", 5},
      {std::string("\x08", 1), u"", 1},
      {std::string(), u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    sgutil::TMemStream<char> stream;
    stream.Write(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    stream.SeekToBegin();
    // The old content must go even when the stream is empty.
    CFENKString text(u"old");
    EXPECT_EQ(&ReadCountedFENKString(text, stream), &text);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(stream.GetPosition(), c.position);
  }
}

}  // namespace
}  // namespace fenk
