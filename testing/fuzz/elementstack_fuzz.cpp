// Document text carries embedded markup fragments: any codes, over any
// range, must update the element stack or fail with the parser's exception,
// without reading outside the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"
#include "ure/search/textcleaning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes pick the range's end; the rest are the codes, with
  // the fragment and markup codes made likely.
  const uint32_t to = data[0] | (data[1] << 8);
  std::u16string codes;
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    const uint16_t value = static_cast<uint16_t>(data[i] | (data[i + 1] << 8));
    switch (value >> 13) {
      case 0:
        codes += static_cast<char16_t>(0xFBE4);
        break;
      case 1:
        codes += static_cast<char16_t>(0xFBE5);
        break;
      case 2:
        codes += static_cast<char16_t>(value & 1 ? 393 : 2164);
        break;
      default:
        codes += static_cast<char16_t>(value);
        break;
    }
  }
  std::vector<std::u16string> stack;
  try {
    fenk::UpdateElementStack(fenk::CFENKString(codes), 0, to, stack);
  } catch (const sgutil::CException&) {
  }
  return 0;
}
