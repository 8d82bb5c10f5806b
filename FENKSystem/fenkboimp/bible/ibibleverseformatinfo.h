#pragma once
// IBibleVerseFormatInfo: the punctuation of one language with which Bible
// verses are shown and quoted: the omission mark, the marks around a
// citation, and the texts and code sets of the other entries. One object
// per session, version and language, owned by the session's FENK
// configuration; read-only once built and used from any thread.
//
// An entry the file lacks is the empty text. A code position at or past
// the entry's length throws std::out_of_range.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class IBibleVerseFormatInfo {
 public:
  virtual ~IBibleVerseFormatInfo() = default;

  // The mark put where a quoted verse is cut (entry 4).
  virtual CFENKString GetOmissionMark() const = 0;
  virtual bool IsInEntry1(char16_t code) const = 0;
  // The marks put before and after a citation: entries 13 and 14 for
  // selector 1, entries 11 and 12 for any other.
  virtual CFENKString GetCitationOpeningMark(uint32_t selector) const = 0;
  virtual CFENKString GetCitationClosingMark(uint32_t selector) const = 0;
  virtual CFENKString GetEntry2Text() const = 0;
  // The text put after a quoted citation's verses (entry 3).
  virtual CFENKString GetEntry3Text() const = 0;
  virtual uint32_t GetEntry10Length() const = 0;
  virtual char16_t GetEntry10Code(uint32_t position) const = 0;
  virtual uint32_t GetEntry7Length() const = 0;
  virtual char16_t GetEntry7Code(uint32_t position) const = 0;
  virtual char16_t GetEntry8Code(uint32_t position) const = 0;
  virtual bool IsInEntry9(char16_t code) const = 0;
};

}  // namespace fenk
