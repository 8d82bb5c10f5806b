/*
 * Chooses the font for characters of a script and computes how wide the FENK blank codes are, both
 * from a font-to-script map held by managed pointer. The constructors resolve the text's language
 * to a script once, and later decisions rely on that stored script. Lookups and changes go
 * straight to the map, so a font set here reaches whoever else holds the same map. The
 * primary-language variant tries the language script's font first and falls back to the map's
 * entry for the character's own script.
 */
#include "fenkbrowser/fonts/fontinfodecider.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkbrowser/fonts/fenkfontmetrics.h"
#include "fenkbrowser/nativewindow/truetypefont.h"
#include "platform/graphics/devicecontext.h"
#include "sggui/nativewindow/win32graphics.h"

namespace fenk {

namespace {

const sgutil::TMngPointer<IFontScriptMap>& NonNull(const sgutil::TMngPointer<IFontScriptMap>& map) {
  if (map == nullptr) SG_THROW(sgutil::CLogicException, u"Font script map is null");
  return map;
}

int ScriptOfLanguage(uint16_t language) {
  if (language == kNoLanguageIndex) return 0;
  ILanguagesInfo* languages = CFENKSystemObjectsProvider::GetLanguagesInfo();
  if (languages == nullptr) SG_THROW(CFENKSystemNotInitializedException);
  const sgutil::TMngPointer<ILanguage> object = languages->GetLanguage(language);
  if (object == nullptr) SG_THROW(CInvalidLanguageIndexException, kInvalidLanguageIndexText);
  return object->GetScript();
}

bool IsZeroWidthBlank(char16_t code) { return code == 0xFB57 || code == 0xFB58; }

// Fractions of the em for the blanks; `wordSpace` is the word space's
// fraction.
double BlankFraction(char16_t code, double em, double wordSpace, double other) {
  // With an em of 160 the steps are 10, 20, 40, 80 and 160, and a word space of 0.25 is 40. Codes
  // outside the table get the caller's `other`.
  switch (code) {
    case 0xFB57:
    case 0xFB58:
      return 0;
    case 0xFB59:
    case 0xFB5A:
      return em / 8;
    case 0xFB5B:
    case 0xFB5C:
      return em / 4;
    case 0xFB5D:
    case 0xFB5E:
      return em / 2;
    case 0xFB5F:
    case 0xFB60:
      return em;
    case fenk::kRegularSpaceCode:
    case 0xFB62:
      return em * wordSpace;
    case 0xFB6B:
    case 0xFB6C:
      return em / 16;
    default:
      return other;
  }
}

// Takes the size itself as em: at size 120 a word space is 60 in a justified line and 90
// otherwise, and a code that is no listed blank counts as a full 120.
double ProportionalBlankWidth(char16_t code, double size, int32_t alignment) {
  return BlankFraction(code, size, alignment == 1 ? 0.5 : 0.75, size);
}

// Whether the FENK font's glyphs are of fixed pitch, asked once per font
// of the process from its first glyph's system font.
bool IsFENKFontFixedPitch(int32_t fontIndex) {
  static std::mutex mutex;
  static std::map<int32_t, bool> answers;
  {
    // The lock is released before the font is asked for, so two threads may both work out the
    // answer for one font; each stores its result under the second lock.
    std::lock_guard lock(mutex);
    const auto found = answers.find(fontIndex);
    if (found != answers.end()) return found->second;
  }
  bool fixed = false;
  try {
    char16_t character = 0;
    const win32::FontHandle font =
        win32::CFENKTrueTypeFont::GetInstance().GetGlyphFont(fontIndex, 0, 1, character);
    // In Windows text metrics the low pitch bit is set for a variable-pitch font, so a clear bit
    // means fixed pitch.
    fixed = font != nullptr && (font->GetMetrics().pitchAndFamily & 1) == 0;
  } catch (const sgutil::CResourceException&) {
    // A font whose resource cannot be had counts as proportional, and this answer is remembered
    // like the others.
    fixed = false;
  }
  std::lock_guard lock(mutex);
  answers[fontIndex] = fixed;
  return fixed;
}

}  // namespace

CFontInfoDecider::CFontInfoDecider(uint16_t language)
    : CFontInfoDecider(sgutil::TMngPointer<IFontScriptMap>(new CDefaultFontScriptMap()), language) {
}

// m_map is initialised first, so a null map throws before the language is looked up.
CFontInfoDecider::CFontInfoDecider(const sgutil::TMngPointer<IFontScriptMap>& map,
                                   uint16_t language)
    : m_map(NonNull(map)), m_language(language), m_languageScript(ScriptOfLanguage(language)) {}

const CFontInfo& CFontInfoDecider::GetFontInfo(uint32_t script, uint32_t variant) const {
  return m_map->GetFontInfo(script, variant);
}

void CFontInfoDecider::SetFontInfo(uint32_t script, uint32_t variant, const CFontInfo& font) {
  m_map->SetFontInfo(script, variant, font);
}

void CFontInfoDecider::Assign(const IFontScriptMap& other) { m_map->Assign(other); }

CFontInfo CFontInfoDecider::DecideFontInfo(uint32_t script, uint32_t variant, const char16_t*,
                                           uint32_t) const {
  return GetFontInfo(script, variant);
}

// The check throws before the assignment. Only this decider's pointer changes; others that share
// the old map go on with it, unlike SetFontInfo, which writes into the shared map.
void CFontInfoDecider::SetFontScriptMap(const sgutil::TMngPointer<IFontScriptMap>& map) {
  m_map = NonNull(map);
}

double CFontInfoDecider::GetBlankWidth(const sggui::IGraphics& graphics, char16_t code, double size,
                                       int32_t alignment) const {
  if (m_language == kNoLanguageIndex) return ProportionalBlankWidth(code, size, alignment);
  if (IsZeroWidthBlank(code)) return 0;
  const CFontInfo font = GetFontInfo(static_cast<uint32_t>(m_languageScript), 0);
  if (!IsFontAvailable(font)) return ProportionalBlankWidth(code, size, alignment);

  double em = size;
  bool fixedPitch = false;
  if (font.GetState() == CFontInfo::kValid) {
    platform::DeviceContext* context = sggui::win32::GetGraphicsHDC(graphics);
    try {
      const win32::FontHandle made =
          win32::CTrueTypeFont::GetInstance().GetFont(font, graphics.PointsToPixelsY(size));
      if (made != nullptr && context != nullptr) {
        // The context gets its own font back: the one measured with may
        // leave the cache while the context still draws.
        const std::shared_ptr<const platform::Font> previous = context->SelectFont(made);
        int32_t width = 0;
        int32_t height = 0;
        context->GetTextExtentPoint(u"1", width, height);
        context->SelectFont(previous);
        // A digit is taken as half an em: a one that measures 60 tenths of a point gives an em of
        // 120.
        em = 2 * graphics.PixelsToPointsX(width);
      }
    } catch (const win32::CTrueTypeFontNotInstalledException&) {
      em = size;
    }
    fixedPitch = win32::CTrueTypeFont::GetInstance().IsFixedPitch(font);
  } else {
    IScriptsInfo* scripts = CFENKSystemObjectsProvider::GetScriptsInfo();
    if (scripts == nullptr) SG_THROW(CFENKSystemNotInitializedException);
    const sgutil::TMngPointer<IScriptCodeRange> range =
        scripts->GetScriptCodeRange(m_languageScript);
    // Glyphs count from the script's first code, so a digit one 17 codes after it is glyph 17; a
    // script without digits is measured by glyph 0.
    uint32_t glyph = 0;
    if (range->HasDigits()) {
      glyph = static_cast<uint32_t>(range->GetDigitCode(1) - range->GetFirstCode());
    }
    em = 2 * size * GetFENKFontMetrics(font.GetFontIndex(), false).GetAdvance(glyph);
    fixedPitch = IsFENKFontFixedPitch(font.GetFontIndex());
  }
  if (fixedPitch) {
    // Undoes the doubling to get one digit's width. Alignment plays no part here, and a code that
    // is no blank is 0 wide.
    em /= 2;
    const bool blank = (code >= 0xFB59 && code <= 0xFB62) || code == 0xFB6B || code == 0xFB6C;
    return blank ? em : 0;
  }
  return BlankFraction(code, em, alignment == 1 ? 0.25 : 0.375, 0);
}

CPrimaryLanguageFontInfoDecider::CPrimaryLanguageFontInfoDecider(uint16_t language,
                                                                 bool keepScript26)
    : CFontInfoDecider(language), m_keepScript26(keepScript26) {}

CPrimaryLanguageFontInfoDecider::CPrimaryLanguageFontInfoDecider(
    uint16_t language, const sgutil::TMngPointer<IFontScriptMap>& map, bool keepScript26)
    : CFontInfoDecider(map, language), m_keepScript26(keepScript26) {}

CFontInfo CPrimaryLanguageFontInfoDecider::DecideFontInfo(uint32_t script, uint32_t variant,
                                                          const char16_t* codes,
                                                          uint32_t count) const {
  if (script == 40) {
    const CFontInfo& own = GetFontInfo(40, variant);
    if (own.GetState() == CFontInfo::kUnknown) return own;
    // One default map serves all deciders, made on first need and never deleted. Fonts set in
    // m_map do not reach it.
    static const CDefaultFontScriptMap* defaults = new CDefaultFontScriptMap();
    return defaults->GetFontInfo(40, variant);
  }
  const auto languageScript = static_cast<uint32_t>(GetLanguageScript());
  // These scripts keep the map's font whatever the language; script 26 joins them only on request.
  const bool otherScript = script != 0 && script != 3 && script != 4 && script != 30 &&
                           script != 41 && script != 42 && !(m_keepScript26 && script == 26);
  if (GetLanguage() != kNoLanguageIndex && script != languageScript && otherScript) {
    const CFontInfo& primary = GetFontInfo(languageScript, variant);
    if (primary.GetState() == CFontInfo::kValid && IsFontAvailable(primary)) {
      std::u16string text;
      // The font is asked about Unicode text, so the codes are converted first. An empty result
      // tells nothing about the font, and the character's own script decides.
      ConvertFENKBufferToUnicode(codes, count, GetLanguage(), 1, text);
      if (!text.empty()) {
        uint16_t style = 0;
        // The substitute table is asked only when the font cannot show the text itself.
        if (primary.CanDisplayText(text.c_str()) ||
            primary.GetSubstituteText(text.c_str(), style) != nullptr) {
          return primary;
        }
      }
    }
  }
  return GetFontInfo(script, variant);
}

}  // namespace fenk
