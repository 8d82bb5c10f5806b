#pragma once
// IBibleVerseSet: the Bible verses (book, chapter, verse) that occur in a
// library index, in ascending order, as positions 0 to GetCount() - 1. A set
// is read-only and used by one thread; it is borrowed from the librarian
// that made it, and iterators borrow the set.

#include <cstdint>

#include "fenkboimp/bible/biblecitation.h"
#include "ure/search/internal/setiterator.h"

namespace ure {

class IBibleVerseSet {
 public:
  // A position of a set. Dereferencing reads the verse at the position and
  // throws sgutil::CIteratorDereferenceException when the position is not
  // below the set's count.
  class CIterator : public internal::TSetIterator<CIterator, IBibleVerseSet> {
   public:
    using TSetIterator::TSetIterator;
    fenk::CBibleCitation operator*() const;
  };

  virtual ~IBibleVerseSet() = default;

  virtual bool IsBookIndexed(uint8_t book) = 0;
  virtual bool IsChapterIndexed(uint8_t book, uint8_t chapter) = 0;
  virtual bool IsVerseIndexed(uint8_t book, uint8_t chapter, uint8_t verse) = 0;
  virtual uint32_t GetCount() = 0;
  // The first verse that does not sort before the citation; found tells
  // whether the citation itself was met. Never past the last verse.
  virtual CIterator Find(const fenk::CBibleCitation& citation, bool& found) = 0;
  // How often the iterator's verse occurs in the library index.
  virtual uint32_t GetOccurrenceCount(const CIterator& verse) = 0;
  virtual CIterator Begin() = 0;
  // The last verse; position 0 for an empty set.
  virtual CIterator Last() = 0;
  // Throws std::out_of_range for a position not below the count.
  virtual fenk::CBibleCitation GetAt(uint32_t position) = 0;
};

}  // namespace ure
