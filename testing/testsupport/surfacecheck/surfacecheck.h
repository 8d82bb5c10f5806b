#pragma once
// Pixel comparisons for drawing tests. On a mismatch both pictures are
// written as PNG files to the build folder's "surfaces" folder under the
// name given, and the failure message says where.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/graphics/image.h"

namespace testsupport {

// Every pixel equal (alpha included).
::testing::AssertionResult SurfacesEqual(const std::string& name, const platform::Image& actual,
                                         const platform::Image& expected);

// Writes the picture as "name.png" to the same folder; its path.
std::string SaveSurface(const std::string& name, const platform::Image& image);

// Every pixel equal to what the model gives for its position.
::testing::AssertionResult SurfaceMatches(
    const std::string& name, const platform::Image& actual,
    const std::function<uint32_t(uint32_t x, uint32_t y)>& model);

}  // namespace testsupport
