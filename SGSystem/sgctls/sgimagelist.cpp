#include "sgctls/sgimagelist.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>

#include "sgctls/controls/control.h"

namespace sgctls {

namespace {

constexpr uint32_t kSilver = 0xC0C0C0;

// The bits per pixel in a BMP file's info header (core or later), or
// nothing when the header is not there.
std::optional<uint32_t> BmpBitsPerPixel(std::span<const uint8_t> bmp) {
  auto read16 = [&](size_t at) -> std::optional<uint32_t> {
    if (bmp.size() < 2 || at > bmp.size() - 2) return std::nullopt;
    return static_cast<uint32_t>(bmp[at] | (bmp[at + 1] << 8));
  };
  const auto headerSize = read16(14);
  if (!headerSize) return std::nullopt;
  // The 12-byte core header keeps its depth at offset 10, the others at 14.
  return read16(*headerSize == 12 ? 14 + 10 : 14 + 14);
}

// The transparent colour as the bitmap holds it once decoded. A 16-bit
// bitmap keeps silver in 5 (or 6) bits a channel, 24 of 31 (48 of 63),
// which decodes to 197 (194) rather than 192; anything else holds 192.
uint32_t DecodedSilver(std::span<const uint8_t> bmp, uint32_t bits) {
  if (bits != 16) return kSilver;
  auto read32 = [&](size_t at) -> uint32_t {
    if (bmp.size() < 4 || at > bmp.size() - 4) return 0;
    return static_cast<uint32_t>(bmp[at] | (bmp[at + 1] << 8) | (bmp[at + 2] << 16)) |
           (static_cast<uint32_t>(bmp[at + 3]) << 24);
  };
  // Bit fields (3, or 6 with alpha) name their masks right after the first
  // 40 bytes of the info header; otherwise 5-5-5. A core header has neither.
  const uint32_t compression = read32(14) >= 40 ? read32(14 + 16) : 0;
  std::array<uint32_t, 3> masks{0x7C00, 0x03E0, 0x001F};
  if (compression == 3 || compression == 6) {
    for (size_t i = 0; i < masks.size(); ++i) masks[i] = read32(14 + 40 + 4 * i);
  }
  uint32_t silver = 0;
  for (const uint32_t mask : masks) {
    uint32_t channel = 0;
    if (mask != 0) {
      // Silver cut to the channel's bits, then widened as the decoder does.
      const int width = std::bit_width(mask >> std::countr_zero(mask));
      const uint64_t stored = width < 8 ? 192u >> (8 - width) : uint64_t{192} << (width - 8);
      channel = static_cast<uint32_t>(stored * 255 / ((uint64_t{1} << width) - 1));
    }
    silver = (silver << 8) | channel;
  }
  return silver;
}

uint32_t DisabledPixel(uint32_t rgb) {
  const double red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
  double grey = 255.0 * std::sqrt((0.299 * red + 0.587 * green + 0.114 * blue) / 255.0);
  if (grey < 172.0) grey = 172.0;
  uint32_t g = static_cast<uint32_t>(grey);
  if (g > 255) g = 255;
  // 192 would be taken for the transparent colour.
  if (g == 192) g = 193;
  return (g << 16) | (g << 8) | g;
}

uint32_t HotChannel(uint32_t channel) {
  return static_cast<uint32_t>(255.0 * std::pow(channel / 255.0, 1.4));
}

uint32_t HotPixel(uint32_t rgb) {
  return (HotChannel((rgb >> 16) & 0xFF) << 16) | (HotChannel((rgb >> 8) & 0xFF) << 8) |
         HotChannel(rgb & 0xFF);
}

}  // namespace

bool CSGImageList::CreateFromBitmap(const sgutil::CResourceName& bitmap, int32_t look) {
  const auto bytes = sgutil::FindApplicationResource(sgutil::kResourceBitmap, bitmap);
  if (!bytes) {
    DeleteImageList();
    return false;
  }
  return CreateFromBmpData(*bytes, look);
}

bool CSGImageList::CreateFromBmpData(std::span<const uint8_t> bmp, int32_t look) {
  DeleteImageList();
  const auto bits = BmpBitsPerPixel(bmp);
  if (!bits || (*bits != 4 && *bits != 8 && *bits != 16 && *bits != 24 && *bits != 32)) {
    return false;
  }
  if (look < kLookNormal || look > kLookHot) return false;
  const std::optional<platform::Image> strip = platform::DecodeImage(bmp);
  // A strip taller than wide holds no square image (and would divide by a
  // count of zero).
  if (!strip || strip->height == 0 || strip->height > strip->width) return false;
  const uint32_t silver = DecodedSilver(bmp, *bits);
  const uint32_t count = strip->width / strip->height;
  const uint32_t width = strip->width / count;
  const uint32_t height = strip->height;
  m_images.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    platform::Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        uint32_t rgb = strip->At(i * width + x, y) & 0xFFFFFF;
        uint32_t alpha = 0xFF000000;
        if (rgb == silver) {
          rgb = kSilver;
          alpha = 0;
        } else if (look == kLookDisabled) {
          rgb = DisabledPixel(rgb);
        } else if (look == kLookHot) {
          rgb = HotPixel(rgb);
        }
        image.pixels[size_t{y} * width + x] = alpha | rgb;
      }
    }
    m_images.push_back(std::move(image));
  }
  m_width = static_cast<int32_t>(width);
  m_height = static_cast<int32_t>(height);
  return true;
}

bool CSGImageList::Create(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t initial,
                          int32_t grow) {
  DeleteImageList();
  if (width < 1 || height < 1) return false;
  m_width = width;
  m_height = height;
  m_bits = bitsPerPixel <= 4 ? 4 : 32;
  m_images.reserve(static_cast<size_t>(std::max(initial, 0) + std::max(grow, 0)));
  return true;
}

int32_t CSGImageList::Add(const platform::Image& picture) {
  if (m_width < 1 || m_height < 1 || picture.width == 0 || picture.height == 0 ||
      picture.pixels.size() != size_t{picture.width} * picture.height) {
    return -1;
  }
  platform::Image scaled;
  scaled.width = static_cast<uint32_t>(m_width);
  scaled.height = static_cast<uint32_t>(m_height);
  scaled.pixels.resize(size_t{scaled.width} * scaled.height);
  for (uint32_t y = 0; y < scaled.height; ++y) {
    const uint32_t sy = static_cast<uint32_t>(uint64_t{y} * picture.height / scaled.height);
    for (uint32_t x = 0; x < scaled.width; ++x) {
      const uint32_t sx = static_cast<uint32_t>(uint64_t{x} * picture.width / scaled.width);
      uint32_t pixel = picture.At(sx, sy);
      // Sixteen colours with a mask: a pixel is clear or opaque.
      if (m_bits == 4) pixel = (pixel >> 24) >= 0x80 ? (pixel | 0xFF000000u) : 0;
      scaled.pixels[size_t{y} * scaled.width + x] = pixel;
    }
  }
  m_images.push_back(std::move(scaled));
  return static_cast<int32_t>(m_images.size() - 1);
}

void CSGImageList::DeleteImageList() {
  m_images.clear();
  m_width = 0;
  m_height = 0;
}

bool CSGImageList::Draw(platform::DeviceContext& context, int32_t index, platform::Point point,
                        uint32_t /*style*/) const {
  if (index < 0 || index >= GetImageCount()) return false;
  const platform::Image& image = m_images[index];
  platform::DrawImage(context, image, {0, 0, m_width, m_height},
                      {point.x, point.y, m_width, m_height});
  return true;
}

bool CSGImageList::DrawDisabledState(platform::DeviceContext& context, int32_t index,
                                     platform::Point point) const {
  if (index < 0 || index >= GetImageCount()) return false;
  auto argb = [](uint32_t colorRef) {
    return 0xFF000000 | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
  };
  const platform::Image& image = m_images[index];
  platform::Image shape = image;
  const platform::ImageRect source{0, 0, m_width, m_height};
  // The highlight one pixel down and right, the shadow over it.
  const uint32_t light = argb(controls::GetControlColor(controls::kColorBtnHighlight));
  for (uint32_t& pixel : shape.pixels) pixel = (pixel >> 24) != 0 ? light : 0;
  platform::DrawImage(context, shape, source, {point.x + 1, point.y + 1, m_width, m_height});
  const uint32_t dark = argb(controls::GetControlColor(controls::kColorBtnShadow));
  for (uint32_t& pixel : shape.pixels) pixel = (pixel >> 24) != 0 ? dark : 0;
  platform::DrawImage(context, shape, source, {point.x, point.y, m_width, m_height});
  return true;
}

}  // namespace sgctls
