/*
 * Decodes length-prefixed strings from a char stream. Both public readers take their raw bytes
 * from one helper, which reads the count and then the payload; the wide reader afterwards joins
 * the bytes in pairs.
 */
#include "sgutil/streams/lengthprefixedstring.h"

#include <cstdint>

#include "sgutil/core/exception.h"

namespace sgutil {

namespace {

// The n bytes after the count, all of them or the exception.
std::string ReadPrefixedBytes(TIRStream<char>& stream) {
  unsigned char count[2];
  if (stream.Read(count, sizeof count) != sizeof count) {
    SG_THROW(CUnexpectedEndOfDataException);
  }
  // Count bytes 0x05 0x01 give 5 + 256 = 261; two bytes cannot announce more than 65535.
  std::string bytes(static_cast<std::size_t>(count[0] | (count[1] << 8)), '\0');
  if (!bytes.empty() &&
      stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) {
    SG_THROW(CUnexpectedEndOfDataException);
  }
  return bytes;
}

}  // namespace

std::u16string ReadLengthPrefixedWideString(TIRStream<char>& stream) {
  const std::string bytes = ReadPrefixedBytes(stream);
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the unsigned casts a byte of 0x80 or above could sign-extend over its neighbour.
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return text;
}

std::string ReadLengthPrefixedString(TIRStream<char>& stream) { return ReadPrefixedBytes(stream); }

}  // namespace sgutil
