// The reader of a TrueType font's full name, over fonts from the test
// writer.

#include "fenkres/internal/truetypename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontwriter/truetypewriter.h"
#include "platform/system/utf.h"
#include "sgutil/streams/basicstringstreambuffer.h"

namespace fenkres::internal {
namespace {

using testsupport::STrueTypeFont;
using testsupport::STrueTypeName;

// The name read, or "<invalid>".
std::string Read(std::string bytes) {
  sgutil::TBasicStringStreamBuffer<char> font(bytes);
  std::u16string name;
  // A refused font must differ from a readable font without a Macintosh full name, which gives an
  // empty string.
  if (!ReadFullFontName(font, name)) return "<invalid>";
  return platform::ToUtf8(name);
}

TEST(TrueTypeName, TheLastMacintoshFullNameRecord) {
  const std::string longName(300, 'L');
  struct SCase {
    const char* what;
    STrueTypeFont font;
    std::string name;
  };
  // A name's fields are platform, encoding, language, name ID and bytes; platform 1 with ID 4 is
  // the one taken. The number after the names is how many tables come before the name table: 39
  // put it in 40th place, the last one looked at, and 40 put it one too far.
  const std::vector<SCase> cases = {
      {"a Macintosh full name", {{{1, 0, 0, 4, "Face Name"}}}, "Face Name"},
      {"other names and platforms are passed over",
       {{{1, 0, 0, 1, "Family"},
         {3, 1, 1033, 4, std::string("\0W\0i\0n", 6)},
         {1, 0, 0, 4, "Mac"}}},
       "Mac"},
      {"only a Windows full name", {{{3, 1, 1033, 4, std::string("\0W", 2)}}}, ""},
      {"no names at all", {{}}, ""},
      {"a later record replaces an earlier",
       {{{1, 0, 0, 4, "First"}, {1, 0, 0, 4, "Second"}}},
       "Second"},
      {"encoding and language do not matter", {{{1, 7, 12, 4, "Any"}}}, "Any"},
      {"a zero byte ends the name", {{{1, 0, 0, 4, std::string("Cut\0off", 7)}}}, "Cut"},
      {"a long name is cut to 255 bytes", {{{1, 0, 0, 4, longName}}}, longName.substr(0, 255)},
      {"bytes in the ANSI code page", {{{1, 0, 0, 4, "Caf\xE9"}}}, "Caf\xC3\xA9"},
      {"the name record as the 40th table", {{{1, 0, 0, 4, "Late"}}, 39}, "Late"},
      {"the name record after the 40th table", {{{1, 0, 0, 4, "Too late"}}, 40}, "<invalid>"},
      {"no name table", {{{1, 0, 0, 4, "None"}}, 3, false}, "<invalid>"},
      {"a string outside the file", {{{1, 0, 0, 4, "Far", uint16_t{60000}}}}, "<invalid>"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(testsupport::WriteTrueTypeFont(c.font)), c.name);
  }
}

TEST(TrueTypeName, EveryCutShortFontIsRefusedOrReadWhole) {
  STrueTypeFont font;
  font.names = {{1, 0, 0, 1, "Family"}, {1, 0, 0, 4, "Whole Name"}};
  const std::string bytes = testsupport::WriteTrueTypeFont(font);
  // Runs from the empty file up to one byte short of the whole. Even the last byte counts: without
  // it the font is refused rather than read with a shortened name.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(Read(bytes.substr(0, length)), "<invalid>");
  }
  EXPECT_EQ(Read(bytes), "Whole Name");
}

}  // namespace
}  // namespace fenkres::internal
