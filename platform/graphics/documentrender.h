#pragma once
// Documents drawn into pictures: PDF pages (with their named destinations)
// and SVG pictures. The bytes come from library data and files: a document
// that cannot be read gives nothing, never a crash; sizes are capped so
// that a page or picture never asks for more than kMaxImagePixels pixels.
// Pictures are 32-bit 0xAARRGGBB, opaque white under the page. Any thread;
// one document object per thread at a time.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/graphics/image.h"

namespace platform {

class PdfDocument {
 public:
  // Nothing for bytes that are not a PDF this reader can open (damaged,
  // encrypted with a password).
  static std::unique_ptr<PdfDocument> Load(std::span<const uint8_t> bytes);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  int32_t GetPageCount() const;
  // The named destinations and their 1-based pages.
  std::map<std::string, int32_t> GetNamedDestinations() const;
  // The 1-based page, scaled to fit width × height keeping its proportions;
  // nothing for a page outside the document or an empty size.
  std::optional<Image> RenderPage(int32_t page, int32_t width, int32_t height) const;

 private:
  struct Data;
  explicit PdfDocument(std::unique_ptr<Data> data);
  std::unique_ptr<Data> m_data;
};

// The SVG drawn to fit width × height keeping its proportions, centred on
// white; nothing for data librsvg cannot read or an empty size.
std::optional<Image> RenderSvg(std::span<const uint8_t> bytes, int32_t width, int32_t height);

}  // namespace platform
