// Process start to the first painted window, three ways: the bare workbench
// window (the program's main window, titled with the application's name,
// shown and painted over its whole middle band); the program started as a
// user starts it (its FENK session on the installed unit, the research
// configuration with the library open, the plug-ins, then the workbench
// window with the research area's search field and the publication list
// below it painted beside the first documents); and a plain XCB window that
// shows the same text shaped by HarfBuzz and drawn by cairo (plainwindow,
// the least a program pays for it). The clock runs from the spawn until
// the server reports, through the damage extension, a paint of a new
// top-level window after which the window shows what is waited for; the
// resident size of the process is read at that moment. Each process is
// killed afterwards.
//
// Runs on the server that SG_TEST_DISPLAY (else DISPLAY) names, with the
// user's installed unit and the sample library that scripts/run builds
// (the tests' run of it writes a small library of its own).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "testing/bench/fixediterations.h"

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
      connection,
      xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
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
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0,
                    static_cast<int16_t>((height - kBand) / 2), width, kBand, ~0u),
      nullptr);
  if (image == nullptr) return false;
  size_t light = 0;
  const uint8_t* data = xcb_get_image_data(image);
  const int length = xcb_get_image_data_length(image);
  for (int i = 0; i + 3 < length; i += 4)
    light += data[i] >= 0xB0 && data[i + 1] >= 0xB0 && data[i + 2] >= 0xB0;
  std::free(image);
  return 4 * light >= 3 * size_t{width} * kBand;
}

// The research area painted with the publication list: in the window's
// left half the first row from the top whose widest white run is at least
// 250 pixels wide and ends before the half does on either side, below a
// row that is not white there (the search field; the menu bar and the
// pane's caption are grey, a window not painted yet is white), and text of
// the list's first row 100 to 130 pixels below it.
bool PublicationListPainted(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (geometry == nullptr) return false;
  const uint16_t width = geometry->width / 2;
  const uint16_t height = geometry->height / 2;
  std::free(geometry);
  if (width < 200 || height < 200) return false;
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u),
      nullptr);
  if (image == nullptr) return false;
  const uint8_t* data = xcb_get_image_data(image);
  const bool complete =
      static_cast<size_t>(xcb_get_image_data_length(image)) >= size_t{width} * height * 4;
  const auto at = [&](uint32_t x, uint32_t y) { return data + (size_t{y} * width + x) * 4; };
  const auto white = [&](uint32_t x, uint32_t y) {
    const uint8_t* pixel = at(x, y);
    return pixel[0] == 0xFF && pixel[1] == 0xFF && pixel[2] == 0xFF;
  };
  bool found = false;
  for (uint32_t y = 0; complete && !found && y + 130 < height; ++y) {
    uint32_t left = 0;
    uint32_t right = 0;
    for (uint32_t x = 0; x < width;) {
      uint32_t end = x;
      while (end < width && white(end, y)) ++end;
      if (end - x > right - left) {
        left = x;
        right = end;
      }
      x = end + 1;
    }
    if (right - left < 250 || left == 0 || right + 20 >= width || y == 0 ||
        white((left + right) / 2, y - 1)) {
      continue;
    }
    size_t ink = 0;
    for (uint32_t row = y + 104; row < y + 134; ++row) {
      for (uint32_t x = left; x < right; ++x) {
        const uint8_t* pixel = at(x, row);
        ink += pixel[0] < 0x60 && pixel[1] < 0x60 && pixel[2] < 0x60;
      }
    }
    found = ink > 40;
    break;
  }
  std::free(image);
  return found;
}

size_t ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

enum class EWaitedFor { kInk, kTitlePainted, kPublicationList };

// The window the run waits for: any window with two lines of text in its
// last band; the painted window of that title; or that window showing the
// publication list.
bool IsWaitedFor(xcb_connection_t* connection, xcb_window_t window, EWaitedFor what,
                 const char* title) {
  if (what == EWaitedFor::kInk) return Ink(connection, window) >= kInk;
  // The title may name the editor the window shows first: "<editor> - <title>".
  const std::string shown = Title(connection, window);
  if (shown != title && !shown.ends_with(std::string(" - ") + title)) return false;
  return what == EWaitedFor::kTitlePainted ? Painted(connection, window)
                                           : PublicationListPainted(connection, window);
}

// The damage extension's first event code; 0 when the server has none.
uint8_t DamageEvents(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_damage_id);
  if (extension == nullptr || extension->present == 0) return 0;
  std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1),
                                           nullptr));
  return extension->first_event;
}

void FirstPaintedWindow(benchmark::State& state, const char* program, EWaitedFor what,
                        const char* title = nullptr) {
  const std::string name = DisplayName();
  xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
  // The server may still be taking down the connections of the previous
  // case's last program, killed a moment ago: it is asked again for a while.
  for (int attempt = 0; !name.empty() && xcb_connection_has_error(connection) != 0 && attempt < 50;
       ++attempt) {
    xcb_disconnect(connection);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    connection = xcb_connect(name.c_str(), nullptr);
  }
  if (name.empty() || xcb_connection_has_error(connection) != 0) {
    const std::string why = "no display (connection error " +
                            std::to_string(xcb_connection_has_error(connection)) + ")";
    xcb_disconnect(connection);
    state.SkipWithError(why.c_str());
    return;
  }
  const uint8_t damageEvents = DamageEvents(connection);
  if (damageEvents == 0) {
    xcb_disconnect(connection);
    state.SkipWithError("the display has no damage extension");
    return;
  }
  setenv("DISPLAY", name.c_str(), 1);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // Every top-level window made from now on is announced to this client.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  double residentMb = 0;
  std::vector<double> times;
  for (auto _ : state) {
    // Announcements of windows made before the spawn are not the program's.
    while (xcb_generic_event_t* old = xcb_poll_for_event(connection)) std::free(old);
    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    // A damage object per new top-level window, reporting once until its
    // damage is taken away again after each look.
    std::map<xcb_window_t, xcb_damage_damage_t> damages;
    bool painted = false;
    bool ended = false;
    auto now = start;
    while (!painted && !ended && now - start < kGiveUp) {
      pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(kGiveUp - (now - start)).count();
      // The program's end is looked for at least every 100 ms.
      ::poll(&descriptor, 1, static_cast<int>(std::min<int64_t>(left, 100)));
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
          const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
          if (created->parent == root && damages.count(created->window) == 0) {
            const xcb_damage_damage_t damage = xcb_generate_id(connection);
            xcb_damage_create(connection, damage, created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            damages[created->window] = damage;
          }
        } else if (type == damageEvents + XCB_DAMAGE_NOTIFY && !painted) {
          const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
          xcb_damage_subtract(connection, notify->damage, XCB_NONE, XCB_NONE);
          painted = IsWaitedFor(connection, notify->drawable, what, title);
        }
        std::free(event);
      }
      // The damage objects made and the damage taken away go to the server
      // before the next wait.
      xcb_flush(connection);
      now = std::chrono::steady_clock::now();
      int status = 0;
      ended = !painted && waitpid(pid, &status, WNOHANG) == pid;
    }
    const double seconds = std::chrono::duration<double>(now - start).count();
    residentMb = static_cast<double>(ResidentKb(pid)) / 1024.0;
    if (!ended) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    for (const auto& [window, damage] : damages) xcb_damage_destroy(connection, damage);
    xcb_flush(connection);
    if (!painted) {
      state.SkipWithError(ended ? "the program ended without a window" : "no painted window");
      break;
    }
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  posix_spawn_file_actions_destroy(&actions);
  state.counters["resident_MB"] = residentMb;
  // Starts vary widely on a loaded machine: the median and the range say
  // more than the mean.
  if (!times.empty()) {
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    const double median =
        times.size() % 2 != 0 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    state.counters["median_ms"] = median * 1000;
    state.counters["min_ms"] = times.front() * 1000;
    state.counters["max_ms"] = times.back() * 1000;
  }
  xcb_disconnect(connection);
}

void BM_FirstWindow_Program(benchmark::State& state) {
  FirstPaintedWindow(state, SG_PROGRAM_PATH, EWaitedFor::kInk);
}
// The workbench window, the program's main window, bears the application's
// name; it shows painted with its frame, menus and bars before its page and
// views are laid out in it.
void BM_FirstWindow_Workbench(benchmark::State& state) {
  FirstPaintedWindow(state, SG_PROGRAM_PATH, EWaitedFor::kTitlePainted, "Sorrelgate Library");
}
// The workbench window with the library open and the research area's
// publication list painted (goals: under 300 ms and 100 MB resident).
void BM_FirstWindow_PublicationList(benchmark::State& state) {
  FirstPaintedWindow(state, SG_PROGRAM_PATH, EWaitedFor::kPublicationList, "Sorrelgate Library");
}
void BM_FirstWindow_PlainXcbHarfBuzzCairo(benchmark::State& state) {
  FirstPaintedWindow(state, SG_PLAIN_WINDOW_PATH, EWaitedFor::kInk);
}

BENCHMARK(BM_FirstWindow_Workbench)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(10));
BENCHMARK(BM_FirstWindow_Program)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(10));
BENCHMARK(BM_FirstWindow_PublicationList)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(10));
BENCHMARK(BM_FirstWindow_PlainXcbHarfBuzzCairo)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(10));

}  // namespace
