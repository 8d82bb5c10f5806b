// The workbench's start to its first painted window on the display: the
// workbench is created with an advisor whose first window shows a page with
// two views around the editor area, painted at once, then ended; beside
// the least a window of the same size costs: a plain XCB window created,
// mapped, painted once it is exposed, and destroyed, in the same process on
// the same server. Runs on the server that SG_TEST_DISPLAY (else DISPLAY)
// names; skipped without one. The registry lives in a temporary folder.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "appframework/nativewindow/win32composite.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/viewpart.h"
#include "appframework/perspectives/ipagelayout.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/product.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbenchadvisor.h"
#include "platform/system/registry.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"

namespace {

constexpr char16_t kPerspective[] = u"bench.perspective";

std::string BenchDisplayName() {
  if (const char* test = std::getenv("SG_TEST_DISPLAY"); test != nullptr && *test != '\0')
    return test;
  if (const char* display = std::getenv("DISPLAY"); display != nullptr) return display;
  return {};
}

class CBenchView : public appframework::CViewPart {
 public:
  void CreatePartControl(appframework::ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
};

class CBenchPerspective : public appframework::IPerspectiveFactory {
 public:
  void CreateInitialLayout(appframework::IPageLayout* layout) override {
    layout->AddView(u"bench.left", appframework::kLayoutLeft, 0.33f, layout->GetEditorArea());
    layout->AddView(u"bench.bottom", appframework::kLayoutBottom, 0.8f, layout->GetEditorArea());
  }
};

class CBenchAdvisor : public appframework::CWorkbenchAdvisor {
 public:
  std::u16string GetInitialWindowPerspectiveId() override { return kPerspective; }
};

// The registry in a folder of its own, the product the preferences need,
// the views and the perspective.
void PrepareWorkbench() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "sg-workbench-bench";
  std::filesystem::create_directories(folder / "user");
  std::filesystem::create_directories(folder / "machine");
  setenv(platform::kRegistryUserDirVariable, (folder / "user").c_str(), 1);
  setenv(platform::kRegistryMachineDirVariable, (folder / "machine").c_str(), 1);
  appframework::ext::CProductExtensions::GetInstance()->AddProduct(
      sgutil::TMngPointer<appframework::IProduct>(new appframework::ext::CProduct(
          u"bench.product", u"Bench", u"bench.application", u"",
          {{u"InstancePreferencesProfileKey", u"Software\\Bench\\Preferences"}})));
  auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
  for (const char16_t* id : {u"bench.left", u"bench.bottom"}) {
    parts->RegisterPart(
        id, u"View", u"",
        appframework::ext::CWorkbenchPartExtensions::Instantiator(
            new appframework::ext::TDynamicInstantiatorImpl<CBenchView,
                                                            appframework::IWorkbenchPart>()));
  }
  appframework::ext::CPerspectiveRegistry::GetInstance()->RegisterPerspective(
      kPerspective, u"Bench", u"", {},
      sgutil::TMngPointer<
          appframework::ext::TDynamicInstantiator<appframework::IPerspectiveFactory>>(
          new appframework::ext::TDynamicInstantiatorImpl<CBenchPerspective,
                                                          appframework::IPerspectiveFactory>()));
}

void BM_CreateWorkbenchToTheFirstPaintedWindow(benchmark::State& state) {
  if (!platform::OpenDisplay(BenchDisplayName())) {
    state.SkipWithError("no display");
    return;
  }
  PrepareWorkbench();
  for (auto _ : state) {
    const sgutil::TMngPointer<appframework::CWorkbenchAdvisor> advisor(new CBenchAdvisor());
    appframework::CPlatformUI::CreateWorkbench(appframework::CPlatformUI::GetDefaultDisplay(),
                                               advisor);
    // The first window was painted as it opened; the server has it once
    // the requests are through.
    platform::SyncDisplay();
    state.PauseTiming();
    platform::Rect rect{};
    platform::GetWindowRect(appframework::CPlatformUI::GetWorkbench()
                                ->GetActiveWorkbenchWindow()
                                ->GetShell()
                                ->GetHandle(),
                            rect);
    state.counters["width"] = rect.right - rect.left;
    state.counters["height"] = rect.bottom - rect.top;
    appframework::CPlatformUI::Shutdown(advisor);
    platform::SyncDisplay();
    state.ResumeTiming();
  }
  appframework::CPlatformUI::ReleaseForNextTest();
  platform::CloseDisplay();
}
BENCHMARK(BM_CreateWorkbenchToTheFirstPaintedWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The size of the workbench's first window: three quarters of the work
// area.
void BM_YardstickMapAndPaintAPlainXcbWindow(benchmark::State& state) {
  xcb_connection_t* connection = xcb_connect(BenchDisplayName().c_str(), nullptr);
  if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
    state.SkipWithError("no display");
    if (connection != nullptr) xcb_disconnect(connection);
    return;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const auto width = static_cast<uint16_t>(screen->width_in_pixels * 3 / 4);
  const auto height = static_cast<uint16_t>(screen->height_in_pixels * 3 / 4);
  for (auto _ : state) {
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, width, height,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    // Painted once exposed.
    for (xcb_generic_event_t* event = xcb_wait_for_event(connection); event != nullptr;
         event = xcb_wait_for_event(connection)) {
      const bool exposed = (event->response_type & 0x7F) == XCB_EXPOSE;
      std::free(event);
      if (exposed) break;
    }
    const xcb_gcontext_t context = xcb_generate_id(connection);
    const uint32_t foreground[] = {screen->black_pixel};
    xcb_create_gc(connection, context, window, XCB_GC_FOREGROUND, foreground);
    const xcb_rectangle_t block{0, 0, static_cast<uint16_t>(width / 3), height};
    xcb_poly_fill_rectangle(connection, window, context, 1, &block);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    state.PauseTiming();
    xcb_free_gc(connection, context);
    xcb_destroy_window(connection, window);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    state.ResumeTiming();
  }
  xcb_disconnect(connection);
}
BENCHMARK(BM_YardstickMapAndPaintAPlainXcbWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
