#pragma once
// CBitWriter builds a little-endian bit string, the form of every coded item:
// bit k of the string is bit (k mod 8) of byte k div 8, and a value is written
// least significant bit first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace codecwriters {

class CBitWriter {
 public:
  // The low bitCount bits of value (bitCount at most 57).
  void Write(uint64_t value, unsigned bitCount);

  // Bits given as text in reading order, first bit on the left: "0100".
  void WriteCode(std::string_view bits);

  void WriteBytes(std::string_view bytes);

  void Append(const CBitWriter& other);

  uint64_t GetBitCount() const { return m_bitCount; }

  // The bytes, the last one padded with zero bits.
  std::string GetBytes() const { return std::string(m_bytes.begin(), m_bytes.end()); }

 private:
  std::vector<uint8_t> m_bytes;
  uint64_t m_bitCount = 0;
};

}  // namespace codecwriters
