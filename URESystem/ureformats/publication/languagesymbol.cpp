#include "ureformats/publication/languagesymbol.h"

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"

namespace ure {

fenk::CFENKString GetLanguageSymbol(uint16_t language) {
  const sgutil::TMngPointer<fenk::ILanguage> found =
      fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(language);
  // The publication's header names the language; an index that the
  // languages file leaves undefined has no language object.
  if (found == nullptr) return {};
  return found->GetFENKSymbol();
}

}  // namespace ure
