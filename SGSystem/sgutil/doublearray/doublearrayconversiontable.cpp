/*
 * Looks up conversions in two stages over one paired table. Match finds the longest source key in
 * the first trie and yields its value, the node, which is also the record number of its
 * candidates. Select can then turn the node and a condition into a candidate number through the
 * second trie and the bytes that follow it, and AppendValue decodes that candidate. HasLongerKey
 * asks the first trie whether a longer match remains possible.
 */
#include "sgutil/doublearray/doublearrayconversiontable.h"

#include "sgutil/core/exception.h"
#include "sgutil/doublearray/doublearrayfenk.h"

namespace sgutil {

CDoubleArrayConversionTable::CDoubleArrayConversionTable(const void* block, uint32_t available,
                                                         EDirection direction)
    : m_table(block, available, direction == EDirection::kFromFENK),
      m_skipFENKMarks(direction == EDirection::kFromFENK) {
  // These tests run after m_table is built, since they compare its parts with each other: key
  // values index the records, and selection entries index the bytes that follow.
  const CRecordTable& records = m_table.GetRecordTable();
  // Every key needs its record, and the selection trie one number byte per
  // key.
  if (records.GetFieldCount() < 1 || records.GetFieldType(0) != kRecordFieldStringList ||
      records.GetRecordCount() < m_table.GetFirstTrie().GetValueCount()) {
    SG_THROW(CFormatException, u"The conversion table's value records do not fit its keys.");
  }
  if (m_table.GetFollowingSize() < m_table.GetSecondTrie().GetValueCount()) {
    SG_THROW(CFormatException, u"The conversion table's selection numbers are truncated.");
  }
}

uint32_t CDoubleArrayConversionTable::Match(const IDoubleArray::IData& source,
                                            uint32_t& node) const {
  uint32_t value = 0;
  const uint32_t length = m_table.GetFirstTrie().LongestMatch(source, value);
  if (length == 0) return 0;
  // A key beyond the records cannot happen after the constructor's check,
  // but a trie's values are its own: refuse rather than read past them.
  if (value >= m_table.GetRecordTable().GetRecordCount()) return 0;
  node = value;
  return length;
}

uint32_t CDoubleArrayConversionTable::Match(const char* bytes, uint32_t length,
                                            uint32_t& node) const {
  uint32_t value = 0;
  // The walk with the skip rule inlined; the trie's own skip function is the
  // same rule (or none), called through a function object per byte.
  const CCompressedMemoryDoubleArray& trie = m_table.GetFirstTrie();
  // Both lambdas have their own type, so each branch below gets a walk compiled for its rule, and
  // the flag is tested once per call instead of once per byte.
  const auto skipMarks = [](const CTextData& key, uint32_t position) {
    return SkipFENKMarkCode(key, position);
  };
  const auto skipNothing = [](const CTextData&, uint32_t) { return 0u; };
  const uint32_t matched = m_skipFENKMarks
                               ? trie.LongestMatchSkipping(bytes, length, skipMarks, value)
                               : trie.LongestMatchSkipping(bytes, length, skipNothing, value);
  if (matched == 0 || value >= m_table.GetRecordTable().GetRecordCount()) return 0;
  node = value;
  return matched;
}

uint32_t CDoubleArrayConversionTable::GetValueCount(uint32_t node) const {
  return m_table.GetRecordTable().GetListCount(node, 0);
}

bool CDoubleArrayConversionTable::Select(uint32_t node, uint16_t language, uint8_t script,
                                         uint8_t mode, uint32_t& value) const {
  // The condition is looked up exactly as given. A wildcard matches only a key stored with that
  // same wildcard, so a caller wanting a fallback must call again with it.
  const std::string key = MakeEightByteKey(node, language, script, mode);
  uint32_t entry = 0;
  if (!m_table.GetSecondTrie().Find(key.data(), static_cast<uint32_t>(key.size()), entry)) {
    return false;
  }
  if (entry >= m_table.GetSecondTrie().GetValueCount()) return false;
  // The number is a single byte, so a selection can name only candidates 0 to 255.
  const uint32_t number = m_table.GetFollowingData()[entry];
  // value is set only on success; on each false return the caller's variable keeps what it held.
  if (number >= GetValueCount(node)) return false;
  value = number;
  return true;
}

uint32_t CDoubleArrayConversionTable::AppendValue(uint32_t node, uint32_t value,
                                                  std::u16string& output) const {
  uint32_t bytes = 0;
  // Read as unsigned bytes, since a negative char would spread its sign over the high byte when
  // the two are joined.
  const auto* data = reinterpret_cast<const uint8_t*>(
      m_table.GetRecordTable().GetListElement(node, 0, value, bytes));
  // A 5-byte element gives 2 units. Bytes 41 30 become the unit 0x3041.
  const uint32_t units = bytes / 2;
  const std::size_t start = output.size();
  // Grows the output behind its present text, so several values can be appended in turn.
  output.resize(start + units);
  for (uint32_t i = 0; i < units; ++i) {
    output[start + i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return units;
}

bool CDoubleArrayConversionTable::HasLongerKey(char16_t unit, bool (*continues)(char16_t)) const {
  // The parameter serves as an array of one unit; it lives until the call returns.
  return HasLongerKey(&unit, 1, continues);
}

bool CDoubleArrayConversionTable::HasLongerKey(const char16_t* units, uint32_t count,
                                               bool (*continues)(char16_t)) const {
  std::string bytes;
  bytes.reserve(2 * std::size_t{count});
  for (uint32_t i = 0; i < count; ++i) {
    // Low byte first, as the trie's keys are stored: 0x3041 is walked as 41, then 30.
    bytes.push_back(static_cast<char>(units[i] & 0xFF));
    bytes.push_back(static_cast<char>(units[i] >> 8));
  }
  return m_table.GetFirstTrie().HasLongerKey(
      bytes.data(), static_cast<uint32_t>(bytes.size()),
      [continues](char16_t next) { return continues == nullptr || continues(next); });
}

}  // namespace sgutil
