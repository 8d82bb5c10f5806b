#pragma once
// CRect: a rectangle as origin and extent (x, y, width, height).

#include <cstdint>

namespace sggui {

class CRect {
 public:
  CRect() = default;
  CRect(int32_t x, int32_t y, int32_t width, int32_t height)
      : m_x(x), m_y(y), m_width(width), m_height(height) {}

  int32_t GetX() const { return m_x; }
  int32_t GetY() const { return m_y; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

  friend bool operator==(const CRect&, const CRect&) = default;

 private:
  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
};

}  // namespace sggui
