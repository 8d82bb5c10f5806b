#pragma once
// CCompositeSegmentResolver: finds the library document behind a segment of
// a composite document, for the document (its external text) and its index
// alike, so that both always read the same document. Asked in order: the
// segment's own complete reference (its collection named by the research
// configuration's collection id), the library of the collection ID (the
// configuration's current library for 0), the current reference-work and
// Bible collections, then every library of the configuration in list
// order. A collection that cannot be had is passed over.
//
// Used by one thread at a time.

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "ureappframework/composite/compositetoc.h"

namespace fenk {
class IDocument;
}

namespace ure {
class IDocumentIndex;
class IPublication;
class IResearchConfiguration;
}  // namespace ure

namespace ureappframework {

class CCompositeSegmentResolver {
 public:
  CCompositeSegmentResolver(const sgutil::TMngPointer<ure::IResearchConfiguration>& configuration,
                            uint32_t collectionId);

  // The segment's publication and document number; throws
  // CCompositeIndexedDocumentInvalidException "Invalid document ID number
  // referenced." when no collection holds it.
  sgutil::TMngPointer<ure::IPublication> ResolvePublication(const SCompositeSegment& segment,
                                                            const SCompositeReference& reference,
                                                            uint32_t& document);
  sgutil::TMngPointer<fenk::IDocument> OpenDocument(const SCompositeSegment& segment,
                                                    const SCompositeReference& reference);
  // Null when the document has no index.
  sgutil::TMngPointer<ure::IDocumentIndex> OpenIndex(const SCompositeSegment& segment,
                                                     const SCompositeReference& reference);
  // Whether the collection ID's library (only that one) holds the
  // document; fills its reference.
  bool FindInOwnLibrary(uint16_t language, uint32_t documentId, SCompositeReference& reference);

 private:
  bool FindIn(uint32_t collection, uint16_t language, uint32_t documentId,
              SCompositeReference& reference);

  sgutil::TMngPointer<ure::IResearchConfiguration> m_configuration;
  uint32_t m_collectionId;
};

}  // namespace ureappframework
