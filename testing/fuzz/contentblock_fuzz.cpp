// Content blocks come from multimedia data files: any bytes must give a
// list or none, in all three item layouts, without reading past the block
// or allocating by a count the bytes do not back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ure/multimedia/contentdata.h"

namespace {

template <class List>
void Walk(const sgutil::TMngPointer<List>& list, std::size_t size) {
  if (list == nullptr) return;
  // Every item takes at least five bytes.
  if (list->GetCount() > size / 5 + 1) std::abort();
  for (uint32_t i = 0; i < list->GetCount(); ++i) {
    if (list->GetItem(i).target.citations.size() > size / 5) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ure::CTaggedDataReader reader(data, static_cast<uint32_t>(size));
  Walk(reader.GetMultipleLinkItems(), size);
  Walk(reader.GetTimedItems(), size);
  Walk(reader.GetExtendedTimedItems(), size);
  return 0;
}
