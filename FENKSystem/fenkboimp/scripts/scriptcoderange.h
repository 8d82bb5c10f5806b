#pragma once
// The code range classes behind IScriptCodeRange (fenkboimp/
// scripts/iscriptcoderange.h):
//
// - CScriptCodeRange: a script's own range, with every code name at its
//   table offset (fenkboimp/scripts/scriptcoderangefactory.h) and the digits;
// - CNoCodeNamesScriptCodeRange: a range without code names or digits, as
//   extension ranges and a few scripts have;
// - CScriptCodeRangeWithCodeNameOverrides: a script's own range where some
//   names lie at other offsets or are missing.
//
// All three answer the numeric questions from the numeric code table by
// the range's script number. Make them with CreateScriptCodeRange, which
// picks the class for a script. Ranges are changed only while they are
// made and are read-only afterwards.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/scripts/iscriptcoderange.h"

namespace fenk {

class CScriptCodeRange : public IScriptCodeRange {
 public:
  CScriptCodeRange(const CFENKString& name, const CFENKString& displayName, int scriptNumber,
                   int codeCount, char16_t firstCode);

  int GetScriptNumber() const override { return m_scriptNumber; }
  bool HasCodeNames() const override;
  char16_t GetFirstCode() const override { return m_firstCode; }
  int GetCodeCount() const override { return m_codeCount; }
  CFENKString GetFENKName() const override { return m_name; }
  std::u16string GetName() const override;
  CFENKString GetFENKDisplayName() const override { return m_displayName; }
  std::u16string GetDisplayName() const override;
  bool Contains(char16_t code) const override;
  bool HasCodeName(int name) const override;
  char16_t GetCodeOfName(int name) const override;
  bool GetNameOfCode(char16_t code, int& name) const override;
  bool HasDigits() const override;
  char16_t GetDigitCode(int digit) const override;
  bool IsDigitCode(char16_t code) const override;
  bool IsPositionalDigit(char16_t code) const override;
  bool GetPositionalDigitValue(char16_t code, int& value) const override;
  int GetNumericSystemCount() const override;
  int GetNumericSystem(int index) const override;
  bool SupportsNumericSystem(int system) const override;
  char16_t GetNumericCode(int system, int value) const override;
  bool GetNumericValue(char16_t code, int& system, int& value) const override;
  int GetNumericCodeCount() const override;
  char16_t GetNumericCodeAt(int index) const override;

  virtual void SetDisplayName(const CFENKString& displayName);

 protected:
  // The code at an offset from the first code (16-bit arithmetic).
  char16_t CodeAt(uint16_t offset) const { return static_cast<char16_t>(m_firstCode + offset); }

 private:
  CFENKString m_name;
  CFENKString m_displayName;
  int m_scriptNumber;
  int m_codeCount;
  char16_t m_firstCode;
};

class CNoCodeNamesScriptCodeRange : public CScriptCodeRange {
 public:
  using CScriptCodeRange::CScriptCodeRange;

  bool HasCodeNames() const override { return false; }
  bool HasCodeName(int) const override { return false; }
  char16_t GetCodeOfName(int) const override { return 0; }
  bool GetNameOfCode(char16_t, int&) const override { return false; }
  bool HasDigits() const override { return false; }
  char16_t GetDigitCode(int) const override { return 0; }
  bool IsDigitCode(char16_t) const override { return false; }
};

class CScriptCodeRangeWithCodeNameOverrides : public CScriptCodeRange {
 public:
  using CScriptCodeRange::CScriptCodeRange;

  // A removed name is missing; an overridden one lies at its own offset.
  bool HasCodeName(int name) const override;
  char16_t GetCodeOfName(int name) const override;
  // The overridden offsets first, then the table.
  bool GetNameOfCode(char16_t code, int& name) const override;

  // Puts the name at the offset, replacing an earlier override.
  virtual void SetCodeNameOffset(int name, uint16_t offset);
  virtual void RemoveCodeName(int name);

 private:
  std::unordered_map<int, uint16_t> m_offsets;
  std::unordered_map<uint16_t, int> m_names;
  std::unordered_set<int> m_removed;
};

}  // namespace fenk
