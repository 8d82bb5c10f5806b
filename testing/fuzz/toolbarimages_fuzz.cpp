// Tool-bar resources and the bitmap strips their images are cut from, as
// untrusted bytes: the first byte picks the reader (and the look), the rest
// is its input.

#include <cstddef>
#include <cstdint>
#include <span>

#include "sgctls/sgimagelist.h"
#include "sgctls/toolbarresource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> input(data + 1, size - 1);
  if (data[0] % 4 == 3) {
    sgctls::ReadToolBarResource(input);
  } else {
    sgctls::CSGImageList list;
    list.CreateFromBmpData(input, data[0] % 4);
  }
  return 0;
}
