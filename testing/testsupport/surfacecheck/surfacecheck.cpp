/*
 * Compares pictures pixel by pixel and turns a mismatch into a gtest failure that gives the sizes,
 * the first differing pixel and the paths of the saved pictures. SurfaceMatches() renders its
 * model into an expected picture and leaves the rest to SurfacesEqual(), which calls SaveSurface()
 * only on a mismatch.
 */
#include "surfacecheck/surfacecheck.h"

#include <filesystem>
#include <sstream>

namespace testsupport {

::testing::AssertionResult SurfacesEqual(const std::string& name, const platform::Image& actual,
                                         const platform::Image& expected) {
  if (actual.width == expected.width && actual.height == expected.height &&
      actual.pixels == expected.pixels) {
    return ::testing::AssertionSuccess();
  }
  std::ostringstream message;
  message << name << ": drawn " << actual.width << "x" << actual.height << ", expected "
          << expected.width << "x" << expected.height;
  // An index means the same position in both pictures only when the sizes agree. With a width of
  // 10, index 23 is reported as (3, 2).
  if (actual.width == expected.width && actual.height == expected.height) {
    for (size_t i = 0; i < actual.pixels.size(); ++i) {
      if (actual.pixels[i] == expected.pixels[i]) continue;
      message << "; first difference at (" << i % actual.width << ", " << i / actual.width
              << "): 0x" << std::hex << actual.pixels[i] << " for 0x" << expected.pixels[i]
              << std::dec;
      break;
    }
  }
  const std::string drawn = SaveSurface(name, actual);
  const std::string wanted = SaveSurface(name + ".expected", expected);
  message << "; pictures in " << drawn << " and " << wanted;
  return ::testing::AssertionFailure() << message.str();
}

std::string SaveSurface(const std::string& name, const platform::Image& image) {
  const std::filesystem::path folder(SG_SURFACE_FOLDER);
  std::error_code error;
  // With the error code argument, a folder that cannot be made does not throw here.
  std::filesystem::create_directories(folder, error);
  const std::string path = (folder / (name + ".png")).string();
  platform::WritePng(image, path);
  return path;
}

::testing::AssertionResult SurfaceMatches(
    const std::string& name, const platform::Image& actual,
    const std::function<uint32_t(uint32_t x, uint32_t y)>& model) {
  // The expected picture takes its size from the drawn one, so this check cannot notice a wrong
  // size by itself.
  platform::Image expected{actual.width, actual.height,
                           std::vector<uint32_t>(actual.pixels.size())};
  for (uint32_t y = 0; y < actual.height; ++y) {
    for (uint32_t x = 0; x < actual.width; ++x)
      expected.pixels[size_t{y} * actual.width + x] = model(x, y);
  }
  return SurfacesEqual(name, actual, expected);
}

}  // namespace testsupport
