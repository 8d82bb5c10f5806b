#pragma once
// The library's word lists as the librarian hands them out: every indexed
// word (CWordSet), the words that word lists may show (CVisibleWordSet),
// and the Bible verses the index cites (CBibleVerseSet). Each borrows the
// index readers it is built over, which the librarian keeps alive; texts
// are read from them on demand. A set is used by one thread at a time:
// the readers and the visible set's finder keep state between calls.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstringsetsupplier.h"
#include "ure/search/ibibleverseset.h"
#include "ure/search/iwordset.h"

namespace fenk {
class IBibleInfo;
}

namespace ure {

class IIndexedWordInfoSet;
class IIndexedBibleCitationInfoSet;
class IVisibleWordIndex;

class CWordSet : public IWordSet {
 public:
  explicit CWordSet(IIndexedWordInfoSet& words) : m_words(words) {}

  uint16_t GetLanguage() override;
  uint32_t GetCount() override;
  CIterator Begin() override { return CIterator(*this, 0); }
  CIterator End() override { return CIterator(*this, GetCount()); }
  CIterator Find(const fenk::CFENKString& text, bool& exact) override;
  CIterator FindWordNumber(uint32_t wordNumber) override;
  bool FindCleaned(const fenk::CFENKString& text, IEntryCleaner& cleaner,
                   uint32_t& position) override;
  bool FindPosition(const fenk::CFENKString& text, uint32_t& position) override;
  uint32_t GetWordValue(const CIterator& word) override;
  fenk::CFENKString& GetWordText(fenk::CFENKString& text, uint32_t position) override;
  uint32_t GetWordNumber(uint32_t position) override { return position; }

 private:
  IIndexedWordInfoSet& m_words;
};

// The visible words as a sorted string set for the find-as-you-type
// searches: entry i is the text of the word at visible position i.
class CVisibleWordlistStingFinder : public fenk::CAbstractFENKStringSetSupplier {
 public:
  CVisibleWordlistStingFinder(IIndexedWordInfoSet& words, IVisibleWordIndex* visible);

  uint32_t GetCount() override;
  void GetEntry(uint32_t index, fenk::CFENKString& out) override;
  // The word number at a visible position. Throws
  // CVisibleWordIndexDataFormatException when the index names a word the
  // word list does not have.
  uint32_t GetWordNumber(uint32_t position);

 private:
  IIndexedWordInfoSet& m_words;
  IVisibleWordIndex* m_visible;
};

class CVisibleWordSet : public IWordSet {
 public:
  // Without a visible word index every word is visible.
  CVisibleWordSet(IIndexedWordInfoSet& words, IVisibleWordIndex* visible);

  uint16_t GetLanguage() override;
  uint32_t GetCount() override { return m_finder.GetCount(); }
  CIterator Begin() override { return CIterator(*this, 0); }
  CIterator End() override { return CIterator(*this, GetCount()); }
  // The finder's lowest selected entry; exact is its match flag.
  CIterator Find(const fenk::CFENKString& text, bool& exact) override;
  CIterator FindWordNumber(uint32_t wordNumber) override;
  bool FindCleaned(const fenk::CFENKString& text, IEntryCleaner& cleaner,
                   uint32_t& position) override;
  bool FindPosition(const fenk::CFENKString& text, uint32_t& position) override;
  uint32_t GetWordValue(const CIterator& word) override;
  fenk::CFENKString& GetWordText(fenk::CFENKString& text, uint32_t position) override;
  uint32_t GetWordNumber(uint32_t position) override { return m_finder.GetWordNumber(position); }

  // The visible position of a word number; false when the word is not
  // visible or there is no visible word index (position then stays the
  // word number).
  bool GetVisiblePosition(uint32_t wordNumber, uint32_t& position);

 private:
  IIndexedWordInfoSet& m_words;
  IVisibleWordIndex* m_visible;
  CVisibleWordlistStingFinder m_finder;
};

class CBibleVerseSet : public IBibleVerseSet {
 public:
  // Probes every verse of the Bible (verse 0 of every chapter included)
  // once; the language is not used.
  CBibleVerseSet(IIndexedBibleCitationInfoSet& citations, const fenk::IBibleInfo& bible,
                 uint16_t language);

  bool IsBookIndexed(uint8_t book) override;
  bool IsChapterIndexed(uint8_t book, uint8_t chapter) override;
  bool IsVerseIndexed(uint8_t book, uint8_t chapter, uint8_t verse) override;
  uint32_t GetCount() override { return static_cast<uint32_t>(m_verses.size()); }
  CIterator Find(const fenk::CBibleCitation& citation, bool& found) override;
  uint32_t GetOccurrenceCount(const CIterator& verse) override;
  CIterator Begin() override { return CIterator(*this, 0); }
  CIterator Last() override;
  fenk::CBibleCitation GetAt(uint32_t position) override;

 private:
  IIndexedBibleCitationInfoSet& m_citations;
  std::vector<fenk::CBibleCitation> m_verses;
};

}  // namespace ure
