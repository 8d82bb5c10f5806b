#pragma once
// Documents drawn into pictures: PDF pages (with their named destinations)
// and SVG pictures. The bytes come from library data and files: a document
// that cannot be read gives nothing, never a crash; sizes are capped so
// that a page or picture never asks for more than kMaxImagePixels pixels.
// Pictures are 32-bit 0xAARRGGBB, opaque white under the page. Any thread;
// one document object per thread at a time.
//
// Pages and pictures are drawn by a helper process within a budget of
// processor time and memory: a drawing over it, or stopped through its
// stop token, gives nothing soon, whatever the document holds. Each drawing
// waits for its helper; call it from a thread that may wait that long.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

#include "platform/graphics/image.h"

namespace platform {

// What one drawing may cost: the processor time of the process that draws,
// and the memory it may take beyond the picture's own pixels (twice them:
// the surface and the copy handed back).
struct RenderBudget {
  std::chrono::milliseconds time{1500};
  uint64_t memory = uint64_t{160} << 20;
};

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
  // nothing for a page outside the document or an empty size, and for a
  // drawing over the budget or stopped.
  std::optional<Image> RenderPage(int32_t page, int32_t width, int32_t height,
                                  std::stop_token stop = {}, const RenderBudget& budget = {}) const;

 private:
  struct Data;
  explicit PdfDocument(std::unique_ptr<Data> data);
  std::unique_ptr<Data> m_data;
};

// The SVG drawn to fit width × height keeping its proportions, centred on
// white; nothing for data librsvg cannot read or an empty size, and for a
// drawing over the budget or stopped.
std::optional<Image> RenderSvg(std::span<const uint8_t> bytes, int32_t width, int32_t height,
                               std::stop_token stop = {}, const RenderBudget& budget = {});

}  // namespace platform
