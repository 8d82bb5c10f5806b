#include "sggui/nativewindow/glyphcoverage.h"

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/system/systeminfo.h"
#include "sgutil/text/stringutil.h"

namespace sggui::win32 {

namespace {

constexpr uint32_t kCmapTag = 0x636D6170;  // "cmap"

bool SameFaceName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::shared_ptr<const platform::Font> MakeFont(const std::u16string& faceName, uint8_t charSet) {
  platform::LogFont request;
  request.charSet = charSet;
  request.faceName = faceName;
  return platform::Font::Create(request);
}

// A surface with the character drawn black on white at the origin.
platform::Image Drawn(const std::shared_ptr<const platform::Font>& font, char16_t character,
                      int32_t width, int32_t height) {
  platform::DeviceContext context(width, height);
  context.SelectFont(font);
  context.SetBkMode(platform::kTransparent);
  context.ExtTextOut(0, 0, 0, nullptr, std::u16string_view(&character, 1));
  return context.surface;
}

}  // namespace

CGlyphCoverage::CGlyphCoverage(const std::u16string& faceName) {
  const std::u16string asked = faceName.substr(0, 31);
  m_font = MakeFont(asked, platform::kDefaultCharSet);
  if (m_font && !SameFaceName(m_font->GetFaceName(), faceName)) {
    const auto charSet =
        static_cast<uint8_t>(sgutil::CodePageToCharSet(platform::ThreadAnsiCodePage()));
    if (auto again = MakeFont(asked, charSet)) m_font = std::move(again);
  }
  if (m_font) {
    const uint32_t length = m_font->GetFontData(kCmapTag, 0, nullptr, 0);
    if (length != platform::Font::kGdiError && length > 0) {
      std::vector<uint8_t> table(length);
      if (m_font->GetFontData(kCmapTag, 0, table.data(), length) == length) {
        m_map = internal::CCharacterMap::Read(table);
      }
    }
  }
  m_cache.assign(0x10000, m_map ? kUnknown : 0);
  m_cache[0xFFFF] = 0;
  if (m_map) return;
  // Without a map the characters worth drawing are tested, the rest count
  // as missing.
  auto unknown = [&](uint32_t first, uint32_t last) {
    for (uint32_t c = first; c <= last; ++c) m_cache[c] = kUnknown;
  };
  unknown(33, 126);
  unknown(161, 383);
  unknown(145, 146);
  m_cache[32] = 32;
  m_cache[338] = m_cache[339] = m_cache[376] = 0;
  const uint32_t codePage = platform::ThreadAnsiCodePage();
  if (codePage == 1250) {
    for (const uint32_t c : {8216, 8217, 8218, 8220, 8221, 8222}) m_cache[c] = kUnknown;
  } else {
    m_cache[352] = m_cache[353] = 0;
  }
  if (codePage == 1251) {
    unknown(1024, 1279);
    for (const uint32_t c : {8211, 8212, 8216, 8217, 8220, 8221, 8226}) m_cache[c] = kUnknown;
  }
}

CGlyphCoverage::~CGlyphCoverage() = default;

uint16_t CGlyphCoverage::GetGlyphIndex(char16_t character) {
  uint16_t& entry = m_cache[character];
  if (entry != kUnknown) return entry;
  entry = m_map ? m_map->GetGlyphIndex(character) : Render(character);
  // A glyph numbered 0xFFFF could not be told from "not yet known"; no font
  // has that many glyphs with the last one in use.
  return entry;
}

uint16_t CGlyphCoverage::Render(char16_t character) const {
  // Drawing takes a character the face lacks from a fall-back face; the
  // face itself has none for it.
  if (!m_font || m_font->GetGlyphIndex(character) == 0) return 0;
  const int32_t width = m_font->GetCharWidth(character);
  const int32_t defaultWidth = m_font->GetCharWidth(0);
  if (width != defaultWidth) return character;
  const int32_t height = m_font->GetMetrics().height;
  if (width <= 0 || height <= 0) return 0;
  return Drawn(m_font, character, width, height).pixels == Drawn(m_font, 0, width, height).pixels
             ? 0
             : character;
}

}  // namespace sggui::win32
