#pragma once
// What the parts of prepared text share: the default session's scripts
// information and the missing-glyph font.

#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

// Throws CFENKSystemNotInitializedException without a FENK system.
inline IScriptsInfo& Scripts() {
  IScriptsInfo* scripts = CFENKSystemObjectsProvider::GetScriptsInfo();
  if (scripts == nullptr) SG_THROW(CFENKSystemNotInitializedException);
  return *scripts;
}

const CFontInfo& MissingGlyphFont();
char16_t MissingGlyphCharacter();

}  // namespace fenk
