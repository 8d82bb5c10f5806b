// The finished program tried as a new user tries it, on the test display:
// a user of its own (home, data, configuration and runtime folders,
// registry, synchronization scope), the sample unit, and a library that the
// sample tools build from the installed Bible modules and reference works
// (King James Version, World English Bible, Reina-Valera 1909, Nave's
// Topical Bible, Matthew Henry's Concise Commentary; the texts cut to five
// books and two topics, so that the build takes seconds), the features
// file switching "readSelectionToAudioFile" on, and a PDF file as the
// default printer (the machine's print server is never asked).
//
// The test looks at the program from outside, as the user does: it finds
// the workbench window among the screen's top-level windows by process id,
// reads its title and pixels, and types and clicks with the server's
// keyboard and pointer. Places on the screen are found in the window's own
// pixels (the white search field, the selection's blue, the links' colour)
// or relative to them. Every step saves a picture of the window. Waits are
// on conditions, each with a limit that only a hang reaches.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "childprocess/childprogram.h"
#include "featuresfile.h"
#include "guiwindow/testdisplay.h"
#include "launcherwriters/launcherwriters.h"
#include "platform/graphics/image.h"
#include "platform/graphics/printer.h"
#include "platform/system/registry.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "programdriver/programdriver.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"

namespace finished_program_test {
namespace {

namespace fs = std::filesystem;

// The workbench window's title: the shown editor's name, then this.
constexpr char kTitle[] = " - Sorrelgate Library";
// The ground of a selected row in a list that has the focus.
constexpr uint32_t kSelectionGround = 0x0A246A;
// The ground of a search hit marked in a document.
constexpr uint32_t kSearchHitGround = 0x00FFFF;

// Key symbols.
constexpr uint32_t kReturn = 0xFF0D;
constexpr uint32_t kShift = 0xFFE1;
constexpr uint32_t kControl = 0xFFE3;
constexpr uint32_t kEscape = 0xFF1B;
constexpr uint32_t kMenu = 0xFF67;
constexpr uint32_t kHome = 0xFF50;

// Runs this thread's messages until the condition holds; false when it
// still fails after three minutes (a hang, not a measure: the program runs
// under the sanitizers on a loaded machine).
bool WaitFor(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  platform::Message message;
  while (std::chrono::steady_clock::now() < limit) {
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
    if (done()) return true;
    platform::MsgWaitForMultipleObjectsEx({}, 100, platform::kQsAllPostMessage, 0);
  }
  return done();
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Exports an installed module's text as the exporter writes it
// ("$$$key" lines, each followed by the record's text), keeping the
// records whose key passes; false when nothing was kept (the module or the
// exporter is missing).
bool ExportModule(const std::string& module, const fs::path& target,
                  const std::function<bool(const std::string&)>& keep,
                  const std::string& modulesFolder = {}) {
  const std::string command =
      (modulesFolder.empty() ? std::string() : "SWORD_PATH='" + modulesFolder + "' ") + "mod2imp " +
      module + " 2>/dev/null";
  FILE* in = ::popen(command.c_str(), "r");
  if (in == nullptr) return false;
  std::ofstream out(target, std::ios::binary);
  char* line = nullptr;
  size_t capacity = 0;
  bool kept = false;
  bool keeping = false;
  ssize_t length = 0;
  while ((length = ::getline(&line, &capacity, in)) > 0) {
    std::string text(line, static_cast<size_t>(length));
    if (text.rfind("$$$", 0) == 0) {
      std::string key = text.substr(3);
      while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
      keeping = keep(key);
      kept = kept || keeping;
    }
    if (keeping) out << text;
  }
  std::free(line);
  ::pclose(in);
  return kept;
}

// A running Quillan. Its report is read on a thread of its own, so that no
// wait on it outlasts the test's limits; killed if the test ends first.
class CInstance {
 public:
  CInstance(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
      : m_program(SG_QUILLAN_PROGRAM, arguments, environment) {
    if (!m_program.Started()) return;
    m_reader = std::thread([this] {
      while (!m_program.AtEnd()) {
        const std::string line = m_program.ReadLine();
        const std::lock_guard<std::mutex> guard(m_lock);
        m_report += line + "\n";
      }
      m_ended = true;
    });
  }
  ~CInstance() {
    if (!m_program.Started() || m_waited) return;
    ::kill(m_program.Pid(), SIGKILL);
    m_reader.join();
    m_program.Wait();
  }
  CInstance(const CInstance&) = delete;
  CInstance& operator=(const CInstance&) = delete;

  bool Started() const { return m_program.Started(); }
  uint32_t Pid() const { return static_cast<uint32_t>(m_program.Pid()); }
  bool Ended() const { return m_ended; }
  bool Said(const std::string& text) {
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_report.find(text) != std::string::npos;
  }
  std::string Report() {
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_report;
  }
  // Once it ended: its exit code.
  int ExitCode() {
    m_reader.join();
    m_waited = true;
    return m_program.Wait();
  }

 private:
  childprocess::ChildProgram m_program;
  std::thread m_reader;
  std::mutex m_lock;
  std::string m_report;
  std::atomic<bool> m_ended{false};
  bool m_waited = false;
};

struct STopLevel {
  xcb_window_t id = XCB_NONE;
  std::string name;
  int32_t x = 0;
  int32_t y = 0;
};

// The server as another client sees it: the program driver's view, which
// finds the program's windows inside a window manager's frames.
class COutsideView {
 public:
  explicit COutsideView(const std::string& display) : m_view(display) {}

  bool IsConnected() const { return m_view.IsConnected(); }

  // The process's viewable workbench window.
  std::optional<STopLevel> WorkbenchWindow(uint32_t pid) {
    for (const programdriver::STopLevel& each : m_view.WindowsOf(pid)) {
      if (each.name.ends_with(kTitle)) return STopLevel{each.id, each.name, each.x, each.y};
    }
    return std::nullopt;
  }

  // The process's viewable top-level windows other than `except` (its
  // dialogs and pop-up menus).
  std::vector<xcb_window_t> OtherWindows(uint32_t pid, xcb_window_t except) {
    std::vector<xcb_window_t> found;
    for (const programdriver::STopLevel& each : m_view.WindowsOf(pid)) {
      if (each.id != except) found.push_back(each.id);
    }
    return found;
  }

  // A window's place on the screen and its size.
  struct SPlace {
    STopLevel window;
    uint32_t width = 0;
    uint32_t height = 0;
  };
  std::optional<SPlace> Place(xcb_window_t window) {
    for (const programdriver::STopLevel& each : m_view.Viewable()) {
      if (each.id == window)
        return SPlace{STopLevel{each.id, each.name, each.x, each.y}, each.width, each.height};
    }
    return std::nullopt;
  }

  platform::Image Pixels(xcb_window_t window) { return m_view.Pixels(window); }

  // Asks the window to close, as a window manager's close button does.
  void AskToClose(xcb_window_t window) { m_view.AskToClose(window); }

 private:
  programdriver::COutsideView m_view;
};

uint32_t Rgb(const platform::Image& image, uint32_t x, uint32_t y) {
  return image.At(x, y) & 0xFFFFFF;
}
bool IsWhite(const platform::Image& image, uint32_t x, uint32_t y) {
  return Rgb(image, x, y) == 0xFFFFFF;
}
bool IsDark(const platform::Image& image, uint32_t x, uint32_t y) {
  const uint32_t pixel = Rgb(image, x, y);
  return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 200;
}
// A window painted with text: some dark pixels.
bool HasText(const platform::Image& image) {
  size_t ink = 0;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) ink += IsDark(image, x, y) ? 1 : 0;
  }
  return ink > 100;
}
// The links' colour (a dark cyan) and its lighter edges.
bool IsLink(const platform::Image& image, uint32_t x, uint32_t y) {
  const uint32_t pixel = Rgb(image, x, y);
  const int32_t red = static_cast<int32_t>((pixel >> 16) & 0xFF);
  const int32_t green = static_cast<int32_t>((pixel >> 8) & 0xFF);
  const int32_t blue = static_cast<int32_t>(pixel & 0xFF);
  return green > 80 && blue > 80 && red + 60 < green && std::abs(green - blue) < 30;
}

// The research area's search field: the first row from the top whose
// widest white run, in the window's left half, is at least 250 pixels
// wide and ends on either side before that half does, below a row that is
// not white there (the menu bar and the pane's caption are grey; a window
// not painted yet is white all over). Its ends and the row 4 pixels below
// that first row (inside the field).
struct SField {
  uint32_t left = 0;
  uint32_t right = 0;
  uint32_t y = 0;
};

std::optional<SField> FindSearchField(const platform::Image& image) {
  for (uint32_t y = 0; y < image.height / 3; ++y) {
    SField best;
    for (uint32_t x = 0; x < image.width / 2;) {
      uint32_t end = x;
      while (end < image.width / 2 && IsWhite(image, end, y)) ++end;
      if (end - x > best.right - best.left) {
        best.left = x;
        best.right = end;
      }
      x = end + 1;
    }
    if (best.right - best.left >= 250 && best.left > 0 && best.right + 20 < image.width / 2 &&
        y > 0 && !IsWhite(image, (best.left + best.right) / 2, y - 1)) {
      best.y = y + 4;
      return best;
    }
  }
  return std::nullopt;
}

// The middle of the first row of the left pane, below the search field
// and the groups control, filled with the focused selection's ground
// across the field's width (the groups control's focus frame is of that
// colour too, but a line, not a filled row).
std::optional<uint32_t> FindSelectedRow(
    const platform::Image& image, const SField& field,
    const std::function<bool(uint32_t pixel)>& isGround = [](uint32_t pixel) {
      return pixel == kSelectionGround;
    }) {
  const auto filled = [&](uint32_t y) {
    uint32_t ground = 0;
    for (uint32_t x = field.left + 20; x < field.left + 200 && x < image.width; ++x) {
      ground += isGround(Rgb(image, x, y)) ? 1 : 0;
    }
    return ground >= 120;
  };
  uint32_t run = 0;
  for (uint32_t y = field.y + 60; y + 40 < image.height; ++y) {
    run = filled(y) ? run + 1 : 0;
    if (run == 6) return y + 3;
  }
  return std::nullopt;
}

// Dark pixels in a band of the left pane.
size_t InkInPane(const platform::Image& image, const SField& field, uint32_t top, uint32_t bottom) {
  size_t ink = 0;
  for (uint32_t y = top; y < bottom && y < image.height; ++y) {
    for (uint32_t x = field.left; x < field.right && x < image.width; ++x)
      ink += IsDark(image, x, y) ? 1 : 0;
  }
  return ink;
}

// The middle rows of the first lines of text in the document right of the
// pane, top first, and the document's left edge.
std::vector<uint32_t> FindTextLines(const platform::Image& image, uint32_t left, uint32_t top,
                                    size_t lines) {
  std::vector<uint32_t> found;
  bool inLine = false;
  uint32_t lineTop = 0;
  for (uint32_t y = top; y + 40 < image.height && found.size() < lines; ++y) {
    bool any = false;
    for (uint32_t x = left; x + 40 < image.width && !any; ++x) any = IsDark(image, x, y);
    if (any && !inLine) lineTop = y;
    if (!any && inLine) found.push_back((lineTop + y) / 2);
    inLine = any;
  }
  return found;
}

// The first link between the columns left and right from the row top
// down: its middle row and a point a few pixels inside its first column.
std::optional<std::pair<uint32_t, uint32_t>> FindFirstLink(const platform::Image& image,
                                                           uint32_t left, uint32_t right,
                                                           uint32_t top) {
  for (uint32_t y = top; y + 40 < image.height; ++y) {
    uint32_t count = 0;
    uint32_t first = 0;
    for (uint32_t x = left; x < right && x + 30 < image.width; ++x) {
      if (!IsLink(image, x, y)) continue;
      if (count++ == 0) first = x;
    }
    if (count >= 4) return std::make_pair(first + 3, y + 2);
  }
  return std::nullopt;
}

// Input as a user makes it, through the server's test extension.
bool Key(uint32_t symbol, bool down) {
  const uint32_t code = platform::KeyCodeOfKeySymbol(symbol);
  return code != 0 && platform::SynthesizeKey(code, down);
}
bool Press(const std::vector<uint32_t>& modifiers, uint32_t symbol) {
  bool done = true;
  for (const uint32_t modifier : modifiers) done = Key(modifier, true) && done;
  done = Key(symbol, true) && done;
  done = Key(symbol, false) && done;
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) done = Key(*it, false) && done;
  platform::SyncDisplay();
  return done;
}
bool Type(const std::string& text) {
  bool done = true;
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z') {
      done = Press({kShift}, static_cast<uint32_t>(c - 'A' + 'a')) && done;
    } else {
      done = Press({}, static_cast<uint32_t>(static_cast<unsigned char>(c))) && done;
    }
  }
  return done;
}
bool ClickAt(const STopLevel& window, uint32_t x, uint32_t y, int times = 1) {
  if (!platform::SynthesizePointerMove(window.x + static_cast<int32_t>(x),
                                       window.y + static_cast<int32_t>(y))) {
    return false;
  }
  for (int i = 0; i < times; ++i) {
    platform::SynthesizeButton(1, true);
    platform::SynthesizeButton(1, false);
  }
  platform::SyncDisplay();
  return true;
}

std::vector<fs::path> FilesEndingWith(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->is_regular_file() && entry->path().extension() == extension)
      found.push_back(entry->path());
  }
  return found;
}

// The user, the unit, the library, the features file and the default
// printer of a new user; the display is taken once all is built.
class FinishedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!m_display.IsNamed()) GTEST_SKIP() << "no test display";
    if (!OnPath("mod2imp")) GTEST_SKIP() << "the module exporter (mod2imp) is not installed";
    for (const char* folder :
         {"home", "data", "config", "run", "user", "machine", "source", "sword/mods.d", "out"}) {
      fs::create_directories(m_sandbox.Native(folder));
    }
    ::chmod(m_sandbox.Native("run").c_str(), 0700);
    m_scope = "finished-program-" + m_sandbox.Root().filename().string();
    m_environment = {
        "HOME=" + m_sandbox.Native("home").string(),
        "XDG_DATA_HOME=" + m_sandbox.Native("data").string(),
        "XDG_CONFIG_HOME=" + m_sandbox.Native("config").string(),
        "XDG_RUNTIME_DIR=" + m_sandbox.Native("run").string(),
        std::string(platform::kRegistryUserDirVariable) + "=" + m_sandbox.Native("user").string(),
        std::string(platform::kRegistryMachineDirVariable) + "=" +
            m_sandbox.Native("machine").string(),
        "DISPLAY=" + m_display.GetName(),
        "SG_SYNCHRONIZER_SCOPE=" + m_scope,
        // A file printer is the default; the print server, were one asked,
        // is one that is not there.
        std::string(platform::kDefaultPrinterVariable) + "=file:" + PrintedFile().string(),
        "CUPS_SERVER=" + m_sandbox.Native("run/no-print-server").string(),
        // Sound goes nowhere.
        "SG_WAVE_OUT=null",
        // Opening a favorite under the sanitizers on a loaded machine may
        // take longer than a user's launcher waits.
        "SG_HANDOVER_ANSWER_WAIT_MS=120000",
    };

    // The Bibles, the topics FAITH and LOVE, and the commentary on the five
    // books (Philemon 1:5 holds every word of the search, "and" among them;
    // the ranked search covers the Bibles and the reference works, as the
    // publication list shows both). The commentary's configuration names a driver of another
    // layout than its data's: it is exported through a copy that names the
    // data's own (as scripts/run does).
    const auto books = [](const std::string& key) {
      for (const char* book : {"II Samuel ", "Galatians ", "Philemon ", "Hebrews ", "I John "}) {
        if (key.rfind(book, 0) == 0) return true;
      }
      return false;
    };
    const fs::path source = m_sandbox.Native("source");
    for (const auto& [module, file] :
         {std::pair{"engKJV2006eb", "KJV.txt"}, std::pair{"engWEB2015eb", "WEB.txt"},
          std::pair{"spaRV1909eb", "RV.txt"}}) {
      if (!ExportModule(module, source / file, books))
        GTEST_SKIP() << "the Bible module " << module << " is not installed";
    }
    if (!ExportModule("Nave", source / "Nave.txt",
                      [](const std::string& key) { return key == "FAITH" || key == "LOVE"; })) {
      GTEST_SKIP() << "Nave's Topical Bible (module Nave) is not installed";
    }
    std::ifstream commentaryConfiguration("/usr/share/sword/mods.d/mhcc.conf");
    if (!commentaryConfiguration) GTEST_SKIP() << "the commentary module (MHCC) is not installed";
    {
      std::ofstream copy(m_sandbox.Native("sword/mods.d/mhcc.conf"));
      for (std::string line; std::getline(commentaryConfiguration, line);) {
        copy << (line.rfind("ModDrv=", 0) == 0 ? std::string("ModDrv=zCom") : line) << "\n";
      }
    }
    std::error_code linked;
    fs::create_directory_symlink("/usr/share/sword/modules", m_sandbox.Native("sword/modules"),
                                 linked);
    ASSERT_FALSE(linked) << linked.message();
    ASSERT_TRUE(
        ExportModule("MHCC", source / "MHCC.txt", books, m_sandbox.Native("sword").string()));

    ASSERT_EQ(RunTool(SG_WRITE_SAMPLE_UNIT, {}), 0);
    ASSERT_EQ(RunTool(SG_BUILD_SAMPLE_LIBRARY, {"--source", source.string(), "--partial"}), 0);
    // The launcher finds the program through the installation's record.
    ASSERT_EQ(
        RunTool(SG_REGISTER_INSTALLATION, {fs::path(SG_QUILLAN_PROGRAM).parent_path().string()}),
        0);
    m_sandbox.Put(
        "features.fenkxml",
        FeaturesFile(
            u"<FeaturesConfig><Feature name=\"readSelectionToAudioFile\" available=\"true\"/>"
            u"</FeaturesConfig>"));

    // The display is taken (and every other display test waits) only now.
    ASSERT_TRUE(m_display.Open()) << m_display.GetName();
    m_view = std::make_unique<COutsideView>(m_display.GetName());
    ASSERT_TRUE(m_view->IsConnected());
  }

  void TearDown() override {
    // Once the instance is gone, a round trip to the server, so that its
    // windows are gone too before the display is another test's; the
    // synchronization blocks of this run's scope go too.
    m_instance.reset();
    if (m_view != nullptr) platform::SyncDisplay();
    const std::string suffix = "-" + m_scope;
    std::error_code error;
    std::vector<fs::path> blocks;
    for (fs::directory_iterator entry("/dev/shm", error), end; !error && entry != end;
         entry.increment(error)) {
      const std::string name = entry->path().filename().string();
      if (name.size() > suffix.size() && name.ends_with(suffix)) blocks.push_back(entry->path());
    }
    for (const fs::path& block : blocks) fs::remove(block, error);
  }

  // A tool run to its end; its exit code (a launcher that starts a program
  // holding its output open is no end: the wait has a limit).
  int RunTool(const std::string& program, const std::vector<std::string>& arguments) {
    programdriver::CProgram tool(program, arguments, m_environment);
    if (!tool.Started()) return -1;
    return tool.Wait(std::chrono::minutes(10));
  }

  // The program started and the first three verses of its first document
  // (the first Bible's 2 Samuel) selected as a user selects them.
  void SelectFirstVerses(std::optional<STopLevel>& window) {
    Start();
    SField field;
    window = WaitForMainWindow(field);
    ASSERT_TRUE(window.has_value()) << "no workbench window with the publication list:\n"
                                    << m_instance->Report();
    // The first documents: the first Bible's first book, 2 Samuel.
    const std::string book = "2 Samuel" + std::string(kTitle);
    ASSERT_EQ(window->name, book);
    // Its first three verses selected (verse 2 takes two lines): a click
    // before the first line, Shift and a click past the fourth line's end,
    // as a user selects. The lines are
    // looked for from the search field's row down: above it is the editor's
    // tool bar, whose buttons are dark too, and a click there opens a
    // button's menu instead of placing the caret.
    const uint32_t left = field.right + 80;
    std::vector<uint32_t> lines;
    uint32_t width = 0;
    ASSERT_TRUE(WaitFor([&] {
      const platform::Image pixels = m_view->Pixels(window->id);
      width = pixels.width;
      lines = FindTextLines(pixels, left, field.y, 4);
      return m_instance->Ended() || lines.size() == 4;
    }));
    ASSERT_EQ(lines.size(), 4u) << Picture(*window, "6-no-verses");
    ASSERT_TRUE(ClickAt(*window, left, lines[0]));
    ASSERT_TRUE(Key(kShift, true));
    ASSERT_TRUE(ClickAt(*window, width - 60, lines[3]));
    ASSERT_TRUE(Key(kShift, false));
    platform::SyncDisplay();
    Picture(*window, "6-verses-selected");
  }

  // Reading aloud switched on as the options dialog leaves it: the
  // application's preference "ReadAloudActivated" true in the user's
  // registry store, below the settings of the program's language ("X"),
  // the default settings set and the sample library.
  void SwitchReadingAloudOn() {
    const char* previous = std::getenv(platform::kRegistryUserDirVariable);
    const std::string restore = previous != nullptr ? previous : "";
    ::setenv(platform::kRegistryUserDirVariable, m_sandbox.Native("user").c_str(), 1);
    platform::RegistryKey node;
    uint32_t error =
        platform::RegistryKey::Root(platform::kRegistryUser)
            .Create(
                u"SOFTWARE\\Sorrelgate\\FENK\\Sorrelgate Library 2011\\X\\_Default\\SAMPLE\\"
                u"Preferences\\SorrelgateLibrary",
                platform::kKeyAllAccess, node);
    const uint8_t on[4] = {1, 0, 0, 0};
    if (error == 0) error = node.SetValue(u"ReadAloudActivated", platform::kRegDword, on);
    if (previous != nullptr) {
      ::setenv(platform::kRegistryUserDirVariable, restore.c_str(), 1);
    } else {
      ::unsetenv(platform::kRegistryUserDirVariable);
    }
    ASSERT_EQ(error, 0u);
  }

  fs::path PrintedFile() const { return m_sandbox.Native("out/printed.pdf"); }
  fs::path Favorites() const { return m_sandbox.Native("data/Sorrelgate"); }

  // Starts the program with the features file, as a user's shortcut would.
  void Start() {
    m_instance = std::make_unique<CInstance>(
        std::vector<std::string>{"/Features", m_sandbox.Native("features.fenkxml").string()},
        m_environment);
    ASSERT_TRUE(m_instance->Started());
  }

  // The workbench window, once the program shows it with the research
  // area's search field and the publication list below it.
  std::optional<STopLevel> WaitForMainWindow(SField& field) {
    std::optional<STopLevel> window;
    WaitFor([&] {
      if (m_instance->Ended()) return true;
      if (!m_instance->Said("Showing ")) return false;
      window = m_view->WorkbenchWindow(m_instance->Pid());
      if (!window) return false;
      const platform::Image pixels = m_view->Pixels(window->id);
      const std::optional<SField> found = FindSearchField(pixels);
      if (!found) return false;
      field = *found;
      // The list's first row ("Bibles") below the groups and the header.
      return InkInPane(pixels, field, field.y + 100, field.y + 130) > 40;
    });
    return m_instance->Ended() ? std::nullopt : window;
  }

  // The window's title once it names another editor than `before`.
  std::string WaitForTitleOtherThan(const std::string& before) {
    std::string title = before;
    WaitFor([&] {
      const std::optional<STopLevel> window = m_view->WorkbenchWindow(m_instance->Pid());
      if (window) title = window->name;
      return m_instance->Ended() || title != before;
    });
    return title;
  }

  // Saves what the window shows and names the file in the test's output.
  std::string Picture(const STopLevel& window, const std::string& step) {
    const std::string path =
        testsupport::SaveSurface("finished-program-" + step, m_view->Pixels(window.id));
    std::cout << "step " << step << ": " << path << "\n";
    return path;
  }

  // The context menu asked for from the keyboard (the Menu key): pictured
  // with the whole screen once a window of the program shows text, then
  // closed with Escape; false when none showed or it stayed.
  bool KeyboardContextMenuShows(const STopLevel& window, const std::string& step) {
    if (!Press({}, kMenu)) return false;
    std::vector<xcb_window_t> menus;
    WaitFor([&] {
      menus = m_view->OtherWindows(m_instance->Pid(), window.id);
      return m_instance->Ended() || (!menus.empty() && HasText(m_view->Pixels(menus.front())));
    });
    std::cout << "step " << step << ": "
              << testsupport::SaveSurface("finished-program-" + step,
                                          platform::ReadDisplayedScreen())
              << "\n";
    if (menus.empty() || !Press({}, kEscape)) return false;
    const bool closed = WaitFor([&] {
      return m_instance->Ended() || m_view->OtherWindows(m_instance->Pid(), window.id).empty();
    });
    Picture(window, step + "-closed");
    return closed;
  }

  // A query typed into the search field (its text replaced) and Enter.
  bool SearchFor(const STopLevel& window, const SField& field, const std::string& query) {
    return ClickAt(window, field.left + 60, field.y) && Press({kControl}, 'a') && Type(query) &&
           Press({}, kReturn);
  }

  // The favorite of a library document as the launcher reads it: the
  // library's language and the document's number in the library.
  fs::path FavoriteOf(uint32_t documentId, const std::string& name) {
    launcherwriters::SFavoriteFile favorite;
    favorite.language = 0;
    favorite.documentId = documentId;
    favorite.start = 0xFFFFFFFF;  // no place within the document
    m_sandbox.Put(name, launcherwriters::FavoriteFileBytes(favorite));
    return m_sandbox.Native(name);
  }

  testsupport::CTestDisplay m_display{testsupport::Desktop::kWithWindowManager};
  testenvironment::CTemporaryFolder m_sandbox;
  std::string m_scope;
  std::vector<std::string> m_environment;
  std::unique_ptr<COutsideView> m_view;
  std::unique_ptr<CInstance> m_instance;
};

// The library numbers its documents from 1 in its publications' order:
// the three Bibles' five books each, then Nave's FAITH and LOVE.
constexpr uint32_t kFaithDocument = 16;

TEST_F(FinishedProgram, ANewUserSearchesKeepsAVerseAsAFavoriteAndCloses) {
  Start();
  // 1. The main window opens with the publication list.
  SField field;
  std::optional<STopLevel> window = WaitForMainWindow(field);
  ASSERT_TRUE(window.has_value()) << "no workbench window with the publication list:\n"
                                  << m_instance->Report();
  const std::string first = window->name;
  EXPECT_EQ(first, "2 Samuel" + std::string(kTitle));
  Picture(*window, "1-main-window");

  // 2. "faith AND love" typed into the search field and Enter: the
  // search-results group ("Suchergebnisse [n]", n > 0, on the picture) and
  // its ranked list, the first row selected.
  ASSERT_TRUE(SearchFor(*window, field, "faith AND love"));
  std::optional<uint32_t> row;
  platform::Image results;
  EXPECT_TRUE(WaitFor([&] {
    results = m_view->Pixels(window->id);
    row = FindSelectedRow(results, field);
    return m_instance->Ended() || row.has_value();
  }));
  // The picture the rows were found in.
  const std::string searched =
      testsupport::SaveSurface("finished-program-2-search-results", results);
  std::cout << "step 2-search-results: " << searched << "\n";
  ASSERT_TRUE(row.has_value()) << "no result row is selected after the search; " << searched;

  // 5. The verse shown kept as a favorite (Ctrl+D in the document), the
  // window moved to another document, then the favorite handed over by the
  // launcher: it ends with success (the running program answered 'T') and
  // the window shows the verse's book again.
  const platform::Image pixels = m_view->Pixels(window->id);
  const std::vector<fs::path> earlier = FilesEndingWith(Favorites(), ".sgfav");
  // A click in the document, then Ctrl+D; Control is held until the
  // favorite is there, so that however late the program reads the key, it
  // reads it with Control.
  ASSERT_TRUE(ClickAt(*window, field.right + 500, pixels.height / 2));
  ASSERT_TRUE(Key(kControl, true));
  ASSERT_TRUE(Press({}, 'd'));
  std::vector<fs::path> favorites;
  EXPECT_TRUE(WaitFor([&] {
    favorites = FilesEndingWith(Favorites(), ".sgfav");
    return m_instance->Ended() || favorites.size() > earlier.size();
  }));
  ASSERT_TRUE(Key(kControl, false));
  platform::SyncDisplay();
  Picture(*window, "5-favorite-added");
  ASSERT_EQ(favorites.size(), earlier.size() + 1) << m_instance->Report();
  EXPECT_EQ(RunTool(SG_TESSARY, {FavoriteOf(kFaithDocument, "faith.sgfav").string()}), 0);
  EXPECT_EQ(WaitForTitleOtherThan(first), "FAITH" + std::string(kTitle));
  Picture(*window, "5-topic-shown");
  EXPECT_EQ(RunTool(SG_TESSARY, {favorites.back().string()}), 0);
  EXPECT_EQ(WaitForTitleOtherThan("FAITH" + std::string(kTitle)), first);
  Picture(*window, "5-favorite-reopened");

  // 7. Closing the window ends the program with exit code 0.
  m_view->AskToClose(window->id);
  ASSERT_TRUE(WaitFor([&] { return m_instance->Ended(); })) << "the program did not end";
  EXPECT_EQ(m_instance->ExitCode(), 0) << m_instance->Report();
}

// 3. A hit of the search opened: its row in the ranked list opened (a
// double click) shows its document in the document editor, titled after
// it, with its hits marked; "+" typed then goes on to the next hit: the
// number on the ranked list's tool bar changes, the document stays.
TEST_F(FinishedProgram, AHitOfTheSearchOpensInTheDocumentEditor) {
  Start();
  SField field;
  std::optional<STopLevel> window = WaitForMainWindow(field);
  ASSERT_TRUE(window.has_value()) << "no workbench window with the publication list:\n"
                                  << m_instance->Report();
  const std::string first = window->name;
  ASSERT_TRUE(SearchFor(*window, field, "faith AND love"));
  std::optional<uint32_t> row;
  ASSERT_TRUE(WaitFor([&] {
    row = FindSelectedRow(m_view->Pixels(window->id), field);
    return m_instance->Ended() || row.has_value();
  })) << Picture(*window, "3-no-results");
  ASSERT_TRUE(ClickAt(*window, field.left + 100, *row, 2));
  const std::string title = WaitForTitleOtherThan(first);
  const std::string opened = Picture(*window, "3-hit-opened");
  ASSERT_NE(title, first) << "no hit opened in the document editor; " << opened << "\n"
                          << m_instance->Report();

  // The hits' ground in the document, right of the pane.
  const auto marks = [&](const platform::Image& image) {
    size_t marked = 0;
    for (uint32_t y = field.y; y + 40 < image.height; ++y) {
      for (uint32_t x = field.right + 40; x + 20 < image.width; ++x)
        marked += Rgb(image, x, y) == kSearchHitGround;
    }
    return marked;
  };
  platform::Image shown;
  EXPECT_TRUE(WaitFor([&] {
    shown = m_view->Pixels(window->id);
    return m_instance->Ended() || marks(shown) > 100;
  }));
  const std::string marked = testsupport::SaveSurface("finished-program-3-hits-marked", shown);
  std::cout << "step 3-hits-marked: " << marked << "\n";
  ASSERT_GT(marks(shown), 100u) << "no hit is marked in the document; " << marked;

  // The tool bar between the search field and the rows.
  const auto toolBar = [&](const platform::Image& image) {
    std::vector<uint32_t> band;
    for (uint32_t y = field.y + 8; y + 10 < *row; ++y) {
      for (uint32_t x = field.left; x < field.right; ++x) band.push_back(Rgb(image, x, y));
    }
    return band;
  };
  ASSERT_TRUE(Press({kShift}, '='));
  platform::Image next;
  EXPECT_TRUE(WaitFor([&] {
    next = m_view->Pixels(window->id);
    return m_instance->Ended() || toolBar(next) != toolBar(shown);
  }));
  const std::string moved = testsupport::SaveSurface("finished-program-3-next-hit", next);
  std::cout << "step 3-next-hit: " << moved << "\n";
  EXPECT_NE(toolBar(next), toolBar(shown)) << "the number did not move; " << moved;
  EXPECT_EQ(WaitForTitleOtherThan(""), title) << "the next hit is in the same document; " << moved;
  EXPECT_GT(marks(next), 100u) << moved;
}

// 4. A Bible citation in a topic of Nave's followed: FAITH's first link
// ("2Sa 22:31") shows the verse in the King James Version's 2 Samuel.
TEST_F(FinishedProgram, ABibleCitationInATopicShowsItsVerse) {
  Start();
  SField field;
  std::optional<STopLevel> window = WaitForMainWindow(field);
  ASSERT_TRUE(window.has_value()) << "no workbench window with the publication list:\n"
                                  << m_instance->Report();
  ASSERT_EQ(RunTool(SG_TESSARY, {FavoriteOf(kFaithDocument, "faith.sgfav").string()}), 0);
  const std::string topic = "FAITH" + std::string(kTitle);
  ASSERT_TRUE(WaitFor([&] {
    window = m_view->WorkbenchWindow(m_instance->Pid());
    return m_instance->Ended() || (window && window->name == topic);
  }));
  std::optional<std::pair<uint32_t, uint32_t>> link;
  EXPECT_TRUE(WaitFor([&] {
    // The document right of the pane.
    link = FindFirstLink(m_view->Pixels(window->id), field.right + 200, UINT32_MAX, field.y);
    return m_instance->Ended() || link.has_value();
  }));
  const std::string shown = Picture(*window, "4-topic");
  ASSERT_TRUE(link.has_value()) << "no link in the topic; " << shown;
  ASSERT_TRUE(ClickAt(*window, link->first, link->second));
  const std::string title = WaitForTitleOtherThan(topic);
  const std::string followed = Picture(*window, "4-citation-followed");
  EXPECT_EQ(title, "2 Samuel" + std::string(kTitle)) << followed << "\n" << m_instance->Report();
}

// The middle row of the first line of text in the left pane's browser: the
// first row below the search field that is white across the pane (the
// groups control and the tool bar above the browser are grey) starts the
// browser, whose first row with ink is in its first line.
std::optional<uint32_t> FindPaneText(const platform::Image& image, const SField& field) {
  const auto white = [&](uint32_t y) {
    for (uint32_t x = field.left + 10; x + 30 < field.right; ++x) {
      if (!IsWhite(image, x, y)) return false;
    }
    return true;
  };
  const auto inked = [&](uint32_t y) {
    for (uint32_t x = field.left + 10; x + 30 < field.right; ++x) {
      if (IsDark(image, x, y)) return true;
    }
    return false;
  };
  uint32_t y = field.y + 20;
  while (y + 40 < image.height && !white(y)) ++y;
  while (y + 40 < image.height && !inked(y)) ++y;
  if (y + 40 >= image.height) return std::nullopt;
  return y + 5;
}

// The first row below the search field with text of the colour across the
// left pane.
std::optional<uint32_t> FindPaneTextOfColour(const platform::Image& image, const SField& field,
                                             uint32_t colour) {
  for (uint32_t y = field.y + 20; y + 40 < image.height; ++y) {
    uint32_t ink = 0;
    for (uint32_t x = field.left + 10; x + 30 < field.right; ++x)
      ink += Rgb(image, x, y) == colour ? 1 : 0;
    if (ink >= 3) return y;
  }
  return std::nullopt;
}

// A Bible citation searched for: "Heb 11:1" and Enter show the
// Bible-citations document, the verse's text, in the pane, which has the
// focus; the pane's context menu opens from the keyboard at the caret;
// the citation's heading, a link, shows the verse in the document editor.
TEST_F(FinishedProgram, ASearchedBibleCitationShowsItsVerse) {
  Start();
  SField field;
  std::optional<STopLevel> window = WaitForMainWindow(field);
  ASSERT_TRUE(window.has_value()) << "no workbench window with the publication list:\n"
                                  << m_instance->Report();
  const size_t listInk = InkInPane(m_view->Pixels(window->id), field, field.y + 100, field.y + 400);
  // The colon shares its key with the semicolon: typed with Shift.
  ASSERT_TRUE(ClickAt(*window, field.left + 60, field.y) && Press({kControl}, 'a') &&
              Type("Heb 11") && Press({kShift}, ':') && Type("1") && Press({}, kReturn));
  std::optional<uint32_t> line;
  size_t citationInk = 0;
  EXPECT_TRUE(WaitFor([&] {
    const platform::Image pixels = m_view->Pixels(window->id);
    citationInk = InkInPane(pixels, field, field.y + 100, field.y + 400);
    line = FindPaneText(pixels, field);
    return m_instance->Ended() || (line.has_value() && citationInk != listInk);
  }));
  const std::string shown = Picture(*window, "8-bible-citations");
  ASSERT_TRUE(line.has_value()) << "no text in the pane; " << shown << "\n" << m_instance->Report();
  EXPECT_NE(citationInk, listInk) << "the pane still shows the publication list; " << shown;

  // The search left the focus and the caret in the pane: the context menu
  // from the keyboard (the Menu key) opens at the caret.
  EXPECT_TRUE(KeyboardContextMenuShows(*window, "8-pane-context-menu"))
      << "no context menu showed in the pane";

  // The citation's heading links to the verse: a click on it shows the
  // verse's book in the document editor, titled after it.
  std::optional<std::pair<uint32_t, uint32_t>> link;
  EXPECT_TRUE(WaitFor([&] {
    link = FindFirstLink(m_view->Pixels(window->id), field.left, field.right, *line - 10);
    return m_instance->Ended() || link.has_value();
  }));
  ASSERT_TRUE(link.has_value()) << "no link in the Bible-citations document; " << shown;
  const std::string before = window->name;
  ASSERT_TRUE(ClickAt(*window, link->first, link->second));
  const std::string title = WaitForTitleOtherThan(before);
  const std::string inEditor = Picture(*window, "8-verse-in-editor");
  EXPECT_EQ(title, "Hebrews" + std::string(kTitle)) << inEditor << "\n" << m_instance->Report();

  // Back in the pane (a click below its text), the caret on the heading
  // (Ctrl+Home) and Shift+Enter: the verse's book shows inside the pane,
  // among all publications, with the verse's text dark red in its first
  // line.
  constexpr uint32_t kVerseColour = 0x800000;
  ASSERT_FALSE(FindPaneTextOfColour(m_view->Pixels(window->id), field, kVerseColour).has_value())
      << inEditor;
  ASSERT_TRUE(ClickAt(*window, field.left + 60, field.y + 600) && Press({kControl}, kHome) &&
              Press({kShift}, kReturn));
  std::optional<uint32_t> verse;
  EXPECT_TRUE(WaitFor([&] {
    verse = FindPaneTextOfColour(m_view->Pixels(window->id), field, kVerseColour);
    return m_instance->Ended() || verse.has_value();
  }));
  const std::string inPane = Picture(*window, "8-verse-in-all-publications");
  ASSERT_TRUE(verse.has_value()) << "no dark red verse in the pane; " << inPane << "\n"
                                 << m_instance->Report();
  // Its first line is the pane's first: the verse stands in the top third
  // of what lies below the search field (the groups control and the tool
  // bar, then the browser), not at the browser's bottom.
  EXPECT_LT(*verse, field.y + (m_view->Pixels(window->id).height - field.y) / 3)
      << "the verse is not at the pane's top; " << inPane;
}

// 6. Three verses of a Bible book printed to the default printer (a PDF
// file), only they; on the way, the document's context menu asked for
// from the keyboard.
TEST_F(FinishedProgram, ThreeVersesArePrinted) {
  if (!OnPath("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  std::optional<STopLevel> window;
  SelectFirstVerses(window);
  if (HasFatalFailure()) return;

  // The context menu from the keyboard (the Menu key) over the selection:
  // the commands registered for the document editor, shown at the caret
  // (the picture is of the whole screen), closed again with Escape.
  if (const uint32_t menuKey = platform::KeyCodeOfKeySymbol(kMenu); menuKey != 0) {
    ASSERT_TRUE(KeyboardContextMenuShows(*window, "6-context-menu")) << "no context menu showed";
  }

  // Printed: Ctrl+P, and the print dialog answered with its OK button (the
  // left of the two at its bottom right) once it shows painted; never the
  // smaller progress window that follows it, whose one button cancels.
  ASSERT_TRUE(Press({kControl}, 'p'));
  bool answered = false;
  const bool printed = WaitFor([&] {
    // Done once the file is there and the progress window has gone.
    if (fs::exists(PrintedFile()) && m_view->OtherWindows(m_instance->Pid(), window->id).empty())
      return true;
    const std::vector<xcb_window_t> dialogs = m_view->OtherWindows(m_instance->Pid(), window->id);
    if (!answered && dialogs.size() == 1) {
      const platform::Image dialog = m_view->Pixels(dialogs.front());
      const auto place = m_view->Place(dialogs.front());
      if (place && dialog.height > 150 && HasText(dialog)) {
        std::cout << "step 6-print-dialog: "
                  << testsupport::SaveSurface("finished-program-6-print-dialog",
                                              platform::ReadDisplayedScreen())
                  << "\n";
        answered = ClickAt(place->window, place->width - 132, place->height - 26);
      }
    }
    return m_instance->Ended();
  });
  Picture(*window, "6-printed");
  ASSERT_TRUE(printed && fs::exists(PrintedFile()))
      << "nothing was printed to " << PrintedFile() << "\n"
      << m_instance->Report();
  const fs::path text = m_sandbox.Native("out/printed.txt");
  ASSERT_EQ(RunTool("/usr/bin/env", {"pdftotext", PrintedFile().string(), text.string()}), 0);
  std::ifstream printedText(text);
  // Lines of the page joined by single blanks.
  std::string words;
  for (std::string word; printedText >> word;) words += (words.empty() ? "" : " ") + word;
  // The selection, not the chapter: verses 1 and 3, not verse 4.
  for (const char* verse : {"death of Saul", "Out of the camp of Israel"}) {
    EXPECT_NE(words.find(verse), std::string::npos) << verse << " not in:\n" << words;
  }
  EXPECT_EQ(words.find("How went the matter"), std::string::npos) << words;
  // The page's footer names them as a reader writes them: the
  // publication, the book by its name (once, not its number beside it) and
  // the verses, each standing apart.
  EXPECT_NE(words.find("King James Version 2 Samuel 1:1-3"), std::string::npos) << words;
}

// 6. The three verses read aloud into a wave file by a user who switched
// reading aloud on: Ctrl+Shift+Q is a key of the accessibility key table,
// which the window takes while the Accessibility menu shows.
TEST_F(FinishedProgram, ThreeVersesAreReadAloudToAWaveFile) {
  if (!OnPath("soxi")) GTEST_SKIP() << "soxi (sox) is not installed";
  if (!OnPath("espeak-ng")) GTEST_SKIP() << "espeak-ng is not installed";
  SwitchReadingAloudOn();
  if (HasFatalFailure()) return;
  std::optional<STopLevel> window;
  SelectFirstVerses(window);
  if (HasFatalFailure()) return;
  // Read aloud into a wave file: Ctrl+Shift+Q.
  const std::vector<fs::path> before = FilesEndingWith(m_sandbox.Root(), ".wav");
  ASSERT_TRUE(Press({kControl, kShift}, 'q'));
  std::vector<fs::path> waves;
  // The file is made empty before the reading starts and grows as it goes:
  // waited for until it holds sound, not only until it is there, and until
  // the reading's progress window has gone.
  const bool recorded = WaitFor([&] {
    waves = FilesEndingWith(m_sandbox.Root(), ".wav");
    std::error_code error;
    return m_instance->Ended() ||
           (waves.size() > before.size() && fs::file_size(waves.back(), error) > 44 && !error &&
            m_view->OtherWindows(m_instance->Pid(), window->id).empty());
  });
  Picture(*window, "6-read-aloud");
  ASSERT_TRUE(recorded && waves.size() > before.size()) << "no wave file was written\n"
                                                        << m_instance->Report();
  const fs::path wave = waves.back();
  const auto ask = [&](const std::string& option) {
    FILE* in = ::popen(("soxi " + option + " '" + wave.string() + "' 2>/dev/null").c_str(), "r");
    std::string answer;
    char buffer[128];
    while (in != nullptr && std::fgets(buffer, sizeof buffer, in) != nullptr) answer += buffer;
    if (in != nullptr) ::pclose(in);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' ')) answer.pop_back();
    return answer;
  };
  EXPECT_EQ(ask("-r"), "22050");
  EXPECT_EQ(ask("-c"), "1");
  EXPECT_GT(std::atof(ask("-D").c_str()), 0.0);
}

}  // namespace
}  // namespace finished_program_test
