#pragma once
// The paragraph table of a FENK document (areas 0 and 3): for every
// paragraph of the text its length in codes, its style number and two
// per-line arrays. The paragraphs cover the text in order, so each one's
// start is the sum of the lengths before it. docs/formats/fenk-document.md
// gives the area's layout.
//
// CDocumentEParagraph reads the area once, when it is made, and answers
// from that copy; it never writes the area. The document stream makes one
// per table on first request and owns it. Used by one thread at a time.

#include <cstdint>
#include <vector>

#include "sgutil/core/exception.h"

namespace fenk {

class IDocumentAreaManager;

// The area is no paragraph table: wrong version, or data cut short.
SG_DECLARE_EXCEPTION(CDocumentEParagraphInvalidException, sgutil::CFormatException);
// A paragraph index at or past the count, or a position in no paragraph.
SG_DECLARE_EXCEPTION(CDocumentEParagraphInvalidParagraphException, sgutil::CLogicException);
// A line at or past the paragraph's line count.
SG_DECLARE_EXCEPTION(CDocumentEParagraphInvalidLineException, sgutil::CLogicException);

class IDocumentEParagraph {
 public:
  virtual ~IDocumentEParagraph() = default;

  virtual uint32_t GetParagraphCount() = 0;
  // The paragraph whose bytes hold the text byte position; throws
  // CDocumentEParagraphInvalidParagraphException when there is none.
  virtual uint32_t FindParagraph(uint32_t position) = 0;

  // These take an index below the count and throw
  // CDocumentEParagraphInvalidParagraphException otherwise.
  virtual uint8_t GetParagraphStyle(uint32_t index) = 0;
  // In text bytes.
  virtual uint32_t GetParagraphStart(uint32_t index) = 0;
  // In codes.
  virtual uint16_t GetParagraphLength(uint32_t index) = 0;
  virtual uint16_t GetLineCount(uint32_t index) = 0;
  // These also take a line below the paragraph's line count and throw
  // CDocumentEParagraphInvalidLineException otherwise.
  virtual uint16_t GetFirstLineArrayValue(uint32_t index, uint32_t line) = 0;
  virtual uint16_t GetSecondLineArrayValue(uint32_t index, uint32_t line) = 0;
};

class CDocumentEParagraph : public IDocumentEParagraph {
 public:
  // Reads the table of the area (0 or 3); an empty area has no paragraphs.
  // Throws CDocumentEParagraphInvalidException when the area holds no valid
  // table.
  CDocumentEParagraph(IDocumentAreaManager& areas, uint32_t area);
  CDocumentEParagraph(const CDocumentEParagraph&) = delete;
  CDocumentEParagraph& operator=(const CDocumentEParagraph&) = delete;

  uint32_t GetParagraphCount() override;
  uint32_t FindParagraph(uint32_t position) override;
  uint8_t GetParagraphStyle(uint32_t index) override;
  uint32_t GetParagraphStart(uint32_t index) override;
  uint16_t GetParagraphLength(uint32_t index) override;
  uint16_t GetLineCount(uint32_t index) override;
  uint16_t GetFirstLineArrayValue(uint32_t index, uint32_t line) override;
  uint16_t GetSecondLineArrayValue(uint32_t index, uint32_t line) override;

 private:
  void Load(IDocumentAreaManager& areas);
  // The record of a paragraph below the count.
  const unsigned char* Record(uint32_t index) const;
  uint16_t LineArrayValue(uint32_t index, uint32_t line, bool second) const;

  uint32_t m_area;
  std::vector<unsigned char> m_bytes;
  std::vector<uint32_t> m_recordOffsets;
  std::vector<uint32_t> m_starts;
};

}  // namespace fenk
