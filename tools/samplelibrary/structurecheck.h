#pragma once
// The check of a Bible publication's structure against the verses its
// source gave: each book document's title, book and index (its chapters,
// every verse's place in the text and the verse found at that place), the
// section table (a book's document and back), the table of contents (books
// leading to their documents), the book names as keywords and found as
// typed, and what the Bible facet maps: a book to its document, every
// verse and chapter to its place, and a few citations (a verse, a range
// across chapters, psalms whose chapters may open with a heading, a whole
// chapter) to their verses' texts. The verses are also compared with the
// system's Bible data, whose numbering the facet walks by; what does not
// map is counted and shown, not held against the publication.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "samplelibrary/versesource.h"

namespace sgutil {
class CSession;
}

namespace ure {
class IPublication;
}

namespace samplelibrary {

// A verse of the source and the paragraph that holds it.
struct SPlacedVerse : SVerse {
  uint32_t document = 0;
  uint32_t paragraph = 0;
};

struct SStructureCheckResult {
  uint32_t books = 0;
  uint32_t chapters = 0;
  // Books of which anything differs (the Bible facet's places included),
  // and citations whose texts differ.
  uint32_t differing = 0;
  // Verses the Bible facet places at their paragraphs, and those it does not.
  uint32_t placedVerses = 0;
  uint32_t unplacedVerses = 0;
  // Citations whose verses' texts the Bible facet hands out as the source
  // has them, and those it hands out otherwise.
  uint32_t citations = 0;
  uint32_t differingCitations = 0;
  // Against the system's Bible data: verses of the text that it does not
  // number, and verses that it numbers but the text leaves out.
  uint32_t unnumberedVerses = 0;
  uint32_t missingVerses = 0;
};

// `verses` in the source's order. Writes a line per publication and the
// first differences to `out`.
SStructureCheckResult CheckBibleStructure(sgutil::CSession* session, ure::IPublication& publication,
                                          const std::vector<SPlacedVerse>& verses,
                                          const std::string& symbol, std::FILE* out);

}  // namespace samplelibrary
