// The document index over segments written by the index segment writers:
// properties and directory, pages, footnotes and index references, and the
// paragraph area with its divisions and word positions.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "codecwriters/bitwriter.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "ure/tests/indexsegmentfixture.h"
#include "ure/ureexceptions.h"

namespace ure::tests {
namespace {

using librarywriter::indexsegment::CIndexSegmentWriter;
using librarywriter::indexsegment::CParagraphAreaWriter;
using librarywriter::indexsegment::CParagraphBody;
using librarywriter::indexsegment::SFootnote;
using librarywriter::indexsegment::SPage;
using librarywriter::indexsegment::WriteFootnotes;
using librarywriter::indexsegment::WriteIndexReferences;
using librarywriter::indexsegment::WritePages;
using librarywriter::indexsegment::WriteRecordTable;
using Range = IDocumentIndex::CTextRange;
using CElementInfo = IDocumentIndex::CElementInfo;

// Flattens the four words of a range into a tuple so one EXPECT_EQ compares them together. For a
// paragraph they are index, text start, length and number, for a page index, number, start and
// length, so paragraph 1 of the acceptance document reads (1, 20, 30, 6).
std::tuple<int32_t, int32_t, int32_t, int32_t> Words(const Range& range) {
  return {range.GetWord(0), range.GetWord(1), range.GetWord(2), range.GetWord(3)};
}

// GetWordTokenRange of one word: (offset, count).
std::pair<uint32_t, uint32_t> TokenRange(IDocumentIndex& index, uint32_t section,
                                         uint32_t paragraph, uint32_t sentence, uint32_t word) {
  // The four coordinates are nested: the paragraph counts within its section, which is a division,
  // the sentence within the paragraph and the word within the sentence. The offset that comes back
  // counts tokens from the start of the paragraph, not of the sentence.
  IDocumentIndex::CWordPosition position;
  position.section = section;
  position.paragraph = paragraph;
  position.sentence = sentence;
  position.word = word;
  // Both outputs start at 99, a value no expected row uses, so a call that leaves them unset shows
  // up as a mismatch instead of passing for an empty answer.
  uint32_t offset = 99;
  uint32_t count = 99;
  index.GetWordTokenRange(position, offset, count);
  return {offset, count};
}

// Document 42 of 1 March 2000: paragraphs of 20, 30 and 16 bytes numbered
// 5 to 7, in divisions of kinds 0 (paragraphs 0 and 1) and 3, on pages 1
// [0, 40) and 2 [40, 66). Paragraph 0 holds three one-token words, then a
// sentence whose first word has two tokens and two more words; paragraph 1
// a list of a 3-token word, a run of two words and a 4-token word, then one
// word; paragraph 2 a single 5-token word.
std::string AcceptanceSegment() {
  // The second argument of AddDivision is the paragraph index at which the division ends,
  // exclusive: 2 closes the first division after paragraphs 0 and 1, and 3 closes the second after
  // paragraph 2.
  CParagraphAreaWriter paragraphs;
  paragraphs.AddDivision(0, 2);
  paragraphs.AddDivision(3, 3);
  paragraphs.SetNumbers(5, 7, true);
  // Plain(3) gives a sentence of three one-token words, and Lead(2, 2) a sentence whose first word
  // has two tokens, followed by two one-token words. That makes seven tokens in all, so the last
  // word sits at offset 6.
  paragraphs.AddParagraph(20, CParagraphBody().Plain(3).Lead(2, 2), 5);
  // An item marked true is a run of that many one-token words, and one marked false is a single
  // word of that many tokens. The list therefore holds 1 + 2 + 1 = 4 words and 3 + 2 + 4 = 9
  // tokens, and the plain word after it begins at offset 9.
  paragraphs.AddParagraph(30, CParagraphBody().List({{3, false}, {2, true}, {4, false}}).Plain(1),
                          6);
  paragraphs.AddParagraph(16, CParagraphBody().Lead(5, 0), 7);
  CIndexSegmentWriter segment;
  // These properties are stored one above their value: 43 reads back as document 42, and 2001, 4
  // and 2 as the date 2000, 3, 1. Changing a stored value here changes what the tests must expect
  // by the same step.
  segment.SetStoredProperty(1, 43);
  segment.SetStoredProperty(4, 2001);
  segment.SetStoredProperty(5, 4);
  segment.SetStoredProperty(6, 2);
  segment.AddArea(1, paragraphs.Build());
  segment.AddArea(2, WritePages({{1, 0, 40}, {2, 40, 26}}));
  return segment.Build();
}

// The other tests read back what the writers produce, so a mistake shared by writer and reader
// could cancel out there. Comparing with bits spelled out by hand pins the layout itself.
TEST(IndexSegment, WriterLaysOutTheSegmentBitByBit) {
  // Bits in stream order, as the reader takes them.
  const auto bits = [](std::string_view code) {
    codecwriters::CBitWriter writer;
    // Each character of the string becomes one bit. Numbers of several bits have their lowest bit
    // first: 00110000 is 4 + 8 = 12, and the page length 10110 is 1 + 4 + 8 = 13, half of 26
    // bytes.
    writer.WriteCode(code);
    return writer.GetBytes();
  };
  // Property count 12, twelve absent values (BTEC1 0 is one 0 bit), tag
  // width 4 and the ending tag 0.
  EXPECT_EQ(CIndexSegmentWriter().Build(), bits("00110000"
                                                "000000000000"
                                                "001"
                                                "0000"));
  // Two pages, numbers 1 and 2 (2 bits) at 0 and 40 bytes, 40 and 26 bytes
  // long (halved: 5 bits each): a BTEC1 count 2 ("10" and 1 in 4 bits),
  // widths 2 (4 bits), 5 and 5 (5 bits each), then the records.
  EXPECT_EQ(WritePages({{1, 0, 40}, {2, 40, 26}}).GetBytes(), bits("10"
                                                                   "1000"
                                                                   "0100"
                                                                   "10100"
                                                                   "10100"
                                                                   "10"
                                                                   "00000"
                                                                   "00101"
                                                                   "01"
                                                                   "00101"
                                                                   "10110"));
}

TEST(IndexSegment, AnswersTheWrittenDocument) {
  auto index = OpenIndexSegment(AcceptanceSegment());
  int32_t id = 0;
  ASSERT_TRUE(index->GetDocumentID(id));
  EXPECT_EQ(id, 42);
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  ASSERT_TRUE(index->GetDocumentDate(year, month, day));
  EXPECT_EQ(std::make_tuple(year, month, day), std::make_tuple(2000, 3, 1));
  EXPECT_TRUE(index->HasPages());
  EXPECT_TRUE(index->HasParagraphs());
  EXPECT_TRUE(index->HasDivisions());
  EXPECT_FALSE(index->HasFootnotes());
  // The length is the sum of the paragraph lengths, 20 + 30 + 16, because this text starts at 0.
  EXPECT_EQ(index->GetIndexedTextLength(), 66);
  // Division 0 is never looked at: with two divisions, the whole text.
  EXPECT_EQ(index->GetMainTextEnd(), 66);

  Range page;
  const std::tuple<int32_t, bool, std::tuple<int32_t, int32_t, int32_t, int32_t>> pages[] = {
      {0, true, {0, 1, 0, 40}},
      {39, true, {0, 1, 0, 40}},
      {40, true, {1, 2, 40, 26}},
      {65, true, {1, 2, 40, 26}},
      {66, false, {}}};
  // Pages are half-open: 39 is still on the first page, 40 is already on the second, and 66, the
  // end of the text, is on none.
  for (const auto& [position, found, expected] : pages) {
    SCOPED_TRACE(position);
    ASSERT_EQ(index->FindPage(position, page, false), found);
    // On a miss the expected tuple is compared with itself, so nothing is asserted about what
    // FindPage leaves in the range.
    EXPECT_EQ(found ? Words(page) : expected, expected);
  }

  Range paragraph;
  // Unlike FindPage, FindParagraph succeeds at and past the end of the text. It then gives the
  // last paragraph with its start replaced by the text end, so 66 and 5000 both yield start 66
  // instead of 50, with index, length and number unchanged.
  const std::tuple<int32_t, std::tuple<int32_t, int32_t, int32_t, int32_t>> found[] = {
      {0, {0, 0, 20, 5}},   {19, {0, 0, 20, 5}},  {20, {1, 20, 30, 6}}, {49, {1, 20, 30, 6}},
      {50, {2, 50, 16, 7}}, {65, {2, 50, 16, 7}}, {66, {2, 66, 16, 7}}, {5000, {2, 66, 16, 7}}};
  for (const auto& [position, expected] : found) {
    SCOPED_TRACE(position);
    ASSERT_TRUE(index->FindParagraph(paragraph, position));
    EXPECT_EQ(Words(paragraph), expected);
  }

  // (section, paragraph in section, sentence, word) -> (offset, count).
  const std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t> words[] = {
      {0, 0, 0, 0, 0, 1},
      {0, 0, 0, 2, 2, 1},
      {0, 0, 1, 0, 3, 2},
      {0, 0, 1, 1, 5, 1},
      {0, 0, 1, 2, 6, 1},
      {0, 1, 0, 0, 0, 3},
      {0, 1, 0, 1, 3, 1},
      {0, 1, 0, 2, 4, 1},
      {0, 1, 0, 3, 5, 4},
      {0, 1, 1, 0, 9, 1},
      {1, 0, 0, 0, 0, 5},
      // Words the paragraphs do not hold.
      {0, 0, 2, 0, 0, 0},
      {0, 0, 1000, 0, 0, 0},
      {0, 1, 0, 4, 0, 0},
      {0, 2, 0, 0, 0, 0},
      {1, 1, 0, 0, 0, 0},
      {2, 0, 0, 0, 0, 0}};
  // Offsets run on across sentences: word 0 of sentence 1 in the first paragraph is at 3, after
  // three one-token words. Section 0 with paragraph 2 must find nothing, since that section has
  // two paragraphs and the lookup must not spill into the next.
  for (const auto& [section, inSection, sentence, word, offset, count] : words) {
    SCOPED_TRACE(testing::Message()
                 << section << '/' << inSection << '/' << sentence << '/' << word);
    const auto [gotOffset, gotCount] = TokenRange(*index, section, inSection, sentence, word);
    EXPECT_EQ(gotCount, count);
    // The offset carries meaning only with a nonzero count, so for words that do not exist it is
    // taken as 0 whatever the call returned.
    EXPECT_EQ(gotCount == 0 ? 0u : gotOffset, offset);
  }
}

TEST(IndexSegment, WalksDivisionsNumbersAndThePagesParagraphsBeginOn) {
  auto index = OpenIndexSegment(AcceptanceSegment());
  IDocumentIndex::CDivisionInfo division;
  ASSERT_EQ(index->GetDivisionCount(), 2u);
  index->GetDivision(division, 1);
  EXPECT_EQ(std::make_tuple(division.GetIndex(), division.GetTextStart(), division.GetKind()),
            std::make_tuple(1, 50, 3));
  // An index past the last division does not throw. The object still held kind 3 from the call
  // before, so reading kind 0 shows that the call overwrote it.
  index->GetDivision(division, 9);
  EXPECT_EQ(division.GetKind(), 0);
  // Position 45 lies in paragraph 1, which covers [20, 50), and so in division 0. The division
  // found here is the one passed to the calls that follow.
  ASSERT_TRUE(index->FindDivision(division, 45));
  EXPECT_EQ(division.GetIndex(), 0);
  EXPECT_EQ(index->GetDivisionParagraphCount(division), 2u);
  Range paragraph;
  index->GetDivisionParagraph(paragraph, division, 1);
  EXPECT_EQ(Words(paragraph), std::make_tuple(1, 20, 30, 6));
  // Paragraph 2 exists in the document but belongs to division 1, so the limit that applies is the
  // count of the division, not that of the document.
  EXPECT_THROW(index->GetDivisionParagraph(paragraph, division, 2),
               CDocumentIndexElementIndexOutOfBounds);
  EXPECT_THROW(index->GetParagraph(paragraph, 3), CDocumentIndexElementIndexOutOfBounds);

  int32_t first = 0;
  int32_t last = 0;
  bool numbered = false;
  index->GetParagraphNumberRange(first, last, numbered);
  EXPECT_EQ(std::make_tuple(first, last, numbered), std::make_tuple(5, 7, true));
  EXPECT_TRUE(index->HasParagraphNumbers());
  ASSERT_TRUE(index->FindParagraphByNumber(6, paragraph));
  EXPECT_EQ(Words(paragraph), std::make_tuple(1, 20, 30, 6));
  // The numbers run from 5 to 7, so 8 names no paragraph. A failed search by number returns false,
  // while a bad index throws.
  EXPECT_FALSE(index->FindParagraphByNumber(8, paragraph));

  // Page 1 [0, 40) holds the starts of paragraphs 0 and 1, page 2 that of 2.
  const Range page0 = index->GetPage(0);
  const Range page1 = index->GetPage(1);
  EXPECT_EQ(index->GetPageParagraphCount(page0), 2u);
  EXPECT_EQ(index->GetPageParagraphCount(page1), 1u);
  // The ordinal counts from the first paragraph that begins on the page, so ordinal 0 on the
  // second page is paragraph 2 of the document.
  index->GetPageParagraph(paragraph, page1, 0);
  EXPECT_EQ(paragraph.GetWord(0), 2);
  Range page;
  uint32_t ordinal = 9;
  // Paragraph 1 covers [20, 50) and crosses the page break at 40. The page it begins on decides,
  // so the answer is page index 0, where it is the second to begin and has ordinal 1.
  index->GetParagraph(paragraph, 1);
  ASSERT_TRUE(index->FindParagraphPage(paragraph, page, ordinal));
  EXPECT_EQ(page.GetWord(0), 0);
  EXPECT_EQ(ordinal, 1u);
  EXPECT_THROW(index->GetPage(2), CDocumentIndexElementIndexOutOfBounds);
  // The page is identified by the index in the first word of the range, and a range built by hand
  // with index 2 is refused just as GetPage(2) is.
  EXPECT_THROW(index->GetPageParagraphCount(Range(2, 0, 0, 0)),
               CDocumentIndexElementIndexOutOfBounds);

  int32_t start = 7;
  // This document has paragraphs but no division of kind 6. The call then returns false and also
  // sets the start to -1, so a caller must not count on its old value surviving.
  EXPECT_FALSE(index->GetDivisionOfKind6Start(start));
  EXPECT_EQ(start, -1);
  EXPECT_FALSE(index->HasDivisionOfKind6());
}

// In these rows kinds 0 and 1 count as main text, and 3, 4 and 6 do not. The main text ends where
// the unbroken run of non-main divisions at the back begins: for kinds 5, 0, 6, 6 that is the
// start of division 2, at 20. If the run reaches back to division 1, as in 0, 3, 4, the end is
// that of the whole text, 40.
TEST(IndexSegment, EndsTheMainTextAtTheTrailingNonMainDivisions) {
  // Four paragraphs of 10 bytes, one per division; kinds as given.
  const struct {
    std::vector<uint32_t> kinds;
    int32_t end;
  } rows[] = {{{0, 3, 4}, 40},  // division 0 is never looked at
              {{0, 1, 3}, 20}, {{0, 1, 3, 4}, 20}, {{5, 0, 6, 6}, 20}, {{1}, 40}, {{}, 40}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.kinds.size() << " divisions");
    CParagraphAreaWriter paragraphs;
    // Division d ends before paragraph d + 1, so each holds one paragraph and starts at 10 * d
    // bytes. Rows with fewer than four kinds leave the last paragraphs outside the stated ends,
    // yet the text still counts 40 bytes.
    for (uint32_t d = 0; d < row.kinds.size(); ++d) paragraphs.AddDivision(row.kinds[d], d + 1);
    for (int i = 0; i < 4; ++i) paragraphs.AddParagraph(10, CParagraphBody().Plain(1));
    CIndexSegmentWriter segment;
    segment.AddArea(1, paragraphs.Build());
    auto index = OpenIndexSegment(segment.Build());
    EXPECT_EQ(index->GetMainTextEnd(), row.end);
    // The same question is put twice because the answer must not depend on whether it was asked
    // before.
    EXPECT_EQ(index->GetMainTextEnd(), row.end);
  }
}

TEST(IndexSegment, ReadsPropertiesAndSkipsUnknownAreas) {
  CIndexSegmentWriter segment;
  segment.SetStoredProperty(2, 11);
  // A stored 0 makes the first page absent, so GetDocumentPageRange must fail although property 10
  // holds a value, and must leave its outputs as they were.
  segment.SetStoredProperty(9, 0);
  segment.SetStoredProperty(10, 6);
  // Property 11 is not shifted: a stored 0 is a real value 0, and it is 0xFFFF, tried further
  // down, that makes the call return false.
  segment.SetStoredProperty(11, 0);
  segment.SetStoredProperty(12, 0x1234);
  segment.SetPropertyPadding(13);
  // The body under the unknown tag is itself a valid page table, so taking it for pages would show
  // up as page number 9.
  segment.AddArea(15, WritePages({{9, 0, 2}}));
  segment.AddArea(2, WritePages({{1, 0, 2}}));
  segment.AddArea(2, WritePages({{4, 0, 8}, {5, 8, 8}}));
  auto index = OpenIndexSegment(segment.Build());
  int32_t value = -7;
  EXPECT_FALSE(index->GetDocumentID(value));
  // A missing property returns false and leaves the output alone, so callers may set a default
  // before the call.
  EXPECT_EQ(value, -7);
  ASSERT_TRUE(index->GetDocumentProperty2(value));
  EXPECT_EQ(value, 10);
  int32_t first = -7;
  int32_t last = -7;
  EXPECT_FALSE(index->GetDocumentPageRange(first, last));
  EXPECT_EQ(first, -7);
  uint16_t shortValue = 9;
  EXPECT_TRUE(index->GetDocumentProperty11(shortValue));
  EXPECT_EQ(shortValue, 0);
  EXPECT_EQ(index->GetDocumentProperty12(), 0x1234);
  // The later page area wins; tag 15 is passed by its length.
  ASSERT_EQ(index->GetPageCount(), 2u);
  EXPECT_EQ(index->GetPage(1).GetWord(1), 5);
  // No property written above holds the language 3, or the document 7 and publication 2 checked
  // next. They do not depend on the segment: the document ID is missing here, and the reference
  // still names document 7.
  EXPECT_EQ(index->GetLanguage(), 3);
  const CDocumentTextReference reference = index->MakeTextReference(30, 10);
  EXPECT_EQ(std::make_tuple(reference.GetDocument(), reference.GetPublication(),
                            reference.GetTextStart(), reference.GetTextLength()),
            std::make_tuple(7, 2, 30, 10));

  CIndexSegmentWriter pages;
  pages.SetStoredProperty(9, 4);
  pages.SetStoredProperty(10, 6);
  pages.SetStoredProperty(11, 0xFFFF);
  index = OpenIndexSegment(pages.Build());
  ASSERT_TRUE(index->GetDocumentPageRange(first, last));
  // The first page is stored one above its value, so 4 reads as 3. The last page comes out as 9,
  // which is that 3 plus the 6 stored in property 10.
  EXPECT_EQ(std::make_tuple(first, last), std::make_tuple(3, 9));
  EXPECT_FALSE(index->GetDocumentProperty11(shortValue));
}

// Missing areas answer in two ways. Counts of paragraphs, divisions and index references are 0 and
// paragraph searches return false, while pages, footnotes and paragraph numbers throw
// CDocumentIndexDataNotIndexed. Callers need the Has methods before the second group.
TEST(IndexSegment, AnEmptyDirectoryHasNoAreas) {
  auto index = OpenIndexSegment(CIndexSegmentWriter().Build());
  EXPECT_FALSE(index->HasPages() || index->HasParagraphs() || index->HasFootnotes() ||
               index->HasReferenceFootnotes() || index->HasIndexReferences() ||
               index->HasChapters() || index->HasVerses() || index->HasBibleCitations() ||
               index->HasPublicationCitations() || index->HasDatedTexts() ||
               index->HasQuestionTexts() || index->HasTextCitations() || index->HasGeneralLinks() ||
               index->HasRangeLinks() || index->HasDivisionOfKind6() ||
               index->HasParagraphNumbers());
  EXPECT_EQ(index->GetIndexedTextLength(), 0);
  EXPECT_EQ(index->GetMainTextEnd(), 0);
  EXPECT_EQ(index->GetParagraphCount(), 0u);
  EXPECT_EQ(index->GetDivisionCount(), 0u);
  EXPECT_EQ(index->GetIndexReferenceCount(), 0u);
  Range range;
  EXPECT_FALSE(index->FindParagraph(range, 0));
  EXPECT_FALSE(index->FindParagraphByNumber(0, range));
  int32_t start = 5;
  // With no paragraph area the output keeps its value.
  EXPECT_FALSE(index->GetDivisionOfKind5Start(start));
  EXPECT_EQ(start, 5);
  // Runs a call that must throw and checks both the area named in the message and the source file
  // name. Returning normally is recorded as a failure, and an exception of another type is not
  // caught here.
  const auto notIndexed = [](auto call, std::u16string_view area) {
    const std::u16string text =
        u"An attempt was made to access non-indexed " + std::u16string(area) + u" information.";
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const CDocumentIndexDataNotIndexed& e) {
      // The message text ends with a carriage return and line feed, which must be part of the
      // comparison.
      EXPECT_TRUE(e.sgutil::CException::GetMessage() == text + std::u16string(u"\r\n")) << e.what();
      EXPECT_TRUE(e.GetSourceFile() == u"documentindex") << e.what();
    }
  };
  notIndexed([&] { index->GetPageCount(); }, u"page");
  notIndexed([&] { index->GetFootnoteCount(); }, u"footnote");
  notIndexed([&] { index->GetReferenceFootnote(0); }, u"reference footnote");
  // Asking about a position throws here, although GetIndexReferenceCount answered 0 for the same
  // missing area.
  notIndexed([&] { index->IsIndexReferenceAt(0); }, u"index reference");
  int32_t first = 0;
  bool numbered = false;
  // One variable serves as both ends of the range, since the call is expected to throw and its
  // results are never read.
  notIndexed([&] { index->GetParagraphNumberRange(first, first, numbered); }, u"paragraph number");
}

// Main text [0, 100) on pages [0, 60) and [60, 100); footnote texts
// [100, 120) and [120, 140) anchored at 10 and 50.
COpenedSegment FootnotedDocument() {
  // Each footnote record gives the anchor position, the text start and the text length, and each
  // index reference its number, start and length. Footnote texts lie behind the last page, so they
  // reach a page only through their anchors. Area 9 holds the reference footnotes as a table of
  // its own.
  CIndexSegmentWriter segment;
  segment.SetStoredProperty(1, 43);
  segment.AddArea(2, WritePages({{1, 0, 60}, {2, 60, 40}}));
  segment.AddArea(5, WriteFootnotes({{10, 100, 20}, {50, 120, 20}}));
  segment.AddArea(9, WriteFootnotes({{30, 140, 4}}));
  segment.AddArea(3, WriteIndexReferences({{8, 0, 20}, {9, 10, 20}, {8, 50, 2}}));
  return OpenIndexSegment(segment.Build());
}

// Reduces notes to their first word, the index in the footnote table, which is enough to tell
// which notes came back and in what order.
std::vector<int32_t> Indexes(const std::vector<CElementInfo>& notes) {
  std::vector<int32_t> indexes;
  for (const CElementInfo& note : notes) indexes.push_back(note.GetWord(0));
  return indexes;
}

TEST(IndexSegment, TiesFootnotesToTheirAnchorsAndPages) {
  auto index = FootnotedDocument();
  ASSERT_EQ(index->GetFootnoteCount(), 2u);
  const CElementInfo note = index->GetFootnote(1);
  // The words are index, anchor position, anchor length, text start and text length. The anchor
  // length of 2 is not in the written record; it is the width that makes positions 10 and 11, but
  // not 12, hits below.
  EXPECT_EQ(std::make_tuple(note.GetWord(0), note.GetWord(1), note.GetWord(2), note.GetWord(3),
                            note.GetWord(4)),
            std::make_tuple(1, 50, 2, 120, 20));
  EXPECT_EQ(std::make_tuple(note.GetShortValue(), note.GetLongValue(), note.GetFirstByte(),
                            note.GetSecondByte()),
            std::make_tuple(uint16_t{3}, 42, uint8_t{1}, uint8_t{1}));
  // The two tables have separate limits: there are two footnotes but only one reference footnote,
  // so index 1 is valid in the first and out of bounds in the second.
  EXPECT_THROW(index->GetFootnote(2), CDocumentIndexElementIndexOutOfBounds);
  EXPECT_THROW(index->GetReferenceFootnote(1), CDocumentIndexElementIndexOutOfBounds);
  EXPECT_EQ(index->GetReferenceFootnote(0).GetWord(3), 140);

  for (const auto& [position, anchor] :
       {std::pair{9, false}, {10, true}, {11, true}, {12, false}, {51, true}}) {
    SCOPED_TRACE(position);
    EXPECT_EQ(index->IsFootnoteAnchorAt(position), anchor);
  }
  EXPECT_TRUE(index->IsFootnoteTextAt(119));
  EXPECT_FALSE(index->IsFootnoteTextAt(99));
  EXPECT_TRUE(index->IsReferenceFootnoteTextAt(142));

  // The list starts with note 1 in it so that the three outcomes can be told apart: left
  // untouched, cleared, or replaced.
  std::vector<CElementInfo> notes{note};
  index->GetFootnotesAnchoredIn(5, 5, notes);  // empty range: untouched
  EXPECT_EQ(Indexes(notes), std::vector<int32_t>{1});
  index->GetFootnotesAnchoredIn(60, 100, notes);  // nothing at or after 60
  EXPECT_EQ(Indexes(notes), std::vector<int32_t>{1});
  // The result replaces the old contents: appending would have given 1, 0, 1.
  index->GetFootnotesAnchoredIn(0, 60, notes);
  EXPECT_EQ(Indexes(notes), (std::vector<int32_t>{0, 1}));
  // An anchor at 50 exists after position 12, so the search does start, but the end is exclusive
  // and 50 is not in [12, 50). The list is then emptied, unlike the case where no anchor follows
  // the start at all.
  index->GetFootnotesAnchoredIn(12, 50, notes);  // before an anchor: cleared
  EXPECT_TRUE(notes.empty());
  notes = {note};
  index->GetFootnotesAnchoredIn(0, 1, notes);
  EXPECT_TRUE(notes.empty());
  index->GetFootnotesAnchoredAt(50, notes);
  EXPECT_EQ(Indexes(notes), std::vector<int32_t>{1});
  // A text counts when it overlaps the range: [105, 125) cuts into both [100, 120) and [120, 140),
  // so both notes are returned although neither lies wholly inside.
  index->GetFootnotesWithTextIn(105, 125, notes);
  EXPECT_EQ(Indexes(notes), (std::vector<int32_t>{0, 1}));
  index->GetFootnotesWithTextAt(120, notes);
  EXPECT_EQ(Indexes(notes), std::vector<int32_t>{1});

  Range page;
  // Position 110 is in the text of footnote 0, past the last page. With the last argument true the
  // search goes through the anchor at 10 and finds the first page; with false, as tried below, it
  // finds none.
  ASSERT_TRUE(index->FindPage(110, page, true));
  EXPECT_EQ(page.GetWord(0), 0);
  ASSERT_TRUE(index->FindPage(125, page, true));
  EXPECT_EQ(page.GetWord(0), 0);
  EXPECT_FALSE(index->FindPage(110, page, false));
  ASSERT_TRUE(index->FindPageByNumber(2, page));
  EXPECT_EQ(page.GetWord(2), 60);

  std::vector<uint32_t> pages{7};
  // Page indexes are appended, so the 7 already in the list stays in front.
  index->GetPageIndexes(10, 100, pages);
  EXPECT_EQ(pages, (std::vector<uint32_t>{7, 0, 1}));
  pages.clear();
  std::vector<int32_t> footnotes;
  // The two lists are filled in parallel. Entries for main text pages carry -1 as their footnote,
  // and each footnote text adds the page of its anchor with its own index; both anchors, 10 and
  // 50, are on page 0, which gives 0, 1, 0, 0 beside -1, -1, 0, 1.
  index->GetPageAndFootnoteIndexes(0, 140, pages, footnotes);
  EXPECT_EQ(pages, (std::vector<uint32_t>{0, 1, 0, 0}));
  EXPECT_EQ(footnotes, (std::vector<int32_t>{-1, -1, 0, 1}));

  ASSERT_EQ(index->GetIndexReferenceCount(), 3u);
  EXPECT_TRUE(index->IsIndexReferenceAt(25));
  EXPECT_FALSE(index->IsIndexReferenceAt(30));
  // The range put in beforehand must survive, since matches are appended. References may overlap:
  // 15 lies in [0, 20) and in [10, 30), so the list grows to three.
  std::vector<Range> references{Range(1, 1, 1, 1)};
  EXPECT_TRUE(index->GetIndexReferencesAt(15, references));
  ASSERT_EQ(references.size(), 3u);
  EXPECT_EQ(Words(references[2]), std::make_tuple(1, 9, 10, 20));
  Range reference;
  // Number 8 is used by references 0 and 2, and the search returns the first in table order.
  ASSERT_TRUE(index->FindIndexReferenceByNumber(8, reference));
  EXPECT_EQ(reference.GetWord(0), 0);
  EXPECT_THROW(index->GetIndexReference(3), CDocumentIndexElementIndexOutOfBounds);
}

TEST(IndexSegment, FindsTheFirstOfEmptyPagesAtAPosition) {
  CIndexSegmentWriter segment;
  segment.AddArea(2, WritePages({{1, 0, 10}, {2, 10, 0}, {3, 10, 0}, {4, 10, 10}, {5, 20, 10}}));
  auto index = OpenIndexSegment(segment.Build());
  Range page;
  // Three pages start at 10, and two of them are empty. At the shared position the first one wins,
  // index 1, although it holds no text; one byte further only the page with text, index 3, can
  // match.
  ASSERT_TRUE(index->FindPage(10, page, false));
  EXPECT_EQ(page.GetWord(0), 1);
  ASSERT_TRUE(index->FindPage(11, page, false));
  EXPECT_EQ(page.GetWord(0), 3);
}

TEST(IndexSegment, CountsTheParagraphsBeginningOnEachPage) {
  // Paragraphs [0, 40), [40, 60), [60, 62), [62, 90); pages [0, 10),
  // [10, 40), [40, 70), [70, 90).
  CParagraphAreaWriter paragraphs;
  // The lengths are chosen so that the first paragraph runs across a page break, three begin on
  // the third page, at 40, 60 and 62, and the last continues onto a page where none begins.
  for (uint32_t length : {40u, 20u, 2u, 28u}) paragraphs.AddParagraph(length);
  CIndexSegmentWriter segment;
  segment.AddArea(1, paragraphs.Build());
  segment.AddArea(2, WritePages({{1, 0, 10}, {2, 10, 30}, {3, 40, 30}, {4, 70, 20}}));
  auto index = OpenIndexSegment(segment.Build());
  const struct {
    uint32_t page;
    uint32_t count;
    int32_t firstParagraph;
  } rows[] = {{0, 1, 0}, {1, 0, 0}, {2, 3, 1}, {3, 0, 0}};
  // For pages without a paragraph start the count is 0, yet asking for their first paragraph does
  // not throw and gives paragraph 0. A caller must check the count first.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.page);
    const Range page = index->GetPage(row.page);
    EXPECT_EQ(index->GetPageParagraphCount(page), row.count);
    Range paragraph;
    index->GetPageParagraph(paragraph, page, 0);
    EXPECT_EQ(paragraph.GetWord(0), row.firstParagraph);
  }
  // On a page where none begins, the k-th paragraph of the document.
  Range paragraph;
  index->GetPageParagraph(paragraph, index->GetPage(1), 2);
  EXPECT_EQ(paragraph.GetWord(0), 2);
  Range page;
  uint32_t ordinal = 0;
  // Paragraph 3 begins at 62, as the third on the page [40, 70), hence ordinal 2, even though most
  // of it lies on the next page.
  index->GetParagraph(paragraph, 3);
  ASSERT_TRUE(index->FindParagraphPage(paragraph, page, ordinal));
  EXPECT_EQ(std::make_tuple(page.GetWord(0), ordinal), std::make_tuple(2, 2u));
}

TEST(IndexSegment, RefusesCountsItsAreasCannotHold) {
  CIndexSegmentWriter segment;
  // One record is written while the table claims 0xFFFFFFFF, so a reader that sized its storage by
  // the stated count would ask for a huge amount. The next two areas overstate their counts in the
  // same way.
  segment.AddArea(2, WriteRecordTable(4, {{1, 2, 3}}, 0xFFFFFFFFu));
  segment.AddArea(5, WriteRecordTable(5, {}, 1000));
  CParagraphAreaWriter paragraphs;
  paragraphs.AddParagraph(10);
  paragraphs.SetStatedCounts(std::nullopt, 100000);
  segment.AddArea(1, paragraphs.Build());
  // Opening succeeds, because these counts are refused only when the area is asked for. The areas
  // fail one by one and leave the rest of the index working.
  auto index = OpenIndexSegment(segment.Build());
  EXPECT_THROW(index->GetPageCount(), CDocumentIndexAreaFormatException);
  EXPECT_THROW(index->GetFootnoteCount(), CDocumentIndexAreaFormatException);
  EXPECT_THROW(index->GetParagraphCount(), CDocumentIndexAreaFormatException);
  // The index stays usable, and asks again.
  EXPECT_THROW(index->GetPageCount(), CDocumentIndexAreaFormatException);
  EXPECT_FALSE(index->HasVerses());

  // An area that claims more bits than the segment holds: the segment was
  // cut short.
  CIndexSegmentWriter longer;
  // The last argument is the length claimed for the area, here 2 to the power 30 bits. This fails
  // already on opening, unlike the wrong counts above.
  longer.AddArea(2, WriteRecordTable(4, {{1, 2, 3}}, 1), 1u << 30);
  EXPECT_THROW(OpenIndexSegment(longer.Build()), CDocumentIndexAreaFormatException);
}

TEST(IndexSegment, KeepsDivisionsWithinTheParagraphs) {
  // Division ends 3, 1 (before its start) and 9 (past the paragraphs).
  CParagraphAreaWriter paragraphs;
  // Ends that go backwards or too far are pulled into range. With four paragraphs the divisions
  // become [0, 3), an empty one at 3, and [3, 4), so their counts add up to 3 + 0 + 1 = 4 and no
  // paragraph is counted twice.
  paragraphs.AddDivision(0, 3);
  paragraphs.AddDivision(1, 1);
  paragraphs.AddDivision(2, 9);
  for (int i = 0; i < 4; ++i) paragraphs.AddParagraph(10, CParagraphBody().Plain(2));
  CIndexSegmentWriter segment;
  segment.AddArea(1, paragraphs.Build());
  auto index = OpenIndexSegment(segment.Build());
  uint32_t total = 0;
  IDocumentIndex::CDivisionInfo division;
  for (uint32_t d = 0; d < index->GetDivisionCount(); ++d) {
    index->GetDivision(division, d);
    total += index->GetDivisionParagraphCount(division);
  }
  EXPECT_EQ(total, 4u);
  index->GetDivision(division, 1);
  EXPECT_EQ(index->GetDivisionParagraphCount(division), 0u);
  // The empty division starts where the next paragraph would, at paragraph 3 and so at byte 30.
  EXPECT_EQ(division.GetTextStart(), 30);

  // No paragraphs at all.
  CParagraphAreaWriter none;
  // A paragraph area may exist with a division but no paragraphs. Lookups must then come back
  // empty instead of reaching for a last paragraph that is not there.
  none.AddDivision(0, 0);
  CIndexSegmentWriter empty;
  empty.AddArea(1, none.Build());
  index = OpenIndexSegment(empty.Build());
  EXPECT_EQ(index->GetIndexedTextLength(), 0);
  EXPECT_EQ(index->GetMainTextEnd(), 0);
  Range range;
  EXPECT_FALSE(index->FindParagraph(range, 0));
  uint32_t offset = 0;
  uint32_t count = 9;
  index->GetWordTokenRange(IDocumentIndex::CWordPosition{}, offset, count);
  EXPECT_EQ(count, 0u);
}

TEST(IndexSegment, NumbersParagraphsFromTheBlockStarts) {
  CParagraphAreaWriter paragraphs;
  paragraphs.SetTextStart(100);
  paragraphs.SetNumbers(1, 20, false);
  // Every length differs, so a start summed from the wrong paragraphs cannot come out right by
  // chance. Paragraph i begins at 100 + i * (i + 1): for i = 3 that is 100 + 2 + 4 + 6 = 112.
  for (uint32_t i = 0; i < 20; ++i) paragraphs.AddParagraph(2 * (i + 1), {}, i + 1);
  CIndexSegmentWriter segment;
  segment.AddArea(1, paragraphs.Build());
  auto index = OpenIndexSegment(segment.Build());
  for (uint32_t i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    Range byNumber;
    Range byIndex;
    ASSERT_TRUE(index->FindParagraphByNumber(static_cast<int32_t>(i + 1), byNumber));
    index->GetParagraph(byIndex, i);
    EXPECT_EQ(Words(byNumber), Words(byIndex));
    Range found;
    // The start of a paragraph belongs to that paragraph, not to the one ending there, so
    // searching by it must lead back to the same range.
    ASSERT_TRUE(index->FindParagraph(found, byIndex.GetWord(1)));
    EXPECT_EQ(Words(found), Words(byIndex));
  }
}

TEST(IndexSegment, AnswersOrRefusesEveryTruncation) {
  std::string whole = AcceptanceSegment();
  {
    CIndexSegmentWriter segment;
    segment.AddArea(5, WriteFootnotes({{10, 100, 20}, {50, 120, 20}}));
    // A second segment is joined on so that the cuts also include a complete first segment
    // followed by part of other data.
    whole += segment.Build();
  }
  // Runs from the empty string to the uncut bytes, both included.
  for (size_t size = 0; size <= whole.size(); ++size) {
    SCOPED_TRACE(size);
    Range range;
    IDocumentIndex::CDivisionInfo division;
    uint32_t offset = 0;
    uint32_t count = 0;
    // No values are checked, since a cut may still leave usable parts. What counts is that each
    // call either returns or throws one of the two index exceptions; another type would escape and
    // fail the test.
    try {
      auto index = OpenIndexSegment(whole.substr(0, size));
      index->GetMainTextEnd();
      index->FindParagraph(range, 30);
      index->FindDivision(division, 30);
      IDocumentIndex::CWordPosition word;
      word.sentence = 1;
      index->GetWordTokenRange(word, offset, count);
      if (index->HasPages()) {
        index->FindPage(30, range, true);
        std::vector<uint32_t> pages;
        std::vector<int32_t> notes;
        // The range goes well past the 66 bytes of main text, so the walk has to stop by itself.
        index->GetPageAndFootnoteIndexes(0, 200, pages, notes);
      }
    } catch (const CDocumentIndexAreaFormatException&) {
    } catch (const CDocumentIndexElementIndexOutOfBounds&) {
    }
  }
}

// ---- Round trip against a model --------------------------------------------------

uint32_t Draw(std::mt19937& random, int64_t below) {
  // Gives a value from 0 up to but not including the limit, which must be above zero because it is
  // the divisor. Using the remainder instead of a library distribution keeps the sequence the same
  // on each platform.
  return static_cast<uint32_t>(random() % static_cast<uint64_t>(below));
}

// Holds the same paragraph twice: the body is what the writer encodes, and the sentences are the
// token counts the index must give back. Both have to be extended together, or the round trip
// compares unrelated data.
struct SModelParagraph {
  uint32_t length;
  // Token counts of the words of each sentence.
  std::vector<std::vector<uint32_t>> sentences;
  CParagraphBody body;
};

SModelParagraph RandomParagraph(std::mt19937& random) {
  // Lengths are even, from 2 to 600, in keeping with the halved positions and lengths of the page
  // records.
  SModelParagraph paragraph{2 * (1 + Draw(random, 300)), {}, {}};
  const uint32_t sentenceCount = Draw(random, 4);
  for (uint32_t s = 0; s < sentenceCount; ++s) {
    std::vector<uint32_t> words;
    switch (Draw(random, 3)) {
      case 0: {
        // Zero is a possible draw and gives a sentence without words, which still takes up a
        // sentence index.
        const auto m = static_cast<uint16_t>(Draw(random, 6));
        paragraph.body.Plain(m);
        words.assign(m, 1);
        break;
      }
      case 1: {
        // The first word has 1 to 9 tokens and 0 to 3 one-token words follow, so a lead of a
        // single token and a lead with nothing after it both occur.
        const uint32_t t = 1 + Draw(random, 9);
        const auto m = static_cast<uint16_t>(Draw(random, 4));
        paragraph.body.Lead(t, m);
        words.push_back(t);
        words.insert(words.end(), m, 1);
        break;
      }
      default: {
        std::vector<CParagraphBody::SItem> items;
        const uint32_t itemCount = 1 + Draw(random, 4);
        for (uint32_t i = 0; i < itemCount; ++i) {
          if (Draw(random, 2) == 0) {
            // A run of one-token words is one item for the writer but several words in the model:
            // a run of 3 adds three entries of 1.
            const uint32_t run = 1 + Draw(random, 5);
            items.push_back({run, true});
            words.insert(words.end(), run, 1);
          } else {
            // A single word in a list starts at two tokens, as words of one token are drawn as
            // runs.
            const uint32_t tokens = 2 + Draw(random, 20);
            items.push_back({tokens, false});
            words.push_back(tokens);
          }
        }
        paragraph.body.List(items);
        break;
      }
    }
    // Added even when there are no words, so that sentence indexes in the model stay in step with
    // those in the body.
    paragraph.sentences.push_back(words);
  }
  return paragraph;
}

TEST(IndexSegment, RoundTripsRandomSegments) {
  // The fixed seed makes each run build the same thousand documents, so a failing round number can
  // be reproduced. Adding or moving a draw changes all documents after it.
  std::mt19937 random(43);
  for (int round = 0; round < 1000; ++round) {
    SCOPED_TRACE(round);
    const uint32_t paragraphCount = 1 + Draw(random, 40);
    std::vector<SModelParagraph> model;
    std::vector<int64_t> starts;
    const uint32_t textStart = 2 * (Draw(random, 50));
    CParagraphAreaWriter area;
    area.SetTextStart(textStart);
    int64_t position = textStart;
    for (uint32_t i = 0; i < paragraphCount; ++i) {
      model.push_back(RandomParagraph(random));
      // The start is noted before the position advances, so starts[i] is the first byte of
      // paragraph i, and the position after the loop is the end of the text.
      starts.push_back(position);
      position += model.back().length;
      area.AddParagraph(model.back().length, model.back().body);
    }
    const int64_t textEnd = position;
    // Divisions at random cuts.
    std::vector<uint32_t> firsts{0};
    // Paragraph 0 always opens a division, and each later one does so with a chance of one in
    // five. No division is therefore empty, and together they cover the paragraphs without gaps.
    for (uint32_t p = 1; p < paragraphCount; ++p) {
      if (Draw(random, 5) == 0) firsts.push_back(p);
    }
    for (size_t d = 0; d < firsts.size(); ++d) {
      area.AddDivision(static_cast<uint32_t>(Draw(random, 7)),
                       d + 1 < firsts.size() ? firsts[d + 1] : paragraphCount);
    }
    // Pages covering the text in random pieces.
    std::vector<SPage> pages;
    // Pages follow one another without gaps, and the last is cut to what remains, so each position
    // in the text is on exactly one page.
    for (int64_t at = textStart; at < textEnd;) {
      const int64_t length = std::min<int64_t>(textEnd - at, 2 * (1 + Draw(random, 200)));
      pages.push_back({static_cast<uint32_t>(pages.size() + 1), static_cast<uint32_t>(at),
                       static_cast<uint32_t>(length)});
      at += length;
    }
    CIndexSegmentWriter segment;
    // Widths from 3 to 7 bits all have room for the tags 1 and 2 used here.
    segment.SetTagWidth(3 + Draw(random, 5));
    segment.SetStoredProperty(1, Draw(random, 1000000));
    segment.AddArea(1, area.Build());
    segment.AddArea(2, WritePages(pages));
    auto index = OpenIndexSegment(segment.Build());

    ASSERT_EQ(index->GetParagraphCount(), paragraphCount);
    // The indexed length is an end position, not a sum of lengths: it includes the offset at which
    // the text starts.
    ASSERT_EQ(index->GetIndexedTextLength(), textEnd);
    ASSERT_EQ(index->GetPageCount(), pages.size());
    for (uint32_t g = 0; g < pages.size(); ++g) {
      ASSERT_EQ(Words(index->GetPage(g)),
                std::make_tuple(static_cast<int32_t>(g), static_cast<int32_t>(pages[g].number),
                                static_cast<int32_t>(pages[g].start),
                                static_cast<int32_t>(pages[g].length)));
    }
    for (int probe = 0; probe < 8; ++probe) {
      const auto at = static_cast<int32_t>(textStart + Draw(random, (textEnd - textStart)));
      // Steps back from the first start beyond the position to the last one at or before it. With
      // starts 0, 20, 50 and position 20 the bound is 50 and the result 20. The step back is valid
      // because the first start is never above a drawn position.
      const auto it = std::upper_bound(starts.begin(), starts.end(), at) - 1;
      const auto i = static_cast<int32_t>(it - starts.begin());
      Range paragraph;
      ASSERT_TRUE(index->FindParagraph(paragraph, at));
      // The last word is 0 because these paragraphs were added without a number.
      ASSERT_EQ(Words(paragraph), std::make_tuple(i, static_cast<int32_t>(*it),
                                                  static_cast<int32_t>(model[i].length), 0));
      Range page;
      ASSERT_TRUE(index->FindPage(at, page, false));
      ASSERT_LE(page.GetWord(2), at);
      ASSERT_LT(at, page.GetWord(2) + page.GetWord(3));
    }
    IDocumentIndex::CDivisionInfo division;
    for (uint32_t d = 0; d < firsts.size(); ++d) {
      index->GetDivision(division, d);
      ASSERT_EQ(division.GetTextStart(), starts[firsts[d]]);
      const uint32_t inDivision = index->GetDivisionParagraphCount(division);
      for (uint32_t k = 0; k < inDivision; ++k) {
        const SModelParagraph& paragraph = model[firsts[d] + k];
        // The running token count is reset for each paragraph but not for each sentence, matching
        // offsets that count from the start of the paragraph.
        uint32_t before = 0;
        const auto sentences = static_cast<uint32_t>(paragraph.sentences.size());
        for (uint32_t s = 0; s < sentences; ++s) {
          const std::vector<uint32_t>& words = paragraph.sentences[s];
          for (uint32_t w = 0; w < words.size(); ++w) {
            const auto [offset, count] = TokenRange(*index, d, k, s, w);
            ASSERT_EQ(count, words[w]) << d << '/' << k << '/' << s << '/' << w;
            ASSERT_EQ(offset, before) << d << '/' << k << '/' << s << '/' << w;
            before += words[w];
          }
        }
        // The sentence after the last has no words.
        ASSERT_EQ(TokenRange(*index, d, k, sentences, 0).second, 0u);
      }
    }
  }
}

}  // namespace
}  // namespace ure::tests
