#include "platform/graphics/image.h"

#include "platform/graphics/devicecontext.h"

// jpeglib.h uses FILE without including its header.
#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include "platform/internal/bmpreader.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

namespace platform {

namespace {

// The JPEG library reports a fatal error by calling error_exit, which must
// not return: it keeps the library's message and jumps back to the decoder,
// which gives up.
struct SJpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool refused;  // by our own limit, not by the library
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<SJpegError*>(info->err);
  if (!error->refused) error->manager.format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

// Warnings (such as data that ends early, which the library fills with grey)
// are not failures; nothing is printed.
void JpegMessage(j_common_ptr, int) {}
void JpegOutput(j_common_ptr) {}

// Each scan of a progressive picture is a pass over all its coefficients,
// and a scan takes a dozen bytes: a few kilobytes of repeated scans would
// keep the decoder busy for minutes. Real pictures have a few dozen at
// most; more than this many is refused.
constexpr int kMaxJpegScans = 100;

void JpegProgress(j_common_ptr info) {
  if (info->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans) {
    reinterpret_cast<SJpegError*>(info->err)->refused = true;
    info->err->error_exit(info);
  }
}

// Decodes into image, which the caller owns, so that a jump out of the
// library skips no destructor in this frame. False for any fatal error,
// left in the last error with the library's message.
bool DecodeJpeg(std::span<const uint8_t> data, Image& image) {
  jpeg_decompress_struct info;
  SJpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = &JpegErrorExit;
  error.manager.emit_message = &JpegMessage;
  error.manager.output_message = &JpegOutput;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = &JpegProgress;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    if (error.refused) {
      SetLastError(kErrorInvalidData);
    } else {
      SetLastErrorWithCause(kErrorInvalidData, error.message);
    }
    return false;
  }
  jpeg_create_decompress(&info);
  info.progress = &progress;
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_calc_output_dimensions(&info);
  if (info.output_width == 0 || info.output_height == 0 ||
      uint64_t{info.output_width} * info.output_height > kMaxImagePixels) {
    jpeg_destroy_decompress(&info);
    SetLastError(kErrorInvalidData);
    return false;
  }
  jpeg_start_decompress(&info);
  image.width = info.output_width;
  image.height = info.output_height;
  image.pixels.assign(size_t{image.width} * image.height, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(image.pixels.data() +
                                              size_t{info.output_scanline} * image.width);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);

  // BGRA bytes are 0xAARRGGBB pixels already. CMYK comes as the inverted
  // values that the common writers store: each ink's byte is 255 minus it.
  if (cmyk) {
    for (uint32_t& pixel : image.pixels) {
      const uint32_t c = pixel & 0xFF, m = (pixel >> 8) & 0xFF, y = (pixel >> 16) & 0xFF,
                     k = pixel >> 24;
      pixel = 0xFF000000u | (c * k / 255) << 16 | (m * k / 255) << 8 | (y * k / 255);
    }
  }
  return true;
}

}  // namespace

std::optional<Image> DecodeImage(std::span<const uint8_t> data) {
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    Image image;
    if (!DecodeJpeg(data, image)) return std::nullopt;
    return image;
  }
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
    std::optional<Image> image = internal::DecodeBmp(data);
    // Our own reader: what is wrong is the data, and no library says more.
    if (!image) SetLastError(kErrorInvalidData);
    return image;
  }
  SetLastError(kErrorInvalidData);
  return std::nullopt;
}

namespace {

// source-over: the picture's colour weighted by its alpha over the surface's.
uint32_t Blend(uint32_t over, uint32_t under) {
  const uint32_t alpha = over >> 24;
  if (alpha == 0xFF) return over;
  if (alpha == 0) return under;
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t top = (over >> shift) & 0xFF;
    const uint32_t bottom = (under >> shift) & 0xFF;
    result |= ((top * alpha + bottom * (255 - alpha) + 127) / 255) << shift;
  }
  const uint32_t underAlpha = under >> 24;
  const uint32_t outAlpha = alpha + underAlpha * (255 - alpha) / 255;
  return result | outAlpha << 24;
}

}  // namespace

bool WritePng(const Image& image, const std::string& path) {
  if (image.width == 0 || image.height == 0) return false;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(image.width), int(image.height));
  const int stride = cairo_image_surface_get_stride(surface);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  for (uint32_t y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
    for (uint32_t x = 0; x < image.width; ++x) {
      // cairo keeps its colours multiplied by alpha.
      const uint32_t pixel = image.At(x, y);
      const uint32_t alpha = pixel >> 24;
      uint32_t premultiplied = alpha << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        premultiplied |= (((pixel >> shift) & 0xFF) * alpha + 127) / 255 << shift;
      }
      row[x] = premultiplied;
    }
  }
  cairo_surface_mark_dirty(surface);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

void DrawImage(DeviceContext& target, const Image& image, const ImageRect& source,
               const ImageRect& destination) {
  Image& surface = target.surface;
  if (source.width <= 0 || source.height <= 0 || destination.width <= 0 ||
      destination.height <= 0) {
    return;
  }
  const int64_t left = std::max<int64_t>(destination.x, 0);
  const int64_t top = std::max<int64_t>(destination.y, 0);
  const int64_t right =
      std::min<int64_t>(int64_t{destination.x} + destination.width, surface.width);
  const int64_t bottom =
      std::min<int64_t>(int64_t{destination.y} + destination.height, surface.height);
  for (int64_t y = top; y < bottom; ++y) {
    // The picture row under the centre of this surface row.
    const int64_t sy = source.y + ((2 * (y - destination.y) + 1) * source.height) /
                                      (2 * int64_t{destination.height});
    if (sy < 0 || sy >= image.height) continue;
    for (int64_t x = left; x < right; ++x) {
      const int64_t sx = source.x + ((2 * (x - destination.x) + 1) * source.width) /
                                        (2 * int64_t{destination.width});
      if (sx < 0 || sx >= image.width) continue;
      uint32_t& pixel =
          surface.pixels[static_cast<size_t>(y) * surface.width + static_cast<size_t>(x)];
      pixel = Blend(image.At(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy)), pixel);
    }
  }
}

}  // namespace platform
