/*
 * Checks how ranges of text and lists of documents are turned into numbered citation values, and
 * how a citation is turned back into a range. The range tests share one path: a function writes an
 * index segment, then ExpectRoundTrips fills a citation from each range and hands that same
 * citation to Locate. Other tests set the numbers by hand, damage the segment's bytes, or cite the
 * documents of a small publication made by a fixture. The field numbers passed to the builder
 * choose what it fills, while results are read by separate number and flag indices, so the two
 * numberings must not be mixed up.
 */
#include "ure/references/publicationcitationbuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "indexsegmentfixture.h"
#include "librarywriter/documentindexwriter.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/titlesindexwriter.h"
#include "publicationtestfile.h"
#include "stubpublication.h"
#include "ure/publication/volumeset.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/ureexceptions.h"
#include "volumesettestfile.h"

namespace ure::tests {
namespace {

using librarywriter::CDocumentIndexWriter;
using librarywriter::SIndexedChapter;
using librarywriter::indexsegment::CParagraphAreaWriter;
using ::testing::ElementsAre;

// Marks a number as unset. It cannot be 0, because 0 is a real value: text before a chapter's
// first verse is cited as verse 0.
constexpr int32_t kNone = -1;

// One document's index: a title paragraph and four numbered paragraphs of
// main text on pages 10 to 12, then a footnote division whose text is
// anchored at 120 (page 11, chapter 1 verse 2). Chapter 1 runs over
// [40, 160) with its lead text [40, 60), chapter 2 over [160, 300).
//
//   paragraph  1: [0, 40)     2: [40, 100)   3: [100, 160)
//              4: [160, 220)  5: [220, 300)  footnote text: [300, 340)
//   page      10: [0, 100)   11: [100, 220)  12: [220, 300)
//   verse    1:1: [60, 100) 1:2: [100, 160) 2:1: [160, 220) 2:2: [220, 300)
std::string DocumentIndexSegment() {
  CDocumentIndexWriter index;
  // The property values all differ, so the whole-document test can tell which one reached which
  // citation number: properties 2, 3, 7 and 8 come back as numbers 18, 6, 4 and 3.
  index.SetProperty(1, 77);
  index.SetProperty(2, 5);
  index.SetProperty(3, 6);
  index.SetProperty(4, 2020);
  index.SetProperty(5, 3);
  index.SetProperty(7, 8);
  index.SetProperty(8, 9);
  index.SetPages(10, 12);
  index.AddPage(10, 0, 100);
  index.AddPage(11, 100, 120);
  index.AddPage(12, 220, 80);
  CParagraphAreaWriter paragraphs;
  // The second argument is a running paragraph count, not a size: one title paragraph ends at 1,
  // four of main text end at 5 and one of footnotes ends at 6. It has to agree with the paragraphs
  // added below.
  paragraphs.AddDivision(0, 1);
  paragraphs.AddDivision(1, 5);
  paragraphs.AddDivision(3, 6);
  uint32_t number = 1;
  // Paragraphs are given by length alone, so their order fixes their positions: 40 + 60 puts the
  // third one at 100. Changing a length shifts everything after it, and the pages, verses and
  // footnote anchor are written as absolute positions that would no longer match.
  for (const uint32_t length : {40u, 60u, 60u, 60u, 80u}) {
    paragraphs.AddParagraph(length, {}, number++);
  }
  paragraphs.AddParagraph(40, {}, 0);
  // Gives the lowest and highest paragraph number; the footnote paragraph's 0 lies outside them.
  // The last argument is true where numbering restarts on each page, and it is what flag 4 of a
  // citation is compared with.
  paragraphs.SetNumbers(1, 5, false);
  index.SetParagraphs(paragraphs);
  // The footnote's text at [300, 340) lies past the last page and the last verse, so a citation of
  // it depends on the anchor at 120.
  index.AddFootnote(120, 300, 40);
  // After the chapter number come its start and length, then the start and length of its lead
  // text, then its verses as number, start and length. Chapter 2 has no lead text, so its first
  // verse begins at 160 together with the chapter.
  index.AddChapter(SIndexedChapter{1, 40, 120, 40, 20, {{1, 60, 40}, {2, 100, 60}}});
  index.AddChapter(SIndexedChapter{2, 160, 140, 160, 0, {{1, 160, 60}, {2, 220, 80}}});
  // Index reference 7 covers [160, 220), the range that Locate is expected to answer for a
  // citation whose number 5 is 7.
  index.AddRawArea(3, librarywriter::indexsegment::WriteIndexReferences({{7, 160, 60}}));
  return index.Build();
}

using TNumbers = std::map<uint32_t, int32_t>;

// The numbers a text range fills, of pages (20, 21), paragraphs (10, 11),
// chapters (16, 17) and verses (14, 15); every other number stays -1.
std::map<uint32_t, int32_t> NumbersOf(const CPublicationCitationInfo& citation) {
  std::map<uint32_t, int32_t> set;
  for (uint32_t n = 0; n < CPublicationCitationInfo::kNumberCount; ++n) {
    if (citation.GetNumber(n) != kNone) set[n] = citation.GetNumber(n);
  }
  return set;
}

// A round trip need not return the range it began with, since a citation names whole pages,
// paragraphs or verses. Given pages only, [40, 140) becomes pages 10 to 11 and comes back as [0,
// 220); with verses, [0, 80) shrinks to verse 1:1 at [60, 100).
struct SCitationCase {
  const char* name;
  std::vector<uint32_t> fields;
  int32_t start;
  int32_t length;
  TNumbers numbers;
  // The range the filled citation names.
  int32_t locatedStart;
  int32_t locatedLength;
};

// Each case's range builds its numbers (and no whole-document flag, and
// the index's paragraph numbering flag when paragraphs were asked for), and
// the citation locates the range given.
void ExpectRoundTrips(const std::string& segment, const std::vector<SCitationCase>& cases,
                      uint8_t numberedFlag) {
  for (const SCitationCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto index = OpenIndexSegment(segment);
    CPublicationCitationBuilder builder(c.fields);
    CPublicationCitationInfo citation;
    builder.BuildFromDocumentIndex(*index, c.start, c.length, citation);
    EXPECT_EQ(NumbersOf(citation), c.numbers);
    EXPECT_EQ(citation.GetFlag(0), 0);
    // Field 9 asks for paragraphs. Without it flag 4 has to stay 0, even over an index that
    // numbers its paragraphs per page.
    const bool paragraphs = std::find(c.fields.begin(), c.fields.end(), 9u) != c.fields.end();
    EXPECT_EQ(citation.GetFlag(4), paragraphs ? numberedFlag : 0);
    int32_t start = kNone;
    int32_t length = kNone;
    // ASSERT_TRUE returns from this helper on failure, so the remaining cases are skipped, whereas
    // the EXPECT checks let them run on.
    ASSERT_TRUE(builder.Locate(citation, *index, start, length));
    EXPECT_EQ(std::make_pair(start, length), std::make_pair(c.locatedStart, c.locatedLength));
  }
}

// The end of a range is judged by its last position, not by the position after it: [40, 220) ends
// at 219, so it cites pages 10 to 11 and paragraphs 2 to 4, although 220 already belongs to page
// 12 and paragraph 5. When both ends fall in the same page, paragraph or chapter, the end number
// stays unset.
TEST(PublicationCitationBuilder, TextRangesRoundTripThroughCitations) {
  const std::vector<SCitationCase> cases = {
      {"inside one page from its start", {8}, 100, 40, {{20, 11}}, 100, 120},
      {"last position on the next page", {8}, 40, 100, {{20, 10}, {21, 11}}, 0, 220},
      {"pages of a footnote: its anchor's", {8}, 300, 20, {{20, 11}}, 100, 120},
      {"one paragraph on one page", {8, 9}, 160, 20, {{20, 11}, {10, 4}}, 160, 60},
      {"paragraphs over two pages",
       {8, 9},
       40,
       180,
       {{20, 10}, {21, 11}, {10, 2}, {11, 4}},
       40,
       180},
      {"inside one verse", {10, 11}, 60, 20, {{16, 1}, {14, 1}}, 60, 40},
      {"lead text is verse 0", {10, 11}, 40, 10, {{16, 1}, {14, 0}}, 40, 20},
      {"verses over two chapters",
       {10, 11},
       60,
       200,
       {{16, 1}, {14, 1}, {17, 2}, {15, 2}},
       60,
       240},
      {"from the title into the first verse", {10, 11}, 0, 80, {{16, 1}, {14, 1}, {15, 1}}, 60, 40},
      {"a footnote cites its anchor's verse", {10, 11}, 300, 20, {{16, 1}, {14, 2}}, 100, 60},
  };
  ExpectRoundTrips(DocumentIndexSegment(), cases, 0);
}

// Paragraphs numbered afresh on each page: 1 [0, 40), 2 [40, 80) and 3
// [80, 140) on page 1 [0, 100), the last running over onto page 2
// [100, 200), which numbers 1 [140, 170) and 2 [170, 200).
std::string NumberedPerPageSegment() {
  CDocumentIndexWriter index;
  index.SetPages(1, 2);
  index.AddPage(1, 0, 100);
  index.AddPage(2, 100, 100);
  CParagraphAreaWriter paragraphs;
  paragraphs.AddDivision(1, 5);
  for (const auto& [length, number] : {std::pair{40u, 1u}, std::pair{40u, 2u}, std::pair{60u, 3u},
                                       std::pair{30u, 1u}, std::pair{30u, 2u}}) {
    paragraphs.AddParagraph(length, {}, number);
  }
  // With true here a paragraph number is no longer unique in the document: 1 and 2 each occur
  // twice, and the page number has to tell them apart.
  paragraphs.SetNumbers(1, 3, true);
  index.SetParagraphs(paragraphs);
  return index.Build();
}

TEST(PublicationCitationBuilder, ParagraphsNumberedPerPageAreFoundOnTheirPage) {
  const std::vector<SCitationCase> cases = {
      // Number 2 of page 2, not number 2 of page 1.
      {"a paragraph of the page", {8, 9}, 170, 10, {{20, 2}, {10, 2}}, 170, 30},
      // The paragraph began on page 1, so page 2's numbering does not cite it.
      {"a paragraph carried over", {8, 9}, 120, 40, {{20, 2}}, 100, 100},
  };
  ExpectRoundTrips(NumberedPerPageSegment(), cases, 1);
}

// A paragraph that runs from page 1 over page 2 onto page 3, numbered per
// page: 1 [0, 40) and 2 [40, 260) on page 1 [0, 100), 1 [260, 300) on
// page 3 [200, 300); page 2 is [100, 200).
TEST(PublicationCitationBuilder, AnEndParagraphFromBeforeTheFirstPageEndsOnTheFirstPage) {
  CDocumentIndexWriter index;
  index.SetPages(1, 3);
  for (uint32_t page = 0; page < 3; ++page) index.AddPage(page + 1, 100 * page, 100);
  CParagraphAreaWriter paragraphs;
  paragraphs.AddDivision(1, 3);
  for (const auto& [length, number] :
       {std::pair{40u, 1u}, std::pair{220u, 2u}, std::pair{40u, 1u}}) {
    paragraphs.AddParagraph(length, {}, number);
  }
  paragraphs.SetNumbers(1, 2, true);
  // The range tested is [100, 220). Its last position, 219, is on page 3 but still in the
  // paragraph that began at 40 on page 1, so neither end has a paragraph number of its own page to
  // cite. The result is page 2 alone, [100, 200).
  index.SetParagraphs(paragraphs);
  // From page 2's start into page 3, inside the long paragraph: the
  // citation cannot end on page 1, before its first page.
  ExpectRoundTrips(index.Build(),
                   {{"inside a paragraph begun earlier", {8, 9}, 100, 120, {{20, 2}}, 100, 100}},
                   1);
}

// A document of one chapter is cited by its verses alone when that
// chapter is the book's first (a book of one chapter); one that holds a
// later chapter alone (a text given in part) names it, or "Psalms 1-3"
// would stand for Psalm 23's verses.
TEST(PublicationCitationBuilder, ADocumentOfOneLaterChapterNamesIt) {
  for (const uint32_t chapter : {1u, 23u}) {
    SCOPED_TRACE(chapter);
    CDocumentIndexWriter index;
    index.SetProperty(1, 77);
    CParagraphAreaWriter paragraphs;
    paragraphs.AddDivision(1, 3);
    for (int verse = 0; verse < 3; ++verse) paragraphs.AddParagraph(40, {}, 0);
    index.SetParagraphs(paragraphs);
    index.AddChapter(
        SIndexedChapter{chapter, 0, 120, 0, 0, {{1, 0, 40}, {2, 40, 40}, {3, 80, 40}}});
    const std::string segment = index.Build();
    const auto opened = OpenIndexSegment(segment);
    CPublicationCitationBuilder builder({10, 11});
    CPublicationCitationInfo citation;
    builder.BuildFromDocumentIndex(*opened, 0, 120, citation);
    EXPECT_EQ(citation.GetNumber(16), static_cast<int32_t>(chapter));
    EXPECT_EQ(citation.GetNumber(14), 1);
    EXPECT_EQ(citation.GetNumber(15), 3);
    // Number 16 holds the chapter in both runs, so the flag is what distinguishes them: 0 for
    // chapter 1 and 1 for chapter 23.
    EXPECT_EQ(citation.GetFlag(5), chapter == 1 ? 0 : 1);
  }
}

TEST(PublicationCitationBuilder, WholeDocumentCitesItsPagesAndValues) {
  const std::string segment = DocumentIndexSegment();
  const auto index = OpenIndexSegment(segment);
  CPublicationCitationBuilder builder;
  CPublicationCitationInfo citation;
  citation.GetTextReferences().push_back(CDocumentTextReference(7, 2, -1, -1));
  // A start and length of -1 ask for the whole document, which the citation records in flag 0.
  builder.BuildFromDocumentIndex(*index, -1, -1, citation);
  EXPECT_EQ(citation.GetFlag(0), 1);
  EXPECT_EQ(citation.GetNumber(20), 10);
  EXPECT_EQ(citation.GetNumber(21), 12);
  // The document values: third, fourth, first and second.
  EXPECT_EQ(citation.GetNumber(4), 8);
  EXPECT_EQ(citation.GetNumber(3), 9);
  EXPECT_EQ(citation.GetNumber(18), 5);
  EXPECT_EQ(citation.GetNumber(6), 6);
  EXPECT_EQ(citation.GetFlag(4), 0);
  // The document has two chapters, so the flag is set here although its first chapter is chapter
  // 1.
  EXPECT_EQ(citation.GetFlag(5), 1);
  int32_t start = kNone;
  int32_t length = kNone;
  ASSERT_TRUE(builder.Locate(citation, *index, start, length));
  EXPECT_EQ(start, 0);
  // The whole document reaches past its pages: the last page ends at 300, and the footnote text
  // brings the length to 340.
  EXPECT_EQ(length, index->GetIndexedTextLength());
  EXPECT_EQ(length, 340);
}

// An empty located means that Locate is expected to return false.
struct SLocateCase {
  const char* name;
  TNumbers numbers;
  std::vector<uint32_t> flags;
  std::optional<std::pair<int32_t, int32_t>> located;
};

TEST(PublicationCitationBuilder, LocatesWhatACitationNames) {
  // A name that is not found fails the whole citation instead of falling back on another: index
  // reference 8 is missing, so page 10 beside it does not help. Page ranges are clamped only if
  // they overlap the document: 1 to 2000000000 becomes pages 10 to 12, but a range from 13 finds
  // nothing. Flags 1 and 2 stretch the range to the document's start and to the text's end, so
  // chapter 1 with flag 2 covers [40, 340).
  const std::vector<SLocateCase> cases = {
      {"index reference", {{5, 7}}, {}, std::make_pair(160, 60)},
      {"index reference not there", {{5, 8}, {20, 10}}, {}, std::nullopt},
      {"chapter", {{16, 2}}, {}, std::make_pair(160, 140)},
      {"chapter to the text's end", {{16, 1}}, {2}, std::make_pair(40, 300)},
      {"verse from the document's start", {{16, 1}, {14, 2}}, {1}, std::make_pair(0, 160)},
      {"verse not there", {{16, 1}, {14, 9}}, {}, std::nullopt},
      {"chapter not there", {{16, 3}}, {}, std::nullopt},
      {"end verse before the start verse", {{16, 2}, {14, 2}, {17, 1}, {15, 1}}, {}, std::nullopt},
      {"page", {{20, 12}}, {}, std::make_pair(220, 80)},
      {"page not there", {{20, 13}}, {}, std::nullopt},
      {"pages clamped to the document's", {{20, 1}, {21, 2000000000}}, {}, std::make_pair(0, 300)},
      {"typed pages past the document's", {{20, 13}, {21, 2000000000}}, {}, std::nullopt},
      {"paragraph by number", {{10, 5}}, {}, std::make_pair(220, 80)},
      {"paragraph number not there", {{10, 9}}, {}, std::nullopt},
      {"paragraph by position in the document", {{8, 2}, {9, 3}}, {}, std::make_pair(40, 120)},
      {"end paragraph on the start page", {{20, 10}, {11, 2}}, {}, std::make_pair(0, 100)},
      {"nothing named", {}, {}, std::nullopt},
  };
  const std::string segment = DocumentIndexSegment();
  for (const SLocateCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto index = OpenIndexSegment(segment);
    CPublicationCitationInfo citation;
    for (const auto& [number, value] : c.numbers) citation.SetNumber(number, value);
    for (const uint32_t flag : c.flags) citation.SetFlag(flag, 1);
    int32_t start = kNone;
    int32_t length = kNone;
    std::optional<std::pair<int32_t, int32_t>> located;
    // The output values are read only after a true answer; otherwise located stays empty and is
    // compared with the case's nullopt.
    if (CPublicationCitationBuilder().Locate(citation, *index, start, length)) {
      located = std::make_pair(start, length);
    }
    EXPECT_EQ(located, c.located);
  }
}

// Index segments come from publication files: over a damaged segment every
// operation ends, answering or throwing one of the index's exceptions.
TEST(PublicationCitationBuilder, DamagedIndexesEndInTheIndexsExceptions) {
  const std::string segment = DocumentIndexSegment();
  std::vector<std::string> damaged;
  // Each byte yields nine damaged segments: the text cut off before it, and eight copies with one
  // of its bits flipped.
  for (size_t i = 0; i < segment.size(); ++i) {
    damaged.push_back(segment.substr(0, i));
    for (int bit = 0; bit < 8; ++bit) {
      std::string flipped = segment;
      flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
      damaged.push_back(flipped);
    }
  }
  // Catches just the three index exceptions, so any other exception escapes and fails the test.
  const auto ends = [](const auto& call) {
    try {
      call();
    } catch (const CDocumentIndexAreaFormatException&) {
    } catch (const CDocumentIndexDataNotIndexed&) {
    } catch (const CDocumentIndexElementIndexOutOfBounds&) {
    }
  };
  // Besides ordinary ranges these include the whole document, the footnote text, a negative start,
  // and a start whose sum with the length exceeds the int32_t maximum by 93.
  const std::vector<std::pair<int32_t, int32_t>> ranges = {{-1, -1},  {0, 40}, {100, 200},
                                                           {300, 20}, {-8, 4}, {2147483640, 100}};
  size_t opened = 0;
  for (const std::string& bytes : damaged) {
    std::optional<COpenedSegment> index;
    ends([&] { index.emplace(bytes, 3); });
    if (!index) continue;
    ++opened;
    for (const auto& [start, length] : ranges) {
      CPublicationCitationInfo citation;
      citation.GetTextReferences().push_back(CDocumentTextReference(7, 2, start, length));
      CPublicationCitationBuilder builder;
      int32_t out = 0;
      // Each call is wrapped separately, so Locate still runs, on a possibly half-filled citation,
      // when building has thrown.
      ends([&] { builder.BuildFromDocumentIndex(**index, start, length, citation); });
      ends([&] { builder.Locate(citation, **index, out, out); });
    }
  }
  // At most one truncated segment per byte can open, so a count above the segment's size proves
  // that bit-flipped ones opened too and that the loops above were really exercised.
  EXPECT_GT(opened, segment.size());
}

// A publication "CIT" of 1990 and 1999 with three documents; documents 0
// and 2 carry properties in their index segments.
class PublicationCitationBuilderDocuments : public ::testing::Test {
 protected:
  PublicationCitationBuilderDocuments() {
    librarywriter::CTitlesIndexWriter titles;
    // The length is passed explicitly because a string built from the literal alone would stop at
    // the zero byte and be empty.
    const uint32_t plain = titles.AddProgram(std::string("\x00", 1));
    for (const char16_t* title : {u"Zero", u"One", u"Two"}) {
      titles.AddDocument(plain, {titles.AddText(title)});
    }
    librarywriter::CPublicationWriter writer;
    writer.SetLanguage(0);
    for (const auto& [name, first, second] :
         {std::tuple{"zero.doc", 11u, 21u}, std::tuple{"one.doc", 0u, 0u},
          std::tuple{"two.doc", 12u, 22u}}) {
      librarywriter::SPublicationDocument document;
      document.name = name;
      document.segments = {{0, uretest::TextBytes(16)}};
      // A zero in first marks a document without an index segment, which is how document 1 comes
      // to have no properties.
      if (first != 0) {
        CDocumentIndexWriter index;
        index.SetProperty(2, first);
        index.SetProperty(3, second);
        index.SetProperty(4, 1995);
        index.SetProperty(5, 6);
        index.SetProperty(7, 3);
        document.segments.emplace_back(1, index.Build());
      }
      writer.AddDocument(document);
    }
    writer.SetChunk(0, librarywriter::CTitleInfoRecordWriter()
                           .String(197, u"Citations")
                           .String(200, u"CIT")
                           .Word(69, 0)
                           .Word(66, 1990)
                           .Word(66, 1999)
                           .Build());
    writer.SetChunk(1, titles.Build());
    m_publication = m_folder.Open("CIT", writer.Build());
  }

  // Declared before m_publication, so it is destroyed after the publication opened from it.
  uretest::CPublicationFolder m_folder;
  std::unique_ptr<CPublication> m_publication;
};

TEST_F(PublicationCitationBuilderDocuments, FillsTheRequestedFieldsOfTheCitedDocuments) {
  CPublicationCitationInfo citation;
  // Number 0 is the publication's first year, 1990, not the 1995 in the documents' property 4.
  // Property 2 gives 11 and 12 as numbers 18 and 19, and property 3 gives 21 and 22 as numbers 6
  // and 7. Properties 5 and 7 are the same in both documents and fill one number each.
  CPublicationCitationBuilder().BuildForDocuments(*m_publication, {0, 2}, citation);
  EXPECT_EQ(citation.GetSymbol(), u"CIT");
  EXPECT_EQ(citation.GetTitle(), u"Citations");
  EXPECT_THAT(citation.GetStrings(), ElementsAre(u"Zero", u"Two"));
  EXPECT_EQ(NumbersOf(citation),
            (TNumbers{{0, 1990}, {1, 6}, {4, 3}, {18, 11}, {19, 12}, {6, 21}, {7, 22}}));

  // Only symbol and title; and with no documents nothing more.
  for (const auto& [fields, documents] :
       {std::pair{std::vector<uint32_t>{1}, std::vector<int32_t>{0, 2}},
        std::pair{std::vector<uint32_t>{}, std::vector<int32_t>{}}}) {
    CPublicationCitationInfo only;
    CPublicationCitationBuilder(fields).BuildForDocuments(*m_publication, documents, only);
    EXPECT_EQ(only.GetSymbol(), u"CIT");
    EXPECT_EQ(only.GetTitle(), u"Citations");
    EXPECT_TRUE(only.GetStrings().empty());
    EXPECT_TRUE(NumbersOf(only).empty());
  }

  // Text references cite their documents in order; a document without
  // properties leaves the numbers as they were.
  CPublicationCitationInfo referenced;
  // No document of the fixture holds 99, so finding it afterwards shows that field 6, which fills
  // number 18, left it alone.
  referenced.SetNumber(18, 99);
  CPublicationCitationBuilder({2, 6}).BuildForTextReferences(
      *m_publication, {CDocumentTextReference(1, 4, 0, 2)}, referenced);
  EXPECT_THAT(referenced.GetStrings(), ElementsAre(u"One"));
  EXPECT_EQ(NumbersOf(referenced), (TNumbers{{18, 99}}));
}

TEST_F(PublicationCitationBuilderDocuments, AVolumeSetCitesItselfAndItsVolumesDocuments) {
  uretest::SVolumeSetContents contents;
  contents.volumeNames = {u"CIT"};
  contents.volumeCounts = {3};
  contents.runs = {{0, 1, 2}};
  m_folder.Research().Put("RESEARCH", "CW.SET", uretest::VolumeSetFile(contents));
  // release() leaves m_publication null and passes ownership on, so the fixture does not delete
  // the publication a second time. The test must not use m_publication after this.
  const std::vector<sgutil::TMngPointer<IPublication>> volumes = {
      sgutil::TMngPointer<IPublication>(m_publication.release())};
  CVolumeSet set(m_folder.GetSession(), u"RESEARCH", u"", u"CW", CPublicationReference(6, 9),
                 volumes);
  CPublicationCitationInfo citation;
  // Symbol and title come from the set, the document titles and numbers from its volume. Field 7
  // is not requested, so the documents' 21 and 22 do not appear.
  CPublicationCitationBuilder({1, 2, 3, 6}).BuildForDocuments(set, {0, 2}, citation);
  EXPECT_EQ(citation.GetSymbol(), u"CW");
  EXPECT_EQ(citation.GetTitle(), u"Works");
  EXPECT_THAT(citation.GetStrings(), ElementsAre(u"Zero", u"Two"));
  EXPECT_EQ(NumbersOf(citation), (TNumbers{{0, 1990}, {1, 6}, {18, 11}, {19, 12}}));
}

TEST_F(PublicationCitationBuilderDocuments, FillsFromThePublicationAndADocumentIndex) {
  // Only document 2's index is supplied, so number 6 is its 22 and number 7 stays unset.
  const auto index = m_publication->GetDocumentIndex(2);
  CPublicationCitationInfo citation;
  CPublicationCitationBuilder({1, 3, 7}).BuildFromPublication(*m_publication, *index, citation);
  EXPECT_EQ(citation.GetSymbol(), u"CIT");
  EXPECT_EQ(NumbersOf(citation), (TNumbers{{0, 1990}, {1, 6}, {6, 22}}));
}

// Any publication is cited through what it answers, not only the engine's
// own publication files and volume sets.
TEST(PublicationCitationBuilder, CitesAnyPublication) {
  class CFacts : public uretest::CStubPublication {
   public:
    fenk::CFENKString GetDisplayTitle() override { return u"Shown"; }
    fenk::CFENKString GetSymbol() override { return u"ANY"; }
    int32_t GetFirstYear() override { return 1971; }
    void GetDocumentTitle(uint32_t document, fenk::CFENKString& title) override {
      title = document == 4 ? u"Four" : u"Five";
    }
    CResearchDocumentProperties GetDocumentProperties(uint32_t document) override {
      const int32_t value = static_cast<int32_t>(document) * 10;
      // The second place is the value that reaches numbers 18 and 19: documents 4 and 5 give 40
      // and 50. The -1 entries count as absent, so number 1 stays unset although field 3 is
      // requested.
      return {-1, value, -1, -1, -1, -1, -1, -1, -1, -1, 0xFF, 0};
    }
  } publication;
  CPublicationCitationInfo citation;
  CPublicationCitationBuilder({1, 2, 3, 6}).BuildForDocuments(publication, {4, 5}, citation);
  EXPECT_EQ(citation.GetSymbol(), u"ANY");
  EXPECT_EQ(citation.GetTitle(), u"Shown");
  EXPECT_THAT(citation.GetStrings(), ElementsAre(u"Four", u"Five"));
  EXPECT_EQ(NumbersOf(citation), (TNumbers{{0, 1971}, {18, 40}, {19, 50}}));
}

}  // namespace
}  // namespace ure::tests
