#include "platform/internal/rasterops.h"

namespace platform::internal {

namespace {

constexpr uint32_t kColourBits = 0x00FFFFFF;
constexpr uint32_t kOpaque = 0xFF000000;

}  // namespace

bool Rop3UsesSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }

bool Rop3UsesPattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

uint32_t Rop3Pixel(uint8_t code, uint32_t pattern, uint32_t source, uint32_t destination) {
  // Bit-sliced: the union of the table's minterms, each a product of the
  // three inputs or their complements, for all 24 colour bits at once.
  uint32_t result = 0;
  for (unsigned minterm = 0; minterm < 8; ++minterm) {
    if ((code >> minterm & 1) == 0) continue;
    const uint32_t p = (minterm & 4) != 0 ? pattern : ~pattern;
    const uint32_t s = (minterm & 2) != 0 ? source : ~source;
    const uint32_t d = (minterm & 1) != 0 ? destination : ~destination;
    result |= p & s & d;
  }
  return (result & kColourBits) | kOpaque;
}

uint32_t Rop2Pixel(int mode, uint32_t pen, uint32_t destination) {
  const unsigned table = static_cast<unsigned>(mode - 1) & 0x0F;
  uint32_t result = 0;
  for (unsigned minterm = 0; minterm < 4; ++minterm) {
    if ((table >> minterm & 1) == 0) continue;
    const uint32_t p = (minterm & 2) != 0 ? pen : ~pen;
    const uint32_t d = (minterm & 1) != 0 ? destination : ~destination;
    result |= p & d;
  }
  return (result & kColourBits) | kOpaque;
}

void CombineRow(uint8_t code, uint32_t* destination, const uint32_t* source,
                const uint32_t pattern[8], unsigned phase, size_t count) {
  // The operations that fills and copies use most run as plain loops that
  // the compiler vectorises; the rest take the general path.
  switch (code) {
    case 0xCC:  // source copy
      for (size_t i = 0; i < count; ++i) destination[i] = source[i] | kOpaque;
      return;
    case 0x66:  // source xor destination
      for (size_t i = 0; i < count; ++i) destination[i] = (destination[i] ^ source[i]) | kOpaque;
      return;
    case 0x88:
      for (size_t i = 0; i < count; ++i) destination[i] = (destination[i] & source[i]) | kOpaque;
      return;
    case 0xEE:
      for (size_t i = 0; i < count; ++i) destination[i] = destination[i] | source[i] | kOpaque;
      return;
    case 0x55:  // destination inverted
      for (size_t i = 0; i < count; ++i) destination[i] = ~destination[i] | kOpaque;
      return;
    case 0x00:
      for (size_t i = 0; i < count; ++i) destination[i] = kOpaque;
      return;
    case 0xFF:
      for (size_t i = 0; i < count; ++i) destination[i] = 0xFFFFFFFF;
      return;
    default:
      break;
  }
  bool uniform = true;
  for (unsigned i = 1; i < 8; ++i) uniform = uniform && pattern[i] == pattern[0];
  if (code == 0xF0 && uniform) {
    const uint32_t value = pattern[0] | kOpaque;
    for (size_t i = 0; i < count; ++i) destination[i] = value;
    return;
  }
  if (code == 0x5A && uniform) {
    const uint32_t value = pattern[0];
    for (size_t i = 0; i < count; ++i) destination[i] = (destination[i] ^ value) | kOpaque;
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint32_t s = source != nullptr ? source[i] : 0;
    destination[i] = Rop3Pixel(code, pattern[(phase + i) & 7], s, destination[i]);
  }
}

}  // namespace platform::internal
