#pragma once
// CDocumentIndexWriter: the index segment of a publication document (key 1;
// docs/formats/documentindex.md): the properties block, the tag width and
// the tagged areas, with the chapter (tag 8) and verse (tag 7) tables built
// from chapters and their verses. Positions and lengths are given in bytes
// of the document's text and stored halved.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codecwriters/bitwriter.h"

namespace librarywriter {

struct SIndexedVerse {
  uint32_t number = 0;
  uint32_t start = 0;
  uint32_t length = 0;
};

struct SIndexedChapter {
  uint32_t number = 0;
  uint32_t start = 0;
  uint32_t length = 0;
  // The text before the first verse.
  uint32_t leadStart = 0;
  uint32_t leadLength = 0;
  std::vector<SIndexedVerse> verses;
};

class CDocumentIndexWriter {
 public:
  // Properties 1 to 8 are stored as the value plus one; 11 and 12 as given.
  void SetProperty(unsigned number, uint32_t value);
  // Stored as first + 1 and last - first.
  void SetPages(uint32_t first, uint32_t last);
  void AddChapter(SIndexedChapter chapter) { m_chapters.push_back(std::move(chapter)); }
  // A page of the printed edition (tag 2).
  void AddPage(uint32_t number, uint32_t start, uint32_t length) {
    m_pages.push_back({number, start / 2, length / 2});
  }
  // Chapters without a verse-end field, so that none has verses.
  void OmitVerseEnds() { m_verseEnds = false; }
  void SetTagWidth(unsigned width) { m_tagWidth = width; }
  // An area as given, written after the others.
  void AddRawArea(uint32_t tag, const codecwriters::CBitWriter& bits) {
    m_rawAreas.emplace_back(tag, bits);
  }

  std::string Build() const;

 private:
  std::array<uint32_t, 12> m_stored{};
  std::vector<SIndexedChapter> m_chapters;
  std::vector<std::array<uint32_t, 3>> m_pages;
  bool m_verseEnds = true;
  unsigned m_tagWidth = 4;
  std::vector<std::pair<uint32_t, codecwriters::CBitWriter>> m_rawAreas;
};

}  // namespace librarywriter
