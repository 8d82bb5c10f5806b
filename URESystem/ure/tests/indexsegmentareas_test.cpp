// The document index's areas of text elements over segments written by the
// area writers: chapters and verses, question texts, dated texts, text
// citations, range links, typed links, Bible and publication citations.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "codecwriters/bitwriter.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "fenksystem/standardsystem.h"
#include "librarywriter/btecencoder.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "librarywriter/indexsegment/textareawriters.h"
#include "ure/tests/indexsegmentfixture.h"
#include "ure/ureexceptions.h"
#include "ureformats/libraryindex/daynumber.h"

namespace ure::tests {
namespace indexsegmentareas_test {

using namespace librarywriter::indexsegment;
using librarywriter::SIndexedChapter;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;
using CElementInfo = IDocumentIndex::CElementInfo;
using CGeneralLinkInfo = IDocumentIndex::CGeneralLinkInfo;
using CDatedTextInfo = IDocumentIndex::CDatedTextInfo;
using Citations = std::vector<CDocumentIndexPublicationCitationInfo>;

// The round trip adds 0 to 5 to this number, which stays inside March 2024, so the day of the
// month it expects is 1 + day - kDay.
const uint32_t kDay = static_cast<uint32_t>(DayNumberFromDate(2024, 3, 1));

// The book is looked up rather than written as a number, so a call needs the Bible files that the
// fixture writes. AcceptanceSegment calls this too and therefore belongs inside a test body, not
// in a static initializer.
uint32_t Psalms() { return fenk::GetBibleInfo(u"ELQ")->GetSuperscriptionBook(); }

// (first start, first length, second start, second length) of an element.
std::tuple<int32_t, int32_t, int32_t, int32_t> Ranges(const CElementInfo& e) {
  // Word 0 is left out because it holds the element's index, which the tests compare on its own.
  return {e.GetWord(1), e.GetWord(2), e.GetWord(3), e.GetWord(4)};
}

// (book, chapter, verse, end chapter, end verse, flag, start, length).
using BibleRow = std::tuple<int, int, int, int, int, int, int32_t, int32_t>;
// Flattens citations into tuples so that one comparison covers their order, their count and each
// value.
std::vector<BibleRow> Rows(const std::vector<CDocumentIndexBibleCitation>& citations) {
  std::vector<BibleRow> rows;
  for (const auto& c : citations) {
    // The last two getters are in reverse order on purpose: the second value is the start of the
    // text range and the first value is its length.
    rows.emplace_back(c.GetBook(), c.GetStartChapter(), c.GetStartVerse(), c.GetEndChapter(),
                      c.GetEndVerse(), c.GetByteValue(), c.GetSecondValue(), c.GetFirstValue());
  }
  return rows;
}

// Level tables of the publication citations: the work (symbol, year,
// month, day, escape, number step, number entry) and the place (page,
// relative end, range mark, sixth number, end only, paragraph pair).
SPublicationCitationArea CitationLevels() {
  SPublicationCitationArea area;
  // Each pair is a level's code and its width in bits. The random test keeps to these widths:
  // stored years below 200 fit 8 bits and pages below 1000 fit 10. A level of width 0 is a bare
  // mark without a value.
  area.work = {{1, 4}, {2, 8}, {3, 4}, {4, 5}, {10, 0}, {7, 8}, {6, 2}};
  area.place = {{1, 10}, {3, 8}, {16, 0}, {7, 8}, {14, 0}, {8, 8}};
  area.numbers = {1000, 2000};
  // Years are stored as the distance from this base, so a stored 114 is read as 2014.
  area.yearBase = 1900;
  return area;
}

// Block 0 at [500, 540): a dated citation of pages 12 to 15 with its own
// 10 bytes; an escaped citation of document 1005; a citation that only
// extends the pages to 20; a whole-work citation of 6 bytes. Block 1 at
// [600, 620): document 2000, paragraph pair ending at 4.
SPublicationCitationArea PublicationCitations() {
  SPublicationCitationArea area = CitationLevels();
  // The first number of each pair is the level's position in the table above, counted from 1, not
  // its code: {5, 0} is the escape with code 10, and {6, 5} is the number step of 5 that leads
  // from 1000 to document 1005. {7, 1} picks entry 1 of the number table, which is 2000. A
  // citation without a length takes over the range before it.
  area.blocks = {{500,
                  40,
                  {{{{2, 114}, {3, 5}, {4, 17}}, {{1, 12}, {2, 2}}, 10},
                   {{{5, 0}, {6, 5}}, {{4, 33}}, std::nullopt},
                   {{}, {{3, 0}, {1, 20}}, std::nullopt},
                   {{}, {}, 6}}},
                 {600, 20, {{{{7, 1}}, {{6, 4}, {5, 0}}, std::nullopt}}}};
  return area;
}

// Every area at once. Psalm 3 at [100, 160) holds its superscription
// (verse 0) and verses 1 and 2. Bible group 0 (flag B) cites three verses
// of book 1 over its whole range [400, 420); group 1 (own lengths) cites
// psalm 3:1 in [440, 450), 3:2 sharing that range, and five verses from
// 3:7 in [450, 460).
std::string AcceptanceSegment() {
  CIndexSegmentWriter segment;
  // The stored value is one above the document number: the question test finds 90 on questions it
  // gets by range.
  segment.SetStoredProperty(1, 91);
  const SChapterAreas chapters = WriteChapterAreas(
      {SIndexedChapter{3, 100, 60, 100, 4, {{0, 104, 16}, {1, 120, 20}, {2, 140, 20}}}});
  // The number is the area's tag, by which a reader must find it. The areas are not added in tag
  // order, and the round trip adds them in yet another order, so nothing may depend on their
  // position.
  segment.AddArea(8, chapters.chapters);
  // The verse area is optional and may be dereferenced here because the chapter above has verses.
  segment.AddArea(7, *chapters.verses);
  // Two texts share a day and the earliest day stands second, so text order and date order differ.
  // The final true asks for the date-order table that the lookups by rank need.
  segment.AddArea(
      10,
      WriteDatedTexts({{kDay + 2, 7, 200, 10}, {kDay, 8, 210, 10}, {kDay + 2, 9, 220, 10}}, true));
  // After start and length come the inner offset, the inner length and the index of the type
  // symbol. Offset and length count units of two bytes and include the delimiters.
  segment.AddArea(13,
                  WriteGeneralLinks({{300, 20, 0, 10, 1}, {330, 10, 1, 2, 0}, {350, 6, 0, 3, 1}},
                                    {u"bible", u"note"}));
  // A group gives whether its citations have their own lengths, its flag, start, length and first
  // book, then its records. Kind 2 is a single verse and kind 3 a run of verses. The lengths of
  // group 1 add up to 20 of its 30 bytes, which leaves [460, 470) inside the group but in no
  // citation.
  segment.AddArea(4,
                  WriteBibleCitations({{false, true, 400, 20, 1, {{2, 1, 1}, {2, 1, 2}, {2, 1, 3}}},
                                       {true,
                                        false,
                                        440,
                                        30,
                                        Psalms(),
                                        {{2, 3, 1, 0, 10}, {2, 3, 2, 0, 0}, {3, 3, 7, 5, 10}}}}));
  segment.AddArea(6, WritePublicationCitations(PublicationCitations()));
  // The bases 10 and 100 belong to the item and the first level: item 5 is read as 15 and first
  // level 2 as 102. A first level of 0 means that there is none and is read as -1, not as 100.
  segment.AddArea(12, WriteTextCitations({{700, 4, 5, 0, 3, 3, 0, 0, 0},
                                          {710, 6, 1, 2, 3, 0, 0, 0, 0},
                                          {720, 2, 0, 0, 0, 0, 4, 2, 0},
                                          {730, 0, 0, 1, 0, 0, 0, 0, 0}},
                                         {0, 10, 100, 0, 0, 0}, true, true));
  // The second link has no target, which is written as start 0 and length 0.
  segment.AddArea(14, WriteRangeLinks({{800, 10, 900, 4}, {820, 6, 0, 0}}));
  // The values are start, length, the question's number, target start and target length.
  segment.AddArea(11, WriteQuestionTexts({{1000, 10, 4, 1100, 20}, {1020, 10, 7, 1120, 10}}, true));
  return segment.Build();
}

// Bible citations of several verses are counted on the Bible data of a
// started FENK system.
class IndexSegmentAreas : public testing::Test {
 protected:
  // The system member is already constructed when this body runs, so the Bible files exist before
  // a test asks for Bible data.
  IndexSegmentAreas() { m_system.Unit().WriteStandardBibleFiles(); }

  // gtest builds a new fixture for each test, so no test sees the system state of another.
  fenksystem::CStandardFENKSystem m_system;
};

TEST_F(IndexSegmentAreas, FindsVersesOfAChapterWithASuperscription) {
  auto index = OpenIndexSegment(AcceptanceSegment());
  bool exact = false;
  IDocumentIndex::CVerseInfo verse;
  // Position 110 lies in [104, 120), the superscription. Its number 0 is a real verse number and
  // must not be taken for "not found".
  ASSERT_TRUE(index->FindVerse(110, false, exact, verse));
  EXPECT_TRUE(exact);
  EXPECT_EQ(verse.GetNumber(), 0);
  EXPECT_EQ(verse.GetIndex(), 0);
  ASSERT_TRUE(index->FindVerse(150, false, exact, verse));
  EXPECT_EQ(verse.GetNumber(), 2);
  std::vector<IDocumentIndex::CVerseInfo> verses;
  // Chapter and verse are given by number here, not by index: the only chapter has number 3 but
  // index 0.
  ASSERT_TRUE(index->FindVersesByNumber(3, 0, verses));
  ASSERT_EQ(verses.size(), 1u);
  EXPECT_EQ(verses[0].GetTextStart(), 104);
  EXPECT_EQ(verses[0].GetTextLength(), 16);
}

TEST_F(IndexSegmentAreas, FindsTheChapterOfAFootnotesAnchorAndNeverWrapsAVerseCount) {
  CIndexSegmentWriter segment;
  const SChapterAreas chapters =
      WriteChapterAreas({SIndexedChapter{1, 0, 20, 0, 0, {{1, 0, 20}}},
                         SIndexedChapter{2, 20, 20, 20, 0, {{1, 20, 20}}}});
  segment.AddArea(8, chapters.chapters);
  segment.AddArea(7, *chapters.verses);
  // The footnote's text is [30, 34) and its anchor is position 4. The footnote text lies inside
  // chapter 2 and the anchor inside chapter 1, so the two ways of searching must give different
  // chapters.
  segment.AddArea(5, WriteFootnotes({{4, 30, 4}}));
  auto index = OpenIndexSegment(segment.Build());
  bool exact = false;
  IDocumentIndex::CChapterInfo chapter;
  // With true, position 32 is taken as footnote text and replaced by its anchor 4, which is in
  // chapter 1. With false, 32 itself is looked up in [20, 40), which is chapter 2.
  ASSERT_TRUE(index->FindChapter(32, true, exact, chapter));
  EXPECT_EQ(chapter.GetNumber(), 1);
  ASSERT_TRUE(index->FindChapter(32, false, exact, chapter));
  EXPECT_EQ(chapter.GetNumber(), 2);
  IDocumentIndex::CVerseInfo verse;
  ASSERT_TRUE(index->FindVerse(32, true, exact, verse));
  EXPECT_EQ(verse.GetTextStart(), 0);

  // Chapter 2's verse end (1) lies below chapter 1's (3).
  codecwriters::CBitWriter table;
  // The table is written bit by bit because WriteChapterAreas takes lists of verses and has no
  // argument for a chapter's verse end.
  librarywriter::WriteBTEC1(table, 2);
  for (const auto& [width, bits] : std::vector<std::pair<unsigned, unsigned>>{
           {2, 4}, {2, 5}, {2, 5}, {0, 4}, {0, 4}, {0, 4}, {0, 4}, {2, 4}}) {
    // Number, start, length and verse end get 2 bits each, enough for the largest value 3. The
    // four fields between them get no bits and so do not appear in the rows.
    table.Write(width, bits);
  }
  // Verse ends are running totals over the chapters. Chapter 1 owns verses 0 to 2, and chapter 2
  // would own 1 - 3 = -2 verses, which as an unsigned number would be a huge count.
  for (const auto& [number, start, length, end] :
       {std::tuple{1u, 0u, 1u, 3u}, std::tuple{2u, 1u, 1u, 1u}}) {
    table.Write(0, 1);
    table.Write(number, 2);
    table.Write(start, 2);
    table.Write(length, 2);
    table.Write(end, 2);
  }
  CIndexSegmentWriter decreasing;
  decreasing.AddArea(8, table);
  // The verse area holds three real verses, so the refusal below comes from the chapter's count of
  // 0 and not from a lack of verses.
  decreasing.AddArea(
      7, *WriteChapterAreas({SIndexedChapter{1, 0, 6, 0, 0, {{1, 0, 2}, {2, 2, 2}, {3, 4, 2}}}})
              .verses);
  auto broken = OpenIndexSegment(decreasing.Build());
  // Reading the chapter itself succeeds. The falling end shows as an empty chapter, and only
  // asking for one of its verses throws.
  broken->GetChapter(chapter, 1);
  EXPECT_EQ(chapter.GetVerseCount(), 0);
  EXPECT_THROW(broken->GetVerse(verse, chapter, 0), CDocumentIndexElementIndexOutOfBounds);
}

TEST_F(IndexSegmentAreas, FindsDatedTextsByDateThroughTheDateOrder) {
  auto index = OpenIndexSegment(AcceptanceSegment());
  ASSERT_EQ(index->GetDatedTextCount(), 3u);
  // The short values are year, month, day and the text's own value; the long values are start and
  // length.
  const auto row = [](const CDatedTextInfo& t) {
    return std::make_tuple(t.GetShortValue(0), t.GetShortValue(1), t.GetShortValue(2),
                           t.GetShortValue(3), t.GetLongValue(0), t.GetLongValue(1));
  };
  using Row = std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, int32_t, int32_t>;
  // By index the texts come in text order, so index 0 is 3 March. By rank they come in date order,
  // so rank 0 is 1 March, the text at 210.
  EXPECT_EQ(row(index->GetDatedText(0)), Row(2024, 3, 3, 7, 200, 10));
  EXPECT_EQ(row(index->GetDatedTextInDateOrder(0)), Row(2024, 3, 1, 8, 210, 10));
  EXPECT_EQ(row(index->GetDatedTextInDateOrder(2)), Row(2024, 3, 3, 9, 220, 10));
  std::vector<CDatedTextInfo> texts;
  ASSERT_TRUE(index->GetDatedTextsOnDate(2024, 3, 3, texts));
  ASSERT_EQ(texts.size(), 2u);
  // Texts of the same day keep their text order: the one at 200 comes before the one at 220.
  EXPECT_EQ(texts[0].GetShortValue(3), 7);
  EXPECT_EQ(texts[1].GetShortValue(3), 9);
  ASSERT_TRUE(index->GetDatedTextsOnDate(2024, 3, 1, texts));
  EXPECT_EQ(texts.size(), 1u);
  // One day before the first text, one in the gap between two days and one after the last, which
  // are the places where a search by date can miss.
  for (const auto& [y, m, d] :
       {std::tuple{2024, 2, 29}, std::tuple{2024, 3, 2}, std::tuple{2024, 3, 4}}) {
    // The vector starts with an entry so that the check shows that a failed search empties it.
    texts.assign(1, CDatedTextInfo());
    EXPECT_FALSE(index->GetDatedTextsOnDate(y, m, d, texts));
    EXPECT_TRUE(texts.empty());
  }
  EXPECT_THROW(index->GetDatedTextInDateOrder(3), CDocumentIndexElementIndexOutOfBounds);
}

TEST_F(IndexSegmentAreas, AnswersTypedLinksOfOneTypeOrAll) {
  auto index = OpenIndexSegment(AcceptanceSegment());
  // Word 0 is the link's index among all links. Then come start, length, inner start and inner
  // length.
  const auto row = [](const CGeneralLinkInfo& l) {
    return std::make_tuple(l.GetWord(0), l.GetWord(1), l.GetWord(2), l.GetWord(3), l.GetWord(4),
                           std::u16string(l.GetText()));
  };
  using Row = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, std::u16string>;
  std::vector<CGeneralLinkInfo> links;
  index->GetGeneralLinksOfType(300, 360, u"note", links);
  ASSERT_EQ(links.size(), 2u);
  // The inner range leaves out a delimiter of 2 bytes on each side: with offset 0 and inner length
  // 10 it starts at 300 + 2 and is 2 * 10 - 4 = 16 bytes long.
  EXPECT_EQ(row(links[0]), Row(0, 300, 20, 302, 16, u"note"));
  EXPECT_EQ(row(links[1]), Row(2, 350, 6, 352, 2, u"note"));
  // Too short for both delimiters: an empty inner range after the first.
  EXPECT_EQ(row(index->GetGeneralLinkOfType(0, u"bible")), Row(1, 330, 10, 334, 0, u"bible"));
  // Word 0 stays the index among all links, so the only link of type "bible" is number 0 within
  // its type but 1 here.
  index->GetGeneralLinksAt(335, links);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].GetWord(0), 1);
  index->GetGeneralLinks(0, 1000, links);
  EXPECT_EQ(links.size(), 3u);
  // The link covers [300, 320), so 319 is its last position and 320 is already outside.
  EXPECT_TRUE(index->IsGeneralLinkOfTypeAt(319, u"note"));
  EXPECT_FALSE(index->IsGeneralLinkOfTypeAt(320, u"note"));
  EXPECT_FALSE(index->IsGeneralLinkOfTypeAt(335, u"note"));
  // An empty type symbol stands for all types, while an unknown one simply counts 0.
  EXPECT_EQ(index->GetGeneralLinkCountOfType(u""), 3u);
  EXPECT_EQ(index->GetGeneralLinkCountOfType(u"note"), 2u);
  EXPECT_EQ(index->GetGeneralLinkCountOfType(u"none"), 0u);
  // The vector still holds three links from the call before, so this also shows that an unknown
  // type clears the result.
  index->GetGeneralLinksOfType(0, 1000, u"none", links);
  EXPECT_TRUE(links.empty());
  // Asking for one link is stricter than asking for a list: an unknown type throws, and with
  // another message than an index beyond the links of a known type.
  EXPECT_THAT([&] { index->GetGeneralLinkOfType(0, u"none"); },
              ThrowsMessage<CDocumentIndexElementIndexOutOfBounds>(
                  HasSubstr("GeneralLink out of type symbol.")));
  EXPECT_THAT([&] { index->GetGeneralLinkOfType(2, u"note"); },
              ThrowsMessage<CDocumentIndexElementIndexOutOfBounds>(
                  HasSubstr("GeneralLink out of bounds.")));
  std::vector<fenk::CFENKString> types;
  index->GetGeneralLinkTypes(types);
  EXPECT_EQ(types, (std::vector<fenk::CFENKString>{u"bible", u"note"}));
}

TEST_F(IndexSegmentAreas, DecodesBibleCitationGroupsWithAndWithoutOwnLengths) {
  const fenk::IBibleInfo& bible = *fenk::GetBibleInfo(u"ELQ");
  const int psalms = static_cast<int>(Psalms());
  // The range from 3:7 runs over psalm 3's eight verses into psalm 4's
  // superscription.
  ASSERT_EQ(bible.GetVerseCount(Psalms(), 3), 8u);
  // From 3:7 the five verses are 3:7, 3:8, 4:0, 4:1 and 4:2. Without the superscription as verse 0
  // the range would end at 4:3, so the expected end 4:2 depends on these two facts.
  ASSERT_TRUE(bible.HasSuperscription(4));
  auto index = OpenIndexSegment(AcceptanceSegment());
  ASSERT_EQ(index->GetBibleCitationGroupCount(), 2u);
  std::vector<CDocumentIndexBibleCitation> citations;
  // A length of 0 makes 3:2 share the range [440, 450) of 3:1, and the next citation then starts
  // at 450.
  index->GetBibleCitations(0, 1000, citations);
  EXPECT_EQ(Rows(citations), (std::vector<BibleRow>{{1, 1, 1, 1, 1, 1, 400, 20},
                                                    {1, 1, 2, 1, 2, 1, 400, 20},
                                                    {1, 1, 3, 1, 3, 1, 400, 20},
                                                    {psalms, 3, 1, 3, 1, 0, 440, 10},
                                                    {psalms, 3, 2, 3, 2, 0, 440, 10},
                                                    {psalms, 3, 7, 4, 2, 0, 450, 10}}));
  // The query is half-open: 445 to 452 touches both citations at 440 and the one at 450, while 420
  // to 440 only meets the ends of two groups and finds nothing. A reversed range finds nothing
  // either. The count must agree with the list in each case.
  for (const auto& [a, b, expected] :
       {std::tuple{0, 1000, 6u}, std::tuple{445, 452, 3u}, std::tuple{452, 460, 1u},
        std::tuple{405, 407, 3u}, std::tuple{420, 440, 0u}, std::tuple{500, 400, 0u}}) {
    SCOPED_TRACE(a);
    index->GetBibleCitations(a, b, citations);
    EXPECT_EQ(citations.size(), expected);
    EXPECT_EQ(index->CountBibleCitations(a, b), expected);
  }
  // The start values differ from each expected result, so an output that was never written would
  // be noticed.
  uint8_t flag = 9;
  int32_t start = -1;
  int32_t length = -1;
  // Position 449 is the last one in the range that 3:1 and 3:2 share, so the answer is the
  // citation's range and not the group's [440, 470).
  ASSERT_TRUE(index->FindBibleCitationRange(449, flag, start, length));
  EXPECT_EQ(std::tie(flag, start, length), std::make_tuple(uint8_t{0}, 440, 10));
  ASSERT_TRUE(index->FindBibleCitationRange(410, flag, start, length));
  EXPECT_EQ(std::tie(flag, start, length), std::make_tuple(uint8_t{1}, 400, 20));
  // Inside group 1 but in no citation, and outside every group.
  EXPECT_FALSE(index->FindBibleCitationRange(465, flag, start, length));
  EXPECT_FALSE(index->FindBibleCitationRange(430, flag, start, length));
  uint32_t group = 9;
  // Unlike the range search just above, this one succeeds between groups: 430 lies past group 0,
  // which ends at 420, and gives the next group, which starts at 440.
  ASSERT_TRUE(index->FindBibleCitationGroup(430, group));
  EXPECT_EQ(group, 1u);
  index->GetBibleCitationGroup(1, flag, start, length);
  EXPECT_EQ(std::tie(flag, start, length), std::make_tuple(uint8_t{0}, 440, 30));
  // Appends to what the vector holds.
  index->GetBibleCitations(0, 1000, citations);
  // The query before it replaced the contents with 6 citations, and this call adds the 3 of group
  // 0, which makes 9.
  index->GetBibleCitationsOfGroup(0, citations);
  EXPECT_EQ(citations.size(), 9u);
  EXPECT_THROW(index->GetBibleCitationsOfGroup(2, citations),
               CDocumentIndexElementIndexOutOfBounds);
}

TEST_F(IndexSegmentAreas, EndsARangeThatRunsPastItsBookAtTheBooksLastVerse) {
  const fenk::IBibleInfo& bible = *fenk::GetBibleInfo(u"ELQ");
  // Starting in the last chapter leaves no further chapter of the book in which the count could go
  // on.
  const auto last = static_cast<int>(bible.GetChapterCount(1));
  CIndexSegmentWriter segment;
  // The run asks for 200 verses from verse 2. The end must stop inside book 1 and must not move on
  // into book 2.
  segment.AddArea(4, WriteBibleCitations(
                         {{false, false, 0, 10, 1, {{3, static_cast<uint32_t>(last), 2, 200}}}}));
  auto index = OpenIndexSegment(segment.Build());
  std::vector<CDocumentIndexBibleCitation> citations;
  index->GetBibleCitations(0, 10, citations);
  ASSERT_EQ(citations.size(), 1u);
  EXPECT_EQ(citations[0].GetEndChapter(), last);
  EXPECT_EQ(citations[0].GetEndVerse(), static_cast<int>(bible.GetVerseCount(1, last)));
}

TEST_F(IndexSegmentAreas, DecodesDeltaCodedPublicationCitations) {
  auto index = OpenIndexSegment(AcceptanceSegment());
  ASSERT_EQ(index->GetPublicationCitationBlockCount(), 2u);
  Citations plain;
  // With false one citation fewer comes back. The checks at 512 and on block 1 use false too, so
  // the one left out is among the first three of block 0.
  index->GetPublicationCitations(0, 1000, false, plain);
  ASSERT_EQ(plain.size(), 4u);
  Citations all;
  index->GetPublicationCitations(0, 1000, true, all);
  ASSERT_EQ(all.size(), 5u);
  // The data value is the start of the range and the position value is its length.
  const auto range = [](const CDocumentIndexPublicationCitationInfo& c) {
    return std::make_pair(c.GetDataValue(), c.GetPositionValue());
  };
  // The dated citation of pages 12 to 15.
  const auto& first = all[0];
  EXPECT_EQ(range(first), std::make_pair(500, 10));
  // The year is the base 1900 plus the stored 114.
  EXPECT_EQ(std::make_tuple(first.GetNumber(0), first.GetNumber(1), first.GetNumber(2)),
            std::make_tuple(2014, 5, 17));
  // The relative end counts from the page after the first: 12 + 1 + 2 = 15.
  EXPECT_EQ(std::make_pair(first.GetNumber(20), first.GetNumber(21)), std::make_pair(12, 15));
  EXPECT_EQ(first.GetFlag(0), 0);
  // The escaped one: its own document, the range before it, no length.
  const auto& escaped = all[1];
  EXPECT_EQ(escaped.GetNumberList(), std::vector<uint32_t>{1005});
  EXPECT_EQ(escaped.GetNumber(5), 33);
  EXPECT_EQ(escaped.GetFlag(3), 1);
  EXPECT_EQ(range(escaped), std::make_pair(500, 10));
  // Keeps the year and first page; the range mark sets only the last page.
  const auto& extended = all[2];
  // Citations are coded as changes to the one before. This one stores no year and still has 2014,
  // although the escaped citation stands between it and the dated one.
  EXPECT_EQ(extended.GetNumber(0), 2014);
  EXPECT_EQ(std::make_pair(extended.GetNumber(20), extended.GetNumber(21)), std::make_pair(12, 20));
  EXPECT_EQ(range(extended), std::make_pair(500, 10));
  EXPECT_EQ(all[3].GetFlag(0), 1);
  // Own lengths follow one another from the start of the block. The first took 10 bytes, so this
  // one begins at 510; the two without a length moved nothing.
  EXPECT_EQ(range(all[3]), std::make_pair(510, 6));
  // A number-table document; end only moves the paragraph into the end.
  const auto& second = all[4];
  EXPECT_EQ(second.GetNumberList(), std::vector<uint32_t>{2000});
  EXPECT_EQ(second.GetIdentifier(), 3);
  // Nothing carries over from one block to the next: the year 2014 of block 0 is gone here.
  EXPECT_EQ(second.GetNumber(0), -1);
  EXPECT_EQ(std::make_pair(second.GetNumber(8), second.GetNumber(9)), std::make_pair(-1, 4));
  EXPECT_EQ(range(second), std::make_pair(600, 20));

  // Position 512 lies past the range [500, 510) that three citations share, so only the one at
  // [510, 516) answers.
  index->GetPublicationCitationsAt(512, false, plain);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(range(plain[0]), std::make_pair(510, 6));
  int32_t start = -1;
  int32_t length = -1;
  ASSERT_TRUE(index->FindPublicationCitationRange(510, start, length));
  EXPECT_EQ(std::make_pair(start, length), std::make_pair(510, 6));
  // Position 560 lies between the blocks, which end at 540 and start at 600.
  EXPECT_FALSE(index->FindPublicationCitationRange(560, start, length));
  index->GetPublicationCitationBlock(1, start, length);
  EXPECT_EQ(std::make_pair(start, length), std::make_pair(600, 20));
  index->GetPublicationCitationsOfBlock(1, false, plain);
  EXPECT_EQ(plain.size(), 1u);
  EXPECT_THAT([&] { index->GetPublicationCitationsOfBlock(2, false, plain); },
              ThrowsMessage<CDocumentIndexElementIndexOutOfBounds>(
                  HasSubstr("a publication citation block out of bounds.")));
}

TEST_F(IndexSegmentAreas, BuildsTextCitationsFromTheLevelsTheyHold) {
  auto index = OpenIndexSegment(AcceptanceSegment());
  ASSERT_EQ(index->GetTextCitationCount(), 4u);
  using Pos = fenk::CTextCitationInfo::Position;
  // A position has four levels, and -1 marks a level that the citation does not have.
  struct SRow {
    uint32_t index;
    int32_t item;
    Pos start;
    Pos end;
    int32_t textStart;
    int32_t textLength;
  };
  // Item alone whatever the lower levels hold; the item and three levels;
  // no first level but an end span: all seven values; a citation of no
  // length.
  for (const SRow& row : {SRow{0, 15, {-1, -1, -1, -1}, {-1, -1, -1, -1}, 700, 4},
                          SRow{1, 11, {102, 2, -1, -1}, {-1, -1, -1, -1}, 710, 6},
                          SRow{2, 10, {-1, -1, -1, -1}, {2, 1, -1, -1}, 720, 2},
                          SRow{3, 10, {101, -1, -1, -1}, {-1, -1, -1, -1}, 730, 0}}) {
    SCOPED_TRACE(row.index);
    const CDocumentIndexTextCitationInfo c = index->GetTextCitation(row.index);
    // The document id carries the item, with its base of 10 added.
    EXPECT_EQ(c.GetDocumentId(), row.item);
    EXPECT_EQ(c.GetStart(), row.start);
    EXPECT_EQ(c.GetEnd(), row.end);
    // The third value is the start in the text and the second is the length, as the order of the
    // getters does not suggest.
    EXPECT_EQ(c.GetThirdValue(), row.textStart);
    EXPECT_EQ(c.GetSecondValue(), row.textLength);
  }
  std::vector<CDocumentIndexTextCitationInfo> found;
  // The citation of no length at 730 is found by 728 to 732 but not by 728 to 730, whose end is
  // exclusive. The empty query at 703 still finds the citation [700, 704) around it.
  for (const auto& [a, b, expected] : {std::tuple{700, 712, 2u}, std::tuple{728, 732, 1u},
                                       std::tuple{728, 730, 0u}, std::tuple{703, 703, 1u}}) {
    SCOPED_TRACE(a);
    index->GetTextCitations(a, b, found);
    EXPECT_EQ(found.size(), expected);
  }
  EXPECT_TRUE(index->IsTextCitationAt(703));
  EXPECT_FALSE(index->IsTextCitationAt(704));
}

TEST_F(IndexSegmentAreas, AnswersRangeLinksAndQuestionTexts) {
  auto index = OpenIndexSegment(AcceptanceSegment());
  ASSERT_EQ(index->GetRangeLinkCount(), 2u);
  EXPECT_EQ(Ranges(index->GetRangeLink(0)), std::make_tuple(800, 10, 900, 4));
  EXPECT_EQ(Ranges(index->GetRangeLink(1)), std::make_tuple(820, 6, 0, 0));
  EXPECT_TRUE(index->IsRangeLinkAt(809));
  EXPECT_FALSE(index->IsRangeLinkAt(810));
  // Targets are searched apart from the links themselves: [900, 904) is the target of link 0, so
  // 902 is inside and 904 is not.
  EXPECT_TRUE(index->IsRangeLinkTargetAt(902));
  EXPECT_FALSE(index->IsRangeLinkTargetAt(904));
  std::vector<CElementInfo> elements;
  index->GetRangeLinksAt(822, elements);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].GetWord(0), 1);
  // The query only has to overlap the target: 898 to 901 begins before 900 and still finds link 0.
  index->GetRangeLinkTargets(898, 901, elements);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].GetWord(0), 0);

  ASSERT_EQ(index->GetQuestionTextCount(), 2u);
  const CElementInfo question = index->GetQuestionText(1);
  EXPECT_EQ(Ranges(question), std::make_tuple(1020, 10, 1120, 10));
  EXPECT_EQ(question.GetLongValue(), 7);
  EXPECT_EQ(question.GetFirstByte(), 1);
  EXPECT_EQ(question.GetSecondByte(), 0);
  // The end of a question's range still belongs to it.
  EXPECT_TRUE(index->IsQuestionAt(1010));
  // Position 1014 lies between the first question, whose range ends at 1010, and the second, which
  // starts at 1020.
  EXPECT_FALSE(index->IsQuestionAt(1014));
  EXPECT_TRUE(index->IsQuestionTargetAt(1125));
  EXPECT_FALSE(index->IsQuestionTargetAt(1090));
  index->GetQuestionTextsByTargetAt(1125, elements);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].GetWord(0), 1);
  // Found by range, a question carries the document number.
  EXPECT_EQ(elements[0].GetLongValue(), 90);
  index->GetQuestionTexts(0, 990, elements);
  EXPECT_TRUE(elements.empty());
  elements.resize(3);
  // An empty query range returns before it touches the vector, so the three entries stay. The
  // query before it, a real range without questions, cleared the vector.
  index->GetQuestionTexts(5, 5, elements);
  EXPECT_EQ(elements.size(), 3u);
  index->GetQuestionTexts(1000, 1030, elements);
  EXPECT_EQ(elements.size(), 2u);
}

TEST_F(IndexSegmentAreas, WithoutTheAreasAnswersNothingOrRefuses) {
  CIndexSegmentWriter segment;
  auto index = OpenIndexSegment(segment.Build());
  std::vector<CDatedTextInfo> texts;
  // A missing area has two outcomes. The calls up to here and below answer false, 0 or an
  // out-of-bounds error, while those in the table at the end throw that the data is not indexed.
  EXPECT_FALSE(index->GetDatedTextsOnDate(1, 1, 1, texts));
  EXPECT_EQ(index->GetTextCitationCount(), 0u);
  EXPECT_EQ(index->GetRangeLinkCount(), 0u);
  EXPECT_EQ(index->GetGeneralLinkCount(), 0u);
  EXPECT_EQ(index->GetBibleCitationGroupCount(), 0u);
  EXPECT_EQ(index->GetPublicationCitationBlockCount(), 0u);
  EXPECT_EQ(index->CountBibleCitations(0, 100), 0u);
  uint32_t found = 0;
  EXPECT_FALSE(index->FindBibleCitationGroup(0, found));
  EXPECT_FALSE(index->FindPublicationCitationBlock(0, found));
  EXPECT_THROW(index->GetTextCitation(0), CDocumentIndexElementIndexOutOfBounds);
  EXPECT_THROW(index->GetGeneralLink(0), CDocumentIndexElementIndexOutOfBounds);
  std::vector<CDocumentIndexBibleCitation> bible;
  Citations publication;
  int32_t start = 0;
  int32_t length = 0;
  // The calls are kept as functions so that one loop can check the exception type and the text of
  // each. HasSubstr minds case, so the capital P in the last message counts.
  struct SCase {
    std::function<void()> call;
    const char* message;
  };
  for (const SCase& c : std::vector<SCase>{
           {[&] { index->GetDatedTextCount(); }, "non-indexed dated text information."},
           {[&] { index->GetQuestionTextCount(); }, "non-indexed question text information."},
           {[&] { index->IsQuestionAt(0); }, "non-indexed question text information."},
           {[&] { index->GetBibleCitations(0, 10, bible); },
            "non-indexed Bible citation information."},
           {[&] { index->GetPublicationCitations(0, 10, true, publication); },
            "non-indexed publication citation information."},
           {[&] { index->GetPublicationCitationBlock(0, start, length); },
            "non-indexed Publication citation information."}}) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT(c.call, ThrowsMessage<CDocumentIndexDataNotIndexed>(HasSubstr(c.message)));
  }
}

TEST_F(IndexSegmentAreas, RefusesAreasThatCannotBeDecoded) {
  // Opening and the first query stand together inside each expectation, because the areas are
  // refused when they are first used or earlier, whichever comes first.
  const auto open = [](uint32_t tag, const codecwriters::CBitWriter& bits,
                       std::optional<uint32_t> statedLength = std::nullopt) {
    CIndexSegmentWriter segment;
    segment.AddArea(tag, bits, statedLength);
    return OpenIndexSegment(segment.Build());
  };
  // A Bible citation before any group.
  codecwriters::CBitWriter bible;
  librarywriter::WriteBTEC1(bible, 1);
  for (const unsigned bits : {5u, 4u, 4u, 4u, 4u, 4u, 4u}) bible.Write(1, bits);
  // The first record is of kind 2, a citation, so no group has yet given it a book or a range.
  bible.Write(2, 2);
  bible.Write(0, 2);
  // These zero bits give the fields something to read, so the refusal does not depend on the area
  // being too short.
  bible.Write(0, 30);
  EXPECT_THROW(open(4, bible)->GetBibleCitationGroupCount(), CDocumentIndexAreaFormatException);
  // Several verses of a book the Bible does not have.
  std::vector<CDocumentIndexBibleCitation> found;
  // A run of verses needs the Bible's verse counts to find its end, and for book 200 there are
  // none.
  EXPECT_THROW(open(4, WriteBibleCitations({{false, false, 0, 10, 200, {{3, 1, 1, 5}}}}))
                   ->GetBibleCitations(0, 100, found),
               CDocumentIndexAreaFormatException);
  // A citation level of 17 tags.
  SPublicationCitationArea tooMany = PublicationCitations();
  tooMany.statedWorkTags = 16;
  EXPECT_THROW(open(6, WritePublicationCitations(tooMany))->GetPublicationCitationBlockCount(),
               CDocumentIndexAreaFormatException);
  // Publication citations cut inside their first block: the walk would
  // otherwise read zeros for ever.
  const codecwriters::CBitWriter citations = WritePublicationCitations(PublicationCitations());
  const std::string bytes = citations.GetBytes();
  // The cuts are in bits and not in bytes. The last one leaves only the first 3 bits of the area.
  for (const uint64_t cut : {uint64_t{20}, uint64_t{60}, citations.GetBitCount() - 3}) {
    SCOPED_TRACE(cut);
    codecwriters::CBitWriter cutShort;
    // Adding the cut to the index, rather than subtracting it from the count, keeps the unsigned
    // arithmetic from wrapping.
    for (uint64_t bit = 0; bit + cut < citations.GetBitCount(); ++bit) {
      // Bits are stored from the lowest upward, so bit 10 is bit 2 of byte 1. The cast to unsigned
      // keeps a negative char from being shifted with its sign.
      cutShort.Write((static_cast<uint8_t>(bytes[bit / 8]) >> (bit % 8)) & 1, 1);
    }
    EXPECT_THROW(open(6, cutShort)->GetPublicationCitationBlockCount(),
                 CDocumentIndexAreaFormatException);
  }
  // Type symbols longer than their stated total.
  EXPECT_THROW(open(13, WriteGeneralLinks({{0, 4, 0, 2, 0}}, {u"abc"}, 2))->GetGeneralLinkCount(),
               CDocumentIndexAreaFormatException);
  // One link, and a type that lists two in link indexes of no bits: lists
  // longer than the links they name, which many types could make take
  // memory without bound.
  codecwriters::CBitWriter listed;
  for (const uint32_t value : {1u, 0u, 0u, 0u, 0u, 0u, 1u, 0u, 0u})
    librarywriter::WriteBTEC1(listed, value);
  // Only the sixth width is not 0, so the whole body of the area is one field of 21 bits.
  for (const unsigned width : {0u, 0u, 0u, 0u, 0u, 21u, 0u, 0u}) listed.Write(width, 6);
  // This is the length of the type's list. Its entries take no bits, so the size of the data sets
  // no limit to the number stated here; only the number of links can.
  listed.Write(2, 21);
  EXPECT_THROW(open(13, listed)->GetGeneralLinkCount(), CDocumentIndexAreaFormatException);
}

TEST_F(IndexSegmentAreas, AnswersOrRefusesEveryTruncation) {
  const std::string whole = AcceptanceSegment();
  // Each true prefix is tried, from the empty one up to one byte short of the whole, so a cut
  // falls inside each area and inside the directory of areas alike.
  for (size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    try {
      auto index = OpenIndexSegment(whole.substr(0, size));
      std::vector<CDocumentIndexBibleCitation> bible;
      Citations publication;
      std::vector<CGeneralLinkInfo> links;
      std::vector<CDatedTextInfo> texts;
      std::vector<CElementInfo> elements;
      std::vector<CDocumentIndexTextCitationInfo> textCitations;
      // A cut may remove an area entirely, and this query then throws that the data is not
      // indexed, which the catch below does not accept. The queries without such a check answer an
      // absent area with nothing.
      if (index->HasBibleCitations()) index->GetBibleCitations(0, 2000, bible);
      if (index->HasPublicationCitations())
        index->GetPublicationCitations(0, 2000, true, publication);
      index->GetGeneralLinks(0, 2000, links);
      index->GetDatedTextsOnDate(2024, 3, 3, texts);
      index->GetRangeLinks(0, 2000, elements);
      index->GetTextCitations(0, 2000, textCitations);
      // Any exception other than the area format one leaves the loop and fails the test, with the
      // size in the trace.
      if (index->HasQuestionTexts()) index->GetQuestionTexts(0, 2000, elements);
    } catch (const CDocumentIndexAreaFormatException&) {
    }
  }
}

// ---- Round trip against a model --------------------------------------------------

uint32_t Draw(std::mt19937& random, uint32_t below) {
  // The sequence of mt19937 is fixed by the standard while that of the library's distributions is
  // not, so the same seed gives the same segments on each platform. The bound must not be 0.
  return static_cast<uint32_t>(random() % below);
}

// Sorted, non-overlapping ranges of even starts and lengths (lengths of at
// least `least` bytes) from `at` on; the end of the last is left in `at`.
std::vector<std::pair<uint32_t, uint32_t>> RandomRanges(std::mt19937& random, uint32_t count,
                                                        uint32_t least, uint32_t& at) {
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  for (uint32_t i = 0; i < count; ++i) {
    // The gap may be 0, so neighbouring ranges can touch but never overlap.
    at += 2 * Draw(random, 20);
    // Lengths run from `least` to `least` + 58 and are even only if `least` is, as it is in each
    // call below.
    const uint32_t length = least + 2 * Draw(random, 30);
    ranges.emplace_back(at, length);
    at += length;
  }
  return ranges;
}

TEST_F(IndexSegmentAreas, RoundTripsRandomSegmentsWithEveryArea) {
  // With a fixed seed, the round number in the trace is enough to find a failing segment again.
  // One draw more or less changes the data of the rounds after it.
  std::mt19937 random(57);
  const uint32_t psalms = Psalms();
  for (int round = 0; round < 1000; ++round) {
    SCOPED_TRACE(round);
    CIndexSegmentWriter segment;
    // Widths of 4 to 7 bits: 4 is the least that can hold the highest tag used here, 14.
    segment.SetTagWidth(4 + Draw(random, 4));
    // The position runs on through all areas, so elements of different kinds never share text, and
    // at the end it bounds the random probes.
    uint32_t at = 0;

    // Chapters, each followed by its verses.
    std::vector<SIndexedChapter> chapters;
    // The ranges are all drawn before the loop body runs, so `at` already points past the last
    // chapter. The least length of 8 holds the first 2 bytes and three verses of 2 bytes each.
    for (const auto& [start, length] : RandomRanges(random, 1 + Draw(random, 5), 8, at)) {
      SIndexedChapter chapter{1 + Draw(random, 150), start, length, start, 2, {}};
      const uint32_t verses = Draw(random, 4);
      // Verse numbers start at 0, so the first verse of a chapter is numbered like a
      // superscription in any book.
      for (uint32_t v = 0; v < verses; ++v) chapter.verses.push_back({v, start + 2 + 2 * v, 2});
      chapters.push_back(chapter);
    }
    const SChapterAreas chapterAreas = WriteChapterAreas(chapters);
    segment.AddArea(8, chapterAreas.chapters);
    // When no chapter drew a verse there may be no verse area, so it is tested before it is
    // dereferenced.
    if (chapterAreas.verses) segment.AddArea(7, *chapterAreas.verses);

    std::vector<SQuestionText> questions;
    // No questions at all is a possible draw. The area is written even so, and its count must then
    // be 0 rather than the exception for a missing area.
    for (const auto& [start, length] : RandomRanges(random, Draw(random, 7), 2, at)) {
      questions.push_back(
          {start, length, Draw(random, 500), start + 2 * Draw(random, 3000), 2 * Draw(random, 9)});
    }
    segment.AddArea(11, WriteQuestionTexts(questions));

    std::vector<SDatedText> dated;
    for (const auto& [start, length] : RandomRanges(random, Draw(random, 9), 2, at)) {
      // Only six different days exist for up to eight texts, so several texts on one day are
      // common.
      dated.push_back(
          {kDay + Draw(random, 6), static_cast<uint16_t>(Draw(random, 60000)), start, length});
    }
    segment.AddArea(10, WriteDatedTexts(dated, Draw(random, 2) == 0));

    std::vector<STextCitation> textCitations;
    for (const auto& [start, length] : RandomRanges(random, Draw(random, 7), 2, at)) {
      textCitations.push_back({start, length, Draw(random, 40), Draw(random, 9), 0, 0, 0, 0, 0});
    }
    segment.AddArea(12, WriteTextCitations(textCitations, {0, 0, 0, 0, 0, 0}, true, false));

    std::vector<SRangeLink> rangeLinks;
    for (const auto& [start, length] : RandomRanges(random, Draw(random, 7), 2, at)) {
      const bool target = Draw(random, 2) == 0;
      // A real target starts at 2 or later, so it cannot look like the 0 that means no target. Its
      // length may still be 0.
      rangeLinks.push_back({start, length, target ? 2 + 2 * Draw(random, 900) : 0,
                            target ? 2 * Draw(random, 9) : 0});
    }
    segment.AddArea(14, WriteRangeLinks(rangeLinks));

    const std::vector<std::u16string> types{u"a", u"bc", u"def"};
    std::vector<SGeneralLink> generalLinks;
    for (const auto& [start, length] : RandomRanges(random, Draw(random, 7), 6, at)) {
      // An inner length of at least 2 keeps 2 * innerLength - 4 from going below 0, so the model
      // below needs no special case.
      generalLinks.push_back(
          {start, length, Draw(random, 2), 2 + Draw(random, 3), Draw(random, 3)});
    }
    segment.AddArea(13, WriteGeneralLinks(generalLinks, types));

    // Bible groups; own-length citations follow one another inside them.
    std::vector<SBibleGroup> groups;
    std::vector<BibleRow> bibleModel;
    // At most four citations of at most 8 bytes take 32 bytes, so own lengths always fit the least
    // group length of 40.
    for (const auto& [start, length] : RandomRanges(random, Draw(random, 5), 40, at)) {
      SBibleGroup group{
          Draw(random, 2) == 0, Draw(random, 2) == 0, start, length, 1 + Draw(random, 60), {}};
      uint32_t book = group.book;
      uint32_t citationStart = start;
      const uint32_t count = 1 + Draw(random, 4);
      for (uint32_t c = 0; c < count; ++c) {
        // A record of kind 1 changes the book for the citations after it, until the next such
        // record or the end of the group. The model follows this in `book`.
        if (Draw(random, 4) == 0) {
          book = Draw(random, 2) == 0 ? psalms : 1 + Draw(random, 60);
          group.records.push_back({1, book});
        }
        // Chapter and verse may not exist in the chosen book. Single verses come back as they were
        // stored, without a look at the Bible.
        const uint32_t chapter = 1 + Draw(random, 5);
        const uint32_t verse = 1 + Draw(random, 9);
        const uint32_t citationLength = group.ownLengths ? 4 + 2 * Draw(random, 3) : 0;
        group.records.push_back({2, chapter, verse, 0, citationLength});
        // With own lengths the citation has its own part of the group; without them it has the
        // group's whole range.
        bibleModel.emplace_back(book, chapter, verse, chapter, verse, group.flag ? 1 : 0,
                                group.ownLengths ? citationStart : start,
                                group.ownLengths ? citationLength : length);
        citationStart += citationLength;
      }
      groups.push_back(group);
    }
    segment.AddArea(4, WriteBibleCitations(groups));

    // Publication blocks of dated page citations.
    SPublicationCitationArea publication = CitationLevels();
    struct SModelCitation {
      int32_t year;
      int32_t page;
      int32_t start;
      int32_t length;
    };
    std::vector<std::vector<SModelCitation>> publicationModel;
    for (const auto& [start, length] : RandomRanges(random, Draw(random, 4), 20, at)) {
      SPublicationBlock block{start, length, {}};
      std::vector<SModelCitation> model;
      // The year is unknown until a citation of this block stores one, and an unknown year is read
      // as -1.
      int32_t year = -1;
      int64_t running = start;
      std::pair<int32_t, int32_t> previous{0, 0};
      const uint32_t count = 1 + Draw(random, 4);
      for (uint32_t c = 0; c < count; ++c) {
        SPublicationCitation citation;
        // In the other half of the cases no year is written, and the citation keeps the one before
        // it, which is what delta coding must restore.
        if (Draw(random, 2) == 0) {
          const uint32_t stored = Draw(random, 200);
          citation.work.push_back({2, stored});
          year = static_cast<int32_t>(1900 + stored);
        }
        const uint32_t page = Draw(random, 1000);
        citation.place.push_back({1, page});
        std::pair<int32_t, int32_t> range;
        if (Draw(random, 2) == 0) {
          citation.length = 2 + 2 * Draw(random, 5);
          range = {static_cast<int32_t>(running), static_cast<int32_t>(*citation.length)};
          running += *citation.length;
        } else {
          // Until a citation has its own length, the running start has not moved and the range is
          // the whole block. After that, a citation without a length repeats the range before it.
          // In a block at 100 of 40 bytes, the lengths none, 6, none give (100, 40), (100, 6),
          // (100, 6).
          range = running == start
                      ? std::pair{static_cast<int32_t>(start), static_cast<int32_t>(length)}
                      : previous;
        }
        previous = range;
        model.push_back({year, static_cast<int32_t>(page), range.first, range.second});
        block.citations.push_back(citation);
      }
      publication.blocks.push_back(block);
      publicationModel.push_back(model);
    }
    segment.AddArea(6, WritePublicationCitations(publication));

    auto index = OpenIndexSegment(segment.Build());

    ASSERT_EQ(index->GetChapterCount(), chapters.size());
    for (uint32_t c = 0; c < chapters.size(); ++c) {
      IDocumentIndex::CChapterInfo chapter;
      index->GetChapter(chapter, c);
      ASSERT_EQ(std::make_tuple(chapter.GetNumber(), chapter.GetTextStart(),
                                chapter.GetTextLength(), chapter.GetVerseCount()),
                std::make_tuple(static_cast<int32_t>(chapters[c].number),
                                static_cast<int32_t>(chapters[c].start),
                                static_cast<int32_t>(chapters[c].length),
                                static_cast<int32_t>(chapters[c].verses.size())));
      for (uint32_t v = 0; v < chapters[c].verses.size(); ++v) {
        IDocumentIndex::CVerseInfo verse;
        index->GetVerse(verse, chapter, v);
        ASSERT_EQ(verse.GetTextStart(), static_cast<int32_t>(chapters[c].verses[v].start));
        bool exact = false;
        // The search must give the verse's index within its own chapter, not its place in the
        // verse area that all chapters share.
        ASSERT_TRUE(index->FindVerse(verse.GetTextStart(), false, exact, verse));
        ASSERT_EQ(verse.GetIndex(), static_cast<int32_t>(v));
      }
    }

    ASSERT_EQ(index->GetQuestionTextCount(), questions.size());
    for (uint32_t i = 0; i < questions.size(); ++i) {
      const SQuestionText& q = questions[i];
      const CElementInfo read = index->GetQuestionText(i);
      ASSERT_EQ(Ranges(read),
                std::make_tuple(static_cast<int32_t>(q.start), static_cast<int32_t>(q.length),
                                static_cast<int32_t>(q.targetStart),
                                static_cast<int32_t>(q.targetLength)));
      ASSERT_EQ(read.GetLongValue(), static_cast<int32_t>(q.number));
      ASSERT_TRUE(index->IsQuestionAt(static_cast<int32_t>(q.start)));
    }

    ASSERT_EQ(index->GetDatedTextCount(), dated.size());
    for (uint32_t i = 0; i < dated.size(); ++i) {
      const CDatedTextInfo read = index->GetDatedText(i);
      ASSERT_EQ(std::make_tuple(read.GetShortValue(2), read.GetShortValue(3), read.GetLongValue(0),
                                read.GetLongValue(1)),
                std::make_tuple(static_cast<uint16_t>(1 + dated[i].day - kDay), dated[i].value,
                                static_cast<int32_t>(dated[i].start),
                                static_cast<int32_t>(dated[i].length)));
    }
    // Ranks follow the dates only with a date-order table; either way the
    // search by date finds the texts of that day.
    for (uint32_t d = 0; d < 6; ++d) {
      std::vector<CDatedTextInfo> found;
      std::vector<int32_t> expected;
      for (const SDatedText& text : dated) {
        if (text.day == kDay + d) expected.push_back(static_cast<int32_t>(text.start));
      }
      bool sorted = true;
      for (size_t i = 1; i < dated.size(); ++i) sorted = sorted && dated[i - 1].day <= dated[i].day;
      // The round does not keep whether a date-order table was written, so it compares only lists
      // already in date order, where rank and text order agree with or without the table.
      if (!sorted) continue;
      // The return value must be true exactly when the model has a text on that day.
      ASSERT_EQ(index->GetDatedTextsOnDate(2024, 3, static_cast<int32_t>(1 + d), found),
                !expected.empty());
      std::vector<int32_t> starts;
      for (const CDatedTextInfo& text : found) starts.push_back(text.GetLongValue(0));
      ASSERT_EQ(starts, expected);
    }

    ASSERT_EQ(index->GetTextCitationCount(), textCitations.size());
    for (uint32_t i = 0; i < textCitations.size(); ++i) {
      const CDocumentIndexTextCitationInfo read = index->GetTextCitation(i);
      ASSERT_EQ(
          std::make_tuple(read.GetThirdValue(), read.GetSecondValue(), read.GetDocumentId(),
                          read.GetStart()[0]),
          std::make_tuple(
              static_cast<int32_t>(textCitations[i].start),
              static_cast<int32_t>(textCitations[i].length),
              static_cast<int32_t>(textCitations[i].item),
              textCitations[i].first == 0 ? -1 : static_cast<int32_t>(textCitations[i].first)));
      std::vector<CDocumentIndexTextCitationInfo> at;
      index->GetTextCitationsAt(static_cast<int32_t>(textCitations[i].start), at);
      // The ranges do not overlap and are at least 2 bytes long, so exactly one citation can hold
      // its own start. Its first value is its index.
      ASSERT_EQ(at.size(), 1u);
      ASSERT_EQ(at[0].GetFirstValue(), static_cast<int32_t>(i));
    }

    ASSERT_EQ(index->GetRangeLinkCount(), rangeLinks.size());
    for (uint32_t i = 0; i < rangeLinks.size(); ++i) {
      const SRangeLink& l = rangeLinks[i];
      ASSERT_EQ(Ranges(index->GetRangeLink(i)),
                std::make_tuple(static_cast<int32_t>(l.start), static_cast<int32_t>(l.length),
                                static_cast<int32_t>(l.targetStart),
                                static_cast<int32_t>(l.targetLength)));
      // This is the last even position inside the link. The least length of 2 keeps it from
      // falling before the start.
      ASSERT_TRUE(index->IsRangeLinkAt(static_cast<int32_t>(l.start + l.length - 2)));
    }

    ASSERT_EQ(index->GetGeneralLinkCount(), generalLinks.size());
    // Types without a link are checked too; they must give an empty list and a count of 0.
    for (uint32_t k = 0; k < types.size(); ++k) {
      std::vector<CGeneralLinkInfo> found;
      index->GetGeneralLinksOfType(0, INT32_MAX, types[k], found);
      std::vector<int32_t> expected;
      std::vector<int32_t> indexes;
      for (uint32_t i = 0; i < generalLinks.size(); ++i) {
        if (generalLinks[i].type == k) expected.push_back(static_cast<int32_t>(i));
      }
      for (const CGeneralLinkInfo& link : found) {
        indexes.push_back(link.GetWord(0));
        // The index comes from the data being tested, so at() turns a wrong one into an exception
        // instead of a read past the end.
        const SGeneralLink& l = generalLinks.at(static_cast<size_t>(link.GetWord(0)));
        // For a link at 40 with inner offset 1 and inner length 4, the inner range starts at 40 +
        // 2 + 2 = 44 and is 2 * 4 - 4 = 4 bytes long.
        ASSERT_EQ(
            std::make_tuple(link.GetWord(1), link.GetWord(2), link.GetWord(3), link.GetWord(4)),
            std::make_tuple(static_cast<int32_t>(l.start), static_cast<int32_t>(l.length),
                            static_cast<int32_t>(l.start + 2 * l.innerOffset + 2),
                            static_cast<int32_t>(2 * l.innerLength - 4)));
      }
      // The links of a type must come back in text order, without gaps or repeats.
      ASSERT_EQ(indexes, expected);
      ASSERT_EQ(index->GetGeneralLinkCountOfType(types[k]), expected.size());
    }

    std::vector<CDocumentIndexBibleCitation> bible;
    index->GetBibleCitations(0, INT32_MAX, bible);
    ASSERT_EQ(Rows(bible), bibleModel);
    for (int probe = 0; probe < 4; ++probe) {
      // Probes start at an even position from 0 up to the end of all text and span at most 118
      // bytes. They may be empty or lie where there are no citations, and counting must still
      // agree with listing.
      const auto a = static_cast<int32_t>(2 * Draw(random, at / 2 + 1));
      const auto b = static_cast<int32_t>(a + 2 * Draw(random, 60));
      index->GetBibleCitations(a, b, bible);
      ASSERT_EQ(index->CountBibleCitations(a, b), bible.size()) << a << ' ' << b;
    }

    ASSERT_EQ(index->GetPublicationCitationBlockCount(), publicationModel.size());
    for (uint32_t d = 0; d < publicationModel.size(); ++d) {
      Citations read;
      // Blocks are read whole, not by position, because four lengths of up to 10 bytes can add up
      // to more than a block of 20.
      index->GetPublicationCitationsOfBlock(d, false, read);
      ASSERT_EQ(read.size(), publicationModel[d].size());
      for (size_t c = 0; c < read.size(); ++c) {
        const SModelCitation& m = publicationModel[d][c];
        // The model writes no page end, so the last page must be -1 in each citation and must not
        // be taken from the first page.
        ASSERT_EQ(
            std::make_tuple(read[c].GetNumber(0), read[c].GetNumber(20), read[c].GetNumber(21),
                            read[c].GetDataValue(), read[c].GetPositionValue()),
            std::make_tuple(m.year, m.page, -1, m.start, m.length))
            << d << '/' << c;
      }
    }
  }
}

}  // namespace indexsegmentareas_test
}  // namespace ure::tests
