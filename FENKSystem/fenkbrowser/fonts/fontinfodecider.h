#pragma once
// Font-info deciders: a font-to-script map (fenkbase/fonts/fontscriptmap.h)
// that also decides which font draws a character of a script and how wide
// the FENK blank codes are. CFontInfoDecider answers from its map alone;
// CPrimaryLanguageFontInfoDecider draws characters of other scripts in the
// font of the text's language when that font has their glyphs. Deciders
// share their map through a managed pointer (the map lives as long as its
// last holder) and are themselves handed around as managed pointers. Used
// by the thread that lays out text; no locks.

#include <cstdint>

#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/strings/fenkstring.h"
#include "sggui/igraphics.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IFontInfoDecider : public IFontScriptMap {
 public:
  // The font for the codes of one character of the script in the style
  // variant (0 regular, 1 italic, 2 bold, 3 bold italic).
  virtual CFontInfo DecideFontInfo(uint32_t script, uint32_t variant, const char16_t* codes,
                                   uint32_t count) const = 0;
  // Replaces the map; a null map throws sgutil::CLogicException "Font script
  // map is null" and keeps the old one.
  virtual void SetFontScriptMap(const sgutil::TMngPointer<IFontScriptMap>& map) = 0;
  // The width of the blank code at the font size (both in tenths of a
  // point, 723 an inch) for a line of the alignment (1 justified).
  virtual double GetBlankWidth(const sggui::IGraphics& graphics, char16_t code, double size,
                               int32_t alignment) const = 0;
};

class CFontInfoDecider : public IFontInfoDecider {
 public:
  // Over a new default map (fenkbase/fonts/defaultfontscriptmap.h).
  explicit CFontInfoDecider(uint16_t language);
  // Shares the map. The language's script comes from the default session's
  // languages information (script 0 for kNoLanguageIndex); an index it does
  // not hold throws CInvalidLanguageIndexException, a null map
  // sgutil::CLogicException "Font script map is null".
  CFontInfoDecider(const sgutil::TMngPointer<IFontScriptMap>& map, uint16_t language);
  CFontInfoDecider(const CFontInfoDecider&) = delete;
  CFontInfoDecider& operator=(const CFontInfoDecider&) = delete;

  // Forwarded to the map.
  const CFontInfo& GetFontInfo(uint32_t script, uint32_t variant) const override;
  void SetFontInfo(uint32_t script, uint32_t variant, const CFontInfo& font) override;
  void Assign(const IFontScriptMap& other) override;

  // The map's font for the script and variant; the codes do not matter.
  CFontInfo DecideFontInfo(uint32_t script, uint32_t variant, const char16_t* codes,
                           uint32_t count) const override;
  void SetFontScriptMap(const sgutil::TMngPointer<IFontScriptMap>& map) override;
  // Without a language, fractions of the size; with one, fractions of the
  // em of the language script's regular font (twice the width of its digit
  // one), every blank one digit wide in a fixed-pitch font. The zero-width
  // blanks 0xFB57 and 0xFB58 are 0; a justified line has narrower word
  // spaces (0xFB61, 0xFB62). An unavailable font gives the proportional
  // widths, a system font that cannot be made the size as em. The device
  // context of the graphics keeps its font.
  double GetBlankWidth(const sggui::IGraphics& graphics, char16_t code, double size,
                       int32_t alignment) const override;

  const sgutil::TMngPointer<IFontScriptMap>& GetFontScriptMap() const { return m_map; }
  uint16_t GetLanguage() const { return m_language; }
  int GetLanguageScript() const { return m_languageScript; }

 private:
  sgutil::TMngPointer<IFontScriptMap> m_map;
  uint16_t m_language;
  int m_languageScript = 0;
};

class CPrimaryLanguageFontInfoDecider : public CFontInfoDecider {
 public:
  // As CFontInfoDecider's; with keepScript26 characters of script 26 keep
  // their own script's font.
  CPrimaryLanguageFontInfoDecider(uint16_t language, bool keepScript26);
  CPrimaryLanguageFontInfoDecider(uint16_t language, const sgutil::TMngPointer<IFontScriptMap>& map,
                                  bool keepScript26);

  // Script 40 is drawn in a FENK font: the map's, else the default map's.
  // A character of another script than the language's (other than the
  // scripts 0, 3, 4, 30, 41 and 42) takes the language script's font when
  // that is an available system font that shows it (directly or through
  // its own table); otherwise the map's font for its script.
  CFontInfo DecideFontInfo(uint32_t script, uint32_t variant, const char16_t* codes,
                           uint32_t count) const override;

  uint16_t GetPrimaryLanguage() const { return GetLanguage(); }
  bool KeepsScript26() const { return m_keepScript26; }

 private:
  bool m_keepScript26;
};

}  // namespace fenk
