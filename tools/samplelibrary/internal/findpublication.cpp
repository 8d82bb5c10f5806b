/*
 * Looks a publication up by walking the configuration's libraries in order and each collection's
 * entries in order, comparing symbols as UTF-8. The first match ends the search, so an earlier
 * library wins when two hold the same symbol. Running out of libraries is an error, not an empty
 * result.
 */
#include "samplelibrary/internal/findpublication.h"

#include <stdexcept>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstring.h"
#include "platform/system/utf.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/config/iresearchconfiguration.h"

namespace samplelibrary::internal {

SFoundPublication FindPublication(sgutil::CSession* session,
                                  ure::IResearchConfiguration& configuration,
                                  const std::string& symbol) {
  // Symbols are written in the library's language, English.
  constexpr uint16_t kEnglish = 0;
  for (uint32_t i = 0; i < configuration.GetLibraryCount(); ++i) {
    const uint32_t library = configuration.GetLibraryID(i);
    const auto collection = configuration.GetCollection(library);
    for (uint32_t entry = 0; entry < collection->GetEntryCount(); ++entry) {
      fenk::CFENKString text;
      collection->GetEntrySymbol(text, entry);
      if (platform::ToUtf8(fenk::ConvertFENKToWString(session, text, kEnglish, 0)) != symbol) {
        continue;
      }
      // The library's ID is kept, not the loop's position; GetPublication then fills the pointer,
      // so only the matching entry's publication is asked for.
      SFoundPublication found{library, entry, {}};
      collection->GetPublication(found.publication, entry);
      return found;
    }
  }
  throw std::runtime_error("the research configuration has no publication " + symbol);
}

}  // namespace samplelibrary::internal
