#pragma once
// IWordSet: the words a library index knows, in collation order, as
// positions 0 to GetCount() - 1. A set is read-only and used by one thread;
// it is borrowed from the librarian that made it, and iterators borrow the
// set.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "ure/search/internal/setiterator.h"

namespace ure {

class IEntryCleaner;

// A word of a set: its text and its number in the index's word list.
struct CWordSetEntry {
  fenk::CFENKString text;
  uint32_t wordNumber = 0;
};

class IWordSet {
 public:
  // A position of a set. Dereferencing reads the word at the position and
  // throws sgutil::CIteratorDereferenceException when the position is not
  // below the set's count.
  class CIterator : public internal::TSetIterator<CIterator, IWordSet> {
   public:
    using TSetIterator::TSetIterator;
    CWordSetEntry operator*() const;
  };

  virtual ~IWordSet() = default;

  virtual uint16_t GetLanguage() = 0;
  virtual uint32_t GetCount() = 0;
  virtual CIterator Begin() = 0;
  // The position GetCount().
  virtual CIterator End() = 0;
  // The first word that does not sort before the text; exact tells whether
  // it is the text. Never the end.
  virtual CIterator Find(const fenk::CFENKString& text, bool& exact) = 0;
  // The word of that number, or the end.
  virtual CIterator FindWordNumber(uint32_t wordNumber) = 0;
  // Looks the text up in the spellings the cleaner allows; true with the
  // position when one of them is a word of the set.
  virtual bool FindCleaned(const fenk::CFENKString& text, IEntryCleaner& cleaner,
                           uint32_t& position) = 0;
  // True with the position of the first match when the text is a word.
  virtual bool FindPosition(const fenk::CFENKString& text, uint32_t& position) = 0;
  // The index's per-word value of the iterator's word.
  virtual uint32_t GetWordValue(const CIterator& word) = 0;
  virtual fenk::CFENKString& GetWordText(fenk::CFENKString& text, uint32_t position) = 0;
  virtual uint32_t GetWordNumber(uint32_t position) = 0;
};

}  // namespace ure
