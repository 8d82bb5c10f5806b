// Chapter and verse records of any values through the publication-index
// link provider; the body and what it checks:
// Application/research/ureappframework/tests/publicationindexlinkfuzzing.h.
//   build/fuzz/testing/fuzz/publicationindexlinks_fuzz -max_len=300 corpus/

#include <cstddef>
#include <cstdint>

#include "publicationindexlinkfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return publication_index_link_fuzzing::Run(data, size);
}
