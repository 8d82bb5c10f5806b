// Process start to the first painted window, two ways: the bare workbench
// window (the program's main window, titled with the application's name,
// shown and painted over its whole middle band), and the program started as a user
// starts it (its FENK session on the installed unit, the research
// configuration with the library open, the plug-ins, then the reading
// window with the beginning of Genesis), beside a plain XCB window that
// shows the same text shaped by HarfBuzz and drawn by cairo (plainwindow,
// the least a program pays for it). The clock runs from the spawn until
// the server shows a new top-level window whose last lines of text show;
// the resident size of the process is read at that moment. Each process is
// killed afterwards.
//
// Runs on the server that SG_TEST_DISPLAY (else DISPLAY) names, with the
// user's installed unit and the sample library that scripts/run builds.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

extern char** environ;

namespace {

// Both windows paint from the top down: the band of the last lines is the
// last to show. Dark pixels of that band when it holds two lines of text;
// reading only the band keeps the watching from taking the server's time
// from the program watched.
constexpr uint16_t kBand = 60;
constexpr size_t kInk = 400;
constexpr auto kGiveUp = std::chrono::seconds(20);

std::string DisplayName() {
  if (const char* test = std::getenv("SG_TEST_DISPLAY"); test != nullptr && *test != '\0')
    return test;
  if (const char* display = std::getenv("DISPLAY"); display != nullptr) return display;
  return {};
}

std::set<xcb_window_t> TopLevels(xcb_connection_t* connection, xcb_window_t root) {
  std::set<xcb_window_t> windows;
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
  if (tree == nullptr) return windows;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  windows.insert(children, children + xcb_query_tree_children_length(tree));
  std::free(tree);
  return windows;
}

// The dark pixels the server shows in the window's bottom band over a
// light ground; 0 while it is not mapped or mostly dark.
size_t Ink(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr);
  const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                        attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
  std::free(attributes);
  if (!viewable) return 0;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (geometry == nullptr) return 0;
  const uint16_t width = geometry->width;
  const uint16_t height = geometry->height;
  std::free(geometry);
  if (width < 200 || height < 200) return 0;
  xcb_get_image_reply_t* image =
      xcb_get_image_reply(connection,
                          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0,
                                        static_cast<int16_t>(height - kBand), width, kBand, ~0u),
                          nullptr);
  if (image == nullptr) return 0;
  size_t ink = 0;
  size_t paper = 0;
  const uint8_t* data = xcb_get_image_data(image);
  const int length = xcb_get_image_data_length(image);
  for (int i = 0; i + 3 < length; i += 4) {
    ink += data[i] < 0x80 && data[i + 1] < 0x80 && data[i + 2] < 0x80;
    paper += data[i] > 0xE0 && data[i + 1] > 0xE0 && data[i + 2] > 0xE0;
  }
  // A window not painted yet shows the server's black or garbage.
  if (2 * paper < size_t{width} * kBand) ink = 0;
  std::free(image);
  return ink;
}

// The window's title as the program set it (WM_NAME, Latin-1 or UTF-8).
std::string Title(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_property_reply_t* property = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
      nullptr);
  if (property == nullptr) return {};
  std::string title(static_cast<const char*>(xcb_get_property_value(property)),
                    static_cast<size_t>(xcb_get_property_value_length(property)));
  std::free(property);
  return title;
}

// Whether the server shows the window painted: viewable, of a window's
// size, and the band across its middle light (a window not painted yet
// shows the server's black or garbage).
bool Painted(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr);
  const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                        attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
  std::free(attributes);
  if (!viewable) return false;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (geometry == nullptr) return false;
  const uint16_t width = geometry->width;
  const uint16_t height = geometry->height;
  std::free(geometry);
  if (width < 200 || height < 200) return false;
  xcb_get_image_reply_t* image =
      xcb_get_image_reply(connection,
                          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0,
                                        static_cast<int16_t>((height - kBand) / 2), width, kBand, ~0u),
                          nullptr);
  if (image == nullptr) return false;
  size_t light = 0;
  const uint8_t* data = xcb_get_image_data(image);
  const int length = xcb_get_image_data_length(image);
  for (int i = 0; i + 3 < length; i += 4) light += data[i] >= 0xB0 && data[i + 1] >= 0xB0 && data[i + 2] >= 0xB0;
  std::free(image);
  return 4 * light >= 3 * size_t{width} * kBand;
}

size_t ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// The window the run waits for: empty title, any window with two lines of
// text in its last band; else the painted window of that title.
bool IsWaitedFor(xcb_connection_t* connection, xcb_window_t window, const char* title) {
  if (title == nullptr) return Ink(connection, window) >= kInk;
  // The title may name the editor the window shows first: "<editor> - <title>".
  const std::string shown = Title(connection, window);
  return (shown == title || shown.ends_with(std::string(" - ") + title)) && Painted(connection, window);
}

void FirstPaintedWindow(benchmark::State& state, const char* program, const char* title = nullptr) {
  const std::string name = DisplayName();
  xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
  if (name.empty() || xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    state.SkipWithError("no display");
    return;
  }
  setenv("DISPLAY", name.c_str(), 1);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  double residentMb = 0;
  for (auto _ : state) {
    const std::set<xcb_window_t> before = TopLevels(connection, root);
    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    bool painted = false;
    bool ended = false;
    auto now = start;
    while (!painted && !ended && now - start < kGiveUp) {
      for (const xcb_window_t window : TopLevels(connection, root)) {
        if (before.count(window) == 0 && IsWaitedFor(connection, window, title)) painted = true;
      }
      now = std::chrono::steady_clock::now();
      // A pause between looks leaves the processor and the server to the
      // program; it costs the figure at most a millisecond.
      if (!painted) usleep(1000);
      int status = 0;
      ended = !painted && waitpid(pid, &status, WNOHANG) == pid;
    }
    const double seconds = std::chrono::duration<double>(now - start).count();
    residentMb = static_cast<double>(ResidentKb(pid)) / 1024.0;
    if (!ended) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (!painted) {
      state.SkipWithError(ended ? "the program ended without a window" : "no painted window");
      break;
    }
    state.SetIterationTime(seconds);
  }
  posix_spawn_file_actions_destroy(&actions);
  state.counters["resident_MB"] = residentMb;
  xcb_disconnect(connection);
}

void BM_FirstWindow_Program(benchmark::State& state) { FirstPaintedWindow(state, SG_PROGRAM_PATH); }
// The workbench window, the program's main window, bears the application's
// name.
void BM_FirstWindow_Workbench(benchmark::State& state) {
  FirstPaintedWindow(state, SG_PROGRAM_PATH, "Sorrelgate Library");
}
void BM_FirstWindow_PlainXcbHarfBuzzCairo(benchmark::State& state) {
  FirstPaintedWindow(state, SG_PLAIN_WINDOW_PATH);
}

BENCHMARK(BM_FirstWindow_Workbench)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstWindow_Program)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstWindow_PlainXcbHarfBuzzCairo)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
