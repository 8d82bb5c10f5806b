// The bodies that the research interfaces carry themselves: the default
// parser assistant, the set iterators, the librarian's cursor reading and
// the drag threshold.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "fenkbase/document/modificationinfo.h"
#include "fenkboimp/bible/biblecitation.h"
#include "testenvironment/messageof.h"
#include "ure/library/idocumentclassificationcursor.h"
#include "ure/library/ilibrarian.h"
#include "ure/references/documenttextcitationinfo.h"
#include "ure/references/isynchronizereferenceresolver.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/defaultparserassistant.h"
#include "ure/search/ibibleverseset.h"
#include "ure/search/idatafilter.h"
#include "ure/search/iresultset.h"
#include "ure/search/iwordset.h"
#include "ure/search/searchsettings.h"

namespace {

using sgutil::CIteratorDereferenceException;
using testenvironment::MessageOf;

// Every output starts at 7, a value no call is expected to produce, so a 0 afterwards shows that
// the assistant wrote the output even though it refused. The refusals of the citation and of the
// word are the same for both constructor flags; only Decide changes with the flag.
TEST(DefaultParserAssistant, RefusesUnknownTermsAndLetsUnsplitRunsPassUnlessStrict) {
  const fenk::CFENKString query(u"query");
  const std::vector<fenk::CBibleCitation> citations{fenk::CBibleCitation(1, 2, 3)};
  // The outcome of Decide for one constructor flag. With false it accepts and writes 2; with true
  // it refuses and writes 0.
  struct Case {
    bool strict;
    bool decided;
    int32_t decideValue;
  };
  for (const Case& row : {Case{false, true, 2}, Case{true, false, 0}}) {
    SCOPED_TRACE(row.strict);
    ure::CDefaultParserAssistant assistant(row.strict);
    int32_t value = 7;
    EXPECT_FALSE(assistant.AcceptUnindexedCitation(query, 1, 2, citations, value));
    EXPECT_EQ(value, 0);
    value = 7;
    EXPECT_FALSE(assistant.AcceptUnknownWord(query, 1, 2, value));
    EXPECT_EQ(value, 0);
    value = 7;
    EXPECT_EQ(assistant.Decide(query, 1, 2, value), row.decided);
    EXPECT_EQ(value, row.decideValue);
  }
  int32_t value = 7;
  // A default-constructed assistant has to accept here, as the non-strict row does. Only the
  // return value is checked, not what ends up in value.
  EXPECT_TRUE(ure::CDefaultParserAssistant().Decide(query, 0, 1, value));
}

// Words "alpha", "beta" with word numbers 10, 20; value 100 + position.
class CTwoWords : public ure::IWordSet {
 public:
  uint16_t GetLanguage() override { return 1; }
  uint32_t GetCount() override { return 2; }
  // An iterator is made from the set and a position. The end is position 2, equal to the count, so
  // a walk from Begin reads positions 0 and 1 and stops there.
  CIterator Begin() override { return CIterator(*this, 0); }
  CIterator End() override { return CIterator(*this, GetCount()); }
  // The searched text is ignored: the answer is the first word, marked as not exact.
  CIterator Find(const fenk::CFENKString&, bool& exact) override {
    exact = false;
    return Begin();
  }
  CIterator FindWordNumber(uint32_t) override { return End(); }
  bool FindCleaned(const fenk::CFENKString&, ure::IEntryCleaner&, uint32_t&) override {
    return false;
  }
  bool FindPosition(const fenk::CFENKString&, uint32_t&) override { return false; }
  uint32_t GetWordValue(const CIterator& word) override { return 100 + word.GetPosition(); }
  // Fills the caller's string and returns that same object. Positions other than 0 all give
  // "beta", so reading past the end would not fail here; the exception the test expects must come
  // from the iterator's own bounds check.
  fenk::CFENKString& GetWordText(fenk::CFENKString& text, uint32_t position) override {
    text.assign(position == 0 ? u"alpha" : u"beta");
    return text;
  }
  // Position 0 gives 10 and position 1 gives 20, so a number can't be mistaken for the position it
  // came from.
  uint32_t GetWordNumber(uint32_t position) override { return 10 * (position + 1); }
};

// Walks the whole set through the iterator and collects what each dereference yields, so order,
// text and number are checked in one comparison. The reads that must fail come afterwards.
TEST(SetIterators, AWordSetIteratorReadsWordAndNumberAndRefusesTheEnd) {
  CTwoWords words;
  std::vector<std::pair<std::u16string, uint32_t>> read;
  for (ure::IWordSet::CIterator it = words.Begin(); !(it == words.End()); ++it) {
    const ure::CWordSetEntry entry = *it;
    read.emplace_back(entry.text, entry.wordNumber);
  }
  EXPECT_EQ(read,
            (std::vector<std::pair<std::u16string, uint32_t>>{{u"alpha", 10}, {u"beta", 20}}));
  // End sits at position 2 of a set of 2, the first position that must be refused. The message is
  // compared in full, so rewording it in the iterator breaks this test.
  EXPECT_EQ(MessageOf<CIteratorDereferenceException>([&] { *words.End(); }),
            "Dereferenced an invalid iterator from WordSet.");
  // This is the largest 32-bit position. A bounds check written as position + 1 <= count would
  // wrap to 0 and let the read through, which the case at End would not reveal.
  EXPECT_THROW(*ure::IWordSet::CIterator(words, 0xFFFFFFFF), CIteratorDereferenceException);
}

// Verses (1 1:1) and (1 1:2), or none.
class CVerses : public ure::IBibleVerseSet {
 public:
  // The list is taken by value and moved in, so the set owns its verses and does not depend on the
  // caller's vector.
  explicit CVerses(std::vector<fenk::CBibleCitation> verses) : m_verses(std::move(verses)) {}
  bool IsBookIndexed(uint8_t) override { return false; }
  bool IsChapterIndexed(uint8_t, uint8_t) override { return false; }
  bool IsVerseIndexed(uint8_t, uint8_t, uint8_t) override { return false; }
  uint32_t GetCount() override { return static_cast<uint32_t>(m_verses.size()); }
  // Reports no match whatever the citation is. The returned iterator is at position 0, which can
  // be dereferenced only if the set has a verse.
  CIterator Find(const fenk::CBibleCitation&, bool& found) override {
    found = false;
    return Begin();
  }
  uint32_t GetOccurrenceCount(const CIterator&) override { return 0; }
  CIterator Begin() override { return CIterator(*this, 0); }
  // The count is unsigned, so subtracting 1 from an empty set's count would wrap to 0xFFFFFFFF.
  // The empty case therefore gives position 0; with two verses the result is position 1.
  CIterator Last() override { return CIterator(*this, m_verses.empty() ? 0 : GetCount() - 1); }
  // A bad position makes at() throw std::out_of_range, which is not the exception the test
  // expects. The iterator therefore has to refuse the position before it calls this method.
  fenk::CBibleCitation GetAt(uint32_t position) override { return m_verses.at(position); }

 private:
  std::vector<fenk::CBibleCitation> m_verses;
};

// With two verses, position 1 is the last readable one and position 2 the first that must be
// refused. The empty set covers the case where not even position 0 can be read.
TEST(SetIterators, AVerseSetIteratorReadsTheVerseAndRefusesPositionsPastTheCount) {
  CVerses verses({fenk::CBibleCitation(1, 1, 1), fenk::CBibleCitation(1, 1, 2)});
  EXPECT_TRUE(*verses.Last() == fenk::CBibleCitation(1, 1, 2));
  EXPECT_EQ(
      MessageOf<CIteratorDereferenceException>([&] { *ure::IBibleVerseSet::CIterator(verses, 2); }),
      "Dereferenced an invalid iterator from BibleVerseSet.");
  // An empty set's Last is position 0, which is past its count.
  CVerses none({});
  EXPECT_THROW(*none.Last(), CIteratorDereferenceException);
}

// A cursor that stands on one fixed document. Every move reports failure, while IsValid stays true
// so that a reader finds a current document without having to position the cursor first.
class CCursorAt : public ure::IDocumentClassificationCursor {
 public:
  bool MoveFirst() override { return false; }
  bool MoveNext() override { return false; }
  bool MovePrevious() override { return false; }
  bool MoveLast() override { return false; }
  bool IsValid() override { return true; }
  bool MoveTo(const ure::CDocumentReference&) override { return false; }
  ure::CDocumentReference GetReference() override { return ure::CDocumentReference(5, 3, 9); }
};

// A librarian of nothing, for the body the interface carries itself.
class CNoLibrarian : public ure::ILibrarian {
 public:
  uint16_t GetLanguage() override { return 0; }
  bool IsAvailable() override { return true; }
  // Both Evaluate overloads report failure and leave the result set pointer as the caller passed
  // it.
  bool Evaluate(const ure::CSearchSettings&, ure::ISearchStrategy&,
                const sgutil::TMngPointer<ure::IQueryCondition>&, ure::IDataFilter&,
                sgutil::TMngPointer<ure::IResultSet>&, ure::ISearchCancelledCallback*) override {
    return false;
  }
  bool Evaluate(const ure::CSearchSettings&, ure::ISearchStrategy&,
                const sgutil::TMngPointer<ure::IQueryCondition>&,
                sgutil::TMngPointer<ure::IResultSet>&, ure::ISearchCancelledCallback*) override {
    return false;
  }
  // A getter that returns a reference has no null to give back, so the ones for the parser, the
  // verse set and the word sets throw. A test that reaches one by accident stops with a short
  // message instead of working on an invalid object.
  ure::IConditionClauseParser& GetConditionClauseParser(ure::ISearchStrategy&) override {
    throw std::logic_error("no parser");
  }
  bool HasBibleCitationIndex() override { return false; }
  ure::IBibleVerseSet& GetBibleVerseSet() override { throw std::logic_error("no verses"); }
  bool HasWordIndex() override { return false; }
  ure::IWordSet& GetWordSet() override { throw std::logic_error("no words"); }
  bool HasVisibleWordIndex() override { return false; }
  ure::IWordSet& GetVisibleWordSet() override { throw std::logic_error("no words"); }
  bool GetVisibleWordNumber(uint32_t, uint32_t&) override { return false; }
  std::u16string GetWordCleanerKind() override { return u""; }
  // The default-constructed pointer means that no resolver is created, so a caller has nothing to
  // resolve with.
  sgutil::TMngPointer<ure::ISynchronizeReferenceResolver> CreateSynchronizeReferenceResolver()
      override {
    return {};
  }
  bool GetDocumentReference(uint32_t, ure::CDocumentReference&) override { return false; }
  bool GetDocumentID(const ure::CDocumentReference&, uint32_t&) override { return false; }
  bool GetDocumentModificationInfo(const ure::CDocumentReference&,
                                   fenk::CModificationInfo&) override {
    return false;
  }
  bool GetPublicationModificationInfo(int32_t, fenk::CModificationInfo&) override { return false; }
  bool GetLibraryModificationInfo(fenk::CModificationInfo&) override { return false; }
  uint32_t GetDocumentClassification(const ure::CDocumentReference&) override { return 0; }
  sgutil::TMngPointer<ure::IDocumentClassificationCursor> CreateDocumentClassificationCursor(
      uint32_t) override {
    return {};
  }
  // Returns the caller's own string unchanged, so text that was in it before the call is still
  // there afterwards. The other overload does the same.
  std::u16string& FormatCitation(std::u16string& text, const ure::CPublicationCitationInfo&,
                                 ure::IPublicationCitationBuilder&,
                                 ure::IPublicationCitationFormatter&, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    return text;
  }
  std::u16string& FormatCitation(std::u16string& text, const ure::CPublicationCitationInfo&,
                                 ure::IPublicationCitationFormatter&, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    return text;
  }
  // The citation calls from here on answer false and do not touch their output arguments. A caller
  // has to go by the return value, since the outputs still hold whatever was passed in.
  bool CompleteCitation(ure::IPublicationCitationBuilder&, ure::CPublicationCitationInfo&,
                        ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool CompleteCitation(const std::vector<int>&, ure::CPublicationCitationInfo&,
                        ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool CompleteCitation(ure::CPublicationCitationInfo&,
                        ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool MakeCitation(ure::IPublicationCitationBuilder&,
                    const std::vector<ure::CDocumentTextReference>&, ure::CPublicationCitationInfo&,
                    ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool MakeCitation(const std::vector<int>&, const std::vector<ure::CDocumentTextReference>&,
                    ure::CPublicationCitationInfo&,
                    ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool MakeCitation(const std::vector<ure::CDocumentTextReference>&, ure::CPublicationCitationInfo&,
                    ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool ResolveCitation(const ure::CPublicationCitationInfo&,
                       std::vector<ure::CDocumentTextReference>&, bool,
                       ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool ResolveTextCitation(ure::CDocumentTextCitationInfo&,
                           ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool MakeTextCitation(const ure::CDocumentTextReference&, ure::CDocumentTextCitationInfo&,
                        ure::IPublicationCollectionObjectsProvider*) override {
    return false;
  }
  bool ExtractCitations(const char16_t*, const char16_t*,
                        std::vector<ure::CPublicationCitationInfo>&, bool&, int32_t&,
                        int32_t&) override {
    return false;
  }
  bool ExtractCitations(const fenk::CFENKString&, std::vector<ure::CPublicationCitationInfo>&,
                        bool&, int32_t&, int32_t&) override {
    return false;
  }
  // None of the six outputs is written, so they carry no meaning after the false.
  bool GetDatedTextRange(uint16_t&, uint16_t&, uint16_t&, uint16_t&, uint16_t&,
                         uint16_t&) override {
    return false;
  }
  bool GetDatedTextReferences(uint16_t, uint16_t, uint16_t,
                              std::vector<ure::CDocumentDatedTextReference>&) override {
    return false;
  }
};

// CNoLibrarian does not define GetCursorReference, so the call runs the body inherited from the
// interface. That body has to ask the cursor for its reference and store it in the object the
// caller supplied.
TEST(Librarian, ReadsTheCursorsCurrentDocumentIntoTheReferenceItReturns) {
  CNoLibrarian librarian;
  CCursorAt cursor;
  ure::CDocumentReference reference;
  ure::CDocumentReference& answer = librarian.GetCursorReference(reference, cursor);
  // Comparing addresses rather than values shows that the returned reference is the caller's
  // object itself, not a copy that merely looks equal.
  EXPECT_EQ(&answer, &reference);
  // The cursor built its reference from 5, 3 and 9. Because the three values differ, a mix-up of
  // document, publication and collection would show up in one of these checks.
  EXPECT_EQ(reference.GetDocument(), 5);
  EXPECT_EQ(reference.GetPublication(), 3);
  EXPECT_EQ(reference.GetCollection(), 9u);
}

}  // namespace
