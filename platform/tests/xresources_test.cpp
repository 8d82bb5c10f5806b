// The desktop's text resolution from the server's resource text.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/display.h"

namespace platform {
namespace {

TEST(XResourcesTest, FindsXftDpiAndRejectsWhatIsNotAResolution) {
  struct Row {
    std::string_view resources;
    std::optional<uint32_t> dpi;
  };
  const Row rows[] = {
      {"Xft.dpi:\t96\n", 96},
      {"Xcursor.size: 24\nXft.dpi: 144\nXft.antialias: 1\n", 144},
      {"Xft.dpi:120.5", 121},
      {"Xft.dpi:\t120.49\r\n", 120},
      {"  Xft.dpi  :  192  \n", 192},
      {"Xft.dpi: 96\nXft.dpi: 120\n", 120},
      {"", std::nullopt},
      {"Xft.antialias: 1\n", std::nullopt},
      {"Xft.dpi:\n", std::nullopt},
      {"Xft.dpi: 0\n", std::nullopt},
      {"Xft.dpi: -96\n", std::nullopt},
      {"Xft.dpi: 96dpi\n", std::nullopt},
      {"Xft.dpi: 96.\n", std::nullopt},
      {"Xft.dpi: 4801\n", std::nullopt},
      {"Xft.dpi: 99999999999999999999999\n", std::nullopt},
      {"xft.dpi: 96\n", std::nullopt},
      {"Xft.dpi 96\n", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.resources));
    EXPECT_EQ(FindXftDpi(row.resources), row.dpi);
  }
}

TEST(XResourcesTest, WithoutADisplayTheResolutionIs96) {
  if (IsDisplayOpen()) GTEST_SKIP() << "a display is open in this process";
  EXPECT_EQ(GetDisplayPixelsPerInch(), 96u);
}

}  // namespace
}  // namespace platform
