#pragma once
// The value types that cross the toolkit's interfaces, all signed 32-bit and
// copied by value: CPoint, CSize, CRect (origin and extent, not edges) and
// CInsets (the margins between a window's outer rectangle and its drawable
// area). Default-constructed values are zero.

#include <cstdint>

namespace sggui {

struct CPoint {
  CPoint() = default;
  CPoint(int32_t px, int32_t py) : x(px), y(py) {}
  friend bool operator==(const CPoint&, const CPoint&) = default;

  int32_t x = 0;
  int32_t y = 0;
};

struct CSize {
  CSize() = default;
  CSize(int32_t width, int32_t height) : cx(width), cy(height) {}
  friend bool operator==(const CSize&, const CSize&) = default;

  int32_t cx = 0;
  int32_t cy = 0;
};

struct CRect {
  CRect() = default;
  CRect(int32_t px, int32_t py, int32_t pwidth, int32_t pheight)
      : x(px), y(py), width(pwidth), height(pheight) {}
  friend bool operator==(const CRect&, const CRect&) = default;

  // Whether the point lies inside: the right and bottom edges are outside.
  bool Contains(const CPoint& point) const {
    return x <= point.x && int64_t{point.x} < int64_t{x} + width && y <= point.y &&
           int64_t{point.y} < int64_t{y} + height;
  }
  // A rectangle of the extent given, centred in this one (integer halves).
  CRect Centered(int32_t cwidth, int32_t cheight) const {
    return {x + (width - cwidth) / 2, y + (height - cheight) / 2, cwidth, cheight};
  }

  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct CInsets {
  CInsets() = default;
  CInsets(int32_t ptop, int32_t pleft, int32_t pbottom, int32_t pright)
      : top(ptop), left(pleft), bottom(pbottom), right(pright) {}
  friend bool operator==(const CInsets&, const CInsets&) = default;

  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};

// A scroll bar's range: the maximum first, then the minimum.
struct CScrollRange {
  int32_t maximum = 0;
  int32_t minimum = 0;
  friend bool operator==(const CScrollRange&, const CScrollRange&) = default;
};

}  // namespace sggui
