#pragma once
// Pictures: JPEG and BMP data decoded into 32-bit pixels, drawing surfaces
// (device contexts) and the drawing of pictures on them. The format of
// picture data is recognised from the
// data, not from a file name. Decoding treats its input as untrusted: data
// that is not a picture this layer decodes, is damaged beyond its header,
// would take more than kMaxImagePixels pixels, or is a JPEG of more than 100
// scans gives no image.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class DeviceContext;  // devicecontext.h

// 64 Mi pixels (256 MiB decoded): far beyond any picture of the library.
inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 26;

// Width × height pixels, rows top to bottom, each pixel 0xAARRGGBB (alpha
// 0xFF for opaque formats).
struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;

  // The pixel at (x, y); std::out_of_range for a place outside the picture
  // (or a picture whose pixels fall short of its size), which an empty
  // picture has everywhere.
  uint32_t At(uint32_t x, uint32_t y) const {
    const size_t index = size_t{y} * width + x;
    if (x >= width || y >= height || index >= pixels.size()) {
      throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                              ") outside a picture of " + std::to_string(width) + " by " +
                              std::to_string(height));
    }
    return pixels[index];
  }
};

// A JPEG (baseline or progressive; grey, colour or CMYK) or a BMP (core or
// info headers of every version; 1, 4, 8, 16, 24 and 32 bits; uncompressed,
// run-length or bit-field coded). JPEG scan data that ends early decodes with
// the missing part grey, as the JPEG library fills it; anything else damaged
// gives nothing, and leaves 13 (invalid data) in the thread's last error
// (lasterror.h), with the JPEG library's message as the cause when the
// library refused it.
std::optional<Image> DecodeImage(std::span<const uint8_t> data);

// Writes the pixels as a PNG file (native path), for looking at what was
// drawn; false when the file cannot be written.
bool WritePng(const Image& image, const std::string& path);

struct ImageRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// Draws the source part of the picture (in picture pixels; parts outside
// the picture draw nothing) scaled to the destination on the context's
// surface, clipped to it, each surface pixel taking the picture pixel under
// its centre, blended by the picture's alpha. Empty rectangles draw nothing.
void DrawImage(DeviceContext& target, const Image& image, const ImageRect& source,
               const ImageRect& destination);

}  // namespace platform
