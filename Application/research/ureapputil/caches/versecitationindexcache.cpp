#include "ureapputil/caches/versecitationindexcache.h"

#include <map>
#include <utility>

#include "ure/collections/ilibrary.h"

namespace ureapputil {

namespace versecache {

struct SCached {
  sgutil::TMngPointer<ure::ILibrary> library;  // keeps the key's object alive
  sgutil::TMngPointer<CVerseCitationIndex> index;
};

// Keyed by the library object: the key's own reference keeps it alive, so
// its address is never reused while it is in the map.
std::map<const ure::ILibrary*, SCached>& Indexes() {
  static std::map<const ure::ILibrary*, SCached> indexes;
  return indexes;
}

}  // namespace versecache

sgutil::TMngPointer<CVerseCitationIndex> GetCachedVerseCitationIndex(
    const sgutil::TMngPointer<ure::ILibrary>& library) {
  auto& indexes = versecache::Indexes();
  const auto found = indexes.find(library.Get());
  if (found != indexes.end()) return found->second.index;
  sgutil::TMngPointer<CVerseCitationIndex> index(new CVerseCitationIndex(library));
  indexes.emplace(library.Get(), versecache::SCached{library, index});
  return index;
}

}  // namespace ureapputil
