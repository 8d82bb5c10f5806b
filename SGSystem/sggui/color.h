#pragma once
// CColor: a colour as one 32-bit value 0x00RRGGBB (red in bits 16-23). The
// platform's colour values run the other way, 0x00BBGGRR: FromPlatformColor
// and ToPlatformColor swap red and blue at every call into the platform.
// Twenty stock colours (the static colours of the default palette) are
// reached by index 0 … 19; another index throws sgutil::CLogicException
// "Invalid stock color".

#include <cstdint>

namespace sggui {

class CColor {
 public:
  CColor() = default;
  CColor(uint8_t red, uint8_t green, uint8_t blue)
      : m_value(uint32_t{red} << 16 | uint32_t{green} << 8 | uint32_t{blue}) {}
  // The stock colour of the index.
  explicit CColor(int32_t stockIndex);
  static CColor FromPlatformColor(uint32_t platformColor) {
    return CColor(static_cast<uint8_t>(platformColor), static_cast<uint8_t>(platformColor >> 8),
                  static_cast<uint8_t>(platformColor >> 16));
  }

  uint8_t GetRed() const { return static_cast<uint8_t>(m_value >> 16); }
  uint8_t GetGreen() const { return static_cast<uint8_t>(m_value >> 8); }
  uint8_t GetBlue() const { return static_cast<uint8_t>(m_value); }
  uint32_t GetValue() const { return m_value; }
  uint32_t ToPlatformColor() const {
    return uint32_t{GetRed()} | uint32_t{GetGreen()} << 8 | uint32_t{GetBlue()} << 16;
  }
  // The index of the first stock colour of this value, 0 when none has it.
  int32_t GetStockIndex() const;

  friend bool operator==(const CColor&, const CColor&) = default;

 private:
  uint32_t m_value = 0;
};

inline constexpr int32_t kStockColorCount = 20;
inline constexpr int32_t kStockBlack = 0;
inline constexpr int32_t kStockWhite = 15;

// A pair of colours of which either may be set: flags bit 0 foreground, bit
// 1 background. Default: nothing set, black on white.
class CColorPair {
 public:
  CColorPair() : m_background(kStockWhite) {}
  // Both colours black; the colour goes to the background or the foreground.
  CColorPair(const CColor& color, bool background);
  CColorPair(const CColor& foreground, const CColor& background)
      : m_flags(3), m_foreground(foreground), m_background(background) {}

  uint8_t GetFlags() const { return m_flags; }
  bool HasForeground() const { return (m_flags & 1) != 0; }
  bool HasBackground() const { return (m_flags & 2) != 0; }
  const CColor& GetForeground() const { return m_foreground; }
  const CColor& GetBackground() const { return m_background; }
  // Takes each colour that the other pair has set.
  void Merge(const CColorPair& other);

 private:
  uint8_t m_flags = 0;
  CColor m_foreground;
  CColor m_background;
};

// A pen: style 0 … 4 (solid, dash, dot, dash-dot, dash-dot-dot), colour,
// width in device units, cap and join (0 round caps with bevel joins, 1
// square caps with miter joins, 2 flat caps with round joins). A miter limit
// other than 10.0 throws sgutil::CNotSupportedException "CPen invalid flags ".
class CPen {
 public:
  CPen() = default;
  CPen(int32_t style, const CColor& color, int32_t width = 1, int32_t capAndJoin = 0,
       double miterLimit = 10.0);

  int32_t GetStyle() const { return m_style; }
  const CColor& GetColor() const { return m_color; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetCapAndJoin() const { return m_capAndJoin; }
  double GetMiterLimit() const { return m_miterLimit; }

 private:
  int32_t m_style = 0;
  CColor m_color;
  int32_t m_width = 1;
  int32_t m_capAndJoin = 0;
  double m_miterLimit = 10.0;
};

// A brush: pattern 0 solid; 1 cross, 2 diagonal cross, 3 backward diagonal,
// 4 forward diagonal, 5 horizontal, 6 vertical hatching.
class CBrush {
 public:
  CBrush() = default;
  explicit CBrush(const CColor& color, int32_t pattern = 0) : m_pattern(pattern), m_color(color) {}

  int32_t GetPattern() const { return m_pattern; }
  const CColor& GetColor() const { return m_color; }

 private:
  int32_t m_pattern = 0;
  CColor m_color;
};

}  // namespace sggui
