/*
 * Packs values into bytes from the lowest bit up. m_bytes holds just enough bytes for m_bitCount
 * bits, so a byte is added only when the count is a multiple of 8. The unused high bits of the
 * last byte stay 0, which lets Write merge new bits with an OR.
 */
#include "codecwriters/bitwriter.h"

#include <algorithm>
#include <stdexcept>

namespace codecwriters {

void CBitWriter::Write(uint64_t value, unsigned bitCount) {
  if (bitCount > 57) throw std::invalid_argument("CBitWriter::Write takes at most 57 bits");
  if (bitCount < 64) value &= (uint64_t{1} << bitCount) - 1;
  while (bitCount > 0) {
    const unsigned used = m_bitCount % 8;
    if (used == 0) m_bytes.push_back(0);
    // With 3 bits used, a 10-bit value puts 5 bits in the open byte and 5 in a new one.
    const unsigned take = std::min(bitCount, 8 - used);
    m_bytes.back() |= static_cast<uint8_t>((value & ((1u << take) - 1)) << used);
    value >>= take;
    bitCount -= take;
    m_bitCount += take;
  }
}

void CBitWriter::WriteCode(std::string_view bits) {
  for (const char bit : bits) {
    if (bit != '0' && bit != '1') throw std::invalid_argument("a code is written as 0s and 1s");
    Write(bit == '1' ? 1 : 0, 1);
  }
}

void CBitWriter::WriteBytes(std::string_view bytes) {
  if (m_bitCount % 8 == 0) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    m_bitCount += uint64_t{bytes.size()} * 8;
    return;
  }
  for (const char byte : bytes) Write(static_cast<uint8_t>(byte), 8);
}

void CBitWriter::Append(const CBitWriter& other) {
  const uint64_t wholeBytes = other.m_bitCount / 8;
  WriteBytes(std::string_view(reinterpret_cast<const char*>(other.m_bytes.data()), wholeBytes));
  // The rest sits in the low bits of the last byte, so it can be written as a value.
  if (other.m_bitCount % 8 != 0) Write(other.m_bytes[wholeBytes], other.m_bitCount % 8);
}

}  // namespace codecwriters
