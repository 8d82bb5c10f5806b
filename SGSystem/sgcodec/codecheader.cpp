/*
 * Decodes the variable-width code header from at most eight bytes, read at once and then cut up by
 * shifts and masks, lowest bits first.
 */
#include "sgcodec/codecheader.h"

#include <cstring>

#include "sgcodec/codecexceptions.h"
#include "sgutil/streams/istream.h"
#include "sgutil/streams/streamposition.h"

namespace sgcodec {

namespace {

[[noreturn]] void ThrowInvalidHeader(int32_t line) {
  throw CCODECInvalidHeaderException(u"The CODEC Header information is invalid", u"codecheader",
                                     line);
}

uint32_t LoadLittleEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

}  // namespace

uint32_t ReadCodecHeader(sgutil::TIRStream<char>& stream, uint32_t position,
                         uint32_t& compressedBits, uint32_t& decompressedBytes) {
  // A position past the end holds no header, like one at the very end.
  if (position > stream.GetLength()) ThrowInvalidHeader(123);
  sgutil::SeekToPosition(stream, position);
  uint8_t bytes[8] = {};
  const uint32_t read = stream.Read(bytes, sizeof bytes);
  if (read == 0) ThrowInvalidHeader(123);

  const uint32_t code = bytes[0] & 0x0F;
  const uint32_t width = code == 15 ? 24 : code + 7;
  // Rounds the 2w + 4 header bits up to whole bytes: width 7 has 18 bits and needs 3 bytes, width
  // 24 has 52 and needs 7.
  if (read < (2 * width + 11) / 8) ThrowInvalidHeader(177);

  const uint32_t mask = (uint32_t{1} << width) - 1;
  compressedBits = (LoadLittleEndian32(bytes) >> 4) & mask;
  const uint32_t second = width + 4;
  // B starts at bit w + 4. For width 24 that is bit 28, so bytes 3 to 6 are loaded and shifted by
  // 4, which stays inside the buffer.
  decompressedBytes = (LoadLittleEndian32(bytes + second / 8) >> (second % 8)) & mask;
  return 2 * width + 4;
}

}  // namespace sgcodec
