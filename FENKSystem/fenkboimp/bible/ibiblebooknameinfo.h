#pragma once
// IBibleBookNameInfo: the names of the Bible books in one language: several
// written forms of each book, chosen by a name kind, and the book that a
// written form names. One object per session, version and language, owned
// by the session's FENK configuration; read-only once built and used from
// any thread.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class IBibleBookNameInfo {
 public:
  virtual ~IBibleBookNameInfo() = default;

  // Empties name, then puts the book's form of that kind in it: true when
  // the book has a non-empty form of the kind. Kinds 3, 4, 5 name a book in
  // a citation within one chapter (full, abbreviated, short), 6, 7, 8 one
  // across chapters, 1 and 2 the abbreviated and short forms, any other
  // the first form. Book 0 or past the version's last book throws
  // CBibleBookInvalidNumberException.
  virtual bool GetBookName(uint32_t book, uint32_t kind, CFENKString& name) const = 0;
  // The book that the written form names, compared without case in the
  // language; 0 when no book has that form.
  virtual uint32_t GetBookNumber(const CFENKString& name) const = 0;
  // The length in codes of the longest form known.
  virtual uint32_t GetMaxNameLength() const = 0;
};

}  // namespace fenk
