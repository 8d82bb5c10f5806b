// The citation formatter over a reference format info whose texts the test
// sets: which parts print, how chapters and verses, ranges, number words,
// dates and short years come out, and that separators never double.

#include "ureapputil/citations/publicationcitationformatter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "referenceformatfake.h"
#include "ure/references/publicationcitationinfo.h"

namespace ureapputil_formatter_test {

using fenk::CFENKString;
using ureapputil::CDocumentDescriptionFormat;
using ureapputil::CPublicationCitationFormatter;
using ureapputil_test::CReferenceFormatFake;

CFENKString Text(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }

// Put at the edge of a text, this code holds back the separator on that side. WrapInSeparators
// takes it off: the mark plus "a" comes out as "a" and one separator behind it.
constexpr char16_t kNoSeparator = 0xFB58;
constexpr char16_t kSpace = 0xFB61;

// A text that takes no separator on either side.
CFENKString Bare(const std::string& ascii) { return kNoSeparator + Text(ascii) + kNoSeparator; }

// Citation numbers the rows fill.
enum : uint32_t {
  // Citation numbers and part numbers count separately. Part 4 prints number 4 and part 3 the date
  // from 0 to 2, but part 5 prints number 3, part 8 the pages at 20 and 21, and part 10 the
  // chapters at 16 and 17. The rows list parts in their second field and these numbers in the
  // fill.
  kYear = 0,
  kMonth = 1,
  kDay = 2,
  kSecondIssue = 3,
  kFirstIssue = 4,
  kRangeB = 6,
  kParagraph = 10,
  kVerse = 14,
  kLastVerse = 15,
  kChapter = 16,
  kLastChapter = 17,
  kPage = 20,
  kLastPage = 21,
};

class PublicationCitationFormatterTest : public ::testing::Test {
 protected:
  // Sets the texts that the rows of this fixture rely on. Key 3 joins the two ends of a range, key
  // 15 stands between chapter and verse, and key 14 lists number words from 1 up, so 1 reads the
  // text at index 0. The bare joiners are what makes "3:16-18" come out tight although a separator
  // is set; "to" has no marks and so stands between blanks.
  PublicationCitationFormatterTest() {
    m_info.SetSeparator(CFENKString(1, kSpace));
    m_info.Set(1, 1, {CFENKString(1, 0xFB8E)});
    m_info.Set(10, 3, {Bare("-")});
    m_info.Set(11, 15, {Bare(":")});
    m_info.Set(11, 3, {Bare("-")});
    m_info.Set(8, 3, {Bare("-")});
    m_info.Set(9, 3, {Text("to")});
    m_info.Set(4, 14, {Text("one"), Text("two"), Text("three"), Text("four"), Text("five")});
    // Month/short year; month/day/year.
    m_info.Set(3, 3, {CFENKString{0xFB7B} + Text("/") + CFENKString{0xFB7A}});
    // The date template used when month, day and year are all known: 5, 1 and 1999 give
    // "5/1/1999". Without a day the template above applies, whose year code may shorten the year.
    // A month with no year prints nothing at all.
    m_info.Set(
        3, 1,
        {CFENKString{0xFB7B} + Text("/") + CFENKString{0xFB7D} + Text("/") + CFENKString{0xFB8C}});
  }

  // Declared before m_info, so it is built before the constructor body converts any text and is
  // destroyed after the format info.
  fenksystem::CStandardFENKSystem m_standard;
  CReferenceFormatFake m_info;
};

TEST_F(PublicationCitationFormatterTest, PartsComeOutInTheirStyle) {
  // One formatting case. The current year comes last with a default, so that only a row about
  // short years in another year has to name it.
  struct SRow {
    const char* name;
    std::vector<uint32_t> parts;
    CDocumentDescriptionFormat format;
    std::function<void(ure::CPublicationCitationInfo&)> fill;
    CFENKString expected;
    int32_t currentYear = 2024;
  };
  // Makes a fill function that sets the title and the given numbers. The inner lambda copies the
  // list because the parameter is gone by the time the row loop calls the function.
  const auto numbers = [](std::vector<std::pair<uint32_t, int32_t>> values) {
    return [values](ure::CPublicationCitationInfo& c) {
      c.SetTitle(Text("Title"));
      for (const auto& [number, value] : values) c.SetNumber(number, value);
    };
  };
  // Neighbouring rows often differ in one input only, so that a changed result points to one rule.
  // Pages 5 to 7 with issue 9 print "5-7 9" in style 0, while style 3 holds the last page back
  // until after the issue: "5 9 7".
  const SRow rows[] = {
      {"chapter and verse once",
       {10, 11},
       {},
       numbers({{kChapter, 3}, {kVerse, 16}}),
       Text("3:16")},
      {"a range across chapters",
       {10, 11},
       {},
       numbers({{kChapter, 3}, {kVerse, 16}, {kLastChapter, 4}, {kLastVerse, 2}}),
       Text("3:16-4:2")},
      {"a verse range in one chapter",
       {10, 11},
       {},
       numbers({{kChapter, 3}, {kVerse, 16}, {kLastChapter, 3}, {kLastVerse, 18}}),
       Text("3:16-18")},
      {"without the chapter flag no chapter",
       {10, 11},
       {},
       [&](ure::CPublicationCitationInfo& c) {
         numbers({{kChapter, 1}, {kVerse, 5}})(c);
         // Chapter 1 is set, yet with flag 5 at 0 only the verse prints. The rows above leave the
         // flag at its default and get their chapter.
         c.SetFlag(5, 0);
       },
       Text("5")},
      {"style 3 moves the last page to the end",
       {8, 4},
       {0, 3},
       numbers({{kPage, 5}, {kLastPage, 7}, {kFirstIssue, 9}}),
       Text("5 9 7")},
      {"a page range in place",
       {8, 4},
       {0, 0},
       numbers({{kPage, 5}, {kLastPage, 7}, {kFirstIssue, 9}}),
       Text("5-7 9")},
      // Numbers that meet without a label between them stay apart.
      {"style 3 with the pages alone",
       {8},
       {0, 3},
       numbers({{kPage, 5}, {kLastPage, 7}}),
       Text("5 7")},
      {"a page and its paragraph",
       {8},
       {},
       [&](ure::CPublicationCitationInfo& c) {
         // The number after kParagraph is the last paragraph, so this reads page 5 paragraph 3 to
         // page 6 paragraph 2. Once paragraphs take part, the range is joined by part 9's "to" and
         // not by the page's "-".
         numbers({{kPage, 5}, {kParagraph, 3}, {kLastPage, 6}, {kParagraph + 1, 2}})(c);
         c.SetFlag(4, 1);
       },
       Text("5 3 to 6 2")},
      {"number words up to five", {4}, {}, numbers({{kFirstIssue, 5}}), Text("five")},
      {"digits past the words", {4}, {}, numbers({{kFirstIssue, 6}}), Text("6")},
      {"no doubled separator",
       {4, 5, 1},
       {1},
       numbers({{kFirstIssue, 1}, {kSecondIssue, 2}}),
       Text("one 2 Title")},
      {"a month alone prints nothing", {3}, {}, numbers({{kMonth, 5}}), {}},
      {"selection mode 2 drops 4, 5 and 9",
       {4, 5, 9, 1},
       {2},
       numbers({{kFirstIssue, 1}, {kSecondIssue, 2}, {kParagraph, 3}}),
       Text("Title")},
      {"chapters cover pages", {8, 10}, {}, numbers({{kPage, 5}, {kChapter, 3}}), Text("3")},
      {"a primary pair decides",
       {8, 10},
       [] {
         // With the same numbers as the row before, the pair turns the outcome round: part 8 now
         // wins over part 10, so page 5 prints and chapter 3 does not. The lambda runs on the spot
         // to fill this one field and leave the others at their defaults.
         CDocumentDescriptionFormat f;
         f.PrimaryPairs = {{8, 10}};
         return f;
       }(),
       numbers({{kPage, 5}, {kChapter, 3}}),
       Text("5")},
      {"a full date", {3}, {}, numbers({{kMonth, 5}, {kDay, 1}, {kYear, 1999}}), Text("5/1/1999")},
      {"1999 short in 2024", {3}, {}, numbers({{kMonth, 5}, {kYear, 1999}}), Text("5/99")},
      {"1920 in full in 2024", {3}, {}, numbers({{kMonth, 5}, {kYear, 1920}}), Text("5/1920")},
      {"1920 short in 2005", {3}, {}, numbers({{kMonth, 5}, {kYear, 1920}}), Text("5/20"), 2005},
      {"2007 short", {3}, {}, numbers({{kMonth, 5}, {kYear, 2007}}), Text("5/07")},
      {"a year before 1900 in full",
       {3},
       {},
       numbers({{kMonth, 5}, {kYear, 1850}}),
       Text("5/1850")},
  };
  // Each row gets its own citation and formatter, so no number or flag carries over. The format
  // info is shared, and its default parts are replaced on every turn.
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    ure::CPublicationCitationInfo citation;
    row.fill(citation);
    // The candidates: the publication's default parts.
    m_info.SetDefaultParts(std::vector<int>(row.parts.begin(), row.parts.end()));
    // The formatter asks a callback for the current year, which keeps the short year rows
    // independent of the clock. The year 1920 is 104 years before 2024 and prints in full, but 85
    // years before 2005 and prints as "20".
    const int32_t year = row.currentYear;
    CPublicationCitationFormatter formatter(row.parts, row.format, [year] { return year; });
    // Starts with other content to show that Format replaces the text and does not append. The row
    // with a month alone needs this too, since it expects an empty result.
    CFENKString text = Text("old");
    formatter.Format(text, citation, m_info);
    EXPECT_EQ(text, row.expected);
  }
}

// Publications whose texts name no general separator still get their
// parts and numbers apart: a blank goes between two that meet without one,
// never at the ends and never beside a blank they bring.
TEST(PublicationCitationFormatterWithoutSeparator, PartsAndNumbersStandApartByABlank) {
  // No separator is set on this info, so it reports none under the general key. The joiners are
  // also given without the no-separator marks, and must still print tight, as in "1:1-50:26": the
  // blank belongs between parts and numbers, not around joiners.
  fenksystem::CStandardFENKSystem standard;
  CReferenceFormatFake info;
  info.Set(1, 1, {CFENKString(1, 0xFB8E)});
  info.Set(1, 5, {CFENKString(1, kSpace)});  // style 1 ends the title with a blank
  // This code prints the citation's first string, where the code of part 1 prints its title.
  info.Set(2, 1, {CFENKString(1, 0xFB8D)});
  info.Set(10, 3, {Text("-")});
  info.Set(11, 15, {Text(":")});
  info.Set(11, 3, {Text("-")});
  info.Set(8, 3, {Text("-")});
  // A Bible book's number (range B) read as the book's name, as far as the
  // names go.
  info.Set(7, 14, {Text("Genesis"), Text("Exodus")});
  struct SRow {
    const char* name;
    std::vector<uint32_t> parts;
    CDocumentDescriptionFormat format;
    std::vector<std::pair<uint32_t, int32_t>> numbers;
    CFENKString expected;
  };
  // Part 4 has no texts here, so issue 10 prints as digits. The book number reads its name at
  // index number minus one: 2 gives "Exodus", while 58 lies past the two names and stays "58".
  const SRow rows[] = {
      {"a book's range",
       {1, 10, 11},
       {},
       {{kChapter, 1}, {kVerse, 1}, {kLastChapter, 50}, {kLastVerse, 26}},
       Text("Genesis 1:1-50:26")},
      {"the document's title and a verse",
       {2, 10, 11},
       {},
       {{kChapter, 11}, {kVerse, 9}},
       Text("Genesis 11:9")},
      {"a number after the titles",
       {1, 2, 4, 10, 11},
       {},
       {{kFirstIssue, 10}, {kChapter, 1}, {kVerse, 1}, {kLastVerse, 3}},
       Text("Genesis Genesis 10 1:1-3")},
      {"a title that ends in a blank takes no second one",
       {1, 2, 10, 11},
       {0, 1},
       {{kChapter, 1}, {kVerse, 1}, {kLastVerse, 3}},
       Text("Genesis Genesis 1:1-3")},
      {"the last page deferred to the end",
       {8, 4},
       {0, 3},
       {{kPage, 5}, {kLastPage, 7}, {kFirstIssue, 9}},
       Text("5 9 7")},
      // A result row's source: the publication and its book.
      {"a book's number past the names", {1, 7}, {}, {{kRangeB, 58}}, Text("Genesis 58")},
      {"a book's number named", {1, 7}, {}, {{kRangeB, 2}}, Text("Genesis Exodus")},
      {"a part with no text adds nothing",
       {10, 11, 4},
       {},
       {{kChapter, 3}, {kVerse, 16}, {kFirstIssue, 2}},
       Text("3:16 2")},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    ure::CPublicationCitationInfo citation;
    citation.SetTitle(Text("Genesis"));
    // Title and string hold the same word, so a row with parts 1 and 2 expects "Genesis Genesis".
    // A part that is left out or run together with its neighbour shows up at once.
    citation.GetStrings().push_back(Text("Genesis"));
    for (const auto& [number, value] : row.numbers) citation.SetNumber(number, value);
    info.SetDefaultParts(std::vector<int>(row.parts.begin(), row.parts.end()));
    CPublicationCitationFormatter formatter(row.parts, row.format, [] { return 2024; });
    CFENKString text;
    formatter.Format(text, citation, info);
    EXPECT_EQ(text, row.expected);
  }
}

// Shows which list decides what prints and in what order. The format's own Parts win when given;
// otherwise the publication's default parts count. The fields passed to the constructor do not set
// the order.
TEST_F(PublicationCitationFormatterTest, TheFormatsPartsOrTheDefaultPartsAreTheCandidates) {
  ure::CPublicationCitationInfo citation;
  citation.SetTitle(Text("Title"));
  citation.SetNumber(kFirstIssue, 2);
  // The order is the reverse of the constructor's {1, 4}, so "two Title" can only come from this
  // list.
  m_info.SetDefaultParts({4, 1});
  CPublicationCitationFormatter formatter({1, 4}, {});
  CFENKString text;
  formatter.Format(text, citation, m_info);
  EXPECT_EQ(text, Text("two Title"));

  CDocumentDescriptionFormat titleOnly;
  titleOnly.Parts = {1};
  CPublicationCitationFormatter chosen({1, 4}, titleOnly);
  // The text still holds "two Title" from the first call and must be replaced whole.
  chosen.Format(text, citation, m_info);
  EXPECT_EQ(text, Text("Title"));

  std::vector<int> fields;
  // The requested fields remain those of the constructor, even though the format narrows the
  // printed parts to the title.
  chosen.GetRequestedFields(fields);
  EXPECT_EQ(fields, (std::vector<int>{1, 4}));
}

TEST_F(PublicationCitationFormatterTest, WrapInSeparatorsHonoursTheNoSeparatorMarks) {
  const CFENKString s(1, kSpace);
  EXPECT_EQ(CPublicationCitationFormatter::WrapInSeparators(Text("a"), m_info), s + Text("a") + s);
  EXPECT_EQ(CPublicationCitationFormatter::WrapInSeparators(kNoSeparator + Text("a"), m_info),
            Text("a") + s);
  // A separator already present on a side is kept and not doubled.
  EXPECT_EQ(CPublicationCitationFormatter::WrapInSeparators(s + Text("a") + s, m_info),
            s + Text("a") + s);
  // A text that is nothing but the mark comes back unchanged, mark included, and an empty text
  // stays empty. Neither may turn into lone separators.
  EXPECT_EQ(CPublicationCitationFormatter::WrapInSeparators(CFENKString(1, kNoSeparator), m_info),
            CFENKString(1, kNoSeparator));
  EXPECT_EQ(CPublicationCitationFormatter::WrapInSeparators({}, m_info), CFENKString());
}

}  // namespace ureapputil_formatter_test
