// Characters of prepared text: their attributes, font, Unicode text and
// extent, and the cache that shares them.

#include <algorithm>
#include <cmath>
#include <vector>

#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkbrowser/fonts/fenkfontmetrics.h"
#include "fenkbrowser/nativewindow/truetypefont.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenkbrowser/text/preparedtextshared.h"
#include "platform/graphics/devicecontext.h"
#include "sggui/nativewindow/win32graphics.h"

namespace fenk {

namespace {

// Characters longer than this are laid out but not cached.
constexpr uint32_t kMaxCachedCodes = 64;

// The test is written as a negation so that NaN lands in it too: NaN, zero and negative sizes give
// 0. Larger sizes lose their fraction (93.75 becomes 93) and are capped before the cast, because
// converting a double beyond the uint16_t range is undefined.
uint16_t TruncatedSize(double size) {
  if (!(size > 0)) return 0;
  return static_cast<uint16_t>(std::min(size, 65535.0));
}

// Both ends of each range are inclusive. ConvertCharacterToUnicode asks this of a character's last
// code to decide whether an Arabic run goes on.
bool IsArabicJoining(char16_t code) {
  static constexpr std::pair<char16_t, char16_t> kRanges[] = {
      {0xBA80, 0xBAB3}, {0xBAD1, 0xBAEF}, {0xBB09, 0xBB24}, {0xBB40, 0xBB52},
      {0xBB60, 0xBB6B}, {0xBB80, 0xBB99}, {0xBBC0, 0xBCBA}, {0xBCC3, 0xBCE9}};
  return std::any_of(std::begin(kRanges), std::end(kRanges), [code](const auto& range) {
    return code >= range.first && code <= range.second;
  });
}

// The default map's font for the script and style when it can be drawn.
bool TakeDefaultFont(uint32_t script, uint32_t style, CFontInfo& font) {
  // Made on the first call and never deleted, so the reference taken from it stays valid for the
  // life of the process.
  static const CDefaultFontScriptMap* defaults = new CDefaultFontScriptMap();
  // The script is checked against the map's count before it is used as an index. The font is
  // written only on success, so a caller that gets false still has the font it passed in.
  if (script >= defaults->GetScriptCount()) return false;
  const CFontInfo& candidate = defaults->GetFontInfo(script, style);
  if (!IsFontAvailable(candidate)) return false;
  font = candidate;
  return true;
}

// Width, ascent and descent of the Unicode text in a system font, measured
// on the graphics' context (or the font itself when it has none).
void MeasureSystemText(const sggui::IGraphics& graphics, const win32::FontHandle& font,
                       const std::u16string& text, double& width, double& ascent, double& descent) {
  platform::DeviceContext* context = sggui::win32::GetGraphicsHDC(graphics);
  platform::TextMetric metrics;
  int32_t extent = 0;
  if (context != nullptr) {
    // The font selected before is put back below, so measuring leaves the context as it was found.
    const std::shared_ptr<const platform::Font> previous = context->SelectFont(font);
    context->GetTextMetrics(metrics);
    int32_t height = 0;
    // Empty text keeps an extent of 0, while ascent and descent still come from the font's
    // metrics.
    if (!text.empty()) context->GetTextExtentPoint(text, extent, height);
    context->SelectFont(previous);
  } else {
    metrics = font->GetMetrics();
    // Without a context the width is the plain sum of the widths of the UTF-16 units.
    for (const char16_t unit : text) extent += font->GetCharWidth(unit);
  }
  ascent = graphics.PixelsToPointsY(metrics.ascent);
  descent = graphics.PixelsToPointsY(metrics.descent);
  width = text.empty() ? 0 : graphics.PixelsToPointsX(extent);
}

// An installed face that has glyphs for every character of the text, as
// fontconfig picks it for the missing-glyph font's family and style: a
// character no face of the map shows is drawn in it before it becomes the
// missing-glyph box. False when no installed face has them all.
bool TakeFallbackFont(const sggui::IGraphics& graphics, const std::u16string& text, uint32_t style,
                      uint16_t size, CFontInfo& font) {
  CFontInfo wanted;
  std::u16string face;
  int32_t faceStyle = 0;
  // Only the face name is used from here on; faceStyle is dropped and the style asked for by the
  // character takes its place.
  if (!MissingGlyphFont().GetFaceName(face, faceStyle)) return false;
  wanted.SetFontByName(face, static_cast<int32_t>(style));
  // At least one pixel, so that a tiny size does not ask for a font of height 0.
  const win32::FontHandle base = win32::CTrueTypeFont::GetInstance().GetFont(
      wanted, std::max(graphics.PointsToPixelsY(size), 1));
  if (!base) return false;
  const platform::Font* chosen = nullptr;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    // A surrogate pair becomes one code point and the index moves over its second half: 0xD835
    // 0xDC00 gives 0x10000 + (0x35 << 10) + 0 = 0x1D400. A surrogate without its partner has no
    // glyph to look for and fails the whole text.
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (code >= 0xD800 && code < 0xE000) {
      return false;
    }
    if (code < 0x20) return false;
    // The base font is preferred and its fallback is asked only for a glyph it lacks. One
    // character that neither has fails the whole text, and font is then left unchanged.
    const platform::Font* own =
        base->GetGlyphIndex(code) != 0 ? base.get() : base->GetFallback(code);
    if (own == nullptr) return false;
    // The face of the base letter; a mark it lacks is lent at drawing.
    if (chosen == nullptr) chosen = own;
  }
  // Reached with no face only when the text is empty.
  if (chosen == nullptr) return false;
  font.SetFontByName(chosen->GetFaceName(), static_cast<int32_t>(style));
  return true;
}

}  // namespace

// Script 22 is converted as a run of letters, other scripts just over the character's own codes.
// The count in consumed can therefore exceed characterCodes; PrepareCharacter takes the larger of
// the two as codesTaken, so that letters already in this text are not laid out again.
std::u16string CFENKPreparedText::ConvertCharacterToUnicode(uint16_t language, uint32_t script,
                                                            const char16_t* codes, uint32_t count,
                                                            uint32_t characterCodes,
                                                            uint32_t& consumed) {
  std::u16string text;
  consumed = 0;
  if (count == 0) return text;
  CFENKStringDataSource source(codes, count, language, true);
  IScriptsInfo& scripts = Scripts();
  auto step = [&](uint32_t position) {
    uint32_t taken = 0;
    ConvertFENKCharacterToUnicode(source, position, count, language, 4, text, taken);
    return taken;
  };
  if (script == 22) {
    // Joining letters take their forms from their neighbours: the run
    // becomes one text.
    uint32_t position = 0;
    while (position < count) {
      const uint32_t length = scripts.GetFirstCharacterLength(codes + position, count - position);
      if (length == 0) break;
      const char16_t end = codes[position + length - 1];
      // The first character is taken whatever it ends with; later ones must end in a joining
      // letter of script 22. HasScript comes first because asking for the script of a code that
      // has none throws.
      if (position > 0 &&
          !(scripts.HasScript(end) && scripts.GetScriptOfCode(end) == 22 && IsArabicJoining(end))) {
        break;
      }
      const uint32_t taken = step(position);
      // A step that takes nothing ends the run, since position would otherwise stand still and the
      // loop would not finish.
      if (taken == 0) break;
      position += taken;
    }
    consumed = position;
    // When the run gave nothing, the conversion starts again at 0 in the plain way below.
    if (consumed > 0) return text;
  }
  // The character's own codes, each step at least one code on.
  uint32_t position = 0;
  // The clamp needs count to be at least 1, which the early return for an empty run ensures. A
  // characterCodes of 0 counts as 1, and one beyond count is cut to count.
  const uint32_t end = std::clamp<uint32_t>(characterCodes, 1, count);
  while (position < end) position += std::max<uint32_t>(step(position), 1);
  consumed = position;
  return text;
}

// Works in a fixed order: scan the codes for attributes and base, leave early for a blank, choose
// a font, convert to Unicode, fall back where the font cannot show the text, settle the size, then
// measure. Each step uses the results of those before it. It reads the line's decider, font size,
// language and script and small sizes, so these must be set before the call. The character's
// sourceCodes are not set here.
void CFENKPreparedText::PrepareCharacter(CCharacter& character, const sggui::IGraphics& graphics,
                                         const char16_t* p, uint32_t r,
                                         ITextPresentation& presentation, uint16_t attributes,
                                         int32_t alignment) const {
  IScriptsInfo& scripts = Scripts();
  character.attributes = attributes;
  character.decider = m_decider;
  uint16_t size = TruncatedSize(m_fontSize);

  // The codes up to the one that ends the character; a run that never
  // ends one stops after kMaxCharacterCodes codes, its last code the base.
  uint32_t scanned = 0;
  bool ended = false;
  char16_t base = 0;
  uint8_t stored = 0;
  // Both the codes that remain and the longest permitted run bound the scan, so p is not read past
  // r.
  const uint32_t limit = std::min(r, kMaxCharacterCodes);
  while (scanned < limit && !ended) {
    const char16_t code = p[scanned];
    ++scanned;
    // A code equal to the one just before it is counted but not stored again: A A B takes three
    // codes and stores A and B. It needs no end test, because the loop would have stopped at the
    // first of the two had it ended the character.
    if (scanned > 1 && code == p[scanned - 2]) continue;
    // Attribute codes become the base as well, so a run that stops without an end code still has
    // one.
    base = code;
    if (code == 0xFB53) {
      character.attributes |= kSmall;
    } else if (code == 0xFB55) {
      character.attributes |= kSubscript;
    } else if (code == 0xFB56) {
      character.attributes |= kSuperscript;
    } else if (code == 0xFBD2) {
      character.attributes |= kStrikeThrough;
    } else if (code == 0xFBD3) {
      character.attributes |= kDoubleUnderline;
    } else if (code >= 0xFBD4 && code <= 0xFBDA) {
      // The attribute change reads these.
    } else if (code >= 0xFC40 && code <= 0xFC4F) {
      static constexpr uint16_t kStyles[] = {0,
                                             kItalic,
                                             kStyleBit,
                                             kStyleBit | kUnderline,
                                             kUnderline,
                                             kItalic | kUnderline,
                                             kItalic | kStyleBit,
                                             kItalic | kStyleBit | kUnderline};
      // The lowest bit of the index means bold and the rest picks the style: 0xFC45 has index 5,
      // so it adds kBold and kStyles[2], which is kStyleBit. The 16 codes thus share 8 table
      // entries.
      const unsigned index = code - 0xFC40u;
      if ((index & 1) != 0) character.attributes |= kBold;
      character.attributes |= kStyles[index / 2];
    } else {
      // Checked before the write, so a 26th code throws instead of running past the array.
      if (stored == kMaxStoredCodes) {
        SG_THROW(sgutil::CException, u"A character stores at most 25 codes");
      }
      character.storedCodes[stored++] = code;
    }
    if (scripts.IsCharacterEnd(code)) {
      ended = true;
      // Only the base is exchanged here; storedCodes keeps 0xFB67. KeyCode therefore still answers
      // 0xFB67 while the script, font and glyph follow the replaced base.
      if (code == 0xFB67 && !presentation.IsVisible(0xFB67) && scripts.HasScript(code)) {
        const sgutil::TMngPointer<IScriptCodeRange> range =
            scripts.GetScriptCodeRange(scripts.GetScriptOfCode(code));
        if (range->HasCodeName(0x1A)) base = range->GetCodeOfName(0x1A);
      }
    }
  }
  // At least 1 even when no codes remain, so a caller that steps by codesTaken moves forward.
  character.codesTaken = std::max<uint32_t>(scanned, 1);
  character.baseCode = base;
  character.storedCount = stored;
  character.script = static_cast<uint8_t>(scripts.GetScriptOfCode(base));
  const uint32_t script = character.script;

  // A blank gets no font and no text, and its height is 0 so that it does not make the line
  // taller. It keeps the line's full size even when it is raised, lowered or small.
  if (presentation.IsBlank(base)) {
    character.blank = true;
    character.width =
        graphics.SnapPointsX(m_decider->GetBlankWidth(graphics, base, size, alignment));
    character.ascent = graphics.SnapPointsY(0);
    character.descent = graphics.SnapPointsY(0);
    character.size = size;
    return;
  }

  // Bit 1 is italic and bit 2 is bold, so 3 asks for both.
  const uint32_t style = ((character.attributes & kItalic) != 0 ? 1 : 0) +
                         ((character.attributes & kBold) != 0 ? 2 : 0);
  character.font = m_decider->DecideFontInfo(script, style, character.storedCodes.data(), stored);
  bool missing = !IsFontAvailable(character.font);
  // Fonts in the kUnknown state skip the conversion: they are measured and drawn by glyph index
  // and need no Unicode text.
  if (!missing && character.font.GetState() == CFontInfo::kValid) {
    uint32_t consumed = 0;
    std::u16string text = ConvertCharacterToUnicode(static_cast<uint16_t>(m_language), script, p, r,
                                                    character.codesTaken, consumed);
    character.codesTaken = std::max(character.codesTaken, consumed);
    if (text.empty()) {
      if (!TakeDefaultFont(script, style, character.font)) missing = true;
    } else if (script != 22 && !character.font.CanDisplayText(text.c_str())) {
      uint16_t flags = 0;
      if (const char16_t* replaced = character.font.GetSubstituteText(text.c_str(), flags)) {
        text = replaced;
        character.unicodeStyle = flags;
      } else if (const char16_t* first =
                     character.font.GetSubstituteText(std::u16string(1, text[0]).c_str(), flags)) {
        text.replace(0, 1, first);
        character.unicodeStyle = flags;
      } else if (!TakeDefaultFont(script, style, character.font)) {
        missing = true;
      }
      const uint16_t unicodeStyle = character.unicodeStyle;
      // With bit 0x0001 clear, the substitute's flags replace the style chosen above: 0x0006 gives
      // 3 (bold italic), while 0x0008 alone gives 0, so even a bold character turns plain and is
      // then raised.
      if (!missing && unicodeStyle != 0 && (unicodeStyle & 0x0001) == 0) {
        std::u16string face;
        int32_t faceStyle = 0;
        if (character.font.GetFaceName(face, faceStyle)) {
          const bool bold = (unicodeStyle & 0x0002) != 0;
          const bool italic = (unicodeStyle & 0x0004) != 0;
          character.font.SetFontByName(face, bold && italic ? 3 : bold ? 2 : italic ? 1 : 0);
        }
      }
    }
    character.unicodeText = std::move(text);
  }
  if (missing) {
    std::u16string text = character.unicodeText;
    uint32_t consumed = 0;
    // The text is still empty when the first font was unavailable or the conversion gave nothing,
    // so it is converted now. Otherwise the earlier text is used and consumed stays 0, which
    // leaves codesTaken alone below.
    if (text.empty()) {
      text = ConvertCharacterToUnicode(static_cast<uint16_t>(m_language), script, p, r,
                                       character.codesTaken, consumed);
    }
    if (!text.empty() && TakeFallbackFont(graphics, text, style, size, character.font)) {
      character.codesTaken = std::max(character.codesTaken, consumed);
      character.unicodeText = std::move(text);
      character.unicodeStyle = 0;
      missing = false;
    }
  }
  // The box replaces the text and clears the substitute's flags, so that it is not raised or
  // decorated on their account. The codes taken stay as counted.
  if (missing) {
    character.font = MissingGlyphFont();
    character.unicodeText.assign(1, MissingGlyphCharacter());
    character.unicodeStyle = 0;
  }

  // Must follow the substitution, since its flags also raise and lower. Raised and lowered win
  // over small: at size 120 and 60 percent the result is 72, whether or not kSmall is set. Small
  // alone without a small size gives 90.
  if (character.IsRaised() || character.IsLowered()) {
    size = TruncatedSize(size * m_scriptSizePercent / 100);
  } else if ((character.attributes & kSmall) != 0) {
    size = m_smallSize != 0 ? TruncatedSize(m_smallSize) : TruncatedSize(size * 75.0 / 100);
  }
  character.size = size;

  if (character.font.GetState() == CFontInfo::kUnknown) {
    const CFENKFontMetrics& metrics = GetFENKFontMetrics(character.font.GetFontIndex(), false);
    const char16_t first = scripts.GetScriptCodeRange(static_cast<int>(script))->GetFirstCode();
    // The glyph index is the distance from the script's first code; a base below that code uses
    // glyph 0. DrawFENKCharacter computes it the same way, and the two must agree or the width
    // would belong to another glyph.
    const uint32_t glyph = base >= first ? static_cast<uint32_t>(base - first) : 0;
    const double scale = script == 40 ? size * 0.7 : size;
    character.width = metrics.GetAdvance(glyph) * scale;
    // No advance in the metrics means the glyph itself is measured. GetGlyphFont returns the font
    // and fills text[0] with the character that shows the glyph.
    if (character.width == 0) {
      win32::FontHandle font;
      std::u16string text(1, u'\0');
      try {
        font = win32::CFENKTrueTypeFont::GetInstance().GetGlyphFont(
            character.font.GetFontIndex(), graphics.PointsToPixelsY(scale), glyph, text[0]);
      } catch (const sgutil::CResourceException&) {
        // If the glyph font cannot be loaded, the box is measured at the unscaled size, just as
        // DrawMissingGlyph draws it.
        font = win32::CTrueTypeFont::GetInstance().GetFont(MissingGlyphFont(),
                                                           graphics.PointsToPixelsY(size));
        text[0] = MissingGlyphCharacter();
      }
      double ascent = 0;
      double descent = 0;
      MeasureSystemText(graphics, font, text, character.width, ascent, descent);
    } else {
      character.ascent = graphics.SnapPointsY(metrics.GetAscentRatio() * scale);
      character.descent = graphics.SnapPointsY(metrics.GetDescentRatio() * scale);
      character.width = graphics.SnapPointsX(character.width);
    }
    return;
  }
  const win32::FontHandle font =
      win32::CTrueTypeFont::GetInstance().GetFont(character.font, graphics.PointsToPixelsY(size));
  // Measured at the pixel size DrawTrueTypeCharacter uses, so the extent fits what is drawn.
  MeasureSystemText(graphics, font, character.unicodeText, character.width, character.ascent,
                    character.descent);
}

CFENKPreparedText::CCharacterCache::~CCharacterCache() {
  // Released level by level: a deep trie must not recurse.
  std::vector<std::unique_ptr<Node>> pending;
  for (auto& [code, child] : m_root.children) pending.push_back(std::move(child));
  while (!pending.empty()) {
    std::unique_ptr<Node> node = std::move(pending.back());
    pending.pop_back();
    // The children leave before the node is destroyed at the end of this pass, so its destructor
    // finds only empty pointers and does not descend.
    for (auto& [code, child] : node->children) pending.push_back(std::move(child));
  }
}

CFENKPreparedText::CharacterPointer CFENKPreparedText::CCharacterCache::Find(const char16_t* codes,
                                                                             uint32_t count) const {
  CharacterPointer found;
  const Node* node = &m_root;
  for (uint32_t i = 0; i < count && i < kMaxCachedCodes; ++i) {
    const auto child = node->children.find(codes[i]);
    if (child == node->children.end()) break;
    node = child->second.get();
    // Remembers the deepest character met so far. With AB and ABCD cached, a search for ABCE walks
    // to C, finds no child E and answers AB.
    if (node->character != nullptr) found = node->character;
  }
  return found;
}

void CFENKPreparedText::CCharacterCache::Insert(const CharacterPointer& character) {
  // The codes are read through sourceCodes, so the caller must set it and insert while that buffer
  // is still alive.
  if (character->sourceCodes == nullptr || character->codesTaken == 0 ||
      character->codesTaken > kMaxCachedCodes) {
    return;
  }
  Node* node = &m_root;
  for (uint32_t i = 0; i < character->codesTaken; ++i) {
    std::unique_ptr<Node>& child = node->children[character->sourceCodes[i]];
    if (child == nullptr) child = std::make_unique<Node>();
    node = child.get();
  }
  // Inserting the same codes again replaces the earlier character here; lines that hold the
  // earlier one keep it.
  node->character = character;
}

bool CDefaultAttributeChange::GetAttributes(const char16_t* codes, uint32_t count,
                                            uint16_t& attributes) {
  // Walks backwards and stops at the first match, so only one attribute is added: 0xFBD4 followed
  // by 0xFBD5 gives strike-through alone. With a count of 0 the loop does not run and the answer
  // is false.
  for (uint32_t i = count; i-- > 0;) {
    const char16_t code = codes[i];
    if (code < 0xFBD4 || code > 0xFBDA) continue;
    const bool strike = code == 0xFBD5 || code == 0xFBD7 || code == 0xFBD9;
    attributes |= strike ? CFENKPreparedText::kStrikeThrough : CFENKPreparedText::kUnderline;
    return true;
  }
  return false;
}

}  // namespace fenk
