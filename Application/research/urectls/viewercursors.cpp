/*
 * Turns a 32-bit cursor picture into two one-bit planes and remembers the resulting handle by id.
 * The arrow is the starting value, replaced only when a picture of at most 64 by 64 loads and the
 * system accepts the planes; a failure is therefore remembered as the arrow and not tried again.
 * Later calls return the same handle, so callers must not destroy it, and the map has no lock.
 */
#include "urectls/viewercursors.h"

#include <map>
#include <vector>

#include "urectls/iconresources.h"

namespace urectls {

platform::CursorHandle LoadViewerCursor(uint16_t id) {
  static std::map<uint16_t, platform::CursorHandle> made;
  const auto found = made.find(id);
  if (found != made.end()) return found->second;
  platform::CursorHandle cursor = platform::LoadCursor(0, platform::kIdcArrow);
  const std::shared_ptr<const SCursorPicture> picture = LoadSharedCursor(id);
  if (picture != nullptr && picture->picture.width <= 64 && picture->picture.height <= 64) {
    const uint32_t width = picture->picture.width;
    const uint32_t height = picture->picture.height;
    const uint32_t words = (width + 15) / 16;
    std::vector<uint16_t> andPlane(size_t{words} * height, 0);
    std::vector<uint16_t> xorPlane(size_t{words} * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t pixel = picture->picture.At(x, y);
        const uint16_t bit = static_cast<uint16_t>(0x8000u >> (x % 16));
        const size_t word = size_t{y} * words + x / 16;
        // A clear pixel keeps its XOR bit 0, since AND 1 with XOR 1 would invert the screen.
        if ((pixel >> 24) < 0x80) {
          andPlane[word] |= bit;
          continue;
        }
        const uint32_t light = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
        // The threshold is 384 of 765: yellow (510) turns white, red (255) black.
        if (light >= 3 * 0x80) xorPlane[word] |= bit;
      }
    }
    const platform::CursorHandle created = platform::CreateCursor(
        0, picture->hotSpot.x, picture->hotSpot.y, static_cast<int32_t>(width),
        static_cast<int32_t>(height), andPlane.data(), xorPlane.data());
    if (created != platform::kNoCursor) cursor = created;
  }
  made.emplace(id, cursor);
  return cursor;
}

}  // namespace urectls
