#pragma once
// Pictures: JPEG and BMP data decoded into 32-bit pixels, and the screen's
// resolution for converting picture sizes. The format is recognised from the
// data, not from a file name. Decoding treats its input as untrusted: data
// that is not a picture this layer decodes, is damaged beyond its header, or
// would take more than kMaxImagePixels pixels gives no image.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// 64 Mi pixels (256 MiB decoded): far beyond any picture of the library.
inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 26;

// Width × height pixels, rows top to bottom, each pixel 0xAARRGGBB (alpha
// 0xFF for opaque formats).
struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
};

// A JPEG (baseline or progressive; grey, colour or CMYK) or a BMP (core or
// info headers of every version; 1, 4, 8, 16, 24 and 32 bits; uncompressed,
// run-length or bit-field coded). JPEG scan data that ends early decodes with
// the missing part grey, as the JPEG library fills it; anything else damaged
// gives nothing.
std::optional<Image> DecodeImage(std::span<const uint8_t> data);

// The screen's resolution in pixels per inch (horizontal, vertical): 96 until
// pictures are shown on a display.
uint32_t ScreenPixelsPerInchX();
uint32_t ScreenPixelsPerInchY();

}  // namespace platform
