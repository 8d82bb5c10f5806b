#pragma once
// Font-info deciders: a font-to-script map (fenkbase/fonts/fontscriptmap.h) that
// also decides which font draws a run of codes of a script. CFontInfoDecider
// answers from its map alone; it keeps the language it decides for and that
// language's script. Deciders share their map through a managed pointer
// (the map lives as long as its last holder) and are themselves handed
// around as managed pointers. Used by the thread that lays out text; no
// locks.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IFontInfoDecider : public IFontScriptMap {
 public:
  // The font for the codes of the script in the style variant.
  virtual CFontInfo DecideFontInfo(uint32_t script, uint32_t variant, const char16_t* codes,
                                   uint32_t count) const = 0;
  // Replaces the map; a null map throws sgutil::CLogicException "Font script
  // map is null" and keeps the old one.
  virtual void SetFontScriptMap(const sgutil::TMngPointer<IFontScriptMap>& map) = 0;
};

class CFontInfoDecider : public IFontInfoDecider {
 public:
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

  const sgutil::TMngPointer<IFontScriptMap>& GetFontScriptMap() const { return m_map; }
  uint16_t GetLanguage() const { return m_language; }
  int GetLanguageScript() const { return m_languageScript; }

 private:
  sgutil::TMngPointer<IFontScriptMap> m_map;
  uint16_t m_language;
  int m_languageScript = 0;
};

}  // namespace fenk
