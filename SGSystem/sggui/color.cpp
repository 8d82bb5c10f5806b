/*
 * Converts between stock indexes and colour values through one table, merges colour pairs by their
 * flag bits and checks pen arguments.
 */
#include "sggui/color.h"

#include <array>

#include "sgutil/core/exception.h"

namespace sggui {

namespace {

// The position is the stock index, so the order must hold: kStockWhite, 15, relies on 0xFFFFFF
// standing there.
constexpr std::array<uint32_t, kStockColorCount> kStockColors = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
    0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,
    0x00FFFF, 0xFFFFFF, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4,
};

}  // namespace

CColor::CColor(int32_t stockIndex) {
  if (stockIndex < 0 || stockIndex >= kStockColorCount) {
    throw sgutil::CLogicException(u"Invalid stock color", u"color", 100);
  }
  m_value = kStockColors[static_cast<size_t>(stockIndex)];
}

int32_t CColor::GetStockIndex() const {
  for (size_t i = 0; i < kStockColors.size(); ++i) {
    if (kStockColors[i] == m_value) return static_cast<int32_t>(i);
  }
  // Also the index of black, so 0x123456 and black both give 0.
  return 0;
}

CColorPair::CColorPair(const CColor& color, bool background) {
  if (background) {
    m_flags = 2;
    m_background = color;
  } else {
    m_flags = 1;
    m_foreground = color;
  }
}

void CColorPair::Merge(const CColorPair& other) {
  if (other.HasForeground()) m_foreground = other.m_foreground;
  if (other.HasBackground()) m_background = other.m_background;
  // Flags only accumulate: foreground only (1) merged with background only (2) gives 3.
  m_flags = static_cast<uint8_t>(m_flags | other.m_flags);
}

CPen::CPen(int32_t style, const CColor& color, int32_t width, int32_t capAndJoin, double miterLimit)
    : m_style(style),
      m_color(color),
      m_width(width),
      m_capAndJoin(capAndJoin),
      m_miterLimit(miterLimit) {
  // An exact comparison works because 10.0 has an exact binary representation.
  if (miterLimit != 10.0) throw sgutil::CNotSupportedException(u"CPen invalid flags ", u"pen", 61);
}

}  // namespace sggui
