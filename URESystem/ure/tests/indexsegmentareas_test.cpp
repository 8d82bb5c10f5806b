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
#include "fenksystem/standardsystem.h"
#include "fenkboimp/ibibleinfo.h"
#include "librarywriter/btecencoder.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "librarywriter/indexsegment/textareawriters.h"
#include "ure/tests/indexsegmentfixture.h"
#include "ure/ureexceptions.h"
#include "ureformats/libraryindex/daynumber.h"

namespace ure::tests {
namespace {

using namespace librarywriter::indexsegment;
using librarywriter::SIndexedChapter;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;
using CElementInfo = IDocumentIndex::CElementInfo;
using CGeneralLinkInfo = IDocumentIndex::CGeneralLinkInfo;
using CDatedTextInfo = IDocumentIndex::CDatedTextInfo;
using Citations = std::vector<CDocumentIndexPublicationCitationInfo>;

const uint32_t kDay = static_cast<uint32_t>(DayNumberFromDate(2024, 3, 1));

uint32_t Psalms() { return fenk::GetBibleInfo(u"ELQ")->GetSuperscriptionBook(); }

// (first start, first length, second start, second length) of an element.
std::tuple<int32_t, int32_t, int32_t, int32_t> Ranges(const CElementInfo& e) {
  return {e.GetWord(1), e.GetWord(2), e.GetWord(3), e.GetWord(4)};
}

// (book, chapter, verse, end chapter, end verse, flag, start, length).
using BibleRow = std::tuple<int, int, int, int, int, int, int32_t, int32_t>;
std::vector<BibleRow> Rows(const std::vector<CDocumentIndexBibleCitation>& citations) {
  std::vector<BibleRow> rows;
  for (const auto& c : citations) {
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
  area.work = {{1, 4}, {2, 8}, {3, 4}, {4, 5}, {10, 0}, {7, 8}, {6, 2}};
  area.place = {{1, 10}, {3, 8}, {16, 0}, {7, 8}, {14, 0}, {8, 8}};
  area.numbers = {1000, 2000};
  area.yearBase = 1900;
  return area;
}

// Block 0 at [500, 540): a dated citation of pages 12 to 15 with its own
// 10 bytes; an escaped citation of document 1005; a citation that only
// extends the pages to 20; a whole-work citation of 6 bytes. Block 1 at
// [600, 620): document 2000, paragraph pair ending at 4.
SPublicationCitationArea PublicationCitations() {
  SPublicationCitationArea area = CitationLevels();
  area.blocks = {
      {500, 40,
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
  segment.SetStoredProperty(1, 91);
  const SChapterAreas chapters = WriteChapterAreas(
      {SIndexedChapter{3, 100, 60, 100, 4, {{0, 104, 16}, {1, 120, 20}, {2, 140, 20}}}});
  segment.AddArea(8, chapters.chapters);
  segment.AddArea(7, *chapters.verses);
  segment.AddArea(10, WriteDatedTexts({{kDay + 2, 7, 200, 10}, {kDay, 8, 210, 10}, {kDay + 2, 9, 220, 10}},
                                      true));
  segment.AddArea(13, WriteGeneralLinks({{300, 20, 0, 10, 1}, {330, 10, 1, 2, 0}, {350, 6, 0, 3, 1}},
                                        {u"bible", u"note"}));
  segment.AddArea(4, WriteBibleCitations(
                         {{false, true, 400, 20, 1, {{2, 1, 1}, {2, 1, 2}, {2, 1, 3}}},
                          {true, false, 440, 30, Psalms(),
                           {{2, 3, 1, 0, 10}, {2, 3, 2, 0, 0}, {3, 3, 7, 5, 10}}}}));
  segment.AddArea(6, WritePublicationCitations(PublicationCitations()));
  segment.AddArea(12, WriteTextCitations({{700, 4, 5, 0, 3, 3, 0, 0, 0},
                                          {710, 6, 1, 2, 3, 0, 0, 0, 0},
                                          {720, 2, 0, 0, 0, 0, 4, 2, 0},
                                          {730, 0, 0, 1, 0, 0, 0, 0, 0}},
                                         {0, 10, 100, 0, 0, 0}, true, true));
  segment.AddArea(14, WriteRangeLinks({{800, 10, 900, 4}, {820, 6, 0, 0}}));
  segment.AddArea(11, WriteQuestionTexts({{1000, 10, 4, 1100, 20}, {1020, 10, 7, 1120, 10}}, true));
  return segment.Build();
}

// Bible citations of several verses are counted on the Bible data of a
// started FENK system.
class IndexSegmentAreas : public testing::Test {
 protected:
  IndexSegmentAreas() { m_system.Unit().WriteStandardBibleFiles(); }

  fenksystem::CStandardFENKSystem m_system;
};

TEST_F(IndexSegmentAreas, FindsVersesOfAChapterWithASuperscription) {
  auto index = OpenIndexSegment(AcceptanceSegment());
  bool exact = false;
  IDocumentIndex::CVerseInfo verse;
  ASSERT_TRUE(index->FindVerse(110, false, exact, verse));
  EXPECT_TRUE(exact);
  EXPECT_EQ(verse.GetNumber(), 0);
  EXPECT_EQ(verse.GetIndex(), 0);
  ASSERT_TRUE(index->FindVerse(150, false, exact, verse));
  EXPECT_EQ(verse.GetNumber(), 2);
  std::vector<IDocumentIndex::CVerseInfo> verses;
  ASSERT_TRUE(index->FindVersesByNumber(3, 0, verses));
  ASSERT_EQ(verses.size(), 1u);
  EXPECT_EQ(verses[0].GetTextStart(), 104);
  EXPECT_EQ(verses[0].GetTextLength(), 16);
}

TEST_F(IndexSegmentAreas, FindsDatedTextsByDateThroughTheDateOrder) {
  auto index = OpenIndexSegment(AcceptanceSegment());
  ASSERT_EQ(index->GetDatedTextCount(), 3u);
  const auto row = [](const CDatedTextInfo& t) {
    return std::make_tuple(t.GetShortValue(0), t.GetShortValue(1), t.GetShortValue(2),
                           t.GetShortValue(3), t.GetLongValue(0), t.GetLongValue(1));
  };
  using Row = std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, int32_t, int32_t>;
  EXPECT_EQ(row(index->GetDatedText(0)), Row(2024, 3, 3, 7, 200, 10));
  EXPECT_EQ(row(index->GetDatedTextInDateOrder(0)), Row(2024, 3, 1, 8, 210, 10));
  EXPECT_EQ(row(index->GetDatedTextInDateOrder(2)), Row(2024, 3, 3, 9, 220, 10));
  std::vector<CDatedTextInfo> texts;
  ASSERT_TRUE(index->GetDatedTextsOnDate(2024, 3, 3, texts));
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].GetShortValue(3), 7);
  EXPECT_EQ(texts[1].GetShortValue(3), 9);
  ASSERT_TRUE(index->GetDatedTextsOnDate(2024, 3, 1, texts));
  EXPECT_EQ(texts.size(), 1u);
  for (const auto& [y, m, d] : {std::tuple{2024, 2, 29}, std::tuple{2024, 3, 2}, std::tuple{2024, 3, 4}}) {
    texts.assign(1, CDatedTextInfo());
    EXPECT_FALSE(index->GetDatedTextsOnDate(y, m, d, texts));
    EXPECT_TRUE(texts.empty());
  }
  EXPECT_THROW(index->GetDatedTextInDateOrder(3), CDocumentIndexElementIndexOutOfBounds);
}

TEST_F(IndexSegmentAreas, AnswersTypedLinksOfOneTypeOrAll) {
  auto index = OpenIndexSegment(AcceptanceSegment());
  const auto row = [](const CGeneralLinkInfo& l) {
    return std::make_tuple(l.GetWord(0), l.GetWord(1), l.GetWord(2), l.GetWord(3), l.GetWord(4),
                           std::u16string(l.GetText()));
  };
  using Row = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, std::u16string>;
  std::vector<CGeneralLinkInfo> links;
  index->GetGeneralLinksOfType(300, 360, u"note", links);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(row(links[0]), Row(0, 300, 20, 302, 16, u"note"));
  EXPECT_EQ(row(links[1]), Row(2, 350, 6, 352, 2, u"note"));
  // Too short for both delimiters: an empty inner range after the first.
  EXPECT_EQ(row(index->GetGeneralLinkOfType(0, u"bible")), Row(1, 330, 10, 334, 0, u"bible"));
  index->GetGeneralLinksAt(335, links);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].GetWord(0), 1);
  index->GetGeneralLinks(0, 1000, links);
  EXPECT_EQ(links.size(), 3u);
  EXPECT_TRUE(index->IsGeneralLinkOfTypeAt(319, u"note"));
  EXPECT_FALSE(index->IsGeneralLinkOfTypeAt(320, u"note"));
  EXPECT_FALSE(index->IsGeneralLinkOfTypeAt(335, u"note"));
  EXPECT_EQ(index->GetGeneralLinkCountOfType(u""), 3u);
  EXPECT_EQ(index->GetGeneralLinkCountOfType(u"note"), 2u);
  EXPECT_EQ(index->GetGeneralLinkCountOfType(u"none"), 0u);
  index->GetGeneralLinksOfType(0, 1000, u"none", links);
  EXPECT_TRUE(links.empty());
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
  ASSERT_TRUE(bible.HasSuperscription(4));
  auto index = OpenIndexSegment(AcceptanceSegment());
  ASSERT_EQ(index->GetBibleCitationGroupCount(), 2u);
  std::vector<CDocumentIndexBibleCitation> citations;
  index->GetBibleCitations(0, 1000, citations);
  EXPECT_EQ(Rows(citations), (std::vector<BibleRow>{{1, 1, 1, 1, 1, 1, 400, 20},
                                                    {1, 1, 2, 1, 2, 1, 400, 20},
                                                    {1, 1, 3, 1, 3, 1, 400, 20},
                                                    {psalms, 3, 1, 3, 1, 0, 440, 10},
                                                    {psalms, 3, 2, 3, 2, 0, 440, 10},
                                                    {psalms, 3, 7, 4, 2, 0, 450, 10}}));
  for (const auto& [a, b, expected] : {std::tuple{0, 1000, 6u}, std::tuple{445, 452, 3u},
                                       std::tuple{452, 460, 1u}, std::tuple{405, 407, 3u},
                                       std::tuple{420, 440, 0u}, std::tuple{500, 400, 0u}}) {
    SCOPED_TRACE(a);
    index->GetBibleCitations(a, b, citations);
    EXPECT_EQ(citations.size(), expected);
    EXPECT_EQ(index->CountBibleCitations(a, b), expected);
  }
  uint8_t flag = 9;
  int32_t start = -1;
  int32_t length = -1;
  ASSERT_TRUE(index->FindBibleCitationRange(449, flag, start, length));
  EXPECT_EQ(std::tie(flag, start, length), std::make_tuple(uint8_t{0}, 440, 10));
  ASSERT_TRUE(index->FindBibleCitationRange(410, flag, start, length));
  EXPECT_EQ(std::tie(flag, start, length), std::make_tuple(uint8_t{1}, 400, 20));
  // Inside group 1 but in no citation, and outside every group.
  EXPECT_FALSE(index->FindBibleCitationRange(465, flag, start, length));
  EXPECT_FALSE(index->FindBibleCitationRange(430, flag, start, length));
  uint32_t group = 9;
  ASSERT_TRUE(index->FindBibleCitationGroup(430, group));
  EXPECT_EQ(group, 1u);
  index->GetBibleCitationGroup(1, flag, start, length);
  EXPECT_EQ(std::tie(flag, start, length), std::make_tuple(uint8_t{0}, 440, 30));
  // Appends to what the vector holds.
  index->GetBibleCitations(0, 1000, citations);
  index->GetBibleCitationsOfGroup(0, citations);
  EXPECT_EQ(citations.size(), 9u);
  EXPECT_THROW(index->GetBibleCitationsOfGroup(2, citations), CDocumentIndexElementIndexOutOfBounds);
}

TEST_F(IndexSegmentAreas, DecodesDeltaCodedPublicationCitations) {
  auto index = OpenIndexSegment(AcceptanceSegment());
  ASSERT_EQ(index->GetPublicationCitationBlockCount(), 2u);
  Citations plain;
  index->GetPublicationCitations(0, 1000, false, plain);
  ASSERT_EQ(plain.size(), 4u);
  Citations all;
  index->GetPublicationCitations(0, 1000, true, all);
  ASSERT_EQ(all.size(), 5u);
  const auto range = [](const CDocumentIndexPublicationCitationInfo& c) {
    return std::make_pair(c.GetDataValue(), c.GetPositionValue());
  };
  // The dated citation of pages 12 to 15.
  const auto& first = all[0];
  EXPECT_EQ(range(first), std::make_pair(500, 10));
  EXPECT_EQ(std::make_tuple(first.GetNumber(0), first.GetNumber(1), first.GetNumber(2)),
            std::make_tuple(2014, 5, 17));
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
  EXPECT_EQ(extended.GetNumber(0), 2014);
  EXPECT_EQ(std::make_pair(extended.GetNumber(20), extended.GetNumber(21)), std::make_pair(12, 20));
  EXPECT_EQ(range(extended), std::make_pair(500, 10));
  EXPECT_EQ(all[3].GetFlag(0), 1);
  EXPECT_EQ(range(all[3]), std::make_pair(510, 6));
  // A number-table document; end only moves the paragraph into the end.
  const auto& second = all[4];
  EXPECT_EQ(second.GetNumberList(), std::vector<uint32_t>{2000});
  EXPECT_EQ(second.GetIdentifier(), 3);
  EXPECT_EQ(second.GetNumber(0), -1);
  EXPECT_EQ(std::make_pair(second.GetNumber(8), second.GetNumber(9)), std::make_pair(-1, 4));
  EXPECT_EQ(range(second), std::make_pair(600, 20));

  index->GetPublicationCitationsAt(512, false, plain);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(range(plain[0]), std::make_pair(510, 6));
  int32_t start = -1;
  int32_t length = -1;
  ASSERT_TRUE(index->FindPublicationCitationRange(510, start, length));
  EXPECT_EQ(std::make_pair(start, length), std::make_pair(510, 6));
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
    EXPECT_EQ(c.GetDocumentId(), row.item);
    EXPECT_EQ(c.GetStart(), row.start);
    EXPECT_EQ(c.GetEnd(), row.end);
    EXPECT_EQ(c.GetThirdValue(), row.textStart);
    EXPECT_EQ(c.GetSecondValue(), row.textLength);
  }
  std::vector<CDocumentIndexTextCitationInfo> found;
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
  EXPECT_TRUE(index->IsRangeLinkTargetAt(902));
  EXPECT_FALSE(index->IsRangeLinkTargetAt(904));
  std::vector<CElementInfo> elements;
  index->GetRangeLinksAt(822, elements);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].GetWord(0), 1);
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
  index->GetQuestionTexts(5, 5, elements);
  EXPECT_EQ(elements.size(), 3u);
  index->GetQuestionTexts(1000, 1030, elements);
  EXPECT_EQ(elements.size(), 2u);
}

TEST_F(IndexSegmentAreas, WithoutTheAreasAnswersNothingOrRefuses) {
  CIndexSegmentWriter segment;
  auto index = OpenIndexSegment(segment.Build());
  std::vector<CDatedTextInfo> texts;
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
  struct SCase {
    std::function<void()> call;
    const char* message;
  };
  for (const SCase& c : std::vector<SCase>{
           {[&] { index->GetDatedTextCount(); }, "non-indexed dated text information."},
           {[&] { index->GetQuestionTextCount(); }, "non-indexed question text information."},
           {[&] { index->IsQuestionAt(0); }, "non-indexed question text information."},
           {[&] { index->GetBibleCitations(0, 10, bible); }, "non-indexed Bible citation information."},
           {[&] { index->GetPublicationCitations(0, 10, true, publication); },
            "non-indexed publication citation information."},
           {[&] { index->GetPublicationCitationBlock(0, start, length); },
            "non-indexed Publication citation information."}}) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT(c.call, ThrowsMessage<CDocumentIndexDataNotIndexed>(HasSubstr(c.message)));
  }
}

TEST_F(IndexSegmentAreas, RefusesAreasThatCannotBeDecoded) {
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
  bible.Write(2, 2);
  bible.Write(0, 2);
  bible.Write(0, 30);
  EXPECT_THROW(open(4, bible)->GetBibleCitationGroupCount(), CDocumentIndexAreaFormatException);
  // A citation level of 17 tags.
  SPublicationCitationArea tooMany = PublicationCitations();
  tooMany.statedWorkTags = 16;
  EXPECT_THROW(open(6, WritePublicationCitations(tooMany))->GetPublicationCitationBlockCount(),
               CDocumentIndexAreaFormatException);
  // Publication citations cut inside their first block: the walk would
  // otherwise read zeros for ever.
  const codecwriters::CBitWriter citations = WritePublicationCitations(PublicationCitations());
  const std::string bytes = citations.GetBytes();
  for (const uint64_t cut : {uint64_t{20}, uint64_t{60}, citations.GetBitCount() - 3}) {
    SCOPED_TRACE(cut);
    codecwriters::CBitWriter cutShort;
    for (uint64_t bit = 0; bit + cut < citations.GetBitCount(); ++bit) {
      cutShort.Write((static_cast<uint8_t>(bytes[bit / 8]) >> (bit % 8)) & 1, 1);
    }
    EXPECT_THROW(open(6, cutShort)->GetPublicationCitationBlockCount(),
                 CDocumentIndexAreaFormatException);
  }
  // Type symbols longer than their stated total.
  EXPECT_THROW(open(13, WriteGeneralLinks({{0, 4, 0, 2, 0}}, {u"abc"}, 2))->GetGeneralLinkCount(),
               CDocumentIndexAreaFormatException);
}

TEST_F(IndexSegmentAreas, AnswersOrRefusesEveryTruncation) {
  const std::string whole = AcceptanceSegment();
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
      if (index->HasBibleCitations()) index->GetBibleCitations(0, 2000, bible);
      if (index->HasPublicationCitations()) index->GetPublicationCitations(0, 2000, true, publication);
      index->GetGeneralLinks(0, 2000, links);
      index->GetDatedTextsOnDate(2024, 3, 3, texts);
      index->GetRangeLinks(0, 2000, elements);
      index->GetTextCitations(0, 2000, textCitations);
      if (index->HasQuestionTexts()) index->GetQuestionTexts(0, 2000, elements);
    } catch (const CDocumentIndexAreaFormatException&) {
    }
  }
}

}  // namespace
}  // namespace ure::tests
