#pragma once
// The BMP reader behind DecodeImage (platform/graphics/image.h), open to its tests and
// its fuzz target. Every read goes through a bounds-checked cursor; every
// count and offset is checked against the bytes that are there.

#include <optional>
#include <span>

#include "platform/graphics/image.h"

namespace platform::internal {

std::optional<Image> DecodeBmp(std::span<const uint8_t> data);

}  // namespace platform::internal
