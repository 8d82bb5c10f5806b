/*
 * Exception text is pinned down to the byte: what() puts a header for the kind first, then the
 * message, then the source name and number. One table runs the kinds through that layout, each
 * made behind a base pointer so that what() is reached as a catch of the base would reach it. The
 * later tests cover the stored message, copies, the native cause that stays out of the text, and
 * the conversion to the thread's code page.
 */
#include "sgutil/core/exception.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/systeminfo.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/text/unicodecodepageconvert.h"

namespace sgutil {
namespace {

// A named exception as every component declares one, with a fixed text and
// without.
SG_DECLARE_EXCEPTION(CTestNamedException, CResourceException);
// The text given here is used when only a source and a number are passed, as in the case numbered
// 16. The base's constructor with a message still works and then replaces the fixed text, as in
// case 15.
SG_DEFINE_EXCEPTION(CTestNamedException, CResourceException, u"Fixed text.")
SG_DECLARE_EXCEPTION(CTestSilentException, CException);
// With no text given, an exception made from source and number alone has no message line at all,
// only "listeners: 17".
SG_DEFINE_EXCEPTION(CTestSilentException, CException)

struct TextCase {
  const char* name;
  // A factory is stored because test parameters have to be copyable and a unique_ptr is not. It
  // also keeps the derived type, which a CException held by value would lose by slicing.
  std::function<std::unique_ptr<CException>()> make;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ExceptionTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(ExceptionTextTest, WhatJoinsHeaderMessageAndLocation) {
  const std::unique_ptr<CException> e = GetParam().make();
  EXPECT_EQ(std::string(e->what()), GetParam().text);
}

// The lambda at the end turns each case name into part of the test name, so the names must be
// unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ExceptionTextTest,
    testing::Values(
        TextCase{"Plain", [] { return std::make_unique<CException>(u"Plain.", u"base", 1); },
                 "Plain.\r\nbase: 1\r\n"},
        TextCase{"PlainWithoutMessage", [] { return std::make_unique<CException>(u"base", 2); },
                 "base: 2\r\n"},
        TextCase{"Mem", [] { return std::make_unique<CMemException>(u"No room.", u"mem", 3); },
                 "A memory exception occurred.\r\nNo room.\r\nmem: 3\r\n"},
        TextCase{"File",
                 [] {
                   // The path becomes part of the header line, which ends without a full stop, and
                   // the message keeps a line of its own below it.
                   return std::make_unique<CFileException>(u"Cannot open.", u"C:\\a b.txt", u"file",
                                                           4);
                 },
                 "A file exception occurred for file C:\\a b.txt\r\nCannot open.\r\nfile: 4\r\n"},
        TextCase{
            "NotSupported",
            [] { return std::make_unique<CNotSupportedException>(u"WriteBytes ", u"stream", 12); },
            "A Not-supported exception occurred for WriteBytes \r\nstream: 12\r\n"},
        TextCase{"Logic",
                 [] { return std::make_unique<CLogicException>(u"Bad state.", u"logic", 5); },
                 "A logic exception occurred.\r\nBad state.\r\nlogic: 5\r\n"},
        TextCase{"LogicWithoutMessage",
                 [] { return std::make_unique<CLogicException>(u"logic", 6); },
                 "A logic exception occurred.\r\nlogic: 6\r\n"},
        TextCase{"Resource",
                 [] { return std::make_unique<CResourceException>(u"Missing.", u"res", 7); },
                 "A resource exception occurred.\r\nMissing.\r\nres: 7\r\n"},
        TextCase{"Format",
                 [] {
                   return std::make_unique<CFormatException>(
                       u"The Compound file version is invalid.", u"compoundstreamdirectory", 321);
                 },
                 "A format exception occurred.\r\nThe Compound file version is invalid.\r\n"
                 "compoundstreamdirectory: 321\r\n"},
        TextCase{"UnexpectedEndOfData",
                 [] { return std::make_unique<CUnexpectedEndOfDataException>(u"reader", 8); },
                 "An unexpected end of data exception occurred.\r\n"
                 "A logic exception occurred.\r\nreader: 8\r\n"},
        TextCase{"OperatingSystem",
                 [] {
                   // The exception number is printed as unsigned decimal, so 0xC0000005 becomes
                   // 3221225477 and not a negative number, while the source number after it is
                   // signed and keeps its minus.
                   return std::make_unique<COperatingSystemException>(
                       0xC0000005u, u"Access violation", u"seh", -42);
                 },
                 "An operating system exception occurred.\r\nAccess violation\r\n"
                 "Exception number: 3221225477\r\nseh: -42\r\n"},
        TextCase{"IteratorInvalid",
                 [] { return std::make_unique<CIteratorInvalidException>(u"iter", 9); },
                 "A logic exception occurred.\r\nAn iterator was invalid.\r\niter: 9\r\n"},
        TextCase{"IteratorDereference",
                 [] {
                   // A message passed in takes the place that a fixed text has in the neighbouring
                   // kinds. The header stays that of a logic exception, so the text does not name
                   // the exact kind.
                   return std::make_unique<CIteratorDereferenceException>(u"Past the end.", u"iter",
                                                                          10);
                 },
                 "A logic exception occurred.\r\nPast the end.\r\niter: 10\r\n"},
        TextCase{"ConverterInternalOverrun",
                 [] {
                   return std::make_unique<CConverterInternalOverrunException>(
                       u"unicodecodepageconvert", 11);
                 },
                 "A logic exception occurred.\r\nInternal buffer overrun occurred in the "
                 "converter.\r\nunicodecodepageconvert: 11\r\n"},
        TextCase{"FactoryNoCreatorFound",
                 [] { return std::make_unique<CFactoryNoCreatorFoundException>(u"factory", 13); },
                 "A logic exception occurred.\r\nA creator was not found in the factory.\r\n"
                 "factory: 13\r\n"},
        TextCase{
            "FactoryDuplicateCreatorFound",
            [] { return std::make_unique<CFactoryDuplicateCreatorFoundException>(u"factory", 14); },
            "A logic exception occurred.\r\nA duplicate creator was found in the "
            "factory.\r\nfactory: 14\r\n"},
        TextCase{
            "NamedWithItsBasesConstructor",
            [] { return std::make_unique<CTestNamedException>(u"Not initialized.", u"fenk", 15); },
            "A resource exception occurred.\r\nNot initialized.\r\nfenk: 15\r\n"},
        TextCase{"NamedWithItsFixedText",
                 [] { return std::make_unique<CTestNamedException>(u"fenk", 16); },
                 "A resource exception occurred.\r\nFixed text.\r\nfenk: 16\r\n"},
        TextCase{"NamedWithoutMessage",
                 [] { return std::make_unique<CTestSilentException>(u"listeners", 17); },
                 "listeners: 17\r\n"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(ExceptionTest, MessageGetsALineBreakUnlessItEndsWithALineFeed) {
  struct Case {
    std::u16string message;
    std::u16string stored;
  };
  // Only a final line feed counts as a finished line. A lone return therefore still gets the full
  // break and ends as \r\r\n, and an empty message stays empty, so that the text has no blank line
  // where the message would be.
  const Case cases[] = {
      {u"Ends with a feed.\n", u"Ends with a feed.\n"},
      {u"Ends with a return.\r", u"Ends with a return.\r\r\n"},
      {u"Already broken.\r\n", u"Already broken.\r\n"},
      {u"Plain.", u"Plain.\r\n"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CException(c.message, u"f", 1).GetMessage(), c.stored);
  }
}

TEST(ExceptionTest, WhatIsBuiltOnceAndCopiesBuildTheirOwn) {
  const CFormatException original(u"Broken.", u"f", 7);
  // The text is kept inside the exception, so a second call returns the same pointer. The copy
  // must give another pointer with equal text: if it shared the buffer, its what() would dangle
  // once the original was destroyed.
  const char* first = original.what();
  EXPECT_EQ(original.what(), first);
  const CFormatException copy(original);
  EXPECT_NE(copy.what(), first);
  EXPECT_STREQ(copy.what(), first);
  EXPECT_EQ(copy.GetSourceFile(), u"f");
  EXPECT_EQ(copy.GetLine(), 7);
}

TEST(ExceptionTest, CopyOfExceptionWithoutMessageHasNone) {
  const CLogicException original(u"f", 3);
  const CLogicException copy(original);
  // The qualified call skips the override of the derived kind, which puts the header before the
  // message, and so reads the bare stored message. It has to be empty here and not just a line
  // break.
  EXPECT_EQ(copy.CException::GetMessage(), u"");
  EXPECT_STREQ(copy.what(), "A logic exception occurred.\r\nf: 3\r\n");
}

TEST(ExceptionTest, APlatformFailureCarriesItsNativeCauseApartFromTheText) {
  using ::testing::AllOf;
  using ::testing::Property;
  // The last error is filled by hand, as a failed platform call would leave it, and
  // SG_THROW_PLATFORM_FAILURE picks the cause up from there. GetMessage must still hold only the
  // header and "Failed.".
  platform::SetLastErrorWithCause(platform::kErrorGenFailure, "the system's words");
  EXPECT_THAT(
      [] { SG_THROW_PLATFORM_FAILURE(CResourceException, u"Failed."); },
      ::testing::Throws<CResourceException>(AllOf(
          Property(&CException::GetNativeCause, u"the system's words"),
          Property(&CException::GetMessage, u"A resource exception occurred.\r\nFailed.\r\n"))));
  // An exception of the system's own making takes no cause.
  EXPECT_THAT([] { SG_THROW(CResourceException, u"Failed."); },
              ::testing::Throws<CResourceException>(Property(&CException::GetNativeCause, u"")));
  CResourceException original(u"Failed.", u"f", 1);
  // The cause is attached after construction and is no constructor argument, so the copy has to
  // carry it over explicitly or by member copying; a handler that catches by value would otherwise
  // lose it.
  original.SetNativeCause(u"words");
  const CResourceException copy(original);
  EXPECT_EQ(copy.GetNativeCause(), u"words");
}

TEST(ExceptionTest, CaughtThroughItsKindAndTheBase) {
  // EXPECT_THROW accepts a derived type, so these lines check the inheritance that handlers rely
  // on: a catch of CLogicException also takes the end-of-data and converter kinds, and
  // std::exception takes the format kind.
  EXPECT_THROW(SG_THROW(CFormatException, u"Bad."), CException);
  EXPECT_THROW(SG_THROW(CUnexpectedEndOfDataException), CLogicException);
  EXPECT_THROW(SG_THROW(CConverterInternalOverrunException), CLogicException);
  EXPECT_THROW(SG_THROW(CFormatException, u"Bad."), std::exception);
}

// Restores the thread's locale (and so its code page) after a test changed it.
class ThreadLocaleGuard {
 public:
  // Reads the locale before the test changes it, so the guard has to be declared ahead of the
  // first ChangeThreadLocale. A failing ASSERT returns from the test early, and the destructor
  // still puts the locale back for the tests that follow on this thread.
  ThreadLocaleGuard() : m_saved(platform::GetThreadLocale()) {}
  ~ThreadLocaleGuard() { ChangeThreadLocale(m_saved); }

 private:
  uint32_t m_saved;
};

TEST(ExceptionTest, WhatUsesTheThreadCodePage) {
  ThreadLocaleGuard guard;
  ASSERT_TRUE(ChangeThreadLocale(0x0409));
  // The same characters give different bytes under the two locales. Here the accented e is E9 and
  // the euro sign 80, while the Japanese letter has no byte and turns into a question mark. Under
  // 0x0411 that letter takes the two bytes 82 A0 and the accented e is the one replaced.
  EXPECT_STREQ(CException(u"Caf\u00E9 \u20AC \u3042", u"f", 1).what(),
               "Caf\xE9 \x80 ?\r\nf: 1\r\n");
  ASSERT_TRUE(ChangeThreadLocale(0x0411));
  EXPECT_STREQ(CException(u"Caf\u00E9 \u3042", u"f", 1).what(), "Caf? \x82\xA0\r\nf: 1\r\n");
}

TEST(ExceptionTest, WhatSurvivesMoreMarksThanTheEncoderHolds) {
  ThreadLocaleGuard guard;
  ASSERT_TRUE(ChangeThreadLocale(0x0409));
  // One letter with 25 combining accents is a single long sequence to the encoder. Each accent
  // must come out as its own question mark, 26 characters in all, with none dropped and no
  // exception thrown out of what().
  const std::u16string message = u"a" + std::u16string(25, u'\u0301');
  EXPECT_EQ(std::string(CException(message, u"f", 1).what()),
            "a" + std::string(25, '?') + "\r\nf: 1\r\n");
}

TEST(ExceptionTest, WhatKeepsTheOrderAroundNulUnits) {
  ThreadLocaleGuard guard;
  ASSERT_TRUE(ChangeThreadLocale(0x0409));
  // The length is passed because the constructor from a plain literal would stop at the NUL and
  // keep only "a".
  const std::u16string message(u"a\0b", 3);
  const CException e(message, u"f", 1);
  // Eleven bytes: three for the message, two for its line break, four for "f: 1" and two for the
  // last break. The comparison reads that many bytes from what(), since a C string comparison
  // would end after the first; the line below then checks that the terminator follows directly.
  const std::string expected("a\0b\r\nf: 1\r\n", 11);
  EXPECT_EQ(std::string(e.what(), expected.size()), expected);
  EXPECT_EQ(e.what()[expected.size()], '\0');
}

}  // namespace
}  // namespace sgutil
