// Any bytes as an SVG picture of the document viewer, drawn to fit a small
// size within the viewer's budget, held to a second. A picture never comes
// back larger than the size asked.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/graphics/documentrender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const platform::RenderBudget budget{std::chrono::milliseconds(800)};
  const std::optional<platform::Image> picture =
      platform::RenderSvg(std::span(data, size), 96, 64, {}, budget);
  if (picture && (picture->width > 96 || picture->height > 64)) __builtin_trap();
  return 0;
}
