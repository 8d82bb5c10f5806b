#pragma once
// IDocumentClassificationCursor: walks the documents of one classification
// of a library index, forwards and backwards, and can be placed on a given
// document. The librarian makes one per request; it is used by one thread.

#include "sgutil/core/cursor.h"
#include "ureformats/publication/documentreference.h"

namespace ure {

class IDocumentClassificationCursor : public sgutil::ICursor {
 public:
  // Places the cursor on the document when it belongs to the
  // classification; otherwise nothing changes and the answer is false.
  virtual bool MoveTo(const CDocumentReference& reference) = 0;
  // The current document; (-1, -1) while the cursor is not on one.
  virtual CDocumentReference GetReference() = 0;
};

}  // namespace ure
