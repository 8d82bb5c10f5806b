#pragma once
// Finding the target of a link without opening it, for callers that only
// want the place (the navigation browser).

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "ure/references/documenttextreference.h"

namespace fenk {
class CBibleCitation;
}

namespace ure {
class IDocumentIndex;
}

namespace ureapputil {
class IResearchObjectsProvider;
}

namespace ureappframework {

// The document a library-wide id names: through the library's librarian
// when the language is the library's, else in the Bible collection, else
// in the reference-work collection.
bool ResolveLinkTargetDocument(ureapputil::IResearchObjectsProvider& objects, uint16_t language,
                               uint32_t documentId, ure::CDocumentReference& reference);

// The place the footnote anchored at `position` points to: for a note of
// the shown document that document's own reference, for a reference note
// the document its id names; the note's target range as text start and
// length. False when no note is anchored there or its document is not
// found; the reference is then empty.
bool ResolveFootnoteLink(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
                         ure::IDocumentIndex& index, int32_t position,
                         ure::CDocumentTextReference& reference);

// Where a Bible citation lies in the research objects' preferred Bible:
// the reference names the book's document in the Bible's publication and
// collection, at the citation's first verse (its first chapter for a
// citation of whole chapters) with length 0; [start, end) covers the
// cited verses or chapters, the last one included (end -1 when the last
// one is not found). False when there is no Bible, the Bible lacks the
// book or the first verse, or the index places it outside the text.
bool LocateBibleCitation(ureapputil::IResearchObjectsProvider& objects, const fenk::CBibleCitation& citation,
                         ure::CDocumentTextReference& reference, int32_t& start, int32_t& end);

}  // namespace ureappframework
