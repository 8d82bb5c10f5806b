#pragma once
// CEntryNormalizer: the normal form in which an entry (word, title, topic)
// is stored and looked up: through the FENK system's normaliser of a name,
// or the built-in legacy rules when the name says ".legacy" or no FENK
// system is running. A plain value; any thread may call.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"

namespace ure {

class CEntryNormalizer {
 public:
  explicit CEntryNormalizer(uint16_t language);
  CEntryNormalizer(const std::u16string& name, uint16_t language);

  // The entry in normal form, lower-cased when asked. The named normaliser
  // (the standard one for an empty name) does the work while the FENK
  // system runs; the legacy rules drop markup and class-0x40 codes, write
  // blanks as 0xFB61 and decompositions as their codes, and put the
  // combining codes before a character in ascending order (combining codes
  // that end the text are dropped).
  fenk::CFENKString Normalize(const fenk::CFENKString& text, bool lowerCase) const;
  // The text without the codes whose class flags have any bit of 0x13800.
  fenk::CFENKString RemoveFlaggedCharacters(const fenk::CFENKString& text) const;

 private:
  fenk::CFENKString NormalizeLegacy(const fenk::CFENKString& text) const;

  std::u16string m_name;
  uint16_t m_language;
};

}  // namespace ure
