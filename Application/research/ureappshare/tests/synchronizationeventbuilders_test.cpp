/*
 * Checks how a selection or a text reference in one document becomes an event that names the
 * matching place in another. Each test fills the librarian's mapping in a fresh SBuilderFixture,
 * may alter the index, runs a builder, and reads the event; the selection builder also writes the
 * range to mark into markStart and markEnd. Paragraphs are counted from one in the mapping and
 * from zero in the event, so key 16 is source paragraph 15 and a mapped 7 arrives as 6. Without a
 * mapping for the place there is no event.
 */
#include "ureappshare/synchronizationeventbuilders.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "ureappshare/tests/builderfixture.h"

namespace ureappshare {
namespace {

using namespace buildertest;

// The caret at 1550 lies in verse 16, which runs from 1500 to 1600, and the mark grows to that
// whole range while the selection stays at 1550. One source paragraph gives no last paragraph,
// hence -1.
TEST(SynchronizationEventBuilders, ACaretInsideAVerseMapsItsParagraphAndMarksTheWholeVerse) {
  SBuilderFixture fixture;
  fixture.library.librarian.mapping = {{16, {1234, 7, -1, true}}};
  const TMngPointer<CSynchronizationEvent> event = fixture.Select(1550, 1550);
  ASSERT_NE(event.Get(), nullptr);
  EXPECT_EQ(event->GetValue1(), 1234);
  EXPECT_EQ(event->GetFirstParagraph(), 6);
  EXPECT_EQ(event->GetLastParagraph(), -1);
  EXPECT_EQ(event->GetValue6(), 43);
  EXPECT_EQ(event->GetChapter(), 3);
  EXPECT_EQ(event->GetVerse(), 16);
  EXPECT_EQ(event->GetLastChapter(), 3);
  EXPECT_EQ(event->GetLastVerse(), 16);
  EXPECT_EQ(event->GetParagraphInChapter(), 5);
  EXPECT_EQ(event->GetChapterParagraphs(), 20);
  EXPECT_EQ(fixture.markStart, 1500);
  EXPECT_EQ(fixture.markEnd, 1600);
  EXPECT_EQ(event->GetValue20(), 55);
  EXPECT_EQ(event->GetSourceFirstParagraph(), 15);
  EXPECT_EQ(event->GetValue22(), 1550);
  EXPECT_EQ(event->GetFirstSentence(), 1550);
  EXPECT_EQ(event->GetSelectionStart(), 1550);
  EXPECT_EQ(event->GetSelectionEnd(), 1550);
  EXPECT_EQ(event->GetLanguage(), 0x31);
  EXPECT_EQ(event->GetTitle(), u"John");
  EXPECT_EQ(event->GetLibraryName(), u"Library");
  EXPECT_FALSE(event->IsAutomatic());
}

// Position 1050 lies in the heading from 1000 to 1100, ahead of the verses, and belongs to source
// paragraph 10, which is asked for as 11.
TEST(SynchronizationEventBuilders, ACaretInAChapterHeadingIsVerseZeroAndMarksTheHeading) {
  SBuilderFixture fixture;
  fixture.library.librarian.mapping = {{11, {1234, 2, -1, true}}};
  const TMngPointer<CSynchronizationEvent> event = fixture.Select(1050, 1050);
  ASSERT_NE(event.Get(), nullptr);
  EXPECT_EQ(event->GetChapter(), 3);
  EXPECT_EQ(event->GetVerse(), 0);
  EXPECT_EQ(event->GetLastVerse(), 0);
  EXPECT_EQ(fixture.markStart, 1000);
  EXPECT_EQ(fixture.markEnd, 1100);
}

TEST(SynchronizationEventBuilders, RangesOfADamagedIndexEndAtTheLastPositionInsteadOfWrapping) {
  constexpr int32_t kLast = INT32_MAX;
  struct SCase {
    const char* name;
    int32_t caret;
    int32_t verseLength, leadLength, chapterLength;
    int32_t markEnd;
  };
  // In the first two cases start plus length, such as 1500 + INT32_MAX, does not fit in 32 bits,
  // and the end is held at INT32_MAX. In the third only the chapter is too long: the verse still
  // ends at 1500 + 100 = 1600, but the chapter must be found although its own end would wrap.
  const SCase cases[] = {
      {"verse", 1550, kLast, 100, 2000, kLast},
      {"heading", 1050, 100, kLast, 2000, kLast},
      {"chapter", 1550, 100, 100, kLast, 1600},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SBuilderFixture fixture;
    // Both paragraphs are mapped because the caret differs by case: 1550 asks for 16 and 1050 asks
    // for 11.
    fixture.library.librarian.mapping = {{16, {1234, 7, -1, true}}, {11, {1234, 2, -1, true}}};
    fixture.index.verse16 = ure::IDocumentIndex::CVerseInfo(15, 16, 0, 1500, c.verseLength, 0, 0);
    fixture.index.chapter3 = ure::IDocumentIndex::CChapterInfo(0, 3, 0, 17, 1000, c.chapterLength,
                                                               1000, c.leadLength, 0, 0);
    const TMngPointer<CSynchronizationEvent> event = fixture.Select(c.caret, c.caret);
    ASSERT_NE(event.Get(), nullptr);
    EXPECT_EQ(event->GetChapter(), 3);
    EXPECT_EQ(fixture.markEnd, c.markEnd);
    EXPECT_GE(event->GetChapterParagraphs(), 0);
  }
}

TEST(SynchronizationEventBuilders,
     SourceParagraphsExtendTheTargetRangeWhileTheyFollowInOneDocument) {
  struct SCase {
    const char* name;
    Mapping mapping;
    int32_t firstParagraph, lastParagraph, firstSentence, lastSentence;
  };
  // The selection [450, 250) covers source paragraphs 2 to 4 (3 to 5 asked).
  const SCase cases[] = {
      {"one to one",
       {{3, {1234, 13, -1, true}}, {4, {1234, 14, -1, true}}, {5, {1234, 15, -1, true}}},
       12,
       14,
       250,
       450},
      {"inexact",
       {{3, {1234, 13, -1, true}}, {4, {1234, 14, -1, false}}, {5, {1234, 15, -1, true}}},
       12,
       14,
       -1,
       -1},
      {"second elsewhere",
       {{3, {1234, 13, -1, true}}, {4, {999, 14, -1, true}}, {5, {1234, 15, -1, true}}},
       12,
       -1,
       250,
       -1},
  };
  // An inexact mapping of any one paragraph drops both sentences but keeps the paragraph range. A
  // paragraph that maps into another document (999) ends the range before it, and the third is not
  // taken up again although it maps back into 1234; the first sentence stays valid.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SBuilderFixture fixture;
    fixture.library.librarian.mapping = c.mapping;
    // The selection is given backwards. The event keeps 450 as start and 250 as end, while the
    // mark is put in order as 250 to 450.
    const TMngPointer<CSynchronizationEvent> event = fixture.Select(450, 250);
    ASSERT_NE(event.Get(), nullptr);
    EXPECT_EQ(event->GetValue1(), 1234);
    EXPECT_EQ(event->GetFirstParagraph(), c.firstParagraph);
    EXPECT_EQ(event->GetLastParagraph(), c.lastParagraph);
    EXPECT_EQ(event->GetFirstSentence(), c.firstSentence);
    EXPECT_EQ(event->GetLastSentence(), c.lastSentence);
    EXPECT_EQ(event->GetSelectionStart(), 450);
    EXPECT_EQ(event->GetSelectionEnd(), 250);
    EXPECT_EQ(event->GetChapter(), -1);  // before the book's first chapter
    EXPECT_EQ(fixture.markStart, 250);
    EXPECT_EQ(fixture.markEnd, 450);
  }
}

// The mapping is left empty, so nothing is resolved. A caller must expect a null event, and the
// mark is then -1 at both ends.
TEST(SynchronizationEventBuilders, APlaceTheResolverDoesNotKnowGivesNoEvent) {
  SBuilderFixture fixture;
  EXPECT_EQ(fixture.Select(1550, 1550).Get(), nullptr);
  EXPECT_EQ(fixture.markStart, -1);
  EXPECT_EQ(fixture.markEnd, -1);
}

TEST(SynchronizationEventBuilders, ADocumentTheLibrarianDoesNotKnowIsDescribedFromItsIndex) {
  SBuilderFixture fixture;
  fixture.library.librarian.mapping = {{16, {1234, 7, -1, true}}};
  fixture.library.librarian.knowsDocument = false;
  const TMngPointer<CFormattedBible> bible(new CFormattedBible);
  // Called directly instead of through the fixture's Select, because the test needs to hold the
  // Bible object and see afterwards whether its format was asked for.
  const TMngPointer<CSynchronizationEvent> event = CreateSynchronizationEventForSelection(
      55, fixture.document, fixture.index, fixture.library, bible, ure::CPublicationCitationInfo(),
      1550, 1550, platform::kNoWindow, true, fixture.markStart, fixture.markEnd, TenByteSentences);
  ASSERT_NE(event.Get(), nullptr);
  // The Bible's own reference format, not the language's clues.
  EXPECT_EQ(bible->formatInfoAsked, 1);
  EXPECT_EQ(event->GetValue1(), 1234);
  EXPECT_TRUE(fixture.library.librarian.formatted.empty());
  EXPECT_EQ(event->GetPublicationKey(), u"");  // no card without the document's place
}

TEST(SynchronizationEventBuilders, ATextReferenceNeverEndsBeforeItStarts) {
  struct SCase {
    int32_t length;
    int32_t end;
  };
  // The end is start plus length less 2, so length 10 gives 1550 + 10 - 2 = 1558. Lengths below 2,
  // negative ones included, would put it before the start and are held at 1550.
  for (const SCase& c : {SCase{1, 1550}, SCase{-6, 1550}, SCase{0, 1550}, SCase{-1, 1550},
                         SCase{2, 1550}, SCase{10, 1558}}) {
    SCOPED_TRACE(c.length);
    SBuilderFixture fixture;
    fixture.library.librarian.mapping = {{16, {1234, 7, -1, true}}};
    const ure::CDocumentTextReference reference(55, 4, 1550, c.length);
    const TMngPointer<CSynchronizationEvent> event = CreateSynchronizationEventForTextReference(
        reference, fixture.document, fixture.index, fixture.library,
        ure::CPublicationCitationInfo(), platform::kNoWindow, true, TenByteSentences);
    ASSERT_NE(event.Get(), nullptr);
    EXPECT_EQ(event->GetSelectionStart(), 1550);
    EXPECT_EQ(event->GetSelectionEnd(), c.end);
    EXPECT_EQ(event->GetVerse(), 16);
    EXPECT_EQ(event->GetParagraphInChapter(), -1);
    EXPECT_EQ(event->GetLastParagraph(), -1);
    EXPECT_EQ(event->GetDescription(), u"John 3:16");
    ASSERT_EQ(fixture.library.librarian.formatted.size(), 1u);
    // The librarian formats the reference as it was given, with its original length, not with the
    // corrected end.
    EXPECT_EQ(fixture.library.librarian.formatted[0], reference);
    EXPECT_TRUE(event->IsAutomatic());
  }
}

}  // namespace
}  // namespace ureappshare
