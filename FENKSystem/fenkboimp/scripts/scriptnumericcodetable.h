#pragma once
// The numeric code table: which FENK code writes which number in which
// numeric system of which script. 419 fixed rows {script, system, value,
// code}: 37 sets of decimal digits (values 1 to 9, then 0, on ten
// consecutive codes) and two additive systems (script 31 system 3, script 11
// system 7). Every code occurs once; the rows of a script are contiguous.
// Numeric systems 3 and 7 are additive, all others positional.
//
// CScriptNumericCodeTable indexes the rows; GetScriptNumericCodeTable
// builds the one index of the process on first use, safely against a first
// use from two threads at once, and it is read-only afterwards.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace fenk {

struct SNumericCodeRow {
  uint16_t script;
  uint16_t system;
  uint16_t value;
  char16_t code;
};

// 419.
uint32_t GetNumericCodeTableSize();
// The row and its code, for a row below the size; throw std::out_of_range
// ("invalid vector<T> subscript") otherwise.
const SNumericCodeRow& GetNumericCodeTableRow(uint32_t row);
char16_t GetNumericCodeTableCode(uint32_t row);
// Every system but 3 and 7.
bool IsPositionalNumericSystem(int system);

class CScriptNumericCodeTable {
 public:
  // The rows of a script, first and last (inclusive).
  struct SRowSpan {
    uint32_t first;
    uint32_t last;
  };

  CScriptNumericCodeTable();
  CScriptNumericCodeTable(const CScriptNumericCodeTable&) = delete;
  CScriptNumericCodeTable& operator=(const CScriptNumericCodeTable&) = delete;

  // The first row of {script, system, value}.
  std::optional<uint32_t> FindRow(int script, int system, int value) const;
  // The row of a code.
  std::optional<uint32_t> FindRowOfCode(char16_t code) const;
  // The script's rows; none for a script without rows or past the table.
  std::optional<SRowSpan> GetRowSpan(int script) const;
  // The script's systems in table order. Throws std::out_of_range ("invalid
  // vector<T> subscript") for a script number past the table.
  const std::vector<int>& GetSystems(int script) const;
  // The number of script slots: the largest script number + 1.
  int GetScriptSlotCount() const { return static_cast<int>(m_systems.size()); }

 private:
  static uint64_t ValueKey(int script, int system, int value);

  std::unordered_map<uint64_t, uint32_t> m_byValue;
  std::unordered_map<char16_t, uint32_t> m_byCode;
  std::vector<std::optional<SRowSpan>> m_spans;
  std::vector<std::vector<int>> m_systems;
};

const CScriptNumericCodeTable& GetScriptNumericCodeTable();

}  // namespace fenk
