#pragma once
// CDoubleArrayConversionTable: one binary FENK/Unicode conversion table,
// read in place from its block (docs/formats/conversion-table-text.md): a
// compressed trie over the source units (two bytes each, low byte first), a
// record table whose record for a key holds the key's candidate values, a
// compressed trie over 8-byte selection keys (key value, language, script,
// mode) and one byte per selection key naming the value to use.
//
// The block comes from a file: every part is checked to fit the bytes
// available (CFormatException) when the table is built, and lookups stay
// inside the parts. The block must outlive the table. A built table is
// immutable and may be read from several threads at once.

#include <cstdint>
#include <string>

#include "sgutil/core/pairedtable.h"
#include "sgutil/doublearray/idoublearray.h"

namespace sgutil {

class CDoubleArrayConversionTable {
 public:
  // The direction decides how the source is matched: FENK sources skip the
  // attribute codes (SkipFENKMarks) inside a key, Unicode sources do not.
  enum class EDirection { kFromFENK, kToFENK };

  // The selection wildcards: any language, any script, any mode.
  static constexpr uint16_t kAnyLanguage = 0xFFFF;
  static constexpr uint8_t kAnyScript = 0xFF;
  static constexpr uint8_t kAnyMode = 0xFF;

  CDoubleArrayConversionTable(const void* block, uint32_t available, EDirection direction);
  CDoubleArrayConversionTable(const CDoubleArrayConversionTable&) = delete;
  CDoubleArrayConversionTable& operator=(const CDoubleArrayConversionTable&) = delete;

  // The byte length of the longest key that is a prefix of the source's
  // bytes, skipped attribute codes inside it included; 0 for none. node is
  // set to the key's value only on a match.
  uint32_t Match(const IDoubleArray::IData& source, uint32_t& node) const;
  // The same over source bytes in memory, which is faster.
  uint32_t Match(const char* bytes, uint32_t length, uint32_t& node) const;
  // The number of candidate values of a matched key.
  uint32_t GetValueCount(uint32_t node) const;
  // The value number that the selection table names for the key and
  // condition, or false when it names none (a number beyond the key's
  // values counts as none).
  bool Select(uint32_t node, uint16_t language, uint8_t script, uint8_t mode,
              uint32_t& value) const;
  // Appends the units of the key's value (two bytes each, low byte first;
  // an odd last byte is ignored) and returns their number.
  uint32_t AppendValue(uint32_t node, uint32_t value, std::u16string& output) const;
  // Whether a key longer than the unit begins with it and goes on with a
  // unit for which continues(unit) is true (null: any unit). A caller that
  // knows the units after its unit can then tell the longest match from
  // the unit alone.
  bool HasLongerKey(char16_t unit, bool (*continues)(char16_t)) const;
  // The same for a key of several units: whether a longer key begins with
  // all of them. Walked as the units stand, nothing skipped.
  bool HasLongerKey(const char16_t* units, uint32_t count, bool (*continues)(char16_t)) const;

 private:
  CPairedTable m_table;
  bool m_skipFENKMarks;
};

}  // namespace sgutil
