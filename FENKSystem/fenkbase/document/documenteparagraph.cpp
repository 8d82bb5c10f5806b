/*
 * Reads a table of paragraph records from a document area once, at construction, and answers
 * questions about it from memory. Load checks that the records lie inside the area and notes for
 * each its offset and the byte position where its text starts. Lookups by index go through Record,
 * which rejects an index out of range, while FindParagraph searches the starts to turn a text
 * position into an index. Nothing here writes to the area.
 */
#include "fenkbase/document/documenteparagraph.h"

#include <limits>

#include "fenkbase/document/idocumentareamanager.h"
#include "fenkbase/internal/areabytes.h"
#include "fenkbase/internal/bytecursor.h"
#include "sgutil/streams/littleendian.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CDocumentEParagraphInvalidException, sgutil::CFormatException,
                    u"The EParagraph data is invalid.");
// This and the line exception report a wrong argument from the caller; the one above reports bad
// data in the area.
SG_DEFINE_EXCEPTION(CDocumentEParagraphInvalidParagraphException, sgutil::CLogicException,
                    u"The specified paragraph was invalid.");
SG_DEFINE_EXCEPTION(CDocumentEParagraphInvalidLineException, sgutil::CLogicException,
                    u"The specified paragraph line was invalid.");

namespace {

constexpr uint16_t kTableVersion = 2;
constexpr uint32_t kCountOffset = 8;
constexpr uint32_t kFirstRecordOffset = 50;
// Record fields, from the record's start.
constexpr uint32_t kLineArrayLengthField = 4;
constexpr uint32_t kStyleField = 6;
constexpr uint32_t kLengthField = 7;
constexpr uint32_t kLineCountField = 9;
constexpr uint32_t kLineArraysField = 12;

// Being noreturn, it lets the code after a failed check rely on the value that was checked.
[[noreturn]] void ParagraphThrowInvalid() { SG_THROW(CDocumentEParagraphInvalidException); }

}  // namespace

CDocumentEParagraph::CDocumentEParagraph(IDocumentAreaManager& areas, uint32_t area)
    : m_area(area) {
  try {
    Load(areas);
  } catch (const CDocumentEParagraphInvalidException&) {
    throw;
  } catch (const sgutil::CException&) {
    // Other library errors, such as a failed read of the area, are reported as invalid data too.
    ParagraphThrowInvalid();
  }
}

void CDocumentEParagraph::Load(IDocumentAreaManager& areas) {
  m_bytes = internal::ReadWholeArea(areas, m_area);
  // An empty area is valid and means no paragraphs, so FindParagraph then throws for every
  // position.
  if (m_bytes.empty()) return;
  internal::CByteCursor cursor(m_bytes);
  const auto version = cursor.ReadU16();
  if (!version || *version != kTableVersion || !cursor.SeekTo(kCountOffset))
    ParagraphThrowInvalid();
  const auto count = cursor.ReadU16();
  if (!count) ParagraphThrowInvalid();

  // Every record must lie whole inside the area, and the paragraphs must
  // fit a text that a 32-bit position reaches.
  m_recordOffsets.reserve(*count);
  m_starts.reserve(*count);
  uint64_t start = 0;
  std::size_t offset = kFirstRecordOffset;
  for (uint32_t i = 0; i < *count; ++i) {
    if (!cursor.SeekTo(offset) || !cursor.Skip(kLineArrayLengthField)) ParagraphThrowInvalid();
    const auto lineArrayLength = cursor.ReadU16();
    if (!lineArrayLength) ParagraphThrowInvalid();
    // Two arrays of 16-bit values follow the 12 fixed bytes, hence 4 bytes per entry. With 3
    // entries the record takes 24 bytes, so after a first record at 50 the next starts at 74.
    const std::size_t size = kLineArraysField + 4 * std::size_t{*lineArrayLength};
    if (!cursor.SeekTo(offset) || !cursor.Skip(size)) ParagraphThrowInvalid();
    if (start > std::numeric_limits<uint32_t>::max()) ParagraphThrowInvalid();
    m_recordOffsets.push_back(static_cast<uint32_t>(offset));
    m_starts.push_back(static_cast<uint32_t>(start));
    // Lengths count codes and starts count bytes, hence the doubling. The sum needs 64 bits:
    // 65,535 paragraphs of 65,535 codes would come to about 8.6 billion bytes.
    start += 2 * uint64_t{sgutil::LoadU16(&m_bytes[offset + kLengthField])};
    offset += size;
  }
  // The check in the loop sees only starts; this one covers the end of the last paragraph.
  if (start > std::numeric_limits<uint32_t>::max()) ParagraphThrowInvalid();
}

const unsigned char* CDocumentEParagraph::Record(uint32_t index) const {
  if (index >= m_recordOffsets.size()) SG_THROW(CDocumentEParagraphInvalidParagraphException);
  // Points into m_bytes, so the bytes must not change after Load.
  return &m_bytes[m_recordOffsets[index]];
}

uint32_t CDocumentEParagraph::GetParagraphCount() {
  return static_cast<uint32_t>(m_recordOffsets.size());
}

// Binary search over the ascending starts. Lengths 5, 0 and 3 give starts 0, 10 and 10: position
// 10 first meets the empty paragraph 1, which contains nothing, and moves right to paragraph 2.
// Position 16 lies past the end and throws.
uint32_t CDocumentEParagraph::FindParagraph(uint32_t position) {
  if (m_starts.empty()) {
    SG_THROW(CDocumentEParagraphInvalidParagraphException,
             u"There are no paragraphs for this position to fall in.");
  }
  int64_t low = 0;
  // Signed 64-bit bounds let high fall to -1 without wrapping.
  int64_t high = static_cast<int64_t>(m_starts.size()) - 1;
  while (low <= high) {
    const auto middle = static_cast<uint32_t>((low + high) / 2);
    const uint64_t start = m_starts[middle];
    if (position < start) {
      high = int64_t{middle} - 1;
    } else if (position < start + 2 * uint64_t{GetParagraphLength(middle)}) {
      return middle;
    } else {
      low = int64_t{middle} + 1;
    }
  }
  SG_THROW(CDocumentEParagraphInvalidParagraphException,
           u"There are no paragraphs this position falls in.");
}

uint8_t CDocumentEParagraph::GetParagraphStyle(uint32_t index) {
  return Record(index)[kStyleField];
}

uint32_t CDocumentEParagraph::GetParagraphStart(uint32_t index) {
  // Called only for its range check; m_starts has one entry per record.
  Record(index);
  return m_starts[index];
}

uint16_t CDocumentEParagraph::GetParagraphLength(uint32_t index) {
  return sgutil::LoadU16(Record(index) + kLengthField);
}

uint16_t CDocumentEParagraph::GetLineCount(uint32_t index) {
  return sgutil::LoadU16(Record(index) + kLineCountField);
}

uint16_t CDocumentEParagraph::GetFirstLineArrayValue(uint32_t index, uint32_t line) {
  return LineArrayValue(index, line, false);
}

uint16_t CDocumentEParagraph::GetSecondLineArrayValue(uint32_t index, uint32_t line) {
  return LineArrayValue(index, line, true);
}

uint16_t CDocumentEParagraph::LineArrayValue(uint32_t index, uint32_t line, bool second) const {
  const unsigned char* record = Record(index);
  if (line >= sgutil::LoadU16(record + kLineCountField)) {
    SG_THROW(CDocumentEParagraphInvalidLineException);
  }
  // A line count above the arrays' length would reach into the next
  // record: the table is corrupt.
  const uint16_t arrayLength = sgutil::LoadU16(record + kLineArrayLengthField);
  // Load does not compare the two counts, so the check has to be made here.
  if (line >= arrayLength) ParagraphThrowInvalid();
  const uint32_t slot = second ? line + arrayLength : line;
  return sgutil::LoadU16(record + kLineArraysField + 2 * slot);
}

}  // namespace fenk
