/*
 * Stores font descriptions in one flat vector, four neighbouring slots per script. Reads, writes
 * and map-to-map copies all find their slot through EntryOf, whose exception also tells Assign
 * where a shorter source map ends.
 */
#include "fenkbase/fonts/fontscriptmap.h"

#include <algorithm>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CInvalidScriptNumberException, sgutil::CLogicException,
                    u"Invalid script number");

namespace {

std::size_t ScriptCountOfDefaultSession() {
  const int count = CFENKSystemObjectsProvider::GetScriptsInfo()->GetScriptCount();
  // A negative count would become a huge size_t, so it counts as 0 and gives an empty map.
  return static_cast<std::size_t>(std::max(count, 0));
}

}  // namespace

CFontScriptMap::CFontScriptMap() : m_fonts(ScriptCountOfDefaultSession() * kVariantCount) {}

std::size_t CFontScriptMap::EntryOf(uint32_t script, uint32_t variant) const {
  if (script >= GetScriptCount() || variant >= kVariantCount) {
    SG_THROW(CInvalidScriptNumberException);
  }
  // Script 2, variant 3 is slot 2 * 4 + 3 = 11.
  return std::size_t{script} * kVariantCount + variant;
}

const CFontInfo& CFontScriptMap::GetFontInfo(uint32_t script, uint32_t variant) const {
  return m_fonts[EntryOf(script, variant)];
}

void CFontScriptMap::SetFontInfo(uint32_t script, uint32_t variant, const CFontInfo& font) {
  m_fonts[EntryOf(script, variant)] = font;
}

void CFontScriptMap::Assign(const IFontScriptMap& other) {
  for (uint32_t script = 0; script < GetScriptCount(); ++script) {
    for (uint32_t variant = 0; variant < kVariantCount; ++variant) {
      // Both loops stay inside this map, so the exception comes from reading the source; entries
      // copied before it remain.
      try {
        SetFontInfo(script, variant, other.GetFontInfo(script, variant));
      } catch (const CInvalidScriptNumberException&) {
        return;  // the other map ends here: built when there were fewer scripts
      }
    }
  }
}

}  // namespace fenk
