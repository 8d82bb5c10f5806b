#include "sgctls/toolbarresource.h"

namespace sgctls {

std::optional<SToolBarResource> ReadToolBarResource(std::span<const uint8_t> bytes) {
  auto word = [&](size_t index) {
    return static_cast<uint32_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
  };
  if (bytes.size() < 8) return std::nullopt;
  SToolBarResource resource;
  resource.version = static_cast<uint16_t>(word(0));
  resource.imageWidth = static_cast<int32_t>(word(1));
  resource.imageHeight = static_cast<int32_t>(word(2));
  // No bitmap holds images wider or higher than 4096 pixels; larger sizes
  // would only make the layout's sums overflow.
  if (resource.imageWidth == 0 || resource.imageHeight == 0 ||
      resource.imageWidth > kMaxToolBarImageSize || resource.imageHeight > kMaxToolBarImageSize) {
    return std::nullopt;
  }
  const uint32_t count = word(3);
  // The count is checked against the words that follow, never trusted.
  if (count > (bytes.size() - 8) / 2) return std::nullopt;
  resource.commands.reserve(count);
  for (uint32_t i = 0; i < count; ++i) resource.commands.push_back(word(4 + i));
  return resource;
}

std::optional<SToolBarResource> LoadToolBarResource(const sgutil::CResourceName& name) {
  const auto bytes = sgutil::FindApplicationResource(sgutil::kResourceToolBar, name);
  if (!bytes) return std::nullopt;
  return ReadToolBarResource(*bytes);
}

}  // namespace sgctls
