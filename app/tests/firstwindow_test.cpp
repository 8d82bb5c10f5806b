// The first window among running instances, seen from outside on the test
// display: a second Quillan places its workbench window 25 pixels down and
// right of the first's (each counts the instances by their handover ports).
// The processes get a home, data, configuration and runtime folder, a
// registry and a synchronization scope of the test's own. A favorite
// handed over opens in the running instance; a click on its link follows
// it there, and Ctrl+A, Ctrl+C copy the text other programs then paste.
// Waits are on conditions, each with a limit only a hang reaches.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "childprocess/childprogram.h"
#include "launcher/handover.h"
#include "guiwindow/testdisplay.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/system/registry.h"
#include "platform/system/utf.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "launcherwriters/launcherwriters.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"

namespace first_window_test {
namespace {

constexpr char kBible[] =
    "$$$Genesis 1:1\nIn the beginning God created the heaven and the earth.\n"
    "$$$Genesis 1:2\nAnd the earth was without form, and void.\n";
constexpr char kTopics[] = "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:1</def> </entryFree>\n";
constexpr char kTitle[] = "Sorrelgate Library";

bool WaitFor(const std::function<bool()>& done) {
  platform::Message message;
  for (int round = 0; round < 1200; ++round) {
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
    if (done()) return true;
    platform::MsgWaitForMultipleObjectsEx({}, 100, platform::kQsAllPostMessage, 0);
  }
  return done();
}

class CInstance {
 public:
  explicit CInstance(const std::vector<std::string>& environment)
      : m_program(SG_QUILLAN_PROGRAM, {}, environment) {
    if (!m_program.Started()) return;
    m_reader = std::thread([this] {
      while (!m_program.AtEnd()) {
        if (m_program.ReadLine().rfind("The workbench window is open", 0) == 0) m_open = true;
      }
      m_ended = true;
    });
  }
  ~CInstance() {
    if (!m_program.Started()) return;
    ::kill(m_program.Pid(), SIGKILL);
    m_reader.join();
    m_program.Wait();
  }
  CInstance(const CInstance&) = delete;
  CInstance& operator=(const CInstance&) = delete;
  bool Started() const { return m_program.Started(); }
  uint32_t Pid() const { return static_cast<uint32_t>(m_program.Pid()); }
  bool Open() const { return m_open; }
  bool Ended() const { return m_ended; }

 private:
  childprocess::ChildProgram m_program;
  std::thread m_reader;
  std::atomic<bool> m_open{false};
  std::atomic<bool> m_ended{false};
};

struct STopLevel {
  xcb_window_t id = XCB_NONE;
  uint32_t pid = 0;
  std::string name;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

class COutsideView {
 public:
  explicit COutsideView(const std::string& display) : m_connection(xcb_connect(display.c_str(), nullptr)) {}
  ~COutsideView() { xcb_disconnect(m_connection); }
  COutsideView(const COutsideView&) = delete;
  COutsideView& operator=(const COutsideView&) = delete;
  bool IsConnected() const { return xcb_connection_has_error(m_connection) == 0; }

  std::vector<STopLevel> Viewable() {
    std::vector<STopLevel> found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
    if (tree == nullptr) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
          m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
      const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(attributes);
      if (!viewable) continue;
      STopLevel window;
      window.id = children[i];
      window.pid = Cardinal(children[i], Atom("_NET_WM_PID"));
      window.name = Name(children[i]);
      xcb_get_geometry_reply_t* geometry =
          xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr);
      if (geometry != nullptr) {
        window.x = geometry->x;
        window.y = geometry->y;
        window.width = geometry->width;
        window.height = geometry->height;
      }
      std::free(geometry);
      found.push_back(window);
    }
    std::free(tree);
    return found;
  }

  // The process's workbench window: titled after the application.
  std::optional<STopLevel> WorkbenchWindow(uint32_t pid) {
    for (const STopLevel& window : Viewable()) {
      if (window.pid == pid && window.name.find(kTitle) != std::string::npos) {
        return window;
      }
    }
    return std::nullopt;
  }

  // The window's _NET_WM_ICON: for each picture its width, height and
  // ARGB pixels.
  std::vector<uint32_t> Icon(xcb_window_t window) {
    std::vector<uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, Atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0, 1 << 16),
        nullptr);
    if (reply == nullptr) return values;
    const int length = xcb_get_property_value_length(reply);
    values.resize(static_cast<size_t>(length) / 4);
    if (!values.empty()) std::memcpy(values.data(), xcb_get_property_value(reply), values.size() * 4);
    std::free(reply);
    return values;
  }

  bool HasProperty(xcb_window_t window, const char* name) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    const bool has = reply != nullptr && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return has;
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
  uint32_t Cardinal(xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    uint32_t value = 0;
    if (reply != nullptr && xcb_get_property_value_length(reply) >= 4) {
      std::memcpy(&value, xcb_get_property_value(reply), 4);
    }
    std::free(reply);
    return value;
  }
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply == nullptr ? static_cast<xcb_atom_t>(XCB_ATOM_NONE) : reply->atom;
    std::free(reply);
    return atom;
  }

  xcb_connection_t* m_connection;
};

int RunTool(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment) {
  childprocess::ChildProgram tool(program, arguments, environment);
  if (!tool.Started()) return -1;
  while (!tool.AtEnd()) tool.ReadLine();
  return tool.Wait();
}

TEST(QuillanFirstWindow, ASecondInstanceSits25PixelsDownAndRight) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";

  testenvironment::CTemporaryFolder sandbox;
  sandbox.Put("source/KJV.txt", kBible);
  sandbox.Put("source/Nave.txt", kTopics);
  for (const char* folder : {"home", "data", "config", "run", "user", "machine"}) {
    std::filesystem::create_directories(sandbox.Native(folder));
  }
  ::chmod(sandbox.Native("run").c_str(), 0700);
  // The killed instances leave their synchronization block behind: a scope
  // of this run alone keeps a later run (a repeat, a reused process id)
  // from meeting it.
  const std::string scope = "first-window-" + sandbox.Root().filename().string();
  const std::vector<std::string> environment = {
      "HOME=" + sandbox.Native("home").string(),
      "XDG_DATA_HOME=" + sandbox.Native("data").string(),
      "XDG_CONFIG_HOME=" + sandbox.Native("config").string(),
      "XDG_RUNTIME_DIR=" + sandbox.Native("run").string(),
      std::string(platform::kRegistryUserDirVariable) + "=" + sandbox.Native("user").string(),
      std::string(platform::kRegistryMachineDirVariable) + "=" + sandbox.Native("machine").string(),
      "DISPLAY=" + display.GetName(),
      std::string("SG_SYNCHRONIZER_SCOPE=") + scope,
  };
  ASSERT_EQ(RunTool(SG_WRITE_SAMPLE_UNIT, {}, environment), 0);
  ASSERT_EQ(RunTool(SG_BUILD_SAMPLE_LIBRARY, {"--source", sandbox.Native("source").string()}, environment), 0);

  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView view(display.GetName());
  ASSERT_TRUE(view.IsConnected());
  // Once the instances are gone, a round trip to the server, so that their
  // windows are gone too before the display is another test's.
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;
  // Once the instances are killed, the blocks of this run's scope go too.
  struct SRemoveScopeBlocks {
    std::string suffix;
    ~SRemoveScopeBlocks() {
      std::error_code error;
      std::vector<std::filesystem::path> blocks;
      for (std::filesystem::directory_iterator entry("/dev/shm", error), end; !error && entry != end;
           entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() > suffix.size() && name.ends_with(suffix)) blocks.push_back(entry->path());
      }
      for (const std::filesystem::path& block : blocks) std::filesystem::remove(block, error);
    }
  } removeScopeBlocks{"-" + scope};
  CInstance first(environment);
  ASSERT_TRUE(first.Started());
  std::optional<STopLevel> firstWindow;
  ASSERT_TRUE(WaitFor([&] {
    if (first.Ended()) return true;
    firstWindow = first.Open() ? view.WorkbenchWindow(first.Pid()) : std::nullopt;
    return firstWindow.has_value();
  }));
  ASSERT_TRUE(firstWindow.has_value()) << "the first instance ended before its workbench window showed";

  CInstance second(environment);
  ASSERT_TRUE(second.Started());
  std::optional<STopLevel> secondWindow;
  ASSERT_TRUE(WaitFor([&] {
    if (second.Ended()) return true;
    secondWindow = second.Open() ? view.WorkbenchWindow(second.Pid()) : std::nullopt;
    return secondWindow.has_value();
  }));
  ASSERT_TRUE(secondWindow.has_value()) << "the second instance ended before its workbench window showed";
  std::cout << testsupport::SaveSurface("first-window-two-instances", platform::ReadDisplayedScreen()) << "\n";
  EXPECT_EQ(secondWindow->x, firstWindow->x + 25);
  EXPECT_EQ(secondWindow->y, firstWindow->y + 25);
  EXPECT_EQ(secondWindow->width, firstWindow->width);
  // Both show the program's window icon of its resources: one picture of
  // 32 × 32, the blue cover in its middle.
  // The instance sets both once its window is open; the server may answer
  // this view before it has taken the instance's last requests.
  for (const STopLevel* window : {&*firstWindow, &*secondWindow}) {
    std::vector<uint32_t> icon;
    EXPECT_TRUE(WaitFor([&] {
      icon = view.Icon(window->id);
      return icon.size() == 2u + 32u * 32u && view.HasProperty(window->id, "XdndAware");
    }));
    ASSERT_EQ(icon.size(), 2u + 32u * 32u);
    EXPECT_EQ(icon[0], 32u);
    EXPECT_EQ(icon[1], 32u);
    EXPECT_EQ(icon[2 + 12 * 32 + 16], 0xFF1F3A70u);
    // A favorites file may be dropped on it from a file manager.
    EXPECT_TRUE(view.HasProperty(window->id, "XdndAware"));
  }
}


// The favorites file of the library's topic LIGHT (id 2, after Genesis),
// which start-up opens behind Genesis, in the library's language (0), or
// in another language.
std::string FavoriteOfLight(uint16_t language) {
  launcherwriters::SFavoriteFile favorite;
  favorite.language = language;
  favorite.documentId = 2;
  favorite.start = 0xFFFFFFFF;  // no place within the document
  return launcherwriters::FavoriteFileBytes(favorite);
}

constexpr uint32_t kKeySymbolControl = 0xFFE3;
constexpr uint32_t kKeySymbolA = 0x61;
constexpr uint32_t kKeySymbolC = 0x63;

// The box around the pixels drawn in a link's teal (smoothed glyph edges
// blend it with the ground: equal green and blue well above red); none
// when there are none.
std::optional<platform::Rect> TealBounds(const platform::Image& image) {
  std::optional<platform::Rect> bounds;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      const int red = static_cast<int>((pixel >> 16) & 0xFF);
      const int green = static_cast<int>((pixel >> 8) & 0xFF);
      const int blue = static_cast<int>(pixel & 0xFF);
      if (green - red < 40 || std::abs(green - blue) > 8) continue;
      const auto px = static_cast<int32_t>(x);
      const auto py = static_cast<int32_t>(y);
      if (!bounds) {
        bounds = platform::Rect{px, py, px + 1, py + 1};
        continue;
      }
      bounds->left = std::min(bounds->left, px);
      bounds->top = std::min(bounds->top, py);
      bounds->right = std::max(bounds->right, px + 1);
      bounds->bottom = std::max(bounds->bottom, py + 1);
    }
  }
  return bounds;
}

// The display's clipboard as UTF-8 text, as another program pastes it.
std::string Paste(const std::string& display) {
  const std::string command =
      "DISPLAY='" + display + "' timeout 20 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null";
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r"); pipe != nullptr) {
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, read);
    ::pclose(pipe);
  }
  return text;
}

// The variable set for the test process while it lives, then restored.
class CVariable {
 public:
  CVariable(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name); old != nullptr) m_old = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~CVariable() {
    if (m_old) {
      ::setenv(m_name, m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }
  CVariable(const CVariable&) = delete;
  CVariable& operator=(const CVariable&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(QuillanFirstWindow, AHandedOverFavoriteOpensInTheRunningInstance) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";

  testenvironment::CTemporaryFolder sandbox;
  sandbox.Put("source/KJV.txt", kBible);
  sandbox.Put("source/Nave.txt", kTopics);
  sandbox.Put("a.sgfav", FavoriteOfLight(0));
  sandbox.Put("other/a.sgfav", FavoriteOfLight(1));
  for (const char* folder : {"home", "data", "config", "run", "user", "machine"}) {
    std::filesystem::create_directories(sandbox.Native(folder));
  }
  ::chmod(sandbox.Native("run").c_str(), 0700);
  const std::string scope = "handover-" + sandbox.Root().filename().string();
  const std::vector<std::string> environment = {
      "HOME=" + sandbox.Native("home").string(),
      "XDG_DATA_HOME=" + sandbox.Native("data").string(),
      "XDG_CONFIG_HOME=" + sandbox.Native("config").string(),
      "XDG_RUNTIME_DIR=" + sandbox.Native("run").string(),
      std::string(platform::kRegistryUserDirVariable) + "=" + sandbox.Native("user").string(),
      std::string(platform::kRegistryMachineDirVariable) + "=" + sandbox.Native("machine").string(),
      "DISPLAY=" + display.GetName(),
      std::string("SG_SYNCHRONIZER_SCOPE=") + scope,
      // Opening the favorite under the sanitizers on a loaded machine may
      // take longer than a user's launcher waits, which would then start
      // another instance.
      "SG_HANDOVER_ANSWER_WAIT_MS=120000",
  };
  ASSERT_EQ(RunTool(SG_WRITE_SAMPLE_UNIT, {}, environment), 0);
  ASSERT_EQ(RunTool(SG_BUILD_SAMPLE_LIBRARY, {"--source", sandbox.Native("source").string()}, environment), 0);
  // The launcher finds the program through the installation's record.
  ASSERT_EQ(RunTool(SG_REGISTER_INSTALLATION, {std::filesystem::path(SG_QUILLAN_PROGRAM).parent_path().string()},
                    environment),
            0);

  ASSERT_TRUE(display.Open()) << display.GetName();
  COutsideView view(display.GetName());
  ASSERT_TRUE(view.IsConnected());
  struct SSyncWhenGone {
    ~SSyncWhenGone() { platform::SyncDisplay(); }
  } syncWhenGone;
  struct SRemoveScopeBlocks {
    std::string suffix;
    ~SRemoveScopeBlocks() {
      std::error_code error;
      std::vector<std::filesystem::path> blocks;
      for (std::filesystem::directory_iterator entry("/dev/shm", error), end; !error && entry != end;
           entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() > suffix.size() && name.ends_with(suffix)) blocks.push_back(entry->path());
      }
      for (const std::filesystem::path& block : blocks) std::filesystem::remove(block, error);
    }
  } removeScopeBlocks{"-" + scope};
  CInstance instance(environment);
  ASSERT_TRUE(instance.Started());
  std::optional<STopLevel> window;
  ASSERT_TRUE(WaitFor([&] {
    if (instance.Ended()) return true;
    window = instance.Open() ? view.WorkbenchWindow(instance.Pid()) : std::nullopt;
    return window.has_value();
  }));
  ASSERT_TRUE(window.has_value()) << "the instance ended before its workbench window showed";

  // The launcher hands the favorite over: it ends at once, with success,
  // and the running window shows the document, titled after it.
  EXPECT_EQ(RunTool(SG_TESSARY, {sandbox.Native("a.sgfav").string()}, environment), 0);
  const std::string expected = std::string("LIGHT - ") + kTitle;
  EXPECT_TRUE(WaitFor([&] {
    window = view.WorkbenchWindow(instance.Pid());
    return instance.Ended() || (window.has_value() && window->name == expected);
  }));
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(window->name, expected);
  std::cout << testsupport::SaveSurface("handover-favorite-opened", platform::ReadDisplayedScreen()) << "\n";

  // The topic's citation is a link, drawn in teal: a click on it shows its
  // place in the document editor, which titles the window after it.
  // The link is where two looks in a row find it, once the window is laid
  // out.
  std::optional<platform::Rect> link;
  ASSERT_TRUE(WaitFor([&] {
    const std::optional<platform::Rect> seen = TealBounds(view.Pixels(window->id));
    const bool settled = seen.has_value() && link.has_value() && seen->left == link->left &&
                         seen->top == link->top && seen->right == link->right && seen->bottom == link->bottom;
    link = seen;
    return instance.Ended() || settled;
  }));
  ASSERT_TRUE(link.has_value()) << testsupport::SaveSurface("link-not-seen", view.Pixels(window->id));
  if (!platform::SynthesizePointerMove(window->x + (link->left + link->right) / 2,
                                       window->y + (link->top + link->bottom) / 2)) {
    GTEST_SKIP() << "no input extension";
  }
  platform::SynthesizeButton(1, true);
  platform::SynthesizeButton(1, false);
  platform::SyncDisplay();
  EXPECT_TRUE(WaitFor([&] {
    window = view.WorkbenchWindow(instance.Pid());
    return instance.Ended() || (window.has_value() && window->name != expected);
  }));
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(window->name, std::string("Genesis - ") + kTitle);
  std::cout << testsupport::SaveSurface("link-followed", platform::ReadDisplayedScreen()) << "\n";

  // A click into the book's text (where the link was), then Ctrl+A and
  // Ctrl+C put the book's text on the display's clipboard, where other
  // programs read it as UTF-8.
  if (std::system("command -v xclip >/dev/null 2>&1") == 0) {
    // The research area may take the focus back while the editor opens;
    // the keys are typed again after another click until they reach the
    // text. All attempts together look as often as WaitFor does.
    std::string pasted;
    bool copied = false;
    for (int attempt = 0; attempt < 60 && !copied && !instance.Ended(); ++attempt) {
      platform::SynthesizeButton(1, true);
      platform::SynthesizeButton(1, false);
      // Ctrl stays down until the copy is seen, as a user's slower hands
      // hold it: the program may read all of a fast chord at once.
      platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(kKeySymbolControl), true);
      for (const uint32_t letter : {kKeySymbolA, kKeySymbolC}) {
        platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(letter), true);
        platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(letter), false);
      }
      platform::SyncDisplay();
      for (int look = 0; look < 20 && !copied; ++look) {
        pasted = Paste(display.GetName());
        copied = pasted.find("In the beginning God created") != std::string::npos;
        if (!copied) platform::MsgWaitForMultipleObjectsEx({}, 100, platform::kQsAllPostMessage, 0);
      }
      platform::SynthesizeKey(platform::KeyCodeOfKeySymbol(kKeySymbolControl), false);
      platform::SyncDisplay();
    }
    EXPECT_TRUE(copied) << pasted;
    EXPECT_NE(pasted.find("And the earth was without form"), std::string::npos) << pasted;
  }
  // Away again, off the window, so that no tool tip covers it.
  platform::SynthesizePointerMove(1900, 1060);
  platform::SyncDisplay();

  // Handed over directly, as the launcher does: the library's favorite is
  // answered as executed, another language's as refused (the launcher
  // would then start a new instance), which the running one reports in its
  // info bar.
  const CVariable runtime("XDG_RUNTIME_DIR", sandbox.Native("run").string());
  const CVariable answerWait("SG_HANDOVER_ANSWER_WAIT_MS", "120000");
  std::vector<SMainProgramWindow> programs;
  ASSERT_EQ(FindMainProgramWindows(platform::FromUtf8(SG_QUILLAN_PROGRAM), programs), 1U);
  EXPECT_TRUE(SendOpenCommandToWindow(programs[0], MakeOpenCommand(platform::FromUtf8(sandbox.Native("a.sgfav").string()))));
  EXPECT_FALSE(SendOpenCommandToWindow(
      programs[0], MakeOpenCommand(platform::FromUtf8(sandbox.Native("other/a.sgfav").string()))));
  // The bar opens when the program's loop runs again, a band of the
  // tooltips' pale yellow below the editor.
  const auto infoBarPixels = [&] {
    const platform::Image image = view.Pixels(window->id);
    size_t pale = 0;
    for (const uint32_t pixel : image.pixels) {
      const uint32_t red = (pixel >> 16) & 0xFF;
      const uint32_t green = (pixel >> 8) & 0xFF;
      const uint32_t blue = pixel & 0xFF;
      pale += red >= 0xF0 && green >= 0xF0 && blue >= 0xC0 && blue + 0x10 <= green;
    }
    return pale;
  };
  EXPECT_TRUE(WaitFor([&] { return instance.Ended() || infoBarPixels() >= 2000; }));
  EXPECT_GE(infoBarPixels(), 2000U);
  std::cout << testsupport::SaveSurface("handover-favorite-refused", platform::ReadDisplayedScreen()) << "\n";
}

}  // namespace
}  // namespace first_window_test
