/*
 * Starts programs as a separate user with folders, registry and environment of its own, and
 * watches and drives their windows on an X display from outside. CProgramUser builds that
 * environment and hands it to each CProgram, whose reader thread gathers the program's output
 * under a lock until the output ends. COutsideView asks the X server about windows over a
 * connection of its own, while the input functions go through the platform's display. WaitFor
 * underlies the waits on windows and pixels, and it keeps this process's own messages moving
 * meanwhile. The pixel functions judge the pictures that COutsideView takes.
 */
#include "programdriver/programdriver.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/system/registry.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "sgutil/registry/registry.h"

namespace programdriver {

// Asks the condition once a round and one last time after the limit, so it is asked even with a
// limit of zero. The condition can run many times and has to bear that.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  // A limit on the whole wait, not on its rounds: a round that reads a
  // window's pixels takes long under the sanitizers.
  const auto end = std::chrono::steady_clock::now() + limit;
  platform::Message message;
  while (std::chrono::steady_clock::now() < end) {
    // Empties this thread's queue before asking, so that a condition that hangs on this process's
    // own windows can come true.
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
    if (done()) return true;
    // Wakes for a message or after 50 ms, whichever is first: what another process does to its
    // windows brings no message here and is found by asking again.
    platform::MsgWaitForMultipleObjectsEx({}, 50, platform::kQsAllPostMessage, 0);
  }
  return done();
}

// ---- the user

CProgramUser::CProgramUser(const std::string& display, const std::string& scope)
    : m_scope(scope + "-" + m_folder.Root().filename().string()) {
  // The folders must exist before a program is given their names below. The run folder is then
  // closed to everyone but its owner, as the XDG rules ask of a runtime folder.
  for (const char* folder : {"home", "data", "config", "run", "user", "machine", "source"}) {
    std::filesystem::create_directories(m_folder.Native(folder));
  }
  ::chmod(m_folder.Native("run").c_str(), 0700);
  // Each entry has the form NAME=value, which SetVariable relies on to find the one it replaces.
  m_environment = {
      "HOME=" + m_folder.Native("home").string(),
      "XDG_DATA_HOME=" + m_folder.Native("data").string(),
      "XDG_CONFIG_HOME=" + m_folder.Native("config").string(),
      "XDG_RUNTIME_DIR=" + m_folder.Native("run").string(),
      std::string(platform::kRegistryUserDirVariable) + "=" + m_folder.Native("user").string(),
      std::string(platform::kRegistryMachineDirVariable) + "=" +
          m_folder.Native("machine").string(),
      "DISPLAY=" + display,
      "SG_SYNCHRONIZER_SCOPE=" + m_scope,
  };
}

// Removes the shared memory blocks whose names end in this user's scope: with the scope "t-ab" a
// block "x-t-ab" goes and "x-t-cd" stays. Errors land in an error code, so a folder that can't be
// read just ends the loop.
CProgramUser::~CProgramUser() {
  const std::string suffix = "-" + m_scope;
  std::error_code error;
  // Collected first and removed afterwards, because it is unspecified whether a directory walk
  // still shows entries removed during it.
  std::vector<std::filesystem::path> blocks;
  for (std::filesystem::directory_iterator entry("/dev/shm", error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.size() > suffix.size() && name.ends_with(suffix)) blocks.push_back(entry->path());
  }
  for (const std::filesystem::path& block : blocks) std::filesystem::remove(block, error);
}

// Returns an empty string on success and the reason otherwise. The variable it changes belongs to
// the whole process, so no other thread may use the environment or the user's registry meanwhile.
std::string CProgramUser::NamePersonalFolder() const {
  // The settings are the user's: this process writes them through the
  // user's registry folder for the moment.
  const char* previous = std::getenv(platform::kRegistryUserDirVariable);
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string restore = previous != nullptr ? previous : "";
  ::setenv(platform::kRegistryUserDirVariable, m_folder.Native("user").c_str(), 1);
  std::string error;
  // A failure is turned into text here rather than passed on, so that the variable is put back
  // below in either case.
  try {
    sgutil::CRegistry key(
        sgutil::kRegistryUser,
        u"SOFTWARE\\Sorrelgate\\FENK\\System\\2.4\\Configurations\\Sample\\DAS Keys\\PERSONAL",
        sgutil::kRegistryWrite | sgutil::kRegistryCreate);
    key.SetStringValue(u"Creator", u"FENKFileCreator (Single)");
    key.SetStringValue(u"Value", m_folder.Windows("personal"));
  } catch (const std::exception& failure) {
    error = std::string("the personal folder was not named: ") + failure.what();
  }
  // A variable that was not set is removed again, since an empty value is not the same as none.
  if (previous != nullptr) {
    ::setenv(platform::kRegistryUserDirVariable, restore.c_str(), 1);
  } else {
    ::unsetenv(platform::kRegistryUserDirVariable);
  }
  return error;
}

void CProgramUser::SetVariable(const std::string& name, const std::string& value) {
  // The equals sign belongs to the prefix: setting HOME must not remove an entry such as
  // HOMEPAGE=x.
  const std::string prefix = name + "=";
  std::erase_if(m_environment, [&](const std::string& each) { return each.starts_with(prefix); });
  m_environment.push_back(prefix + value);
}

// Returns -1 if the tool did not start, kStillRunning if it outlasted the limit, and otherwise
// what the program's Wait gives. The output is appended to the caller's string, so several runs
// can share one report.
int CProgramUser::RunTool(const std::string& path, const std::vector<std::string>& arguments,
                          std::string* output, std::chrono::seconds limit) const {
  CProgram tool(path, arguments, m_environment);
  if (!tool.Started()) return -1;
  const int code = tool.Wait(limit);
  // Read after Wait, which has joined the reader thread by then, so the text is complete.
  if (output != nullptr) *output += tool.Output();
  return code;
}

bool CProgramUser::MakeSampleLibrary(const std::string& writeUnit, const std::string& buildLibrary,
                                     const std::map<std::string, std::string>& sources,
                                     std::string* report) const {
  for (const auto& [name, text] : sources) m_folder.Put("source/" + name, text);
  std::string output;
  // The second tool runs only if the first returned 0. Both write to the same text, which is
  // handed out on failure too, so that the caller can show why.
  const bool made =
      RunTool(writeUnit, {}, &output) == 0 &&
      RunTool(buildLibrary, {"--source", m_folder.Native("source").string(), "--partial"},
              &output) == 0;
  if (report != nullptr) *report = output;
  return made;
}

// ---- a program

CProgram::CProgram(const std::string& path, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment)
    : m_program(path, arguments, environment) {
  // Without a program there is no reader thread, and Wait and Kill answer -1.
  if (!m_program.Started()) return;
  m_pid = static_cast<uint32_t>(m_program.Pid());
  // The thread uses this object's members, so the object must stay in place until the thread is
  // joined, which Wait does.
  m_reader = std::thread([this] {
    // An empty line in its report is no end.
    while (!m_program.AtEnd()) {
      const std::string line = m_program.ReadLine();
      // Asked again after the read, because the read itself may have met the end, and an empty
      // string doesn't tell that from an empty line.
      if (m_program.AtEnd()) break;
      const std::lock_guard<std::mutex> guard(m_lock);
      m_output += line + "\n";
    }
    // Set under the lock so that Wait can't check the flag, miss the signal and then sleep through
    // its whole limit.
    const std::lock_guard<std::mutex> guard(m_lock);
    m_ended = true;
    m_endedSignal.notify_all();
  });
}

// Kill ends in Wait, which joins the reader: destroying a thread that is still joinable would
// terminate this process. After an earlier Wait it only returns the stored code.
CProgram::~CProgram() {
  if (m_program.Started()) Kill();
}

// Searches all the output so far, so it can be asked repeatedly while the program runs. Lines are
// joined by newlines, and a text may span them.
bool CProgram::Said(const std::string& text) const {
  const std::lock_guard<std::mutex> guard(m_lock);
  return m_output.find(text) != std::string::npos;
}

std::string CProgram::Output() const {
  const std::lock_guard<std::mutex> guard(m_lock);
  return m_output;
}

// Waits for the end of the program's output and then collects the program itself. The result is
// stored, so later calls return the same value at once, whatever their limit.
int CProgram::Wait(std::chrono::seconds limit) {
  if (m_code) return *m_code;
  if (!m_program.Started()) return -1;
  bool ended = false;
  {
    // The lock is held in this block only: the reader needs it to add its last lines and to
    // finish.
    std::unique_lock<std::mutex> lock(m_lock);
    ended = m_endedSignal.wait_for(lock, limit, [this] { return m_ended.load(); });
  }
  if (!ended) {
    // Killed, it ends its report, unless a program it started holds that
    // open: the test's end of it is shut, which ends the reader either way.
    ::kill(m_program.Pid(), SIGKILL);
    m_program.EndOutput();
    {
      const std::lock_guard<std::mutex> guard(m_lock);
      m_output += "[still running after " + std::to_string(limit.count()) + " s: killed]\n";
    }
  }
  // Joined without holding the lock, which the reader may still want.
  if (m_reader.joinable()) m_reader.join();
  m_code = m_program.Wait();
  // Replaces the code of the killed program, so that a caller can tell a timeout from a program
  // that ended by itself.
  if (!ended) m_code = kStillRunning;
  return *m_code;
}

int CProgram::Kill() {
  if (m_code) return *m_code;
  if (!m_program.Started()) return -1;
  ::kill(m_program.Pid(), SIGKILL);
  // Killed, it ends its report at once, unless a program it started holds
  // that open.
  return Wait(std::chrono::seconds(10));
}

// ---- the server from outside

namespace {

// Frees a reply at the end of the scope, for functions that return from several places. XCB hands
// out replies that the caller must release with free. An SFree must not be copied, or the reply
// would be freed twice.
template <class Reply>
struct SFree {
  Reply* reply;
  ~SFree() { std::free(reply); }
};

}  // namespace

COutsideView::COutsideView(const std::string& display)
    : m_connection(xcb_connect(display.c_str(), nullptr)) {}

COutsideView::~COutsideView() { xcb_disconnect(m_connection); }

// xcb_connect returns a connection object even on failure, with the error recorded in it, so this
// is how a caller learns that the display can't be reached.
bool COutsideView::IsConnected() const { return xcb_connection_has_error(m_connection) == 0; }

// Takes the first screen of the display. It needs a working connection, since a failed one has no
// setup to read.
xcb_window_t COutsideView::Root() const {
  return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

// Lists the windows from the bottom of the stack to the top, the order in which the server reports
// the root's children. WindowOf, IsAbove and Raise depend on that order. For a framed window the
// entry describes the client inside the frame.
std::vector<STopLevel> COutsideView::Viewable() {
  std::vector<STopLevel> found;
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, Root()), nullptr);
  if (tree == nullptr) return found;
  const SFree<xcb_query_tree_reply_t> freeTree{tree};
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    const xcb_window_t client = ClientOf(children[i]);
    // Asked of the client, not the frame, so a client that its manager has unmapped is left out
    // even if its frame is still there.
    if (!IsViewable(client)) continue;
    STopLevel window;
    window.id = client;
    const std::vector<uint32_t> pid = Cardinals(client, "_NET_WM_PID");
    // Zero stands for a window that names no process.
    window.pid = pid.empty() ? 0 : pid[0];
    window.name = Name(client);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, client), nullptr);
    // A window can vanish between two requests. Its reply is then null and the fields keep their
    // initial values.
    if (geometry != nullptr) {
      window.width = geometry->width;
      window.height = geometry->height;
    }
    std::free(geometry);
    // In a frame the geometry counts from the frame: the place on the
    // screen is where the root sees the window's corner.
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, client, Root(), 0, 0), nullptr);
    if (place != nullptr) {
      window.x = place->dst_x;
      window.y = place->dst_y;
    }
    std::free(place);
    found.push_back(window);
  }
  return found;
}

bool COutsideView::HasWindowManager() {
  // The manager names a window of its own on the root and on that window
  // (a manager that died leaves a stale name on the root).
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      m_connection,
      xcb_get_property(m_connection, 0, Root(), Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW,
                       0, 1),
      nullptr);
  if (reply == nullptr) return false;
  const SFree<xcb_get_property_reply_t> freeReply{reply};
  // The length is in bytes, and one window id takes 4. A property that isn't there gives length 0.
  if (xcb_get_property_value_length(reply) < 4) return false;
  xcb_window_t check;
  std::memcpy(&check, xcb_get_property_value(reply), sizeof check);
  xcb_get_property_reply_t* own = xcb_get_property_reply(
      m_connection,
      xcb_get_property(m_connection, 0, check, Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0,
                       1),
      nullptr);
  // If the named window is gone the server answers with an error, the reply is null, and the
  // manager counts as not running.
  const bool runs = own != nullptr && xcb_get_property_value_length(own) >= 4;
  std::free(own);
  return runs;
}

xcb_window_t COutsideView::ClientOf(xcb_window_t window) {
  // A manager marks the windows it manages with WM_STATE and reparents them
  // into frames of its own, one or two levels down; a window without the
  // mark anywhere below (no manager, or one the manager leaves alone) is
  // its own client.
  std::vector<xcb_window_t> level{window};
  // Looks at the window itself and at up to three levels below it. A level is finished before the
  // next begins, so the mark nearest the top is the one found.
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<xcb_window_t> below;
    for (const xcb_window_t each : level) {
      if (HasProperty(each, "WM_STATE")) return each;
      xcb_query_tree_reply_t* tree =
          xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, each), nullptr);
      if (tree == nullptr) continue;
      const xcb_window_t* children = xcb_query_tree_children(tree);
      below.insert(below.end(), children, children + xcb_query_tree_children_length(tree));
      std::free(tree);
    }
    level = std::move(below);
  }
  return window;
}

// The title may be any part of the window's name. If several windows match, the last one wins,
// which is the topmost.
std::optional<STopLevel> COutsideView::WindowOf(uint32_t pid, const std::string& title) {
  std::optional<STopLevel> found;
  for (const STopLevel& window : Viewable()) {
    if (window.pid == pid && window.name.find(title) != std::string::npos) found = window;
  }
  return found;
}

std::vector<STopLevel> COutsideView::WindowsOf(uint32_t pid) {
  std::vector<STopLevel> found = Viewable();
  std::erase_if(found, [pid](const STopLevel& window) { return window.pid != pid; });
  return found;
}

std::string COutsideView::Name(xcb_window_t window) {
  // The UTF-8 name first, as window managers read it; the Latin-1 one
  // where there is none.
  for (const xcb_atom_t type : {Atom("UTF8_STRING"), static_cast<xcb_atom_t>(XCB_ATOM_STRING)}) {
    const xcb_atom_t property =
        type == XCB_ATOM_STRING ? static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME) : Atom("_NET_WM_NAME");
    // The length counts units of 4 bytes, so at most 4096 bytes of a name are read.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1024), nullptr);
    if (reply == nullptr) continue;
    const SFree<xcb_get_property_reply_t> freeReply{reply};
    // No type means that the window lacks this property, so the next name is tried.
    if (reply->type == XCB_ATOM_NONE) continue;
    return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                       static_cast<size_t>(xcb_get_property_value_length(reply)));
  }
  return {};
}

// The last parameter limits the number of values, as the server counts in units of 4 bytes. The
// result is empty if the window is gone, or if the property is missing or of another type.
std::vector<uint32_t> COutsideView::Cardinals(xcb_window_t window, const char* property,
                                              uint32_t most) {
  std::vector<uint32_t> values;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      m_connection,
      xcb_get_property(m_connection, 0, window, Atom(property), XCB_ATOM_CARDINAL, 0, most),
      nullptr);
  if (reply == nullptr) return values;
  const SFree<xcb_get_property_reply_t> freeReply{reply};
  // XCB delivers these values packed at 4 bytes each: 12 bytes are 3 values.
  const size_t count = static_cast<size_t>(xcb_get_property_value_length(reply)) / 4;
  values.resize(count);
  if (count > 0) std::memcpy(values.data(), xcb_get_property_value(reply), count * 4);
  return values;
}

// Asks for zero bytes of the value: the type in the reply already tells whether the property
// exists.
bool COutsideView::HasProperty(xcb_window_t window, const char* property) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      m_connection, xcb_get_property(m_connection, 0, window, Atom(property), XCB_ATOM_ANY, 0, 0),
      nullptr);
  const bool has = reply != nullptr && reply->type != XCB_ATOM_NONE;
  std::free(reply);
  return has;
}

// Compares places in the bottom-to-top list. If either window isn't viewable the answer is false,
// so a false answer doesn't mean that the order is the reverse.
bool COutsideView::IsAbove(xcb_window_t upper, xcb_window_t lower) {
  const std::vector<STopLevel> order = Viewable();
  const auto at = [&](xcb_window_t id) {
    return std::find_if(order.begin(), order.end(),
                        [id](const STopLevel& each) { return each.id == id; });
  };
  return at(upper) != order.end() && at(lower) != order.end() && at(upper) > at(lower);
}

// Returns after ten seconds at the latest, whether or not the window came up. A caller that
// depends on the order can ask IsAbove.
void COutsideView::Raise(xcb_window_t window) {
  if (!HasWindowManager()) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    Sync();
    return;
  }
  // A manager stacks the frames, not the clients inside them: it is asked
  // to activate the window as a pager or task bar asks it, and the frame
  // comes up when it has done so.
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom("_NET_ACTIVE_WINDOW");
  event.data.data32[0] = 2;  // on the user's behalf
  event.data.data32[1] = XCB_CURRENT_TIME;
  // Requests to a manager go to the root with these two event masks, which is how the manager gets
  // to see them.
  xcb_send_event(m_connection, 0, Root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(m_connection);
  WaitFor(
      [&] {
        // Above every other window but the manager's own small ones.
        const std::vector<STopLevel> order = Viewable();
        const auto at = std::find_if(order.begin(), order.end(),
                                     [&](const STopLevel& each) { return each.id == window; });
        // Starts behind the window's own place in the list, so only windows above it count. One
        // that is a single pixel wide or high is passed over.
        return at != order.end() && std::none_of(at + 1, order.end(), [](const STopLevel& each) {
                 return each.width > 1 && each.height > 1;
               });
      },
      std::chrono::seconds(10));
}

// The place counts from the window's parent, and a negative one keeps its bits through the cast.
// Sync waits for the server only: where a manager intercepts the request, the move itself may come
// later.
void COutsideView::MoveTo(xcb_window_t window, int32_t x, int32_t y) {
  const uint32_t place[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
  xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  Sync();
}

// Puts the corner just past the last pixel: on a screen of 1920 by 1080 it goes to 1920, 1080.
void COutsideView::MoveOffScreen(xcb_window_t window) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
  MoveTo(window, screen->width_in_pixels, screen->height_in_pixels);
}

bool COutsideView::Focus(xcb_window_t window) {
  // The program may pass the keyboard on to a child of the window (a box
  // to its default button) as soon as it has it, and a busy program may
  // still be finishing an earlier move of the focus: the window has the
  // keyboard when the focus is the window or inside it.
  const auto inside = [&](xcb_window_t focus) {
    // Climbs from the focus towards the root, whose parent is none, so a focus elsewhere ends the
    // loop with false. A focus value that is no window gives no tree and ends it too.
    for (int depth = 0; focus != XCB_NONE && depth < 64; ++depth) {
      if (focus == window) return true;
      xcb_query_tree_reply_t* tree =
          xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, focus), nullptr);
      if (tree == nullptr) return false;
      focus = tree->parent;
      std::free(tree);
    }
    return false;
  };
  return WaitFor(
      [&] {
        // Set anew in each round: the server refuses the focus to a window that isn't viewable
        // yet, and the program may have moved it since the last round.
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        xcb_get_input_focus_reply_t* focus =
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t taken = focus != nullptr ? focus->focus : XCB_NONE;
        std::free(focus);
        return inside(taken);
      },
      std::chrono::seconds(10));
}

std::string COutsideView::KeyboardReport() {
  const auto describe = [&](xcb_window_t window) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%x", window);
    // The special values are sorted out before the name is asked for, as they are not windows with
    // a name.
    if (window == XCB_NONE) return std::string("none");
    if (window == XCB_INPUT_FOCUS_POINTER_ROOT) return std::string("the pointer's window");
    if (window == Root()) return std::string("the root");
    return std::string(id) + " \"" + Name(window) + "\"";
  };
  std::string report = "keys go to ";
  xcb_get_input_focus_reply_t* focus =
      xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
  report += focus == nullptr ? std::string("?") : describe(focus->focus);
  std::free(focus);
  report += "; the pointer is over ";
  xcb_query_pointer_reply_t* pointer =
      xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, Root()), nullptr);
  // The server names the root's direct child under the pointer, which may be a frame, so the
  // client in it is looked up. Over the bare root there is no child, and the report says "none".
  report += pointer == nullptr ? std::string("?") : describe(ClientOf(pointer->child));
  std::free(pointer);
  return report;
}

// Only asks: it doesn't wait for the window to close, and the program may answer with a question
// of its own.
void COutsideView::AskToClose(xcb_window_t window) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  if (HasWindowManager()) {
    // The manager's close button: the manager asks the window in turn.
    event.type = Atom("_NET_CLOSE_WINDOW");
    // The time comes first in this message and the source second, the other way round from the
    // activation message in Raise.
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2;  // on the user's behalf
    xcb_send_event(m_connection, 0, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // The manager asks the window in its own time; a key typed at once
    // could reach the program before the manager's question does, which a
    // user's next key, long after the click, never does.
    SyncWithManager();
  } else {
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
  }
  xcb_flush(m_connection);
}

// Needs a running manager: without one nobody answers the probe and the wait takes its full ten
// seconds.
void COutsideView::SyncWithManager() {
  // The manager handles its requests in order: once it has answered a
  // question asked after the others, it has done what they asked. The
  // question is the frame a window it does not manage yet would get,
  // which it answers on that window.
  const xcb_window_t probe = xcb_generate_id(m_connection);
  // The probe is never mapped, so it doesn't appear on the screen or in Viewable.
  xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, probe, Root(), 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = probe;
  event.type = Atom("_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(m_connection, 0, Root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(m_connection);
  WaitFor([&] { return HasProperty(probe, "_NET_FRAME_EXTENTS"); }, std::chrono::seconds(10));
  xcb_destroy_window(m_connection, probe);
  Sync();
}

// Gives an empty image if the window is gone or the server refuses the picture, as it may for a
// window that is hidden or partly off the screen.
platform::Image COutsideView::Pixels(xcb_window_t window) {
  platform::Image image;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
  if (geometry == nullptr) return image;
  const uint16_t width = geometry->width;
  const uint16_t height = geometry->height;
  std::free(geometry);
  xcb_get_image_reply_t* reply = xcb_get_image_reply(
      m_connection,
      xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u),
      nullptr);
  if (reply == nullptr) return image;
  const SFree<xcb_get_image_reply_t> freeReply{reply};
  const uint8_t* bytes = xcb_get_image_data(reply);
  // Expects 4 bytes for each pixel: a window of 100 by 50 needs 20000. With less data the image
  // stays empty.
  if (static_cast<size_t>(xcb_get_image_data_length(reply)) >= size_t{width} * height * 4) {
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t{width} * height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      // The bytes come as blue, green, red and one unused, which is replaced by full opacity: 10
      // 20 30 in hexadecimal becomes 0xFF302010.
      image.pixels[i] =
          0xFF000000u | bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16);
    }
  }
  return image;
}

// Waits until two pictures in a row are equal, so it takes at least two rounds. At the limit it
// returns the last picture, which may be unsettled or empty.
platform::Image COutsideView::SettledPixels(xcb_window_t window, std::chrono::seconds limit) {
  platform::Image picture;
  WaitFor(
      [&] {
        platform::Image now = Pixels(window);
        const size_t black =
            static_cast<size_t>(std::count(now.pixels.begin(), now.pixels.end(), 0xFF000000u));
        // Less than one pixel in a hundred may be black: of 10000 pixels, 99 pass and 100 do not.
        // A window that stands still but is largely black thus doesn't count as settled.
        const bool settled =
            !now.pixels.empty() && now.pixels == picture.pixels && black * 100 < now.pixels.size();
        picture = std::move(now);
        return settled;
      },
      limit);
  return picture;
}

// Call this before the windows in question are made: MadeSizes learns only of those created
// afterwards.
void COutsideView::WatchTopLevels() {
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(m_connection, Root(), XCB_CW_EVENT_MASK, &mask);
  xcb_flush(m_connection);
}

// The list grows over the life of the view and is never cleared. It holds the sizes at creation,
// not later ones, and includes the 1 by 1 probe of SyncWithManager.
std::vector<std::pair<uint16_t, uint16_t>> COutsideView::MadeSizes() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
    // The top bit only marks events sent by another client, so it is masked off. Other events and
    // errors are read from the queue and dropped.
    if ((event->response_type & 0x7F) == XCB_CREATE_NOTIFY) {
      const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
      m_made.emplace_back(created->width, created->height);
    }
    std::free(event);
  }
  return m_made;
}

// Creates the atom if the server doesn't know the name yet, and gives XCB_ATOM_NONE if the request
// fails. Each call is a round trip to the server.
xcb_atom_t COutsideView::Atom(const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      m_connection,
      xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply == nullptr ? static_cast<xcb_atom_t>(XCB_ATOM_NONE) : reply->atom;
  std::free(reply);
  return atom;
}

// Viewable means that the window and all its ancestors are mapped. A window covered by others
// still counts.
bool COutsideView::IsViewable(xcb_window_t window) {
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
  const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attributes);
  return viewable;
}

// The answer itself is not used: the server handles a connection's requests in order, so once it
// arrives the earlier ones have been handled.
void COutsideView::Sync() {
  std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

// ---- input

bool ClickAt(int32_t x, int32_t y, uint32_t button) {
  // The pointer has to be in place before the button goes down, since the press lands wherever the
  // pointer is. If it can't be moved, nothing is pressed.
  if (!platform::SynthesizePointerMove(x, y)) return false;
  platform::SynthesizeButton(button, true);
  platform::SynthesizeButton(button, false);
  platform::SyncDisplay();
  return true;
}

bool MoveTo(int32_t x, int32_t y) {
  if (!platform::SynthesizePointerMove(x, y)) return false;
  platform::SyncDisplay();
  return true;
}

// Looks up all the keys first, so an unknown symbol fails before anything is pressed. The keys go
// down in order and come up in reverse: Shift and a give Shift down, a down, a up, Shift up.
bool PressKeys(const std::vector<uint32_t>& keySymbols) {
  std::vector<uint32_t> codes;
  for (const uint32_t symbol : keySymbols) {
    const uint32_t code = platform::KeyCodeOfKeySymbol(symbol);
    if (code == 0) return false;
    codes.push_back(code);
  }
  for (const uint32_t code : codes) {
    if (!platform::SynthesizeKey(code, true)) return false;
  }
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) platform::SynthesizeKey(*it, false);
  platform::SyncDisplay();
  return true;
}

// Types one character at a time and stops at the first that fails. What was typed before it stays
// typed.
bool TypeText(const std::string& text) {
  // The characters a US layout types with Shift.
  static constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
  // Matches the table above place by place, so the two must keep the same order and length: '@' at
  // index 2 is typed as Shift and '2'.
  static constexpr char kUnshifted[] = "`1234567890-=[]\\;',./";
  for (size_t at = 0; at < text.size(); ++at) {
    const char character = text[at];
    bool ok = false;
    const auto lead = static_cast<unsigned char>(character);
    if ((lead & 0xE0) == 0xC0 && at + 1 < text.size()) {
      // A Latin-1 letter (two UTF-8 bytes), whose key symbol is its code:
      // typed on a key of its own, as on a layout that holds it.
      const uint32_t symbol =
          (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(text[++at]) & 0x3Fu);
      // The symbol joins the low 5 bits of the first byte and the low 6 of the second: C3 A9 gives
      // 0xE9, while C5 82 gives 0x142 and is refused. The key must be bound before PressKeys looks
      // it up.
      if (symbol > 0xFF || platform::BindKeySymbol(symbol) == 0) return false;
      ok = PressKeys({symbol});
    } else if (character == '\n') {
      ok = PressKeys({kReturn});
    } else if (character >= 'A' && character <= 'Z') {
      ok = PressKeys({kShift, static_cast<uint32_t>(character - 'A' + 'a')});
    } else if (const char* at = std::strchr(kShifted, character);
               at != nullptr && character != '\0') {
      // The search also finds the zero that closes the table, hence the separate check for a zero
      // character. In this branch "at" is the pointer into the table, not the index into the text.
      ok = PressKeys({kShift, static_cast<uint32_t>(kUnshifted[at - kShifted])});
    } else {
      // The key symbols of printable ASCII characters equal their character codes.
      ok = PressKeys({static_cast<uint32_t>(static_cast<unsigned char>(character))});
    }
    if (!ok) return false;
  }
  return true;
}

// ---- pixels

std::optional<platform::Rect> BoundsOf(const platform::Image& image,
                                       const std::function<bool(uint32_t pixel)>& matches) {
  std::optional<platform::Rect> bounds;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      if (!matches(image.At(x, y))) continue;
      const auto px = static_cast<int32_t>(x);
      const auto py = static_cast<int32_t>(y);
      if (!bounds) {
        // Right and bottom lie one past the last matching pixel: a single match at 5, 7 gives 5,
        // 7, 6, 8. Without a match the result stays empty.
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

// Green must exceed red by at least 40 and lie within 8 of blue: 0x008080 passes, while a grey
// fails the first test and a pure green the second.
bool IsLinkTeal(uint32_t pixel) {
  const int red = static_cast<int>((pixel >> 16) & 0xFF);
  const int green = static_cast<int>((pixel >> 8) & 0xFF);
  const int blue = static_cast<int>(pixel & 0xFF);
  return green - red >= 40 && std::abs(green - blue) <= 8;
}

// Give the color without its top byte, which is masked off the pixels but not off the color.
// Exactly half is not enough, and an empty image is never mostly anything.
bool IsMostly(const platform::Image& image, uint32_t color) {
  const auto same = std::count_if(image.pixels.begin(), image.pixels.end(),
                                  [color](uint32_t pixel) { return (pixel & 0xFFFFFF) == color; });
  return !image.pixels.empty() && static_cast<size_t>(same) * 2 > image.pixels.size();
}

std::optional<std::pair<STopLevel, platform::Image>> DrawnMenu(COutsideView& view, uint32_t pid,
                                                               xcb_window_t main,
                                                               const std::function<bool()>& ended) {
  std::optional<STopLevel> popup;
  platform::Image picture;
  const bool shown = WaitFor([&] {
    // Chosen afresh in each round, so a menu that has closed is not reported. Of several windows
    // besides the main one, the topmost is taken.
    popup.reset();
    for (const STopLevel& each : view.WindowsOf(pid)) {
      if (each.id != main) popup = each;
    }
    // The end of the program also ends the wait, with no menu found. That is why the result is
    // checked for a window again below.
    if (!popup.has_value()) return ended();
    const platform::Image now = view.Pixels(popup->id);
    // The picture must be the same as in the round before, so a menu is reported after two rounds
    // at the earliest.
    const bool settled = IsMostly(now, kMenuGround) && now.pixels == picture.pixels;
    picture = now;
    return settled;
  });
  if (!shown || !popup.has_value()) return std::nullopt;
  return std::make_pair(*popup, picture);
}

// Finds the lines of text as runs of rows that hold a dark pixel, and returns the middle row of
// each, counted from the top of the picture.
std::vector<int32_t> MenuTextRows(const platform::Image& menu) {
  std::vector<int32_t> rows;
  uint32_t run = 0;
  // Goes one row past the last: that row is never dark and so closes a run that reaches the bottom
  // edge.
  for (uint32_t y = 0; y <= menu.height; ++y) {
    bool dark = false;
    // Leaves out three columns at each side, so that a dark border doesn't make every row count as
    // text.
    for (uint32_t x = 3; y < menu.height && x + 3 < menu.width && !dark; ++x) {
      const uint32_t pixel = menu.At(x, y);
      // The three channels must average below 150, that is, add up to less than 450.
      dark = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 150;
    }
    if (dark) {
      ++run;
      continue;
    }
    // Here y is the first row after the run: dark rows 10 to 17 make a run of 8 that ends at y 18
    // and gives 14. Runs under four rows, such as a thin line, are dropped.
    if (run >= 4) rows.push_back(static_cast<int32_t>(y - run / 2));
    run = 0;
  }
  return rows;
}

// Takes the top left pixel as the background and counts those that differ from it, so a picture of
// one color gives 0.
size_t DrawnPixels(const platform::Image& image) {
  if (image.pixels.empty()) return 0;
  return static_cast<size_t>(
      std::count_if(image.pixels.begin(), image.pixels.end(),
                    [&](uint32_t pixel) { return pixel != image.pixels.front(); }));
}

// Returns an empty string if xclip is not installed, just as for an empty clipboard. The time
// limit keeps a clipboard owner that doesn't answer from holding up the caller.
std::string Paste(const std::string& display) {
  if (std::system("command -v xclip >/dev/null 2>&1") != 0) return {};
  const std::string command =
      "DISPLAY='" + display +
      "' timeout 20 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null";
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r"); pipe != nullptr) {
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      text.append(buffer, read);
    ::pclose(pipe);
  }
  return text;
}

bool CopyAsAnotherProgram(const std::string& display, const std::string& target,
                          const std::string& text) {
  if (std::system("command -v xclip >/dev/null 2>&1") != 0) return false;
  // The text goes through a file of bytes, so that no shell reads it.
  char path[] = "/tmp/sg-copy-XXXXXX";
  const int file = ::mkstemp(path);
  if (file < 0) return false;
  const bool written = ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(file);
  // On X the copying program itself must serve the text, so xclip stays in the background for up
  // to 120 seconds. After that the text is no longer on offer.
  const std::string command = "DISPLAY='" + display +
                              "' timeout 120 xclip -quiet -selection clipboard -t '" + target +
                              "' -i '" + path + "' >/dev/null 2>&1 &";
  // The shell returns as soon as xclip is in the background, so a zero here doesn't show that the
  // text is on the clipboard. Reading it back below does.
  const bool started = written && std::system(command.c_str()) == 0;
  const std::string read = "DISPLAY='" + display +
                           "' timeout 20 xclip -o -selection clipboard -t '" + target +
                           "' 2>/dev/null";
  // Reads the clipboard back until it equals the text byte for byte. The file is removed only
  // after this wait, because xclip reads it at a time of its own.
  const bool held = started && WaitFor([&] {
                      std::string now;
                      if (FILE* pipe = ::popen(read.c_str(), "r"); pipe != nullptr) {
                        char buffer[4096];
                        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                          now.append(buffer, got);
                        ::pclose(pipe);
                      }
                      return now == text;
                    });
  ::unlink(path);
  return held;
}

}  // namespace programdriver
