// A favorite handed to the running program, two ways on the same message
// port: the launcher started with the favorites file until the program's
// window shows the document (its title names it and the window is
// painted), beside an empty round trip, a command the program accepts
// without effect ("Disconnect,x"), handed over as the launcher does.
//
// Runs on the server that SG_TEST_DISPLAY (else DISPLAY) names, on a
// desktop with a window manager or without one, with the user's installed
// unit, the sample library that scripts/run builds and an installation
// record that names the program's folder (scripts/run writes it; the
// tests' run of it writes a small library of its own); the program is
// started once and ended at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "launcher/handover.h"
#include "launcherwriters/launcherwriters.h"
#include "platform/system/utf.h"
#include "testing/bench/fixediterations.h"

extern char** environ;

namespace {

constexpr auto kGiveUp = std::chrono::seconds(60);
constexpr uint16_t kBand = 60;
constexpr char kApplication[] = "Sorrelgate Library";

std::string DisplayName() {
  if (const char* test = std::getenv("SG_TEST_DISPLAY"); test != nullptr && *test != '\0')
    return test;
  if (const char* display = std::getenv("DISPLAY"); display != nullptr) return display;
  return {};
}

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

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

std::vector<xcb_window_t> Children(xcb_connection_t* connection, xcb_window_t window) {
  std::vector<xcb_window_t> children;
  if (xcb_query_tree_reply_t* tree =
          xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr)) {
    const xcb_window_t* first = xcb_query_tree_children(tree);
    children.assign(first, first + xcb_query_tree_children_length(tree));
    std::free(tree);
  }
  return children;
}

bool HasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
  const bool has = reply != nullptr && reply->type != XCB_ATOM_NONE;
  std::free(reply);
  return has;
}

// The programs' top-level windows as a window manager's clients are found:
// the manager's list of its clients, and the windows with a WM_STATE at or
// below the root's children (a manager's frames hold the clients they
// decorate); with no manager at all, the root's children. (A list left on
// the root by a manager that has gone names no window of the program.)
std::vector<xcb_window_t> ClientWindows(xcb_connection_t* connection, xcb_window_t root) {
  std::vector<xcb_window_t> listed;
  if (const xcb_atom_t list = Atom(connection, "_NET_CLIENT_LIST"); list != XCB_ATOM_NONE) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, list, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (reply != nullptr && reply->format == 32) {
      const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
      listed.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
  }
  const std::vector<xcb_window_t> tops = Children(connection, root);
  const xcb_atom_t state = Atom(connection, "WM_STATE");
  std::vector<xcb_window_t> clients;
  if (state != XCB_ATOM_NONE) {
    for (const xcb_window_t top : tops) {
      std::vector<xcb_window_t> below{top};
      // Frames nest a few windows deep; a client's own children are not
      // looked into.
      for (int depth = 0; depth < 4 && !below.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (const xcb_window_t window : below) {
          if (HasProperty(connection, window, state)) {
            clients.push_back(window);
          } else {
            const std::vector<xcb_window_t> children = Children(connection, window);
            next.insert(next.end(), children.begin(), children.end());
          }
        }
        below = std::move(next);
      }
    }
  }
  listed.insert(listed.end(), clients.empty() ? tops.begin() : clients.begin(),
                clients.empty() ? tops.end() : clients.end());
  return listed;
}

// Viewable and light across its middle band: the server shows it painted.
bool Painted(xcb_connection_t* connection, xcb_window_t window) {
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
  return 2 * light >= size_t{width} * kBand;
}

// The running program with its workbench window, started on first use and
// ended with the process.
class CProgram {
 public:
  static CProgram& Get() {
    static CProgram program;
    return program;
  }
  ~CProgram() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_connection != nullptr) xcb_disconnect(m_connection);
    std::error_code error;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, error);
  }
  const std::string& Error() const { return m_error; }
  xcb_connection_t* Connection() const { return m_connection; }
  xcb_window_t Window() const { return m_window; }
  const std::string& Folder() const { return m_folder; }

 private:
  CProgram() {
    const std::string name = DisplayName();
    m_connection = xcb_connect(name.c_str(), nullptr);
    if (name.empty() || xcb_connection_has_error(m_connection) != 0) {
      m_error = "no display";
      return;
    }
    setenv("DISPLAY", name.c_str(), 1);
    // The launcher takes a program that has not answered within its two
    // seconds as gone and starts another; the program of the tests' run
    // carries a sanitizer on a loaded machine and may answer its first
    // handover later than that. The time measured is the answer's all the
    // same.
    setenv("SG_HANDOVER_ANSWER_WAIT_MS", "60000", 1);
    char pattern[] = "/tmp/sg-handover-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      m_error = "no folder";
      return;
    }
    m_folder = pattern;
    // The sample library's first two Bible books (document ids 1 and 2).
    for (const auto& [file, document] :
         {std::pair{"genesis.sgfav", 1u}, std::pair{"exodus.sgfav", 2u}}) {
      launcherwriters::SFavoriteFile favorite;
      favorite.documentId = document;
      favorite.start = 0xFFFFFFFF;
      std::ofstream(m_folder + "/" + file, std::ios::binary)
          << launcherwriters::FavoriteFileBytes(favorite);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(SG_PROGRAM_PATH), nullptr};
    const bool started =
        posix_spawn(&m_pid, SG_PROGRAM_PATH, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) {
      m_error = "cannot start the program";
      return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const auto start = std::chrono::steady_clock::now();
    while (m_window == XCB_NONE && std::chrono::steady_clock::now() - start < kGiveUp) {
      for (const xcb_window_t window : ClientWindows(m_connection, root)) {
        if (Title(m_connection, window).find(kApplication) != std::string::npos &&
            Painted(m_connection, window)) {
          m_window = window;
        }
      }
      if (m_window == XCB_NONE) usleep(10000);
    }
    if (m_window == XCB_NONE) m_error = "no workbench window";
  }

  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_window = XCB_NONE;
  pid_t m_pid = 0;
  std::string m_folder;
  std::string m_error;
};

void BM_Handover_TessaryToFavoritePainted(benchmark::State& state) {
  CProgram& program = CProgram::Get();
  if (!program.Error().empty()) {
    state.SkipWithError(program.Error().c_str());
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  int round = 0;
  for (auto _ : state) {
    // Each run shows the other document: the title changes every time.
    const bool genesis = round++ % 2 == 0;
    const std::string file = program.Folder() + (genesis ? "/genesis.sgfav" : "/exodus.sgfav");
    const std::string expected = std::string(genesis ? "Genesis" : "Exodus") + " - " + kApplication;
    char* argv[] = {const_cast<char*>(SG_TESSARY_PATH), const_cast<char*>(file.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, SG_TESSARY_PATH, &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the launcher");
      break;
    }
    bool shown = false;
    auto now = start;
    while (!shown && now - start < kGiveUp) {
      shown = Title(program.Connection(), program.Window()) == expected &&
              Painted(program.Connection(), program.Window());
      now = std::chrono::steady_clock::now();
      if (!shown) usleep(1000);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!shown || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the favorite was not shown");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(now - start).count());
  }
  posix_spawn_file_actions_destroy(&actions);
}

void BM_Handover_EmptyRoundTrip(benchmark::State& state) {
  CProgram& program = CProgram::Get();
  if (!program.Error().empty()) {
    state.SkipWithError(program.Error().c_str());
    return;
  }
  std::vector<SMainProgramWindow> windows;
  if (FindMainProgramWindows(platform::FromUtf8(SG_PROGRAM_PATH), windows) == 0) {
    state.SkipWithError("no handover port");
    return;
  }
  for (auto _ : state) {
    if (!SendOpenCommandToWindow(windows.front(), u"Disconnect,x")) {
      state.SkipWithError("the command was refused");
      break;
    }
  }
}

BENCHMARK(BM_Handover_TessaryToFavoritePainted)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(10));
BENCHMARK(BM_Handover_EmptyRoundTrip)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::FixedIterations(100));

}  // namespace
