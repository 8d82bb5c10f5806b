/*
 * Walks one classification by passing each move to the section and keeping its answer as the
 * current reference. The constructor selects the class before any move can be made. The moves hand
 * their result to Take, which alone changes m_current afterwards, so validity is read from that
 * reference and the section is not asked again.
 */
#include "ure/library/documentclassificationcursor.h"

#include <utility>

#include "ureformats/libraryindex/indexeddocumentclassificationinfo.h"

namespace ure {

CDocumentClassificationCursor::CDocumentClassificationCursor(
    sgutil::TMngPointer<IIndexedDocumentClassificationInfo> section, uint32_t classification,
    uint32_t collectionIdentity)
    : m_section(std::move(section)),
      m_classification(classification),
      m_current(-1, -1, collectionIdentity) {
  m_section->SelectClass(m_classification);
}

CDocumentClassificationCursor::~CDocumentClassificationCursor() = default;

bool CDocumentClassificationCursor::Take(bool moved, uint32_t publication, uint32_t document) {
  // Read before m_current is replaced, so the collection identity survives even a failed move.
  const uint32_t collection = m_current.GetCollection();
  if (!moved) {
    m_current = CDocumentReference(-1, -1, collection);
    return false;
  }
  // The section answers publication first, while the reference takes the document first.
  m_current = CDocumentReference(static_cast<int32_t>(document), static_cast<int32_t>(publication),
                                 collection);
  return true;
}

bool CDocumentClassificationCursor::MoveFirst() {
  uint32_t publication = 0, document = 0;
  const bool moved = m_section->First(publication, document);
  return Take(moved, publication, document);
}

bool CDocumentClassificationCursor::MoveNext() {
  // Once a step has run off either end, stepping back does not recover; MoveFirst, MoveLast or a
  // successful MoveTo must place the cursor again.
  if (!IsValid()) return false;
  uint32_t publication = 0, document = 0;
  const bool moved = m_section->Next(publication, document);
  return Take(moved, publication, document);
}

bool CDocumentClassificationCursor::MovePrevious() {
  if (!IsValid()) return false;
  uint32_t publication = 0, document = 0;
  const bool moved = m_section->Previous(publication, document);
  return Take(moved, publication, document);
}

bool CDocumentClassificationCursor::MoveLast() {
  uint32_t publication = 0, document = 0;
  const bool moved = m_section->Last(publication, document);
  return Take(moved, publication, document);
}

bool CDocumentClassificationCursor::IsValid() { return m_current.GetDocument() != -1; }

bool CDocumentClassificationCursor::MoveTo(const CDocumentReference& reference) {
  // A negative number would turn into a huge unsigned one in the casts below.
  if (reference.GetDocument() < 0 || reference.GetPublication() < 0) return false;
  const auto publication = static_cast<uint32_t>(reference.GetPublication());
  const auto document = static_cast<uint32_t>(reference.GetDocument());
  // Returning before Take leaves m_current on its earlier document.
  if (!m_section->MoveTo(publication, document)) return false;
  return Take(true, publication, document);
}

CDocumentReference CDocumentClassificationCursor::GetReference() { return m_current; }

}  // namespace ure
