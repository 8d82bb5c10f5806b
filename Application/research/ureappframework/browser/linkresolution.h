#pragma once
// Finding the target of a link without opening it, for callers that only
// want the place (the navigation browser).

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationreference.h"

namespace fenk {
class CBibleCitation;
}

namespace ure {
class CDocumentIndexPublicationCitationInfo;
class IBiblePublication;
class IDocumentIndex;
}  // namespace ure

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

// The Bible a Bible citation opens in, and the publication and collection
// that name it there.
struct SCitationBible {
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  ure::CPublicationReference publication;
};

// The Bible the citations of a shown text open in: the shown Bible itself
// when the shown text is a Bible's (its index has chapters and verses and
// its collection holds it as a Bible), else the research objects'
// preferred Bible. The preferred Bible is named by the first entry of its
// symbol and language among the configuration's choice and then the
// listed Bibles: publication objects are made afresh and the listed ones
// leave out those that cannot be opened, so neither identity nor place in
// the list names it. `shown` may be null (no shown text). False when there
// is no Bible or no entry names the preferred one.
bool ChooseCitationBible(ureapputil::IResearchObjectsProvider& objects, ure::IDocumentIndex* shown,
                         SCitationBible& chosen);

// Where a Bible citation lies in the Bible: the reference names the book's
// document in the Bible's publication and collection, at the citation's
// first verse (its first chapter for a citation of whole chapters) with
// length 0; [start, end) covers the cited verses or chapters, the last one
// included (end -1 when the last one is not found). False when the Bible
// lacks the book or the first verse, or the index places it outside the
// text.
bool LocateBibleCitation(const SCitationBible& bible, const fenk::CBibleCitation& citation,
                         ure::CDocumentTextReference& reference, int32_t& start, int32_t& end);
// The same in the Bible ChooseCitationBible gives for the shown text.
bool LocateBibleCitation(ureapputil::IResearchObjectsProvider& objects, ure::IDocumentIndex* shown,
                         const fenk::CBibleCitation& citation,
                         ure::CDocumentTextReference& reference, int32_t& start, int32_t& end);

// The place a publication citation of the shown text opens when none of
// the link's citations can be reached: the first unreachable citation's
// own first place, else the first of its document ids that the collection
// holding the shown text finds (in the shown text's language), from its
// start to its end. False when neither gives a place.
bool UnreachableCitationPlace(ureapputil::IResearchObjectsProvider& objects,
                              ure::IDocumentIndex& shown,
                              const ure::CDocumentIndexPublicationCitationInfo& citation,
                              ure::CDocumentTextReference& place);

}  // namespace ureappframework
