#pragma once
// The code header at the start of every compressed item (layout in
// docs/formats/codecs.md): a 4-bit width code c, then two fields of
// w = (c == 15 ? 24 : c + 7) bits: A, the length of the compressed data in
// bits, and B, the length of the decompressed data in bytes. The header is
// 2w + 4 bits long and the compressed data follows at the next bit.

#include <cstdint>

namespace sgutil {
template <class T>
class TIRStream;
}  // namespace sgutil

namespace sgcodec {

// Reads the header at position of the stream into compressedBits (A) and
// decompressedBytes (B) and returns its length in bits. A header cut short
// (no byte at all, or fewer than its width needs) throws
// CCODECInvalidHeaderException "The CODEC Header information is invalid";
// errors of the stream propagate.
uint32_t ReadCodecHeader(sgutil::TIRStream<char>& stream, uint32_t position,
                         uint32_t& compressedBits, uint32_t& decompressedBytes);

}  // namespace sgcodec
