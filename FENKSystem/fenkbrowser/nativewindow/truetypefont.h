#pragma once
// Fonts that draw FENK text.
//
// CTrueTypeFont makes the system fonts of font descriptions in state 1 (a
// face name and style variant) at a pixel size. A face that the system
// lacks is drawn in the face that fontconfig puts in its place (the
// substitute its configuration names, else the face it falls back to), so
// that data naming a face of another system still draws. The last ten
// fonts asked for are kept, and the last one is answered at once.
//
// CFENKTrueTypeFont makes the fonts of FENK fonts (state 0): their glyphs
// lie in TrueType files that the default session's resource manager serves
// under "FONT_TTF", named as the metrics file with "-pp" for the part and
// ".TTF" (fenkbrowser/fonts/fenkfontmetrics.h), 255 glyphs a part. A part is
// made usable when first drawn. The last fifty fonts are kept.
//
// Fonts are handed out shared: one that drops out of a cache stays valid
// for whoever still holds it (a device context that has it selected).
// Any thread may call; the caches are guarded.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "fenkbase/fonts/fontinfo.h"
#include "platform/graphics/font.h"
#include "sgutil/core/exception.h"

namespace fenk::win32 {

// "The selected TrueType font is not installed."
SG_DECLARE_EXCEPTION(CTrueTypeFontNotInstalledException, sgutil::CResourceException);
// "The selected FENK TrueType font is not installed."
SG_DECLARE_EXCEPTION(CFENKTrueTypeFontNotInstalledException, sgutil::CResourceException);
// "The requested Glyph is not defined in the TTF font."
SG_DECLARE_EXCEPTION(CFENKTrueTypeFontGlyphIsNotDefinedException, sgutil::CResourceException);

using FontHandle = std::shared_ptr<const platform::Font>;

// Fonts kept until they are the least recently used of more than `limit`.
template <class Key>
class TRecentFonts {
 public:
  explicit TRecentFonts(std::size_t limit) : m_limit(limit) {}
  // The font of the key, now the most recent; null when not kept.
  FontHandle Find(const Key& key) {
    const auto found = m_fonts.find(key);
    if (found == m_fonts.end()) return nullptr;
    m_order.splice(m_order.begin(), m_order, found->second.second);
    return found->second.first;
  }
  // Keeps the font as the most recent, dropping the least recent when full.
  void Add(const Key& key, FontHandle font) {
    if (m_fonts.size() >= m_limit) {
      m_fonts.erase(m_order.back());
      m_order.pop_back();
    }
    m_order.push_front(key);
    m_fonts[key] = {std::move(font), m_order.begin()};
  }
  std::size_t size() const { return m_fonts.size(); }
  void Clear() {
    m_fonts.clear();
    m_order.clear();
  }

 private:
  std::size_t m_limit;
  std::list<Key> m_order;  // most recent first
  std::map<Key, std::pair<FontHandle, typename std::list<Key>::iterator>> m_fonts;
};

struct SFaceFacts {
  bool faceMatches = false;
  bool fixedPitch = false;
  uint8_t charSet = platform::kDefaultCharSet;
};

class CTrueTypeFont {
 public:
  static constexpr std::size_t kKeptFonts = 10;

  static CTrueTypeFont& GetInstance();

  // The font at the size (pixels, the character height). Throws
  // CTrueTypeFontNotInstalledException when the description names no face
  // or no font at all can be made; nothing is kept then.
  FontHandle GetFont(const CFontInfo& font, int32_t pixelSize);
  // Whether the face itself (or the substitute fontconfig's configuration
  // names for it) is installed, whether it has fixed pitch, and its
  // character set; {false, false, 1} for a font not in state 1. Remembered
  // per font index.
  // Both remember their answers while the platform's font configuration
  // stays the same: a changed configuration (a user's fonts.conf) may give
  // a face another font, and text is then measured and drawn anew in it.
  SFaceFacts GetFaceFacts(const CFontInfo& font);
  bool IsInstalled(const CFontInfo& font) { return GetFaceFacts(font).faceMatches; }
  bool IsFixedPitch(const CFontInfo& font) { return GetFaceFacts(font).fixedPitch; }

 private:
  CTrueTypeFont() = default;
  using Key = std::pair<int32_t, int32_t>;  // font index, pixel size

  // Forgets what was kept under an earlier font configuration. Caller
  // holds the mutex.
  void FollowConfigurationLocked();

  std::mutex m_mutex;
  uint64_t m_generation = 0;
  Key m_lastKey{-1, 0};
  FontHandle m_last;
  TRecentFonts<Key> m_fonts{kKeptFonts};
  std::map<int32_t, SFaceFacts> m_faces;
};

// Where a glyph of a FENK font is drawn: the part whose file holds it and
// the character (1 to 255, 256 for the last glyph of a one-part font)
// that draws it there. `mainCount` is the number of codes of the script's
// main range, `extensionCounts` those of its further ranges in order.
// Glyphs of a script of more than 256 codes lie 255 a part from part 1;
// an extension range starting at glyph s begins in part s / 256 + 1.
struct SGlyphPlace {
  int32_t part = 0;
  char16_t character = 0;
};
SGlyphPlace PlaceFENKGlyph(uint32_t mainCount, const std::vector<uint32_t>& extensionCounts,
                           uint32_t glyph);

class CFENKTrueTypeFont {
 public:
  static constexpr std::size_t kKeptFonts = 50;
  static constexpr uint32_t kGlyphsPerPart = 255;

  static CFENKTrueTypeFont& GetInstance();

  // Whether the font's first glyph file exists (part 1 for a script of
  // more than 256 codes, else part 0). Metrics failures pass.
  bool IsAvailable(int32_t fontIndex);
  // 255 for the first part and 255 for each of the parts 2, 3, … that
  // follow without a gap; 0 when the font is not available. Remembered.
  uint32_t GetGlyphCapacity(int32_t fontIndex);
  // Makes the part usable; CFENKTrueTypeFontNotInstalledException when
  // its file is missing or cannot be installed.
  void InstallPart(int32_t fontIndex, int32_t part);
  // The font of the glyph's part at the size, and the character to draw.
  // CFENKTrueTypeFontGlyphIsNotDefinedException for a glyph at or past the
  // capacity; the installation's exception for a part that cannot be
  // installed.
  FontHandle GetGlyphFont(int32_t fontIndex, int32_t pixelSize, uint32_t glyph,
                          char16_t& character);

 private:
  CFENKTrueTypeFont() = default;
  using Key = std::tuple<int32_t, int32_t, int32_t>;  // pixel size, font index, part

  std::u16string PartFace(int32_t fontIndex, int32_t part);

  std::mutex m_mutex;
  std::map<std::pair<int32_t, int32_t>, std::u16string> m_faces;  // (index, part) → face
  TRecentFonts<Key> m_fonts{kKeptFonts};
  std::map<int32_t, uint32_t> m_capacities;
};

}  // namespace fenk::win32

namespace fenk {

// Whether the font can be drawn: a system font whose face is installed, or
// a FENK font with metrics and its first glyph file. Remembered per font
// index; false for an unset description.
bool IsFontAvailable(const CFontInfo& font);

}  // namespace fenk
