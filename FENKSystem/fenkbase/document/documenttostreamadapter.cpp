/*
 * Serves a document's text as a byte stream by keeping one position and asking the document for
 * the rest. Seek and Read move that position; length and bytes are fetched anew on each call, with
 * no copy held here. The modifying operations throw before they touch the document or the
 * position.
 */
#include "fenkbase/document/documenttostreamadapter.h"

#include <algorithm>

#include "fenkbase/document/document.h"
#include "sgutil/streams/streamposition.h"

namespace fenk {

CDocumentToStreamAdapterNonExportedVersion::CDocumentToStreamAdapterNonExportedVersion(
    IDocument& document)
    : m_document(document) {}

uint32_t CDocumentToStreamAdapterNonExportedVersion::Seek(int32_t offset, int32_t origin) {
  // Fetched once, so the range check and the target computation below work from the same length.
  const uint32_t length = GetLength();
  if (!sgutil::IsSeekInside(m_position, length, offset, origin)) {
    sgutil::ThrowSeekOutOfBounds(origin);
  }
  m_position = sgutil::SeekTarget(m_position, length, offset, origin);
  return m_position;
}

uint32_t CDocumentToStreamAdapterNonExportedVersion::GetLength() const {
  return m_document.GetTextLength();
}

uint32_t CDocumentToStreamAdapterNonExportedVersion::GetPosition() const { return m_position; }

uint32_t CDocumentToStreamAdapterNonExportedVersion::Read(void* destination, uint32_t count) {
  // A document that answered more than was asked must not move the
  // position past what the caller received.
  const uint32_t read = std::min(m_document.ReadBytes(destination, count, m_position), count);
  // From position 10 with count 8, an answer of 4 moves the position to 14, while an answer of 0
  // leaves it at 10.
  m_position = sgutil::CheckedEnd(m_position, read);
  return read;
}

void CDocumentToStreamAdapterNonExportedVersion::Write(const void*, uint32_t) {
  SG_THROW(sgutil::CNotSupportedException, u"Write ");
}

void CDocumentToStreamAdapterNonExportedVersion::Insert(const void*, uint32_t) {
  SG_THROW(sgutil::CNotSupportedException, u"Insert ");
}

uint32_t CDocumentToStreamAdapterNonExportedVersion::Copy(sgutil::TIRStream<char>&, uint32_t,
                                                          uint32_t) {
  SG_THROW(sgutil::CNotSupportedException, u"Copy ");
}

void CDocumentToStreamAdapterNonExportedVersion::Delete(uint32_t) {
  SG_THROW(sgutil::CNotSupportedException, u"Delete ");
}

// Nothing is buffered here, so a caller that flushes as routine gets no exception, unlike with the
// other write operations.
void CDocumentToStreamAdapterNonExportedVersion::Flush() {}

void CDocumentToStreamAdapterNonExportedVersion::SetLength(uint32_t) {
  SG_THROW(sgutil::CNotSupportedException, u"SetLength ");
}

}  // namespace fenk
