// Files dropped by other programs: the file list's parsing, the window's
// target as a synthetic drop reaches it, and, on the test display, an XDND
// drag of a small source program over the window.

#include "platform/filedroptarget.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/display.h"
#include "platform/filesystem.h"
#include "platform/window.h"

namespace platform {
namespace {

TEST(FileDropTarget, AUriListGivesTheLocalFilesAndMarksEverythingElse) {
  struct SRow {
    const char* what;
    std::string bytes;
    std::vector<std::u16string> entries;
  };
  const std::vector<SRow> rows = {
      {"one file", "file:///tmp/a.sgfav\r\n", {FromNativePath("/tmp/a.sgfav")}},
      {"two files, LF only, no last line end", "file:///a\nfile:///b", {FromNativePath("/a"), FromNativePath("/b")}},
      {"escapes and UTF-8", "file:///t/P%C3%A4%20x.sgfav\r\n", {FromNativePath("/t/P\xC3\xA4 x.sgfav")}},
      {"localhost, any case", "file://LocalHost/x\r\n", {FromNativePath("/x")}},
      {"comments and empty lines", "# c\r\n\r\nfile:/y\r\n", {FromNativePath("/y")}},
      {"another host", "file://far/x\r\n", {u""}},
      {"another scheme", "http://x/y\r\n", {u""}},
      {"a zero byte", "file:///a%00b\r\n", {u""}},
      {"not UTF-8", "file:///a%FFb\r\n", {u""}},
      {"a cut escape", "file:///a%4\r\n", {u""}},
      {"a bad escape", "file:///a%zz\r\n", {u""}},
      {"a query", "file:///a?b#c\r\n", {FromNativePath("/a")}},
      {"nothing", "", {}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ParseUriList(row.bytes), row.entries);
  }
  std::string many;
  for (size_t i = 0; i < kMaxUriListEntries + 5; ++i) many += "file:///f\n";
  EXPECT_EQ(ParseUriList(many).size(), kMaxUriListEntries);
}

// Takes one file; records what reached it.
class CRecordingTarget final : public IFileDropTarget {
 public:
  uint32_t FileDragOver(const std::vector<std::u16string>& files, Point, uint32_t allowed) override {
    offered = files;
    ++positions;
    return files.size() == 1 && !files[0].empty() ? (allowed & kDropEffectCopy) : kDropEffectNone;
  }
  void FileDragLeave() override { ++leaves; }
  bool FileDrop(const std::vector<std::u16string>& files, Point, uint32_t effect) override {
    if (const std::function<void()> hook = std::exchange(whileDropping, nullptr)) hook();
    dropped = files;
    droppedEffect = effect;
    return true;
  }
  std::atomic<int> positions{0};
  std::atomic<int> leaves{0};
  std::vector<std::u16string> offered;
  std::vector<std::u16string> dropped;
  uint32_t droppedEffect = kDropEffectNone;
  // Runs once, inside the next drop, before it is taken.
  std::function<void()> whileDropping;
};

TEST(FileDropTarget, ASyntheticDropReachesTheTopLevelsTarget) {
  const WindowHandle window = CreateWindowEx(0, u"Static", u"drop", kWsPopup, 0, 0, 50, 50, kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, kNoWindow);
  CRecordingTarget target;
  EXPECT_EQ(SimulateFileDrop(window, {u"\\a"}, {1, 1}, kDropEffectCopy), kDropEffectNone) << "no target yet";
  ASSERT_TRUE(RegisterFileDropTarget(window, &target));
  EXPECT_EQ(SimulateFileDrop(window, {u"\\a", u"\\b"}, {1, 1}, kDropEffectCopy), kDropEffectNone);
  EXPECT_EQ(target.leaves, 1);
  EXPECT_EQ(SimulateFileDrop(window, {u"\\a"}, {1, 1}, kDropEffectMove), kDropEffectNone) << "copy not allowed";
  EXPECT_EQ(SimulateFileDrop(window, {u"\\a"}, {1, 1}, kDropEffectCopy | kDropEffectMove), kDropEffectCopy);
  EXPECT_EQ(target.dropped, (std::vector<std::u16string>{u"\\a"}));
  const WindowHandle child =
      CreateWindowEx(0, u"Static", u"", kWsChild, 0, 0, 5, 5, window, 1, 0, nullptr);
  EXPECT_FALSE(RegisterFileDropTarget(child, &target));
  DestroyWindow(window);
  EXPECT_EQ(GetFileDropTarget(window), nullptr);
}

// Another program dragging a file list: its window owns the drag's
// selection and serves the list; it enters the window under the point,
// offers one position, drops when the target accepts and leaves otherwise.
class CDragProgram {
 public:
  CDragProgram(const std::string& display, std::string uriList, int16_t x, int16_t y)
      : m_uriList(std::move(uriList)), m_x(x), m_y(y) {
    m_connection = xcb_connect(display.c_str(), nullptr);
    m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t uriListType = Atom("text/uri-list");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, Atom("XdndTypeList"), XCB_ATOM_ATOM, 32, 1,
                        &uriListType);
    xcb_set_selection_owner(m_connection, m_window, Atom("XdndSelection"), XCB_CURRENT_TIME);
    xcb_flush(m_connection);
  }
  ~CDragProgram() {
    if (m_thread.joinable()) m_thread.join();
    xcb_disconnect(m_connection);
  }
  void Start() { m_thread = std::thread([this] { Run(); }); }

  std::atomic<bool> done{false};
  bool accepted = false;
  bool finished = false;
  bool finishedAccepted = false;
  bool served = false;
  bool foundTarget = false;

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }
  void Send(xcb_window_t to, const char* type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to;
    message.type = Atom(type);
    message.data.data32[0] = m_window;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    message.data.data32[4] = d4;
    xcb_send_event(m_connection, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
  }
  // The top-level window under the point that says it takes drops.
  xcb_window_t TargetAt() {
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, m_screen->root, m_screen->root, m_x, m_y), nullptr);
    const xcb_window_t child = reply != nullptr ? reply->child : xcb_window_t{XCB_NONE};
    std::free(reply);
    if (child == XCB_NONE) return XCB_NONE;
    xcb_get_property_reply_t* aware = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, child, Atom("XdndAware"), XCB_ATOM_ATOM, 0, 1), nullptr);
    const bool takes = aware != nullptr && aware->type == XCB_ATOM_ATOM && xcb_get_property_value_length(aware) == 4;
    std::free(aware);
    return takes ? child : xcb_window_t{XCB_NONE};
  }

  void Run() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    xcb_window_t target = XCB_NONE;
    while (target == XCB_NONE && std::chrono::steady_clock::now() < deadline) {
      target = TargetAt();
      if (target == XCB_NONE) std::this_thread::yield();
    }
    foundTarget = target != XCB_NONE;
    if (!foundTarget) {
      done = true;
      return;
    }
    Send(target, "XdndEnter", 5u << 24, Atom("text/uri-list"), 0, 0);
    Send(target, "XdndPosition", 0, (static_cast<uint32_t>(m_x) << 16) | static_cast<uint16_t>(m_y),
         XCB_CURRENT_TIME, Atom("XdndActionCopy"));
    while (std::chrono::steady_clock::now() < deadline) {
      xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
      if (event == nullptr) {
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        poll(&descriptor, 1, 100);
        continue;
      }
      const uint8_t kind = event->response_type & 0x7F;
      bool end = false;
      if (kind == XCB_SELECTION_REQUEST) {
        const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                            request->target, 8, static_cast<uint32_t>(m_uriList.size()), m_uriList.data());
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = request->property;
        notify.time = request->time;
        xcb_send_event(m_connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(m_connection);
        served = true;
      } else if (kind == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (message->type == Atom("XdndStatus")) {
          accepted = (message->data.data32[1] & 1) != 0;
          if (accepted) {
            Send(target, "XdndDrop", 0, XCB_CURRENT_TIME, 0, 0);
          } else {
            Send(target, "XdndLeave", 0, 0, 0, 0);
            end = true;
          }
        } else if (message->type == Atom("XdndFinished")) {
          finished = true;
          finishedAccepted = (message->data.data32[1] & 1) != 0;
          end = true;
        }
      }
      std::free(event);
      if (end) break;
    }
    done = true;
  }

  std::string m_uriList;
  int16_t m_x;
  int16_t m_y;
  xcb_connection_t* m_connection = nullptr;
  xcb_screen_t* m_screen = nullptr;
  xcb_window_t m_window = 0;
  std::thread m_thread;
};

TEST(FileDropTarget, AnotherProgramDropsOneFileAndNotTwo) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const WindowHandle window =
      CreateWindowEx(0, u"Static", u"drop here", kWsPopup | kWsVisible, 300, 300, 200, 200, kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, kNoWindow);
  CRecordingTarget target;
  ASSERT_TRUE(RegisterFileDropTarget(window, &target));
  SyncDisplay();
  {
    CDragProgram other(display.GetName(), "file:///tmp/one.sgfav\r\n", 400, 400);
    other.Start();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return other.done.load(); }));
    EXPECT_TRUE(other.foundTarget);
    EXPECT_TRUE(other.served);
    EXPECT_TRUE(other.accepted);
    EXPECT_TRUE(other.finished);
    EXPECT_TRUE(other.finishedAccepted);
    EXPECT_EQ(target.dropped, (std::vector<std::u16string>{FromNativePath("/tmp/one.sgfav")}));
    EXPECT_EQ(target.droppedEffect, kDropEffectCopy);
  }
  target.dropped.clear();
  {
    CDragProgram other(display.GetName(), "file:///tmp/one.sgfav\r\nfile:///tmp/two.sgfav\r\n", 400, 400);
    other.Start();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return other.done.load() && target.leaves.load() > 0; }));
    EXPECT_TRUE(other.foundTarget);
    EXPECT_FALSE(other.accepted);
    EXPECT_EQ(target.offered.size(), 2u);
    EXPECT_TRUE(target.dropped.empty());
  }
  RevokeFileDropTarget(window);
  DestroyWindow(window);
}

// A target that runs a loop of its own while it takes a drop (a message
// box) may see the next drag come and go; the first drag's program still
// hears that its drop was taken.
TEST(FileDropTarget, ADragWithinTheTargetsOwnLoopLeavesTheFirstDropAnswered) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const WindowHandle window =
      CreateWindowEx(0, u"Static", u"drop here", kWsPopup | kWsVisible, 300, 300, 200, 200, kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, kNoWindow);
  CRecordingTarget target;
  ASSERT_TRUE(RegisterFileDropTarget(window, &target));
  SyncDisplay();
  bool secondFinished = false;
  target.whileDropping = [&] {
    CDragProgram second(display.GetName(), "file:///tmp/two.sgfav\r\n", 400, 400);
    second.Start();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return second.done.load(); }));
    secondFinished = second.finished && second.finishedAccepted;
  };
  {
    CDragProgram first(display.GetName(), "file:///tmp/one.sgfav\r\n", 400, 400);
    first.Start();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return first.done.load(); }));
    EXPECT_TRUE(secondFinished);
    EXPECT_TRUE(first.finished);
    EXPECT_TRUE(first.finishedAccepted);
  }
  EXPECT_EQ(target.dropped, (std::vector<std::u16string>{FromNativePath("/tmp/one.sgfav")}));
  RevokeFileDropTarget(window);
  DestroyWindow(window);
}

}  // namespace
}  // namespace platform
