#pragma once
// The results of the reference and topic lookups: CLookupItem, one thing
// found in a query or text (a reference-work topic, a Bible citation, a
// publication citation, a multimedia dictionary term) with its targets,
// the CLookupHit values; CLookupItemList, the items of one lookup, which
// the research area view keeps. Plain values.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "ureapputil/verses/versecitationindex.h"
#include "ureformats/publication/documentreference.h"

namespace ureapputil {

struct CLookupHit {
  // Kinds.
  static constexpr int32_t kTopicDocument = 0;
  static constexpr int32_t kVersePlace = 1;
  static constexpr int32_t kMultimediaItem = 2;

  int32_t kind = kTopicDocument;
  // Kind 0 from the whole-text lookup: the topic document; else empty.
  ure::CDocumentReference reference;
  // Kinds 0 and 1: publication index, document number, position value
  // (0 for a topic) and verse number (-1 for a topic).
  int32_t value1 = -1;
  int32_t value2 = -1;
  int32_t value3 = 0;
  int32_t value4 = -1;
  // Kind 2: the manager's index, the item, -1 for a dictionary hit, and
  // the second value of the dictionary pair or index entry (-1 for the
  // dictionary's single entry).
  int32_t value5 = -1;
  int32_t value6 = -1;
  int32_t value7 = -1;
  int32_t value8 = -1;

  static CLookupHit Topic(int32_t publication, int32_t document) {
    CLookupHit hit;
    hit.value1 = publication;
    hit.value2 = document;
    return hit;
  }
  static CLookupHit VersePlace(const SVersePlace& place) {
    CLookupHit hit;
    hit.kind = kVersePlace;
    hit.value1 = static_cast<int32_t>(place.publication);
    hit.value2 = static_cast<int32_t>(place.document);
    hit.value3 = place.position;
    hit.value4 = static_cast<int32_t>(place.verse);
    return hit;
  }
  static CLookupHit Multimedia(int32_t manager, int32_t item, int32_t dictionary, int32_t second) {
    CLookupHit hit;
    hit.kind = kMultimediaItem;
    hit.value5 = manager;
    hit.value6 = item;
    hit.value7 = dictionary;
    hit.value8 = second;
    return hit;
  }
  // The same target: kind, manager, item and second value for multimedia
  // hits, the four place values otherwise.
  bool SameTarget(const CLookupHit& other) const {
    if (kind != other.kind) return false;
    if (kind == kMultimediaItem) {
      return value5 == other.value5 && value6 == other.value6 && value8 == other.value8;
    }
    return value1 == other.value1 && value2 == other.value2 && value3 == other.value3 &&
           value4 == other.value4;
  }
};

struct CLookupItem {
  fenk::CFENKString displayText;
  fenk::CFENKString keyText;
  std::vector<CLookupHit> hits;

  // Appends the hit unless one with the same target is there already;
  // true when it was appended.
  bool AddHit(const CLookupHit& hit) {
    for (const CLookupHit& held : hits) {
      if (held.SameTarget(hit)) return false;
    }
    hits.push_back(hit);
    return true;
  }
};

class CLookupItemList : public std::vector<CLookupItem> {
 public:
  // The hits of all items.
  uint32_t CountHits() const {
    size_t count = 0;
    for (const CLookupItem& item : *this) count += item.hits.size();
    return static_cast<uint32_t>(count);
  }
};

}  // namespace ureapputil
