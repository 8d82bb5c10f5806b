// The Bible facet of a publication: books, citation ranges and the walk of
// citations verse by verse, over three books laid out from the Bible
// information of "ELQ".

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "librarywriter/documentindexwriter.h"
#include "librarywriter/publicationwriter.h"
#include "publicationtestfile.h"
#include "sgutil/streams/streamexceptions.h"
#include "ure/publication/publication.h"
#include "ure/publication/volumeset.h"
#include "ureformats/publication/publicationfileexceptions.h"
#include "volumesettestfile.h"

namespace ure::tests {
namespace {

using librarywriter::CDocumentIndexWriter;
using librarywriter::SIndexedChapter;
using librarywriter::SIndexedVerse;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Each book document holds just these chapters, so a walk the tests expect to deliver verses has
// to end inside them, while a citation of chapter 200 finds nothing. The search for a chapter with
// a heading stops at the same number.
constexpr uint32_t kChapters = 4;
// A verse's text: three codes, each chapter * 256 + verse (verse 0 the
// chapter's heading).
constexpr uint32_t kVerseCodes = 3;

// Packs the place of a verse into one code, so that a text shows where it came from: 1:2 becomes 1
// * 256 + 2 = 258, and CRecorder::ProcessText takes it apart again with / 256 and % 256. The verse
// must stay below 256, or it would run into the chapter.
char16_t Code(uint32_t chapter, uint32_t verse) {
  return static_cast<char16_t>(chapter * 256 + verse);
}

// The first kChapters chapters of the book, every verse the Bible
// information gives, and a heading before the first verse where it says so.
// A damaged index may put 1:2 at `damagedSecondStart` instead.
librarywriter::SPublicationDocument BookDocument(const fenk::IBibleInfo& bible, uint32_t book,
                                                 uint32_t damagedSecondStart = 0) {
  std::u16string text;
  CDocumentIndexWriter index;
  // Property 3 carries the book number. The document name is "book" for whichever book is built,
  // so it does not tell two books apart.
  index.SetProperty(3, book);
  for (uint32_t c = 1; c <= kChapters; ++c) {
    SIndexedChapter chapter;
    chapter.number = c;
    // Index places count bytes while the text is held in 16-bit codes, hence the doubling here and
    // below. In chapter 1 of a book without a heading, 1:1 takes bytes 0 to 6 and 1:2 starts at 6.
    chapter.start = static_cast<uint32_t>(text.size() * 2);
    chapter.leadStart = chapter.start;
    // The heading's codes go in before verse 1 and are covered by the chapter's lead fields, not
    // by a verse record. Verse 1 then starts at chapter.start + 6. Chapters without a heading
    // leave leadLength at its default.
    if (book == bible.GetSuperscriptionBook() && bible.HasSuperscription(c)) {
      text.append(kVerseCodes, Code(c, 0));
      chapter.leadLength = kVerseCodes * 2;
    }
    for (uint32_t v = 1; v <= bible.GetVerseCount(book, c); ++v) {
      // The verse's first code stands for its printed number.
      const bool damaged = c == 1 && v == 2 && damagedSecondStart != 0;
      // Damage touches the index record alone. The verse's codes are still appended below, so the
      // verses after 1:2 keep their right places.
      const uint32_t start = damaged ? damagedSecondStart : static_cast<uint32_t>(text.size() * 2);
      // The record's last two values place the printed number from the verse's own start: normally
      // 0 with 2 bytes, which is one code. A damaged record puts it 0x20 = 32 bytes on instead.
      chapter.verses.push_back({v, start, kVerseCodes * 2, damaged ? 0x20u : 0u, 2});
      text.append(kVerseCodes, Code(c, v));
    }
    // Taken after the verse loop, so the length spans the verses and the heading as well, whose
    // codes were appended after chapter.start was set.
    chapter.length = static_cast<uint32_t>(text.size() * 2) - chapter.start;
    index.AddChapter(chapter);
  }
  librarywriter::SPublicationDocument document;
  document.name = "book";
  std::string bytes;
  // Codes are stored low byte first: the code for 1:2, 0x0102, becomes the bytes 02 01.
  for (const char16_t code : text)
    bytes += std::string{static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
  // The text goes into segment 0 and its index into segment 1. The index is built last because
  // Build must see the chapters added above.
  document.segments = {{0, bytes}, {1, index.Build()}};
  return document;
}

// Records what the walk hands over: (chapter, verse) of each text, the
// flags of each verse call, and the citation calls.
class CRecorder : public IBiblePublication::IScriptureTextProcessor {
 public:
  void Begin(const std::vector<fenk::CBibleCitation>&) override { calls.push_back("begin"); }
  bool BeginCitation(const fenk::CBibleCitation&) override {
    calls.push_back("citation");
    return true;
  }
  bool EndCitation(const fenk::CBibleCitation&) override {
    calls.push_back("end citation");
    return true;
  }
  bool ProcessVerse(const fenk::CBibleCitation&, int32_t bookDocument, int32_t, int32_t, int32_t,
                    int32_t, int32_t, int32_t, uint32_t flags, uint32_t& outFlags) override {
    // The parameter hides the member of the same name, so the member needs this->. Flags and
    // document numbers are recorded here, while the verse itself is recorded in ProcessText, which
    // is reached because outFlags asks for the text.
    this->flags.push_back(flags);
    books.push_back(bookDocument);
    outFlags = CPublication::kWantText;
    return true;
  }
  bool ProcessText(const fenk::CBibleCitation&, const char16_t* codes, int32_t count, int32_t,
                   int32_t) override {
    // A text of another length is noted among the calls instead of the verses, so the exact
    // comparison of calls fails and shows it.
    if (count != static_cast<int32_t>(kVerseCodes)) {
      calls.push_back("bad text");
    } else {
      verses.emplace_back(codes[0] / 256, codes[0] % 256);
    }
    // Refuses exactly one text when textsLeft starts positive: from 2, the first text leaves 1 and
    // returns true, the second leaves 0 and returns false, and later ones go negative and return
    // true. The default of -1 moves away from 0, so nothing is refused.
    return --textsLeft != 0;
  }
  void End() override { calls.push_back("end"); }

  std::vector<std::pair<uint32_t, uint32_t>> verses;
  std::vector<uint32_t> flags;
  std::vector<int32_t> books;
  std::vector<std::string> calls;
  int textsLeft = -1;
};

// Asks for the text after each verse's printed number.
class CNumberRecorder : public IBiblePublication::IScriptureTextProcessor {
 public:
  void Begin(const std::vector<fenk::CBibleCitation>&) override {}
  bool BeginCitation(const fenk::CBibleCitation&) override { return true; }
  bool EndCitation(const fenk::CBibleCitation&) override { return true; }
  bool ProcessVerse(const fenk::CBibleCitation&, int32_t, int32_t, int32_t length,
                    int32_t numberStart, int32_t numberLength, int32_t, int32_t, uint32_t,
                    uint32_t& outFlags) override {
    numbers.emplace_back(numberStart, numberLength);
    lengths.push_back(length);
    // The second flag asks for the text behind the printed number, so ProcessText gets two of a
    // verse's three codes. The length recorded above still counts the whole verse.
    outFlags = CPublication::kWantText | CPublication::kAfterVerseRecord;
    return true;
  }
  bool ProcessText(const fenk::CBibleCitation&, const char16_t* codes, int32_t count, int32_t,
                   int32_t) override {
    texts.emplace_back(codes, static_cast<size_t>(count));
    return true;
  }
  void End() override {}

  std::vector<std::pair<int32_t, int32_t>> numbers;
  std::vector<int32_t> lengths;
  std::vector<std::u16string> texts;
};

// Opens a publication of four documents: 0 is book 1, 1 is book 2, 2 is the superscription book
// and 3 is a plain document that belongs to no book. The folder is declared before the
// publication, so the publication is destroyed first.
class BiblePublication : public testing::Test {
 protected:
  BiblePublication() : m_bible(*fenk::GetBibleInfo(u"ELQ")) {
    m_psalms = m_bible.GetSuperscriptionBook();
    librarywriter::CPublicationWriter writer;
    for (const uint32_t book : {1u, 2u, m_psalms}) writer.AddDocument(BookDocument(m_bible, book));
    writer.AddDocument("plain", "ab");
    m_publication = m_folder.Open("BIBLE", writer.Build());
  }

  // Every (chapter, verse) from the start to the end, in the book's order.
  std::vector<std::pair<uint32_t, uint32_t>> Expected(uint32_t book, uint32_t chapter,
                                                      uint32_t verse, uint32_t endChapter,
                                                      uint32_t endVerse) {
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    // The loop ends only when it meets the end verse exactly, so the end must lie ahead of the
    // start and exist in the Bible information. With 31 verses in chapter 1, Expected(1, 1, 30, 2,
    // 2) gives 1:30, 1:31, 2:1 and 2:2.
    for (;;) {
      expected.emplace_back(chapter, verse);
      if (chapter == endChapter && verse == endVerse) return expected;
      if (verse < m_bible.GetVerseCount(book, chapter)) {
        ++verse;
      } else {
        ++chapter;
        verse = book == m_psalms && m_bible.HasSuperscription(chapter) ? 0 : 1;
      }
    }
  }

  uretest::CPublicationFolder m_folder;
  const fenk::IBibleInfo& m_bible;
  uint32_t m_psalms = 0;
  std::unique_ptr<CPublication> m_publication;
};

TEST_F(BiblePublication, MapsBooksToDocuments) {
  // Starts at a number no document has, so that the 1 read back proves the call wrote it.
  uint32_t document = 99;
  EXPECT_TRUE(m_publication->FindBookDocument(2, document));
  EXPECT_EQ(document, 1u);
  EXPECT_TRUE(m_publication->FindBookDocument(m_psalms, document));
  EXPECT_EQ(document, 2u);
  EXPECT_FALSE(m_publication->FindBookDocument(3, document));
  EXPECT_FALSE(m_publication->FindBookDocument(0, document));
  EXPECT_FALSE(m_publication->FindBookDocument(m_bible.GetBookCount() + 1, document));
  EXPECT_TRUE(m_publication->IsBookDocument(0));
  EXPECT_FALSE(m_publication->IsBookDocument(3));
  // The publication has four documents, 0 to 3, so 4 is the first index out of range. It throws,
  // where the plain document 3 just answers false.
  EXPECT_THROW(m_publication->IsBookDocument(4), CDocumentInvalidIndexException);
}

TEST_F(BiblePublication, TurnsCitationsIntoRanges) {
  uint32_t document = 0;
  int32_t start = 0;
  int32_t end = 0;
  // One verse is 6 bytes. So 1:2 covers 6 to 12, a chapter of 31 verses covers 0 to 186, and a
  // range up to 1:3 ends at 18.
  const int32_t verse = kVerseCodes * 2;
  // Genesis 1:2, 1:0 (the whole chapter), 1:2-1:3, and a verse 255.
  ASSERT_TRUE(m_publication->GetCitationRange(fenk::CBibleCitation(1, 1, 2), document, start, end));
  EXPECT_EQ(document, 0u);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(verse, 2 * verse));
  ASSERT_TRUE(m_publication->GetCitationRange(fenk::CBibleCitation(1, 1, 0), document, start, end));
  EXPECT_EQ(std::make_pair(start, end),
            std::make_pair(0, verse * static_cast<int32_t>(m_bible.GetVerseCount(1, 1))));
  ASSERT_TRUE(m_publication->GetCitationEnd(fenk::CBibleCitation(1, 1, 2, 1, 3), document, end));
  EXPECT_EQ(end, 3 * verse);
  EXPECT_FALSE(m_publication->GetCitationStart(fenk::CBibleCitation(1, 1, 255), document, start));
  EXPECT_FALSE(m_publication->GetCitationStart(fenk::CBibleCitation(3, 1, 1), document, start));
}

TEST_F(BiblePublication, WalksEveryVerseOfARangeOnceAcrossChapters) {
  const uint32_t lastOfOne = m_bible.GetVerseCount(1, 1);
  CRecorder recorder;
  EXPECT_TRUE(m_publication->ProcessScriptureText(
      {fenk::CBibleCitation(1, 1, static_cast<uint8_t>(lastOfOne - 1), 2, 2)}, recorder));
  EXPECT_THAT(recorder.verses, ElementsAreArray(Expected(1, 1, lastOfOne - 1, 2, 2)));
  // Four verses are walked, and only the final one carries the flag for the last piece. The step
  // from chapter 1 to chapter 2 leaves no mark.
  EXPECT_THAT(recorder.flags, ElementsAre(0, 0, 0, CPublication::kLastPiece));
  EXPECT_THAT(recorder.calls, ElementsAre("begin", "citation", "end citation", "end"));
}

TEST_F(BiblePublication, AVerseNumberIsHandedOverAndCanBeSkipped) {
  CNumberRecorder processor;
  EXPECT_TRUE(
      m_publication->ProcessScriptureText({fenk::CBibleCitation(1, 1, 1, 1, 2)}, processor));
  const int32_t verseBytes = kVerseCodes * 2;
  EXPECT_THAT(processor.lengths, ElementsAre(verseBytes, verseBytes));
  // Both verses report place 0 although 1:2 begins at byte 6 of the document, so the number's
  // place is counted from the verse's start.
  EXPECT_THAT(processor.numbers, ElementsAre(std::make_pair(0, 2), std::make_pair(0, 2)));
  EXPECT_THAT(processor.texts, ElementsAre(std::u16string(kVerseCodes - 1, Code(1, 1)),
                                           std::u16string(kVerseCodes - 1, Code(1, 2))));
}

TEST_F(BiblePublication, AVerseRecordPastTheIntegerRangeIsRefusedNotOverflowed) {
  // A damaged index puts 1:2 at 2^31 - 16 bytes with its printed number 32
  // bytes on: the number's place passes the 32-bit range. The number counts
  // as missing, and reading the verse's text, outside the document, ends the
  // walk with the stream's exception.
  librarywriter::CPublicationWriter writer;
  writer.AddDocument(BookDocument(m_bible, 1, 0x7FFFFFF0));
  const auto publication = m_folder.Open("DAMAGED", writer.Build());
  CNumberRecorder processor;
  EXPECT_THROW(publication->ProcessScriptureText({fenk::CBibleCitation(1, 1, 1, 1, 2)}, processor),
               sgutil::CStreamSeekOutOfBoundsException);
  // The pair for 1:2 is recorded as 0, 0 because ProcessVerse is still called for it. The
  // exception comes afterwards, when its text is read, so the texts hold 1:1 alone.
  EXPECT_THAT(processor.numbers, ElementsAre(std::make_pair(0, 2), std::make_pair(0, 0)));
  EXPECT_THAT(processor.texts, ElementsAre(std::u16string(kVerseCodes - 1, Code(1, 1))));
}

TEST_F(BiblePublication, AHeadingIsTheLeadTextOfItsChapterInARange) {
  // Finds the first chapter whose successor has a heading, so that the range can cross into it: if
  // chapter 3 is the first from chapter 2 on that has one, the result is 2. Reaching kChapters
  // means none was found, which the assertion below reports.
  uint32_t chapter = 1;
  while (chapter < kChapters && !m_bible.HasSuperscription(chapter + 1)) ++chapter;
  ASSERT_LT(chapter, kChapters) << "no heading in the first chapters";
  const uint32_t last = m_bible.GetVerseCount(m_psalms, chapter);
  CRecorder recorder;
  m_publication->ProcessScriptureText(
      {fenk::CBibleCitation(static_cast<uint8_t>(m_psalms), static_cast<uint8_t>(chapter),
                            static_cast<uint8_t>(last), static_cast<uint8_t>(chapter + 1), 2)},
      recorder);
  EXPECT_THAT(recorder.verses,
              ElementsAre(std::make_pair(chapter, last), std::make_pair(chapter + 1, 0u),
                          std::make_pair(chapter + 1, 1u), std::make_pair(chapter + 1, 2u)));
}

TEST_F(BiblePublication, WalksEndAtTheChaptersEndAndNeverRunBackwards) {
  struct SCase {
    fenk::CBibleCitation citation;
    size_t verses;
  };
  // The cases are an end verse past the chapter, which is cut to the chapter's last verse, an end
  // in an earlier chapter, an end at an earlier verse, and a chapter the document does not hold.
  // The last three deliver no verse, yet their citation calls still come in pairs.
  const uint32_t inOne = m_bible.GetVerseCount(1, 1);
  for (const SCase& c : {SCase{fenk::CBibleCitation(1, 1, 1, 1, 250), inOne},
                         SCase{fenk::CBibleCitation(1, 2, 5, 1, 3), 0},
                         SCase{fenk::CBibleCitation(1, 1, 5, 1, 3), 0},
                         SCase{fenk::CBibleCitation(1, 200, 1, 250, 1), 0}}) {
    SCOPED_TRACE(c.verses);
    CRecorder recorder;
    EXPECT_TRUE(m_publication->ProcessScriptureText({c.citation}, recorder));
    EXPECT_EQ(recorder.verses.size(), c.verses);
    EXPECT_THAT(recorder.calls, ElementsAre("begin", "citation", "end citation", "end"));
  }
}

TEST_F(BiblePublication, ATextRefusedEndsItsCitationOnly) {
  CRecorder recorder;
  // The second text, 1:2, is refused, so 1:3 to 1:5 are left out, and the walk goes on with both
  // verses of book 2.
  recorder.textsLeft = 2;
  m_publication->ProcessScriptureText(
      {fenk::CBibleCitation(1, 1, 1, 1, 5), fenk::CBibleCitation(2, 1, 1, 1, 2),
       fenk::CBibleCitation(3, 1, 1, 1, 2)},
      recorder);
  EXPECT_THAT(recorder.verses, ElementsAre(std::make_pair(1u, 1u), std::make_pair(1u, 2u),
                                           std::make_pair(1u, 1u), std::make_pair(1u, 2u)));
  // The book without a document gets its citation calls and no verse.
  EXPECT_THAT(recorder.calls, ElementsAre("begin", "citation", "end citation", "citation",
                                          "end citation", "citation", "end citation", "end"));
}

TEST_F(BiblePublication, TheLaterDocumentOfABookWins) {
  librarywriter::CPublicationWriter writer;
  writer.AddDocument(BookDocument(m_bible, 1));
  writer.AddDocument(BookDocument(m_bible, 1));
  const auto twice = m_folder.Open("TWICE", writer.Build());
  uint32_t document = 0;
  EXPECT_TRUE(twice->FindBookDocument(1, document));
  EXPECT_EQ(document, 1u);
}

TEST_F(BiblePublication, AVolumeSetAnswersInItsOwnNumbering) {
  // Volume 0 holds Genesis and a plain document, volume 1 Exodus.
  librarywriter::CPublicationWriter first;
  first.AddDocument(BookDocument(m_bible, 1));
  first.AddDocument("plain", "ab");
  librarywriter::CPublicationWriter second;
  second.AddDocument(BookDocument(m_bible, 2));
  // release() hands each publication from its unique_ptr to the managed pointer, so it has one
  // owner at a time.
  std::vector<sgutil::TMngPointer<IPublication>> volumes = {
      sgutil::TMngPointer<IPublication>(m_folder.Open("FIRST", first.Build()).release()),
      sgutil::TMngPointer<IPublication>(m_folder.Open("SECOND", second.Build()).release())};
  uretest::SVolumeSetContents contents;
  // Volume 0 has two documents and volume 1 has one, so the set numbers them 0, 1 and 2. Exodus,
  // document 0 of its own volume, is document 2 of the set.
  contents.volumeCounts = {2, 1};
  m_folder.Research().Put("RESEARCH", "SET.SET", uretest::VolumeSetFile(contents));
  CVolumeSet set(m_folder.GetSession(), u"RESEARCH", u"", u"SET", CPublicationReference(1, 9),
                 volumes);

  uint32_t document = 99;
  EXPECT_TRUE(set.FindBookDocument(2, document));
  EXPECT_EQ(document, 2u);
  int32_t start = 0;
  int32_t end = 0;
  EXPECT_TRUE(set.GetCitationRange(fenk::CBibleCitation(2, 1, 1), document, start, end));
  EXPECT_EQ(document, 2u);
  EXPECT_TRUE(set.IsBookDocument(2));
  EXPECT_FALSE(set.IsBookDocument(1));

  // Each citation is walked by the volume that holds its book.
  CRecorder recorder;
  EXPECT_TRUE(set.ProcessScriptureText(
      {fenk::CBibleCitation(1, 1, 1), fenk::CBibleCitation(2, 1, 2), fenk::CBibleCitation(3, 1, 1)},
      recorder));
  EXPECT_THAT(recorder.verses, ElementsAre(std::make_pair(1u, 1u), std::make_pair(1u, 2u)));
  // The processor also sees the set's numbers: Exodus arrives as document 2, not as its volume's
  // 0. The third citation has no document and adds nothing here.
  EXPECT_THAT(recorder.books, ElementsAre(0, 2));
  EXPECT_THAT(recorder.calls, ElementsAre("begin", "citation", "end citation", "citation",
                                          "end citation", "citation", "end citation", "end"));
}

}  // namespace
}  // namespace ure::tests
