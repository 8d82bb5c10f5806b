#pragma once
// CDocumentClassificationCursor: walks the documents of one classification
// in the order the library index's classification section lists them. Each
// cursor holds its own section object, which keeps the walk's position.

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "ure/library/idocumentclassificationcursor.h"

namespace ure {

class IIndexedDocumentClassificationInfo;

class CDocumentClassificationCursor : public IDocumentClassificationCursor {
 public:
  // Selects the classification in the section; the cursor is not on a
  // document until a move succeeds. References carry collectionIdentity.
  CDocumentClassificationCursor(sgutil::TMngPointer<IIndexedDocumentClassificationInfo> section,
                                uint32_t classification, uint32_t collectionIdentity);
  ~CDocumentClassificationCursor() override;

  bool MoveFirst() override;
  bool MoveNext() override;
  bool MovePrevious() override;
  bool MoveLast() override;
  bool IsValid() override;
  bool MoveTo(const CDocumentReference& reference) override;
  CDocumentReference GetReference() override;

 private:
  // Takes the pair the section answered, or leaves the document when it
  // answered none.
  bool Take(bool moved, uint32_t publication, uint32_t document);

  sgutil::TMngPointer<IIndexedDocumentClassificationInfo> m_section;
  uint32_t m_classification;
  CDocumentReference m_current;
};

}  // namespace ure
