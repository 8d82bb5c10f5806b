/*
 * Turns footnote links and citations of a shown text into references to a document and a place in
 * it. A footnote resolves through the index at its anchor and needs a document lookup only when
 * the note lies elsewhere. A Bible citation takes two steps: first a Bible is chosen together with
 * its entry in a collection, then the verses or chapters are located in that Bible's own index.
 * The functions keep no state between calls, and false means that no target was found.
 */
#include "ureappframework/browser/linkresolution.h"

#include <vector>

#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/records/documentindexcitations.h"
#include "ure/references/publicationreference.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework {

// The first source that knows the id wins: the library's librarian, then the Bibles, then the
// reference works. The librarian takes no language, so it is asked only when the library's
// language is the wanted one; the other two get the language with the id. A source that is absent
// is passed over.
bool ResolveLinkTargetDocument(ureapputil::IResearchObjectsProvider& objects, uint16_t language,
                               uint32_t documentId, ure::CDocumentReference& reference) {
  const sgutil::TMngPointer<ure::ILibrary> library = objects.GetLibrary();
  if (library != nullptr && library->GetLanguage() == language) {
    if (ure::ILibrarian* librarian = library->GetLibrarian()) {
      if (librarian->GetDocumentReference(documentId, reference)) return true;
    }
  }
  const auto bibles = objects.GetBibleCollection();
  if (bibles != nullptr && bibles->FindDocument(language, documentId, reference)) return true;
  const auto works = objects.GetReferenceWorkCollection();
  if (works != nullptr && works->FindDocument(language, documentId, reference)) return true;
  return false;
}

bool ResolveFootnoteLink(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
                         ure::IDocumentIndex& index, int32_t position,
                         ure::CDocumentTextReference& reference) {
  reference = ure::CDocumentTextReference();
  std::vector<ure::IDocumentIndex::CElementInfo> notes;
  bool own = true;
  if (index.HasFootnotes() && index.IsFootnoteAnchorAt(position))
    index.GetFootnotesAnchoredAt(position, notes);
  // Reference footnotes are tried only when the document's own footnotes gave nothing, so an own
  // note wins where both are anchored at the position.
  if (notes.empty() && index.HasReferenceFootnotes() &&
      index.IsReferenceFootnoteAnchorAt(position)) {
    index.GetReferenceFootnotesAnchoredAt(position, notes);
    own = false;
  }
  if (notes.empty()) return false;
  // Only the first note anchored here is followed, even if several share the position.
  const ure::IDocumentIndex::CElementInfo& note = notes.front();
  const int32_t start = note.GetWord(3);
  const int32_t length = note.GetWord(4);
  // A note of this document (a reference note without a library-wide id
  // too) points into the shown text.
  if (own || note.GetLongValue() < 0) {
    reference = index.MakeTextReference(start, length);
    return true;
  }
  ure::CDocumentReference document;
  // The note's short value serves as the language and its long value as the document id. Negative
  // ids were dealt with above, so the cast to unsigned keeps the number unchanged.
  if (objects == nullptr ||
      !ResolveLinkTargetDocument(*objects, note.GetShortValue(),
                                 static_cast<uint32_t>(note.GetLongValue()), document)) {
    return false;
  }
  reference = ure::CDocumentTextReference(document, start, length);
  return true;
}

namespace link_resolution {

// The collection's entry is a Bible of that symbol and language: by what
// its list tells, else by the Bible itself.
bool NamesBible(ure::IPublicationCollectionObjectsProvider& collection,
                const ure::CPublicationReference& entry, const fenk::CFENKString& symbol,
                uint16_t language) {
  // Must come before the cast: -1 would turn into 4294967295. The check against the entry count
  // then keeps the calls below within the collection's list.
  if (entry.GetPublication() < 0) return false;
  const uint32_t publication = static_cast<uint32_t>(entry.GetPublication());
  if (publication >= collection.GetEntryCount() ||
      !collection.IsEntryOfKind(publication, ure::IPublicationCollection::kBible)) {
    return false;
  }
  fenk::CFENKString entrySymbol;
  collection.GetEntrySymbol(entrySymbol, publication);
  // A match in the list's own data settles it without fetching the Bible; a mismatch is not final,
  // because the Bible itself may report another symbol or language than its entry.
  if (entrySymbol == symbol && collection.GetEntryLanguage(publication) == language) return true;
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  collection.GetBiblePublication(bible, publication);
  return bible != nullptr && bible->GetSymbol() == symbol && bible->GetLanguage() == language;
}

}  // namespace link_resolution

// Prefers the Bible being shown, so that its citations stay in the same translation, and otherwise
// takes the preferred Bible. On success both the Bible and its publication reference are set; on
// failure chosen is left empty.
bool ChooseCitationBible(ureapputil::IResearchObjectsProvider& objects, ure::IDocumentIndex* shown,
                         SCitationBible& chosen) {
  chosen = SCitationBible();
  if (shown != nullptr && shown->HasChapters() && shown->HasVerses()) {
    // Made only to learn the shown text's collection and publication numbers; its position is not
    // used.
    const ure::CDocumentTextReference own = shown->MakeTextReference(-1, -1);
    try {
      const auto collection = objects.GetCollectionObjectsProvider(own.GetCollection());
      if (collection != nullptr && own.GetPublication() >= 0 &&
          static_cast<uint32_t>(own.GetPublication()) < collection->GetEntryCount() &&
          collection->IsEntryOfKind(static_cast<uint32_t>(own.GetPublication()),
                                    ure::IPublicationCollection::kBible)) {
        collection->GetBiblePublication(chosen.bible, static_cast<uint32_t>(own.GetPublication()));
        if (chosen.bible != nullptr) {
          chosen.publication =
              ure::CPublicationReference(own.GetPublication(), own.GetCollection());
          return true;
        }
      }
    } catch (const sgutil::CException&) {
      // A shown Bible that cannot be opened: the preferred one serves.
    }
    // Drops anything the attempt above left behind, so that the fallback starts from an empty
    // choice.
    chosen = SCitationBible();
  }
  const sgutil::TMngPointer<ure::IBiblePublication> preferred = objects.GetPreferredBible();
  if (preferred == nullptr) return false;
  const fenk::CFENKString symbol = preferred->GetSymbol();
  const uint16_t language = preferred->GetLanguage();
  // The preferred Bible is at hand, but its entry in a collection is not, and references are built
  // from that entry. The configured reference is tried first, then the listed Bibles, until one
  // has the same symbol and language.
  std::vector<ure::CPublicationReference> candidates;
  if (const auto configuration = objects.GetResearchConfiguration(); configuration != nullptr) {
    candidates.push_back(configuration->GetPreferredBible(objects.GetLibraryId()));
  }
  const std::vector<ure::CPublicationReference> listed = objects.GetBibleReferences();
  candidates.insert(candidates.end(), listed.begin(), listed.end());
  for (const ure::CPublicationReference& candidate : candidates) {
    // The try block sits inside the loop so that a collection that throws costs only its own
    // candidate.
    try {
      const auto collection = objects.GetCollectionObjectsProvider(candidate.GetCollection());
      if (collection == nullptr ||
          !link_resolution::NamesBible(*collection, candidate, symbol, language))
        continue;
    } catch (const sgutil::CException&) {
      continue;
    }
    chosen.bible = preferred;
    chosen.publication = candidate;
    return true;
  }
  // A preferred Bible without a matching entry counts as no choice, since no reference to it could
  // be formed.
  return false;
}

bool LocateBibleCitation(ureapputil::IResearchObjectsProvider& objects, ure::IDocumentIndex* shown,
                         const fenk::CBibleCitation& citation,
                         ure::CDocumentTextReference& reference, int32_t& start, int32_t& end) {
  start = -1;
  end = -1;
  SCitationBible bible;
  if (!ChooseCitationBible(objects, shown, bible)) return false;
  return LocateBibleCitation(bible, citation, reference, start, end);
}

// Works on a Bible already chosen, so one choice can serve several citations. The reference
// carries the start with length 0; the extent is returned through start and end, where an end of
// -1 means that it is unknown.
bool LocateBibleCitation(const SCitationBible& chosen, const fenk::CBibleCitation& citation,
                         ure::CDocumentTextReference& reference, int32_t& start, int32_t& end) {
  start = -1;
  end = -1;
  const sgutil::TMngPointer<ure::IBiblePublication>& bible = chosen.bible;
  const ure::CPublicationReference& publication = chosen.publication;
  uint32_t document = 0;
  if (bible == nullptr || !bible->FindBookDocument(citation.GetBook(), document)) return false;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = bible->GetDocumentIndex(document);
  if (index == nullptr) return false;
  int64_t first = -1;
  int64_t last = -1;
  // A start verse of 0 selects the branch for whole chapters. In the verse branch, 255 is handed
  // to the index as -1, for the start and the end alike.
  if (citation.GetStartVerse() != 0) {
    std::vector<ure::IDocumentIndex::CVerseInfo> verses;
    const int32_t verse = citation.GetStartVerse() == 255 ? -1 : citation.GetStartVerse();
    if (!index->FindVersesByNumber(citation.GetStartChapter(), verse, verses) || verses.empty())
      return false;
    first = verses.front().GetTextStart();
    std::vector<ure::IDocumentIndex::CVerseInfo> ends;
    const int32_t endVerse = citation.GetEndVerse() == 255 ? -1 : citation.GetEndVerse();
    if (index->FindVersesByNumber(citation.GetEndChapter(), endVerse, ends) && !ends.empty()) {
      // For 3:16-18, if verse 18 starts at 1200 and is 80 long, the end is 1280. The sum is formed
      // in 64 bits because two 32-bit values could overflow. If the end verse is not found, last
      // stays -1 and the citation still resolves to its start.
      last = int64_t{ends.back().GetTextStart()} + ends.back().GetTextLength();
    }
  } else {
    ure::IDocumentIndex::CChapterInfo chapter;
    if (!index->FindChapterByNumber(citation.GetStartChapter(), chapter)) return false;
    first = chapter.GetTextStart();
    // A citation of whole chapters covers its last chapter too.
    ure::IDocumentIndex::CChapterInfo lastChapter;
    if (index->FindChapterByNumber(citation.GetEndChapter(), lastChapter)) {
      last = int64_t{lastChapter.GetTextStart()} + lastChapter.GetTextLength();
    }
  }
  // A start that is negative or too large fails the call, whereas a bad end is merely dropped:
  // first 500 with last 400 gives start 500 and end -1.
  if (first < 0 || first > INT32_MAX) return false;
  if (last < first || last > INT32_MAX) last = -1;
  start = static_cast<int32_t>(first);
  end = static_cast<int32_t>(last);
  reference =
      ure::CDocumentTextReference(static_cast<int32_t>(document), publication.GetPublication(),
                                  publication.GetCollection(), start, 0);
  return true;
}

// Text references carried by the citation take precedence, and the first is used as it stands.
// Otherwise the listed document ids are tried in order, and the first one the collection knows
// becomes the place.
bool UnreachableCitationPlace(ureapputil::IResearchObjectsProvider& objects,
                              ure::IDocumentIndex& shown,
                              const ure::CDocumentIndexPublicationCitationInfo& citation,
                              ure::CDocumentTextReference& place) {
  if (!citation.GetTextReferences().empty()) {
    place = citation.GetTextReferences().front();
    return true;
  }
  if (citation.GetNumberList().empty()) return false;
  // The ids are those of the shown text's library: the collection that
  // holds the shown text knows them, whatever library is current.
  const ure::CDocumentTextReference own = shown.MakeTextReference(-1, -1);
  try {
    const sgutil::TMngPointer<ure::IResearchConfiguration> configuration =
        objects.GetResearchConfiguration();
    if (configuration == nullptr) return false;
    const sgutil::TMngPointer<ure::IPublicationCollection> collection =
        configuration->GetCollection(own.GetCollection());
    if (collection == nullptr) return false;
    const uint16_t language = shown.GetLanguage();
    for (const uint32_t id : citation.GetNumberList()) {
      ure::CDocumentReference document;
      // An id the collection does not know in the shown text's language is skipped, not treated as
      // a failure.
      if (!collection->FindDocument(language, id, document)) continue;
      // An id names a document but no position in it, hence -1 for both start and length.
      place = ure::CDocumentTextReference(document, -1, -1);
      return true;
    }
  } catch (const sgutil::CException&) {
    return false;
  }
  return false;
}

}  // namespace ureappframework
