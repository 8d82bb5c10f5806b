/*
 * Checks the converters that turn UTF-16 into a code page and back one unit or byte at a time. Put
 * and Flush return true when a piece of output is ready, and GetResult then hands it out. The
 * encoder holds a character back until the next one shows that no more marks belong to it, so its
 * last group comes out only with Flush. The decoder hands out a character as soon as its last byte
 * is in. Further tests compare streaming with whole-text conversion and check how the code page is
 * chosen, and the last one checks two factory exceptions.
 */
#include "sgutil/text/unicodecodepageconvert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/system/codepage.h"
#include "platform/system/systeminfo.h"
#include "sgutil/core/platforminfo.h"

namespace sgutil {
namespace unicodecodepageconvert_test {

using namespace std::string_literals;

// Feeds the text unit by unit, as callers do, and joins every piece of output.
std::string EncodeAll(uint32_t codePage, std::u16string_view text) {
  CUnicodeToCodePageConverter converter(codePage);
  std::string out;
  for (char16_t unit : text) {
    // The result is fetched only after a true return, because GetResult gives a null pointer
    // otherwise. It is appended as a NUL-terminated string, so a NUL unit in the text adds
    // nothing.
    if (converter.Put(unit)) out += converter.GetResult();
  }
  if (converter.Flush()) out += converter.GetResult();
  return out;
}

std::u16string DecodeAll(uint32_t codePage, std::string_view bytes) {
  CCodePageToUnicodeConverter converter(codePage);
  std::u16string out;
  for (char byte : bytes) {
    // The cast keeps a byte such as 0x82 at that value where char is signed and would make it
    // negative.
    if (converter.Put(static_cast<uint8_t>(byte))) out += converter.GetResult();
  }
  if (converter.Flush()) out += converter.GetResult();
  return out;
}

// Restores the thread's locale (and so its code page) after a test changed it.
class ThreadLocaleGuard {
 public:
  ThreadLocaleGuard() : m_saved(platform::GetThreadLocale()) {}
  // Runs also when a failed ASSERT leaves the test early, so the changed locale cannot leak into
  // later tests.
  ~ThreadLocaleGuard() { ChangeThreadLocale(m_saved); }

 private:
  uint32_t m_saved;
};

// The 'e' stays pending, the mark joins it, and only 'x' shows that the group is complete, so the
// Put of 'x' returns the group before it.
TEST(UnicodeToCodePageConverterTest, NonspacingMarkJoinsItsBaseCharacter) {
  CUnicodeToCodePageConverter converter(1252);
  EXPECT_FALSE(converter.Put(u'e'));
  EXPECT_EQ(converter.GetResult(), nullptr);
  EXPECT_FALSE(converter.Put(u'\u0301'));
  ASSERT_TRUE(converter.Put(u'x'));
  char group[8];
  // The expected bytes come from converting both units in one platform call, which shows that the
  // converter passes the group on whole and not unit by unit.
  const auto expected = platform::WideCharToMultiByte(1252, u"e\u0301", group);
  EXPECT_EQ(std::string(converter.GetResult()), std::string(group, expected.count));
  ASSERT_TRUE(converter.Flush());
  EXPECT_STREQ(converter.GetResult(), "x");
  EXPECT_FALSE(converter.Flush());
  EXPECT_EQ(converter.GetResult(), nullptr);
}

// A direction mark produces no output of its own but still ends the pending group, so 'a' comes
// out at once instead of waiting for the next character.
TEST(UnicodeToCodePageConverterTest, DirectionMarksAreDropped) {
  CUnicodeToCodePageConverter converter(1252);
  EXPECT_FALSE(converter.Put(u'a'));
  ASSERT_TRUE(converter.Put(u'\u200F'));
  EXPECT_STREQ(converter.GetResult(), "a");
  // The mark itself left nothing pending.
  EXPECT_FALSE(converter.Put(u'b'));
  ASSERT_TRUE(converter.Put(u'\u200E'));
  EXPECT_STREQ(converter.GetResult(), "b");
  EXPECT_FALSE(converter.Flush());

  EXPECT_EQ(EncodeAll(1252, u"a\u200Fb\u200E"), "ab");
}

TEST(UnicodeToCodePageConverterTest, TwentiethNonspacingMarkOverruns) {
  CUnicodeToCodePageConverter converter(1252);
  converter.Put(u'a');
  // The letter and 19 marks fill the group's 20 units, so the next mark is the first that does not
  // fit.
  for (int i = 1; i < 20; ++i) EXPECT_FALSE(converter.Put(u'\u0301')) << i;
  EXPECT_THROW(converter.Put(u'\u0301'), CConverterInternalOverrunException);
  // The full group is still pending and converts.
  ASSERT_TRUE(converter.Flush());
  // Code page 1252 has no character for the mark, so each of the 19 becomes a question mark. Their
  // number shows that the rejected mark was not added.
  EXPECT_EQ(std::string(converter.GetResult()), "a" + std::string(19, '?'));
}

TEST(UnicodeToCodePageConverterTest, OverrunNamesTheConverter) {
  CUnicodeToCodePageConverter converter(1252);
  // Marks without a base letter gather in one group as well, so 20 of them fill it and the next
  // one throws.
  for (int i = 0; i < 20; ++i) converter.Put(u'\u0301');
  // The call is wrapped in a lambda because the Throws matcher has to run it itself to look into
  // the exception.
  EXPECT_THAT([&] { converter.Put(u'\u0301'); },
              testing::Throws<CConverterInternalOverrunException>(testing::AllOf(
                  testing::Property(&CException::GetSourceFile, u"unicodecodepageconvert"),
                  testing::Property(&CException::GetMessage,
                                    u"A logic exception occurred.\r\n"
                                    u"Internal buffer overrun occurred in the converter.\r\n"))));
}

TEST(UnicodeToCodePageConverterTest, GroupTooLongForTheOutputOverruns) {
  // Eleven units of two UTF-8 bytes each need 22 bytes.
  CUnicodeToCodePageConverter converter(65001);
  converter.Put(u'\u00E9');
  for (int i = 0; i < 10; ++i) converter.Put(u'\u0301');
  // Here it is the output that overflows, during Flush, and the group is discarded. When Put
  // overflows, the group stays pending.
  EXPECT_THROW(converter.Flush(), CConverterInternalOverrunException);
  // The group that cannot fit is gone; the converter goes on.
  EXPECT_FALSE(converter.Flush());
  EXPECT_EQ(EncodeAll(65001, u"e\u0301"), "e\xCC\x81");
}

TEST(UnicodeToCodePageConverterTest, SurrogatePairConvertsAsOneCharacter) {
  // The final b is written as \x62 because a plain b would be read as another digit of the hex
  // escape before it.
  EXPECT_EQ(EncodeAll(65001, u"a\U0001F600b"), "a\xF0\x9F\x98\x80\x62");
  // One question mark, not two, shows that both halves of the pair were converted together.
  EXPECT_EQ(EncodeAll(1252, u"a\U0001F600b"), "a?b");
  // Lone surrogates each stay a character of their own.
  EXPECT_EQ(EncodeAll(1252, u"\xDC00\xD800"), "??");
}

// An empty string with a true return differs from the null pointer that means no result: a unit
// was converted, but its output ends at once.
TEST(UnicodeToCodePageConverterTest, NulUnitGivesAnEmptyResult) {
  CUnicodeToCodePageConverter converter(1252);
  converter.Put(u'\0');
  ASSERT_TRUE(converter.Flush());
  EXPECT_STREQ(converter.GetResult(), "");
}

TEST(CodePageToUnicodeConverterTest, DoubleByteCharacterWaitsForItsTrailByte) {
  CCodePageToUnicodeConverter converter(932);
  EXPECT_FALSE(converter.Put(0x82));
  EXPECT_EQ(converter.GetResult(), nullptr);
  // 0x82 0xA0 is one character in code page 932, and it comes out with its second byte, without a
  // Flush.
  ASSERT_TRUE(converter.Put(0xA0));
  EXPECT_EQ(std::u16string(converter.GetResult()), u"\u3042");
  ASSERT_TRUE(converter.Put(0x41));
  EXPECT_EQ(std::u16string(converter.GetResult()), u"A");
}

// The incomplete character is dropped and the lead byte forgotten; otherwise the 0x41 that follows
// would be taken as its trail byte.
TEST(CodePageToUnicodeConverterTest, LoneLeadByteGivesNothingOnFlush) {
  CCodePageToUnicodeConverter converter(932);
  EXPECT_FALSE(converter.Put(0x82));
  EXPECT_FALSE(converter.Flush());
  EXPECT_EQ(converter.GetResult(), nullptr);
  // Nothing stays pending.
  ASSERT_TRUE(converter.Put(0x41));
  EXPECT_EQ(std::u16string(converter.GetResult()), u"A");
}

TEST(CodePageToUnicodeConverterTest, InvalidSequencesAreDropped) {
  struct Case {
    uint32_t codePage;
    std::string bytes;
    std::u16string text;
  };
  // Rows differ in how much an invalid byte takes with it. In 932, 0x82 swallows the 0x41 after it
  // and only z is left, while in 936 0xFF goes alone and the a stays. In the UTF-8 row 0x41 ends
  // the unfinished E2 82 and is kept as A, then the stray 80 and the invalid C0 AF vanish before
  // b.
  const Case cases[] = {
      {1252, "a\x81z", u"az"},
      // A lead byte takes the next byte as its trail, whatever it is.
      {932, "\x82\x41z", u"z"},
      {936, "\xFF\x61", u"a"},
      // UTF-8: a sequence cut short is dropped, the byte that cut it kept.
      {65001, "\xE2\x82\x41\x80\xC0\xAF\x62", u"Ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(DecodeAll(c.codePage, c.bytes), c.text);
  }
}

TEST(CodePageToUnicodeConverterTest, Utf8SequenceWaitsForItsLastByte) {
  CCodePageToUnicodeConverter converter(65001);
  EXPECT_FALSE(converter.Put(0xF0));
  EXPECT_FALSE(converter.Put(0x9F));
  EXPECT_FALSE(converter.Put(0x98));
  // The fourth byte completes the character, and this one Put returns both UTF-16 units of the
  // surrogate pair.
  ASSERT_TRUE(converter.Put(0x80));
  EXPECT_EQ(std::u16string(converter.GetResult()), u"\U0001F600");
}

// Streaming through the converters gives what the whole-text conversion gives.
TEST(CodePageConvertersTest, StreamingMatchesWholeTextConversion) {
  struct Case {
    uint32_t codePage;
    std::u16string text;
  };
  // Every character must exist in its row's code page, or the way back could not restore the text.
  // The Thai row has vowel signs that join their consonants, the 932 row mixes one-byte and
  // two-byte characters, and the last row holds a surrogate pair.
  const Case cases[] = {
      {1252, u"Caf\u00E9 \u20AC5, \u0178es"},
      {1251, u"\u041C\u043E\u0441\u043A\u0432\u0430"},
      {1255, u"\u05E9\u05DC\u05D5\u05DD"},
      {874, u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"},
      {932, u"\u65E5\u672C\u8A9E\uFF71 ABC\u3042"},
      {936, u"\u4E2D\u6587 abc"},
      {949, u"\uD55C\uAD6D\uC5B4 1"},
      {950, u"\u4E2D\u6587 x"},
      {65001, u"a\u00E9\u4E2D\U0001F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    const std::string bytes = EncodeAll(c.codePage, c.text);
    char whole[64];
    const auto expected = platform::WideCharToMultiByte(c.codePage, c.text, whole);
    // Checked first, because the bytes and their count are a fair reference only if the platform
    // converted the whole text.
    ASSERT_EQ(expected.error, 0u);
    EXPECT_EQ(bytes, std::string(whole, expected.count));
    EXPECT_EQ(DecodeAll(c.codePage, bytes), c.text);
  }
}

TEST(CodePageConvertersTest, CodePageZeroIsTheThreadCodePage) {
  // Must be created before the locale changes, since it saves the one in force at that moment.
  ThreadLocaleGuard guard;
  // The locale 0x0411 is Japanese, whose code page is 932, so the checks below expect that number.
  ASSERT_TRUE(ChangeThreadLocale(0x0411));
  EXPECT_EQ(GetThreadCodePage(), 932u);
  EXPECT_EQ(CUnicodeToCodePageConverter(0).GetCodePage(), 932u);
  EXPECT_EQ(CCodePageToUnicodeConverter(0).GetCodePage(), 932u);
  EXPECT_EQ(EncodeAll(0, u"\u3042"), "\x82\xA0");
  EXPECT_EQ(DecodeAll(0, "\x82\xA0"), u"\u3042");
  // A code page the platform does not know means the thread's page too.
  EXPECT_EQ(CUnicodeToCodePageConverter(437).GetCodePage(), 932u);
  EXPECT_EQ(CCodePageToUnicodeConverter(437).GetCodePage(), 932u);
  // A known code page is kept even though the thread's page is a different one.
  EXPECT_EQ(CCodePageToUnicodeConverter(1251).GetCodePage(), 1251u);
}

// The file name and line number given to the constructors do not appear in the message; the first
// line is common to both exceptions and the second tells them apart.
TEST(FactoryExceptionsTest, CarryTheirFixedMessages) {
  EXPECT_EQ(CFactoryNoCreatorFoundException(u"f", 1).GetMessage(),
            u"A logic exception occurred.\r\nA creator was not found in the factory.\r\n");
  EXPECT_EQ(CFactoryDuplicateCreatorFoundException(u"f", 1).GetMessage(),
            u"A logic exception occurred.\r\nA duplicate creator was found in the factory.\r\n");
}

}  // namespace unicodecodepageconvert_test
}  // namespace sgutil
