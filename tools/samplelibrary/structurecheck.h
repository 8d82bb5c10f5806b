#pragma once
// The check of a Bible publication's structure against the verses its
// source gave: each chapter document's title, book and index (the chapter,
// every verse's place in the text and the verse found at that place), the
// section and chapter tables (a book's chapters, a (book, chapter)'s
// document and back), the table of contents (books leading to their
// chapters, chapters to their documents), the book names as keywords and
// found as typed, and what the Bible facet maps: a book to its document
// and its verses to their places. The verses are also compared with the
// system's Bible data, whose numbering the facet walks by; what does not
// map is counted and shown, not held against the publication.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace sgutil {
class CSession;
}

namespace ure {
class IPublication;
}

namespace samplelibrary {

// A verse of the source and the paragraph that holds it.
struct SPlacedVerse {
  uint32_t book = 0;
  std::string bookName;
  uint32_t chapter = 0;
  uint32_t verse = 0;
  uint32_t document = 0;
  uint32_t paragraph = 0;
};

struct SStructureCheckResult {
  uint32_t books = 0;
  uint32_t chapters = 0;
  // Books or chapters of which anything differs.
  uint32_t differing = 0;
  // Chapters whose verses the Bible facet maps: one per book, as it takes
  // one document for each book (the last that has it).
  uint32_t facetChapters = 0;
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
