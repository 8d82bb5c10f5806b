// A full repaint of a 1920 × 1080 window on an X server, from the paint
// message to the pixels on the server, beside the plain XCB put_image of a
// picture of the same size (the least any program pays to show it). Runs on
// the server that SG_TEST_DISPLAY (else DISPLAY) names.

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace {

// Both benchmarks take their window size and byte counts from this pair, so their bytes per second
// can be compared directly.
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// An empty SG_TEST_DISPLAY counts as unset and falls through to DISPLAY. The result is empty when
// neither names a server, and both benchmarks then skip.
std::string DisplayName() {
  if (const char* test = std::getenv("SG_TEST_DISPLAY"); test != nullptr && *test != '\0')
    return test;
  if (const char* display = std::getenv("DISPLAY"); display != nullptr) return display;
  return {};
}

// The repaint loop sets the colour here and Painter reads it, as the window procedure's parameters
// carry no such value.
uint32_t g_shade = 0;

platform::LResult Painter(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                          platform::LParam lParam) {
  if (message == platform::kWmPaint) {
    platform::PaintStruct paint;
    platform::DeviceContext* context = platform::BeginPaint(window, paint);
    context->FillRect({0, 0, kWidth, kHeight}, platform::Brush{platform::kBsSolid, g_shade, 0});
    platform::EndPaint(window, paint);
    return 0;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

void BM_FullWindowRepaint(benchmark::State& state) {
  const std::string name = DisplayName();
  if (name.empty() || !platform::OpenDisplay(name)) {
    state.SkipWithError("no display");
    return;
  }
  // The library may call this function several times while it settles the iteration count, so the
  // static keeps the class registered just once per process.
  static const bool registered = [] {
    platform::WindowClass windowClass;
    windowClass.procedure = Painter;
    windowClass.className = u"BenchPainter";
    return platform::RegisterClass(windowClass) != 0;
  }();
  (void)registered;
  const platform::WindowHandle window =
      platform::CreateWindowEx(0, u"BenchPainter", u"", platform::kWsVisible, 0, 0, kWidth, kHeight,
                               platform::kNoWindow, 0, 0, nullptr);
  // The first paint happens before the loop, which keeps the window's creation out of the timing.
  platform::UpdateWindow(window);
  platform::SyncDisplay();
  for (auto _ : state) {
    // Each run paints a colour different from the last: 0, 0x010203, 0x020406 and so on, with the
    // mask keeping the sum within 24 bits.
    g_shade = (g_shade + 0x010203) & 0xFFFFFF;
    platform::InvalidateRect(window, nullptr, false);
    platform::UpdateWindow(window);
    platform::SyncDisplay();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
  state.SetLabel(platform::DisplayUsesSharedMemory() ? "shared memory" : "plain requests");
  platform::DestroyWindow(window);
  platform::CloseDisplay();
}
BENCHMARK(BM_FullWindowRepaint)->Unit(benchmark::kMillisecond);

void BM_PlainXcbPutImage(benchmark::State& state) {
  const std::string name = DisplayName();
  xcb_connection_t* connection = name.empty() ? nullptr : xcb_connect(name.c_str(), nullptr);
  // xcb_connect reports failure through an error state on a non-null connection, which must still
  // be disconnected to free it.
  if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
    if (connection != nullptr) xcb_disconnect(connection);
    state.SkipWithError("no display");
    return;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWidth, kHeight,
                    0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  xcb_map_window(connection, window);
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  xcb_create_gc(connection, gc, window, 0, nullptr);
  std::vector<uint32_t> pixels(size_t{kWidth} * kHeight, 0xFF336699);
  // XCB gives the limit in units of four bytes; the 64 bytes taken off leave room for the
  // request's header.
  const size_t maximum = size_t{xcb_get_maximum_request_length(connection)} * 4 - 64;
  // With a limit of 65,535 units, 262,076 bytes hold 34 rows of 7,680, so a picture takes 32
  // requests, the last of 26 rows. The minimum of 1 keeps the row loop advancing.
  const uint32_t band = static_cast<uint32_t>(std::max<size_t>(1, maximum / (size_t{kWidth} * 4)));
  for (auto _ : state) {
    for (uint32_t row = 0; row < kHeight; row += band) {
      const uint32_t rows = std::min<uint32_t>(band, kHeight - row);
      xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, kWidth,
                    static_cast<uint16_t>(rows), 0, static_cast<int16_t>(row), 0,
                    screen->root_depth, rows * kWidth * 4,
                    reinterpret_cast<const uint8_t*>(pixels.data() + size_t{row} * kWidth));
    }
    // Waiting for a reply flushes the queued requests and returns only after the server has
    // handled them; without it the loop would time little more than queueing. The caller owns the
    // reply, hence the free.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
  // The server frees the window and graphics context when their connection closes.
  xcb_disconnect(connection);
}
BENCHMARK(BM_PlainXcbPutImage)->Unit(benchmark::kMillisecond);

}  // namespace
