// Random library views walked by the library view supplier and, after a
// search with random results, by the occurrence supplier, with random
// moves, opens, marks and look-ups; the body and what it checks:
// Application/research/ureapputil/tests/viewsupplierfuzzing.h.
//   build/fuzz/testing/fuzz/viewsupplier_fuzz -max_len=600 corpus/

#include <cstddef>
#include <cstdint>

#include "ureapputil/tests/viewsupplierfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  viewsupplierfuzzing::WalkViewSupplier(data, size);
  return viewsupplierfuzzing::WalkOccurrenceSupplier(data, size);
}
