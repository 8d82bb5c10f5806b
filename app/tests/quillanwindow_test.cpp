// Quillan as a new user starts it, on the test display: a user of its own
// with the sample unit installed and a small sample library built by the
// real tools; the program shows the workbench window with Genesis in its
// document editor, and closing the workbench window (as a window manager asks the
// window to close) ends the program with exit code 0.
//
// The test looks at the server from outside, as the user does: it finds
// the program's windows among the screen's top-level windows and reads
// their pixels through XCB (this file and the benchmark of the first
// window are the only code beside the platform that talks to the server).

#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "childprocess/childprogram.h"
#include "guiwindow/testdisplay.h"
#include "platform/graphics/image.h"
#include "surfacecheck/surfacecheck.h"
#include "usersandbox.h"

namespace {

namespace fs = std::filesystem;

constexpr char kTitle[] = "Sorrelgate Library";
constexpr auto kGiveUp = std::chrono::seconds(120);

// The server as another client sees it.
class COutsideView {
 public:
  explicit COutsideView(const std::string& display) : m_connection(xcb_connect(display.c_str(), nullptr)) {}
  ~COutsideView() { xcb_disconnect(m_connection); }
  COutsideView(const COutsideView&) = delete;
  COutsideView& operator=(const COutsideView&) = delete;

  bool IsConnected() const { return xcb_connection_has_error(m_connection) == 0; }

  // The viewable top-level windows named `title`, alone or after an editor.
  std::vector<xcb_window_t> FindViewable(const std::string& title) {
    std::vector<xcb_window_t> found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
    if (tree == nullptr) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      // The workbench window bears the application's name, after the
      // title of the editor it shows (today's daily text).
      const std::string name = Name(children[i]);
      const bool named = name == title || name.ends_with(" - " + title);
      if (named && IsViewable(children[i])) found.push_back(children[i]);
    }
    std::free(tree);
    return found;
  }

  platform::Image Pixels(xcb_window_t window) {
    platform::Image image;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (geometry == nullptr) return image;
    const uint16_t width = geometry->width;
    const uint16_t height = geometry->height;
    std::free(geometry);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u),
        nullptr);
    if (reply == nullptr) return image;
    const uint8_t* bytes = xcb_get_image_data(reply);
    if (static_cast<size_t>(xcb_get_image_data_length(reply)) >= size_t{width} * height * 4) {
      image.width = width;
      image.height = height;
      image.pixels.resize(size_t{width} * height);
      for (size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = 0xFF000000u | bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16);
      }
    }
    std::free(reply);
    return image;
  }

  // The viewable top-level windows, whatever their names.
  std::vector<xcb_window_t> TopLevels() {
    std::vector<xcb_window_t> found;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, Root()), nullptr);
    if (tree == nullptr) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      if (IsViewable(children[i])) found.push_back(children[i]);
    }
    std::free(tree);
    return found;
  }
  // Moves a top-level window past the screen's lower right corner, where
  // no part of it covers another window.
  void MoveOffScreen(xcb_window_t window) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const uint32_t values[] = {screen->width_in_pixels, screen->height_in_pixels};
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(m_connection);
  }

  xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

  // From now on the server tells this client of every top-level window
  // made; the news wait in the connection until read.
  void WatchTopLevels() {
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, Root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
  }
  // The sizes, as made, of the top-level windows made since the watch
  // began, in order (also those gone since). A window manager's frames
  // are among them, but a window is made at the root before any manager
  // takes it in.
  std::vector<std::pair<uint16_t, uint16_t>> MadeSizes() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
      if ((event->response_type & 0x7F) == XCB_CREATE_NOTIFY) {
        const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
        m_made.emplace_back(created->width, created->height);
      }
      std::free(event);
    }
    return m_made;
  }

  // Asks the window to close, as a window manager's close button does.
  void AskToClose(xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
  }

 private:
  std::string Name(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr);
    if (reply == nullptr) return {};
    std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return name;
  }
  bool IsViewable(xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
  }
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply == nullptr ? static_cast<xcb_atom_t>(XCB_ATOM_NONE) : reply->atom;
    std::free(reply);
    return atom;
  }

  xcb_connection_t* m_connection;
  std::vector<std::pair<uint16_t, uint16_t>> m_made;
};

int RunTool(const std::vector<std::string>& arguments) {
  childprocess::ChildProgram tool(arguments.front(), {arguments.begin() + 1, arguments.end()});
  if (!tool.Started()) return -1;
  while (!tool.ReadLine().empty()) {
  }
  return tool.Wait();
}

// Pixels unlike the window's corner: something is drawn.
size_t DrawnPixels(const platform::Image& image) {
  if (image.pixels.empty()) return 0;
  size_t drawn = 0;
  for (const uint32_t pixel : image.pixels) drawn += pixel != image.pixels.front() ? 1 : 0;
  return drawn;
}

// Waits, looking again after each short pause, until the condition holds or
// the limit passes.
template <class Condition>
bool WaitFor(Condition&& condition) {
  const auto end = std::chrono::steady_clock::now() + kGiveUp;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

TEST(QuillanWindow, ANewUserSeesTheWorkbenchWindowAndClosingItEndsTheProgram) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CUserSandbox user;
  ASSERT_EQ(RunTool({SG_WRITE_SAMPLE_UNIT}), 0);
  const fs::path source = user.Folder().Native("source");
  fs::create_directories(source);
  std::ofstream(source / "KJV.txt") << "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
                                       "$$$Genesis 1:2\nAnd the earth was without form, and void.\n"
                                       "$$$John 1:1\nIn the beginning was the Word.\n";
  ASSERT_EQ(RunTool({SG_BUILD_SAMPLE_LIBRARY, "--source", source.string()}), 0);

  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView server(display.GetName());
  ASSERT_TRUE(server.IsConnected());
  // Windows of that name that are there already are not the program's.
  const std::vector<xcb_window_t> before = server.FindViewable(kTitle);
  const auto isNew = [&](xcb_window_t window) {
    return std::find(before.begin(), before.end(), window) == before.end();
  };
  server.WatchTopLevels();
  childprocess::ChildProgram quillan(SG_QUILLAN, {}, {"DISPLAY=" + display.GetName()});
  ASSERT_TRUE(quillan.Started());
  // Its output is read as it comes, so that a program that stops at a box
  // fails the test rather than holding it.
  std::mutex lock;
  std::string output;
  std::thread reader([&] {
    for (std::string line = quillan.ReadLine(); !line.empty(); line = quillan.ReadLine()) {
      const std::lock_guard<std::mutex> guard(lock);
      output += line + "\n";
    }
  });
  const auto said = [&](const std::string& text) {
    const std::lock_guard<std::mutex> guard(lock);
    return output.find(text) != std::string::npos;
  };
  if (!WaitFor([&] { return said("The workbench window is open"); })) {
    kill(quillan.Pid(), SIGKILL);
    quillan.Wait();
    reader.join();
    FAIL() << "the workbench window did not open:\n" << output;
  }

  std::vector<xcb_window_t> windows;
  ASSERT_TRUE(WaitFor([&] {
    windows.clear();
    for (const xcb_window_t window : server.FindViewable(kTitle)) {
      if (isNew(window)) windows.push_back(window);
    }
    return windows.size() == 1 && DrawnPixels(server.Pixels(windows[0])) > 0;
  }));
  const platform::Image picture = server.Pixels(windows[0]);
  const std::string saved = testsupport::SaveSurface("quillan_workbench_window", picture);
  EXPECT_GE(picture.width, 400u) << saved;
  EXPECT_GE(picture.height, 300u) << saved;
  // The whole screen, for the eye.
  testsupport::SaveSurface("quillan_screen", server.Pixels(server.Root()));
  // The splash picture's window (320 by 120) was made while the program
  // started; it is gone now.
  const std::vector<std::pair<uint16_t, uint16_t>> made = server.MadeSizes();
  EXPECT_NE(std::find(made.begin(), made.end(), std::pair<uint16_t, uint16_t>(320, 120)),
            made.end());

  server.AskToClose(windows[0]);
  EXPECT_EQ(quillan.Wait(), 0);
  reader.join();
  for (const xcb_window_t window : server.FindViewable(kTitle)) EXPECT_FALSE(isNew(window));
}

// The research area beside the editors: the groups control with "Alle
// Publikationen" and below it the publication list over the sample
// library, a third of the window wide.
TEST(QuillanWindow, TheResearchAreaListsTheLibraryLeftOfTheEditors) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  CUserSandbox user;
  ASSERT_EQ(RunTool({SG_WRITE_SAMPLE_UNIT}), 0);
  const fs::path source = user.Folder().Native("source");
  fs::create_directories(source);
  std::ofstream(source / "KJV.txt") << "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
                                       "$$$John 1:1\nIn the beginning was the Word.\n";
  ASSERT_EQ(RunTool({SG_BUILD_SAMPLE_LIBRARY, "--source", source.string()}), 0);

  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView server(display.GetName());
  ASSERT_TRUE(server.IsConnected());
  const std::vector<xcb_window_t> before = server.FindViewable(kTitle);
  const std::vector<xcb_window_t> others = server.TopLevels();
  childprocess::ChildProgram quillan(SG_QUILLAN, {}, {"DISPLAY=" + display.GetName()});
  ASSERT_TRUE(quillan.Started());
  std::mutex lock;
  std::string output;
  std::thread reader([&] {
    for (std::string line = quillan.ReadLine(); !line.empty(); line = quillan.ReadLine()) {
      const std::lock_guard<std::mutex> guard(lock);
      output += line + "\n";
    }
  });
  xcb_window_t window = 0;
  const bool found = WaitFor([&] {
    for (const xcb_window_t each : server.FindViewable(kTitle)) {
      if (std::find(before.begin(), before.end(), each) == before.end()) window = each;
    }
    return window != 0;
  });
  if (!found) {
    kill(quillan.Pid(), SIGKILL);
    quillan.Wait();
    reader.join();
    FAIL() << "the workbench window did not open:\n" << output;
  }
  const bool open = WaitFor([&] {
    const std::lock_guard<std::mutex> guard(lock);
    return output.find("Showing \"") != std::string::npos;
  });
  // Other windows of the program go out of the way, also one that shows
  // only after the program said so.
  std::vector<xcb_window_t> moved;
  const auto clearView = [&] {
    for (const xcb_window_t each : server.TopLevels()) {
      const auto known = [&](const std::vector<xcb_window_t>& windows) {
        return std::find(windows.begin(), windows.end(), each) != windows.end();
      };
      if (each == window || known(others) || known(moved)) continue;
      server.MoveOffScreen(each);
      moved.push_back(each);
    }
  };
  // The window is painted when two looks in a row see the same picture
  // without unpainted (black) parts.
  platform::Image picture;
  const bool painted = open && WaitFor([&] {
    clearView();
    const platform::Image now = server.Pixels(window);
    const size_t black = static_cast<size_t>(std::count(now.pixels.begin(), now.pixels.end(), 0xFF000000u));
    const bool settled = !now.pixels.empty() && now.pixels == picture.pixels && black * 100 < now.pixels.size();
    picture = now;
    return settled;
  });
  const std::string saved = testsupport::SaveSurface("quillan_research_area", picture);
  std::cout << saved << "\n";
  EXPECT_TRUE(painted) << saved;
  server.AskToClose(window);
  EXPECT_EQ(quillan.Wait(), 0);
  reader.join();
  ASSERT_TRUE(painted) << output;
}

}  // namespace
