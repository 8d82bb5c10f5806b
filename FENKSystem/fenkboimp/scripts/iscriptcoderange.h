#pragma once
// IScriptCodeRange: a contiguous range of FENK codes owned by one script,
// with the script's code names (the digits and common punctuation, found
// at fixed offsets in the range; fenkboimp/scripts/scriptcoderangefactory.h) and its
// numeric codes (fenkboimp/scripts/scriptnumericcodetable.h). The scripts
// information makes one range per script record with CreateScriptCodeRange
// and keeps it for the session's life.
//
// Code names are numbered 0 to 32: 0 to 8 are the digits 1 to 9, 9 is the
// digit 0, 10 to 32 are punctuation. A name index outside 0 to 32 names
// nothing. Ranges are read-only once made and shared by every thread.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class IScriptCodeRange {
 public:
  virtual ~IScriptCodeRange() = default;

  virtual int GetScriptNumber() const = 0;
  // Whether the range has code names at all (ranges of extension scripts
  // have none).
  virtual bool HasCodeNames() const = 0;
  virtual char16_t GetFirstCode() const = 0;
  virtual int GetCodeCount() const = 0;
  // The script's identifier-like name, as FENK text and in Unicode.
  virtual CFENKString GetFENKName() const = 0;
  virtual std::u16string GetName() const = 0;
  virtual CFENKString GetFENKDisplayName() const = 0;
  virtual std::u16string GetDisplayName() const = 0;
  // Whether first code <= code < first code + count.
  virtual bool Contains(char16_t code) const = 0;

  virtual bool HasCodeName(int name) const = 0;
  // The code of the name; 0 when the range lacks it.
  virtual char16_t GetCodeOfName(int name) const = 0;
  // The name of a code of the range; false when it has none.
  virtual bool GetNameOfCode(char16_t code, int& name) const = 0;
  virtual bool HasDigits() const = 0;
  // The code of the digit 0 to 9; 0 above 9 or without digits.
  virtual char16_t GetDigitCode(int digit) const = 0;
  virtual bool IsDigitCode(char16_t code) const = 0;

  // Whether the code is a numeric code of this script in a positional
  // numeric system; the second form also gives its value.
  virtual bool IsPositionalDigit(char16_t code) const = 0;
  virtual bool GetPositionalDigitValue(char16_t code, int& value) const = 0;
  // The script's numeric systems, in table order. GetNumericSystem throws
  // std::out_of_range ("invalid vector<T> subscript") for an index at or
  // past the count, and for a script without table entries.
  virtual int GetNumericSystemCount() const = 0;
  virtual int GetNumericSystem(int index) const = 0;
  virtual bool SupportsNumericSystem(int system) const = 0;
  // The code that writes the value in the system; 0 when none does, or for
  // a value above 0x7FFF.
  virtual char16_t GetNumericCode(int system, int value) const = 0;
  // The system and value of a numeric code of this script; false for any
  // other code.
  virtual bool GetNumericValue(char16_t code, int& system, int& value) const = 0;
  // The script's numeric codes in table order. GetNumericCodeAt throws
  // sgutil::CLogicException "Script does not support numeric codes!" for a
  // script without any, "Index out of bounds!" for an index at or past the
  // count.
  virtual int GetNumericCodeCount() const = 0;
  virtual char16_t GetNumericCodeAt(int index) const = 0;
};

}  // namespace fenk
