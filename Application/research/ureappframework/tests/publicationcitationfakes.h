#pragma once
// A document index holding publication citations written together at
// [0, 40), for the synchronization and the tooltips of publication
// citation links.

#include <cstdint>
#include <utility>
#include <vector>

#include "librarystubs.h"
#include "ure/records/documentindexcitations.h"

namespace citation_fakes {

// Publication citations written together at [0, 40), each carrying its
// places (or none).
class CPublicationCitationIndex : public stubs::CStubDocumentIndex {
 public:
  std::vector<ure::CDocumentIndexPublicationCitationInfo> citations;
  uint16_t GetLanguage() override { return 0; }
  bool HasPublicationCitations() override { return true; }
  bool FindPublicationCitationRange(int32_t position, int32_t& start, int32_t& length) override {
    start = 0;
    length = 40;
    return position >= 0 && position < 40;
  }
  void GetPublicationCitations(
      int32_t, int32_t, bool,
      std::vector<ure::CDocumentIndexPublicationCitationInfo>& out) override {
    out = citations;
  }
  // The citation of link k, with the places given.
  void Add(std::vector<ure::CDocumentTextReference> places, std::vector<uint32_t> ids = {}) {
    ure::CPublicationCitationInfo info;
    info.GetTextReferences() = std::move(places);
    info.GetNumberList() = std::move(ids);
    citations.emplace_back(info, static_cast<int32_t>(citations.size()), 0);
  }
};

}  // namespace citation_fakes
