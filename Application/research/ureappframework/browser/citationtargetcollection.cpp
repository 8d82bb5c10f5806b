/*
 * Sorts the publication citations of a document range into those whose targets can be reached and
 * those whose targets cannot. The index-based overload fetches the citations, wraps the
 * librarian's calls in the services structure and hands both to the overload that sorts. That one
 * walks the list link by link, lets the first member's document ids decide which merge-marked
 * members stay, and files the resulting group through a filter of merge keys already placed.
 * Grouping compares neighbours only, so the citations of one link must arrive next to each other.
 * The image-link function stands apart and files at most one citation.
 */
#include "ureappframework/browser/citationtargetcollection.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "appframework/dialogs/progressmonitor.h"
#include "ure/library/ilibrarian.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"

namespace ureappframework {

namespace citation_collection {

using Citation = ure::CDocumentIndexPublicationCitationInfo;

// Citations of one link share their text position.
bool SameLink(const Citation& a, const Citation& b) {
  return a.GetDataValue() == b.GetDataValue() && a.GetPositionValue() == b.GetPositionValue();
}

SCitationMerge MergeOf(const SCitationCollectionServices& services, const Citation& citation) {
  // With no mergeOf the default mark has merge false, so neither the id match nor the key filter
  // below touches the citation.
  return services.mergeOf ? services.mergeOf(citation) : SCitationMerge{};
}

// The document ids a citation names: its own, or those of the places the
// librarian resolves it to (kept in the citation). False when it names
// none.
bool IdsOf(const SCitationCollectionServices& services, Citation& citation,
           std::vector<uint32_t>& ids) {
  ids.clear();
  if (!citation.GetNumberList().empty()) {
    ids = citation.GetNumberList();
    return true;
  }
  std::vector<ure::CDocumentTextReference> references;
  if (!services.resolve || !services.resolve(citation, references)) return false;
  // The places are stored in the citation itself before the caller copies it into a group, so a
  // reachable citation carries them along.
  citation.GetTextReferences() = references;
  for (const ure::CDocumentTextReference& reference : references) {
    uint32_t id = 0;
    // A place without a document id is skipped, so the answer can be true while ids is empty; no
    // merge-marked member can match then.
    if (services.documentId && services.documentId(reference, id)) ids.push_back(id);
  }
  return true;
}

uint64_t MergeKey(int32_t value, uint32_t firstId) {
  // The value takes the upper 32 bits and the id the lower, so different pairs never share a key:
  // value 3 with id 7 gives 0x0000000300000007.
  return (uint64_t{static_cast<uint32_t>(value)} << 32) | firstId;
}

}  // namespace citation_collection

// The list is taken by value because resolving writes text references into its elements.
void CollectPublicationCitationTargets(
    std::vector<ure::CDocumentIndexPublicationCitationInfo> citations,
    const SCitationCollectionServices& services,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& reachable,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& unreachable,
    appframework::IProgressMonitor* monitor) {
  reachable.clear();
  unreachable.clear();
  // (merge value, first document id) of the merge-marked citations already
  // placed: a set, so that a long range costs no more than its length.
  std::unordered_set<uint64_t> placed;
  size_t g = 0;
  bool go = true;
  while (go && g < citations.size()) {
    std::vector<uint32_t> ids;
    bool haveIds = false;
    bool firstMatch = true;
    std::vector<citation_collection::Citation> group;
    size_t j = 0;
    for (; go && g + j < citations.size() &&
           citation_collection::SameLink(citations[g], citations[g + j]);
         ++j) {
      citation_collection::Citation& c = citations[g + j];
      try {
        // An already resolved citation is filed at once, past the group and its merge filter. If
        // it is the link's first member, haveIds stays false and later members join the group
        // unmatched.
        if (!c.GetTextReferences().empty()) {
          reachable.push_back(c);
        } else if (services.librarianLanguage != services.indexLanguage) {
          unreachable.push_back(c);
        } else if (j == 0) {
          if (citation_collection::IdsOf(services, c, ids)) {
            haveIds = true;
            group.push_back(c);
          } else {
            unreachable.push_back(c);
          }
        } else if (!haveIds || !citation_collection::MergeOf(services, c).merge) {
          group.push_back(c);
        } else {
          std::vector<uint32_t> own;
          const bool named = citation_collection::IdsOf(services, c, own);
          const bool matches = named && std::any_of(own.begin(), own.end(), [&](uint32_t id) {
                                 return std::find(ids.begin(), ids.end(), id) != ids.end();
                               });
          if (matches) {
            // With ids {5, 9} from the first member, a marked member naming 9 empties the group
            // and takes its place; a second one naming 5 is added beside it. A marked member
            // naming only 12 goes into neither list.
            if (firstMatch) group.clear();
            firstMatch = false;
            group.push_back(c);
          }
        }
      } catch (const ure::CPublicationNotAvailableException&) {
        // IdsOf throws before the citation is added to the group, so it is filed only once.
        unreachable.push_back(c);
      }
      if (monitor != nullptr) {
        monitor->Worked(1);
        // A cancel ends both loops, but the group gathered so far is still filtered and filed
        // below.
        go = !monitor->IsCanceled();
      }
    }
    for (const citation_collection::Citation& x : group) {
      const SCitationMerge merge = citation_collection::MergeOf(services, x);
      const bool dropped =
          merge.merge && (merge.value == -1 || (!x.GetNumberList().empty() &&
                                                placed.count(citation_collection::MergeKey(
                                                    merge.value, x.GetNumberList().front())) != 0));
      if (!dropped) reachable.push_back(x);
    }
    // Keys go in only after the whole group was filtered, so members of one link do not drop each
    // other; the keys act on later links.
    for (const citation_collection::Citation& x : group) {
      const SCitationMerge merge = citation_collection::MergeOf(services, x);
      if (merge.merge && !x.GetNumberList().empty())
        placed.insert(citation_collection::MergeKey(merge.value, x.GetNumberList().front()));
    }
    // j counts the members taken, so g lands on the next link; the minimum of 1 keeps the outer
    // loop moving.
    g += std::max<size_t>(j, 1);
  }
}

void CollectPublicationCitationTargets(
    ure::ILibrarian& librarian, ure::IDocumentIndex& index, int32_t start, int32_t end,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& reachable,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& unreachable,
    appframework::IProgressMonitor* monitor) {
  std::vector<ure::CDocumentIndexPublicationCitationInfo> citations;
  if (start == end) {
    index.GetPublicationCitationsAt(start, true, citations);
  } else {
    index.GetPublicationCitations(start, end, true, citations);
  }
  // mergeOf stays unset, so no later member of a link causes a librarian call.
  SCitationCollectionServices services;
  services.librarianLanguage = librarian.GetLanguage();
  services.indexLanguage = index.GetLanguage();
  services.resolve = [&librarian](const ure::CPublicationCitationInfo& citation,
                                  std::vector<ure::CDocumentTextReference>& references) {
    return librarian.ResolveCitation(citation, references, true, nullptr);
  };
  services.documentId = [&librarian](const ure::CDocumentReference& reference, uint32_t& id) {
    return librarian.GetDocumentID(reference, id);
  };
  CollectPublicationCitationTargets(std::move(citations), services, reachable, unreachable,
                                    monitor);
}

bool CollectImageLinkCitationTarget(
    const ureapputil::CMultimediaMapLinkInfo& info, ure::ILibrary& library,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& available,
    std::vector<ure::CDocumentIndexPublicationCitationInfo>& unavailable) {
  ure::CPublicationCitationInfo citation;
  bool found = false;
  if (!info.FillPublicationCitation(library, found, citation)) return false;
  (found ? available : unavailable).emplace_back(citation, 0, 0);
  // False also covers the exit above, where nothing was filed; a caller tells the two apart by
  // whether unavailable grew.
  return found;
}

}  // namespace ureappframework
