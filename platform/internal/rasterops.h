#pragma once
// The bitwise raster operations of device contexts: a pattern (the brush),
// a source and a destination pixel combined bit by bit by the operation's
// truth table. Only the colour bits are combined; every result is opaque.

#include <cstddef>
#include <cstdint>

namespace platform::internal {

// The truth table of a raster operation: bit (p << 2 | s << 1 | d) is the
// result for pattern bit p, source bit s and destination bit d.
inline uint8_t Rop3Code(uint32_t rop) { return static_cast<uint8_t>(rop >> 16); }
bool Rop3UsesSource(uint8_t code);
bool Rop3UsesPattern(uint8_t code);

uint32_t Rop3Pixel(uint8_t code, uint32_t pattern, uint32_t source, uint32_t destination);

// A mix mode (1 … 16): bit (p << 1 | d) of (mode − 1) is the result.
uint32_t Rop2Pixel(int mode, uint32_t pen, uint32_t destination);

// Combines a row of `count` destination pixels with the source row (null
// when the operation does not use it) and the pattern, whose 8 pixels
// repeat from index `phase` (0 … 7) at the row's first pixel.
void CombineRow(uint8_t code, uint32_t* destination, const uint32_t* source,
                const uint32_t pattern[8], unsigned phase, size_t count);

}  // namespace platform::internal
