#pragma once
// A coded item: the code header (4-bit width code, then the compressed
// length A in bits and the decompressed length B in bytes, each in the
// width the code gives) followed at once by the compressed bits.

#include <cstdint>
#include <string>

#include "codecwriters/bitwriter.h"

namespace codecwriters {

// The width code that fits both lengths in the fewest bits (code c gives
// c + 7 bits, 15 gives 24). Throws std::length_error past 24 bits.
unsigned ChooseWidthCode(uint64_t compressedBits, uint64_t decompressedBytes);

// Header and data as bytes; widthCode -1 chooses the smallest. A forced width
// that is too narrow throws std::length_error.
std::string MakeCodedItem(const CBitWriter& data, uint64_t decompressedBytes, int widthCode = -1);

// A 16-bit codec number, little-endian.
std::string CodecNumberBytes(uint16_t number);

}  // namespace codecwriters
