/*
 * Finds the character information for the language at a text position, giving null when there is
 * none to use.
 */
#include "fenkbase/internal/fenkclusters.h"

#include "fenkbase/system/fenksystem.h"

namespace fenk::internal {

ILanguageCharacterInfo* LanguageAtStep(sgutil::CSession* session,
                                       TICharacterDataSource<CFENKString>& source,
                                       uint32_t position, uint16_t& language) {
  // At the end of the text `language` is left unwritten; for an unavailable language it is already
  // set.
  if (position >= source.GetLength()) return nullptr;
  language = source.GetLanguage(position);
  if (!IsLanguageAvailable(language, session)) return nullptr;
  return GetLanguageCharacterInfo(language, session);
}

}  // namespace fenk::internal
