// Character maps come from system and private fonts the program does not
// control: any bytes must give a map that answers every code from inside
// itself, or no map.

#include <cstddef>
#include <cstdint>
#include <span>

#include "sggui/nativewindow/internal/charactermap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::optional<sggui::win32::internal::CCharacterMap> map =
      sggui::win32::internal::CCharacterMap::Read(std::span<const uint8_t>(data, size));
  if (!map) return 0;
  // Every code when the segments are few; else the codes a text would
  // likely ask for, and the ends.
  const uint32_t last = map->GetSegmentCount() <= 64 ? 0xFFFF : 0x3FF;
  for (uint32_t c = 0; c <= last; ++c) map->GetGlyphIndex(static_cast<uint16_t>(c));
  map->GetGlyphIndex(0xFFFE);
  map->GetGlyphIndex(0xFFFF);
  return 0;
}
