#pragma once
// Pictures for the multimedia tests: a PPM the writer makes, encoded as
// JPEG by the system's cjpeg, and the image map of a picture (a tagged
// block of rectangular hot spots).

#include <cstdint>
#include <string>
#include <vector>

namespace librarywriter {

// A width × height picture of one grey with a darker grid every 20 pixels,
// as JPEG bytes; empty when cjpeg is missing or fails.
std::string GreyGridJpeg(int32_t width, int32_t height);

// A rectangular hot spot of a picture's map (picture pixels) that names a
// multimedia item as its target.
struct CMapRegion {
  std::u16string text;
  std::u16string tip;
  uint16_t left = 0;
  uint16_t top = 0;
  uint16_t right = 0;
  uint16_t bottom = 0;
  uint32_t targetItem = 0;
};

// The tagged block that holds the map's regions, in their order.
std::string PictureMap(const std::vector<CMapRegion>& regions);

}  // namespace librarywriter
