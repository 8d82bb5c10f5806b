#pragma once
// Sorting the publication citations of a range of a document by whether
// their targets can be reached. The citations of one link (they share their
// text position) form a group: the first member fixes the documents the
// link names; a later member that is marked for merging stays only when it
// names one of those documents, and the first such member replaces the
// members gathered before it. Reachable citations go to `reachable`, those
// of a publication the library cannot use to `unreachable`. A merge-marked
// citation is kept once per (merge value, first document id) over the
// whole range, and never with merge value -1.

#include <cstdint>
#include <functional>
#include <vector>

#include "ure/records/documentindexcitations.h"
#include "ure/references/documenttextreference.h"

namespace appframework {
class IProgressMonitor;
}

namespace ure {
class IDocumentIndex;
class ILibrarian;
class ILibrary;
}  // namespace ure

namespace ureapputil {
class CMultimediaMapLinkInfo;
}

namespace ureappframework {

// How a citation is merged with the others of its link and range.
struct SCitationMerge {
  bool merge = false;
  int32_t value = -1;
};

// What the collection asks of the library, so that the sorting stands on
// its own.
struct SCitationCollectionServices {
  uint16_t librarianLanguage = 0;
  uint16_t indexLanguage = 0;
  // The places a citation names, with their text ranges; throws
  // ure::CPublicationNotAvailableException for an unusable publication.
  std::function<bool(const ure::CPublicationCitationInfo&,
                     std::vector<ure::CDocumentTextReference>&)>
      resolve;
  // The library-wide id of a document.
  std::function<bool(const ure::CDocumentReference&, uint32_t&)> documentId;
  // The merge marks of a citation; none when unset.
  std::function<SCitationMerge(const ure::CDocumentIndexPublicationCitationInfo&)> mergeOf;
};

void CollectPublicationCitationTargets(
    std::vector<ure::CDocumentIndexPublicationCitationInfo> citations,
    const SCitationCollectionServices& services,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& reachable,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& unreachable,
    appframework::IProgressMonitor* monitor = nullptr);

// The citations at `start` when start equals end, else those of
// [start, end), sorted as above through the library's librarian. The
// index's records carry no merge marks.
void CollectPublicationCitationTargets(
    ure::ILibrarian& librarian, ure::IDocumentIndex& index, int32_t start, int32_t end,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& reachable,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& unreachable,
    appframework::IProgressMonitor* monitor = nullptr);

// The publication citation of an image-map link (target kind 2), filed
// into `available` when the library holds its document, else into
// `unavailable`; the answer tells which. False, filing nothing, for other
// kinds.
bool CollectImageLinkCitationTarget(
    const ureapputil::CMultimediaMapLinkInfo& info, ure::ILibrary& library,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& available,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& unavailable);

}  // namespace ureappframework
