// The operators against a brute-force model: for every scope, the
// documents (publications at publication scope), counts and matched
// occurrences of expression trees, walked with the find operations, equal
// those that a direct look at the corpus's tokens gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "miniindex/miniindex.h"
#include "uresearch/adjacent.h"
#include "uresearch/and.h"
#include "uresearch/not.h"
#include "uresearch/null.h"
#include "uresearch/occurrenceutil.h"
#include "uresearch/or.h"
#include "uresearch/term.h"
#include "uresearch/xor.h"

namespace expressionoracle_test {

using ure::COccurrence;

enum class EKind { kTerm, kAnd, kOr, kXor, kNot, kPhrase };

struct SNode {
  EKind kind = EKind::kTerm;
  std::u16string word;
  std::vector<SNode> children;
};

SNode W(const char16_t* word) { return SNode{EKind::kTerm, word, {}}; }
SNode N(EKind kind, std::vector<SNode> children) { return SNode{kind, u"", std::move(children)}; }

std::string Describe(const SNode& node) {
  if (node.kind == EKind::kTerm) return std::string(node.word.begin(), node.word.end());
  static const char* const kNames[] = {"", "AND", "OR", "XOR", "NOT", "PHRASE"};
  std::string text = std::string(kNames[static_cast<int>(node.kind)]) + "(";
  for (size_t k = 0; k < node.children.size(); ++k)
    text += (k ? "," : "") + Describe(node.children[k]);
  return text + ")";
}

// A word's occurrences that count the moves of their cursor.
class CCountedOccurrences final : public ure::IOccurrenceInfo {
 public:
  CCountedOccurrences(sgutil::TMngPointer<ure::IOccurrenceInfo> list, uint64_t& moves)
      : m_list(std::move(list)), m_moves(moves) {}
  uint32_t GetListKind() const override { return m_list->GetListKind(); }
  bool IsAtEnd() const override { return m_list->IsAtEnd(); }
  bool First(COccurrence& out) override { return Count(), m_list->First(out); }
  bool NextPublication(COccurrence& out) override { return Count(), m_list->NextPublication(out); }
  bool NextDocument(COccurrence& out) override { return Count(), m_list->NextDocument(out); }
  bool Next(COccurrence& out) override { return Count(), m_list->Next(out); }
  bool Seek(const COccurrence& target, bool useEnd, bool& exact, COccurrence& out) override {
    Count();
    return m_list->Seek(target, useEnd, exact, out);
  }
  COccurrence& GetCurrent(COccurrence& out) const override { return m_list->GetCurrent(out); }
  uint32_t GetListTotal() override { return m_list->GetListTotal(); }
  uint32_t GetPublicationCount() override { return m_list->GetPublicationCount(); }
  uint32_t GetPublicationOccurrenceCount() override {
    return m_list->GetPublicationOccurrenceCount();
  }
  uint32_t GetPublicationDocumentCount() override { return m_list->GetPublicationDocumentCount(); }
  uint32_t GetDocumentOccurrenceCount() override { return m_list->GetDocumentOccurrenceCount(); }

 private:
  void Count() { ++m_moves; }
  sgutil::TMngPointer<ure::IOccurrenceInfo> m_list;
  uint64_t& m_moves;
};

// The tree's expression; with moves, its terms count their cursors' moves
// into it.
ure::TExpressionPointer Build(const SNode& node, miniindex::CMiniIndex& index,
                              uint64_t* moves = nullptr) {
  ure::TExpressionPointer expression;
  switch (node.kind) {
    case EKind::kTerm: {
      bool exact = false;
      const uint32_t word = index.GetWordCount() == 0 ? 0 : index.FindWord(node.word, exact);
      if (!exact) return ure::TExpressionPointer(new ure::CNull);
      sgutil::TMngPointer<ure::IOccurrenceInfo> list = index.GetOccurrences(word);
      if (moves != nullptr) list.Reset(new CCountedOccurrences(list, *moves));
      return ure::TExpressionPointer(new ure::CTerm(list, node.word));
    }
    case EKind::kAnd:
      expression = ure::TExpressionPointer(new ure::CAnd(3));
      break;
    case EKind::kOr:
      expression = ure::TExpressionPointer(new ure::COr(3));
      break;
    case EKind::kXor:
      expression = ure::TExpressionPointer(new ure::CXor(3));
      break;
    case EKind::kNot:
      expression = ure::TExpressionPointer(new ure::CNot(3));
      break;
    case EKind::kPhrase:
      expression = ure::TExpressionPointer(new ure::CAdjacent);
      break;
  }
  for (const SNode& child : node.children) {
    expression->AddExpression(Build(child, index, moves));
  }
  return expression;
}

// The model: a node's matched occurrences inside one unit of the scope.
class COracle {
 public:
  COracle(const std::vector<miniindex::SToken>& tokens, miniindex::CMiniIndex& index, int32_t scope)
      : m_tokens(tokens), m_scope(scope) {
    for (size_t k = 0; k < tokens.size(); ++k) {
      m_texts.push_back(index.GetWord(tokens[k].word));
      m_units[Unit(tokens[k].position)].push_back(k);
      m_places[Place(tokens[k].position)].push_back(k);
    }
  }

  // Per hit unit, grouped by document (by publication at publication
  // scope): the matched occurrences.
  std::map<std::pair<uint32_t, uint32_t>, std::vector<COccurrence>> Evaluate(const SNode& root) {
    std::map<std::pair<uint32_t, uint32_t>, std::vector<COccurrence>> hits;
    for (const auto& [unit, members] : m_units) {
      std::vector<COccurrence> matched;
      if (!Match(root, members, matched)) continue;
      auto& document = hits[{unit.publication, m_scope == 0 ? 0 : unit.document}];
      document.insert(document.end(), matched.begin(), matched.end());
    }
    return hits;
  }

 private:
  struct SOrder {
    bool operator()(const COccurrence& a, const COccurrence& b) const {
      return ure::CompareOccurrence(a, b) < 0;
    }
  };
  using Members = std::vector<size_t>;

  COccurrence Unit(COccurrence position) const {
    return ure::GetOccurrenceUtil(m_scope).Truncate(position);
  }
  static COccurrence Place(COccurrence position) {
    position.span1 = position.span2 = 0;
    return position;
  }

  // Where the phrase operand ends when it starts at the position: its
  // (last) word's occurrence; false when it does not start there.
  bool MatchAt(const SNode& node, const COccurrence& position, COccurrence& last) const {
    if (node.kind == EKind::kOr) {
      for (const SNode& child : node.children) {
        if (MatchAt(child, position, last)) return true;
      }
      return false;
    }
    if (node.kind == EKind::kPhrase) {
      COccurrence at = position;
      for (size_t k = 0; k < node.children.size(); ++k) {
        if (k > 0) at.word = ure::EndOf(last);
        if (!MatchAt(node.children[k], Place(at), last)) return false;
      }
      return true;
    }
    const auto found = m_places.find(Place(position));
    if (found == m_places.end()) return false;
    for (const size_t k : found->second) {
      if (m_texts[k] == node.word) {
        last = m_tokens[k].position;
        return true;
      }
    }
    return false;
  }

  // True when the node holds in the unit of the members; its matched
  // occurrences are appended.
  bool Match(const SNode& node, const Members& members, std::vector<COccurrence>& out) const {
    std::vector<std::vector<COccurrence>> parts(node.children.size());
    std::vector<bool> present(node.children.size());
    for (size_t k = 0; k < node.children.size() && node.kind != EKind::kPhrase; ++k)
      present[k] = Match(node.children[k], members, parts[k]);
    const auto all = [&] {
      for (const std::vector<COccurrence>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    };
    const long hits = std::count(present.begin(), present.end(), true);
    switch (node.kind) {
      case EKind::kTerm: {
        const size_t before = out.size();
        for (const size_t k : members) {
          if (m_texts[k] == node.word) out.push_back(m_tokens[k].position);
        }
        return out.size() > before;
      }
      case EKind::kAnd:
        if (hits != static_cast<long>(present.size())) return false;
        all();
        return true;
      case EKind::kOr:
        all();
        return hits > 0;
      case EKind::kXor:
        if (hits != 1) return false;
        all();
        return true;
      case EKind::kNot:
        if (!present[0] || hits > 1) return false;
        out.insert(out.end(), parts[0].begin(), parts[0].end());
        return true;
      case EKind::kPhrase: {
        // Each distinct first-word position whose sentence goes on with
        // the other operands, word after word.
        const size_t before = out.size();
        COccurrence previous = COccurrence::End();
        for (const size_t k : members) {
          const COccurrence& position = m_tokens[k].position;
          COccurrence last;
          if (!MatchAt(node, position, last)) continue;
          if (ure::CompareOccurrence(position, previous) == 0) continue;
          previous = position;
          COccurrence match = position;
          match.span1 = last.word + last.span1 - position.word;
          match.span2 = last.span2;
          out.push_back(match);
        }
        return out.size() > before;
      }
    }
    return false;
  }

  const std::vector<miniindex::SToken>& m_tokens;
  int32_t m_scope;
  std::vector<std::u16string> m_texts;
  std::map<COccurrence, Members, SOrder> m_units;
  std::map<COccurrence, Members, SOrder> m_places;
};

std::vector<COccurrence> Sorted(std::vector<COccurrence> occurrences) {
  std::sort(occurrences.begin(), occurrences.end(), [](const COccurrence& a, const COccurrence& b) {
    return ure::CompareOccurrence(a, b) < 0;
  });
  return occurrences;
}

// Walks the tree at the scope and compares every hit with the model.
void ExpectModel(miniindex::CMiniIndex& index, const SNode& root, int32_t scope) {
  SCOPED_TRACE(Describe(root) + " at scope " + std::to_string(scope));
  COracle oracle(index.GetTokens(), index, scope);
  const auto expected = oracle.Evaluate(root);
  ure::TExpressionPointer tree = Build(root, index);
  tree->SetScope(scope);
  // Operators report their hits at the start of the publication or
  // document; terms and phrases their first matched occurrence.
  const bool atUnitStart = root.kind != EKind::kTerm && root.kind != EKind::kPhrase;
  // The publications (documents) with their counts, found by the tree.
  const auto walk = [&](bool publications) {
    std::map<std::pair<uint32_t, uint32_t>, int32_t> found;
    COccurrence out;
    int32_t count = 0;
    const COccurrence start;
    bool hit = publications ? tree->FindFirstPublication(start, false, out, count)
                            : tree->FindFirstDocument(start, false, out, count);
    for (int guard = 0; hit && guard < 10000; ++guard) {
      const std::pair<uint32_t, uint32_t> key{out.publication, publications ? 0 : out.document};
      EXPECT_EQ(found.count(key), 0u) << "reported twice: " << key.first << "/" << key.second;
      found[key] += count;
      COccurrence unit = out;
      ure::GetOccurrenceUtil(publications ? 0 : 1).Truncate(unit);
      if (atUnitStart) {
        EXPECT_EQ(out, unit);
      }
      hit =
          publications ? tree->FindNextPublication(out, count) : tree->FindNextDocument(out, count);
    }
    return found;
  };
  std::map<std::pair<uint32_t, uint32_t>, int32_t> model;
  std::map<std::pair<uint32_t, uint32_t>, int32_t> publicationModel;
  for (const auto& [key, occurrences] : expected) {
    model[key] = static_cast<int32_t>(occurrences.size());
    publicationModel[{key.first, 0}] += static_cast<int32_t>(occurrences.size());
  }
  EXPECT_EQ(walk(scope == 0), model);
  if (scope == 0) return;
  // Publications too count the hits of the tree's own scope.
  EXPECT_EQ(walk(true), publicationModel);
  COccurrence out;
  int32_t count = 0;
  // A limited find in a document without hits finds nothing, even when
  // later documents have hits.
  std::map<std::pair<uint32_t, uint32_t>, int32_t> documents;
  for (const miniindex::SToken& token : index.GetTokens())
    documents[{token.position.publication, token.position.document}] = 0;
  for (const auto& [key, unused] : documents) {
    if (model.count(key) != 0) continue;
    const COccurrence document{key.first, key.second, 0, 0, 0, 0, 0, 0};
    ure::COccurrenceList list;
    EXPECT_FALSE(tree->FindFirstDocumentOccurrences(document, true, out, count, list));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(list.TakeFirst(out));
  }
  // The matched occurrences of each document, collected in position order.
  for (const auto& [key, occurrences] : expected) {
    SCOPED_TRACE("document " + std::to_string(key.first) + "/" + std::to_string(key.second));
    ure::COccurrenceList list;
    const COccurrence documentStart{key.first, key.second, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(tree->FindFirstDocumentOccurrences(documentStart, true, out, count, list));
    EXPECT_EQ(count, static_cast<int32_t>(occurrences.size()));
    std::vector<COccurrence> collected;
    COccurrence occurrence;
    while (list.TakeFirst(occurrence)) collected.push_back(occurrence);
    EXPECT_TRUE(std::is_sorted(
        collected.begin(), collected.end(),
        [](const COccurrence& a, const COccurrence& b) { return ure::ComparePosition(a, b) < 0; }));
    EXPECT_EQ(Sorted(collected), Sorted(occurrences));
  }
}

std::vector<SNode> Trees() {
  using enum EKind;
  return {
      W(u"a"),
      N(kAnd, {W(u"a"), W(u"b")}),
      N(kOr, {W(u"a"), W(u"b")}),
      N(kXor, {W(u"a"), W(u"b")}),
      N(kNot, {W(u"a"), W(u"b")}),
      N(kPhrase, {W(u"a"), W(u"b")}),
      N(kAnd, {W(u"a"), W(u"b"), W(u"c")}),
      N(kOr, {W(u"a"), W(u"a")}),
      N(kXor, {W(u"a"), W(u"b"), W(u"c")}),
      N(kNot, {W(u"a"), W(u"b"), W(u"c")}),
      N(kPhrase, {W(u"a"), W(u"b"), W(u"c")}),
      N(kPhrase, {N(kOr, {W(u"a"), W(u"x")}), W(u"b")}),
      // Two equal occurrences of the first operand start one phrase.
      N(kPhrase, {N(kOr, {W(u"a"), W(u"a")}), W(u"b")}),
      N(kPhrase, {W(u"a"), N(kPhrase, {W(u"b"), W(u"c")})}),
      N(kAnd, {W(u"a"), N(kOr, {W(u"b"), W(u"c")})}),
      N(kOr, {N(kAnd, {W(u"a"), W(u"b")}), W(u"x")}),
      N(kAnd, {N(kPhrase, {W(u"a"), W(u"b")}), W(u"c")}),
      N(kNot, {N(kOr, {W(u"a"), W(u"b")}), W(u"x")}),
      N(kXor, {N(kAnd, {W(u"a"), W(u"b")}), W(u"c")}),
      N(kAnd, {W(u"a"), W(u"missing")}),
      N(kNot, {W(u"a"), W(u"missing")}),
      // An OR under another operator walks its operands unit by unit, also
      // in the adjacent scope, whatever they are.
      N(kAnd, {W(u"a"), N(kOr, {W(u"b"), N(kXor, {W(u"c"), W(u"x")})})}),
      N(kNot, {N(kOr, {N(kAnd, {W(u"a"), W(u"b")}), N(kNot, {W(u"c"), W(u"x")})}), W(u"b")}),
      N(kAnd, {N(kOr, {N(kPhrase, {N(kOr, {W(u"a"), W(u"a")}), W(u"b")}), W(u"c")}), W(u"a")}),
  };
}

TEST(ExpressionOracle, SmallCorpusOverTwoPublications) {
  miniindex::CMiniIndexBuilder builder;
  builder.BeginPublication();
  builder.AddSentence(u"a b c");
  builder.AddSentence(u"b a");
  builder.BeginPublication();
  builder.AddSentence(u"a x b");
  const auto index = builder.Build();
  for (int32_t scope = 0; scope <= 5; ++scope) {
    for (const SNode& tree : Trees()) ExpectModel(*index, tree, scope);
  }
}

int Pick(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// Up to three publications of up to three documents, each down to
// sentences of one to five words out of a, b, c and x.
std::unique_ptr<miniindex::CMiniIndex> RandomCorpus(std::mt19937& random) {
  const auto pick = [&](int low, int high) { return Pick(random, low, high); };
  const char16_t* const words[] = {u"a", u"b", u"c", u"x"};
  miniindex::CMiniIndexBuilder builder;
  for (int p = pick(1, 3); p > 0; --p) {
    builder.BeginPublication();
    for (int d = pick(1, 3); d > 0; --d) {
      builder.BeginDocument();
      for (int s = pick(1, 2); s > 0; --s) {
        builder.BeginSection();
        for (int g = pick(1, 2); g > 0; --g) {
          builder.BeginParagraph();
          for (int t = pick(1, 3); t > 0; --t) {
            builder.BeginSentence();
            // Now and then a word that covers two positions, or one with
            // an extra length: the next word starts after both.
            for (int w = pick(1, 5); w > 0; --w) {
              builder.AddWord(words[pick(0, 3)], pick(0, 5) == 0 ? 2 : 1, pick(0, 5) == 0 ? 1 : 0);
            }
          }
        }
      }
    }
  }
  return builder.Build();
}

TEST(ExpressionOracle, RandomCorpora) {
  std::mt19937 random(20261212);
  for (int corpus = 0; corpus < 200; ++corpus) {
    SCOPED_TRACE("corpus " + std::to_string(corpus));
    const auto index = RandomCorpus(random);
    for (int32_t scope = 0; scope <= 5; ++scope) {
      for (const SNode& tree : Trees()) {
        ExpectModel(*index, tree, scope);
        if (HasFailure()) return;
      }
    }
  }
}

// A tree of operators over a, b, c, x and a missing word, up to the depth.
// Phrase operands are words, phrases or ORs of words.
SNode RandomTree(std::mt19937& random, int depth, bool phraseOperand = false) {
  const auto pick = [&](int low, int high) { return Pick(random, low, high); };
  const char16_t* const words[] = {u"a", u"b", u"c", u"x", u"missing"};
  const auto word = [&] { return W(words[pick(0, 4)]); };
  if (depth == 0 || pick(0, 2) == 0 || (phraseOperand && depth == 1)) return word();
  std::vector<SNode> children;
  if (phraseOperand && pick(0, 1) == 0) {
    for (int k = pick(1, 3); k > 0; --k) children.push_back(word());
    return N(EKind::kOr, std::move(children));
  }
  const EKind kind = phraseOperand ? EKind::kPhrase : static_cast<EKind>(pick(1, 5));
  for (int k = pick(kind == EKind::kNot ? 2 : 1, 3); k > 0; --k)
    children.push_back(RandomTree(random, depth - 1, phraseOperand || kind == EKind::kPhrase));
  return N(kind, std::move(children));
}

TEST(ExpressionOracle, RandomTrees) {
  std::mt19937 random(4242);
  for (int corpus = 0; corpus < 40; ++corpus) {
    SCOPED_TRACE("corpus " + std::to_string(corpus));
    const auto index = RandomCorpus(random);
    for (int t = 0; t < 10; ++t) {
      const SNode tree = RandomTree(random, 4);
      for (int32_t scope = 0; scope <= 5; ++scope) {
        ExpectModel(*index, tree, scope);
        if (HasFailure()) return;
      }
    }
  }
}

// Operators nested in one another, each over a word and the next: the
// innermost over a and b, every other over a and the one inside it, with
// the kinds taken in turn.
SNode Nested(const std::vector<EKind>& kinds, int depth) {
  SNode node = N(kinds[0], {W(u"a"), W(u"b")});
  for (int level = 1; level < depth; ++level) {
    node = N(kinds[level % kinds.size()], {W(u"a"), std::move(node)});
  }
  return node;
}

// A deeply nested query is evaluated with work that grows with a power of
// its depth, not exponentially: each operator moves its operands on
// without preparing every operator below them again, and the hits equal
// the model's.
TEST(ExpressionOracle, NestedOperatorsAreEvaluatedOnceAtEachLevel) {
  miniindex::CMiniIndexBuilder builder;
  for (int p = 0; p < 2; ++p) {
    builder.BeginPublication();
    for (int d = 0; d < 6; ++d) {
      builder.BeginDocument();
      builder.BeginSection();
      builder.BeginParagraph();
      builder.BeginSentence();
      for (const char16_t* word : {u"a", u"b", u"c", u"a", u"x"}) {
        if ((d + p) % 3 != 0 || word[0] != u'b') builder.AddWord(word, 1, 0);
      }
    }
  }
  const auto index = builder.Build();
  using enum EKind;
  const std::vector<std::vector<EKind>> chains = {
      {kXor}, {kNot}, {kAnd, kOr}, {kOr, kAnd}, {kXor, kNot, kOr}};
  for (const std::vector<EKind>& kinds : chains) {
    for (const int32_t scope : {1, 3, 5}) {
      const auto moves = [&](int depth) {
        uint64_t counted = 0;
        ure::TExpressionPointer tree = Build(Nested(kinds, depth), *index, &counted);
        tree->SetScope(scope);
        COccurrence out;
        int32_t count = 0;
        for (bool hit = tree->FindFirstDocument(COccurrence(), false, out, count); hit;
             hit = tree->FindNextDocument(out, count)) {
        }
        return counted;
      };
      const uint64_t shallow = moves(16);
      const uint64_t deep = moves(32);
      SCOPED_TRACE(Describe(Nested(kinds, 2)) + " at scope " + std::to_string(scope) + ": " +
                   std::to_string(shallow) + " moves at depth 16, " + std::to_string(deep) +
                   " at 32");
      // Twice as deep, at most eight times the moves.
      EXPECT_LE(deep, 8 * shallow);
      ExpectModel(*index, Nested(kinds, 64), scope);
    }
  }
}

}  // namespace expressionoracle_test
