#pragma once
// CDocumentIndexWriter: the index segment of a publication document (key 1;
// docs/formats/documentindex.md): the properties block, the tag width and
// the tagged areas, with the chapter (tag 8) and verse (tag 7) tables built
// from chapters and their verses, the pages (tag 2), the paragraphs and
// their divisions (tag 1) and the footnotes (tag 5). Positions and lengths are given in bytes
// of the document's text and stored halved.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codecwriters/bitwriter.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"

namespace librarywriter {

struct SIndexedVerse {
  uint32_t number = 0;
  uint32_t start = 0;
  uint32_t length = 0;
  // The printed verse number (the record's second range), its offset from
  // the verse's start; none when the length is 0.
  uint32_t numberOffset = 0;
  uint32_t numberLength = 0;
};

struct SIndexedChapter {
  uint32_t number = 0;
  uint32_t start = 0;
  uint32_t length = 0;
  // The text before the first verse.
  uint32_t leadStart = 0;
  uint32_t leadLength = 0;
  std::vector<SIndexedVerse> verses;
  // The printed chapter number (the record's third range), its offset from
  // the chapter's start; none when the length is 0.
  uint32_t numberOffset = 0;
  uint32_t numberLength = 0;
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
  // The paragraph area (its divisions and paragraph numbers included).
  void SetParagraphs(indexsegment::CParagraphAreaWriter paragraphs) {
    m_paragraphs = std::move(paragraphs);
  }
  // A footnote anchored in the main text, its text at textStart (at or
  // after the anchor), in text order.
  void AddFootnote(uint32_t anchor, uint32_t textStart, uint32_t textLength) {
    m_footnotes.push_back({anchor, textStart, textLength});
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
  std::optional<indexsegment::CParagraphAreaWriter> m_paragraphs;
  std::vector<indexsegment::SFootnote> m_footnotes;
  bool m_verseEnds = true;
  unsigned m_tagWidth = 4;
  std::vector<std::pair<uint32_t, codecwriters::CBitWriter>> m_rawAreas;
};

}  // namespace librarywriter
