#pragma once
// What the word-break tests share: callbacks and assistants; run records;
// and the text of an expression in a short form: an OR "(a|b)", a phrase
// "[a b]", a word its text.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "miniindex/miniindex.h"
#include "miniindex/miniwordbreakindex.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/isearchcancelledcallback.h"
#include "uresearch/wordbreak/booleanwordbreak.h"

namespace wordbreaktest {

using CTestWordbreakIndex = miniindex::CMiniWordbreakIndex;

class CNeverCancelled final : public ure::ISearchCancelledCallback {
 public:
  bool IsCancelled() override { return false; }
};

// Answers Decide and AcceptUnknownWord as set, and records the ranges it
// was asked about.
class CTestAssistant final : public ure::IConditionClauseParser::IParserAssistant {
 public:
  CTestAssistant(bool decide, bool acceptUnknown) : m_decide(decide), m_accept(acceptUnknown) {}
  bool AcceptUnindexedCitation(const fenk::CFENKString&, int32_t, int32_t,
                               const std::vector<fenk::CBibleCitation>&, int32_t&) override {
    return false;
  }
  bool AcceptUnknownWord(const fenk::CFENKString&, int32_t position, int32_t length,
                         int32_t&) override {
    unknown.emplace_back(position, length);
    return m_accept;
  }
  bool Decide(const fenk::CFENKString&, int32_t, int32_t, int32_t&) override { return m_decide; }

  std::vector<std::pair<int32_t, int32_t>> unknown;

 private:
  bool m_decide;
  bool m_accept;
};

// The records of a query typed as text: letters make words, ' ' a
// separator, '*' and '?' the wildcards, '#n' the word id n.
std::vector<ure::SWordbreakRecord> Records(const std::u16string& query);

// The expression in short form, its words in their texts.
std::string Show(ure::IExpression& expression);

// The splits an expression stands for, each as its words joined by '+'.
std::set<std::string> Splits(ure::IExpression& expression);

std::string Narrow(const std::u16string& text);

}  // namespace wordbreaktest
