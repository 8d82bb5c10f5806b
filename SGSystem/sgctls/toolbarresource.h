#pragma once
// The tool-bar resource: 16-bit little-endian words, version, image width,
// image height, item count, then one command identifier per item (0 for a
// separator). Its bytes are untrusted: a resource shorter than its count
// says, or with an image size of 0 or above kMaxToolBarImageSize, gives
// nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sgutil/resources/applicationresources.h"

namespace sgctls {

inline constexpr int32_t kMaxToolBarImageSize = 4096;

struct SToolBarResource {
  uint16_t version = 0;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  std::vector<uint32_t> commands;  // 0 for a separator
};

std::optional<SToolBarResource> ReadToolBarResource(std::span<const uint8_t> bytes);
// The application's tool-bar resource of that name, read.
std::optional<SToolBarResource> LoadToolBarResource(const sgutil::CResourceName& name);

}  // namespace sgctls
