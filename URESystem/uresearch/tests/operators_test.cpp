// What the brute-force model does not show: texts, unsupported operations,
// the limited flag, hit positions, and the word-by-word steps of OR.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "miniindex/miniindex.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"
#include "uresearch/adjacent.h"
#include "uresearch/and.h"
#include "uresearch/not.h"
#include "uresearch/null.h"
#include "uresearch/or.h"
#include "uresearch/searchterminvalidexception.h"
#include "uresearch/term.h"
#include "uresearch/xor.h"

namespace operators_test {

using ure::COccurrence;
using ure::TExpressionPointer;

class OperatorsTest : public testing::Test {
 protected:
  // Document 0 is "x y"; document 1 has the sentences "a b" and "b a a". The counts and positions
  // expected below follow from this text.
  void SetUp() override { Index({{u"x y"}, {u"a b", u"b a a"}}); }

  // One publication of documents, each of sentences.
  void Index(std::initializer_list<std::initializer_list<const char16_t*>> documents) {
    // All documents go into a single publication, which is why the expected positions have
    // publication 0 throughout.
    miniindex::CMiniIndexBuilder builder;
    builder.BeginPublication();
    for (const auto& sentences : documents) {
      builder.BeginDocument();
      for (const char16_t* sentence : sentences) builder.AddSentence(sentence);
    }
    // A second call replaces the index from SetUp, so a test that indexes its own text has to do
    // so before it makes any terms.
    m_index = builder.Build();
  }

  // The cursor supplies the positions, while the word passed along is the text that GetText shows.
  TExpressionPointer Term(const std::u16string& word) {
    return TExpressionPointer(
        new ure::CTerm(m_index->GetOccurrences(m_index->WordNumber(word)), word));
  }
  // Operator is named by the caller and the constructor arguments are deduced, so CAdjacent can be
  // made with none and the others with their limit.
  template <class Operator, class... Arguments>
  TExpressionPointer Make(std::initializer_list<TExpressionPointer> operands,
                          Arguments... arguments) {
    TExpressionPointer node(new Operator(arguments...));
    for (const TExpressionPointer& operand : operands) node->AddExpression(operand);
    return node;
  }

  std::unique_ptr<miniindex::CMiniIndex> m_index;
};

// "source:line operation" of the not-supported exception the call throws;
// empty when it throws none.
template <class Call>
std::u16string NotSupported(Call&& call) {
  // Only the not-supported exception is caught; any other leaves the function and fails the test.
  try {
    call();
  } catch (const sgutil::CNotSupportedException& e) {
    const std::u16string message = e.GetMessage();
    const std::u16string lead = u"A Not-supported exception occurred for ";
    // The lead is cut off by its length, without comparing its text, and the rest is taken up to
    // the first line break. If there is no line break, the count is still large enough for substr
    // to take everything that remains.
    return e.GetSourceFile() + u":" + platform::FromUtf8(std::to_string(e.GetLine())) + u" " +
           message.substr(lead.size(), message.find(u"\r\n") - lead.size());
  }
  return u"";
}

TEST_F(OperatorsTest, TextsFrameTheirOperands) {
  const std::u16string a = u"a";
  const std::u16string b = u"b";
  const std::u16string x = u"x";
  const char16_t open = 2123, close = 2124, blank = 0xFB61;
  // The limit passed to the constructor leaves no trace in the text.
  EXPECT_EQ(Make<ure::CAnd>({Term(a), Term(b)}, 3)->GetText(),
            std::u16string{open} + a + blank + char16_t{2112} + blank + b + close);
  EXPECT_EQ(Make<ure::COr>({Term(a), Term(b)}, 3)->GetText(),
            std::u16string{open} + a + blank + char16_t{535} + blank + b + close);
  EXPECT_EQ(Make<ure::CXor>({Term(a), Term(b)}, 3)->GetText(),
            std::u16string{open} + a + blank + char16_t{2300} + blank + b + close);
  // A phrase uses the same sign at both ends and puts only one blank between its operands.
  EXPECT_EQ(Make<ure::CAdjacent>({Term(a), Term(b)})->GetText(),
            std::u16string{2162} + a + blank + b + char16_t{2162});
  const std::u16string without = std::u16string{blank} + char16_t{2112} + char16_t{2120} + blank;
  EXPECT_EQ(Make<ure::CNot>({Term(a), Term(b)}, 3)->GetText(),
            std::u16string{open} + a + without + b + close);
  // The excluded union is framed twice: by its OR and by the NOT.
  EXPECT_EQ(Make<ure::CNot>({Term(a), Term(b), Term(x)}, 3)->GetText(),
            std::u16string{open} + a + without + open + open + b + blank + char16_t{535} + blank +
                x + close + close + close);
  EXPECT_EQ(TExpressionPointer(new ure::CNull)->GetText(), u"");
}

TEST_F(OperatorsTest, UnsupportedOperationsThrowTheirTexts) {
  struct SCase {
    TExpressionPointer node;
    const char16_t* resolveWord;
    const char16_t* resolveNextWord;
  };
  // The source name and line carried by the exception are compared as well, so changing what an
  // operator reports means changing this table. The space at the end of each text belongs to the
  // message.
  const SCase cases[] = {
      {Make<ure::CAnd>({Term(u"a")}, 3), u"and:310 CAnd::ResolveWord ",
       u"and:323 CAnd::ResolveNextWord "},
      {Make<ure::CNot>({Term(u"a"), Term(u"b")}, 3), u"not:306 CNot::ResolveWord ",
       u"not:319 CNot::ResolveNextWord "},
      {Make<ure::CXor>({Term(u"a")}, 3), u"xor:299 CXor::ResolveWord ",
       u"xor:312 CXor::ResolveNextWord "},
  };
  for (const SCase& c : cases) {
    COccurrence out;
    bool exact = false;
    EXPECT_EQ(NotSupported([&] { c.node->ResolveWord(COccurrence{}, false, exact, out); }),
              c.resolveWord);
    EXPECT_EQ(NotSupported([&] { c.node->ResolveNextWord(out); }), c.resolveNextWord);
  }
  // Terms and the null expression are leaves: they refuse operands by throwing, not by ignoring
  // them.
  EXPECT_EQ(NotSupported([&] { Term(u"a")->AddExpression(Term(u"b")); }),
            u"term:356 CTerm::AddExpression");
  EXPECT_EQ(NotSupported([&] { TExpressionPointer(new ure::CNull)->AddExpression(Term(u"b")); }),
            u"null:282 CNull::AddExpression");
  // AND inside a phrase makes the phrase search throw.
  const TExpressionPointer phrase =
      Make<ure::CAdjacent>({Term(u"a"), Make<ure::CAnd>({Term(u"b")}, 3)});
  int32_t count = 0;
  COccurrence out;
  EXPECT_THROW(phrase->FindFirstDocument(COccurrence{}, false, out, count),
               sgutil::CNotSupportedException);
}

TEST_F(OperatorsTest, LimitedFindStaysInTheStartsDocument) {
  // Document 0 has no a and b; document 1 has them.
  const TExpressionPointer both = Make<ure::CAnd>({Term(u"a"), Term(u"b")}, 4);
  // Scope 4 is the sentence, so a and b have to meet within one sentence. Both sentences of
  // document 1 qualify.
  both->SetScope(4);
  ure::COccurrenceList list;
  COccurrence out;
  int32_t count = 0;
  // The start lies in document 0, which is "x y". With the limited flag the search ends there, and
  // both the count and the list stay empty.
  EXPECT_FALSE(both->FindFirstDocumentOccurrences(COccurrence{}, true, out, count, list));
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(list.TakeFirst(out));
  // Unlimited, the search runs on to document 1; the hit is reported at the
  // document's start, with both sentences' occurrences counted.
  ASSERT_TRUE(both->FindFirstDocument(COccurrence{}, false, out, count));
  EXPECT_EQ(out, (COccurrence{0, 1, 0, 0, 0, 0, 0, 0}));
  // "a b" gives two occurrences and "b a a" three.
  EXPECT_EQ(count, 5);
  EXPECT_FALSE(both->FindNextDocument(out, count));
}

TEST_F(OperatorsTest, OrStepsWordByWordThroughMergedOccurrences) {
  // a is at words 0 (sentence 0), 1 and 2 (sentence 1); b at 1 and 0.
  const TExpressionPointer either = Make<ure::COr>({Term(u"a"), Term(u"b"), Term(u"a")}, 3);
  const COccurrence start{0, 1, 0, 0, 0, 0, 0, 0};
  // Prepare comes before the word steps: it brings the operands to the start, here document 1, and
  // kWordByWordLimit asks for single occurrences to be resolved.
  ASSERT_TRUE(either->Prepare(start, false, ure::kWordByWordLimit));
  COccurrence out;
  bool exact = false;
  COccurrence target{0, 1, 0, 0, 0, 1, 0, 0};
  ASSERT_TRUE(either->ResolveWord(target, false, exact, out));
  EXPECT_TRUE(exact);
  EXPECT_EQ(out.word, 1u);
  // Sentence 0 has only words 0 and 1, so the answer is the next occurrence in order, the b at
  // word 0 of sentence 1, and it is not exact.
  target.word = 2;
  ASSERT_TRUE(either->ResolveWord(target, false, exact, out));
  EXPECT_FALSE(exact);
  EXPECT_EQ(out.sentence, 1u);
  EXPECT_EQ(out.word, 0u);
  // Then every occurrence in order; the word given twice comes twice.
  std::vector<std::pair<uint32_t, uint32_t>> steps;
  while (either->ResolveNextWord(out)) steps.emplace_back(out.sentence, out.word);
  // The b at word 0 of sentence 1 was already handed out by ResolveWord. What remains is a at
  // words 1 and 2, each once for either of the two terms.
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{1, 1}, {1, 1}, {1, 2}, {1, 2}};
  EXPECT_EQ(steps, expected);
}

TEST_F(OperatorsTest, OrAtItsOwnLimitReportsOneUnitPerCall) {
  const TExpressionPointer either = Make<ure::COr>({Term(u"a"), Term(u"x")}, 1);
  either->SetScope(1);
  COccurrence out;
  int32_t count = 0;
  ASSERT_TRUE(either->FindFirstDocument(COccurrence{}, false, out, count));
  EXPECT_EQ(out.document, 0u);
  // Document 0 matches through its single x; document 1 matches through a, once in its first
  // sentence and twice in its second, hence 3 below.
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(either->FindNextDocument(out, count));
  EXPECT_EQ(out.document, 1u);
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(either->FindNextDocument(out, count));
}

TEST(SearchTermInvalidException, CarriesTheQueryAndTheRange) {
  // The range is given as start and length but read back as start and end: 2 and 2 give the end 4,
  // just behind "b*".
  const ure::CSearchTermInvalidException e(u"a b*", 2, 2, u"Wildcard is missing.", u"parser", 7);
  EXPECT_EQ(e.GetText(), u"a b*");
  EXPECT_EQ(e.GetStart(), 2);
  EXPECT_EQ(e.GetEnd(), 4);
  EXPECT_NE(e.GetMessage().find(u"Wildcard is missing."), std::u16string::npos);
}

TEST_F(OperatorsTest, HitPositionsLimitsAndRepositioning) {
  // Document 0 has none of the hits; document 1 has all of them.
  Index({{u"x y"}, {u"a b", u"b a a", u"a c"}});
  // The node arrives empty and gets its terms in the order given, which matters for NOT and for
  // the phrase. Scope 4 then makes the sentence the unit of every case.
  const auto make = [&](TExpressionPointer node, std::initializer_list<const char16_t*> words) {
    for (const char16_t* word : words) node->AddExpression(Term(word));
    node->SetScope(4);
    return node;
  };
  const COccurrence document0{0, 0, 0, 0, 0, 0, 0, 0};
  const COccurrence document1{0, 1, 0, 0, 0, 0, 0, 0};
  struct SCase {
    TExpressionPointer node;
    int32_t count;
    // Operators report the document's start, a phrase its first match.
    COccurrence first;
  };
  // By sentence, AND takes "a b" and "b a a", 2 + 3 = 5. OR adds the a of "a c" for 6. XOR and NOT
  // keep only "a c", where b is absent, so 1. The phrase "b a" matches once, at words 0 and 1 of
  // sentence 1, with an extent of 2.
  const SCase cases[] = {
      {make(TExpressionPointer(new ure::CAnd(3)), {u"a", u"b"}), 5, document1},
      {make(TExpressionPointer(new ure::COr(3)), {u"a", u"b"}), 6, document1},
      {make(TExpressionPointer(new ure::CXor(3)), {u"a", u"b"}), 1, document1},
      {make(TExpressionPointer(new ure::CNot(3)), {u"a", u"b"}), 1, document1},
      {make(TExpressionPointer(new ure::CAdjacent), {u"b", u"a"}), 1, {0, 1, 0, 0, 1, 0, 2, 0}},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE("case " + std::to_string(k));
    const SCase& c = cases[k];
    COccurrence out;
    int32_t count = 0;
    for (int round = 0; round < 2; ++round) {
      // Again from the start once the cursors are exhausted.
      ASSERT_TRUE(c.node->FindFirstDocument(document0, false, out, count));
      EXPECT_EQ(out, c.first);
      EXPECT_EQ(count, c.count);
      EXPECT_FALSE(c.node->FindNextDocument(out, count));
      // A failed search sets the count to 0 and does not leave the previous hit's number in it.
      EXPECT_EQ(count, 0);
    }
    // The sole publication has its hits in document 1 alone, so the count for the publication
    // equals the count for the document.
    ASSERT_TRUE(c.node->FindFirstPublication(document0, false, out, count));
    EXPECT_EQ(count, c.count);
    ure::COccurrenceList list;
    // Limited to document 0 nothing is found, although the same start without the flag reached
    // document 1 above. The list has to stay empty, or the tally below would be wrong.
    EXPECT_FALSE(c.node->FindFirstDocumentOccurrences(document0, true, out, count, list));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(list.TakeFirst(out));
    ASSERT_TRUE(c.node->FindFirstDocumentOccurrences(document1, true, out, count, list));
    EXPECT_EQ(count, c.count);
    int32_t listed = 0;
    while (list.TakeFirst(out)) ++listed;
    // The list receives one entry for each counted occurrence, and a phrase match is a single
    // entry, not one per word.
    EXPECT_EQ(listed, c.count);
  }
}

}  // namespace operators_test
