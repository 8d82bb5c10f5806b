// Publication citations spoken: which parts speak, where range ends go,
// the short year, ordinals for the element, and the adapter's element part.

#include "researchaccplugin/audiblepublicationcitationformatter.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkboimp/internal/languagetextfile.h"
#include "fenkdocument/stringfilewriter.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "referenceformatfake.h"
#include "ure/references/publicationcitationinfo.h"

namespace researchaccplugin {
namespace {

using fenkunit::LatinCodes;
using ureapputil_test::CReferenceFormatFake;

// Citation numbers as the citation builder fills them.
enum : uint32_t {
  kYear = 0,
  kMonth = 1,
  kDay = 2,
  kFourth = 4,
  kParagraphStart = 10,
  kParagraphEnd = 11,
  kElementStart = 12,
  kElementEnd = 13,
  kVerseStart = 14,
  kChapterStart = 16,
  kPageStart = 20,
  kPageEnd = 21,
};
constexpr uint32_t kPageAndParagraphFlag = 4;

fenk::CFENKString Digits(int32_t value) { return fenk::LongToFENKString(value, 0xFFFF, 10); }

class AudiblePublicationCitationFormatterTest : public ::testing::Test {
 protected:
  // The ordinals are laid out so that the ordinal of n is entry n: entry 0 holds a lone code,
  // "first" is entry 1 and "fourth" entry 4. The clue texts are keyed by part and list; list 5
  // holds the word spoken before a part's number, and list 4 of part 9 holds the "to" of a range.
  AudiblePublicationCitationFormatterTest() {
    // The language texts are cached for the process: start without others'.
    fenk::internal::ForgetSharedLanguageTexts();
    m_system.Unit().WriteLanguageFile(
        u"ENG", u"ORDINALS",
        fenkdocument::StringFile(std::vector<std::optional<std::u16string>>{
            std::u16string(1, char16_t{0x021C}), LatinCodes("first"), LatinCodes("second"),
            LatinCodes("third"), LatinCodes("fourth")}));
    m_info->SetSeparator(fenk::CFENKString(1, fenk::kRegularSpaceCode));
    m_info->Set(8, 5, {LatinCodes("p")});
    m_info->Set(9, 5, {LatinCodes("par")});
    m_info->Set(9, 4, {LatinCodes("to")});
    m_info->Set(4, 5, {LatinCodes("no")});
    m_info->Set(10, 5, {LatinCodes("chapter")});
    m_info->Set(11, 5, {LatinCodes("verse")});
    // Only small letters and digits get an entry, each under the first code of its text. Clue
    // words used in expectations must keep to these, or Readable gives '?' for them.
    for (char c = 'a'; c <= 'z'; ++c) m_readable[LatinCodes(std::string(1, c))[0]] = c;
    for (int d = 0; d <= 9; ++d) m_readable[Digits(d)[0]] = static_cast<char>('0' + d);
  }
  // The body runs while m_system still exists, so texts read from this test's files leave the
  // cache before the system goes.
  ~AudiblePublicationCitationFormatterTest() override {
    fenk::internal::ForgetSharedLanguageTexts();
  }

  // The spoken text in letters and digits, each run of spaces one blank.
  std::string Readable(const fenk::CFENKString& text) {
    std::string readable;
    for (const char16_t code : text) {
      if (fenk::IsBlankCode(code)) {
        // A run of blanks counts as one, so expectations tell where words break but not how wide
        // the gap is.
        if (readable.empty() || readable.back() != ' ') readable += ' ';
        continue;
      }
      const auto found = m_readable.find(code);
      readable += found != m_readable.end() ? found->second : '?';
    }
    return readable;
  }

  // Builds a new formatter and adapter on each call over the shared m_info, so a test can change a
  // clue with Set and speak the same citation again. The current year is handed in as a function,
  // which keeps the shortened years independent of the clock.
  std::string Spoken(const std::vector<int>& parts, const ure::CPublicationCitationInfo& citation,
                     int32_t currentYear = 2026) {
    CAudiblePublicationCitationFormatter formatter(parts, 0, 4, 0, 0,
                                                   [currentYear] { return currentYear; });
    CAudiblePublicationReferenceFormatInfoAdapter adapter(m_info);
    fenk::CFENKString text;
    formatter.Format(text, citation, adapter);
    EXPECT_TRUE(text.empty() ||
                (!fenk::IsBlankCode(text.front()) && !fenk::IsBlankCode(text.back())));
    return Readable(text);
  }

  fenksystem::CStandardFENKSystem m_system;
  sgutil::TMngPointer<CReferenceFormatFake> m_info{new CReferenceFormatFake};
  std::map<char16_t, char> m_readable;
};

// Part 4 stands between pages and paragraphs, which makes the place of a range end visible. Pages
// 12 to 13 give "p 12 no 5 p 13", the end coming after the other parts. With the flag set and
// differing pages, each page takes its paragraph and the range stays in place. With the flag set
// but one page, 12 to 12, the end is again last and repeats its page, as "p 12 par 6".
TEST_F(AudiblePublicationCitationFormatterTest,
       RangeEndsAreSpokenLastUnlessPagesCarryTheirParagraphs) {
  m_info->SetDefaultParts({8, 4, 9, 10, 11});
  // A number of -1 stands for one the citation does not have.
  const struct {
    const char* name;
    bool pageAndParagraph;
    int32_t pageStart, pageEnd, paragraphStart, paragraphEnd, chapter;
    const char* spoken;
  } cases[] = {
      {"one page, one paragraph", false, 12, -1, 3, -1, -1, "p 12 no 5 par 3"},
      {"pages 12 to 13", false, 12, 13, -1, -1, -1, "p 12 no 5 p 13"},
      {"page 12 par 3 to page 13 par 5, in place", true, 12, 13, 3, 5, -1,
       "p 12 par 3 to p 13 par 5 no 5"},
      {"page 12 paragraphs 3 to 6", true, 12, 12, 3, 6, -1, "p 12 par 3 no 5 p 12 par 6"},
      {"a chapter silences pages and paragraphs", false, 12, 13, 3, -1, 7, "no 5 chapter 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ure::CPublicationCitationInfo citation;
    citation.SetFlag(kPageAndParagraphFlag, c.pageAndParagraph ? 1 : 0);
    citation.SetNumber(kPageStart, c.pageStart);
    citation.SetNumber(kPageEnd, c.pageEnd);
    citation.SetNumber(kParagraphStart, c.paragraphStart);
    citation.SetNumber(kParagraphEnd, c.paragraphEnd);
    citation.SetNumber(kChapterStart, c.chapter);
    citation.SetNumber(kFourth, 5);
    EXPECT_EQ(Spoken({8, 4, 9, 10, 11}, citation), c.spoken);
  }
}

TEST_F(AudiblePublicationCitationFormatterTest, ChapterAndVerseAreSpokenOnceWithTheTwoSpaceMark) {
  m_info->SetDefaultParts({10, 11});
  ure::CPublicationCitationInfo citation;
  citation.SetNumber(kChapterStart, 3);
  citation.SetNumber(kVerseStart, 16);
  // A mark that begins with a colon-like code is replaced by two spaces.
  m_info->Set(11, 15, {LatinCodes(":")});
  EXPECT_EQ(Spoken({10, 11}, citation), "chapter 3 verse 16");
  // This mark begins with a blank, not a colon-like code, so it stays and its word is spoken
  // between the two parts.
  m_info->Set(11, 15, {LatinCodes(" and")});
  EXPECT_EQ(Spoken({10, 11}, citation), "chapter 3 and verse 16");
}

TEST_F(AudiblePublicationCitationFormatterTest, DatesPickTheirTemplateAndShortenTheYear) {
  m_info->SetDefaultParts({3});
  m_info->Set(3, 1,
              {fenk::CFENKString{0xFB7D, fenk::kRegularSpaceCode, 0xFB7B, fenk::kRegularSpaceCode,
                                 0xFB8C}});
  // List 3 serves a date without a day and gives the short year alone; list 1, set above, serves a
  // date with a day and gives day, month and full year.
  m_info->Set(3, 3, {fenk::CFENKString{0xFB7A}});
  // In 2026 the year 1990 is cut to "90" but 1926 stays whole, while in 2005 the same 1926 becomes
  // "26": the cut depends on the current year as well as on the date.
  const struct {
    int32_t year, month, day, currentYear;
    const char* spoken;
  } cases[] = {
      {2005, 4, -1, 2026, "05"},
      {2012, 4, -1, 2026, "12"},
      {1926, 4, -1, 2026, "1926"},
      {1990, 4, -1, 2026, "90"},
      // Before 2006 every year of the last century is shortened.
      {1926, 4, -1, 2005, "26"},
      {1850, 4, -1, 2026, "1850"},
      {2005, 4, 9, 2026, "9 4 2005"},
      // Without a month the date is silent.
      {2005, -1, 9, 2026, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.year << "-" << c.month << "-" << c.day << " in " << c.currentYear);
    ure::CPublicationCitationInfo citation;
    citation.SetNumber(kYear, c.year);
    citation.SetNumber(kMonth, c.month);
    citation.SetNumber(kDay, c.day);
    EXPECT_EQ(Spoken({3}, citation, c.currentYear), c.spoken);
  }
}

TEST_F(AudiblePublicationCitationFormatterTest, TheElementIsAnOrdinalAndItsDeferredEndDigits) {
  // The adapter adds the element part to the publication's parts; the
  // element's suffix would be the paragraph's prefix.
  m_info->SetDefaultParts({4});
  // Without this, "par" would follow the element, because the adapter lends it as the element's
  // suffix; with it cleared the bare number is expected.
  m_info->Set(9, 5, {});
  ure::CPublicationCitationInfo citation;
  citation.SetNumber(kElementStart, 4);
  EXPECT_EQ(Spoken({12}, citation), "fourth");
  citation.SetNumber(kElementStart, 2);
  citation.SetNumber(kElementEnd, 4);
  EXPECT_EQ(Spoken({12}, citation), "second 4");
  // A paragraph number takes the element's place.
  citation.SetNumber(kParagraphStart, 1);
  EXPECT_EQ(Spoken({12}, citation), "");
}

// The exchange runs both ways between lists 5 and 9 and between 7 and 11: list 5 of part 12 reads
// "nine" from list 9 of part 9, and list 9 reads "par" from its list 5. List 14 is not exchanged
// and comes from part 12 itself.
TEST_F(AudiblePublicationCitationFormatterTest,
       TheAdapterLendsTheElementTheParagraphsWordsExchanged) {
  m_info->SetDefaultParts({8, 9});
  m_info->Set(9, 9, {LatinCodes("nine")});
  m_info->Set(9, 11, {LatinCodes("eleven")});
  m_info->Set(9, 7, {LatinCodes("seven")});
  m_info->Set(12, 14, {LatinCodes("own")});
  CAudiblePublicationReferenceFormatInfoAdapter adapter(m_info);
  EXPECT_EQ(adapter.GetFormatTypes(), (std::vector<int>{8, 9, 12}));
  const struct {
    int list;
    const char* text;
  } cases[] = {{5, "nine"}, {7, "eleven"}, {9, "par"}, {11, "seven"}, {14, "own"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(adapter.GetClueNumber(12, c.list), 1u);
    EXPECT_EQ(adapter.GetClueText(12, c.list, 0), LatinCodes(c.text));
  }
  EXPECT_EQ(adapter.GetClueText(9, 5, 0), LatinCodes("par"));
  // A publication that lists the element itself still has it once, last:
  // it is spoken once.
  m_info->SetDefaultParts({8, 12, 9});
  // The adapter was made before this change and still gives the new parts, so it must ask m_info
  // on each call and not keep a copy.
  EXPECT_EQ(adapter.GetFormatTypes(), (std::vector<int>{8, 9, 12}));
}

}  // namespace
}  // namespace researchaccplugin
