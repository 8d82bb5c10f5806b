/*
 * Answers for one contiguous block of codes, finding names by their offset from the first code and
 * numeric codes by looking up the script number in a table shared by all ranges. A name is turned
 * into an offset and the offset into a code; the way back checks that the code is in the range and
 * looks up its offset. The derived class lays its own removals and offsets over the common ones
 * and falls back to the plain range for the rest. Its setters and SetDisplayName change the
 * object, so they belong before the range is shared between threads.
 */
#include "fenkboimp/scripts/scriptcoderange.h"

#include <algorithm>

#include "fenkboimp/scripts/scriptcoderangefactory.h"
#include "fenkboimp/scripts/scriptnumericcodetable.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/vectorat.h"

namespace fenk {

namespace {

// The names of the digits 1 and 0; the digits 1 to 9 are names 0 to 8.
constexpr int kDigitOneName = 0;
constexpr int kDigitNineName = 8;
constexpr int kDigitZeroName = 9;

// A name without an offset falls back to offset 0; the callers here pass only the digit names 0 to
// 9.
uint16_t OffsetOf(int name) { return GetCodeNameOffset(name).value_or(0); }

}  // namespace

CScriptCodeRange::CScriptCodeRange(const CFENKString& name, const CFENKString& displayName,
                                   int scriptNumber, int codeCount, char16_t firstCode)
    : m_name(name),
      m_displayName(displayName),
      m_scriptNumber(scriptNumber),
      m_codeCount(codeCount),
      m_firstCode(firstCode) {}

bool CScriptCodeRange::HasCodeNames() const { return true; }

std::u16string CScriptCodeRange::GetName() const { return ScriptNameToUnicode(m_name); }

std::u16string CScriptCodeRange::GetDisplayName() const {
  return ScriptNameToUnicode(m_displayName);
}

// The lower bound is needed as well, since a code below the range would give a negative difference
// that passes the second test. For a first code of 0xFF00 and 256 codes, 0xFFFF gives 255 and is
// inside, while a 16-bit end would have wrapped to 0.
bool CScriptCodeRange::Contains(char16_t code) const {
  // Counted without wrapping, so that a range may end at 0xFFFF.
  return code >= m_firstCode && static_cast<int>(code - m_firstCode) < m_codeCount;
}

bool CScriptCodeRange::HasCodeName(int name) const { return GetCodeNameOffset(name).has_value(); }

char16_t CScriptCodeRange::GetCodeOfName(int name) const {
  const std::optional<uint16_t> offset = GetCodeNameOffset(name);
  return offset ? CodeAt(*offset) : 0;
}

// Contains must come first: for a first code of 0x200, code 0x1FF would otherwise give -1, which
// the cast turns into offset 0xFFFF.
bool CScriptCodeRange::GetNameOfCode(char16_t code, int& name) const {
  return Contains(code) && FindCodeNameOfOffset(static_cast<uint16_t>(code - m_firstCode), name);
}

bool CScriptCodeRange::HasDigits() const { return true; }

// The digit 0 has its own branch because its name comes after that of 9, not before that of 1.
// Digit 7 becomes name 0 + 7 - 1 = 6.
char16_t CScriptCodeRange::GetDigitCode(int digit) const {
  if (digit == 0) return CodeAt(OffsetOf(kDigitZeroName));
  if (digit < 1 || digit > 9) return 0;
  return CodeAt(OffsetOf(kDigitOneName + digit - 1));
}

// The codes from digit 1 to digit 9 are tested as one interval, which holds only while names 0 to
// 8 have consecutive offsets. The digit 0 is compared separately, so it may lie anywhere.
bool CScriptCodeRange::IsDigitCode(char16_t code) const {
  return code == CodeAt(OffsetOf(kDigitZeroName)) ||
         (code >= CodeAt(OffsetOf(kDigitOneName)) && code <= CodeAt(OffsetOf(kDigitNineName)));
}

bool CScriptCodeRange::IsPositionalDigit(char16_t code) const {
  int value = 0;
  return GetPositionalDigitValue(code, value);
}

bool CScriptCodeRange::GetPositionalDigitValue(char16_t code, int& value) const {
  int system = 0;
  int numericValue = 0;
  if (!GetNumericValue(code, system, numericValue) || !IsPositionalNumericSystem(system)) {
    return false;
  }
  value = numericValue;
  return true;
}

int CScriptCodeRange::GetNumericSystemCount() const {
  const CScriptNumericCodeTable& table = GetScriptNumericCodeTable();
  // The script number serves as an index into the table's slots, so it is checked before
  // GetSystems is called.
  if (m_scriptNumber < 0 || m_scriptNumber >= table.GetScriptSlotCount()) return 0;
  return static_cast<int>(table.GetSystems(m_scriptNumber).size());
}

int CScriptCodeRange::GetNumericSystem(int index) const {
  const std::vector<int>& systems = GetScriptNumericCodeTable().GetSystems(m_scriptNumber);
  // A negative index turns into one far past the end.
  return sgutil::VectorAt(systems, static_cast<std::size_t>(index));
}

bool CScriptCodeRange::SupportsNumericSystem(int system) const {
  const CScriptNumericCodeTable& table = GetScriptNumericCodeTable();
  if (m_scriptNumber < 0 || m_scriptNumber >= table.GetScriptSlotCount()) return false;
  const std::vector<int>& systems = table.GetSystems(m_scriptNumber);
  return std::find(systems.begin(), systems.end(), system) != systems.end();
}

char16_t CScriptCodeRange::GetNumericCode(int system, int value) const {
  if (value > 0x7FFF) return 0;
  const std::optional<uint32_t> row =
      GetScriptNumericCodeTable().FindRow(m_scriptNumber, system, value);
  return row ? GetNumericCodeTableCode(*row) : 0;
}

// The table is searched by code alone and may find a row of another script, so the row's script is
// compared before anything is written. The code need not lie inside this range.
bool CScriptCodeRange::GetNumericValue(char16_t code, int& system, int& value) const {
  const std::optional<uint32_t> row = GetScriptNumericCodeTable().FindRowOfCode(code);
  if (!row) return false;
  const SNumericCodeRow& entry = GetNumericCodeTableRow(*row);
  if (entry.script != m_scriptNumber) return false;
  system = entry.system;
  value = entry.value;
  return true;
}

int CScriptCodeRange::GetNumericCodeCount() const {
  const auto span = GetScriptNumericCodeTable().GetRowSpan(m_scriptNumber);
  // Both ends of the span belong to it, hence the 1: rows 40 to 49 are 10 codes.
  return span ? static_cast<int>(span->last - span->first + 1) : 0;
}

char16_t CScriptCodeRange::GetNumericCodeAt(int index) const {
  const auto span = GetScriptNumericCodeTable().GetRowSpan(m_scriptNumber);
  if (!span) SG_THROW(sgutil::CLogicException, u"Script does not support numeric codes!");
  // The sign is tested before the cast, which would turn a negative index into a huge one. For
  // rows 40 to 49 the difference is 9, the last valid index.
  if (index < 0 || static_cast<uint32_t>(index) > span->last - span->first) {
    SG_THROW(sgutil::CLogicException, u"Index out of bounds!");
  }
  return GetNumericCodeTableCode(span->first + static_cast<uint32_t>(index));
}

void CScriptCodeRange::SetDisplayName(const CFENKString& displayName) {
  m_displayName = displayName;
}

bool CScriptCodeRangeWithCodeNameOverrides::HasCodeName(int name) const {
  return CScriptCodeRange::HasCodeName(name) && !m_removed.contains(name);
}

// A removal is looked up before an override, so a removed name gives 0 even if an offset was set
// for it.
char16_t CScriptCodeRangeWithCodeNameOverrides::GetCodeOfName(int name) const {
  if (m_removed.contains(name)) return 0;
  const auto overridden = m_offsets.find(name);
  if (overridden != m_offsets.end()) return CodeAt(overridden->second);
  return CScriptCodeRange::GetCodeOfName(name);
}

bool CScriptCodeRangeWithCodeNameOverrides::GetNameOfCode(char16_t code, int& name) const {
  if (!Contains(code)) return false;
  // An offset set for this range wins over the common name at the same place. After
  // SetCodeNameOffset(10, 0x20), the code 0x20 past the first one answers name 10.
  const auto overridden = m_names.find(static_cast<uint16_t>(code - GetFirstCode()));
  if (overridden != m_names.end()) {
    name = overridden->second;
    return true;
  }
  return CScriptCodeRange::GetNameOfCode(code, name);
}

// The two maps hold the same pair in opposite directions, one for GetCodeOfName and one for
// GetNameOfCode, and must be written together. Setting a second name at the same offset makes that
// offset answer the later name.
void CScriptCodeRangeWithCodeNameOverrides::SetCodeNameOffset(int name, uint16_t offset) {
  m_offsets[name] = offset;
  m_names[offset] = name;
}

void CScriptCodeRangeWithCodeNameOverrides::RemoveCodeName(int name) { m_removed.insert(name); }

}  // namespace fenk
