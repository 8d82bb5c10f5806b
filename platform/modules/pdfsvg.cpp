/*
 * Turns PDF pages, through poppler, and SVG pictures, through librsvg and cairo, into Image values
 * of 32-bit pixels with full alpha. LoadPopplerDocument parses the bytes once into a
 * CPopplerDocument, which then answers queries and draws pages on request, while RenderRsvgPicture
 * parses, draws and releases everything in a single call. Both drawing paths check the requested
 * size before they parse or allocate for it, and failure comes back as a null pointer or an empty
 * optional with no error detail.
 */
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <poppler/cpp/poppler-destination.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/internal/documentbackends.h"

namespace platform::internal {

namespace {

// The product is taken in 64 bits because 65536 by 65536 would wrap to 0 in 32. The sign tests
// come first, since a negative side would convert to a huge unsigned number.
bool DocumentSizeFits(int32_t width, int32_t height) {
  return width > 0 && height > 0 && uint64_t(width) * uint64_t(height) <= kMaxImagePixels;
}

// poppler reports through a global callback; its messages about damaged
// files say nothing the caller can use.
void DocumentQuietPoppler(const std::string&, void*) {}

}  // namespace

class CPopplerDocument final : public PdfBackend {
 public:
  explicit CPopplerDocument(std::unique_ptr<poppler::document> document)
      : m_document(std::move(document)) {}

  int32_t GetPageCount() const override { return m_document->pages(); }

  std::map<std::string, int32_t> GetNamedDestinations() const override {
    std::map<std::string, int32_t> named;
    for (const auto& [name, destination] : m_document->create_destination_map()) {
      named.emplace(name, destination.page_number());
    }
    return named;
  }

  std::optional<Image> RenderPage(int32_t page, int32_t width, int32_t height) const override;

 private:
  std::unique_ptr<poppler::document> m_document;
};

std::unique_ptr<PdfBackend> LoadPopplerDocument(std::span<const uint8_t> bytes) {
  // poppler measures its data with an int, so longer input is refused here.
  if (bytes.empty() || bytes.size() > size_t(std::numeric_limits<int>::max())) return nullptr;
  poppler::set_debug_error_function(&DocumentQuietPoppler, nullptr);
  // poppler keeps the pointer: the data lives in the document's own copy.
  poppler::byte_array copy(bytes.begin(), bytes.end());
  std::unique_ptr<poppler::document> document(poppler::document::load_from_data(&copy));
  // A document still locked for want of a password is refused too, so the methods of
  // CPopplerDocument can count on an open one.
  if (document == nullptr || document->is_locked()) return nullptr;
  return std::make_unique<CPopplerDocument>(std::move(document));
}

std::optional<Image> CPopplerDocument::RenderPage(int32_t page, int32_t width,
                                                  int32_t height) const {
  // Callers count pages from 1, poppler from 0, hence the page - 1 below.
  if (page < 1 || page > GetPageCount() || !DocumentSizeFits(width, height)) return std::nullopt;
  const std::unique_ptr<poppler::page> shown(m_document->create_page(page - 1));
  if (shown == nullptr) return std::nullopt;
  const poppler::rectf box = shown->page_rect();
  // Written as negations so that a NaN extent is refused along with zero and negative ones.
  if (!(box.width() > 0) || !(box.height() > 0)) return std::nullopt;
  // Points to pixels: the resolution at which the page fits the size, below
  // one dot per inch for a page of miles. The pixel size comes first and the
  // renderer draws only that much, so no page costs more than the size asked.
  const double scale = std::min(width / box.width(), height / box.height());
  if (!std::isfinite(scale) || !(scale > 0)) return std::nullopt;
  // A 612 by 792 point page asked for at 800 by 800 gets scale 1.01, about 72.7 dpi, and comes out
  // 619 by 800. The 4800 dpi cap takes hold above a scale of 66.7, so a tiny page may come out
  // smaller than asked: one point square at 100 by 100 gives 67 by 67.
  const double resolution = std::min(scale * 72.0, 4800.0);
  const double pointsToPixels = resolution / 72.0;
  const auto pixels = [](double extent, int32_t limit) {
    // The limit is applied while the value is still a double, so the cast cannot overflow, and it
    // absorbs a rounding error that would push ceil one pixel past the requested size.
    return std::clamp(static_cast<int32_t>(std::min(std::ceil(extent), double(limit))), 1, limit);
  };
  const int32_t pixelWidth = pixels(box.width() * pointsToPixels, width);
  const int32_t pixelHeight = pixels(box.height() * pointsToPixels, height);
  poppler::page_renderer renderer;
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  renderer.set_image_format(poppler::image::format_argb32);
  const poppler::image picture =
      renderer.render_page(shown.get(), resolution, resolution, 0, 0, pixelWidth, pixelHeight);
  if (!picture.is_valid() || picture.width() > width || picture.height() > height ||
      !DocumentSizeFits(picture.width(), picture.height())) {
    return std::nullopt;
  }
  Image image{uint32_t(picture.width()), uint32_t(picture.height()), {}};
  image.pixels.resize(size_t(image.width) * image.height);
  // Rows are copied singly because poppler's may be padded beyond four bytes a pixel.
  for (uint32_t y = 0; y < image.height; ++y) {
    std::memcpy(&image.pixels[size_t(y) * image.width],
                picture.const_data() + size_t(y) * picture.bytes_per_row(),
                size_t(image.width) * 4);
  }
  for (uint32_t& pixel : image.pixels) pixel |= 0xFF000000;
  return image;
}

std::optional<Image> RenderRsvgPicture(std::span<const uint8_t> bytes, int32_t width,
                                       int32_t height) {
  if (bytes.empty() || !DocumentSizeFits(width, height)) return std::nullopt;
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
  if (handle == nullptr) {
    if (error != nullptr) g_error_free(error);
    return std::nullopt;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // The white ground makes transparent parts of the picture opaque, so cairo's premultiplied
  // colours equal plain ones and can be copied unchanged.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const RsvgRectangle viewport{0, 0, double(width), double(height)};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error) != FALSE;
  if (error != nullptr) g_error_free(error);
  cairo_destroy(cr);
  // Pending drawing must reach the surface's memory before its pixels are read directly.
  cairo_surface_flush(surface);
  std::optional<Image> image;
  if (drawn) {
    image = Image{uint32_t(width), uint32_t(height), std::vector<uint32_t>(size_t(width) * height)};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < height; ++y) {
      std::memcpy(&image->pixels[size_t(y) * width], data + size_t(y) * stride, size_t(width) * 4);
    }
  }
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return image;
}

}  // namespace platform::internal
