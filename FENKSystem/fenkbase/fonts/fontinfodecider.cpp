/*
 * Answers which font draws a script by asking a map it shares with its other holders. Writes go
 * through to that map, so the other holders see them too.
 */
#include "fenkbase/fonts/fontinfodecider.h"

#include "fenkbase/internal/services.h"

namespace fenk {

namespace {

// Returns its argument so that the check can run inside an initializer or assignment, before m_map
// is touched.
const sgutil::TMngPointer<IFontScriptMap>& NonNull(const sgutil::TMngPointer<IFontScriptMap>& map) {
  if (map == nullptr) SG_THROW(sgutil::CLogicException, u"Font script map is null");
  return map;
}

}  // namespace

CFontInfoDecider::CFontInfoDecider(const sgutil::TMngPointer<IFontScriptMap>& map,
                                   uint16_t language)
    : m_map(NonNull(map)), m_language(language) {
  // Without a language there is nothing to look up, and m_languageScript keeps its initial 0.
  if (language != kNoLanguageIndex) {
    m_languageScript = internal::ScriptOfLanguage(internal::Languages(), language);
  }
}

const CFontInfo& CFontInfoDecider::GetFontInfo(uint32_t script, uint32_t variant) const {
  return m_map->GetFontInfo(script, variant);
}

void CFontInfoDecider::SetFontInfo(uint32_t script, uint32_t variant, const CFontInfo& font) {
  m_map->SetFontInfo(script, variant, font);
}

// Changes the contents of the shared map, while SetFontScriptMap changes only which map this
// decider holds.
void CFontInfoDecider::Assign(const IFontScriptMap& other) { m_map->Assign(other); }

CFontInfo CFontInfoDecider::DecideFontInfo(uint32_t script, uint32_t variant, const char16_t*,
                                           uint32_t) const {
  return GetFontInfo(script, variant);
}

void CFontInfoDecider::SetFontScriptMap(const sgutil::TMngPointer<IFontScriptMap>& map) {
  m_map = NonNull(map);
}

}  // namespace fenk
