// Favorites files, whole: read, saved to memory, re-anchored against a
// fixture document; the body and what it checks:
// Application/research/ureapputil/tests/favoritefilefuzzing.h.
//   build/fuzz/testing/fuzz/favoritefile_fuzz corpus/favoritefile corpus/launcher

#include <cstddef>
#include <cstdint>

#include "ureapputil/tests/favoritefilefuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return favoritefilefuzzing::RunFavoriteFile(data, size);
}
