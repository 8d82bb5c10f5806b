/*
 * Checks that CUuid converts between its text form and its 16 bytes, and that it compares and
 * generates values correctly. Text that does not parse is not reported as an error but leaves the
 * nil value, so the tests look at IsNotNil and at the printed form. Printing gives upper-case
 * digits whatever the case of the input. The byte layout is tested separately, because a text
 * round trip alone would not notice a changed field order.
 */
#include "sgutil/text/uuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/system/utf.h"

namespace sgutil {
namespace {

std::string Text(const CUuid& uuid) { return platform::ToUtf8(uuid.ToString()); }

TEST(Uuid, DefaultIsNil) {
  const CUuid nil;
  EXPECT_FALSE(nil.IsNotNil());
  EXPECT_EQ(Text(nil), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(nil, CUuid(u"00000000-0000-0000-0000-000000000000"));
}

TEST(Uuid, ParsesTheHyphenatedForm) {
  // Several bad rows keep the right length of 36, so a length check alone cannot reject them: a
  // hyphen moved by one place, an underscore for a hyphen, a G, a fullwidth digit, and a leading
  // plus that a general number parser might accept.
  const struct {
    const char16_t* text;
    const char* expected;  // nullptr: not a UUID text, the value stays nil
  } cases[] = {
      {u"0F8FAD5B-D9CB-469F-A165-70867728950E", "0F8FAD5B-D9CB-469F-A165-70867728950E"},
      {u"0f8fad5b-d9cb-469f-a165-70867728950e", "0F8FAD5B-D9CB-469F-A165-70867728950E"},
      {u"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"},
      {u"{0F8FAD5B-D9CB-469F-A165-70867728950E}", nullptr},
      {u"0F8FAD5B-D9CB-469F-A165-70867728950", nullptr},
      {u"0F8FAD5B-D9CB-469F-A165-70867728950E0", nullptr},
      {u"0F8FAD5BD-9CB-469F-A165-70867728950E", nullptr},
      {u"0F8FAD5B-D9CB-469F-A165_70867728950E", nullptr},
      {u"0G8FAD5B-D9CB-469F-A165-70867728950E", nullptr},
      {u"0F8FAD5B-D9CB-469F-A165-7086772895\uFF10E", nullptr},  // fullwidth digit
      {u"+F8FAD5B-D9CB-469F-A165-70867728950E", nullptr},
      {u"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.text));
    const CUuid uuid{std::u16string_view(c.text)};
    // Comparing the whole text also shows that a failed parse leaves none of the digits it had
    // already read.
    EXPECT_EQ(Text(uuid), c.expected ? c.expected : "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(uuid.IsNotNil(), c.expected != nullptr);
  }
  // A NUL inside the text ends nothing: the text has the wrong digit there.
  const std::u16string withNul = u"0F8FAD5B-D9CB-469F-A165-70867728950E";
  std::u16string broken = withNul;
  // Index 35 is the last of the 36 characters, so the length stays valid and only the digit is
  // wrong.
  broken[35] = u'\0';
  EXPECT_FALSE(CUuid(broken).IsNotNil());
}

TEST(Uuid, HoldsTheBytesOfAGuid) {
  // Integers in the machine's (little-endian) order, the last eight bytes as
  // written, as a GUID stored by the other platform lies in a file.
  const CUuid uuid(u"00112233-4455-6677-8899-AABBCCDDEEFF");
  // The first three fields are reversed, 00112233 becoming 33 22 11 00, while 8899 and the rest
  // keep their written order.
  const uint8_t expected[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  uint8_t bytes[16];
  std::memcpy(bytes, &uuid, sizeof bytes);
  EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
  CUuid copy;
  // This copies sizeof copy bytes out of a 16-byte array, and the copy above reads 16 bytes from
  // the object, so CUuid has to stay exactly 16 bytes with nothing but the value in it.
  std::memcpy(&copy, expected, sizeof copy);
  EXPECT_EQ(copy, uuid);
}

TEST(Uuid, GeneratedValuesAreRandomVersion4) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    CUuid uuid;
    // Zero means success; without it the remaining checks would examine a value that was not
    // generated.
    ASSERT_EQ(uuid.Generate(), 0);
    EXPECT_TRUE(uuid.IsNotNil());
    const std::string text = Text(uuid);
    // Stops the test on a wrong length, as the fixed indexes below would otherwise read past the
    // text.
    ASSERT_EQ(text.size(), 36u);
    // Index 14 is the first digit of the third group (8 + 1 + 4 + 1) and holds the version.
    EXPECT_EQ(text[14], '4');
    // Index 19 starts the fourth group. Its top two bits are the variant, binary 10, which leaves
    // only 8, 9, A or B.
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << text;
    EXPECT_EQ(CUuid(uuid.ToString()), uuid);
    // The second member is false when the text was already in the set, so a repeated value fails
    // here.
    EXPECT_TRUE(seen.insert(text).second) << text;
  }
}

TEST(Uuid, Equality) {
  const CUuid a(u"0F8FAD5B-D9CB-469F-A165-70867728950E");
  // Differs from a in the last digit only, so a comparison that stops short of the final byte
  // would call them equal.
  const CUuid b(u"0F8FAD5B-D9CB-469F-A165-70867728950F");
  EXPECT_TRUE(a == CUuid(u"0f8fad5b-d9cb-469f-a165-70867728950e"));
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a == CUuid());
}

}  // namespace
}  // namespace sgutil
