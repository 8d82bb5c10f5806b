#pragma once
// The bodies of the picture decoders' fuzz targets (testing/fuzz/bmp_fuzz.cpp,
// testing/fuzz/jpeg_fuzz.cpp), shared with the test that replays their seeds and the
// inputs they once failed on. Any result of untrusted bytes is fine; a
// crash, a sanitizer report, pixels that do not fill the picture, or a
// refusal that leaves no reason in the last error are faults and end the
// process.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/graphics/image.h"
#include "platform/internal/bmpreader.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

namespace platform::fuzzing {

inline void CheckPicture(const std::optional<Image>& image) {
  if (image && (image->width == 0 || image->height == 0 ||
                uint64_t{image->width} * image->height > kMaxImagePixels ||
                image->pixels.size() != size_t{image->width} * image->height)) {
    __builtin_trap();
  }
}

inline void FuzzBmp(const uint8_t* data, size_t size) {
  CheckPicture(internal::DecodeBmp({data, size}));
}

// Only data that DecodeImage takes for a JPEG: the rest goes elsewhere.
inline void FuzzJpeg(const uint8_t* data, size_t size) {
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return;
  SetLastError(0);
  const std::optional<Image> image = DecodeImage({data, size});
  CheckPicture(image);
  if (!image && GetLastError() != kErrorInvalidData) __builtin_trap();
}

}  // namespace platform::fuzzing
