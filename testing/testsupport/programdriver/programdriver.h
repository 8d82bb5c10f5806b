#pragma once
// Drives the real programs from outside, as their user does, for the tests
// of the whole program on the test display: a user of the test's own (home,
// data, configuration and runtime folders, registry compartments and a
// synchronization scope), the programs started as processes in it, and the
// X server as another client sees it (top-level windows by process id and
// title, found inside a window manager's frames, their pixels, closing a
// window as a window manager's close button does).
// Pointer and keys go through the display the test opened
// (testsupport::CTestDisplay), so the program receives them as real input.
// Waits are on conditions, each with a limit that only a hang reaches.

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "childprocess/childprogram.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "testenvironment/temporaryfolder.h"

namespace programdriver {

// The limit of a wait: two instances start under the sanitizers on a
// loaded machine within it.
constexpr std::chrono::seconds kGiveUp{120};

// Runs the test thread's messages until `done` holds; false when it still
// fails at the limit. Looks again after each short wait for messages.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = kGiveUp);

// A user of the test's own. The programs it starts get its folders and
// registry through their environment; the test process keeps its own.
// When the user goes, the synchronization blocks of its scope go too (a
// killed instance leaves its block behind).
class CProgramUser {
 public:
  // `display` names the X server the programs show their windows on;
  // `scope` prefixes the synchronization scope (which the folder's name
  // makes unique).
  CProgramUser(const std::string& display, const std::string& scope);
  ~CProgramUser();
  CProgramUser(const CProgramUser&) = delete;
  CProgramUser& operator=(const CProgramUser&) = delete;

  const testenvironment::CTemporaryFolder& Folder() const { return m_folder; }
  // The synchronization scope its programs share (SG_SYNCHRONIZER_SCOPE).
  const std::string& Scope() const { return m_scope; }
  // Names the folder's "personal" as the sample session's personal data
  // folder in the user's settings, where the user's own commands are read;
  // the error, empty once it is named.
  std::string NamePersonalFolder() const;
  // "NAME=value" for every variable the programs get.
  const std::vector<std::string>& Environment() const { return m_environment; }
  // Adds or replaces a variable of the programs' environment.
  void SetVariable(const std::string& name, const std::string& value);

  // Runs a tool (to its end) in the user's environment; its exit code, -1
  // when it could not be started, CProgram::kStillRunning when it (or what
  // it started with its output) still ran after `limit`. Its output goes to
  // `output` when given.
  int RunTool(const std::string& path, const std::vector<std::string>& arguments,
              std::string* output = nullptr,
              std::chrono::seconds limit = std::chrono::minutes(10)) const;
  // Installs the sample unit and builds the sample library from the texts
  // given (file name in the source folder, e.g. "KJV.txt", to the text as
  // the module exporter writes it) with the real tools, a Bible of fewer
  // books than the canon's on purpose; false, with the tools' output in
  // `report`, when either fails.
  bool MakeSampleLibrary(const std::string& writeUnit, const std::string& buildLibrary,
                         const std::map<std::string, std::string>& sources,
                         std::string* report = nullptr) const;

 private:
  testenvironment::CTemporaryFolder m_folder;
  std::string m_scope;
  std::vector<std::string> m_environment;
};

// A program running as the user's process. Its standard output (the
// program's report) is read on a thread of its own, so that no wait on it
// outlasts the test's limits. A program still running when the object
// goes is killed.
class CProgram {
 public:
  CProgram(const std::string& path, const std::vector<std::string>& arguments,
           const std::vector<std::string>& environment);
  ~CProgram();
  CProgram(const CProgram&) = delete;
  CProgram& operator=(const CProgram&) = delete;

  bool Started() const { return m_program.Started(); }
  uint32_t Pid() const { return m_pid; }
  // Whether it wrote a line holding `text` so far.
  bool Said(const std::string& text) const;
  // What it wrote so far.
  std::string Output() const;
  // Its report ended: it is gone or going.
  bool Ended() const { return m_ended; }
  // Waits for its report to end and returns its exit code. A program that
  // has not ended within `limit` (or whose report something it started
  // still holds open) is killed; the wait then returns kStillRunning and
  // the report says so.
  int Wait(std::chrono::seconds limit = kGiveUp);
  static constexpr int kStillRunning = -2;
  // Ends it at once; its exit code.
  int Kill();

 private:
  childprocess::ChildProgram m_program;
  uint32_t m_pid = 0;
  std::thread m_reader;
  mutable std::mutex m_lock;
  std::string m_output;
  std::condition_variable m_endedSignal;
  std::atomic<bool> m_ended{false};
  std::optional<int> m_code;
};

// A top-level window as another client sees it.
struct STopLevel {
  xcb_window_t id = XCB_NONE;
  uint32_t pid = 0;
  std::string name;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// The server as another client sees it.
class COutsideView {
 public:
  explicit COutsideView(const std::string& display);
  ~COutsideView();
  COutsideView(const COutsideView&) = delete;
  COutsideView& operator=(const COutsideView&) = delete;

  bool IsConnected() const;
  xcb_window_t Root() const;

  // The viewable top-level windows, bottom first: under a window manager
  // the programs' own windows inside the manager's frames, at their place
  // on the screen.
  std::vector<STopLevel> Viewable();
  // Whether a window manager runs on the server.
  bool HasWindowManager();
  // The process's viewable window whose name holds `title` (the
  // workbench window's name ends with the application's name, after the
  // title of the editor it shows); the topmost of several.
  std::optional<STopLevel> WindowOf(uint32_t pid, const std::string& title);
  // Every viewable top-level window of the process.
  std::vector<STopLevel> WindowsOf(uint32_t pid);

  // A window's name, its numbers of a CARDINAL property, whether it has a
  // property.
  std::string Name(xcb_window_t window);
  std::vector<uint32_t> Cardinals(xcb_window_t window, const char* property, uint32_t most = 1);
  bool HasProperty(xcb_window_t window, const char* property);

  // Whether `upper` lies above `lower` in the stacking.
  bool IsAbove(xcb_window_t upper, xcb_window_t lower);
  void Raise(xcb_window_t window);
  void MoveTo(xcb_window_t window, int32_t x, int32_t y);
  // Moves a window past the screen's lower right corner, where it covers
  // no other.
  void MoveOffScreen(xcb_window_t window);
  // Gives the window the keyboard; whether the server has it there.
  bool Focus(xcb_window_t window);
  // Where typed keys go now: the window with the keyboard (the root when
  // it follows the pointer) and the top-level window under the pointer,
  // with their names; for a test's report when its typing went astray.
  // The server knows only top-level windows: which control inside the
  // program's window has the focus is the program's own and not told here.
  std::string KeyboardReport();
  // Asks the window to close: through the window manager where one runs,
  // as its close button does, else as a manager asks it. Under a manager
  // it returns once the manager has passed the question on.
  void AskToClose(xcb_window_t window);
  // Returns once the window manager has handled every request sent before.
  void SyncWithManager();

  // The window's pixels as shown (empty when it is gone).
  platform::Image Pixels(xcb_window_t window);
  // The pixels once two looks in a row see the same picture without
  // unpainted (black) parts; the last look when that does not happen
  // within the limit.
  platform::Image SettledPixels(xcb_window_t window, std::chrono::seconds limit = kGiveUp);

  // From now on the server tells this client of every top-level window
  // made; MadeSizes gives their sizes as made, in order (also of those
  // gone since; under a window manager its frames too).
  void WatchTopLevels();
  std::vector<std::pair<uint16_t, uint16_t>> MadeSizes();

 private:
  xcb_atom_t Atom(const char* name);
  bool IsViewable(xcb_window_t window);
  // The program's window at or below a child of the root (a manager's
  // frame holds it).
  xcb_window_t ClientOf(xcb_window_t window);
  void Sync();

  xcb_connection_t* m_connection;
  std::vector<std::pair<uint16_t, uint16_t>> m_made;
};

// Input, through the display the test opened, at screen coordinates.
// False when the server has no test extension.
bool ClickAt(int32_t x, int32_t y, uint32_t button = 1);
// Moves the pointer there without a click.
bool MoveTo(int32_t x, int32_t y);
// Presses the keys (X key symbols) in order and lets them go in the
// opposite order: {kControl, 'a'} is Ctrl+A.
bool PressKeys(const std::vector<uint32_t>& keySymbols);
// Types the text's characters (printable ASCII, '\n' as Return, and
// Latin-1 letters in UTF-8, such as "æ", each on a key the server's layout
// is given for it when it has none).
bool TypeText(const std::string& text);

// X key symbols the tests use.
inline constexpr uint32_t kControl = 0xFFE3;
inline constexpr uint32_t kShift = 0xFFE1;
inline constexpr uint32_t kAlt = 0xFFE9;
inline constexpr uint32_t kReturn = 0xFF0D;
inline constexpr uint32_t kEscape = 0xFF1B;
inline constexpr uint32_t kTab = 0xFF09;
inline constexpr uint32_t kLeft = 0xFF51;
inline constexpr uint32_t kUp = 0xFF52;
inline constexpr uint32_t kRight = 0xFF53;
inline constexpr uint32_t kDown = 0xFF54;
inline constexpr uint32_t kMenu = 0xFF67;
inline constexpr uint32_t kF10 = 0xFFC7;

// The box around the pixels for which `matches` holds; none when there
// are none.
std::optional<platform::Rect> BoundsOf(const platform::Image& image,
                                       const std::function<bool(uint32_t pixel)>& matches);
// Links are drawn in teal: smoothed glyph edges blend it with the ground,
// equal green and blue well above red.
bool IsLinkTeal(uint32_t pixel);
// Pixels unlike the image's first: something is drawn.
size_t DrawnPixels(const platform::Image& image);
// Whether most of the image is the colour (0xRRGGBB): a menu that is not
// painted yet shows what lies below it, a drawn one mostly its ground.
bool IsMostly(const platform::Image& image, uint32_t color);
// The ground of a drawn menu.
inline constexpr uint32_t kMenuGround = 0xC0C0C0;
// The process's top-level window other than `main` (the last made, a
// pop-up menu) once it is drawn and two looks in a row agree: the window
// and its picture; none when none comes or `ended` says the program ended.
std::optional<std::pair<STopLevel, platform::Image>> DrawnMenu(COutsideView& view, uint32_t pid,
                                                               xcb_window_t main,
                                                               const std::function<bool()>& ended);
// The middle rows of the text lines of a menu's picture: runs of pixel rows
// with a pixel darker than the menu's ground inside the border
// (separators are thinner).
std::vector<int32_t> MenuTextRows(const platform::Image& menu);

// The display's clipboard as UTF-8 text, as another program pastes it
// (empty without xclip).
std::string Paste(const std::string& display);
// Copies the text as another program does, offering it as the one target
// (UTF8_STRING, "text/plain;charset=utf-8", STRING …) until another
// program takes the clipboard, for two minutes at most; false without
// xclip. Returns once the clipboard holds it.
bool CopyAsAnotherProgram(const std::string& display, const std::string& target,
                          const std::string& text);

}  // namespace programdriver
