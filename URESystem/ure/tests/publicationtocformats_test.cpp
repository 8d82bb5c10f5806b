/*
 * Checks how the contents formats of a publication are read, chosen and written out. A test hands
 * format texts to CPublicationTOCFormats, which splits an optional header from each text;
 * ChooseFormat then picks a text by a document's properties, and FormatEntry fills a text in with
 * the title and those properties. The two steps are tested apart, so the composing tests pass
 * their format directly and need no format list. Expected numbers are built with the library's own
 * number formatting, because the lines hold the language's digit codes and not ASCII digits.
 */
#include "ure/publication/publicationtocformats.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkboimp/internal/languagetextfile.h"
#include "fenkdocument/stringfilewriter.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/systemfiles.h"

namespace {

using ure::CPublicationTOCFormats;
using ure::CResearchDocumentProperties;
using S = fenk::CFENKString;

constexpr uint16_t kLanguage = 0;
// The code that width padding puts before a number. The u' ' in the format texts below is a
// different code and is copied through like any other literal.
constexpr char16_t kSpace = 0xFB61;

// Placeholder and header codes of the format texts.
constexpr char16_t YY = 0xFB7A, YYYY = 0xFB8C, MM = 0xFB7B, DD = 0xFB7D, SEVENTH = 0xFB83,
                   SECOND = 0xFB87, THIRD = 0xFB88, PAGES = 0xFB82, ID = 0xFB8A, NAME = 0xFB89,
                   TITLE = 0xFB8D, SYMBOL = 0xFB8E, HEAD = 0xFBE4, HEAD_END = 0xFBE5,
                   ZERO_PAD = 0xFA3D, WIDTH1 = 0xFA34, MONTH_NAME = 0xFB7C;

// The number in the digits of kLanguage. It serves both for expected output and for the keys
// inside format headers.
S N(uint32_t value) { return fenk::FormatUnsignedLong(value, kLanguage, 10); }

// Properties with the date, the second and third properties, the pages and
// the twelfth property; -1 is absent.
CResearchDocumentProperties Props(int32_t year, int32_t month, int32_t day, int32_t second = -1,
                                  int32_t third = -1, int32_t firstPage = -1, int32_t lastPage = -1,
                                  uint16_t twelfth = 0, int32_t id = -1) {
  // The id comes last in Props but first in the constructor. The two fixed -1 leave the values
  // between the day and the pages absent, and 0xFF is the classification a reset record holds.
  return CResearchDocumentProperties(id, second, third, year, month, day, -1, -1, firstPage,
                                     lastPage, 0xFF, twelfth);
}

// A line composed from a format and properties.
struct SLineCase {
  const char* name;
  S format;
  CResearchDocumentProperties properties;
  S expected;
};

// gtest builds the fixture anew for each test, so m_system is set up before a test's body and torn
// down after it.
class PublicationTOCFormats : public testing::Test {
 protected:
  // "SYM" and "Name" are what the SYMBOL and NAME codes write. The order of the formats matters,
  // since ChooseFormat walks them in turn.
  CPublicationTOCFormats Make(const std::vector<S>& formats) {
    return CPublicationTOCFormats(u"SYM", u"Name", kLanguage, formats);
  }
  fenksystem::CStandardFENKSystem m_system;
};

TEST_F(PublicationTOCFormats, ChoosesTheFormatThatFitsTheDocumentBest) {
  const S full{DD, u'.', MM, u'.', YYYY};
  const S monthOnly{MM, u'/', YYYY};
  const S noDate{TITLE};
  const S pagesAndYear{YYYY, PAGES};
  const S yearOnly{YYYY};
  const auto formats = Make({full, monthOnly, noDate});
  struct SCase {
    const char* name;
    CResearchDocumentProperties properties;
    S expected;
  };
  // A format drops out when it names a date part the document lacks, and day 0 counts as lacking.
  // So 1995, month 3, day 0 fails the full format at DD and gets monthOnly, while a bare year
  // fails both dated formats at MM and is left with the title.
  const SCase cases[] = {
      {"day and month", Props(1995, 3, 7), full},
      {"month without day", Props(1995, 3, -1), monthOnly},
      {"month, day 0", Props(1995, 3, 0), monthOnly},
      {"no date", Props(-1, -1, -1), noDate},
      {"year alone fits no dated format", Props(1995, -1, -1), noDate},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(formats.ChooseFormat(c.properties), c.expected) << c.name;
  }
  // An exact fit ends the walk although a later format fits as well.
  EXPECT_EQ(Make({yearOnly, pagesAndYear}).ChooseFormat(Props(1995, -1, -1)), yearOnly);
  // With pages 4 to 9 present the year format is no longer an exact fit, so the walk goes on and
  // the later format, which also names the pages, wins.
  EXPECT_EQ(Make({yearOnly, pagesAndYear}).ChooseFormat(Props(1995, -1, -1, -1, -1, 4, 9)),
            pagesAndYear);
  // Without formats, or without any that fits, the default is empty.
  EXPECT_EQ(Make({}).ChooseFormat(Props(1995, 1, 1)), S());
  EXPECT_EQ(Make({yearOnly}).ChooseFormat(Props(-1, -1, -1)), S());
}

TEST_F(PublicationTOCFormats, HeadersLimitAFormatToTheDocumentsItNames) {
  const S head7 = S{HEAD, SECOND} + N(7) + S{HEAD_END, u'a'};
  const S head7and3 = S{HEAD, SECOND} + N(7) + S{THIRD} + N(3) + S{HEAD_END, u'b'};
  const S headThird3 = S{HEAD, THIRD} + N(3) + S{HEAD_END, u'c'};
  const S notTwelfth{HEAD, TITLE, WIDTH1, HEAD_END, u'd'};
  const S twelfth{HEAD, TITLE, WIDTH1 + 1, HEAD_END, u'e'};
  const S plain{u'f'};
  const auto formats = Make({head7, head7and3, headThird3, notTwelfth, twelfth, plain});
  const std::vector<CPublicationTOCFormats::SFormat>& read = formats.GetFormats();
  ASSERT_EQ(read.size(), 6u);
  // In the order of the list above: 3 is a second-property key, 5 both keys, 4 a third-property
  // key, 1 and 2 the two twelfth-property headers, 0 no limit. The flags follow the keys: 0x04 for
  // the second, 0x02 for the third, 0x06 for both.
  const uint32_t kinds[] = {3, 5, 4, 1, 2, 0};
  const uint16_t flags[] = {0x04, 0x06, 0x02, 0, 0, 0};
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].kind, kinds[i]) << i;
    EXPECT_EQ(read[i].flags, flags[i]) << i;
    // The header is cut off on reading, which leaves the one letter after HEAD_END.
    EXPECT_EQ(read[i].text.size(), 1u) << i;
  }
  EXPECT_EQ(read[1].firstKey, 7);
  EXPECT_EQ(read[1].secondKey, 3);

  // Properties 7 and 3 satisfy the first three headers; the one naming both keys wins, although it
  // stands neither first nor last. Without the third property the choice falls to 'a', and with 8
  // as the second property to 'c'.
  EXPECT_EQ(formats.ChooseFormat(Props(-1, -1, -1, 7, 3)), S{u'b'});
  EXPECT_EQ(formats.ChooseFormat(Props(-1, -1, -1, 7)), S{u'a'});
  EXPECT_EQ(formats.ChooseFormat(Props(-1, -1, -1, 8, 3)), S{u'c'});
  // Flag-less formats: the last applicable one is the choice.
  EXPECT_EQ(formats.ChooseFormat(Props(-1, -1, -1, 8, -1, -1, -1, 0)), S{u'f'});
  // The width code in the header stands for the twelfth property's value: 0 goes with WIDTH1, 1
  // with WIDTH1 + 1.
  EXPECT_EQ(Make({twelfth, notTwelfth}).ChooseFormat(Props(-1, -1, -1, 8, -1, -1, -1, 0)), S{u'd'});
  EXPECT_EQ(Make({notTwelfth, twelfth}).ChooseFormat(Props(-1, -1, -1, 8, -1, -1, -1, 1)), S{u'e'});
  // The key marks 0xFBE6 and 0xFBE7 read as the second and third property
  // codes do; a header that only opens (or names no key) limits nothing.
  const S markedBoth = S{HEAD, 0xFBE6} + N(7) + S{0xFBE7} + N(3) + S{HEAD_END, u'g'};
  const S markedThird = S{HEAD, 0xFBE7} + N(12) + S{HEAD_END, u'h'};
  // A key of 0 counts as no key: the format gets kind 0, yet its header is still removed from the
  // text.
  const S keyZero = S{HEAD, SECOND} + N(0) + S{HEAD_END, u'i'};
  const S bare{HEAD, HEAD_END, u'j'};
  const auto marked = Make({markedBoth, markedThird, keyZero, bare});
  const uint32_t markedKinds[] = {5, 4, 0, 0};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(marked.GetFormats()[i].kind, markedKinds[i]) << i;
    EXPECT_EQ(marked.GetFormats()[i].text.size(), 1u) << i;
  }
  EXPECT_EQ(marked.GetFormats()[0].firstKey, 7);
  EXPECT_EQ(marked.GetFormats()[0].secondKey, 3);
  // A third-property key is kept in secondKey even when it is the sole key, and both digits of 12
  // are read.
  EXPECT_EQ(marked.GetFormats()[1].secondKey, 12);
  // A header without its end is a plain format.
  const S open{HEAD, SECOND, u'x'};
  EXPECT_EQ(Make({open}).GetFormats()[0].kind, 0u);
  // Nothing is cut here: the opening code and the key code stay in the text.
  EXPECT_EQ(Make({open}).GetFormats()[0].text, open);
}

TEST_F(PublicationTOCFormats, ComposesTheLineFromTheProperties) {
  const auto formats = Make({});
  const S zero = N(0);
  // WIDTH1 + n asks for n + 1 places, so day 7 at WIDTH1 + 2 gets two padding codes, and month 3
  // at WIDTH1 + 1 after ZERO_PAD becomes 03. A two-digit year is the year modulo 100, 2005 giving
  // 05. Successive PAGES codes take the first page, then the last, then nothing.
  const SLineCase cases[] = {
      {"two-digit year", S{YY}, Props(1995, -1, -1), N(95)},
      {"two-digit year padded", S{YY}, Props(2005, -1, -1), zero + N(5)},
      {"four-digit year", S{YYYY}, Props(1995, -1, -1), N(1995)},
      {"pages in order, then nothing", S{PAGES, u'-', PAGES, PAGES},
       Props(-1, -1, -1, -1, -1, 12, 14), N(12) + S{u'-'} + N(14)},
      {"absent page writes 0", S{PAGES, u'-', PAGES}, Props(-1, -1, -1, -1, -1, 12, -1),
       N(12) + S{u'-'} + N(0)},
      {"space padding to width 3", S{DD, WIDTH1 + 2}, Props(1995, 3, 7), S{kSpace, kSpace} + N(7)},
      {"digit-zero padding to width 2", S{MM, ZERO_PAD, WIDTH1 + 1}, Props(1995, 3, 7),
       zero + N(3)},
      {"zero and absent date parts write nothing", S{DD, u'.', MM, u'.', YYYY}, Props(1995, 0, -1),
       S{u'.', u'.'} + N(1995)},
      {"absent numbers write nothing", S{SECOND, THIRD, SEVENTH, ID}, Props(-1, -1, -1), S()},
      {"numbers", S{SECOND, u' ', THIRD, u' ', ID}, Props(-1, -1, -1, 4, 5, -1, -1, 0, 4711),
       N(4) + S{u' '} + N(5) + S{u' '} + N(4711)},
      {"texts", S{SYMBOL, u':', NAME, u':', TITLE}, Props(-1, -1, -1), S(u"SYM:Name:Title")},
      {"empty format", S(), Props(1995, 1, 1), S(u"Title")},
  };
  for (const SLineCase& c : cases) {
    // Starts with text in it, so that a FormatEntry that appended instead of replacing would fail.
    S result = u"old";
    formats.FormatEntry(u"Title", c.format, c.properties, result);
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

TEST_F(PublicationTOCFormats, WritesMonthNamesFromTheLanguagesDateTexts) {
  // The date texts are cached per language for the process.
  fenk::internal::ForgetSharedLanguageTexts();
  constexpr uint16_t kGerman = 1;
  constexpr char16_t kSeparator = 0x021C;
  // Month names stand at the month's number, so March is entry 3, its long and short forms parted
  // by the separator. Entry 40 holds the separator by itself, hence 41 entries.
  std::vector<std::optional<std::u16string>> entries(41);
  entries[3] = fenkunit::LatinCodes("Maerz") + kSeparator + fenkunit::LatinCodes("Mrz");
  entries[40] = std::u16string(1, kSeparator);
  // The file has to be there before the first month name is asked for, because the texts are
  // cached from then on.
  m_system.Unit().WriteLanguageFile(u"DEU", u"TEXT_TIM.E", fenkdocument::StringFile(entries));
  const CPublicationTOCFormats formats(u"SYM", u"Name", kGerman, {});
  const S march = fenkunit::LatinCodes("Maerz");
  const S shortMarch = fenkunit::LatinCodes("Mrz");
  // Without a width code the long form is written, with WIDTH1 the short one. The '!' shows that
  // composing goes on after the name and that the codes belonging to it are used up.
  const SLineCase cases[] = {
      {"form 0", S{MONTH_NAME, u'!'}, Props(1995, 3, 7), march + S{u'!'}},
      {"digit-zero code skipped", S{MONTH_NAME, ZERO_PAD, u'!'}, Props(1995, 3, 7),
       march + S{u'!'}},
      {"form 1", S{MONTH_NAME, WIDTH1, u'!'}, Props(1995, 3, 7), shortMarch + S{u'!'}},
      {"other width: no name", S{MONTH_NAME, WIDTH1 + 1, u'!'}, Props(1995, 3, 7), S{u'!'}},
      {"no month", S{MONTH_NAME, u'!'}, Props(1995, 0, 7), S{u'!'}},
      {"month past December", S{MONTH_NAME, u'!'}, Props(1995, 13, 7), S{u'!'}},
  };
  for (const SLineCase& c : cases) {
    S result;
    formats.FormatEntry(u"Title", c.format, c.properties, result);
    EXPECT_EQ(result, c.expected) << c.name;
  }
  // A publication without a language has no month names; the line is
  // still composed.
  const CPublicationTOCFormats noLanguage(u"SYM", u"Name", fenk::kNoLanguageIndex, {});
  S result;
  noLanguage.FormatEntry(u"Title", S{MONTH_NAME, u'!', YYYY}, Props(1995, 3, 7), result);
  // N would format with kLanguage, so the year is formatted here with the missing language itself.
  EXPECT_EQ(result, S{u'!'} + fenk::FormatUnsignedLong(1995, fenk::kNoLanguageIndex, 10));
}

}  // namespace
