/*
 * Gives word and Bible verse lookups over a library index. CWordSet uses word numbers directly as
 * positions, while CVisibleWordSet exposes only the words its visible index lists and translates
 * each position to a word number before reading the word list. Its text searches run through
 * m_finder, which keeps the last selection as state, so a result must be read before the next
 * search. CBibleVerseSet gathers the indexed verses once, on construction, and searches that list
 * afterwards, but still asks the index for occurrence counts.
 */
#include "ure/search/wordsets.h"

#include <limits>
#include <stdexcept>

#include "fenkboimp/bible/ibibleinfo.h"
#include "ureformats/libraryindex/indexedbiblecitationinfoset.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "ureformats/libraryindex/visiblewordindex.h"

namespace ure {

namespace {

// Remembers where the last accepted spelling was found.
class CCleanedWordExistsNotifier : public IEntryCleaner::ICleanEnoughNotifier {
 public:
  explicit CCleanedWordExistsNotifier(fenk::IFENKStringSetSupplier& set) : m_set(set) {}
  bool IsCleanEnough(const fenk::CFENKString& entry) override {
    fenk::SelectStringSetMatches(entry, m_set);
    // Overwritten by each spelling tried, also by one that fails, so the position means something
    // only when the latest call returned true.
    m_position = m_set.GetLowestSelected();
    return m_set.IsMatchFound();
  }
  uint32_t GetPosition() const { return m_position; }

 private:
  fenk::IFENKStringSetSupplier& m_set;
  uint32_t m_position = 0;
};

}  // namespace

uint16_t CWordSet::GetLanguage() { return m_words.GetLanguage(); }

uint32_t CWordSet::GetCount() { return m_words.GetWordCount(); }

IWordSet::CIterator CWordSet::Find(const fenk::CFENKString& text, bool& exact) {
  return CIterator(*this, m_words.FindWord(text, exact));
}

IWordSet::CIterator CWordSet::FindWordNumber(uint32_t wordNumber) {
  // Positions and word numbers are the same here. A number past the list is cut to the count,
  // which is the end: with 500 words, 700 gives 500.
  return CIterator(*this, std::min(wordNumber, GetCount()));
}

bool CWordSet::FindCleaned(const fenk::CFENKString& text, IEntryCleaner& cleaner,
                           uint32_t& position) {
  return m_words.FindCleanedWord(text, cleaner, position);
}

bool CWordSet::FindPosition(const fenk::CFENKString& text, uint32_t& position) {
  bool exact = false;
  // Set on a miss too, so callers must look at the returned flag before taking the position for a
  // match.
  position = m_words.FindWord(text, exact);
  return exact;
}

uint32_t CWordSet::GetWordValue(const CIterator& word) {
  return m_words.GetCount(word.GetPosition());
}

fenk::CFENKString& CWordSet::GetWordText(fenk::CFENKString& text, uint32_t position) {
  text = m_words.GetWord(position);
  return text;
}

CVisibleWordlistStingFinder::CVisibleWordlistStingFinder(IIndexedWordInfoSet& words,
                                                         IVisibleWordIndex* visible)
    : fenk::CAbstractFENKStringSetSupplier(words.GetLanguage()),
      m_words(words),
      m_visible(visible) {}

// Without a visible index the whole word list counts as visible.
uint32_t CVisibleWordlistStingFinder::GetCount() {
  return m_visible != nullptr ? m_visible->GetCount() : m_words.GetWordCount();
}

void CVisibleWordlistStingFinder::GetEntry(uint32_t index, fenk::CFENKString& out) {
  // The index is a position among the visible words, so it is translated before the word list is
  // read.
  out = m_words.GetWord(GetWordNumber(index));
}

uint32_t CVisibleWordlistStingFinder::GetWordNumber(uint32_t position) {
  if (m_visible == nullptr) return position;
  // If the visible index lists words 3, 8 and 20, position 1 gives word 8.
  const uint64_t word = m_visible->GetPosition(position);
  // A number past the word list would otherwise read another word or be cut
  // to 32 bits.
  if (word >= m_words.GetWordCount()) {
    SG_THROW(CVisibleWordIndexDataFormatException,
             u"The visible word index names a word the word list does not have.");
  }
  return static_cast<uint32_t>(word);
}

CVisibleWordSet::CVisibleWordSet(IIndexedWordInfoSet& words, IVisibleWordIndex* visible)
    : m_words(words), m_visible(visible), m_finder(words, visible) {}

uint16_t CVisibleWordSet::GetLanguage() { return m_words.GetLanguage(); }

IWordSet::CIterator CVisibleWordSet::Find(const fenk::CFENKString& text, bool& exact) {
  // This call leaves its outcome in m_finder, so the two reads below must follow it with no other
  // search between.
  fenk::SelectStringSetMatches(text, m_finder);
  exact = m_finder.IsMatchFound();
  return CIterator(*this, m_finder.GetLowestSelected());
}

IWordSet::CIterator CVisibleWordSet::FindWordNumber(uint32_t wordNumber) {
  // Word numbers ascend with the position; a half-open search cannot step
  // below position 0.
  uint32_t low = 0;
  uint32_t high = GetCount();
  while (low < high) {
    // For visible words 3, 8, 20 and number 9: middle 1 holds 8, so low becomes 2; middle 2 holds
    // 20, so high becomes 2 and the search ends without a match.
    const uint32_t middle = low + (high - low) / 2;
    const uint32_t number = GetWordNumber(middle);
    if (number == wordNumber) return CIterator(*this, middle);
    if (number < wordNumber) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // A number that is not visible gives the end, not a neighbouring word as Find does.
  return End();
}

bool CVisibleWordSet::FindCleaned(const fenk::CFENKString& text, IEntryCleaner& cleaner,
                                  uint32_t& position) {
  CCleanedWordExistsNotifier notifier(m_finder);
  // On failure position keeps the caller's value, unlike in FindPosition, which writes it either
  // way.
  if (!cleaner.IsCleanEnough(text, notifier)) return false;
  position = notifier.GetPosition();
  return true;
}

bool CVisibleWordSet::FindPosition(const fenk::CFENKString& text, uint32_t& position) {
  fenk::SelectStringSetMatches(text, m_finder);
  position = m_finder.GetLowestSelected();
  return m_finder.IsMatchFound();
}

uint32_t CVisibleWordSet::GetWordValue(const CIterator& word) {
  // The word list keeps its values by word number; using the visible position directly would read
  // a different word's value.
  return m_words.GetCount(GetWordNumber(word.GetPosition()));
}

fenk::CFENKString& CVisibleWordSet::GetWordText(fenk::CFENKString& text, uint32_t position) {
  text = m_words.GetWord(GetWordNumber(position));
  return text;
}

bool CVisibleWordSet::GetVisiblePosition(uint32_t wordNumber, uint32_t& position) {
  // Without a visible index the word number itself comes back as the position, together with
  // false.
  position = wordNumber;
  if (m_visible == nullptr) return false;
  return m_visible->GetVisibleWord(wordNumber, position);
}

CBibleVerseSet::CBibleVerseSet(IIndexedBibleCitationInfoSet& citations,
                               const fenk::IBibleInfo& bible, uint16_t)
    : m_citations(citations) {
  // A citation holds one byte per number; a Bible with more books,
  // chapters or verses than that has none the index could name.
  constexpr uint32_t kMaxNumber = std::numeric_limits<uint8_t>::max() - 1;
  // The limit works out at 254, so the casts to uint8_t below lose nothing.
  const uint32_t books = std::min(bible.GetBookCount(), kMaxNumber);
  // The nested loops add citations in ascending book, chapter and verse order. Find's binary
  // search depends on that order, so it must survive changes here.
  for (uint32_t book = 1; book <= books; ++book) {
    const uint32_t chapters = std::min(bible.GetChapterCount(book), kMaxNumber);
    for (uint32_t chapter = 1; chapter <= chapters; ++chapter) {
      const uint32_t verses = std::min(bible.GetVerseCount(book, chapter), kMaxNumber);
      // Verses are asked for from 0, while books and chapters start at 1.
      for (uint32_t verse = 0; verse <= verses; ++verse) {
        uint64_t start = 0;
        uint64_t length = 0;
        // Only the existence of a list counts here; its start and length are not kept.
        if (m_citations.GetListRange(book, chapter, verse, start, length)) {
          m_verses.emplace_back(static_cast<uint8_t>(book), static_cast<uint8_t>(chapter),
                                static_cast<uint8_t>(verse));
        }
      }
    }
  }
}

bool CBibleVerseSet::IsBookIndexed(uint8_t book) { return m_citations.HasBook(book); }

bool CBibleVerseSet::IsChapterIndexed(uint8_t book, uint8_t chapter) {
  return m_citations.HasChapter(book, chapter);
}

bool CBibleVerseSet::IsVerseIndexed(uint8_t book, uint8_t chapter, uint8_t verse) {
  uint64_t start = 0;
  uint64_t length = 0;
  return m_citations.GetListRange(book, chapter, verse, start, length);
}

IBibleVerseSet::CIterator CBibleVerseSet::Find(const fenk::CBibleCitation& citation, bool& found) {
  found = false;
  uint32_t low = 0;
  uint32_t high = GetCount();
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (m_verses[middle] < citation) {
      low = middle + 1;
    } else {
      // A match does not end the search: high moves onto it, and the loop narrows down to the
      // first citation that does not sort before the one sought.
      if (m_verses[middle] == citation) found = true;
      high = middle;
    }
  }
  const uint32_t count = GetCount();
  // A citation beyond the last one yields the last position, not the end: with 10 verses, low 10
  // becomes 9. An empty set yields 0, which GetAt refuses by throwing.
  return CIterator(*this, low < count ? low : (count == 0 ? 0 : count - 1));
}

uint32_t CBibleVerseSet::GetOccurrenceCount(const CIterator& verse) {
  const fenk::CBibleCitation citation = GetAt(verse.GetPosition());
  // A citation without a verse is looked up under the largest 32-bit number in place of a verse
  // number.
  const uint32_t number = citation.GetStartVerse() == fenk::CBibleCitation::kNoVerse
                              ? std::numeric_limits<uint32_t>::max()
                              : citation.GetStartVerse();
  const sgutil::TMngPointer<IOccurrenceInfo> list =
      m_citations.GetOccurrences(citation.GetBook(), citation.GetStartChapter(), number);
  // No list for the verse counts as zero occurrences.
  return list.Get() != nullptr ? list->GetListTotal() : 0;
}

IBibleVerseSet::CIterator CBibleVerseSet::Last() {
  // The empty case is split off because GetCount() - 1 would wrap to the largest 32-bit number.
  return CIterator(*this, m_verses.empty() ? 0 : GetCount() - 1);
}

fenk::CBibleCitation CBibleVerseSet::GetAt(uint32_t position) {
  if (position >= m_verses.size()) throw std::out_of_range("invalid vector<T> subscript");
  return m_verses[position];
}

}  // namespace ure
