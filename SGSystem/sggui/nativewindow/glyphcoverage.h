#pragma once
// CGlyphCoverage: which glyph a character maps to in one font face, asked
// before a substitute character or font is chosen. The face is the one the
// system gives for the name (its substitute for a name it does not know).
// The answer comes from the face's character map when it has a usable one;
// without one, a character counts as covered when it is drawn differently
// from character 0 (the default glyph). Each character is resolved once.
// Used on one thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sggui/nativewindow/internal/charactermap.h"

namespace platform {
class Font;
}

namespace sggui::win32 {

class CGlyphCoverage {
 public:
  // A name of more than 31 characters is cut to 31, so that the face read
  // back differs and the face is made again for the ANSI character set.
  explicit CGlyphCoverage(const std::u16string& faceName);
  ~CGlyphCoverage();
  CGlyphCoverage(const CGlyphCoverage&) = delete;
  CGlyphCoverage& operator=(const CGlyphCoverage&) = delete;

  // The glyph index, 0 when the font has no glyph for the character.
  uint16_t GetGlyphIndex(char16_t character);
  bool HasGlyph(char16_t character) { return GetGlyphIndex(character) != 0; }

  bool HasCharacterMap() const { return m_map.has_value(); }

 private:
  static constexpr uint16_t kUnknown = 0xFFFF;

  uint16_t Render(char16_t character) const;

  std::shared_ptr<const platform::Font> m_font;
  std::optional<internal::CCharacterMap> m_map;
  // One entry per code unit, U+FFFF included: kUnknown until resolved.
  std::vector<uint16_t> m_cache;
};

}  // namespace sggui::win32
