#pragma once
// IBibleBookPrefaceInfo: the preface text of every Bible book in one
// language. One object per session, version and language, owned by the
// session's FENK configuration; read-only once built and used from any
// thread.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class IBibleBookPrefaceInfo {
 public:
  virtual ~IBibleBookPrefaceInfo() = default;

  // A copy of the book's preface, empty when the language has none for
  // it. Book 0 or past the version's last book throws
  // CBibleBookInvalidNumberException.
  virtual CFENKString GetBookPreface(uint32_t book) const = 0;
};

}  // namespace fenk
