#pragma once
// What the library's index gathers over every publication while the
// library is built: each word's places and each cited verse's places; and
// the document IDs handed out so far, since an ID names one document of the
// library (collections find and translate references by it).

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ureformats/occurrences/occurrence.h"

namespace librarywriter {
class CPublicationWriter;
}

namespace samplelibrary::internal {

// Book, chapter and verse.
using Verse = std::tuple<uint32_t, uint32_t, uint32_t>;

struct SIndex {
  std::map<std::u16string, std::vector<ure::COccurrence>> words;
  std::map<Verse, std::vector<ure::COccurrence>> citations;
  // The first ID of the next publication's documents.
  uint32_t nextDocumentId = 0;
};

// Sets the publication's document IDs (the library's next ones, one per
// document, taken from the index) and its title record (title, symbol and
// language).
void SetCatalogueChunks(librarywriter::CPublicationWriter& writer, uint32_t documents,
                        const std::u16string& title, const std::u16string& symbol,
                        uint16_t language, SIndex& index);

}  // namespace samplelibrary::internal
