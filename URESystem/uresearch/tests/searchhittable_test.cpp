// The search's hit table against a brute-force count over the corpus's
// tokens, over the whole index, over random filters and over a library
// smaller than its index; and its cache, cancellation and ranking.

#include "uresearch/searchhittable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "miniindex/miniindex.h"
#include "resultrows.h"
#include "ure/search/iquerycondition.h"
#include "ure/search/isearchcancelledcallback.h"
#include "uresearch/and.h"
#include "uresearch/null.h"
#include "uresearch/occurrenceutil.h"
#include "uresearch/or.h"
#include "uresearch/sorteddatafilter.h"
#include "uresearch/term.h"

namespace searchhittable_test {

using ure::COccurrence;
using ure::CSearchHitTable;
using ure::CSortedDataFilter;
using Rows = std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>;

// A condition object, recognised by identity only.
class CCondition : public ure::IQueryCondition {
 public:
  fenk::CFENKString GetText() override { return {}; }
};

sgutil::TMngPointer<ure::IQueryCondition> NewCondition() {
  return sgutil::TMngPointer<ure::IQueryCondition>(new CCondition);
}

// Cancels once asked more than `after` times; counts the questions.
class CCountingCancel : public ure::ISearchCancelledCallback {
 public:
  explicit CCountingCancel(int after) : m_after(after) {}
  bool IsCancelled() override { return ++m_asked > m_after; }
  int m_asked = 0;

 private:
  int m_after;
};

// Counts the walks of the expression it stands for.
class CCountingExpression : public ure::IExpression {
 public:
  explicit CCountingExpression(ure::TExpressionPointer inner) : m_inner(std::move(inner)) {}
  void SetScope(int32_t scope) override { m_inner->SetScope(scope); }
  void AddExpression(const ure::TExpressionPointer& operand) override {
    m_inner->AddExpression(operand);
  }
  fenk::CFENKString GetText() override { return m_inner->GetText(); }
  bool FindFirstPublication(const COccurrence& start, bool limited, COccurrence& out,
                            int32_t& count) override {
    return m_inner->FindFirstPublication(start, limited, out, count);
  }
  bool FindNextPublication(COccurrence& out, int32_t& count) override {
    return m_inner->FindNextPublication(out, count);
  }
  bool FindFirstDocumentOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                                    int32_t& count, ure::COccurrenceList& list) override {
    return m_inner->FindFirstDocumentOccurrences(start, limited, out, count, list);
  }
  bool FindFirstDocument(const COccurrence& start, bool limited, COccurrence& out,
                         int32_t& count) override {
    ++m_walks;
    return m_inner->FindFirstDocument(start, limited, out, count);
  }
  bool FindNextDocument(COccurrence& out, int32_t& count) override {
    return m_inner->FindNextDocument(out, count);
  }
  bool Prepare(const COccurrence& start, bool collect, int32_t limitScope) override {
    return m_inner->Prepare(start, collect, limitScope);
  }
  bool FindFirstOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                            int32_t& count, ure::COccurrenceList& list) override {
    return m_inner->FindFirstOccurrences(start, limited, out, count, list);
  }
  bool FindFirst(const COccurrence& start, bool limited, COccurrence& out,
                 int32_t& count) override {
    return m_inner->FindFirst(start, limited, out, count);
  }
  bool FindNextOccurrences(COccurrence& out, int32_t& count, ure::COccurrenceList& list) override {
    return m_inner->FindNextOccurrences(out, count, list);
  }
  bool FindNext(COccurrence& out, int32_t& count) override { return m_inner->FindNext(out, count); }
  bool ResolveWord(const COccurrence& target, bool limited, bool& exact,
                   COccurrence& out) override {
    return m_inner->ResolveWord(target, limited, exact, out);
  }
  bool ResolveNextWord(COccurrence& out) override { return m_inner->ResolveNextWord(out); }
  int m_walks = 0;

 private:
  ure::TExpressionPointer m_inner;
};

struct SQuery {
  bool isAnd = true;
  std::vector<std::u16string> words;
  int32_t scope = 1;
};

ure::TExpressionPointer Term(miniindex::CMiniIndex& index, const std::u16string& word) {
  bool exact = false;
  const uint32_t number = index.GetWordCount() == 0 ? 0 : index.FindWord(word, exact);
  if (!exact) return ure::TExpressionPointer(new ure::CNull);
  return ure::TExpressionPointer(new ure::CTerm(index.GetOccurrences(number), word));
}

ure::TExpressionPointer Build(miniindex::CMiniIndex& index, const SQuery& query) {
  ure::TExpressionPointer root(query.isAnd
                                   ? static_cast<ure::IExpression*>(new ure::CAnd(query.scope))
                                   : new ure::COr(query.scope));
  for (const std::u16string& word : query.words) root->AddExpression(Term(index, word));
  root->SetScope(query.scope);
  return root;
}

// Per document: the occurrences of the query's words in the units of the
// scope where the query holds.
Rows Model(miniindex::CMiniIndex& index, const SQuery& query,
           const std::function<bool(uint32_t, uint32_t)>& selected) {
  struct SOrder {
    bool operator()(const COccurrence& a, const COccurrence& b) const {
      return ure::CompareOccurrence(a, b) < 0;
    }
  };
  std::map<COccurrence, std::map<std::u16string, uint32_t>, SOrder> units;
  for (const miniindex::SToken& token : index.GetTokens()) {
    COccurrence unit = token.position;
    ure::GetOccurrenceUtil(query.scope).Truncate(unit);
    ++units[unit][index.GetWord(token.word)];
  }
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> documents;
  for (const auto& [unit, counts] : units) {
    if (!selected(unit.publication, unit.document)) continue;
    // Every operand counts its own occurrences, a repeated word too.
    uint32_t present = 0;
    uint32_t hits = 0;
    for (const std::u16string& word : query.words) {
      const auto found = counts.find(word);
      if (found == counts.end()) continue;
      ++present;
      hits += found->second;
    }
    const bool holds = query.isAnd ? present == query.words.size() : present > 0;
    if (holds) documents[{unit.publication, unit.document}] += hits;
  }
  Rows rows;
  for (const auto& [key, hits] : documents) rows.emplace_back(key.first, key.second, hits);
  return rows;
}

Rows Read(ure::IResultSet& set) { return resultrows::Read<uint32_t>(set); }

std::unique_ptr<miniindex::CMiniIndex> RandomCorpus(std::mt19937& random, uint32_t publications) {
  miniindex::CMiniIndexBuilder builder;
  std::uniform_int_distribution<int> letter(0, 4);
  std::uniform_int_distribution<int> small(1, 3);
  for (uint32_t p = 0; p < publications; ++p) {
    builder.BeginPublication();
    for (int d = small(random); d > 0; --d) {
      builder.BeginDocument();
      for (int s = small(random); s > 0; --s) {
        builder.BeginSentence();
        for (int w = small(random) + 1; w > 0; --w)
          builder.AddWord(std::u16string(1, static_cast<char16_t>(u'a' + letter(random))));
      }
    }
  }
  return builder.Build();
}

TEST(SearchHitTable, RandomCorporaAgreeWithTheBruteForceCount) {
  std::mt19937 random(44);
  std::uniform_int_distribution<int> letter(0, 5);  // 'f' is in no corpus
  for (int corpus = 0; corpus < 100; ++corpus) {
    const uint32_t publications = 1 + random() % 6;
    const std::unique_ptr<miniindex::CMiniIndex> index = RandomCorpus(random, publications);
    for (int q = 0; q < 50; ++q) {
      SQuery query;
      query.isAnd = random() % 2 == 0;
      // Publication scope too, where a document filter has no meaning of
      // its own (the publication's hits are reported at its start).
      query.scope = static_cast<int32_t>(random() % (q % 3 == 1 ? 4 : 5)) + (q % 3 == 1 ? 1 : 0);
      for (int w = 1 + random() % 2; w >= 0; --w)
        query.words.push_back(std::u16string(1, static_cast<char16_t>(u'a' + letter(random))));
      SCOPED_TRACE("corpus " + std::to_string(corpus) + " query " + std::to_string(q));

      // A filter of random publications, some whole and some by document,
      // given unsorted; or a library that ends before the index does.
      const int shape = q % 3;
      std::set<std::pair<uint32_t, int32_t>> chosen;  // document -1: whole
      CSortedDataFilter filter;
      const uint32_t library =
          shape == 2 ? static_cast<uint32_t>(random() % (publications + 1)) : publications;
      if (shape == 1) {
        for (uint32_t p = 0; p < publications; ++p) {
          if (random() % 2 == 0) continue;
          if (random() % 2 == 0) {
            chosen.insert({p, -1});
            filter.AddPublication(p);
          } else {
            for (uint32_t d = 0; d < 3; ++d) {
              if (random() % 2 == 0) continue;
              chosen.insert({p, static_cast<int32_t>(d)});
              filter.AddDocument(p, d);
            }
          }
        }
      }
      const auto selected = [&](uint32_t p, uint32_t d) {
        if (shape == 2) return p < library;
        if (shape == 0) return true;
        return chosen.count({p, -1}) != 0 || chosen.count({p, static_cast<int32_t>(d)}) != 0;
      };
      const Rows expected = Model(*index, query, selected);

      CSearchHitTable table;
      const ure::TExpressionPointer expression = Build(*index, query);
      const CSearchHitTable::EWalk walk =
          table.Walk(*expression, publications, library, shape == 1 ? &filter : nullptr, nullptr,
                     NewCondition(), query.scope);
      EXPECT_EQ(walk, expected.empty() ? CSearchHitTable::EWalk::kNothing
                                       : CSearchHitTable::EWalk::kFound);
      EXPECT_EQ(Read(*table.MakeDocuments()), expected);

      std::map<uint32_t, uint32_t> perPublication;
      for (const auto& [p, d, hits] : expected) perPublication[p] += hits;
      Rows publicationRows;
      for (const auto& [p, hits] : perPublication) publicationRows.emplace_back(p, hits, 0);
      EXPECT_EQ(Read(*table.MakePublications(publications)), publicationRows);
    }
  }
}

// At publication scope every operator reports one row per publication at
// its start, with the hits of all its documents, whether the words are
// joined by AND or by OR.
TEST(SearchHitTable, APublicationScopeQueryIsOneRowPerPublication) {
  miniindex::CMiniIndexBuilder builder;
  builder.BeginPublication();
  builder.AddSentence(u"a b a");
  builder.BeginDocument();
  builder.AddSentence(u"d");
  builder.BeginDocument();
  builder.AddSentence(u"c a");
  builder.BeginPublication();
  builder.AddSentence(u"b");
  builder.BeginDocument();
  builder.AddSentence(u"d a");
  builder.AddSentence(u"a d d");
  const auto index = builder.Build();
  const struct {
    bool isAnd;
    Rows rows;
  } cases[] = {{false, {{0, 0, 4}, {1, 0, 5}}}, {true, {{0, 0, 4}, {1, 0, 5}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.isAnd ? "a & d" : "a / d");
    const SQuery query{c.isAnd, {u"a", u"d"}, ure::kPublicationScope};
    CSearchHitTable table;
    const ure::TExpressionPointer expression = Build(*index, query);
    table.Walk(*expression, 2, 2, nullptr, nullptr, NewCondition(), query.scope);
    EXPECT_EQ(Read(*table.MakeDocuments()), c.rows);
    EXPECT_EQ(Read(*table.MakeDocuments()),
              Model(*index, query, [](uint32_t, uint32_t) { return true; }));
  }
}

class SearchHitTableTest : public ::testing::Test {
 protected:
  SearchHitTableTest() {
    miniindex::CMiniIndexBuilder builder;
    // Publication 0: documents 0 to 249 each with "a b"; publication 1:
    // documents 0 and 1 with "a b a" and "a".
    builder.BeginPublication();
    for (int d = 0; d < 250; ++d) {
      builder.BeginDocument();
      builder.AddSentence(u"a b");
    }
    builder.BeginPublication();
    builder.BeginDocument();
    builder.AddSentence(u"a b a");
    builder.BeginDocument();
    builder.AddSentence(u"a");
    m_index = builder.Build();
  }

  sgutil::TMngPointer<CCountingExpression> AandB() {
    sgutil::TMngPointer<CCountingExpression> root(
        new CCountingExpression(ure::TExpressionPointer(new ure::CAnd(1))));
    root->AddExpression(Term(*m_index, u"a"));
    root->AddExpression(Term(*m_index, u"b"));
    root->SetScope(1);
    return root;
  }

  std::unique_ptr<miniindex::CMiniIndex> m_index;
};

TEST_F(SearchHitTableTest, KindsAnswerFromOneWalk) {
  CSearchHitTable table;
  const auto condition = NewCondition();
  const auto expression = AandB();
  ASSERT_TRUE(table.NeedsWalk(condition, 1, nullptr));
  ASSERT_EQ(table.Walk(*expression, 2, 2, nullptr, nullptr, condition, 1),
            CSearchHitTable::EWalk::kFound);
  // Asking for other kinds, or the same condition at the same scope, needs
  // no new walk; another condition object, another scope or a filter does.
  EXPECT_FALSE(table.NeedsWalk(condition, 1, nullptr));
  EXPECT_TRUE(table.NeedsWalk(NewCondition(), 1, nullptr));
  EXPECT_TRUE(table.NeedsWalk(condition, 2, nullptr));
  CSortedDataFilter filter;
  filter.AddPublication(1);
  EXPECT_TRUE(table.NeedsWalk(condition, 1, &filter));
  EXPECT_EQ(expression->m_walks, 1);

  EXPECT_EQ(Read(*table.MakePublication(1)), (Rows{{1, 3, 0}}));
  EXPECT_EQ(Read(*table.MakePublication(7)), (Rows{{7, 0, 0}}));
  EXPECT_EQ(Read(*table.MakeDocument(1, 0)), (Rows{{1, 0, 3}}));
  EXPECT_EQ(Read(*table.MakeDocument(1, 1)), (Rows{{0, 0, 0}}));
  EXPECT_EQ(Read(*table.MakePublicationDocuments(1, 5)), (Rows{{1, 0, 3}}));
  // A publication that says it has fewer documents than the index found
  // gets no more rows than that.
  EXPECT_EQ(Read(*table.MakePublicationDocuments(0, 2)), (Rows{{0, 0, 2}, {0, 1, 2}}));
  EXPECT_EQ(table.MakeDocuments()->GetRowCount(), 251u);
  // Hits counted for a publication past the library's count are not shown.
  EXPECT_EQ(Read(*table.MakePublications(1)), (Rows{{0, 500, 0}}));

  const CSearchHitTable::SRankKeys noKeys;
  const auto ranked = table.MakeMostHits(10, noKeys);
  EXPECT_EQ(ranked->GetRowCount(), 10u);
  EXPECT_EQ(Read(*ranked)[0], std::make_tuple(1u, 0u, 3u));
  EXPECT_EQ(Read(*ranked)[1], std::make_tuple(0u, 0u, 2u));
  EXPECT_EQ(table.MakeMostHits(0xFFFF, noKeys)->GetRowCount(), 251u);
  // The earlier set keeps its rows after the table rebuilt its own.
  EXPECT_EQ(ranked->GetRowCount(), 10u);
}

TEST_F(SearchHitTableTest, HitsOfPublicationsPastTheIndexCountAreDropped) {
  CSearchHitTable table;
  const auto expression = AandB();
  // The index says it has one publication; the lists hold two.
  ASSERT_EQ(table.Walk(*expression, 1, 5, nullptr, nullptr, NewCondition(), 1),
            CSearchHitTable::EWalk::kFound);
  EXPECT_EQ(table.MakeDocuments()->GetRowCount(), 250u);
  EXPECT_EQ(Read(*table.MakePublications(5)), (Rows{{0, 500, 0}}));
  EXPECT_EQ(Read(*table.MakeDocument(3, 0)), (Rows{{0, 0, 0}}));
}

TEST_F(SearchHitTableTest, CancelledWalkLeavesTheTableEmpty) {
  CSearchHitTable table;
  const auto condition = NewCondition();
  const auto expression = AandB();
  // The unfiltered walk asks after every hundredth document.
  CCountingCancel afterFirstHundred(1);
  EXPECT_EQ(table.Walk(*expression, 2, 2, nullptr, &afterFirstHundred, condition, 1),
            CSearchHitTable::EWalk::kCancelled);
  EXPECT_EQ(afterFirstHundred.m_asked, 2);
  EXPECT_TRUE(table.GetRows().empty());
  EXPECT_TRUE(table.NeedsWalk(condition, 1, nullptr));
  EXPECT_EQ(table.GetPublicationHits(0), 0u);

  // Over a filter it asks before the first publication and after each row.
  CSortedDataFilter filter;
  filter.AddPublication(0);
  CCountingCancel afterThreeRows(3);
  EXPECT_EQ(table.Walk(*expression, 2, 2, &filter, &afterThreeRows, condition, 1),
            CSearchHitTable::EWalk::kCancelled);
  EXPECT_EQ(afterThreeRows.m_asked, 4);
  EXPECT_TRUE(table.GetRows().empty());

  CCountingCancel never(1 << 30);
  EXPECT_EQ(table.Walk(*expression, 2, 2, &filter, &never, condition, 1),
            CSearchHitTable::EWalk::kFound);
  EXPECT_FALSE(table.NeedsWalk(condition, 1, &filter));
  filter.AddDocument(1, 1);
  EXPECT_TRUE(table.NeedsWalk(condition, 1, &filter));
  EXPECT_TRUE(table.NeedsWalk(condition, 1, nullptr));
}

// Two words that take turns sentence by sentence, and meet only in the
// last document: at sentence scope the walk steps through every sentence
// before that hit, and still asks the callback as it goes; a cancel ends
// it with the table empty, and the same expression walks again in full.
TEST(SearchHitTableCancel, AWalkWithoutHitsIsAskedAsItStepsAndStops) {
  miniindex::CMiniIndexBuilder builder;
  builder.BeginPublication();
  for (int d = 0; d < 4; ++d) {
    builder.BeginDocument();
    for (int sentence = 0; sentence < 5000; ++sentence) {
      builder.AddSentence(u"a");
      builder.AddSentence(u"b");
    }
  }
  builder.BeginDocument();
  builder.AddSentence(u"a b");
  const std::unique_ptr<miniindex::CMiniIndex> index = builder.Build();
  ure::TExpressionPointer root(new ure::CAnd(4));
  root->AddExpression(Term(*index, u"a"));
  root->AddExpression(Term(*index, u"b"));
  root->SetScope(4);
  const Rows hit = {{0, 4, 2}};

  CSearchHitTable table;
  CCountingCancel never(1 << 30);
  ASSERT_EQ(table.Walk(*root, 1, 1, nullptr, &never, NewCondition(), 4),
            CSearchHitTable::EWalk::kFound);
  EXPECT_EQ(Read(*table.MakeDocuments()), hit);
  EXPECT_GT(never.m_asked, 1);

  CCountingCancel first(0);
  const auto condition = NewCondition();
  EXPECT_EQ(table.Walk(*root, 1, 1, nullptr, &first, condition, 4),
            CSearchHitTable::EWalk::kCancelled);
  EXPECT_EQ(first.m_asked, 1);
  EXPECT_TRUE(table.GetRows().empty());
  EXPECT_TRUE(table.NeedsWalk(condition, 4, nullptr));

  // Once the walk is over, its terms answer as before.
  ASSERT_EQ(table.Walk(*root, 1, 1, nullptr, nullptr, condition, 4),
            CSearchHitTable::EWalk::kFound);
  EXPECT_EQ(Read(*table.MakeDocuments()), hit);
}

TEST(SearchHitTableRanking, EqualHitsGoByYearThenByDateWithMissingKeysLast) {
  miniindex::CMiniIndexBuilder builder;
  for (int p = 0; p < 4; ++p) {
    builder.BeginPublication();
    for (int d = 0; d < 3; ++d) {
      builder.BeginDocument();
      builder.AddSentence(u"a");
    }
  }
  const std::unique_ptr<miniindex::CMiniIndex> index = builder.Build();
  CSearchHitTable table;
  const ure::TExpressionPointer term = Term(*index, u"a");
  ASSERT_EQ(table.Walk(*term, 4, 4, nullptr, nullptr, NewCondition(), 1),
            CSearchHitTable::EWalk::kFound);
  CSearchHitTable::SRankKeys keys;
  // Publications 1 and 3 have no card; 0 is of 1990, 2 of 2001.
  keys.year = [](uint32_t p) -> std::optional<uint32_t> {
    if (p == 0) return 1990;
    if (p == 2) return 2001;
    return std::nullopt;
  };
  // Document 0: month 3; document 1: unknown month (last in the year);
  // document 2: no date.
  keys.monthDay = [](uint32_t, uint32_t d) -> std::optional<std::pair<uint32_t, uint32_t>> {
    if (d == 0) return std::make_pair(3u, 5u);
    if (d == 1) return std::make_pair(0u, 0u);
    return std::nullopt;
  };
  EXPECT_EQ(Read(*table.MakeMostHits(0xFFFF, keys)), (Rows{{2, 1, 1},
                                                           {2, 0, 1},
                                                           {2, 2, 1},
                                                           {0, 1, 1},
                                                           {0, 0, 1},
                                                           {0, 2, 1},
                                                           {1, 1, 1},
                                                           {3, 1, 1},
                                                           {1, 0, 1},
                                                           {3, 0, 1},
                                                           {1, 2, 1},
                                                           {3, 2, 1}}));
}

}  // namespace searchhittable_test
