#pragma once
// Factories of font-info deciders (fenkbrowser/fonts/fontinfodecider.h),
// which components that lay out text receive. CFontInfoDeciderFactory makes
// deciders over one fixed font-to-script map, independent of any document;
// CPrimaryLanguageFontInfoDeciderFactory makes primary-language deciders
// over its map, or over a default map of their own when it has none. Every
// decider shares the factory's map, which lives as long as the factory or
// any of its deciders holds it.

#include <cstdint>

#include "fenkbrowser/fonts/fontinfodecider.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IFontInfoDeciderFactory {
 public:
  virtual ~IFontInfoDeciderFactory() = default;
  // A new decider for the language on every call.
  virtual sgutil::TMngPointer<IFontInfoDecider> CreateFontInfoDecider(uint16_t language) = 0;
};

class CFontInfoDeciderFactory : public IFontInfoDeciderFactory {
 public:
  // Shares the map; a null map throws sgutil::CLogicException "Font script
  // map is null".
  explicit CFontInfoDeciderFactory(const sgutil::TMngPointer<IFontScriptMap>& map);
  CFontInfoDeciderFactory(const CFontInfoDeciderFactory&) = delete;
  CFontInfoDeciderFactory& operator=(const CFontInfoDeciderFactory&) = delete;

  // A new CFontInfoDecider over the factory's map (its exceptions pass).
  sgutil::TMngPointer<IFontInfoDecider> CreateFontInfoDecider(uint16_t language) override;

 private:
  sgutil::TMngPointer<IFontScriptMap> m_map;
};

class CPrimaryLanguageFontInfoDeciderFactory : public IFontInfoDeciderFactory {
 public:
  // The map may be null.
  explicit CPrimaryLanguageFontInfoDeciderFactory(const sgutil::TMngPointer<IFontScriptMap>& map)
      : m_map(map) {}

  // A new CPrimaryLanguageFontInfoDecider that does not keep script 26.
  sgutil::TMngPointer<IFontInfoDecider> CreateFontInfoDecider(uint16_t language) override;

 private:
  sgutil::TMngPointer<IFontScriptMap> m_map;
};

}  // namespace fenk
