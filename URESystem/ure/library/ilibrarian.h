#pragma once
// ILibrarian: classification, lookup, search and citation services over one
// library and its index reader. A librarian is used by one thread; a thread
// that needs its own index reader asks the library for a fresh librarian.
// Its services come with the librarian; the cursor reading below is shared
// by every librarian.

#include "ureformats/documentreference.h"

namespace ure {

class IDocumentClassificationCursor;

class ILibrarian {
 public:
  virtual ~ILibrarian() = default;

  // The cursor's current document, written to the reference, which is
  // returned.
  virtual CDocumentReference& GetCursorReference(CDocumentReference& reference,
                                                 IDocumentClassificationCursor& cursor);
};

}  // namespace ure
