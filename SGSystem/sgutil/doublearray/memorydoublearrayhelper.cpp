/*
 * Turns a stored block into a trie that can be queried. The constructor decodes the header into
 * counts and a code map, and each query hands these, with a view of the raw cells, to the shared
 * walks in sgutil::internal. The constructor's checks build on one another, so their order
 * matters.
 */
#include "sgutil/doublearray/memorydoublearrayhelper.h"

#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/internal/doublearraywalk.h"
#include "sgutil/streams/littleendian.h"

namespace sgutil {

namespace {

// 20 bytes of leading fields, then 256 two-byte codes: 20 + 512 = 532.
constexpr uint32_t kHeaderSize = 532;
// Codes are given to distinct byte values, 1 upward.
constexpr int32_t kMaxCodeCount = 256;

std::u16string ArrayHelperNumber(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The exception carries the source line of this function, so the message has to tell which check
// failed.
[[noreturn]] void ThrowBadTrie(const std::u16string& what) {
  SG_THROW(CFormatException, u"Bad double-array trie: " + what + u".");
}

}  // namespace

template <class Base>
TMemoryDoubleArrayHelper<Base>::TMemoryDoubleArrayHelper(const void* block, uint32_t available)
    : m_block(static_cast<const uint8_t*>(block)) {
  // Comes before any header read, and keeps the unsigned available - kHeaderSize below from
  // wrapping.
  if (available < kHeaderSize) {
    ThrowBadTrie(u"its header needs 532 bytes, " + ArrayHelperNumber(available) + u" are there");
  }
  m_formatWord = LoadU32(m_block + 4);
  m_valueCount = LoadU32(m_block + 8);
  m_cellCount = LoadU32(m_block + 12);
  // Read as signed, so a stored count with its top bit set turns negative and fails the range
  // check.
  const auto codeCount = static_cast<int32_t>(LoadU32(m_block + 16));
  // Multiplied in 64 bits: with 8-byte cells, 0x20000000 of them would wrap to 0 in 32 bits and
  // pass the check.
  const uint64_t cellBytes = uint64_t{m_cellCount} * Base::kStoredCellSize;
  if (cellBytes > available - kHeaderSize) {
    ThrowBadTrie(ArrayHelperNumber(m_cellCount) + u" cells need " +
                 ArrayHelperNumber(int64_t(cellBytes)) + u" bytes, " +
                 ArrayHelperNumber(available - kHeaderSize) + u" are there");
  }
  if (codeCount < 0 || codeCount > kMaxCodeCount) {
    ThrowBadTrie(u"its code count " + ArrayHelperNumber(codeCount) + u" is not 0 to 256");
  }
  for (int b = 0; b < 256; ++b) {
    // The cast to 16 signed bits makes a stored 0xFFFF the permitted -1. Code 0 is refused, as
    // codes start at 1.
    const auto code = static_cast<int16_t>(LoadU16(m_block + 20 + 2 * b));
    if (code != -1 && (code < 1 || code > codeCount)) {
      ThrowBadTrie(u"byte " + ArrayHelperNumber(b) + u" has code " + ArrayHelperNumber(code) +
                   u", not -1 or 1 to " + ArrayHelperNumber(codeCount));
    }
    this->m_codeMap[b] = code;
  }
  this->m_codeCount = codeCount;
  m_cells = m_block + kHeaderSize;
  // Cannot go below zero after the check above. With 600 bytes available and 5 plain cells, 600 -
  // 532 - 40 leaves 28.
  m_bytesAfterCells = static_cast<uint32_t>(available - kHeaderSize - cellBytes);
}

template <class Base>
uint32_t TMemoryDoubleArrayHelper<Base>::LongestMatch(const char* bytes, uint32_t length,
                                                      uint32_t& value) const {
  // CTextData only points at the caller's bytes and lives until the walk returns, so nothing of
  // the key is kept.
  return internal::LongestMatch(Cells(), this->m_codeMap, CTextData(bytes, length), this->m_skip,
                                value);
}

template <class Base>
uint32_t TMemoryDoubleArrayHelper<Base>::AllMatches(
    const char* bytes, uint32_t length, std::vector<IDoubleArray::Match>& matches) const {
  return internal::AllMatches(Cells(), this->m_codeMap, CTextData(bytes, length), this->m_skip,
                              matches);
}

template <class Base>
uint32_t TMemoryDoubleArrayHelper<Base>::LongestMatch(const IDoubleArray::IData& key,
                                                      uint32_t& value) const {
  return internal::LongestMatch(Cells(), this->m_codeMap, key, this->m_skip, value);
}

template <class Base>
uint32_t TMemoryDoubleArrayHelper<Base>::AllMatches(
    const IDoubleArray::IData& key, std::vector<IDoubleArray::Match>& matches) const {
  return internal::AllMatches(Cells(), this->m_codeMap, key, this->m_skip, matches);
}

template <class Base>
bool TMemoryDoubleArrayHelper<Base>::Find(const char* bytes, uint32_t length,
                                          uint32_t& value) const {
  // The value count goes along because it is the result for a key that is not stored.
  return internal::Find(Cells(), this->m_codeMap, CTextData(bytes, length), this->m_skip,
                        m_valueCount, value);
}

template <class Base>
bool TMemoryDoubleArrayHelper<Base>::Find(const IDoubleArray::IData& key, uint32_t& value) const {
  return internal::Find(Cells(), this->m_codeMap, key, this->m_skip, m_valueCount, value);
}

template <class Base>
bool TMemoryDoubleArrayHelper<Base>::PrefixValues(const char* bytes, uint32_t length,
                                                  std::vector<uint32_t>& values) const {
  // Takes the code count in place of the skip function, since this query lists the keys below a
  // prefix.
  return internal::PrefixValues(Cells(), this->m_codeMap, this->m_codeCount,
                                CTextData(bytes, length), values);
}

template <class Base>
bool TMemoryDoubleArrayHelper<Base>::PrefixValues(const IDoubleArray::IData& key,
                                                  std::vector<uint32_t>& values) const {
  return internal::PrefixValues(Cells(), this->m_codeMap, this->m_codeCount, key, values);
}

// The member definitions are in this .cpp, so these two instantiations supply them to other
// sources. A further Base needs its own line here and an extern declaration in the header, or its
// users fail to link.
template class TMemoryDoubleArrayHelper<TDoubleArrayHelper<CAbstractDoubleArray>>;
template class TMemoryDoubleArrayHelper<TCompressedDoubleArrayHelper<CAbstractDoubleArray>>;

}  // namespace sgutil
