#pragma once
// Another program dragging a file list over the test display, for tests of
// windows that take drops: on a connection of its own and a thread of its
// own it owns the drag's selection and serves the list, enters the
// top-level window under the point, offers one position, drops when the
// target accepts and leaves otherwise. It can hold the target's request for
// the list and answer it late, after its drag is over, as a slow program
// would. Tests that link it link xcb.

#include <poll.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/windows/filedroptarget.h"

namespace testsupport {

// How long windows wait for a dragging program's list while it lives: a
// program that answers at once may still be slow to run on a loaded
// machine, so tests of prompt programs wait long; tests that play a program
// given up wait briefly (it holds its answer however long they wait).
class CFileListWait {
 public:
  explicit CFileListWait(std::chrono::milliseconds wait = std::chrono::seconds(60))
      : m_before(platform::SetFileListWait(wait)) {}
  ~CFileListWait() { platform::SetFileListWait(m_before); }
  CFileListWait(const CFileListWait&) = delete;
  CFileListWait& operator=(const CFileListWait&) = delete;

 private:
  std::chrono::milliseconds m_before;
};

class CXdndDragProgram {
 public:
  CXdndDragProgram(const std::string& display, std::string uriList, int16_t x, int16_t y)
      : m_uriList(std::move(uriList)), m_x(x), m_y(y) {
    m_connection = xcb_connect(display.c_str(), nullptr);
    m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t uriListType = Atom("text/uri-list");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, Atom("XdndTypeList"),
                        XCB_ATOM_ATOM, 32, 1, &uriListType);
    xcb_set_selection_owner(m_connection, m_window, Atom("XdndSelection"), XCB_CURRENT_TIME);
    xcb_flush(m_connection);
  }
  ~CXdndDragProgram() {
    releaseHeld = true;
    if (m_thread.joinable()) m_thread.join();
    xcb_disconnect(m_connection);
  }
  CXdndDragProgram(const CXdndDragProgram&) = delete;
  CXdndDragProgram& operator=(const CXdndDragProgram&) = delete;

  // Set before Start: the request for the list is held until releaseHeld,
  // then answered with the list; beforeServing runs on the program's
  // thread before an answer that is not held.
  bool holdRequest = false;
  std::function<void()> beforeServing;
  void Start() {
    m_thread = std::thread([this] { Run(); });
  }

  std::atomic<bool> releaseHeld{false};
  // The drag is over (dropped and answered, or left, or no target found).
  std::atomic<bool> done{false};
  // A held request was answered, and the server has the answer.
  std::atomic<bool> heldAnswered{false};
  std::atomic<bool> accepted{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> finishedAccepted{false};
  std::atomic<bool> served{false};
  std::atomic<bool> foundTarget{false};

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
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
    xcb_send_event(m_connection, 0, to, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
  }
  // The top-level window under the point that says it takes drops.
  xcb_window_t TargetAt() {
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        m_connection,
        xcb_translate_coordinates(m_connection, m_screen->root, m_screen->root, m_x, m_y), nullptr);
    const xcb_window_t child = reply != nullptr ? reply->child : xcb_window_t{XCB_NONE};
    std::free(reply);
    if (child == XCB_NONE) return XCB_NONE;
    xcb_get_property_reply_t* aware = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, child, Atom("XdndAware"), XCB_ATOM_ATOM, 0, 1), nullptr);
    const bool takes = aware != nullptr && aware->type == XCB_ATOM_ATOM &&
                       xcb_get_property_value_length(aware) == 4;
    std::free(aware);
    return takes ? child : xcb_window_t{XCB_NONE};
  }
  void Serve(const xcb_selection_request_event_t& request) {
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                        request.target, 8, static_cast<uint32_t>(m_uriList.size()),
                        m_uriList.data());
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = request.property;
    notify.time = request.time;
    xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(m_connection);
  }
  // Waits until the server has handled everything sent so far.
  void RoundTrip() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
  }

  void Run() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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
    std::optional<xcb_selection_request_event_t> held;
    while (std::chrono::steady_clock::now() < deadline) {
      if (held && releaseHeld) {
        Serve(*held);
        RoundTrip();
        held.reset();
        heldAnswered = true;
      }
      if (done && !held) break;
      xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
      if (event == nullptr) {
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        poll(&descriptor, 1, 20);
        continue;
      }
      const uint8_t kind = event->response_type & 0x7F;
      if (kind == XCB_SELECTION_REQUEST) {
        const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
        if (holdRequest && !heldAnswered && !held) {
          held = *request;
        } else {
          if (beforeServing) beforeServing();
          Serve(*request);
          served = true;
        }
      } else if (kind == XCB_CLIENT_MESSAGE && !done) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (message->type == Atom("XdndStatus")) {
          accepted = (message->data.data32[1] & 1) != 0;
          if (accepted) {
            Send(target, "XdndDrop", 0, XCB_CURRENT_TIME, 0, 0);
          } else {
            Send(target, "XdndLeave", 0, 0, 0, 0);
            done = true;
          }
        } else if (message->type == Atom("XdndFinished")) {
          finished = true;
          finishedAccepted = (message->data.data32[1] & 1) != 0;
          done = true;
        }
      }
      std::free(event);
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

// A "file:" URI of a local path, every byte but the unreserved ones and
// "/" escaped.
inline std::string FileUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
        byte == '/') {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[byte >> 4]);
      uri.push_back(kHex[byte & 15]);
    }
  }
  return uri;
}

}  // namespace testsupport
