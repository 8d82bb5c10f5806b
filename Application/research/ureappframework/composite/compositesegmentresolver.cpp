/*
 * Turns a segment into an open publication and a document number by trying one candidate
 * collection after another. ResolvePublication does the search, using FindIn to look up a document
 * ID and a local helper to open what was found; OpenDocument and OpenIndex both build on it.
 * Within the search, sgutil exceptions from a collection count as a miss, and only running out of
 * candidates is an error.
 */
#include "ureappframework/composite/compositesegmentresolver.h"

#include <vector>

#include "fenkbase/document/document.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"

namespace ureappframework {

CCompositeSegmentResolver::CCompositeSegmentResolver(
    const sgutil::TMngPointer<ure::IResearchConfiguration>& configuration, uint32_t collectionId)
    : m_configuration(configuration), m_collectionId(collectionId) {}

// Looks in one collection and writes the reference only on success, so a miss leaves the caller's
// value alone. Collection 0 counts as none.
bool CCompositeSegmentResolver::FindIn(uint32_t collection, uint16_t language, uint32_t documentId,
                                       SCompositeReference& reference) {
  if (collection == 0 || m_configuration == nullptr) return false;
  try {
    if (!m_configuration->HasCollection(collection)) return false;
    sgutil::TMngPointer<ure::IPublicationCollection> found =
        m_configuration->GetCollection(collection);
    if (found == nullptr) return false;
    ure::CDocumentReference out;
    if (!found->FindDocument(language, documentId, out)) return false;
    // The collection field takes the ID that was asked for and not the one in the answer, because
    // the reference is later opened through the configuration with that same ID.
    reference = SCompositeReference{static_cast<uint32_t>(out.GetPublication()),
                                    static_cast<uint32_t>(out.GetDocument()), collection};
    return true;
  } catch (const sgutil::CException&) {
    // An unavailable collection answers no; the next one is asked.
    return false;
  }
}

bool CCompositeSegmentResolver::FindInOwnLibrary(uint16_t language, uint32_t documentId,
                                                 SCompositeReference& reference) {
  if (m_configuration == nullptr) return false;
  const uint32_t library =
      m_collectionId != 0 ? m_collectionId : m_configuration->GetCurrentLibraryID();
  return FindIn(library, language, documentId, reference);
}

sgutil::TMngPointer<ure::IPublication> CCompositeSegmentResolver::ResolvePublication(
    const SCompositeSegment& segment, const SCompositeReference& given, uint32_t& document) {
  // Opens a reference, giving null for anything that cannot be had. The document number is set
  // along with the publication, so it means something only when the result is not null.
  auto open = [&](const SCompositeReference& r) -> sgutil::TMngPointer<ure::IPublication> {
    try {
      if (!m_configuration->HasCollection(r.collection)) return {};
      sgutil::TMngPointer<ure::IPublicationCollection> collection =
          m_configuration->GetCollection(r.collection);
      if (collection == nullptr) return {};
      sgutil::TMngPointer<ure::IPublication> publication;
      collection->GetPublication(publication, r.publication);
      document = r.document;
      return publication;
    } catch (const sgutil::CException&) {
      return {};
    }
  };
  if (m_configuration != nullptr) {
    // A complete reference that fails to open is not final; the search goes on by document ID.
    if (given.IsComplete()) {
      sgutil::TMngPointer<ure::IPublication> publication = open(given);
      if (publication != nullptr) return publication;
    }
    if (segment.HasDocument()) {
      // The order sets the priority, since the first collection that both finds and opens the
      // document wins. An ID of 0 is skipped by FindIn, and a current library that is also in the
      // configuration's list may be asked twice.
      std::vector<uint32_t> order;
      order.push_back(m_collectionId != 0 ? m_collectionId
                                          : m_configuration->GetCurrentLibraryID());
      order.push_back(m_configuration->GetCurrentReferenceWorkCollectionID());
      order.push_back(m_configuration->GetCurrentBibleCollectionID());
      const uint32_t libraries = m_configuration->GetLibraryCount();
      for (uint32_t i = 0; i < libraries; ++i) order.push_back(m_configuration->GetLibraryID(i));
      for (uint32_t collection : order) {
        SCompositeReference found;
        if (!FindIn(collection, segment.language, segment.documentId, found)) continue;
        sgutil::TMngPointer<ure::IPublication> publication = open(found);
        if (publication != nullptr) return publication;
      }
    }
  }
  // Also reached without a configuration, and for a segment that has neither a complete reference
  // nor a document ID.
  throw CCompositeIndexedDocumentInvalidException(u"Invalid document ID number referenced.",
                                                  SG_SOURCE_FILE, __LINE__);
}

sgutil::TMngPointer<fenk::IDocument> CCompositeSegmentResolver::OpenDocument(
    const SCompositeSegment& segment, const SCompositeReference& reference) {
  uint32_t document = 0;
  sgutil::TMngPointer<ure::IPublication> publication =
      ResolvePublication(segment, reference, document);
  sgutil::TMngPointer<fenk::IDocument> opened = publication->GetDocument(document);
  // A null document becomes the same exception as a failed search, so callers get a document or an
  // exception.
  if (opened == nullptr) {
    throw CCompositeIndexedDocumentInvalidException(u"Invalid document ID number referenced.",
                                                    SG_SOURCE_FILE, __LINE__);
  }
  return opened;
}

sgutil::TMngPointer<ure::IDocumentIndex> CCompositeSegmentResolver::OpenIndex(
    const SCompositeSegment& segment, const SCompositeReference& reference) {
  uint32_t document = 0;
  sgutil::TMngPointer<ure::IPublication> publication =
      ResolvePublication(segment, reference, document);
  // A missing index is a normal answer and gives null, while a document that cannot be resolved
  // has already thrown.
  if (!publication->HasDocumentIndex(document)) return {};
  return publication->GetDocumentIndex(document);
}

}  // namespace ureappframework
