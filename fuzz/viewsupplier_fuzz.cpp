// Random library views walked by the library view supplier with random
// moves, opens, marks and look-ups; the body and what it checks:
// ureapputil/tests/viewsupplierfuzzing.h.
//   build/fuzz/fuzz/viewsupplier_fuzz -max_len=600 corpus/

#include <cstddef>
#include <cstdint>

#include "ureapputil/tests/viewsupplierfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return viewsupplierfuzzing::WalkViewSupplier(data, size);
}
