#pragma once
// CColor: a colour as one 32-bit value, red in the low byte, then green,
// then blue; the high byte is zero. Black by default. Colours compare and
// copy as that value.

#include <cstdint>

namespace sggui {

class CColor {
 public:
  CColor() = default;
  CColor(uint8_t red, uint8_t green, uint8_t blue)
      : m_value(uint32_t{red} | uint32_t{green} << 8 | uint32_t{blue} << 16) {}

  uint8_t GetRed() const { return static_cast<uint8_t>(m_value); }
  uint8_t GetGreen() const { return static_cast<uint8_t>(m_value >> 8); }
  uint8_t GetBlue() const { return static_cast<uint8_t>(m_value >> 16); }
  uint32_t GetValue() const { return m_value; }

  friend bool operator==(const CColor&, const CColor&) = default;

 private:
  uint32_t m_value = 0;
};

}  // namespace sggui
