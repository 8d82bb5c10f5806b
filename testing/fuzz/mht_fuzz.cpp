// The MHT reader over any bytes: parts or sgutil::CFormatException, never
// a crash or a hang, and no decoded body larger than the input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sgutil/core/exception.h"
#include "urectls/mhtreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const auto parts = urectls::ReadMhtParts(bytes);
    if (parts.size() > urectls::kMaxMhtParts) std::abort();
    for (const auto& part : parts) {
      if (part.body.size() > size) std::abort();
    }
    urectls::ReadMhtPage(bytes);
  } catch (const sgutil::CFormatException&) {
  }
  return 0;
}
