#pragma once
// TExtraConversionTable: the whole-character exceptions of a conversion
// direction, built once from an extra-table block (docs/formats/
// extra-conversion-table.md): empty ranges (characters that convert to
// nothing) and groups of a key with its candidate strings. A lookup of a
// character's units gives the chosen candidate, an empty string for a
// character of an empty range, or null when the table does not name it.
//
// One-unit keys (and, for byte keys, two-byte keys that begin with a lead
// byte of the table's code page) are answered from a direct array, longer
// keys from a map ordered by whole keys. The candidates are copied into the
// table, so it does not need the block once built.
//
// The forms used:
//   CCodeSequenceTable                  FENK codes <-> Unicode units
//   CFENKToCodePageExtraConversionTable FENK codes -> code-page bytes
//   CCodePageToFENKExtraConversionTable code-page bytes -> FENK codes
//
// A built table is immutable and may be read from several threads at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sgutil/core/exception.h"

namespace fenk {

template <class KeyUnit, class ValueUnit>
class TExtraConversionTable {
 public:
  using Key = std::basic_string<KeyUnit>;
  using Value = std::basic_string<ValueUnit>;
  // The script of a FENK code; throws for a code of no script.
  using ScriptOfCode = std::function<int(char16_t code)>;
  // Whether a byte is a lead byte of the table's code page.
  using LeadByteTest = std::function<bool(uint8_t byte)>;

  // Whether the block is a table at all: present, at least 4 bytes, its
  // first word 0 and its second not 0. Anything else counts as no table.
  static bool IsTable(const void* block, std::size_t available);
  // The number of bytes the table takes from the block's start. Throws
  // sgutil::CFormatException when the block is not a whole table.
  static std::size_t GetBlockSize(const void* block, std::size_t available);

  // Plain build: only the first candidate of a group counts, and only when
  // it is not empty; a later group with the same one-unit key replaces the
  // earlier one, a longer key keeps the first group's. Throws
  // sgutil::CFormatException when the block is not a whole table (check
  // IsTable first).
  TExtraConversionTable(const void* block, std::size_t available);
  // Language-aware build (FENK candidates only): a candidate counts when
  // it is not empty and is the first of its group or its last code is of
  // the language's script; for a one-unit key the last one counted wins,
  // for a longer key the first. The exceptions of scriptOfCode leave the
  // constructor.
  TExtraConversionTable(const void* block, std::size_t available, int languageScript,
                        const ScriptOfCode& scriptOfCode) requires(sizeof(ValueUnit) == 2);
  // Byte keys (plain build): one-byte keys and two-byte keys whose first
  // byte passes the lead-byte test are answered from the array.
  TExtraConversionTable(const void* block, std::size_t available,
                        const LeadByteTest& isLeadByte) requires(sizeof(KeyUnit) == 1);

  TExtraConversionTable(const TExtraConversionTable&) = delete;
  TExtraConversionTable& operator=(const TExtraConversionTable&) = delete;

  // The candidate for the key's units, or null.
  const Value* Lookup(const KeyUnit* units, std::size_t count) const;

 private:
  struct SOptions {
    bool languageAware = false;
    int languageScript = 0;
    const ScriptOfCode* scriptOfCode = nullptr;
  };
  void Build(const void* block, std::size_t available, const SOptions& options);
  // The array slot of a key, or -1 when the map holds it.
  int32_t SlotOf(const KeyUnit* units, std::size_t count) const;

  // Index 0 is the empty string of the empty ranges.
  std::vector<Value> m_values;
  // One entry per array slot: 0 none, else 1 + index into m_values.
  std::vector<uint32_t> m_array;
  std::map<Key, uint32_t, std::less<>> m_map;
  // Set for byte keys only.
  LeadByteTest m_isLeadByte;
};

using CCodeSequenceTable = TExtraConversionTable<char16_t, char16_t>;
using CFENKToCodePageExtraConversionTable = TExtraConversionTable<char16_t, char>;
using CCodePageToFENKExtraConversionTable = TExtraConversionTable<char, char16_t>;

extern template class TExtraConversionTable<char16_t, char16_t>;
extern template class TExtraConversionTable<char16_t, char>;
extern template class TExtraConversionTable<char, char16_t>;

}  // namespace fenk
