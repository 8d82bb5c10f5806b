#pragma once
// Writers of a document's index segment (docs/formats/documentindex.md): the
// segment itself (properties block, tag width, directory of areas), the
// tables of three-field records (pages, index references, footnotes) and
// the paragraph area. Positions and lengths are given in bytes of the
// document's text and stored halved. Widths are the fewest bits that hold
// the values unless a test sets them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codecwriters/bitwriter.h"

namespace librarywriter::indexsegment {

class CIndexSegmentWriter {
 public:
  // Value 1 to 12 of the properties block, as stored (0: absent).
  void SetStoredProperty(unsigned number, uint32_t stored) { m_stored.at(number - 1) = stored; }
  // Bits the block's count claims beyond its twelve values.
  void SetPropertyPadding(unsigned bits) { m_padding = bits; }
  void SetTagWidth(unsigned width) { m_tagWidth = width; }
  // An area in directory order; `statedLength` overrides its bit length.
  void AddArea(uint32_t tag, const codecwriters::CBitWriter& bits,
               std::optional<uint32_t> statedLength = std::nullopt) {
    m_areas.push_back({tag, bits, statedLength});
  }

  codecwriters::CBitWriter BuildBits() const;
  std::string Build() const { return BuildBits().GetBytes(); }

 private:
  struct SArea {
    uint32_t tag;
    codecwriters::CBitWriter bits;
    std::optional<uint32_t> statedLength;
  };

  std::array<uint32_t, 12> m_stored{};
  unsigned m_padding = 0;
  unsigned m_tagWidth = 4;
  std::vector<SArea> m_areas;
};

// A table of records of three raw fields, the first `firstWidthBits` (4
// for pages, 5 for the others) wide.
codecwriters::CBitWriter WriteRecordTable(unsigned firstWidthBits,
                                          const std::vector<std::array<uint32_t, 3>>& records,
                                          std::optional<uint32_t> statedCount = std::nullopt);

struct SPage {
  uint32_t number;
  uint32_t start;
  uint32_t length;
};
codecwriters::CBitWriter WritePages(const std::vector<SPage>& pages);

// Also the index references: number, start, length.
codecwriters::CBitWriter WriteIndexReferences(const std::vector<SPage>& references);

struct SFootnote {
  uint32_t anchor;
  uint32_t textStart;
  uint32_t textLength;
};
codecwriters::CBitWriter WriteFootnotes(const std::vector<SFootnote>& notes);

// The sentence entries of a paragraph body; the area writer encodes them
// with its token-count width.
class CParagraphBody {
 public:
  // m words of one token each.
  CParagraphBody& Plain(uint16_t words);
  // A first word of `tokens` tokens, then m words of one token.
  CParagraphBody& Lead(uint32_t tokens, uint16_t words);
  // A list: each item is a word of that many tokens (2 and above), or with
  // `run` set a run of that many one-token words.
  struct SItem {
    uint32_t value;
    bool run;
  };
  CParagraphBody& List(const std::vector<SItem>& items);

 private:
  struct SEntry {
    int form;
    uint32_t tokens;
    uint16_t words;
    std::vector<SItem> items;
  };
  friend class CParagraphAreaWriter;
  std::vector<SEntry> m_entries;
};

class CParagraphAreaWriter {
 public:
  // A division of the kind ending before paragraph `end`.
  void AddDivision(uint32_t kind, uint32_t end) { m_divisions.emplace_back(kind, end); }
  // A paragraph of `length` bytes; the number is written when any is set.
  void AddParagraph(uint32_t length, CParagraphBody body = {}, uint32_t number = 0) {
    m_paragraphs.push_back({length, std::move(body), number});
  }
  void SetNumbers(uint32_t first, uint32_t last, bool flag) {
    m_numbers = {first, last};
    m_numberingFlag = flag;
  }
  // The text start of the first paragraph.
  void SetTextStart(uint32_t start) { m_textStart = start; }
  // Counts other than those added.
  void SetStatedCounts(std::optional<uint32_t> divisions, std::optional<uint32_t> paragraphs) {
    m_statedDivisions = divisions;
    m_statedParagraphs = paragraphs;
  }

  codecwriters::CBitWriter Build() const;

 private:
  struct SParagraph {
    uint32_t length;
    CParagraphBody body;
    uint32_t number;
  };

  std::vector<std::pair<uint32_t, uint32_t>> m_divisions;
  std::vector<SParagraph> m_paragraphs;
  std::optional<std::pair<uint32_t, uint32_t>> m_numbers;
  bool m_numberingFlag = false;
  uint32_t m_textStart = 0;
  std::optional<uint32_t> m_statedDivisions;
  std::optional<uint32_t> m_statedParagraphs;
};

}  // namespace librarywriter::indexsegment
