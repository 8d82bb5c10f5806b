/*
 * Gives the interface's default for copying a cursor's current document into the caller's
 * reference, valid or not.
 */
#include "ure/library/ilibrarian.h"

#include "ure/library/idocumentclassificationcursor.h"

namespace ure {

CDocumentReference& ILibrarian::GetCursorReference(CDocumentReference& reference,
                                                   IDocumentClassificationCursor& cursor) {
  reference = cursor.GetReference();
  return reference;
}

}  // namespace ure
