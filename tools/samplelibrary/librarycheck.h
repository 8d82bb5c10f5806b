#pragma once
// The check of a built library against its source: every verse read back
// through a research configuration (configuration, library, publication,
// document, text, Unicode) and compared with the source's text; each
// Bible's structure (structurecheck.h); then a few
// words, and pairs of them joined by AND, searched through the library's
// librarian and compared, per document with their hits, with the words
// counted in the source.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "samplelibrary/versesource.h"

namespace sgutil {
class CSession;
}

namespace ure {
class IResearchConfiguration;
}

namespace samplelibrary {

struct SCheckedTranslation {
  // The publication's symbol in the library.
  std::string symbol;
  IVerseSource* source = nullptr;
};

struct SCheckResult {
  uint32_t verses = 0;
  uint32_t differingVerses = 0;
  uint32_t chapters = 0;
  // Books whose structure differs (the Bible facet's places included),
  // and citations whose texts differ.
  uint32_t differingStructures = 0;
  // Verses the Bible facet places at their paragraphs; citations whose
  // verses' texts it hands out, and those of them that differ.
  uint32_t placedVerses = 0;
  uint32_t citations = 0;
  uint32_t differingCitations = 0;
  uint32_t searches = 0;
  uint32_t differingSearches = 0;
};

// Writes a line per translation and per search, and the first verses that
// differ, to `out`. Throws std::runtime_error when a translation is in none
// of the configuration's libraries, the translations are in different ones,
// or a search's query cannot be run.
SCheckResult CheckLibrary(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                          const std::vector<SCheckedTranslation>& translations, std::FILE* out);

}  // namespace samplelibrary
