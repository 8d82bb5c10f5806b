#include "fenkbase/fonts/fontscriptmap.h"

#include <algorithm>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/iscriptsinfo.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CInvalidScriptNumberException, sgutil::CLogicException,
                    u"Invalid script number");

namespace {

std::size_t ScriptCountOfDefaultSession() {
  const int count = CFENKSystemObjectsProvider::GetScriptsInfo()->GetScriptCount();
  return static_cast<std::size_t>(std::max(count, 0));
}

}  // namespace

CFontScriptMap::CFontScriptMap() : m_fonts(ScriptCountOfDefaultSession() * kVariantCount) {}

const CFontInfo& CFontScriptMap::GetFontInfo(uint32_t script, uint32_t variant) const {
  if (script >= GetScriptCount()) SG_THROW(CInvalidScriptNumberException);
  return m_fonts.at(std::size_t{script} * kVariantCount + variant);
}

void CFontScriptMap::SetFontInfo(uint32_t script, uint32_t variant, const CFontInfo& font) {
  if (script >= GetScriptCount()) SG_THROW(CInvalidScriptNumberException);
  m_fonts.at(std::size_t{script} * kVariantCount + variant) = font;
}

void CFontScriptMap::Assign(const IFontScriptMap& other) {
  for (uint32_t script = 0; script < GetScriptCount(); ++script) {
    for (uint32_t variant = 0; variant < kVariantCount; ++variant) {
      SetFontInfo(script, variant, other.GetFontInfo(script, variant));
    }
  }
}

}  // namespace fenk
