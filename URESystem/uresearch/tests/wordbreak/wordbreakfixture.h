#pragma once
// What the word-break tests share: a word-break index over a mini index
// with a chosen set of composite words, which counts the character look-ups
// (a build answered from the phrase cache makes none); callbacks and
// assistants; run records; and the text of an expression in a short form:
// an OR "(a|b)", a phrase "[a b]", a word its text.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "miniindex/miniindex.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ureformats/libraryindex/indexedcompositewordtable.h"
#include "uresearch/wordbreak/booleanwordbreak.h"

namespace wordbreaktest {

class CTestWordbreakIndex final : public ure::IWordbreakIndex,
                                  public ure::IIndexedCompositeWordTable {
 public:
  CTestWordbreakIndex(std::unique_ptr<miniindex::CMiniIndex> index,
                      const std::set<std::u16string>& composites = {})
      : m_index(std::move(index)) {
    for (const std::u16string& word : composites) {
      uint32_t number = 0;
      if (m_index->FindExactWord(fenk::CFENKString(word), number)) m_composites.insert(number);
    }
  }

  ure::IIndexedWordInfoSet& GetWordInfoSet() override { return *m_index; }
  ure::IIndexedWordCharacterLengthTable& GetWordCharacterLengthTable() override {
    return *m_index;
  }
  ure::IIndexedCompositeWordTable& GetCompositeWordTable() override { return *this; }
  sgutil::TMngPointer<ure::IIndexedCharacterInfo> GetCharacterOccurrences(
      const fenk::CFENKString& character) override {
    ++m_characterRequests;
    return m_index->GetCharacterInfo(character);
  }

  uint32_t GetWordCount() const override { return m_index->GetWordCount(); }
  bool IsComposite(uint32_t word) const override { return m_composites.count(word) > 0; }

  miniindex::CMiniIndex& Mini() { return *m_index; }
  int GetCharacterRequests() const { return m_characterRequests; }

 private:
  std::unique_ptr<miniindex::CMiniIndex> m_index;
  std::set<uint32_t> m_composites;
  int m_characterRequests = 0;
};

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
