/*
 * Finds the place behind three kinds of link without opening anything: a document id, a footnote
 * anchor and a Bible citation. A reference footnote passes the language and id stored in the note
 * on to the document lookup, while a note of the shown document is answered from its index alone.
 * The citation path is separate and goes from the preferred Bible to the book's document and then
 * to chapter or verse. A result may be used only when the function returned true.
 */
#include "ureappframework/browser/linkresolution.h"

#include <optional>
#include <vector>

#include "fenkboimp/biblecitation.h"
#include "ure/publication/ipublication.h"
#include "ure/references/publicationreference.h"

#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/library/ilibrarian.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework {

bool ResolveLinkTargetDocument(ureapputil::IResearchObjectsProvider& objects, uint16_t language,
                               uint32_t documentId, ure::CDocumentReference& reference) {
  const sgutil::TMngPointer<ure::ILibrary> library = objects.GetLibrary();
  if (library != nullptr && library->GetLanguage() == language) {
    if (ure::ILibrarian* librarian = library->GetLibrarian()) {
      // A miss here is not final: the search goes on in the collections even for the library's own
      // language.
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
  // Emptied before anything can fail, so that no false return leaves an earlier place behind.
  reference = ure::CDocumentTextReference();
  std::vector<ure::IDocumentIndex::CElementInfo> notes;
  bool own = true;
  if (index.HasFootnotes() && index.IsFootnoteAnchorAt(position))
    index.GetFootnotesAnchoredAt(position, notes);
  // The document's own notes come first; reference notes are asked for only when that search gave
  // nothing. The flag records which list the note came from, because the two point to their
  // targets differently.
  if (notes.empty() && index.HasReferenceFootnotes() &&
      index.IsReferenceFootnoteAnchorAt(position)) {
    index.GetReferenceFootnotesAnchoredAt(position, notes);
    own = false;
  }
  if (notes.empty()) return false;
  // Of several notes at one anchor the first is used. Its words 3 and 4 give the start and length
  // of the target.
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
  if (objects == nullptr ||
      !ResolveLinkTargetDocument(*objects, note.GetShortValue(),
                                 static_cast<uint32_t>(note.GetLongValue()), document)) {
    return false;
  }
  reference = ure::CDocumentTextReference(document, start, length);
  return true;
}

bool LocateBibleCitation(ureapputil::IResearchObjectsProvider& objects, const fenk::CBibleCitation& citation,
                         ure::CDocumentTextReference& reference, int32_t& start, int32_t& end) {
  start = -1;
  end = -1;
  const sgutil::TMngPointer<ure::IBiblePublication> bible = objects.GetPreferredBible();
  if (bible == nullptr) return false;
  // The Bible's place among the research objects' Bibles names its
  // publication and collection.
  const std::vector<sgutil::TMngPointer<ure::IBiblePublication>> bibles = objects.GetBibles();
  const std::vector<ure::CPublicationReference> references = objects.GetBibleReferences();
  std::optional<ure::CPublicationReference> publication;
  // The two lists are parallel: entry i of one belongs to entry i of the other, and the loop stops
  // at the shorter. Bibles are matched by object identity, so a preferred Bible that is not in the
  // list leaves the publication unset and the citation is not located.
  for (size_t i = 0; i < bibles.size() && i < references.size(); ++i) {
    if (bibles[i].Get() == bible.Get()) publication = references[i];
  }
  uint32_t document = 0;
  if (!publication || !bible->FindBookDocument(citation.GetBook(), document)) return false;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = bible->GetDocumentIndex(document);
  if (index == nullptr) return false;
  int64_t first = -1;
  int64_t last = -1;
  // A start verse of 0 marks a citation of whole chapters, which takes the other branch.
  if (citation.GetStartVerse() != 0) {
    std::vector<ure::IDocumentIndex::CVerseInfo> verses;
    const int32_t verse = citation.GetStartVerse() == 255 ? -1 : citation.GetStartVerse();
    if (!index->FindVersesByNumber(citation.GetStartChapter(), verse, verses) || verses.empty()) return false;
    first = verses.front().GetTextStart();
    std::vector<ure::IDocumentIndex::CVerseInfo> ends;
    const int32_t endVerse = citation.GetEndVerse() == 255 ? -1 : citation.GetEndVerse();
    if (index->FindVersesByNumber(citation.GetEndChapter(), endVerse, ends) && !ends.empty()) {
      // The end is exclusive and is added in 64 bits, so that a large start plus length cannot
      // wrap. A last verse at 400 with length 25 gives 425.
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
  if (first < 0 || first > INT32_MAX) return false;
  // An unusable end costs the range, not the place: with a start of 500 and an end of 425 the end
  // becomes -1 and the start still counts. An end that was not found is already -1 and stays so.
  if (last < first || last > INT32_MAX) last = -1;
  start = static_cast<int32_t>(first);
  end = static_cast<int32_t>(last);
  reference = ure::CDocumentTextReference(static_cast<int32_t>(document), publication->GetPublication(),
                                          publication->GetCollection(), start, 0);
  return true;
}

}  // namespace ureappframework
