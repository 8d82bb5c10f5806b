// The indexed document and its tokenizer over a FENK document and an index
// segment written by the test writers.

#include "ure/search/indexeddocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fenkbase/document/documentstream.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "sgutil/streams/memstream.h"
#include "ure/search/documentindex.h"
#include "ure/tests/publicationtestfile.h"
#include "ure/ureexceptions.h"

namespace ure::tests {
namespace indexeddocument_test {

using librarywriter::indexsegment::CIndexSegmentWriter;
using librarywriter::indexsegment::CParagraphAreaWriter;
using librarywriter::indexsegment::WritePages;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Paragraphs [0, 20), [20, 50) and [50, 66) in divisions of kinds 0 (the
// first two) and 3; pages [0, 30) and [40, 66), or none.
std::string Segment(bool pages) {
  // The second argument of a division is the paragraph index at which it ends, not a number of
  // paragraphs: kind 0 ends before paragraph 2 and kind 3 before paragraph 3. The paragraph
  // lengths add up to 20 + 30 + 16 = 66 bytes, the end of the indexed text.
  CParagraphAreaWriter paragraphs;
  paragraphs.AddDivision(0, 2);
  paragraphs.AddDivision(3, 3);
  for (const uint32_t length : {20u, 30u, 16u}) paragraphs.AddParagraph(length);
  CIndexSegmentWriter segment;
  segment.AddArea(1, paragraphs.Build());
  // A page is given as number, start and length, so {2, 40, 26} ends at 66. The bytes from 30 to
  // 40 are left out on purpose, to have a position that lies on no page.
  if (pages) segment.AddArea(2, WritePages({{1, 0, 30}, {2, 40, 26}}));
  return segment.Build();
}

sgutil::TMngPointer<IDocumentIndex> Index(const std::string& segment) {
  const sgutil::TMngPointer<uint8_t> bytes = MakeSharedBytes(static_cast<uint32_t>(segment.size()));
  std::memcpy(bytes.Get(), segment.data(), segment.size());
  return sgutil::TMngPointer<IDocumentIndex>(new CDocumentIndex(
      bytes, static_cast<uint32_t>(segment.size()), 0, CDocumentReference(1, 2)));
}

// Writing leaves the storage positioned at its end, so it has to go back to the beginning before
// the document stream reads from it.
sgutil::TMngPointer<fenk::IDocumentStream> Stream(const fenkdocument::CDocumentWriter& writer) {
  const sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  const std::string bytes = writer.Build();
  storage->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  storage->SeekToBegin();
  return sgutil::TMngPointer<fenk::IDocumentStream>(
      new fenk::TDocumentStream<fenk::IDocumentStream>(storage, 512, true, 0));
}

// A text of 60 codes (120 bytes), past the 66 indexed bytes.
fenkdocument::CDocumentWriter Text() {
  // A code takes two bytes. Positions in the document are byte positions, so the 60 codes end at
  // 120.
  fenkdocument::CDocumentWriter writer;
  writer.SetText(fenkunit::LatinCodes(std::string(60, 'a')));
  writer.SetArea(9, fenkdocument::EditHistory({.title = u"Title"}));
  return writer;
}

class IndexedDocument : public testing::Test {
 protected:
  // The fixture creates this before the test body runs and destroys it afterwards, so documents
  // made in a body are gone before the system is.
  fenksystem::CStandardFENKSystem m_system;
};

TEST_F(IndexedDocument, TakesBlocksParagraphsAndPagesFromTheIndexedText) {
  CIndexedDocument document(Stream(Text()), Index(Segment(true)));
  // The length comes from the stream's text, not from the 66 bytes that the index knows.
  EXPECT_EQ(document.GetTextLength(), 120u);
  // The pairs are start and end. A page reaches to the start of the next one, so position 10 gets
  // the end 40 although page 1 itself stops at 30; position 34, in the gap, gets 0 and 66. Blocks
  // follow the divisions: the first two paragraphs share [0, 50). At 100 the paragraph start is
  // greater than its end, so a caller must not subtract the two unchecked.
  struct SCase {
    uint32_t position;
    uint32_t paragraph[2];
    uint32_t block[2];
    uint32_t page[2];
  };
  // 65 is the last indexed byte; past it the paragraph starts where asked
  // and everything ends with the indexed text. 34 lies on no page.
  for (const SCase& c :
       {SCase{10, {0, 20}, {0, 50}, {0, 40}}, SCase{25, {20, 50}, {0, 50}, {0, 40}},
        SCase{34, {20, 50}, {0, 50}, {0, 66}}, SCase{55, {50, 66}, {50, 66}, {40, 66}},
        SCase{65, {50, 66}, {50, 66}, {40, 66}}, SCase{66, {66, 66}, {50, 66}, {40, 66}},
        SCase{100, {100, 66}, {50, 66}, {40, 66}}}) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(document.GetParagraphStart(c.position), c.paragraph[0]);
    EXPECT_EQ(document.GetParagraphEnd(c.position), c.paragraph[1]);
    EXPECT_EQ(document.GetBlockStart(c.position), c.block[0]);
    EXPECT_EQ(document.GetBlockEnd(c.position), c.block[1]);
    EXPECT_EQ(document.GetPageStart(c.position), c.page[0]);
    EXPECT_EQ(document.GetPageEnd(c.position), c.page[1]);
  }
}

TEST_F(IndexedDocument, ReadsTheStreamsTextAndPassesIndexFailuresOn) {
  CIndexedDocument document(Stream(Text()), Index(Segment(false)));
  char16_t codes[10] = {};
  // Three bytes are left from 117: one whole code.
  EXPECT_EQ(document.ReadText(codes, 10, 117), 1u);
  EXPECT_EQ(document.ReadText(codes, 4, 0), 4u);
  EXPECT_EQ(codes[0], fenkunit::LatinCodes("a")[0]);
  char bytes[8] = {};
  EXPECT_EQ(document.ReadBytes(bytes, 8, 117), 3u);
  // There is no fallback for pages: without a page area the index's own exception reaches the
  // caller.
  EXPECT_THAT([&] { document.GetPageStart(10); }, ThrowsMessage<CDocumentIndexDataNotIndexed>(
                                                      HasSubstr("non-indexed page information.")));
}

TEST_F(IndexedDocument, AParagraphTableOfTheStreamAnswersParagraphsEverywhere) {
  fenkdocument::CDocumentWriter writer = Text();
  // The table gives lengths in codes, so 30 codes are 60 bytes and the second paragraph covers
  // [60, 120) with style 7. It takes precedence over the index: position 10 now ends at 60 and not
  // at 20, and position 100, which the index does not cover, gets real bounds.
  writer.SetArea(0, fenkdocument::ParagraphTable({{30, 4}, {30, 7}}));
  CIndexedDocument document(Stream(writer), Index(Segment(true)));
  EXPECT_EQ(document.GetParagraphStart(100), 60u);
  EXPECT_EQ(document.GetParagraphEnd(100), 120u);
  EXPECT_EQ(document.GetParagraphStyle(100), 7);
  EXPECT_EQ(document.GetParagraphEnd(10), 60u);
  // Blocks still come from the index.
  EXPECT_EQ(document.GetBlockEnd(10), 50u);
}

TEST_F(IndexedDocument, KeepsThePropertiesAsFirstRead) {
  CIndexedDocument document(Stream(Text()), Index(Segment(true)));
  // The title comes from the edit history that Text() adds. It holds no marks, so the marked and
  // the plain title are equal.
  fenk::IDocumentProperties& properties = *document.GetProperties();
  EXPECT_EQ(properties.GetMarkedTitle(), u"Title");
  EXPECT_EQ(properties.GetTitle(), u"Title");
  EXPECT_TRUE(properties.IsTitleUnmarked());
  const fenk::CDocumentProperties changed(u"Other", u"", u"", u"", u"", u"", u"", u"", false,
                                          properties.GetLanguage(), fenk::CModificationInfo());
  // The change is accepted without an exception, but the document goes on returning the properties
  // it read first.
  document.SetProperties(changed);
  EXPECT_EQ(document.GetProperties()->GetTitle(), u"Title");
}

// ---- Documents of a publication file ------------------------------------------------

TEST(PublicationDocument, ReadsItsIndexWhenFirstAskedEvenAfterThePublicationIsGone) {
  uretest::CPublicationFolder folder;
  librarywriter::CPublicationWriter writer;
  librarywriter::SPublicationDocument indexed;
  indexed.name = "indexed";
  // Large enough to be read straight out of the file.
  indexed.segments = {{0, uretest::TextBytes(40000)}, {1, Segment(true)}};
  // Segment 0 of this document is its text and segment 1 its index. The second document gets text
  // alone, which leaves it no index to ask.
  writer.AddDocument(indexed);
  writer.AddDocument("plain", uretest::TextBytes(120));
  auto publication = folder.Open("DOCS", writer.Build());
  const sgutil::TMngPointer<fenk::IDocument> document = publication->GetDocument(0);
  const sgutil::TMngPointer<fenk::IDocument> plain = publication->GetDocument(1);
  // The publication goes away before either document is queried, so the documents must keep hold
  // of whatever they need to load their text and index later.
  publication.reset();

  EXPECT_EQ(document->GetTextLength(), 40000u);
  // These answers match the paragraphs, divisions and pages of Segment(true), which proves that
  // the index segment was found and used.
  EXPECT_EQ(document->GetParagraphStart(25), 20u);
  EXPECT_EQ(document->GetBlockEnd(25), 50u);
  EXPECT_EQ(document->GetPageEnd(10), 40u);
  // Without an index segment the units come from the text.
  EXPECT_EQ(plain->GetTextLength(), 120u);
  EXPECT_NO_THROW(plain->GetParagraphEnd(10));
  // Publication files are never written.
  const fenk::CDocumentProperties changed(u"Other", u"", u"", u"", u"", u"", u"", u"", false, 0,
                                          fenk::CModificationInfo());
  // SetProperties is called, yet the expected message names SetLanguage. A document from a
  // publication refuses the change with an exception, unlike the one built directly over a stream.
  EXPECT_THAT([&] { document->SetProperties(changed); },
              ThrowsMessage<sgutil::CNotSupportedException>(HasSubstr("SetLanguage ")));
}

}  // namespace indexeddocument_test
}  // namespace ure::tests
