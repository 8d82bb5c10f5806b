#pragma once
// Opens a document index over segment bytes under a bit-packed memory
// stream, as a publication does; the opened segment keeps its bytes for the
// index's life.

#include <cstdint>
#include <memory>
#include <string>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/membitpackedstream.h"
#include "ure/search/documentindex.h"
#include "ureformats/publication/publicationsymboltable.h"

namespace ure::tests {

class COpenedSegment {
 public:
  COpenedSegment(const std::string& bytes, uint16_t language)
      : m_bytes(std::make_unique<std::string>(bytes)) {
    const sgutil::TMngPointer<sgutil::IRBitPackedStream> stream(new sgutil::CMemBitPackedStream(
        m_bytes->data(), static_cast<uint32_t>(m_bytes->size() * 8), 0));
    m_index =
        std::make_unique<CDocumentIndex>(stream, 0, sgutil::TMngPointer<CPublicationSymbolTable>(),
                                         language, CDocumentReference(7, 2));
  }

  CDocumentIndex* operator->() const { return m_index.get(); }
  CDocumentIndex& operator*() const { return *m_index; }

 private:
  // Declared first, destroyed last.
  std::unique_ptr<std::string> m_bytes;
  std::unique_ptr<CDocumentIndex> m_index;
};

inline COpenedSegment OpenIndexSegment(const std::string& bytes, uint16_t language = 3) {
  return COpenedSegment(bytes, language);
}

}  // namespace ure::tests
