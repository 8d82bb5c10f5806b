/*
 * Turns a document's string data into numbered texts and, for a split file, into fields. Both
 * constructors end in one document stream that the reader owns, and every later read goes through
 * the string data borrowed from it. A split open scans the records once and keeps just the
 * separator positions; GetField then reads the text afresh and cuts it at those positions.
 */
#include "fenkbase/parsing/stringfilereader.h"

#include <utility>

#include "sgutil/core/vectorat.h"
#include "sgutil/streams/stream.h"

namespace fenk {

namespace {

// A stream that keeps the buffer it forwards to alive.
class CBufferStream : public sgutil::TStream<char> {
 public:
  // The base is initialized before the member, so the raw pointer is taken before the managed one
  // is moved away.
  explicit CBufferStream(sgutil::TMngPointer<sgutil::IStreamBuffer> buffer)
      : sgutil::TStream<char>(buffer.Get()), m_buffer(std::move(buffer)) {}

 private:
  sgutil::TMngPointer<sgutil::IStreamBuffer> m_buffer;
};

}  // namespace

CStringFileReader::CStringFileReader(const sgutil::TMngPointer<sgutil::TIStream<char>>& storage,
                                     bool split)
    : m_document(std::make_unique<TDocumentStream<IDocumentStream>>(
          storage, TDocumentStream<IDocumentStream>::kStandAloneAreaStart, true, 0)),
      m_stringData(&m_document->GetStringData()) {
  if (split) FindFields();
}

CStringFileReader::CStringFileReader(const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                                     bool split)
    : CStringFileReader(sgutil::TMngPointer<sgutil::TIStream<char>>(new CBufferStream(buffer)),
                        split) {}

CStringFileReader::~CStringFileReader() = default;

void CStringFileReader::FindFields() {
  m_separator = GetEntry(0);
  // An empty separator would be found again at the same place without end, so no positions are
  // kept and field access throws.
  if (m_separator.empty()) return;
  const uint32_t count = m_stringData->GetEntryCount();
  // With no entries, count - 1 would wrap to a huge number.
  m_fieldPositions.reserve(count > 0 ? count - 1 : 0);
  for (uint32_t entry = 1; entry < count; ++entry) {
    const CFENKString text = GetEntry(entry);
    std::vector<uint32_t> positions;
    // Occurrences do not overlap: the search goes on after each one.
    for (std::size_t from = 0; from < text.size();) {
      const std::size_t found = text.find(m_separator, from);
      if (found == CFENKString::npos) break;
      positions.push_back(static_cast<uint32_t>(found));
      from = found + m_separator.size();
    }
    // A record without separators still adds its empty list, which keeps record n at index n - 1.
    m_fieldPositions.push_back(std::move(positions));
  }
}

const std::vector<uint32_t>& CStringFileReader::FieldPositions(uint32_t entry) const {
  // Entry 0 turns into an index far past the records.
  return sgutil::VectorAt(m_fieldPositions, static_cast<std::size_t>(entry) - 1);
}

uint32_t CStringFileReader::GetEntryCount() const { return m_stringData->GetEntryCount(); }

CFENKString CStringFileReader::GetEntry(uint32_t entry) const {
  const uint32_t bytes = m_stringData->GetEntryLength(entry);
  if (bytes == 0) return {};
  // The length is in bytes, two to a code: 6 bytes give 3 codes.
  CFENKString text(bytes / 2, u'\0');
  m_stringData->ReadEntry(entry, text.data(), bytes);
  return text;
}

uint32_t CStringFileReader::GetFieldCount(uint32_t entry) const {
  if (GetEntry(entry).empty()) return 0;
  return static_cast<uint32_t>(FieldPositions(entry).size()) + 1;
}

CFENKString CStringFileReader::GetField(uint32_t entry, uint32_t column) const {
  const CFENKString text = GetEntry(entry);
  const std::vector<uint32_t>& positions = FieldPositions(entry);
  // With separator "|", the record "ab|cde|" has positions 2 and 6. Column 1 runs from 3 to 6,
  // "cde"; column 2 starts at 7, the text's end, and is empty.
  const std::size_t start =
      column == 0 ? 0 : sgutil::VectorAt(positions, column - 1) + m_separator.size();
  const std::size_t end = column < positions.size() ? positions[column] : text.size();
  // substr checks the start against the text read now.
  return text.substr(start, end > start ? end - start : 0);
}

}  // namespace fenk
