// A typed query through the librarian of a library on disk: its
// information file with cards, years and categories, its index with the
// word list and occurrence lists of the corpus, and its publication files.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fenkunit/systemfiles.h"
#include "resultrows.h"
#include "searchlibrary.h"
#include "ure/library/ilibrarian.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/search/isearchoperatorset.h"
#include "uresearch/booleanresultset.h"
#include "uresearch/booleanstrategy.h"

namespace librarysearch_test {

using Rows = std::vector<std::tuple<int32_t, int32_t, int32_t>>;
using searchlibrary::BAndC;
using searchlibrary::DocumentText;
using searchlibrary::kDocuments;
using searchlibrary::kPublications;
using searchlibrary::Pairs;

// Cancels from the given question on.
class CCallback final : public ure::ISearchCancelledCallback {
 public:
  // The counter goes up before it is compared, so the first cancelAfter questions get false and
  // the next one true: with 0 the very first question cancels (1 > 0), with 2 the third does.
  bool IsCancelled() override { return ++asked > cancelAfter; }
  // Counts on over successive evaluations with the same callback, so a test that measures a single
  // run sets it back to 0 first.
  int asked = 0;
  int cancelAfter = 1 << 30;
};

// GoogleTest constructs the fixture anew for each test, so a default operator or a cancel limit
// set in one test does not reach the next.
class LibrarySearchTest : public testing::Test {
 protected:
  // The query is parsed with m_strategy, so the default operator set on it at the time of the call
  // decides what a space means. A failed parse is reported but still returned as null, which is
  // why tests assert on the condition before they use it.
  sgutil::TMngPointer<ure::IQueryCondition> Parse(const fenk::CFENKString& query) {
    auto condition =
        searchlibrary::CSearchLibrary::Parse(*Library().GetLibrarian(), m_strategy, query);
    EXPECT_NE(condition, nullptr);
    return condition;
  }
  ure::CLibrary& Library() { return m_fixture.Library(); }

  // The settings come by value: writing the kind here leaves the caller's copy alone, and one
  // settings object can serve several kinds in turn.
  bool Evaluate(ure::CSearchSettings settings, int32_t kind,
                sgutil::TMngPointer<ure::IResultSet>& result) {
    settings.resultKind = kind;
    return Library().GetLibrarian()->Evaluate(settings, m_strategy, settings.condition, result,
                                              &m_callback);
  }

  Rows Kind(const ure::CSearchSettings& settings, int32_t kind) {
    sgutil::TMngPointer<ure::IResultSet> result;
    EXPECT_TRUE(Evaluate(settings, kind, result)) << kind;
    // A null set reads as no rows, so the test goes on to its comparison instead of reading
    // through a null pointer.
    return result == nullptr ? Rows{} : resultrows::Read<int32_t>(*result);
  }

  // Declared first, so the library is constructed before the strategy and the callback and
  // destroyed after them.
  searchlibrary::CSearchLibrary m_fixture;
  ure::CBooleanStrategy m_strategy;
  CCallback m_callback;
};

TEST_F(LibrarySearchTest, ATypedQueryRunsOverTheLibraryForEachKind) {
  // Each pair gives two hits, its b and its c, hence the factor: a document with three pairs
  // counts 6.
  const resultrows::SExpected expected = resultrows::Expected(
      kPublications, kDocuments,
      [](uint32_t p, uint32_t d) { return static_cast<int32_t>(2 * Pairs(p, d)); });
  // A copy, because operator[] inserts a zero for an absent key and so cannot be called on the
  // const expected value.
  std::map<int32_t, int32_t> perPublication = expected.perPublication;
  ure::CSearchSettings settings;
  settings.condition = Parse(BAndC());
  ASSERT_NE(settings.condition, nullptr);

  EXPECT_EQ(Kind(settings, 5), expected.documents);
  EXPECT_EQ(Kind(settings, 2), expected.Publications());
  // Categories in the library's order; the third card names none the
  // library has and counts under the default one.
  const int32_t h0 = perPublication[0];
  const int32_t h1 = perPublication[1];
  const int32_t h2 = perPublication[2];
  // The second publication counts in two categories, so h1 stands in two rows and the rows add up
  // to more than the total of hits.
  EXPECT_EQ(Kind(settings, 0), (Rows{{0, h1, 0}, {1, h0 + h1, 0}, {2, h2, 0}}));

  // Most hits first; equal hits: the later year first.
  const std::map<int32_t, int32_t> years = {{0, 1990}, {1, 2005}, {2, 1980}};
  // Set only now, so the kinds above run without this limit; the model is cut at the same 10.
  settings.limit = 10;
  EXPECT_EQ(Kind(settings, 7), expected.Ranked(years, 10));
}

TEST_F(LibrarySearchTest, TheHitRangesCutFromADocumentOnDiskSpellTheHits) {
  ure::CSearchSettings settings;
  settings.condition = Parse(BAndC());
  ASSERT_NE(settings.condition, nullptr);
  // Documents of three, one and no pairs; the last has "b d" alone.
  for (const auto& [publication, document] :
       std::vector<std::pair<uint32_t, uint32_t>>{{1, 3}, {2, 2}, {0, 3}}) {
    SCOPED_TRACE(testing::Message() << publication << "/" << document);
    // Kind 8 looks at a single document, which it takes from these two settings; the first two
    // fields of each row repeat them.
    settings.publication = static_cast<int32_t>(publication);
    settings.document = static_cast<int32_t>(document);
    sgutil::TMngPointer<ure::IResultSet> result;
    ASSERT_TRUE(Evaluate(settings, 8, result));
    ASSERT_NE(result, nullptr);
    // The fields are the publication, the document, and the start and length of a hit in bytes.
    ASSERT_EQ(result->GetFieldCount(), 4u);
    const std::u16string text = DocumentText(publication, document);
    std::vector<std::u16string> spelled;
    for (result->Rewind(); !result->IsAtEnd(); result->Next()) {
      int32_t values[4] = {};
      for (uint32_t field = 0; field < 4; ++field) result->GetField(field, values[field]);
      EXPECT_EQ(values[0], settings.publication);
      EXPECT_EQ(values[1], settings.document);
      ASSERT_GE(values[2], 0);
      // The text is UTF-16 with two bytes a unit, so offsets are halved: start 8 and length 2
      // become substr(4, 1). The bound is asserted first, since substr throws when the start lies
      // past the end.
      ASSERT_LE(static_cast<size_t>(values[2] + values[3]) / 2, text.size());
      spelled.push_back(
          text.substr(static_cast<size_t>(values[2]) / 2, static_cast<size_t>(values[3]) / 2));
    }
    // Hits are expected in text order, b before c for each pair. Without pairs this stays empty,
    // so that document must give a set with no rows, and not a null one.
    std::vector<std::u16string> expected;
    for (uint32_t k = 0; k < Pairs(publication, document); ++k) {
      expected.push_back(fenkunit::LatinCodes("b"));
      expected.push_back(fenkunit::LatinCodes("c"));
    }
    EXPECT_EQ(spelled, expected);
  }
}

TEST_F(LibrarySearchTest, TheParserServesQueryAfterQueryWithTheCurrentSpaceOperator) {
  ure::ILibrarian& librarian = *Library().GetLibrarian();
  ure::IConditionClauseParser* const first = &librarian.GetConditionClauseParser(m_strategy);
  EXPECT_EQ(&librarian.GetConditionClauseParser(m_strategy), first);
  // "b c": documents with "b c" under AND; under OR also those with "b d".
  const fenk::CFENKString query = fenkunit::LatinCodes("b c");
  // Parses anew at each call, so that the operator set just before takes effect; a condition kept
  // from an earlier call would hide the change.
  const auto documents = [&] {
    ure::CSearchSettings settings;
    settings.condition = Parse(query);
    return Kind(settings, 5).size();
  };
  size_t withPairs = 0;
  for (uint32_t p = 0; p < kPublications; ++p) {
    for (uint32_t d = 0; d < kDocuments; ++d) withPairs += Pairs(p, d) > 0 ? 1 : 0;
  }
  // Some documents must lack a pair, or AND and OR would give the same number and the checks below
  // could not tell them apart.
  ASSERT_LT(withPairs, size_t{kPublications} * kDocuments);
  EXPECT_EQ(documents(), withPairs);
  m_strategy.SetDefaultOperator(ure::ISearchOperatorSet::kOr);
  EXPECT_EQ(documents(), size_t{kPublications} * kDocuments);
  // Back to the first operator: the answer must not carry anything over from the run under OR.
  m_strategy.SetDefaultOperator(ure::ISearchOperatorSet::kAnd);
  EXPECT_EQ(documents(), withPairs);
  EXPECT_EQ(&librarian.GetConditionClauseParser(m_strategy), first);
}

TEST_F(LibrarySearchTest, ASearchCancelledAfter100RowsAnswersFalseWithAnEmptySet) {
  ure::CSearchSettings settings;
  settings.condition = Parse(BAndC());
  ASSERT_NE(settings.condition, nullptr);
  sgutil::TMngPointer<ure::IResultSet> result;
  ASSERT_TRUE(Evaluate(settings, 5, result));
  // The walk must have more than 100 documents to pass, or it would end before it asks whether to
  // cancel.
  ASSERT_GT(result->GetRowCount(), 100u);

  // The walk asks after its first 100 documents; the answer is a cancel.
  settings.condition = Parse(BAndC());
  // The full run above asked the same callback, so its questions are cleared before the count is
  // checked.
  m_callback.asked = 0;
  m_callback.cancelAfter = 0;
  EXPECT_FALSE(Evaluate(settings, 5, result));
  ASSERT_NE(result, nullptr);
  // The type is checked as well as the row count, since result still held the full set of the
  // first run when this one began.
  EXPECT_NE(
      dynamic_cast<ure::TBooleanResultSet<ure::CBooleanResultKinds::EmptyResult>*>(result.Get()),
      nullptr);
  EXPECT_EQ(result->GetRowCount(), 0u);
  // One question only: the search stops at the first yes and does not ask again.
  EXPECT_EQ(m_callback.asked, 1);
}

// The strategy's parser keeps its answers for typed runs from one query to
// the next: a query typed again, also under another default operator and
// after other queries, gives the expression and documents of a parser that
// sees it first.
TEST_F(LibrarySearchTest, AQueryTypedAgainGivesWhatANewParserGives) {
  ure::ILibrarian& librarian = *Library().GetLibrarian();
  // The queries share the words b, c and d in different runs and orders, so an answer kept for one
  // could wrongly turn up in another.
  const std::vector<fenk::CFENKString> queries = {
      fenkunit::LatinCodes("b c"), BAndC(), fenkunit::LatinCodes("c"),
      fenkunit::LatinCodes("b c d"), fenkunit::LatinCodes("d b")};
  const auto text = [](const sgutil::TMngPointer<ure::IQueryCondition>& condition) {
    return condition == nullptr ? fenk::CFENKString() : condition->GetText();
  };
  const auto documents = [&](ure::CBooleanStrategy& strategy,
                             const sgutil::TMngPointer<ure::IQueryCondition>& condition) {
    ure::CSearchSettings settings;
    settings.condition = condition;
    settings.resultKind = 5;
    sgutil::TMngPointer<ure::IResultSet> result;
    librarian.Evaluate(settings, strategy, settings.condition, result, &m_callback);
    return result == nullptr ? Rows{} : resultrows::Read<int32_t>(*result);
  };
  // AND comes first and last, so answers kept from the first pass are met again after OR and
  // adjacency have been in force.
  for (const int32_t defaultOperator :
       {ure::ISearchOperatorSet::kAnd, ure::ISearchOperatorSet::kOr,
        ure::ISearchOperatorSet::kAdjacency, ure::ISearchOperatorSet::kAnd}) {
    m_strategy.SetDefaultOperator(defaultOperator);
    for (int round = 0; round < 2; ++round) {
      for (size_t index = 0; index < queries.size(); ++index) {
        SCOPED_TRACE(testing::Message() << "operator " << defaultOperator << ", round " << round
                                        << ", query " << index);
        const fenk::CFENKString& query = queries[index];
        // A new strategy for each query, so its parser has seen nothing before; the librarian is
        // the same for both.
        ure::CBooleanStrategy fresh;
        fresh.SetDefaultOperator(defaultOperator);
        const auto expected = searchlibrary::CSearchLibrary::Parse(librarian, fresh, query);
        const auto kept = searchlibrary::CSearchLibrary::Parse(librarian, m_strategy, query);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(text(kept), text(expected));
        // The documents are compared too, each condition run with the strategy that parsed it, as
        // equal text alone does not prove equal hits.
        EXPECT_EQ(documents(m_strategy, kept), documents(fresh, expected));
      }
    }
  }
}

}  // namespace librarysearch_test
