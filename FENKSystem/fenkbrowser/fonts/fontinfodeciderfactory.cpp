/*
 * Makes a new decider on each call; deciders share the factory's map if it has one, so a font set
 * through one shows in the others.
 */
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"

namespace fenk {

CFontInfoDeciderFactory::CFontInfoDeciderFactory(const sgutil::TMngPointer<IFontScriptMap>& map)
    : m_map(map) {
  if (m_map == nullptr) SG_THROW(sgutil::CLogicException, u"Font script map is null");
}

sgutil::TMngPointer<IFontInfoDecider> CFontInfoDeciderFactory::CreateFontInfoDecider(
    uint16_t language) {
  return sgutil::TMngPointer<IFontInfoDecider>(new CFontInfoDecider(m_map, language));
}

sgutil::TMngPointer<IFontInfoDecider> CPrimaryLanguageFontInfoDeciderFactory::CreateFontInfoDecider(
    uint16_t language) {
  // The constructor that takes a map throws on null, so the one that makes its own default map is
  // used; such deciders share no fonts.
  if (m_map == nullptr) {
    return sgutil::TMngPointer<IFontInfoDecider>(
        new CPrimaryLanguageFontInfoDecider(language, false));
  }
  return sgutil::TMngPointer<IFontInfoDecider>(
      new CPrimaryLanguageFontInfoDecider(language, m_map, false));
}

}  // namespace fenk
