// Reads another program's CLIPBOARD selection over a connection of its own,
// so that the display's event loop (which serves this process's own
// selection) is neither blocked nor fed events it does not expect.

#include "platform/internal/foreignclipboard.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/utf.h"
#include "platform/windows/clipboard.h"

namespace platform::internal {

namespace {

using Clock = std::chrono::steady_clock;

struct SFree {
  void operator()(void* pointer) const { std::free(pointer); }
};
template <class T>
using Reply = std::unique_ptr<T, SFree>;

class CConnection {
 public:
  explicit CConnection(const std::string& display)
      : m_connection(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr)) {}
  ~CConnection() {
    if (m_connection != nullptr) xcb_disconnect(m_connection);
  }
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;
  bool IsOpen() const {
    return m_connection != nullptr && xcb_connection_has_error(m_connection) == 0;
  }
  xcb_connection_t* Get() const { return m_connection; }

  xcb_atom_t Atom(const char* name) const {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  // The next event that `wanted` accepts; null when none arrives by the
  // deadline or the connection broke. Other events are dropped.
  template <class Wanted>
  Reply<xcb_generic_event_t> WaitFor(Clock::time_point deadline, Wanted wanted) const {
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        Reply<xcb_generic_event_t> held(event);
        if (wanted(held.get())) return held;
      }
      if (xcb_connection_has_error(m_connection) != 0) return nullptr;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return nullptr;
      pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
      poll(&descriptor, 1, static_cast<int>(left.count()));
    }
  }

 private:
  xcb_connection_t* m_connection;
};

struct SProperty {
  xcb_atom_t type = XCB_ATOM_NONE;  // none: the property does not exist
  uint8_t format = 0;
  std::string bytes;
};

// The whole property, read in pieces, then deleted (which tells an owner
// sending in pieces to send the next one). Nothing past the size limit.
std::optional<SProperty> TakeProperty(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t property, size_t already) {
  constexpr uint32_t kPieceWords = 64 * 1024;
  SProperty taken;
  uint32_t offset = 0;
  for (;;) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, offset, kPieceWords),
                               nullptr));
    if (!reply) return std::nullopt;
    taken.type = reply->type;
    taken.format = reply->format;
    const int length = xcb_get_property_value_length(reply.get());
    if (length < 0 ||
        static_cast<size_t>(length) > kForeignClipboardMaxBytes - already - taken.bytes.size()) {
      return std::nullopt;
    }
    taken.bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<size_t>(length));
    if (reply->bytes_after == 0 || length == 0) break;
    offset += static_cast<uint32_t>(length) / 4;
  }
  xcb_delete_property(connection, window, property);
  xcb_flush(connection);
  return taken;
}

}  // namespace

std::vector<uint8_t> ForeignClipboardBlock(uint32_t format, const std::string& bytes) {
  const std::string text = bytes.substr(0, bytes.find('\0'));
  std::vector<uint8_t> block;
  if (format == kCfUnicodeText) {
    const std::u16string units = FromUtf8(text);
    block.resize((units.size() + 1) * 2, 0);
    std::memcpy(block.data(), units.data(), units.size() * 2);
  } else {
    block.assign(text.begin(), text.end());
    block.push_back(0);
  }
  return block;
}

namespace {

enum class EAnswer { kText, kRefused, kFailed };

// Asks the owner for the selection as one target and reads the answer
// into bytes: refused when the owner has no such target, failed when it
// breaks the rules or does not answer in time. The answer's type is one of
// `types` (an owner may answer one name of Unicode text with another).
EAnswer ReadTarget(const CConnection& connection, xcb_window_t window, xcb_atom_t clipboard,
                   xcb_atom_t target, const std::vector<xcb_atom_t>& types, xcb_atom_t property,
                   xcb_atom_t incremental, std::chrono::milliseconds answerTime,
                   std::string& bytes) {
  const auto typed = [&types](xcb_atom_t type) {
    return std::find(types.begin(), types.end(), type) != types.end();
  };
  xcb_connection_t* const c = connection.Get();
  xcb_convert_selection(c, window, clipboard, target, property, XCB_CURRENT_TIME);
  xcb_flush(c);

  const auto notified =
      connection.WaitFor(Clock::now() + answerTime, [&](xcb_generic_event_t* event) {
        if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
        return reinterpret_cast<xcb_selection_notify_event_t*>(event)->requestor == window;
      });
  if (!notified) return EAnswer::kFailed;
  if (reinterpret_cast<xcb_selection_notify_event_t*>(notified.get())->property == XCB_ATOM_NONE) {
    return EAnswer::kRefused;
  }
  std::optional<SProperty> first = TakeProperty(c, window, property, 0);
  if (!first) return EAnswer::kFailed;
  if (first->type != incremental) {
    if (!typed(first->type) || first->format != 8) return EAnswer::kFailed;
    bytes = std::move(first->bytes);
    return EAnswer::kText;
  }
  // In pieces: deleting the INCR property asked for the first; each new
  // value is the next, and an empty one ends the transfer. An owner that
  // keeps sending small pieces in time is still stopped: the whole
  // transfer gets a bounded number of answer times.
  const Clock::time_point transferEnd =
      Clock::now() + answerTime * kForeignClipboardTransferAnswers;
  bytes.clear();
  for (;;) {
    const Clock::time_point deadline = std::min(Clock::now() + answerTime, transferEnd);
    const auto changed = connection.WaitFor(deadline, [&](xcb_generic_event_t* event) {
      if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
      const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
      return notify->window == window && notify->atom == property &&
             notify->state == XCB_PROPERTY_NEW_VALUE;
    });
    if (!changed) return EAnswer::kFailed;
    std::optional<SProperty> piece = TakeProperty(c, window, property, bytes.size());
    if (!piece) return EAnswer::kFailed;
    // A notice about a value already taken finds no property: wait on.
    if (piece->type == XCB_ATOM_NONE) continue;
    if (!typed(piece->type) || piece->format != 8) return EAnswer::kFailed;
    if (piece->bytes.empty()) return EAnswer::kText;
    bytes += piece->bytes;
  }
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadForeignClipboard(const std::string& display,
                                                         uint32_t ownWindow, uint32_t format,
                                                         std::chrono::milliseconds answerTime) {
  if (format != kCfUnicodeText && format != kCfText) return std::nullopt;
  const CConnection connection(display);
  if (!connection.IsOpen()) return std::nullopt;
  xcb_connection_t* const c = connection.Get();
  const xcb_atom_t clipboard = connection.Atom("CLIPBOARD");
  // Unicode text goes by two names: programs offer one or both.
  const std::vector<xcb_atom_t> targets =
      format == kCfUnicodeText
          ? std::vector<xcb_atom_t>{connection.Atom("UTF8_STRING"),
                                    connection.Atom("text/plain;charset=utf-8")}
          : std::vector<xcb_atom_t>{XCB_ATOM_STRING};
  const xcb_atom_t incremental = connection.Atom("INCR");
  const xcb_atom_t property = connection.Atom("SG_CLIPBOARD_TEXT");
  if (clipboard == XCB_ATOM_NONE || property == XCB_ATOM_NONE ||
      std::find(targets.begin(), targets.end(), xcb_atom_t{XCB_ATOM_NONE}) != targets.end()) {
    return std::nullopt;
  }

  Reply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
  if (!owner || owner->owner == XCB_WINDOW_NONE || owner->owner == ownWindow) return std::nullopt;

  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen == nullptr) return std::nullopt;
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  std::string bytes;
  for (const xcb_atom_t target : targets) {
    switch (ReadTarget(connection, window, clipboard, target, targets, property, incremental,
                       answerTime, bytes)) {
      case EAnswer::kText:
        return ForeignClipboardBlock(format, bytes);
      case EAnswer::kRefused:
        continue;  // the next name, if any
      case EAnswer::kFailed:
        return std::nullopt;  // an owner that breaks the rules or hangs is not asked again
    }
  }
  return std::nullopt;
}

}  // namespace platform::internal
