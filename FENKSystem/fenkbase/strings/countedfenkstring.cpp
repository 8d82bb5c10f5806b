/*
 * Decodes a length-prefixed string by reading its bytes in one go, then joining them in pairs.
 */
#include "fenkbase/strings/countedfenkstring.h"

#include <cstdint>
#include <string>

namespace fenk {

CFENKString& ReadCountedFENKString(CFENKString& text, sgutil::TIRStream<char>& stream) {
  uint16_t count = 0;
  stream >> count;
  std::string bytes(count, '\0');
  const uint32_t arrived = count == 0 ? 0 : stream.Read(bytes.data(), count);
  text.assign(arrived / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the unsigned casts, a byte from 0x80 up could be sign-extended over the other half;
    // 0x34, 0x08 give 0x0834.
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return text;
}

}  // namespace fenk
