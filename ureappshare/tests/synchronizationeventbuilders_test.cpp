/*
 * Checks how a selection or a text reference in a source document becomes a synchronization event
 * for a target document. The builders under test take the place's chapter, verse and paragraph
 * from CBuilderIndex and ask the resolver, which CBuilderLibrarian makes from its mapping, for the
 * target paragraphs. A test must therefore fill in the mapping before it builds the event.
 * Paragraph numbers count from 1 on the resolver's side and from 0 in the event, so a mapped 7
 * comes out as 6.
 */
#include "ureappshare/synchronizationeventbuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "fenkbase/document/document.h"
#include "fenkbase/document/modificationinfo.h"
#include "librarystubs.h"
#include "ure/references/isynchronizereferenceresolver.h"
#include "ure/references/publicationcitationinfo.h"
#include "ureapputil/synchronization/synchronizationevent.h"
#include "ureapputil/tests/occurrencefakes.h"

namespace ureappshare {
namespace {

using sgutil::TMngPointer;
using ureapputil::CSynchronizationEvent;

// A Bible book: chapter 3 over [1000, 3000) with its heading over
// [1000, 1100), verse 1 from 1100, verse 16 over [1500, 1600) and verse 17
// to the end; paragraphs of 100 bytes from 0 (paragraph k over
// [100k, 100k + 100)). Document 55 of book 43. Without chapters it is an
// ordinary document.
class CBuilderIndex : public stubs::CStubDocumentIndex {
 public:
  explicit CBuilderIndex(bool bible) : m_bible(bible) {}
  bool HasChapters() override { return m_bible; }
  bool HasVerses() override { return m_bible; }
  uint32_t GetChapterCount() override { return m_bible ? 1 : 0; }
  // The index is ignored because GetChapterCount reports one chapter at most.
  void GetChapter(CChapterInfo& chapter, uint32_t) override { chapter = Chapter3(); }
  int32_t GetMainTextEnd() override { return 3000; }
  bool HasParagraphs() override { return true; }
  bool HasPages() override { return false; }
  bool FindParagraph(CTextRange& paragraph, int32_t position) override {
    // Integer division gives the paragraph's number and then its start: 1550 is in paragraph 15,
    // which starts at 1500.
    paragraph = CTextRange(position / 100, position / 100 * 100, 100, 0);
    return true;
  }
  bool GetDocumentID(int32_t& value) override {
    value = 55;
    return true;
  }
  // The book number, which comes out as the event's GetValue6.
  bool GetDocumentProperty3(int32_t& value) override {
    if (!m_bible) return false;
    value = 43;
    return true;
  }
  bool GetDocumentProperty7(int32_t&) override { return false; }
  bool GetDocumentProperty8(int32_t&) override { return false; }
  bool GetDocumentDate(int32_t&, int32_t&, int32_t&) override { return false; }
  bool GetDocumentPageRange(int32_t&, int32_t&) override { return false; }
  bool GetDivisionOfKind5Start(int32_t& position) override {
    position = -1;
    return false;
  }
  bool GetDivisionOfKind6Start(int32_t& position) override {
    position = -1;
    return false;
  }
  bool FindChapter(int32_t position, bool, bool& exact, CChapterInfo& chapter) override {
    // Positions before 1000 belong to no chapter, which is why a selection there gives an event
    // with chapter -1.
    if (position < 1000 || position >= 3000) return false;
    exact = true;
    chapter = Chapter3();
    return true;
  }
  bool FindVerse(int32_t position, bool, bool& exact, CVerseInfo& verse) override {
    // The heading from 1000 to 1099 lies in the chapter but in no verse; the builder has to turn
    // this failure into verse 0.
    if (position < 1100 || position >= 3000) return false;
    exact = true;
    if (position < 1500) {
      verse = CVerseInfo(0, 1, 0, 1100, 400, 0, 0);
    } else if (position < 1600) {
      verse = CVerseInfo(15, 16, 0, 1500, 100, 0, 0);
    } else {
      verse = CVerseInfo(16, 17, 0, 1600, 1400, 0, 0);
    }
    return true;
  }

 private:
  // The chapter starts at 1000 and is 2000 long; its heading starts at 1000 too and is 100 long.
  // These must agree with the bounds in FindChapter and FindVerse.
  static CChapterInfo Chapter3() { return CChapterInfo(0, 3, 0, 17, 1000, 2000, 1000, 100, 0, 0); }
  bool m_bible;
};

// Source paragraph (1-based) -> target document, first and last paragraph,
// whether the number was mapped exactly; paragraphs not listed do not
// resolve.
using Mapping = std::map<int32_t, std::tuple<uint32_t, int32_t, int32_t, bool>>;

// Stands in for the real lookup with a fixed table, so each test decides which source paragraphs
// resolve and where they lead.
class CMappingResolver : public ure::ISynchronizeReferenceResolver {
 public:
  explicit CMappingResolver(Mapping mapping) : m_mapping(std::move(mapping)) {}
  bool Resolve(const ure::CPublicationCitationInfo& source,
               ure::CSynchronizedCitation& target) override {
    const auto found = m_mapping.find(source.GetNumber(8));
    // The source must name document 55 and nothing else, so a builder that passed on a wrong
    // document would get no event.
    if (source.GetNumberList() != std::vector<uint32_t>{55} || found == m_mapping.end()) return false;
    const auto& [document, first, last, exact] = found->second;
    ure::CPublicationCitationInfo result;
    result.GetNumberList().assign(1, document);
    result.SetNumber(8, first);
    result.SetNumber(9, last);
    target = result;
    target.SetFound(true);
    // Passes on whether the paragraph corresponds exactly; the "inexact" case below shows that one
    // false is enough to drop the sentences from the event.
    target.SetNumberMapped(exact);
    return true;
  }
  bool ResolveReverse(const ure::CPublicationCitationInfo&, ure::CSynchronizedCitation&) override {
    return false;
  }

 private:
  Mapping m_mapping;
};

// Gives each new resolver a copy of the mapping as it stands at that moment; changing it
// afterwards has no effect on a resolver already made.
class CBuilderLibrarian : public ureapputil_occurrencefakes::CFakeSearchLibrarian {
 public:
  Mapping mapping;
  sgutil::TMngPointer<ure::ISynchronizeReferenceResolver> CreateSynchronizeReferenceResolver()
      override {
    return sgutil::TMngPointer<ure::ISynchronizeReferenceResolver>(new CMappingResolver(mapping));
  }
  bool GetDocumentReference(uint32_t document, ure::CDocumentReference& reference) override {
    // Document 55 is the only one known, and its reference carries the same 55 and 4 that the text
    // reference test uses.
    if (document != 55) return false;
    reference = ure::CDocumentReference(55, 4);
    return true;
  }
  std::u16string& FormatCitation(std::u16string& text, const ure::CPublicationCitationInfo& citation,
                                 ure::IPublicationCitationFormatter&, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    text = u"John 3:16";
    // Keeps the references it was asked to format, so a test can check what the builder put into
    // the citation; the text returned is the same whatever was asked.
    formatted = citation.GetTextReferences();
    return text;
  }
  std::vector<ure::CDocumentTextReference> formatted;
};

class CBuilderLibrary : public stubs::CStubLibrary {
 public:
  CBuilderLibrarian librarian;
  fenk::CFENKString GetInformationTitle() override { return u"Library"; }
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  ure::ICardCatalog* GetCardCatalog() override { return nullptr; }
  // Not installed: the description of a selection stays empty.
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication, uint32_t) override {
    publication = {};
  }
};

// Supplies the title and the language 0x31 that the events are expected to carry.
class CBuilderDocument : public stubs::CStubDocument {
 public:
  fenk::IDocumentProperties* GetProperties() override { return &m_properties; }

 private:
  fenk::CDocumentProperties m_properties{u"John", u"", u"", u"", u"", u"", u"", u"", false, 0x31,
                                         fenk::CModificationInfo()};
};

// Sentences start every 10 bytes.
int32_t TenByteSentences(fenk::IDocument&, int32_t position) { return position / 10 * 10; }

// The marks begin at -1, a value no real range gives, so a test can tell whether the builder wrote
// them.
struct SBuilderFixture {
  CBuilderIndex index{true};
  CBuilderLibrary library;
  CBuilderDocument document;
  int32_t markStart = -1;
  int32_t markEnd = -1;

  // Equal offsets stand for a caret, and a start after the end for a selection made backwards.
  TMngPointer<CSynchronizationEvent> Select(int32_t start, int32_t end) {
    return CreateSynchronizationEventForSelection(55, document, index, library, {},
                                                  ure::CPublicationCitationInfo(), start, end,
                                                  platform::kNoWindow, false, markStart, markEnd,
                                                  TenByteSentences);
  }
};

// Offset 1550 is in source paragraph 15, so the resolver is asked for 16 and answers 7, which the
// event holds as 6. The chapter starts at paragraph 10, which puts the place at 5 of the chapter's
// 20 paragraphs.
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
  // The marks cover the whole of verse 16, not just the caret at 1550.
  EXPECT_EQ(fixture.markStart, 1500);
  EXPECT_EQ(fixture.markEnd, 1600);
  EXPECT_EQ(event->GetValue20(), 55);
  EXPECT_EQ(event->GetSourceFirstParagraph(), 15);
  EXPECT_EQ(event->GetValue22(), 1550);
  // TenByteSentences rounds down to a multiple of ten, and 1550 is already one.
  EXPECT_EQ(event->GetFirstSentence(), 1550);
  EXPECT_EQ(event->GetSelectionStart(), 1550);
  EXPECT_EQ(event->GetSelectionEnd(), 1550);
  EXPECT_EQ(event->GetLanguage(), 0x31);
  EXPECT_EQ(event->GetTitle(), u"John");
  EXPECT_EQ(event->GetLibraryName(), u"Library");
  EXPECT_FALSE(event->IsAutomatic());
}

// Offset 1050 is in paragraph 10, so the mapping needs an entry for 11. No verse is found there,
// and the marked range is the heading, 1000 to 1100, instead of a verse.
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

TEST(SynchronizationEventBuilders, SourceParagraphsExtendTheTargetRangeWhileTheyFollowInOneDocument) {
  struct SCase {
    const char* name;
    Mapping mapping;
    int32_t firstParagraph, lastParagraph, firstSentence, lastSentence;
  };
  // The selection [450, 250) covers source paragraphs 2 to 4 (3 to 5 asked).
  const SCase cases[] = {
      {"one to one", {{3, {1234, 13, -1, true}}, {4, {1234, 14, -1, true}}, {5, {1234, 15, -1, true}}},
       12, 14, 250, 450},
      {"inexact", {{3, {1234, 13, -1, true}}, {4, {1234, 14, -1, false}}, {5, {1234, 15, -1, true}}},
       12, 14, -1, -1},
      {"second elsewhere", {{3, {1234, 13, -1, true}}, {4, {999, 14, -1, true}}, {5, {1234, 15, -1, true}}},
       12, -1, 250, -1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SBuilderFixture fixture;
    fixture.library.librarian.mapping = c.mapping;
    const TMngPointer<CSynchronizationEvent> event = fixture.Select(450, 250);
    ASSERT_NE(event.Get(), nullptr);
    EXPECT_EQ(event->GetValue1(), 1234);
    EXPECT_EQ(event->GetFirstParagraph(), c.firstParagraph);
    EXPECT_EQ(event->GetLastParagraph(), c.lastParagraph);
    EXPECT_EQ(event->GetFirstSentence(), c.firstSentence);
    EXPECT_EQ(event->GetLastSentence(), c.lastSentence);
    // The event keeps the selection in the order it was made, 450 then 250, while the marks below
    // are put in rising order.
    EXPECT_EQ(event->GetSelectionStart(), 450);
    EXPECT_EQ(event->GetSelectionEnd(), 250);
    EXPECT_EQ(event->GetChapter(), -1);  // before the book's first chapter
    EXPECT_EQ(fixture.markStart, 250);
    EXPECT_EQ(fixture.markEnd, 450);
  }
}

// The mapping is empty, so nothing resolves. The caller gets a null event and its marks keep the
// values they had.
TEST(SynchronizationEventBuilders, APlaceTheResolverDoesNotKnowGivesNoEvent) {
  SBuilderFixture fixture;
  EXPECT_EQ(fixture.Select(1550, 1550).Get(), nullptr);
  EXPECT_EQ(fixture.markStart, -1);
  EXPECT_EQ(fixture.markEnd, -1);
}

TEST(SynchronizationEventBuilders, ATextReferenceNeverEndsBeforeItStarts) {
  struct SCase {
    int32_t length;
    int32_t end;
  };
  // The expected end is the start plus the length less 2, but no lower than the start: length 10
  // gives 1558, length 2 gives 1550, and 1, 0 and the negative lengths would fall below 1550 and
  // are held there.
  for (const SCase& c : {SCase{1, 1550}, SCase{-6, 1550}, SCase{0, 1550}, SCase{-1, 1550},
                         SCase{2, 1550}, SCase{10, 1558}}) {
    SCOPED_TRACE(c.length);
    // A new fixture for each case keeps the list of formatted references empty at the start, so
    // the count of 1 below belongs to this case alone.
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
    // An event made from a text reference leaves the place within the chapter unset, unlike one
    // made from a selection.
    EXPECT_EQ(event->GetParagraphInChapter(), -1);
    EXPECT_EQ(event->GetLastParagraph(), -1);
    EXPECT_EQ(event->GetDescription(), u"John 3:16");
    ASSERT_EQ(fixture.library.librarian.formatted.size(), 1u);
    // The reference reaches the citation unchanged, odd or negative length included; only the
    // event's selection end is corrected.
    EXPECT_EQ(fixture.library.librarian.formatted[0], reference);
    EXPECT_TRUE(event->IsAutomatic());
  }
}

}  // namespace
}  // namespace ureappshare
