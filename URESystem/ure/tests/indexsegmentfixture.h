#pragma once
// Opens a document index over segment bytes, as a publication does: the
// bytes copied into shared memory under a bit-packed memory stream.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "sgutil/membitpackedstream.h"
#include "sgutil/mngpointer.h"
#include "ure/search/documentindex.h"
#include "ureformats/publicationsymboltable.h"

namespace ure::tests {

inline std::unique_ptr<CDocumentIndex> OpenIndexSegment(const std::string& bytes,
                                                        uint16_t language = 3) {
  auto* copy = new uint8_t[bytes.size() + 1];
  std::memcpy(copy, bytes.data(), bytes.size());
  const sgutil::TMngPointer<uint8_t> shared(copy,
                                            [](void* p) { delete[] static_cast<uint8_t*>(p); });
  const sgutil::TMngPointer<sgutil::IRBitPackedStream> stream(
      new sgutil::CMemBitPackedStream(shared, static_cast<uint32_t>(bytes.size() * 8), 0));
  return std::make_unique<CDocumentIndex>(stream, 0, sgutil::TMngPointer<CPublicationSymbolTable>(),
                                          language, CDocumentReference(7, 2));
}

}  // namespace ure::tests
