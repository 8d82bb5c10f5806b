#pragma once
// The multimedia items whose names match a word picked in a document, for
// the look-up menu: NormalizeMultimediaLookupText prepares the word as the
// dictionaries keep their terms; CMultimediaItemFinder asks one manager's
// dictionary for the single sound of that name and for the pictures (with
// their second numbers). A manager without data or dictionary, and one
// whose files cannot be read, finds nothing: no exception of the library
// passes. One thread at a time.

#include <cstdint>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace ure {
class IMultimediaManager;
}

namespace ureapputil {

// The text cleaned for a dictionary look-up in the language.
fenk::CFENKString NormalizeMultimediaLookupText(const fenk::CFENKString& text, uint16_t language);

class CMultimediaItemFinder {
 public:
  using CItems = std::vector<std::pair<uint32_t, uint32_t>>;

  // An empty manager finds nothing.
  explicit CMultimediaItemFinder(sgutil::TMngPointer<ure::IMultimediaManager> manager);

  // The one best match; false (item untouched) when none.
  bool FindItem(const fenk::CFENKString& text, uint32_t& item);
  // Appends every (item, second number) pair; false when none was added.
  bool FindItems(const fenk::CFENKString& text, CItems& items);

 private:
  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
};

}  // namespace ureapputil
