#pragma once
// CMiniWordbreakIndex: a mini index seen as the word-break builder's index,
// with a chosen set of composite words (or every word composite), for the
// tests, benchmarks and fuzz targets of the word break. It counts the
// character look-ups, so a build answered from the phrase cache shows as
// one that made none. Owns the mini index.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "miniindex/miniindex.h"
#include "ureformats/libraryindex/indexedcompositewordtable.h"
#include "uresearch/wordbreak/booleanwordbreak.h"

namespace miniindex {

class CMiniWordbreakIndex final : public ure::IWordbreakIndex,
                                  public ure::IIndexedCompositeWordTable {
 public:
  // The composite words given that are in the word list count as composite;
  // with allComposite every word does.
  explicit CMiniWordbreakIndex(std::unique_ptr<CMiniIndex> index,
                               const std::set<std::u16string>& composites = {},
                               bool allComposite = false)
      : m_index(std::move(index)), m_allComposite(allComposite) {
    for (const std::u16string& word : composites) {
      uint32_t number = 0;
      if (m_index->FindExactWord(fenk::CFENKString(word), number)) m_composites.insert(number);
    }
  }

  ure::IIndexedWordInfoSet& GetWordInfoSet() override { return *m_index; }
  ure::IIndexedWordCharacterLengthTable& GetWordCharacterLengthTable() override { return *m_index; }
  ure::IIndexedCompositeWordTable& GetCompositeWordTable() override { return *this; }
  sgutil::TMngPointer<ure::IIndexedCharacterInfo> GetCharacterOccurrences(
      const fenk::CFENKString& character) override {
    ++m_characterRequests;
    return m_index->GetCharacterInfo(character);
  }

  uint32_t GetWordCount() const override { return m_index->GetWordCount(); }
  bool IsComposite(uint32_t word) const override {
    return m_allComposite || m_composites.count(word) > 0;
  }

  CMiniIndex& Mini() { return *m_index; }
  int GetCharacterRequests() const { return m_characterRequests; }

 private:
  std::unique_ptr<CMiniIndex> m_index;
  std::set<uint32_t> m_composites;
  bool m_allComposite;
  int m_characterRequests = 0;
};

}  // namespace miniindex
