// The desktop's text resolution from the server's resource text.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "guiwindow/testdisplay.h"
#include "platform/windows/display.h"

namespace platform {
namespace {

// Each row pairs a resource text with the resolution it must give. Fractions round to the nearest
// whole number, so 120.5 gives 121 and 120.49 gives 120; of two entries the later wins, and the
// name must match in case.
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
  // An open display would answer with its own resolution, so the fallback can only be checked
  // without one.
  if (IsDisplayOpen()) GTEST_SKIP() << "a display is open in this process";
  EXPECT_EQ(GetDisplayPixelsPerInch(), 96u);
}

// On the X server that SG_TEST_DISPLAY names: the resolution follows the
// root window's resource text, and 96 stands in when it has none.
TEST(XResourcesTest, TheDisplaysResolutionIsItsXftDpi) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  xcb_connection_t* connection = xcb_connect(display.GetName().c_str(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(connection), 0);
  // The root of the first screen, whichever screen the display name asks for.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const auto setResources = [&](const std::string& text) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, XCB_ATOM_RESOURCE_MANAGER,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(text.size()), text.data());
    // The property change is only queued. Waiting for the reply to a later request sends it and
    // proves the server has handled it, since one client's requests are handled in order; without
    // this the next check could read the old text. The reply is the caller's to free.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  };
  setResources("Xcursor.size:\t24\nXft.dpi:\t144\n");
  EXPECT_EQ(GetDisplayPixelsPerInch(), 144u);
  // An unreadable value must give 96, not the 144 read just before.
  setResources("Xft.dpi:\tlarge\n");
  EXPECT_EQ(GetDisplayPixelsPerInch(), 96u);
  // Now the property is absent altogether, and the server is left without this test's text.
  xcb_delete_property(connection, root, XCB_ATOM_RESOURCE_MANAGER);
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  EXPECT_EQ(GetDisplayPixelsPerInch(), 96u);
  xcb_disconnect(connection);
}

}  // namespace
}  // namespace platform
