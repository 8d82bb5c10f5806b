/*
 * Checks a document opened over a stream: its title cleanup, its properties, its text and byte
 * reads, and the bounds of its paragraphs and other text units. Documents are assembled in memory
 * from numbered areas and a text, then opened by a helper that holds the storage and the stream,
 * which must outlive the CDocument that borrows them. Positions and text lengths count bytes, two
 * for each code, while ReadText takes and returns counts of codes. Tests that need languages or
 * character data run in a fixture with a started system.
 */
#include "fenkbase/document/document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "documenttestutil.h"
#include "fenkbase/document/documentehistory.h"
#include "fenkbase/document/documenteparagraph.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkdocument/areabuilders.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/streams/streamexceptions.h"

namespace {

using documenttest::SOpenDocument;
using fenk::CDocument;
using fenk::CFENKString;
using fenkdocument::CDocumentWriter;
using testing::HasSubstr;

constexpr char16_t A = 0x0800;
constexpr char16_t B = 0x0801;
constexpr char16_t C = 0x0802;
constexpr char16_t D = 0x0803;
constexpr char16_t kParagraphEnd = 0xFB68;
// The language number has an area of its own, apart from the language symbol that the edit history
// holds.
constexpr uint32_t kLanguageArea = 34;
constexpr uint32_t kEditHistoryArea = 9;

std::u16string Codes(std::initializer_list<char16_t> codes) { return std::u16string(codes); }

TEST(CleanDocumentTitle, RemovesMarkersAndCutsAtAMarkWithoutNumber) {
  constexpr char16_t kMark = 0xFBE4;
  constexpr char16_t kSecondMark = 0xFBE5;
  constexpr char16_t kOne = 0xFA34;
  constexpr char16_t kTwo = 0xFA35;
  constexpr char16_t kZero = 0xFA3D;
  // In the first case the mark with its digit 2 and the code 0xFBA0 drop out, so A, B and C
  // remain. In the second the mark is followed by D, not by a digit, so the title ends before the
  // mark and keeps A alone.
  const struct {
    std::u16string marked;
    std::u16string title;
  } cases[] = {
      {Codes({A, kMark, kTwo, B, 0xFBA0, C}), Codes({A, B, C})},
      {Codes({A, kMark, D, B}), Codes({A})},
      // A number may not start with 0.
      {Codes({A, kMark, kZero, B}), Codes({A})},
      {Codes({A, kMark, kOne, kTwo, B, 0xFBA1}), Codes({A, B})},
      {Codes({A, kSecondMark, kOne, D}), Codes({A, D})},
      // A second mark before a non-digit does not cut.
      {Codes({A, kSecondMark, D}), Codes({A, D})},
      // A mark in the last place is no cut point, but still removed.
      {Codes({A, B, kMark}), Codes({A, B})},
      // The marked-part codes between a marker and its digits go first.
      {Codes({A, kSecondMark, 0xFBA0, kTwo, B}), Codes({A, B})},
      // Digits that follow no marker stay.
      {Codes({kOne, A, kTwo}), Codes({kOne, A, kTwo})},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.marked.begin(), c.marked.end())));
    EXPECT_EQ(fenk::CleanDocumentTitle(c.marked), c.title);
  }
}

// Builds the bytes of a document with an edit history, a language and a text, but without a
// paragraph table.
std::string Document(const fenkdocument::SEditHistory& history, std::u16string_view text,
                     uint16_t language) {
  return CDocumentWriter()
      .SetArea(kEditHistoryArea, fenkdocument::EditHistory(history))
      .SetArea(kLanguageArea, fenkdocument::U16(language))
      .SetText(text)
      .Build();
}

TEST(Document, BuildsItsPropertiesOnceFromTheEditHistoryAndTheLanguage) {
  const fenkdocument::SEditHistory history{.languageSymbol = u"\x0804",
                                           .writer = u"\x0810",
                                           .status = u"\x0811",
                                           .rewriter = u"\x0812",
                                           .secretary = u"\x0813",
                                           .description = u"\x0814",
                                           .title = Codes({A, 0xFBE4, 0xFA35, B}),
                                           .readOnly = true};
  SOpenDocument stored(Document(history, Codes({A, B, kParagraphEnd}), 11));
  CDocument document(stored.stream.get());
  fenk::IDocumentProperties* properties = document.GetProperties();
  ASSERT_NE(properties, nullptr);
  // The properties object belongs to the document and is built once; a second call gives the same
  // pointer.
  EXPECT_EQ(document.GetProperties(), properties);
  EXPECT_EQ(properties->GetTitle(), Codes({A, B}));
  EXPECT_EQ(properties->GetMarkedTitle(), history.title);
  // The marked title holds a mark and its digit, so it differs from the cleaned one and both have
  // to be kept.
  EXPECT_FALSE(properties->IsTitleUnmarked());
  EXPECT_EQ(properties->GetWriter(), history.writer);
  EXPECT_EQ(properties->GetStatus(), history.status);
  EXPECT_EQ(properties->GetRewriter(), history.rewriter);
  EXPECT_EQ(properties->GetSecretary(), history.secretary);
  EXPECT_EQ(properties->GetDescription(), history.description);
  // The history given here has neither ID, and the fields stay empty rather than failing.
  EXPECT_EQ(properties->GetContentID(), u"");
  EXPECT_EQ(properties->GetFileID(), u"");
  EXPECT_TRUE(properties->IsReadOnly());
  EXPECT_EQ(properties->GetLanguage(), 11);
  EXPECT_EQ(properties->GetModificationInfo(), fenk::CModificationInfo());

  // A copy reads every field through the interface.
  const fenk::CDocumentProperties copy(*properties);
  // Compared with the original through the same getters, so that a field lost in copying shows.
  EXPECT_EQ(copy.GetTitle(), properties->GetTitle());
  EXPECT_EQ(copy.GetMarkedTitle(), properties->GetMarkedTitle());
  EXPECT_EQ(copy.GetDescription(), properties->GetDescription());
  EXPECT_EQ(copy.GetLanguage(), 11);
  EXPECT_TRUE(copy.IsReadOnly());
}

TEST(Document, AnUnmarkedTitleIsItsOwnTitle) {
  SOpenDocument stored(Document({.title = Codes({A, B})}, Codes({A}), 0));
  CDocument document(stored.stream.get());
  EXPECT_TRUE(document.GetProperties()->IsTitleUnmarked());
  EXPECT_EQ(document.GetProperties()->GetTitle(), Codes({A, B}));
  EXPECT_FALSE(document.GetProperties()->IsReadOnly());
}

TEST(Document, ReportsUnreadablePropertiesInItsOwnKind) {
  // An edit history that holds no valid table: its own text.
  SOpenDocument torn(CDocumentWriter().SetArea(kEditHistoryArea, "xx").Build());
  // Opening the document does not read the edit history. The damage shows only when the properties
  // are asked for, which is why the constructor stands outside the lambda.
  CDocument document(torn.stream.get());
  EXPECT_THAT([&] { document.GetProperties(); },
              testing::ThrowsMessage<fenk::CDocumentPropertiesInvalidException>(
                  HasSubstr("The data table size was too small to be valid.")));
}

TEST(Document, ReadsTextUpToItsEnd) {
  SOpenDocument stored(CDocumentWriter().SetText(Codes({A, B, C, D})).Build());
  CDocument document(stored.stream.get());
  ASSERT_EQ(document.GetTextLength(), 8u);
  std::array<char16_t, 8> buffer{};
  // Two codes from byte 2, which is the second code, B.
  EXPECT_EQ(document.ReadText(buffer.data(), 2, 2), 2u);
  EXPECT_EQ(std::u16string(buffer.data(), 2), Codes({B, C}));
  // Eight codes are asked for but four bytes are left from byte 4, so two are read and the return
  // value says how many places of the buffer are filled.
  EXPECT_EQ(document.ReadText(buffer.data(), 8, 4), 2u);
  EXPECT_EQ(std::u16string(buffer.data(), 2), Codes({C, D}));
  // Reading exactly at the end gives 0 codes and no exception; a position past the end, as at the
  // bottom of this test, throws.
  EXPECT_EQ(document.ReadText(buffer.data(), 8, 8), 0u);
  // From an odd position the last code is cut short and not counted.
  EXPECT_EQ(document.ReadText(buffer.data(), 8, 5), 1u);
  // A count whose bytes would not fit in 32 bits.
  EXPECT_EQ(document.ReadText(buffer.data(), 0x80000001u, 6), 1u);
  std::array<char, 4> bytes{};
  // Bytes 5, 6 and 7 are left. Byte 5 is the high byte of C, 0x0802, since codes lie low byte
  // first.
  EXPECT_EQ(document.ReadBytes(bytes.data(), 4, 5), 3u);
  EXPECT_EQ(bytes[0], '\x08');
  EXPECT_THROW(document.ReadText(buffer.data(), 1, 10), sgutil::CStreamSeekOutOfBoundsException);
  EXPECT_THROW(document.ReadBytes(bytes.data(), 1, 9), sgutil::CStreamSeekOutOfBoundsException);
}

TEST(Document, AnswersParagraphsFromItsParagraphTable) {
  // Lengths count codes: 5 codes cover bytes 0 to 10 and 4 codes cover bytes 10 to 18. The text
  // has no paragraph end code, so the answers can come from nowhere but this table.
  const std::string table =
      fenkdocument::ParagraphTable({{.length = 5, .style = 30}, {.length = 4, .style = 12}});
  SOpenDocument stored(
      CDocumentWriter().SetArea(0, table).SetText(Codes({A, B, C, D, A, B, C, D, A})).Build());
  CDocument document(stored.stream.get());
  EXPECT_EQ(document.GetParagraphStart(12), 10u);
  EXPECT_EQ(document.GetParagraphEnd(12), 18u);
  EXPECT_EQ(document.GetParagraphStyle(12), 12);
  // Any byte within the paragraph will do, even 9, which is the second half of a code.
  EXPECT_EQ(document.GetParagraphStart(9), 0u);
  EXPECT_EQ(document.GetParagraphEnd(0), 10u);
  EXPECT_EQ(document.GetParagraphStyle(0), 30);
  // 18 is the end of the text and lies in no paragraph, since a paragraph's end is the first byte
  // after it.
  EXPECT_THROW(document.GetParagraphStart(18), fenk::CDocumentEParagraphInvalidParagraphException);
}

TEST(Document, LeavesABorrowedStreamAliveAndReleasesAShared) {
  SOpenDocument stored(CDocumentWriter().SetText(Codes({A, B})).Build());
  { CDocument document(stored.stream.get()); }
  // The document built from a plain pointer is gone by now, and the stream must still answer.
  EXPECT_EQ(stored.stream->GetLength(), 4u);

  auto storage = documenttest::MemoryStorage(CDocumentWriter().SetText(Codes({A})).Build());
  // The shared pointer takes over the stream, while the storage stays with the test and has to
  // outlive it.
  sgutil::TMngPointer<fenk::IDocumentStream> shared(
      documenttest::OpenStandAlone(*storage).release());
  auto document = std::make_unique<CDocument>(shared);
  sgutil::TWeakPointer<fenk::IDocumentStream> weak(shared);
  // From here the document holds the one strong reference, so the weak pointer tells whether the
  // document keeps the stream alive and later lets it go.
  shared.Reset();
  EXPECT_NE(weak.Lock(), nullptr);
  document.reset();
  EXPECT_EQ(weak.Lock(), nullptr);
}

// What needs the languages and the character data: a started test system.
class DocumentInSystemTest : public testing::Test {
 protected:
  fenksystem::CStandardFENKSystem m_system;
};

TEST_F(DocumentInSystemTest, AnswersTextUnitsFromTheCodesWithoutAParagraphTable) {
  // Six codes make 12 bytes: the first paragraph runs from 0 to 6, the second from 6 to 12, each
  // with its end code.
  const std::u16string text = Codes({A, B, kParagraphEnd, C, D, kParagraphEnd});
  SOpenDocument stored(Document({.title = Codes({A, 0xFBE4, 0xFA35, B})}, text, 0));
  CDocument document(stored.stream.get());
  EXPECT_EQ(document.GetProperties()->GetTitle(), Codes({A, B}));
  EXPECT_EQ(document.GetParagraphEnd(4), 6u);
  EXPECT_EQ(document.GetParagraphStart(4), 0u);
  // Byte 6 is both the end of the first paragraph and the start of the second, and as a position
  // it belongs to the second.
  EXPECT_EQ(document.GetParagraphStart(6), 6u);
  EXPECT_EQ(document.GetParagraphEnd(6), 12u);
  // Neither a table nor the codes give a style here, and 27 is the answer for that.
  EXPECT_EQ(document.GetParagraphStyle(8), 27);
  // Nothing in the text parts blocks or pages, so both span all 12 bytes across the paragraph end.
  EXPECT_EQ(document.GetBlockStart(8), 0u);
  EXPECT_EQ(document.GetBlockEnd(8), 12u);
  EXPECT_EQ(document.GetPageStart(8), 0u);
  EXPECT_EQ(document.GetPageEnd(8), 12u);
  // The paragraph end is a sentence mark of its own.
  EXPECT_EQ(document.GetSentenceStart(2), 0u);
  // The sentence stops at byte 4, before the paragraph end code, whereas the paragraph includes
  // it.
  EXPECT_EQ(document.GetSentenceEnd(0), 4u);
  uint32_t start = 0;
  uint32_t end = 0;
  char16_t last = 0;
  // The character after position 2 is B, in bytes 2 to 4; the one before it is A, in bytes 0 to 2.
  ASSERT_TRUE(document.GetNextCharacter(2, start, end, last));
  EXPECT_EQ(end, 4u);
  EXPECT_EQ(last, B);
  ASSERT_TRUE(document.GetPreviousCharacter(2, start, end, last));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(last, A);

  SOpenDocument styled(CDocumentWriter().SetText(Codes({0xFAB5, 0xFA85, A})).Build());
  // The two codes ahead of A set style 5, which must win over the 27 of a paragraph without them.
  EXPECT_EQ(CDocument(styled.stream.get()).GetParagraphStyle(4), 5);
}

TEST_F(DocumentInSystemTest, WritesPropertiesIntoTheStream) {
  SOpenDocument stored(Document({.title = Codes({A})}, Codes({A}), 0));
  CDocument document(stored.stream.get());
  // Kept for comparison alone. SetProperties puts a new object in place, so callers must fetch the
  // properties again afterwards.
  const fenk::IDocumentProperties* before = document.GetProperties();
  const CFENKString marked = Codes({C, 0xFBE4, 0xFA35, D});
  // The argument order is not that of the edit history: the second is the description and the
  // sixth the secretary, as the checks below show.
  document.SetProperties(fenk::CDocumentProperties(marked, u"\x0810", u"\x0811", u"\x0812",
                                                   u"\x0813", u"\x0814", u"", u"", true, 1,
                                                   fenk::CModificationInfo()));
  fenk::IDocumentProperties* after = document.GetProperties();
  EXPECT_NE(after, before);
  EXPECT_EQ(after->GetMarkedTitle(), marked);
  // The cleaned title is derived from the marked one: the mark and its digit 2 fall out between C
  // and D.
  EXPECT_EQ(after->GetTitle(), Codes({C, D}));
  EXPECT_EQ(after->GetDescription(), u"\x0810");
  EXPECT_EQ(after->GetSecretary(), u"\x0814");
  EXPECT_TRUE(after->IsReadOnly());
  EXPECT_EQ(after->GetLanguage(), 1);
  // Language 1 is also written into the edit history as its symbol, so the two places agree.
  EXPECT_EQ(stored.stream->GetEditHistory().GetLanguageSymbol(), fenkunit::LatinCodes("DEU"));

  // Flushed, they are in the document's bytes.
  stored.stream->Flush();
  // A second stream over the same storage sees only what the flush has put there, not the state
  // held by the first.
  auto reopened = documenttest::OpenStandAlone(*stored.storage);
  CDocument again(reopened.get());
  EXPECT_EQ(again.GetProperties()->GetMarkedTitle(), marked);
  EXPECT_EQ(again.GetProperties()->GetLanguage(), 1);
}

TEST_F(DocumentInSystemTest, WritesNothingForALanguageWithoutLanguageObject) {
  SOpenDocument stored(Document(
      {.languageSymbol = fenkunit::LatinCodes("ENG"), .title = Codes({A})}, Codes({A}), 0));
  CDocument document(stored.stream.get());
  // Index 2 has no language; 0xFFFE is past the languages.
  for (const uint16_t language : {uint16_t{2}, uint16_t{0xFFFE}}) {
    SCOPED_TRACE(language);
    EXPECT_THAT(
        [&] {
          // Title, read-only flag and language all differ from the stored ones, so a write that
          // got through in part would show in the checks below.
          document.SetProperties(fenk::CDocumentProperties(Codes({B}), u"", u"", u"", u"", u"", u"",
                                                           u"", true, language,
                                                           fenk::CModificationInfo()));
        },
        testing::ThrowsMessage<fenk::CInvalidLanguageIndexException>(
            HasSubstr("An attempt was made to find a language index that does not exist.")));
    // The language has to be looked up before the first change. Language and symbol are read from
    // the stream itself, title and flag through the document, and all four must be as before on
    // both rounds.
    EXPECT_EQ(stored.stream->GetLanguage(), 0);
    EXPECT_EQ(document.GetProperties()->GetMarkedTitle(), Codes({A}));
    EXPECT_FALSE(document.GetProperties()->IsReadOnly());
    EXPECT_EQ(stored.stream->GetEditHistory().GetLanguageSymbol(), fenkunit::LatinCodes("ENG"));
  }
}

}  // namespace
