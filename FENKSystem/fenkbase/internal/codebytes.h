#pragma once
// FENK codes as stored: 16-bit little-endian units.

#include <cstddef>
#include <string>
#include <string_view>

#include "fenkbase/strings/fenkstring.h"

namespace fenk::internal {

inline std::string CodesToBytes(std::u16string_view codes) {
  std::string bytes;
  bytes.reserve(2 * codes.size());
  for (const char16_t code : codes) {
    bytes.push_back(static_cast<char>(code & 0xFF));
    bytes.push_back(static_cast<char>(code >> 8));
  }
  return bytes;
}

// count bytes as count / 2 codes; an odd last byte is dropped.
inline CFENKString BytesToCodes(const void* data, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  CFENKString codes;
  codes.resize(count / 2);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    codes[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return codes;
}

}  // namespace fenk::internal
