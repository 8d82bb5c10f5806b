/*
 * Makes deciders that share the one map given at construction, so a font set through one shows in
 * the others; a null map throws.
 */
#include "fenkbase/fonts/fontinfodeciderfactory.h"

namespace fenk {

CFontInfoDeciderFactory::CFontInfoDeciderFactory(const sgutil::TMngPointer<IFontScriptMap>& map)
    : m_map(map) {
  if (m_map == nullptr) SG_THROW(sgutil::CLogicException, u"Font script map is null");
}

sgutil::TMngPointer<IFontInfoDecider> CFontInfoDeciderFactory::CreateFontInfoDecider(
    uint16_t language) {
  return sgutil::TMngPointer<IFontInfoDecider>(new CFontInfoDecider(m_map, language));
}

}  // namespace fenk
