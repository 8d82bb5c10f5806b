// The composite documents: the builder's segments and table of contents,
// the document that reads them back (copied and external text) and the
// index that translates the sources' index data into composite positions.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/dialogs/progressmonitor.h"
#include "compositefixtures/compositefixtures.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "sgutil/streams/memstream.h"
#include "ure/ureexceptions.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"

namespace compositedocument_test {

using namespace ureappframework;
using compositefixtures::CFakeResearchConfiguration;
using compositefixtures::CMemoryCollection;
using compositefixtures::CMemoryDocument;
using compositefixtures::CMemoryIndex;
using compositefixtures::SIndexData;

// All ones stands for "no value" in a segment row: as document and source start it marks literal
// text, as stream start it marks a range whose text stays in its source.
constexpr uint32_t kNone = 0xFFFFFFFF;

// Makes an in-memory stream over an empty FENK document. Any given text is inserted at 0, ahead of
// the terminator the empty document already holds; stream lengths are in bytes, so each code
// counts two.
sgutil::TMngPointer<CCompositeDocumentStream> NewCompositeStream(std::u16string text = {}) {
  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  fenk::WriteEmptyFENKDocument(*storage, 90, 0);
  sgutil::TMngPointer<CCompositeDocumentStream> stream(
      new CCompositeDocumentStream(storage, 512, true, 0));
  if (!text.empty()) {
    stream->Seek(0, sgutil::kSeekFromBegin);
    stream->Insert(text.data(), static_cast<uint32_t>(text.size() * 2));
  }
  return stream;
}

// Reads one stream area whole, sized by the area's own length, so a comparison with expected bytes
// also catches surplus bytes at the end.
std::string AreaBytes(CCompositeDocumentStream& stream, uint32_t area) {
  std::string bytes(stream.GetAreaLength(area), '\0');
  stream.ReadArea(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, area);
  return bytes;
}

// Codes without paragraph ends or style codes, different at every place.
std::u16string PlainCodes(std::size_t count, char16_t seed) {
  // The values repeat after 200 codes, which keeps them in a narrow band: seed 0x0100 gives 0x0100
  // to 0x01C7, far from the style code 0xFA83 and the paragraph end 0xFB68 used in these tests.
  std::u16string codes;
  for (std::size_t i = 0; i < count; ++i) codes.push_back(static_cast<char16_t>(seed + i % 200));
  return codes;
}

// Text lengths and positions are in bytes while ReadText counts codes, hence the halving. The
// count it returns must equal the buffer's size, so a short read fails the test that called this.
std::u16string ReadAll(fenk::IDocument& document) {
  std::u16string codes(document.GetTextLength() / 2, u'\0');
  EXPECT_EQ(document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0), codes.size());
  return codes;
}

// Cancels by work done and not by time: IsCanceled turns true once the reported units reach the
// limit, which makes the moment of cancelling repeatable. A negative limit never cancels and
// leaves the class a plain counter.
class CFakeMonitor : public appframework::IProgressMonitor {
 public:
  explicit CFakeMonitor(int cancelAfter) : m_cancelAfter(cancelAfter) {}
  void BeginTask(const std::u16string&, int32_t) override {}
  void Done() override {}
  void InternalWorked(double) override {}
  bool IsCanceled() override { return m_cancelAfter >= 0 && worked >= m_cancelAfter; }
  void SetCanceled(bool) override {}
  void SetTaskName(const std::u16string&) override {}
  void SubTask(const std::u16string&) override {}
  void Worked(int32_t work) override { worked += work; }
  int worked = 0;

 private:
  int m_cancelAfter;
};

// A library of one collection (id 1, the current library) holding
// documents 7 and 8 of language 0, document 7 indexed.
class CompositeLibrary : public ::testing::Test {
 protected:
  CompositeLibrary() {
    configuration = sgutil::TMngPointer<CFakeResearchConfiguration>(new CFakeResearchConfiguration);
    library = sgutil::TMngPointer<CMemoryCollection>(new CMemoryCollection);
    configuration->collections[1] = library;
    configuration->currentLibrary = 1;
    configuration->libraries = {1};
    // One style code and 799 plain ones make 800 codes, or 1600 bytes. The style code sits at
    // position 0, so a range copied from further in has lost it and needs it put in front again.
    document7 = sgutil::TMngPointer<CMemoryDocument>(
        new CMemoryDocument(u"\xFA83" + PlainCodes(799, 0x0100), 0));
    SIndexData data;
    data.documentId = 7;
    // Rows are page number, start and length in source bytes: page 1 covers 1000 to 1300 and page
    // 2 goes on to 1500, so a copy of 1000 for 500 bytes takes exactly both.
    data.pages = {{1, 1000, 300}, {2, 1300, 200}};
    // Rows are anchor, text start and text length. Both anchors lie in 1000 to 1500, but of the
    // texts only the first does; the second, at 1580, tests a note cut off from its text.
    data.footnotes = {{1100, 1400, 20}, {1200, 1580, 10}};
    data.bibleGroups = {{1050, 20, fenk::CBibleCitation(1, 2, 3)}};
    library->Add(0, 7, 0, document7,
                 sgutil::TMngPointer<ure::IDocumentIndex>(new CMemoryIndex(data)));
    // 5000 codes are 10000 bytes. This document is added without an index, so a composite must
    // also cope with a source that has no index data.
    document8 = sgutil::TMngPointer<CMemoryDocument>(new CMemoryDocument(PlainCodes(5000, 0x0400)));
    library->Add(0, 8, 1, document8);
  }

  // "A" 0xFB68, document 7 from 1000 for 500 bytes, document 8's first
  // 8000 bytes left in place, and "Go" linking to the second range.
  void BuildAcceptanceDocument(CCompositeIndexedDocumentBuilder& builder) {
    // The layout the tests count on: "A" and its paragraph end take 0 to 4, document 7 takes 4 to
    // 506 (500 bytes and a 2-byte style prefix), document 8 takes 506 to 8506 and "Go" ends at
    // 8510.
    builder.AppendText(0, u"A\xFB68");
    builder.AppendDocumentRange(0, 7, document7, 1000, 500);
    builder.AppendExternalDocumentRange(0, 8, 0, 8000);
    // Mark 1 resolves to 506, the start of the second document range, although that range is the
    // third segment: literal texts are not counted.
    builder.AppendMarkLinkText(0, u"Go", 1);
    // The table goes into an area of its own and must be written before opening; a stream without
    // it is refused.
    builder.WriteTableOfContents();
  }

  // Opens the stream into the fixture's document and index, replacing what an earlier call left
  // there. Collection id 0 names no collection, so sources are found through the configured
  // libraries; the result is false when the monitor cancels, and a bad table throws.
  bool Open(const sgutil::TMngPointer<CCompositeDocumentStream>& stream,
            appframework::IProgressMonitor* monitor = nullptr, uint32_t collectionId = 0) {
    return OpenCompositeIndexedDocument(configuration, stream, ure::CResearchDocumentProperties(),
                                        document, index, monitor, collectionId);
  }

  sgutil::TMngPointer<CFakeResearchConfiguration> configuration;
  sgutil::TMngPointer<CMemoryCollection> library;
  sgutil::TMngPointer<CMemoryDocument> document7;
  sgutil::TMngPointer<CMemoryDocument> document8;
  sgutil::TMngPointer<fenk::IDocument> document;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
};

TEST_F(CompositeLibrary, TableOfContentsEqualsTheHandAssembledBytes) {
  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  BuildAcceptanceDocument(builder);
  // Segment columns are language, document, source start, composite start, stream start, source
  // length and composite length. The external range has no stream start, and the text after it
  // shows the two counts parting: 8506 in the composite, 506 in the stream. The link row holds
  // start, length, target and mark; the last list has one source reference for each segment.
  const std::string expected = compositefixtures::TocBytes(
      {{0, kNone, kNone, 0, 0, 4, 4},
       {0, 7, 1000, 4, 4, 500, 502},
       {0, 8, 0, 506, kNone, 8000, 8000},
       {0, kNone, kNone, 8506, 506, 4, 4}},
      {{8506, 4, 506, 1}},
      {{kNone, kNone, 0}, {kNone, kNone, 0}, {kNone, kNone, 0}, {kNone, kNone, 0}});
  EXPECT_EQ(AreaBytes(*stream, kCompositeTocArea), expected);
  EXPECT_EQ(builder.GetTextEnd(), 8510u);
  // The stream holds the copied text only, then the terminator.
  EXPECT_EQ(stream->GetLength(), 4u + 502 + 4 + 2);
}

TEST_F(CompositeLibrary, OpenedDocumentReadsBothSeamsAndIndexTranslatesPositions) {
  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  BuildAcceptanceDocument(builder);
  ASSERT_TRUE(Open(stream));
  ASSERT_NE(index, nullptr);

  std::u16string source7(250, u'\0');
  document7->ReadText(source7.data(), 250, 1000);
  std::u16string source8(4000, u'\0');
  document8->ReadText(source8.data(), 4000, 0);
  // The prefix 0xFA83 stands between the literal paragraph and the copied codes. In codes the
  // parts are 2 + 1 + 250 + 4000 + 2 = 4255, which is the 8510 bytes checked next.
  const std::u16string expected = u"A\xFB68\xFA83" + source7 + source8 + u"Go";
  EXPECT_EQ(document->GetTextLength(), 8510u);
  EXPECT_EQ(ReadAll(*document), expected);
  // Reads of every size across the seams at 506 and 8506 agree with it.
  for (uint32_t at : {500u, 502u, 504u, 4094u, 4096u, 8500u, 8504u}) {
    for (uint32_t codes : {1u, 3u, 1000u, 5000u}) {
      SCOPED_TRACE(testing::Message() << at << " " << codes);
      std::u16string got(codes, u'\0');
      const uint32_t n = document->ReadText(got.data(), codes, at);
      // A read near the end returns fewer codes than asked: at 8504 just 6 bytes remain, so n is 3
      // for a request of 1000. The substr on the expected side shortens in the same way.
      got.resize(n);
      EXPECT_EQ(got, expected.substr(at / 2, codes));
    }
  }

  // Only the first page of the prefixed range takes the prefix: no overlap.
  ASSERT_EQ(index->GetPageCount(), 2u);
  // Words 1, 2 and 3 of a page are its number, start and length. Page 1 starts at 4 and grows from
  // 300 to 302 by the prefix; page 2 therefore starts at 306 and keeps its 200 bytes, ending at
  // the seam, 506.
  EXPECT_EQ(index->GetPage(0).GetWord(2), 4);
  EXPECT_EQ(index->GetPage(0).GetWord(3), 302);
  EXPECT_EQ(index->GetPage(1).GetWord(2), 306);
  EXPECT_EQ(index->GetPage(1).GetWord(3), 200);
  // Steps through every code of the copied range, prefix included, so that a gap or a doubly
  // covered position between the two pages would show.
  for (int32_t p = 4; p < 506; p += 2) {
    ure::IDocumentIndex::CTextRange page;
    ASSERT_TRUE(index->FindPage(p, page, false));
    EXPECT_EQ(page.GetWord(1), p < 306 ? 1 : 2) << p;
  }
  int32_t first = 0;
  int32_t last = 0;
  EXPECT_TRUE(index->GetDocumentPageRange(first, last));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);

  // A footnote's text inside the copied range is translated with it; one
  // whose text lies outside matches no composite position.
  ASSERT_EQ(index->GetFootnoteCount(), 2u);
  // Source positions in this range move by -1000 + 4 + 2, the copied start, the segment start and
  // the prefix: anchor 1100 becomes 106 and note text 1400 becomes 406.
  EXPECT_EQ(index->GetFootnote(0).GetWord(1), 106);
  EXPECT_EQ(index->GetFootnote(0).GetWord(3), 406);
  EXPECT_TRUE(index->IsFootnoteTextAt(410));
  // The second note stays in the count because its anchor was copied. Its text position becomes
  // -1, which keeps it out of the search by text below: one note is found, not two.
  EXPECT_EQ(index->GetFootnote(1).GetWord(3), -1);
  std::vector<ure::IDocumentIndex::CElementInfo> notes;
  index->GetFootnotesWithTextIn(0, 8510, notes);
  EXPECT_EQ(notes.size(), 1u);

  // The mark link of "Go" comes back from the index as a range link; word 3 is its target, the
  // start of document 8's range.
  ASSERT_EQ(index->GetRangeLinkCount(), 1u);
  EXPECT_EQ(index->GetRangeLink(0).GetWord(3), 506);
  EXPECT_TRUE(index->IsRangeLinkTargetAt(506));

  std::vector<ure::CDocumentIndexBibleCitation> citations;
  index->GetBibleCitations(0, 8510, citations);
  ASSERT_EQ(citations.size(), 1u);
  // The second value is the citation's position and the first its length. The position takes the
  // same shift as the footnotes, here to 56, while the length stays 20.
  EXPECT_EQ(citations[0].GetSecondValue(), 1050 - 1000 + 6);
  EXPECT_EQ(citations[0].GetFirstValue(), 20);

  // Caught by hand because the message matters too: the refusal of FindVerse names GetVerseInfo.
  // Verses, chapters and page starts are questions a composite refuses outright instead of
  // answering with nothing.
  try {
    bool exact = false;
    ure::IDocumentIndex::CVerseInfo verse;
    index->FindVerse(0, false, exact, verse);
    ADD_FAILURE() << "FindVerse answered";
  } catch (const sgutil::CNotSupportedException& refused) {
    EXPECT_EQ(refused.GetMessage().substr(0, 54),
              u"A Not-supported exception occurred for GetVerseInfo\r\n");
  }
  EXPECT_THROW(index->GetChapterCount(), sgutil::CNotSupportedException);
  EXPECT_THROW(document->GetPageStart(0), sgutil::CNotSupportedException);
}

TEST_F(CompositeLibrary, QueriesAtTheLargestPositionsFindNothing) {
  // Positions come from stored places; the code after the largest one
  // must not wrap round to the text's start.
  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  BuildAcceptanceDocument(builder);
  ASSERT_TRUE(Open(stream));
  // A code is two bytes, so a query at a place reaches to at + 2. That sum overflows int32_t for
  // the first two values and is exactly INT32_MAX for the third, which puts the tests on both
  // sides of the limit.
  for (int32_t at : {INT32_MAX, INT32_MAX - 1, INT32_MAX - 2}) {
    SCOPED_TRACE(at);
    std::vector<ure::CDocumentIndexBibleCitation> bible;
    index->GetBibleCitationsAt(at, bible);
    std::vector<ure::CDocumentIndexPublicationCitationInfo> publications;
    index->GetPublicationCitationsAt(at, false, publications);
    std::vector<ure::CDocumentIndexTextCitationInfo> texts;
    index->GetTextCitationsAt(at, texts);
    std::vector<ure::IDocumentIndex::CGeneralLinkInfo> general;
    index->GetGeneralLinksAt(at, general);
    std::vector<ure::IDocumentIndex::CElementInfo> elements;
    index->GetRangeLinksAt(at, elements);
    index->GetRangeLinkTargetsAt(at, elements);
    index->GetFootnotesAnchoredAt(at, elements);
    index->GetFootnotesWithTextAt(at, elements);
    EXPECT_TRUE(bible.empty());
    EXPECT_TRUE(publications.empty());
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(general.empty());
    EXPECT_TRUE(elements.empty());
  }
}

TEST_F(CompositeLibrary, ParagraphNumbersFollowTheirOwnSourcesFlag) {
  // Document 5 numbers its paragraphs and flags them: a paragraph that
  // starts before the page holding the copied start keeps no number.
  // Document 6, copied later, numbers its paragraphs without the flag.
  SIndexData flagged;
  flagged.documentId = 5;
  flagged.pages = {{1, 1000, 300}};
  // Rows are start, length and number. Paragraph 5 spans the whole text from 0, while the copy
  // starts at 1000 on a page that also starts at 1000; the paragraph thus begins before that page,
  // and its flagged number is dropped.
  flagged.paragraphs = {{0, 1600, 5}};
  flagged.paragraphNumberFlag = true;
  auto numbered =
      sgutil::TMngPointer<fenk::IDocument>(new CMemoryDocument(PlainCodes(800, 0x0600), 0));
  library->Add(0, 5, 2, numbered,
               sgutil::TMngPointer<ure::IDocumentIndex>(new CMemoryIndex(flagged)));
  SIndexData plain;
  plain.documentId = 6;
  plain.paragraphs = {{0, 400, 9}};
  auto later =
      sgutil::TMngPointer<fenk::IDocument>(new CMemoryDocument(PlainCodes(200, 0x0700), 0));
  library->Add(0, 6, 3, later, sgutil::TMngPointer<ure::IDocumentIndex>(new CMemoryIndex(plain)));

  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  builder.AppendDocumentRange(0, 5, numbered, 1000, 100);
  // This paragraph end separates the two copies. Without it they would run together into one
  // paragraph and the count of two below would fail.
  builder.AppendText(0, u"\xFB68");
  builder.AppendDocumentRange(0, 6, later, 0, 40);
  builder.WriteTableOfContents();
  ASSERT_TRUE(Open(stream));
  ASSERT_EQ(index->GetParagraphCount(), 2u);
  ure::IDocumentIndex::CTextRange paragraph;
  index->GetParagraph(paragraph, 0);
  // Word 3 is the paragraph number, and 0 means none. The second paragraph also begins at its
  // source's start but keeps 9, since the flag of document 5 must not carry over to document 6.
  EXPECT_EQ(paragraph.GetWord(3), 0);
  index->GetParagraph(paragraph, 1);
  EXPECT_EQ(paragraph.GetWord(3), 9);
  int32_t first = 0;
  int32_t last = 0;
  // Starts as true so that the check for false proves the call wrote it. The range is 9 to 9: the
  // paragraph without a number does not pull the lower end down to 0.
  bool flag = true;
  index->GetParagraphNumberRange(first, last, flag);
  EXPECT_EQ(first, 9);
  EXPECT_EQ(last, 9);
  EXPECT_FALSE(flag);
}

TEST_F(CompositeLibrary, DocumentAndIndexReadTheSameDocumentOfTwoLibraries) {
  // Library 2 (the collection ID's) and library 1 (current, first in the
  // list) both hold id 7 of language 0, with other text and notes.
  auto other = sgutil::TMngPointer<CMemoryCollection>(new CMemoryCollection);
  auto text = sgutil::TMngPointer<CMemoryDocument>(new CMemoryDocument(PlainCodes(5000, 0x2000)));
  SIndexData data;
  data.documentId = 7;
  data.footnotes = {{20, 4000, 10}};
  other->Add(0, 7, 0, text, sgutil::TMngPointer<ure::IDocumentIndex>(new CMemoryIndex(data)));
  configuration->collections[2] = other;
  configuration->currentReferenceWorks = 1;

  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  // An external range stores no text, so what is read depends entirely on which library's document
  // 7 is found on opening. That makes a document and an index taken from different libraries
  // visible.
  builder.AppendExternalDocumentRange(0, 7, 0, 6000);
  builder.WriteTableOfContents();
  ASSERT_TRUE(Open(stream, nullptr, 2));
  char16_t code = 0;
  document->ReadText(&code, 1, 0);
  // Library 2's text begins with 0x2000, while document 7 of library 1 begins with a style code.
  // The notes tell them apart as well: one here, two there.
  EXPECT_EQ(code, 0x2000);
  ASSERT_EQ(index->GetFootnoteCount(), 1u);
  EXPECT_EQ(index->GetFootnote(0).GetWord(1), 20);
}

TEST_F(CompositeLibrary, CompleteReferenceNamesItsCollectionById) {
  // A reference of a collection the configuration holds is used as it
  // stands; one whose collection is gone is found again by document id.
  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  // The third part of the reference is the collection id: 1 is configured, 77 is not. The two
  // ranges follow on from each other in the source and fill 0 to 40 and 40 to 80 of the composite.
  builder.AppendDocumentRange(0, 7, ure::CDocumentReference(0, 0, 1), document7, 0, 40);
  builder.AppendDocumentRange(0, 7, ure::CDocumentReference(0, 0, 77), document7, 40, 40);
  builder.WriteTableOfContents();
  ASSERT_TRUE(Open(stream));
  const ure::CDocumentTextReference reference = index->MakeTextReference(4, 10);
  EXPECT_EQ(reference.GetCollection(), 1u);
  // The reference covers the whole copied range, 0 for 40 bytes, and not just the few bytes asked
  // about.
  EXPECT_EQ(reference.GetTextStart(), 0);
  EXPECT_EQ(reference.GetTextLength(), 40);
  EXPECT_EQ(index->MakeTextReference(30, 40).GetDocument(), -1);
  // Two ranges but a single search by document id: the one for collection 77. A second lookup
  // would mean that the complete reference was not used as it stands.
  EXPECT_EQ(library->lookups, 1);
}

TEST_F(CompositeLibrary, RangesAreHeldToTheirSource) {
  // document 7 holds 1600 bytes; document 8 10000, read as a 12000-byte
  // external range.
  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  builder.AppendText(0, u"x\xFB68");
  builder.AppendDocumentRange(0, 7, document7, 1700, 40);       // past the end: nothing
  builder.AppendDocumentRange(0, 7, document7, 1500, 1000000);  // to the end
  builder.AppendDocumentRange(0, 7, document7, 11, 7);          // whole codes
  // No source document is passed here, so the builder cannot shorten the range and records all
  // 12000 bytes. That the source is too short comes out when the text is read.
  builder.AppendExternalDocumentRange(0, 8, 0, 12000);
  builder.AppendText(0, u"end");
  builder.WriteTableOfContents();
  uint32_t sum = 0;
  // Adds up the recorded lengths instead of naming a total, so the check holds whatever prefixes
  // were added: segments must follow each other without gaps, and the builder, the table and the
  // opened document must agree on the length.
  for (const SCompositeSegment& s : builder.GetTableOfContents().segments) sum += s.compositeLength;
  EXPECT_EQ(builder.GetTextEnd(), sum);
  ASSERT_TRUE(Open(stream));
  EXPECT_EQ(document->GetTextLength(), sum);
  const std::u16string all = ReadAll(*document);
  // The missing 2000 bytes read as blanks; "end" stays at its place.
  EXPECT_EQ(all.substr(all.size() - 3), u"end");
  // 12000 - 10000 leaves 2000 bytes, or 1000 codes, filled with the blank 0xFB61. Closing up the
  // gap instead would shift all later positions away from those in the table.
  EXPECT_EQ(all.substr(all.size() - 3 - 1000, 1000), std::u16string(1000, u'\xFB61'));
}

TEST_F(CompositeLibrary, ExternalRangesOfTwoDocumentsReadAlternately) {
  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  builder.AppendExternalDocumentRange(0, 8, 0, 6000);
  builder.AppendExternalDocumentRange(0, 7, 0, 1600);
  builder.WriteTableOfContents();
  ASSERT_TRUE(Open(stream));
  std::u16string expected(3000, u'\0');
  document8->ReadText(expected.data(), 3000, 0);
  std::u16string tail(800, u'\0');
  document7->ReadText(tail.data(), 800, 0);
  expected += tail;
  for (int round = 0; round < 3; ++round) {
    // The seam is at 6000. Position 100 reads document 8, 6500 reads document 7, and 5990 takes 5
    // codes from the first and 3 from the second; the rounds repeat so that anything kept from one
    // source's read would show in the other's.
    for (uint32_t at : {100u, 6500u, 5990u}) {
      char16_t codes[8] = {};
      ASSERT_EQ(document->ReadText(codes, 8, at), 8u);
      EXPECT_EQ(std::u16string(codes, 8), expected.substr(at / 2, 8)) << at;
    }
  }
}

TEST_F(CompositeLibrary, ParagraphWalkMovesOnWhenTheSourceStandsStill) {
  // The source now gives back the same place when asked for the next paragraph. A walk that
  // trusted it would never end, so the composite has to move on by itself.
  document8->SetStuckParagraphs();
  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  builder.AppendExternalDocumentRange(0, 8, 0, 5000);
  builder.AppendText(0, u"ab");
  builder.AppendExternalDocumentRange(0, 8, 100, 5000);
  builder.WriteTableOfContents();
  ASSERT_TRUE(Open(stream));
  // The stuck source ends its paragraph with its segment; the literal text
  // runs on into the next one.
  ASSERT_EQ(index->GetParagraphCount(), 2u);
  // The segments are 0 to 5000, 5000 to 5004 and 5004 to 10004. "ab" has no paragraph end, so its
  // paragraph starts at 5000 and takes in the whole third segment, up to 10004.
  EXPECT_EQ(document->GetParagraphStart(5002), 5000u);
  EXPECT_EQ(document->GetParagraphEnd(4000), 5000u);
  EXPECT_EQ(document->GetParagraphEnd(9000), 10004u);
}

TEST_F(CompositeLibrary, EmptyResultOpensAsEmptyDocument) {
  for (std::u16string leftover : {std::u16string(), std::u16string(u"abc")}) {
    auto stream = NewCompositeStream(leftover);
    CCompositeIndexedDocumentBuilder builder(stream);
    // Text in a stream that has no table belongs to no segment, so the builder's constructor drops
    // it: "abc" goes and the 2-byte terminator remains.
    EXPECT_EQ(stream->GetLength(), 2u);
    builder.WriteTableOfContents();
    EXPECT_EQ(stream->GetAreaLength(kCompositeTocArea), 30u);
    ASSERT_TRUE(Open(stream));
    EXPECT_EQ(document->GetTextLength(), 0u);
    EXPECT_EQ(document->GetParagraphStart(0), 0u);
    EXPECT_EQ(document->GetParagraphEnd(0), 0u);
    EXPECT_EQ(index->GetPageCount(), 0u);
    // An empty text has no page but still counts as one paragraph, which starts and ends at 0.
    EXPECT_EQ(index->GetParagraphCount(), 1u);
    char16_t code = 0;
    EXPECT_EQ(document->ReadText(&code, 1, 0), 0u);
  }
}

TEST_F(CompositeLibrary, CancelledMonitorGivesIncompleteDocumentWithoutIndex) {
  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  for (int i = 0; i < 5; ++i) builder.AppendText(0, u"para\xFB68");
  builder.WriteTableOfContents();
  // Five texts are waiting, and this monitor cancels after two units of work, in the middle of
  // opening.
  CFakeMonitor monitor(2);
  EXPECT_FALSE(Open(stream, &monitor));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(index, nullptr);
  // The cast relies on the opened document being a CCompositeDocument. After a cancel it can still
  // be held but reports itself incomplete, so callers have to look at the result and not at the
  // pointer alone.
  EXPECT_FALSE(static_cast<CCompositeDocument*>(document.Get())->IsComplete());
  CFakeMonitor patient(-1);
  EXPECT_TRUE(Open(stream, &patient));
  // Uncancelled, the same stream opens fully and reports five units for its five paragraphs. The
  // cancelled attempt has left nothing behind in the stream.
  EXPECT_EQ(patient.worked, 5);
  EXPECT_EQ(index->GetParagraphCount(), 5u);
}

TEST_F(CompositeLibrary, LiteralCompositeAnswersCitationsButNoPages) {
  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  builder.AppendText(0, u"see ");
  // "see " takes 0 to 8 and this link text 8 to 26, nine codes. The text merely points to document
  // 7 and copies nothing, so that document's pages and notes do not become the composite's.
  builder.AppendDocumentLinkText(0, 7, 10, 20, u"Doc seven");
  // The whole text lies at 26 to 42, but the blanks at both ends are left out of the citation: it
  // is recorded at 28 for 12 bytes, the six codes of "Mt 5:3".
  builder.AppendBibleCitationText(0, fenk::CBibleCitation(40, 5, 3), u"\xFB61Mt 5:3\xFB61", true);
  builder.WriteTableOfContents();
  ASSERT_TRUE(Open(stream));
  EXPECT_FALSE(index->HasPages());
  EXPECT_FALSE(index->HasFootnotes());
  EXPECT_TRUE(index->HasBibleCitations());
  EXPECT_TRUE(index->HasPublicationCitations());
  std::vector<uint32_t> pages;
  // Asking for pages that no source supplied raises an exception of its own kind, distinct from
  // the not-supported refusal, and its message says which information is lacking.
  try {
    index->GetPageIndexes(0, 10, pages);
    ADD_FAILURE() << "pages answered";
  } catch (const ure::CDocumentIndexDataNotIndexed& failure) {
    EXPECT_NE(failure.GetMessage().find(u"non-indexed page information"), std::u16string::npos);
  }
  int32_t start = 0;
  int32_t length = 0;
  ASSERT_TRUE(index->FindPublicationCitationRange(12, start, length));
  EXPECT_EQ(start, 8);
  EXPECT_EQ(length, 18);
  std::vector<ure::CDocumentIndexPublicationCitationInfo> publications;
  index->GetPublicationCitationsAt(12, false, publications);
  ASSERT_EQ(publications.size(), 1u);
  ASSERT_EQ(publications[0].GetTextReferences().size(), 1u);
  // The reference names the document by the 0 under which the library added it, not by its
  // document id 7.
  EXPECT_EQ(publications[0].GetTextReferences()[0].GetDocument(), 0);
  std::vector<ure::CDocumentIndexBibleCitation> bible;
  index->GetBibleCitationsAt(30, bible);
  ASSERT_EQ(bible.size(), 1u);
  EXPECT_EQ(bible[0].GetBook(), 40);
  EXPECT_EQ(bible[0].GetSecondValue(), 28);
  EXPECT_EQ(bible[0].GetFirstValue(), 12);
}

TEST(CompositeBuilder, SegmentsAndRecords) {
  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  builder.AppendText(0, u"abc");
  builder.AppendText(0, u"");
  builder.AppendText(0, u"defgh");
  // The empty text adds no segment. "abc" takes 6 bytes, so the second segment starts at 6, and
  // "defgh" ends at 16.
  EXPECT_EQ(builder.GetSegmentCount(), 2u);
  EXPECT_EQ(builder.GetSegmentStart(1), 6u);
  EXPECT_EQ(builder.GetTextEnd(), 16u);
  builder.AppendExternalDocumentRange(0, 9, 0, 5000);
  builder.AppendText(0, u"ij");
  const auto& segments = builder.GetTableOfContents().segments;
  EXPECT_EQ(segments[2].compositeStart, 16u);
  EXPECT_EQ(segments[2].streamStart, kNone);
  EXPECT_EQ(segments[3].compositeStart, 5016u);
  // The external range moved the composite on by 5000 bytes but added nothing to the stream, so
  // the next literal text is stored at 16.
  EXPECT_EQ(segments[3].streamStart, 16u);
  // The segment end of the last segment is the composite end.
  EXPECT_EQ(builder.GetSegmentEnd(3), 5020u);

  // The literal is in two pieces because A and B are hex digits and would be taken into the escape
  // before them. The text starts at 5020, so without its blanks the citation is at 5022 for 4
  // bytes; verse 255 is recorded as 0xFFFF.
  builder.AppendBibleCitationText(0, fenk::CBibleCitation(1, 1, 255),
                                  u"\xFB61"
                                  u"AB\xFB61",
                                  true);
  const SCompositeBibleCitation& citation = builder.GetTableOfContents().bibleCitations.back();
  EXPECT_EQ(citation.compositeStart, 5022u);
  EXPECT_EQ(citation.compositeLength, 4u);
  EXPECT_EQ(citation.firstVerse, 0xFFFF);

  // The "no value" number is what marks literal text in the table, so it cannot be accepted as a
  // document id.
  EXPECT_THROW(builder.AppendExternalDocumentRange(0, kNone, 0, 10),
               CCompositeIndexedDocumentInvalidException);
  EXPECT_THROW(builder.AppendDocumentLinkText(0, kNone, 0, 0, u"x"),
               CCompositeIndexedDocumentInvalidException);
  EXPECT_THROW(builder.AppendReferenceLinkText(0, ure::CDocumentReference(1, 1, 0), 0, 0, u""),
               CCompositeIndexedDocumentInvalidException);
  // The refused calls must leave nothing behind: the five segments are three literal texts, the
  // external range and the citation.
  EXPECT_EQ(builder.GetSegmentCount(), 5u);

  // There is no mark 7, since one document range was added. Writing the table does not fail over
  // it; the link keeps 0 as its target.
  builder.AppendMarkLinkText(0, u"far", 7);
  builder.WriteTableOfContents();
  const std::optional<SCompositeTableOfContents> toc =
      ReadCompositeTableOfContents(AreaBytes(*stream, kCompositeTocArea));
  ASSERT_TRUE(toc);
  EXPECT_EQ(toc->markLinks.at(0).targetPosition, 0u);
  EXPECT_EQ(toc->segments, builder.GetTableOfContents().segments);

  // A builder over the finished stream continues after the last segment.
  CCompositeIndexedDocumentBuilder more(stream.Get(), nullptr);
  EXPECT_EQ(more.GetSegmentCount(), 6u);
  more.AppendText(0, u"z");
  EXPECT_EQ(more.GetSegmentStart(6), builder.GetTextEnd());
}

TEST(CompositeBuilder, PositionsStayWithinWhatAnIndexCanBeAsked) {
  // Document indexes take signed 32-bit positions: an external range is
  // held below 2^31, and a text that would grow past it is refused.
  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  builder.AppendExternalDocumentRange(0, 9, 0x90000000, 100);
  EXPECT_EQ(builder.GetSegmentCount(), 0u);
  // From 0x7FFFF000 there are 0xFFF bytes to the largest position, 0x7FFFFFFF. Rounded down to
  // whole codes that is 0xFFE, far less than the 0x10000 asked for.
  builder.AppendExternalDocumentRange(0, 9, 0x7FFFF000, 0x10000);
  ASSERT_EQ(builder.GetSegmentCount(), 1u);
  EXPECT_EQ(builder.GetTableOfContents().segments[0].sourceLength, 0xFFEu);
  // The range alone would fit, but 0xFFE + 0x7FFFF100 is 0x800000FE, beyond the limit. The refusal
  // must leave both the count and the text end as they were.
  EXPECT_THROW(builder.AppendExternalDocumentRange(0, 9, 0, 0x7FFFF100),
               CCompositeIndexedDocumentInvalidException);
  EXPECT_EQ(builder.GetSegmentCount(), 1u);
  EXPECT_EQ(builder.GetTextEnd(), 0xFFEu);
}

TEST(CompositeBuilder, CopiedRangeAtParagraphStartTakesTheSourceStyle) {
  auto source = sgutil::TMngPointer<fenk::IDocument>(
      new CMemoryDocument(u"\xFA83" + PlainCodes(300, 0x100), 0));
  auto stream = NewCompositeStream();
  CCompositeIndexedDocumentBuilder builder(stream);
  // The composite is at a paragraph start and the source at 100 is inside a paragraph, so the
  // source's style code goes in front and makes 42 bytes. The next range continues that paragraph
  // and needs none.
  builder.AppendDocumentRange(0, 1, source, 100, 40);
  builder.AppendDocumentRange(0, 1, source, 200, 40);
  builder.AppendText(0, u"\xFB68");
  builder.AppendDocumentRange(0, 1, source, 0, 40);
  const auto& s = builder.GetTableOfContents().segments;
  EXPECT_EQ(s[0].compositeLength, 42u);
  EXPECT_EQ(s[1].compositeLength, 40u);
  EXPECT_EQ(s[3].compositeLength, 40u);  // the source starts with its own style code
  char16_t first = 0;
  stream->Seek(0, sgutil::kSeekFromBegin);
  stream->Read(&first, 2);
  EXPECT_EQ(first, 0xFA83);
}

TEST(CompositeTableOfContents, DamagedBytesNeverReadOutside) {
  const std::string valid = compositefixtures::TocBytes(
      {{0, kNone, kNone, 0, 0, 4, 4}, {0, 7, 10, 4, 4, 6, 8}}, {{0, 4, 4, 0}}, {{1, 2, 3}});
  ASSERT_TRUE(ReadCompositeTableOfContents(valid));
  EXPECT_EQ(ReadCompositeTableOfContents(valid)->segments.size(), 2u);
  for (std::size_t n = 0; n < valid.size(); ++n) {
    // The segment chunk has 5 bytes ahead of its rows and 26 for each of the two. From 57 bytes
    // on, a cut falls in a later chunk, and the table still counts as readable.
    const std::optional<SCompositeTableOfContents> cut =
        ReadCompositeTableOfContents(valid.substr(0, n));
    // A segment chunk cut short is no segment chunk.
    EXPECT_EQ(cut.has_value(), n >= 5 + 52) << n;
  }
  std::string noSegments = valid;
  // Changing the first byte makes the leading chunk something other than segments. The rest is
  // intact, but a table without segments is no table.
  noSegments[0] = 9;
  EXPECT_FALSE(ReadCompositeTableOfContents(noSegments));

  auto stream = NewCompositeStream();
  sgutil::TMemStream<char> area;
  area.Write(noSegments.data(), static_cast<uint32_t>(noSegments.size()));
  stream->ReplaceArea(area, 0, static_cast<uint32_t>(noSegments.size()), kCompositeTocArea);
  // An area that is there but cannot be read stops the builder. Taking it for an empty stream
  // would discard the text it describes.
  EXPECT_THROW(CCompositeIndexedDocumentBuilder builder(stream),
               CCompositeIndexedDocumentInvalidException);
}

TEST_F(CompositeLibrary, SegmentTableThatDoesNotFitTheStreamIsRefused) {
  auto stream = NewCompositeStream(u"abcd");
  // The stream holds 8 bytes of text, and each table breaks one rule. In the third, composite
  // length 12 over source length 10 claims a 2-byte prefix, which an external range has no stored
  // text for; in the last, 0x7FFFFF00 + 0x200 passes the largest signed position.
  const std::string tables[] = {
      compositefixtures::TocBytes({{0, kNone, kNone, 0, 0, 20, 20}}, {}, {}),  // beyond the text
      compositefixtures::TocBytes({{0, kNone, kNone, 2, 0, 4, 4}}, {}, {}),    // a gap
      compositefixtures::TocBytes({{0, 8, 0, 0, kNone, 10, 12}}, {}, {}),      // prefix on external
      compositefixtures::TocBytes({{0, 8, 0, 0, kNone, 0x80000000, 0x80000000}}, {},
                                  {}),  // too long
      compositefixtures::TocBytes({{0, 8, 0x7FFFFF00, 0, kNone, 0x200, 0x200}}, {},
                                  {}),  // source too far
  };
  for (const std::string& bytes : tables) {
    sgutil::TMemStream<char> area;
    area.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream->ReplaceArea(area, 0, static_cast<uint32_t>(bytes.size()), kCompositeTocArea);
    // A table that does not fit throws, whereas a cancelled opening returns false, so callers can
    // tell damage from a user's choice.
    EXPECT_THROW(Open(stream), CCompositeIndexedDocumentInvalidException);
  }
  // No table at all is refused in the same way; it is not taken for an empty document.
  auto bare = NewCompositeStream();
  EXPECT_THROW(Open(bare), CCompositeIndexedDocumentInvalidException);
}

}  // namespace compositedocument_test
