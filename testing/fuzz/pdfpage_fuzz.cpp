// Any bytes as a PDF of the document viewer: its first page drawn to fit a
// small size within the viewer's budget, held to a second. A page never
// comes back larger than the size asked.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/graphics/documentrender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<platform::PdfDocument> document =
      platform::PdfDocument::Load(std::span(data, size));
  if (document == nullptr) return 0;
  const platform::RenderBudget budget{std::chrono::milliseconds(800)};
  const std::optional<platform::Image> page = document->RenderPage(1, 96, 64, {}, budget);
  if (page && (page->width > 96 || page->height > 64)) __builtin_trap();
  return 0;
}
