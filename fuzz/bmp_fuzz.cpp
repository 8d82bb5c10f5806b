// libFuzzer target: the BMP reader with untrusted bytes. Any result is fine;
// a crash, a sanitizer report or pixels that do not fill the picture are not.

#include <cstddef>
#include <cstdint>

#include "platform/internal/bmpreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<platform::Image> image = platform::internal::DecodeBmp({data, size});
  if (image && image->pixels.size() != size_t{image->width} * image->height) __builtin_trap();
  return 0;
}
