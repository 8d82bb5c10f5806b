/*
 * Answers trie lookups by handing each one to a walk template in sgutil::internal, together with a
 * CVirtualCells view of this object and the shared code map. Raw bytes are wrapped in a temporary
 * CTextData, which lives until the walk returns, so both kinds of key take the same path. The skip
 * function reaches the matching and finding walks, but not GetKey or PrefixValues.
 */
#include "sgutil/doublearray/abstractdoublearray.h"

#include <algorithm>
#include <string>
#include <utility>

#include "sgutil/core/exception.h"
#include "sgutil/internal/doublearraywalk.h"

namespace sgutil {

namespace internal {

void ThrowDoubleArrayNotATree(const char16_t* walk, uint32_t cell) {
  // The number is plain ASCII digits, so widening it char by char is exact: cell 42 reads "reached
  // cell 42".
  const std::string number = std::to_string(cell);
  SG_THROW(CFormatException, u"Bad double-array trie: the " + std::u16string(walk) +
                                 u" reached cell " + std::u16string(number.begin(), number.end()) +
                                 u", which does not belong to a tree of the trie's cells.");
}

void ThrowNoWayBack() { throw CException(u"sgutil/doublearray", __LINE__); }

}  // namespace internal

CAbstractDoubleArray::CAbstractDoubleArray() {
  // Gives the map defined contents before any walk reads it.
  std::fill(std::begin(m_codeMap), std::end(m_codeMap), -1);
}

// Works backwards in two steps: the value gives a cell, and the key is recovered from that cell.
std::string CAbstractDoubleArray::GetKey(uint32_t value) const {
  return internal::KeyOfTerminal(CVirtualCells{*this}, m_codeMap, GetCellOfValue(value));
}

uint32_t CAbstractDoubleArray::LongestMatch(const char* bytes, uint32_t length,
                                            uint32_t& value) const {
  return internal::LongestMatch(CVirtualCells{*this}, m_codeMap, CTextData(bytes, length), m_skip,
                                value);
}

uint32_t CAbstractDoubleArray::AllMatches(const char* bytes, uint32_t length,
                                          std::vector<Match>& matches) const {
  return internal::AllMatches(CVirtualCells{*this}, m_codeMap, CTextData(bytes, length), m_skip,
                              matches);
}

uint32_t CAbstractDoubleArray::LongestMatch(const IData& key, uint32_t& value) const {
  return internal::LongestMatch(CVirtualCells{*this}, m_codeMap, key, m_skip, value);
}

uint32_t CAbstractDoubleArray::AllMatches(const IData& key, std::vector<Match>& matches) const {
  return internal::AllMatches(CVirtualCells{*this}, m_codeMap, key, m_skip, matches);
}

// Unlike the match walks, this one is also given the value count.
bool CAbstractDoubleArray::Find(const char* bytes, uint32_t length, uint32_t& value) const {
  return internal::Find(CVirtualCells{*this}, m_codeMap, CTextData(bytes, length), m_skip,
                        GetValueCount(), value);
}

bool CAbstractDoubleArray::Contains(const char* bytes, uint32_t length) const {
  // Only receives Find's output and is dropped; the answer is Find's result.
  uint32_t value;
  return Find(bytes, length, value);
}

bool CAbstractDoubleArray::Find(const IData& key, uint32_t& value) const {
  return internal::Find(CVirtualCells{*this}, m_codeMap, key, m_skip, GetValueCount(), value);
}

bool CAbstractDoubleArray::Contains(const IData& key) const {
  uint32_t value;
  return Find(key, value);
}

// Takes the code count in place of a skip function, so SetSkipFunction has no effect here.
bool CAbstractDoubleArray::PrefixValues(const char* bytes, uint32_t length,
                                        std::vector<uint32_t>& values) const {
  return internal::PrefixValues(CVirtualCells{*this}, m_codeMap, m_codeCount,
                                CTextData(bytes, length), values);
}

bool CAbstractDoubleArray::PrefixValues(const IData& key, std::vector<uint32_t>& values) const {
  return internal::PrefixValues(CVirtualCells{*this}, m_codeMap, m_codeCount, key, values);
}

// Replaces the previous function for later LongestMatch, AllMatches, Find and Contains calls.
void CAbstractDoubleArray::SetSkipFunction(SkipFunction skip) { m_skip = std::move(skip); }

}  // namespace sgutil
