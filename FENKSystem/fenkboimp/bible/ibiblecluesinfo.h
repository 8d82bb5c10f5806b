#pragma once
// IBibleCluesInfo: the words and marks that written Bible citations of one
// language use, as lists of items: entry 5 the verse-list separators, 7 the
// range separators, 8 the chapter-verse separators, 9 the separators
// between citations, 11 the word for a superscription (verse 0); the other
// entries are answered alike. One object per session, version and
// language, owned by the session's FENK configuration; read-only once built
// and used from any thread.
//
// An entry past the file's entries has no items; asking for an item of it
// throws CDocumentStringEntryNumberInvalidException. An item column at or
// past the entry's item count throws std::out_of_range, and so does the
// first code of an empty item.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class IBibleCluesInfo {
 public:
  virtual ~IBibleCluesInfo() = default;

  virtual uint32_t GetEntry1ItemCount() const = 0;
  virtual CFENKString GetEntry1Item(uint32_t column) const = 0;
  virtual uint32_t GetEntry2ItemCount() const = 0;
  virtual CFENKString GetEntry2Item(uint32_t column) const = 0;
  virtual uint32_t GetEntry3ItemCount() const = 0;
  virtual CFENKString GetEntry3Item(uint32_t column) const = 0;
  virtual uint32_t GetEntry4ItemCount() const = 0;
  virtual CFENKString GetEntry4Item(uint32_t column) const = 0;
  virtual uint32_t GetEntry5ItemCount() const = 0;
  virtual char16_t GetEntry5FirstCode(uint32_t column) const = 0;
  // Whether the code is the first code of any item of the entry.
  virtual bool IsEntry5FirstCode(char16_t code) const = 0;
  virtual uint32_t GetEntry6ItemCount() const = 0;
  virtual CFENKString GetEntry6Item(uint32_t column) const = 0;
  virtual uint32_t GetEntry7ItemCount() const = 0;
  virtual char16_t GetEntry7FirstCode(uint32_t column) const = 0;
  virtual bool IsEntry7FirstCode(char16_t code) const = 0;
  virtual uint32_t GetEntry8ItemCount() const = 0;
  virtual char16_t GetEntry8FirstCode(uint32_t column) const = 0;
  virtual bool IsEntry8FirstCode(char16_t code) const = 0;
  virtual uint32_t GetEntry9ItemCount() const = 0;
  virtual char16_t GetEntry9FirstCode(uint32_t column) const = 0;
  virtual bool IsEntry9FirstCode(char16_t code) const = 0;
  virtual uint32_t GetEntry10ItemCount() const = 0;
  virtual CFENKString GetEntry10Item(uint32_t column) const = 0;
  // The same answers as the two above.
  virtual uint32_t GetEntry10ItemCountAgain() const = 0;
  virtual CFENKString GetEntry10ItemAgain(uint32_t column) const = 0;
  virtual uint32_t GetEntry11ItemCount() const = 0;
  virtual CFENKString GetEntry11Item(uint32_t column) const = 0;
  virtual uint32_t GetEntry13ItemCount() const = 0;
  virtual CFENKString GetEntry13Item(uint32_t column) const = 0;
  virtual CFENKString GetEntry14Item(uint32_t column) const = 0;
  virtual uint32_t GetEntry14ItemCount() const = 0;
  virtual CFENKString GetEntry15Item(uint32_t column) const = 0;
  virtual uint32_t GetEntry15ItemCount() const = 0;
  virtual uint32_t GetEntry16ItemCount() const = 0;
  virtual CFENKString GetEntry16Item(uint32_t column) const = 0;
  virtual uint32_t GetEntry17ItemCount() const = 0;
  virtual CFENKString GetEntry17Item(uint32_t column) const = 0;
  virtual uint32_t GetEntry18ItemCount() const = 0;
  virtual CFENKString GetEntry18Item(uint32_t column) const = 0;
  // False only when item 0 of entry 23 is the installation's check text.
  virtual bool TestEntry23() const = 0;
};

}  // namespace fenk
