// The X11 display backend: top-level windows as X windows through XCB,
// painting by shared memory where the server offers it, shapes through the
// shape extension and opacity as the window manager's hint, the server's
// events as window messages, and the process's clipboard offered as the
// CLIPBOARD selection (Unicode text by the usual text targets, RTF as
// text/rtf), and drags offered to the display's other programs by the
// XDND protocol, their data by the same targets; windows with a file drop
// target take XDND drops of "text/uri-list" from other programs.

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/internal/display.h"
#include "platform/internal/foreignclipboard.h"
#include "platform/internal/windowsystem.h"
#include "platform/processes/thread.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/display.h"
#include "platform/windows/doubleclick.h"
#include "platform/windows/dragdrop.h"
#include "platform/windows/filedroptarget.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace platform {

namespace {

constexpr uint32_t kErrorDeviceNotConnected = 1167;
constexpr uint32_t kMkLButton = 0x01;
constexpr uint32_t kMkRButton = 0x02;
constexpr uint32_t kMkShift = 0x04;
constexpr uint32_t kMkControl = 0x08;
constexpr uint32_t kMkMButton = 0x10;
constexpr uint32_t kWmMouseHWheel = 0x020E;

// Glyphs of the server's cursor font for the system cursors.
uint16_t CursorGlyph(CursorHandle cursor) {
  switch (static_cast<intptr_t>(cursor)) {
    case kIdcIBeam:
      return 152;
    case kIdcWait:
      return 150;
    case kIdcCross:
      return 34;
    case kIdcSizeWe:
      return 108;
    case kIdcSizeNs:
      return 116;
    case kIdcHand:
      return 60;
    default:
      return 68;
  }
}

// The Windows virtual key of an X key symbol; 0 for none.
uint32_t VirtualKeyOf(xkb_keysym_t symbol) {
  if (symbol >= XKB_KEY_a && symbol <= XKB_KEY_z) return 'A' + (symbol - XKB_KEY_a);
  if (symbol >= XKB_KEY_A && symbol <= XKB_KEY_Z) return 'A' + (symbol - XKB_KEY_A);
  if (symbol >= XKB_KEY_0 && symbol <= XKB_KEY_9) return '0' + (symbol - XKB_KEY_0);
  if (symbol >= XKB_KEY_F1 && symbol <= XKB_KEY_F24) return 0x70 + (symbol - XKB_KEY_F1);
  if (symbol >= XKB_KEY_KP_0 && symbol <= XKB_KEY_KP_9) return 0x60 + (symbol - XKB_KEY_KP_0);
  switch (symbol) {
    case XKB_KEY_BackSpace:
      return 0x08;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
      return 0x09;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return 0x0D;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
      return 0x10;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
      return 0x11;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
      return 0x12;
    case XKB_KEY_Pause:
      return 0x13;
    case XKB_KEY_Caps_Lock:
      return 0x14;
    case XKB_KEY_Escape:
      return 0x1B;
    case XKB_KEY_space:
      return 0x20;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior:
      return 0x21;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next:
      return 0x22;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
      return 0x23;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
      return 0x24;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
      return 0x25;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
      return 0x26;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
      return 0x27;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
      return 0x28;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert:
      return 0x2D;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
      return 0x2E;
    case XKB_KEY_Super_L:
      return 0x5B;
    case XKB_KEY_Super_R:
      return 0x5C;
    case XKB_KEY_Menu:
      return 0x5D;
    case XKB_KEY_plus:
    case XKB_KEY_equal:
      return 0xBB;
    case XKB_KEY_comma:
    case XKB_KEY_less:
      return 0xBC;
    case XKB_KEY_minus:
    case XKB_KEY_underscore:
      return 0xBD;
    case XKB_KEY_period:
    case XKB_KEY_greater:
      return 0xBE;
    case XKB_KEY_KP_Multiply:
      return 0x6A;
    case XKB_KEY_KP_Add:
      return 0x6B;
    case XKB_KEY_KP_Subtract:
      return 0x6D;
    case XKB_KEY_KP_Decimal:
      return 0x6E;
    case XKB_KEY_KP_Divide:
      return 0x6F;
    case XKB_KEY_Num_Lock:
      return 0x90;
    case XKB_KEY_Scroll_Lock:
      return 0x91;
    default:
      return 0;
  }
}

uint32_t MouseFlags(uint16_t state) {
  uint32_t flags = 0;
  if ((state & XCB_KEY_BUT_MASK_BUTTON_1) != 0) flags |= kMkLButton;
  if ((state & XCB_KEY_BUT_MASK_BUTTON_2) != 0) flags |= kMkMButton;
  if ((state & XCB_KEY_BUT_MASK_BUTTON_3) != 0) flags |= kMkRButton;
  if ((state & XCB_KEY_BUT_MASK_SHIFT) != 0) flags |= kMkShift;
  if ((state & XCB_KEY_BUT_MASK_CONTROL) != 0) flags |= kMkControl;
  return flags;
}

uint32_t ButtonFlag(uint8_t button) {
  switch (button) {
    case 1:
      return kMkLButton;
    case 2:
      return kMkMButton;
    case 3:
      return kMkRButton;
    default:
      return 0;
  }
}

class X11Display final : public internal::DisplayBackend {
 public:
  static std::unique_ptr<X11Display> Open(const std::string& name) {
    int screenNumber = 0;
    xcb_connection_t* connection =
        xcb_connect(name.empty() ? nullptr : name.c_str(), &screenNumber);
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
      if (connection != nullptr) xcb_disconnect(connection);
      return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
      xcb_disconnect(connection);
      return nullptr;
    }
    std::unique_ptr<X11Display> display(new X11Display(connection, screens.data));
    display->m_displayName = name;
    return display;
  }

  ~X11Display() override {
    RemoveLoopDescriptor(xcb_get_file_descriptor(m_connection));
    RemoveLoopDescriptor(m_stashed);
    close(m_stashed);
    for (xcb_generic_event_t* event : m_pending) std::free(event);
    for (const auto& [handle, window] : m_windows) xcb_destroy_window(m_connection, window.id);
    DropSharedMemory();
    xcb_disconnect(m_connection);
  }

  bool UsesSharedMemory() const { return m_sharedMemory; }

  void ShowTopLevel(WindowHandle window, bool visible) override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    TopWindow* top = Find(window);
    if (top == nullptr) {
      if (!visible) return;
      top = Make(window);
      if (top == nullptr) return;
    }
    if (visible) {
      xcb_map_window(m_connection, top->id);
    } else {
      xcb_unmap_window(m_connection, top->id);
    }
    top->mapped = visible;
    xcb_flush(m_connection);
  }

  void MoveTopLevel(WindowHandle window, const Rect& screen) override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    TopWindow* top = Find(window);
    if (top == nullptr) return;
    // The manager holds a window to the sizes its hints allow.
    SizeHints(window, top->id, screen);
    const uint32_t values[] = {static_cast<uint32_t>(screen.left),
                               static_cast<uint32_t>(screen.top),
                               static_cast<uint32_t>(std::max(screen.right - screen.left, 1)),
                               static_cast<uint32_t>(std::max(screen.bottom - screen.top, 1))};
    xcb_configure_window(m_connection, top->id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(m_connection);
  }

  void DestroyTopLevel(WindowHandle window) override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto found = m_windows.find(Key(window));
    if (found == m_windows.end()) return;
    m_byId.erase(found->second.id);
    xcb_free_gc(m_connection, found->second.gc);
    xcb_destroy_window(m_connection, found->second.id);
    m_windows.erase(found);
    xcb_flush(m_connection);
  }

  void Present(WindowHandle topLevel, const Rect& area) override {
    // A window not shown on the server takes no pixels (it has no display
    // window yet, or the server keeps nothing of an unmapped one): its
    // mapping exposes it, and the exposure paints it whole. Composing it
    // here cost start-up every paint of the window being put together.
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      const TopWindow* shown = Find(topLevel);
      if (shown == nullptr || !shown->mapped) return;
    }
    // One image per thread, its memory reused: a fresh one for every paint
    // of a window being put together cost start-up much of its time. A
    // large area is composed and sent a band of rows at a time, each band
    // one request: a picture of the whole window would be memory new to the
    // process at the first paint, and memory is slow to take in (on a
    // virtual machine some milliseconds a megabyte), slower than composing
    // the bands.
    thread_local Image pixels;
    const int64_t width = int64_t{area.right} - area.left;
    if (width <= 0 || area.bottom <= area.top) return;
    const bool large =
        width * (int64_t{area.bottom} - area.top) * 4 > int64_t{kLargestSharedPicture};
    const int32_t bandRows = large ? static_cast<int32_t>(std::max<int64_t>(
                                         1, int64_t{kLargestPlainRequest} / (width * 4)))
                                   : area.bottom - area.top;
    uint8_t alpha = 255;
    GetWindowOpacity(topLevel, alpha);
    for (int32_t row = area.top; row < area.bottom; row += bandRows) {
      const Rect band{area.left, row, area.right, std::min(area.bottom, row + bandRows)};
      internal::Compose(topLevel, band, pixels);
      if (pixels.pixels.empty()) return;
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      TopWindow* top = Find(topLevel);
      if (top == nullptr) return;
      if (top->translucent) Premultiply(pixels, alpha);
      PutPixels(*top, pixels, band.left, band.top, large);
    }
    if (large) {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      xcb_flush(m_connection);
    }
    // A picture larger than the socket takes waits for the server to read
    // it, and meanwhile xcb reads what the server sends into its queue: a
    // key or click read so would wait, unseen by the loop, for the next
    // thing to come on the socket.
    Stash();
  }

  bool GetPointer(Point& screen) override {
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
        m_connection, xcb_query_pointer(m_connection, m_screen->root), nullptr);
    Stash();
    if (reply == nullptr) return false;
    screen = {reply->root_x, reply->root_y};
    std::free(reply);
    return true;
  }

  void MovePointer(Point screen) override {
    xcb_warp_pointer(m_connection, XCB_NONE, m_screen->root, 0, 0, 0, 0,
                     static_cast<int16_t>(screen.x), static_cast<int16_t>(screen.y));
    xcb_flush(m_connection);
  }

  void ForgetCursor(CursorHandle cursor) override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto made = m_madeCursors.find(static_cast<intptr_t>(cursor));
    if (made == m_madeCursors.end()) return;
    xcb_free_cursor(m_connection, made->second);
    m_madeCursors.erase(made);
    xcb_flush(m_connection);
  }

  void ShowCursor(CursorHandle cursor) override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const xcb_cursor_t shape = CursorOf(cursor);
    for (const auto& [handle, window] : m_windows) {
      xcb_change_window_attributes(m_connection, window.id, XCB_CW_CURSOR, &shape);
    }
    xcb_flush(m_connection);
  }

  void ShapeTopLevel(WindowHandle window) override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    TopWindow* top = Find(window);
    if (top == nullptr) return;
    ApplyShape(window, *top);
    xcb_flush(m_connection);
    // The opacity of a translucent window is in its pixels: paint them again.
    if (top->translucent) InvalidateRect(window, nullptr, false);
  }

  void MinimiseTopLevel(WindowHandle window) override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    TopWindow* top = Find(window);
    if (top == nullptr) return;
    // The window manager iconifies a window that asks for the iconic state
    // (a server without one leaves it as it is); mapping it again restores it.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = top->id;
    event.type = m_wmChangeState;
    event.data.data32[0] = kIconicState;
    xcb_send_event(m_connection, 0, m_screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
  }

  void RaiseTopLevel(WindowHandle window) override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    TopWindow* top = Find(window);
    if (top == nullptr) return;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, top->id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // A window manager decides on the activation; it is asked as a pager
    // would ask it. Without one the focus is set directly, which is refused
    // harmlessly while the window is not viewable.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = top->id;
    event.type = m_netActiveWindow;
    event.data.data32[0] = 2;  // a request on the user's behalf
    xcb_send_event(m_connection, 0, m_screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, top->id, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
  }

  void RestackTopLevels() override {
    // Every shown window goes directly below the one above it, from the top
    // down, so that the display's order follows the window system's.
    std::vector<std::pair<uint64_t, WindowHandle>> order;
    {
      std::lock_guard<std::mutex> tables(internal::TableLock());
      internal::ForEachWindowLocked([&](internal::WindowObject& each) {
        if (each.parent == kNoWindow && !each.destroying) {
          order.emplace_back(each.serial, each.handle);
        }
      });
    }
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    xcb_window_t above = XCB_NONE;
    for (const auto& [serial, handle] : order) {
      TopWindow* top = Find(handle);
      if (top == nullptr) continue;
      if (above != XCB_NONE) {
        const uint32_t values[] = {above, XCB_STACK_MODE_BELOW};
        xcb_configure_window(m_connection, top->id,
                             XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
      }
      above = top->id;
    }
    xcb_flush(m_connection);
  }

  // Whether the server's input focus is on the window (for tests).
  bool HasInputFocus(WindowHandle window) {
    xcb_window_t id;
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      TopWindow* top = Find(window);
      if (top == nullptr) return false;
      id = top->id;
    }
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    Stash();
    const bool focused = reply != nullptr && reply->focus == id;
    std::free(reply);
    return focused;
  }

  // The rectangles of the bounding shape the server holds for the window;
  // empty without the extension or a display window.
  std::vector<Rect> ReadShape(WindowHandle window) {
    uint32_t id;
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      TopWindow* top = Find(window);
      if (top == nullptr || !m_shapeExtension) return {};
      id = top->id;
    }
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
        m_connection, xcb_shape_get_rectangles(m_connection, id, XCB_SHAPE_SK_BOUNDING), nullptr);
    Stash();
    if (reply == nullptr) return {};
    std::vector<Rect> rects;
    const xcb_rectangle_t* each = xcb_shape_get_rectangles_rectangles(reply);
    const int count = xcb_shape_get_rectangles_rectangles_length(reply);
    for (int i = 0; i < count; ++i) {
      rects.push_back(
          {each[i].x, each[i].y, each[i].x + each[i].width, each[i].y + each[i].height});
    }
    std::free(reply);
    return rects;
  }

  Image Read(WindowHandle window) {
    uint32_t id;
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      TopWindow* top = Find(window);
      if (top == nullptr) return {};
      id = top->id;
    }
    return ReadDrawable(id);
  }

  // What the root window shows: every window of every client on the screen.
  Image ReadScreen() { return ReadDrawable(m_screen->root); }

  Image ReadDrawable(uint32_t id) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id), nullptr);
    if (geometry == nullptr) return {};
    const uint16_t width = geometry->width;
    const uint16_t height = geometry->height;
    std::free(geometry);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0, width, height, ~0u),
        nullptr);
    if (reply == nullptr) return {};
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t{width} * height);
    const uint8_t* data = xcb_get_image_data(reply);
    const size_t available = static_cast<size_t>(xcb_get_image_data_length(reply));
    const size_t count = std::min(image.pixels.size(), available / 4);
    for (size_t i = 0; i < count; ++i) {
      uint32_t pixel;
      std::memcpy(&pixel, data + i * 4, 4);
      image.pixels[i] = 0xFF000000 | (pixel & 0x00FFFFFF);
    }
    std::free(reply);
    return image;
  }

  void Sync() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    Stash();
  }

  // The root window's resource-manager text (at most 64 KiB); empty when
  // the server holds none.
  std::string ReadResources() {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_screen->root, XCB_ATOM_RESOURCE_MANAGER,
                         XCB_ATOM_STRING, 0, 16384),
        nullptr);
    Stash();
    std::string text;
    if (reply != nullptr && reply->format == 8) {
      const int length = xcb_get_property_value_length(reply);
      if (length > 0)
        text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<size_t>(length));
    }
    std::free(reply);
    return text;
  }

  bool FakeInput(uint8_t type, uint8_t detail, int16_t x, int16_t y) {
    if (!m_testExtension) return false;
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, m_screen->root, x, y, 0);
    Sync();
    if (type == XCB_BUTTON_RELEASE) WaitUntilButtonUp(detail);
    return true;
  }

  // A window manager that focuses or raises a window on a click grabs the
  // button on the windows it manages and freezes the pointer until it has
  // acted on the press and passed it on: meanwhile the server holds the
  // pointer's input back, keys not. A user's next key or click comes long
  // after; input made at once would overtake the click (keys to the window
  // focused before it) or find it not yet delivered. The click has gone
  // through once the server's pointer shows the button up again: a release
  // held back has not been taken yet. A manager that never lets go is a
  // fault of its own, waited for only a while.
  void WaitUntilButtonUp(uint8_t button) {
    if (button < 1 || button > 5) return;
    const uint16_t mask = static_cast<uint16_t>(XCB_BUTTON_MASK_1 << (button - 1));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
          m_connection, xcb_query_pointer(m_connection, m_screen->root), nullptr);
      Stash();
      const bool down = reply != nullptr && (reply->mask & mask) != 0;
      std::free(reply);
      if (!down || std::chrono::steady_clock::now() >= end) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  uint32_t KeyCodeOf(uint32_t symbol) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (size_t i = 0; i < m_keySymbols.size(); ++i) {
      if (m_keySymbols[i] == symbol)
        return m_firstKeyCode + static_cast<uint32_t>(i / m_symbolsPerKey);
    }
    return 0;
  }

  // Puts the symbol on a key code that has none, as a layout holding it
  // has it; every client is told of the new mapping.
  uint32_t BindKeySymbol(uint32_t symbol) {
    if (const uint32_t code = KeyCodeOf(symbol); code != 0) return code;
    uint32_t spare = 0;
    uint32_t perKey = 0;
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      perKey = m_symbolsPerKey;
      // From the last key code down: the low ones are the keyboard's own.
      for (size_t row = m_keySymbols.size() / perKey; row-- > 0 && spare == 0;) {
        bool empty = true;
        for (uint32_t k = 0; k < perKey; ++k) empty = empty && m_keySymbols[row * perKey + k] == 0;
        if (empty) spare = m_firstKeyCode + static_cast<uint32_t>(row);
      }
    }
    if (spare == 0 || spare > 255) return 0;
    std::vector<xcb_keysym_t> symbols(perKey, 0);
    symbols[0] = symbol;
    if (perKey > 1) symbols[1] = xkb_keysym_to_upper(symbol);
    xcb_change_keyboard_mapping(m_connection, 1, static_cast<xcb_keycode_t>(spare),
                                static_cast<uint8_t>(perKey), symbols.data());
    Sync();
    ReadKeyboardMapping();
    return KeyCodeOf(symbol);
  }

 private:
  struct TopWindow {
    xcb_window_t id = 0;
    xcb_gcontext_t gc = 0;
    uint8_t depth = 0;
    bool translucent = false;  // a 32-bit window whose pixels carry the opacity
    bool urgent = false;       // waits for the user's attention
    bool mapped = false;       // asked to be shown (and not hidden since)
    bool framed = false;       // a window manager put it in a frame of its own
  };

  // Every pixel takes the opacity as its alpha, its colour multiplied by
  // it, as a compositing manager reads a window with an alpha channel.
  static void Premultiply(Image& pixels, uint8_t alpha) {
    const uint32_t a = alpha;
    for (uint32_t& pixel : pixels.pixels) {
      const uint32_t r = ((pixel >> 16 & 0xFF) * a + 127) / 255;
      const uint32_t g = ((pixel >> 8 & 0xFF) * a + 127) / 255;
      const uint32_t b = ((pixel & 0xFF) * a + 127) / 255;
      pixel = a << 24 | r << 16 | g << 8 | b;
    }
  }

  // Gives the display window the window's shape (or none) and opacity.
  void ApplyShape(WindowHandle window, const TopWindow& top) {
    const xcb_window_t id = top.id;
    if (m_shapeExtension) {
      Region shape;
      if (GetWindowRgn(window, shape)) {
        std::vector<xcb_rectangle_t> rects;
        for (const Rect& r : shape.GetRects()) {
          rects.push_back({static_cast<int16_t>(r.left), static_cast<int16_t>(r.top),
                           static_cast<uint16_t>(r.right - r.left),
                           static_cast<uint16_t>(r.bottom - r.top)});
        }
        xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                             static_cast<uint32_t>(rects.size()), rects.data());
      } else {
        xcb_shape_mask(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
      }
    }
    uint8_t alpha = 255;
    GetWindowOpacity(window, alpha);
    // A translucent window's pixels carry the opacity; the hint on top of
    // them would apply it twice.
    if (alpha == 255 || top.translucent) {
      xcb_delete_property(m_connection, id, m_netWmWindowOpacity);
    } else {
      // The hint scales 0..255 to the whole 32-bit range.
      const uint32_t opacity = uint32_t{alpha} * 0x01010101u;
      xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_netWmWindowOpacity,
                          XCB_ATOM_CARDINAL, 32, 1, &opacity);
    }
  }

  bool MarkUrgent(WindowHandle window) override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    TopWindow* top = Find(window);
    if (top == nullptr) return false;
    top->urgent = true;
    WriteHints(window, top->id);
    return xcb_flush(m_connection) > 0;
  }

  bool Bell() override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Volume 0: the server's own bell volume, as the user set it.
    xcb_bell(m_connection, 0);
    return xcb_flush(m_connection) > 0;
  }

  std::optional<std::vector<uint8_t>> ReadForeignClipboard(uint32_t format) override {
    xcb_window_t own = 0;
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      own = m_clipboardOwner;
    }
    return internal::ReadForeignClipboard(m_displayName, own, format);
  }

  void ClaimClipboard() override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_clipboardOwner == 0) {
      m_clipboardOwner = xcb_generate_id(m_connection);
      xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_clipboardOwner, m_screen->root, 0, 0,
                        1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    xcb_set_selection_owner(m_connection, m_clipboardOwner, m_clipboard, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
  }

  X11Display(xcb_connection_t* connection, xcb_screen_t* screen)
      : m_connection(connection), m_screen(screen), m_loopThread(CurrentThreadId()) {
    // All asked for at once: one round trip to the server, not one each.
    InternAtoms({
        {"WM_PROTOCOLS", &m_protocols},
        {"WM_DELETE_WINDOW", &m_deleteWindow},
        {"_NET_WM_NAME", &m_netWmName},
        {"_NET_WM_PID", &m_netWmPid},
        {"_NET_WM_ICON", &m_netWmIcon},
        {"_NET_WM_WINDOW_TYPE", &m_netWmWindowType},
        {"_NET_WM_WINDOW_TYPE_NORMAL", &m_typeNormal},
        {"_NET_WM_WINDOW_TYPE_DIALOG", &m_typeDialog},
        {"_NET_WM_WINDOW_TYPE_POPUP_MENU", &m_typePopupMenu},
        {"_NET_WM_WINDOW_TYPE_TOOLTIP", &m_typeToolTip},
        {"UTF8_STRING", &m_utf8String},
        {"COMPOUND_TEXT", &m_compoundText},
        {"_NET_WM_WINDOW_OPACITY", &m_netWmWindowOpacity},
        {"WM_CHANGE_STATE", &m_wmChangeState},
        {"_NET_ACTIVE_WINDOW", &m_netActiveWindow},
        {"CLIPBOARD", &m_clipboard},
        {"TARGETS", &m_targets},
        {"text/plain;charset=utf-8", &m_textPlainUtf8},
        {"text/plain", &m_textPlain},
        {"text/rtf", &m_textRtf},
        {"INCR", &m_incr},
        {"XdndAware", &m_xdndAware},
        {"XdndSelection", &m_xdndSelection},
        {"XdndEnter", &m_xdndEnter},
        {"XdndPosition", &m_xdndPosition},
        {"XdndStatus", &m_xdndStatus},
        {"XdndLeave", &m_xdndLeave},
        {"XdndDrop", &m_xdndDrop},
        {"XdndFinished", &m_xdndFinished},
        {"XdndTypeList", &m_xdndTypeList},
        {"XdndActionCopy", &m_xdndActionCopy},
        {"XdndActionMove", &m_xdndActionMove},
        {"text/uri-list", &m_textUriList},
    });
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(m_connection, &xcb_shape_id);
    m_shapeExtension = shape != nullptr && shape->present != 0;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(m_connection, &xcb_shm_id);
    if (shm != nullptr && shm->present != 0) {
      xcb_shm_query_version_reply_t* version =
          xcb_shm_query_version_reply(m_connection, xcb_shm_query_version(m_connection), nullptr);
      m_sharedMemory = version != nullptr;
      std::free(version);
    }
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(m_connection, &xcb_test_id);
    m_testExtension = test != nullptr && test->present != 0;
    FindArgbVisual();
    ReadKeyboardMapping();
    xcb_open_font(m_connection, m_cursorFont = xcb_generate_id(m_connection), 6, "cursor");
    // Events that arrive while a reply is awaited are read from the socket
    // with the reply; they are set aside and this descriptor wakes the loop.
    m_stashed = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    AddLoopDescriptor(xcb_get_file_descriptor(m_connection), POLLIN,
                      [this](int, short) { Drain(); });
    AddLoopDescriptor(m_stashed, POLLIN, [this](int, short) { Drain(); });
    const Rect whole{0, 0, m_screen->width_in_pixels, m_screen->height_in_pixels};
    SetScreenArea(whole, ReadWorkArea(whole));
  }

  // The work area the window manager publishes for the current desktop
  // (_NET_WORKAREA: x, y, width, height per desktop), kept within the
  // screen; the whole screen without a manager or with a bad value.
  Rect ReadWorkArea(const Rect& screen) {
    xcb_atom_t workArea = XCB_ATOM_NONE;
    xcb_atom_t currentDesktop = XCB_ATOM_NONE;
    InternAtoms({{"_NET_WORKAREA", &workArea}, {"_NET_CURRENT_DESKTOP", &currentDesktop}});
    uint32_t desktop = 0;
    if (xcb_get_property_reply_t* reply =
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, m_screen->root, currentDesktop,
                                                    XCB_ATOM_CARDINAL, 0, 1),
                                   nullptr)) {
      if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        desktop = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
      }
      std::free(reply);
    }
    Rect area = screen;
    // A desktop number beyond what anyone would set is not asked for.
    if (desktop > 1024) return area;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, m_screen->root, workArea,
                                                XCB_ATOM_CARDINAL, 4 * desktop, 4),
                               nullptr);
    if (reply == nullptr) return area;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 16) {
      const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      const int64_t left = std::max<int64_t>(values[0], screen.left);
      const int64_t top = std::max<int64_t>(values[1], screen.top);
      const int64_t right = std::min<int64_t>(int64_t{values[0]} + values[2], screen.right);
      const int64_t bottom = std::min<int64_t>(int64_t{values[1]} + values[3], screen.bottom);
      if (left < right && top < bottom) {
        area = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                static_cast<int32_t>(bottom)};
      }
    }
    std::free(reply);
    return area;
  }

  // A true-colour visual of depth 32 (the alpha channel that compositing
  // managers read), with a colour map for it; none on a server without one.
  void FindArgbVisual() {
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(m_screen); depth.rem > 0;
         xcb_depth_next(&depth)) {
      if (depth.data->depth != 32) continue;
      for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data);
           visual.rem > 0; xcb_visualtype_next(&visual)) {
        if (visual.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR) continue;
        m_argbVisual = visual.data->visual_id;
        m_argbColormap = xcb_generate_id(m_connection);
        xcb_create_colormap(m_connection, XCB_COLORMAP_ALLOC_NONE, m_argbColormap, m_screen->root,
                            m_argbVisual);
        return;
      }
    }
  }

  // The server's keyboard layout: the key symbols of every key code.
  void ReadKeyboardMapping() {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const uint8_t first = setup->min_keycode;
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr);
    if (reply == nullptr) return;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_firstKeyCode = first;
    m_symbolsPerKey = std::max<uint32_t>(reply->keysyms_per_keycode, 1);
    m_keySymbols.assign(symbols, symbols + std::max(length, 0));
    std::free(reply);
  }

  // The key symbol of a key code under the modifiers, by the core
  // protocol's rules for the first group: the second column with Shift (or
  // Caps Lock on a letter), a missing second column the letter's upper case.
  xkb_keysym_t SymbolOf(uint32_t code, uint16_t state) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (code < m_firstKeyCode) return XKB_KEY_NoSymbol;
    const size_t row = size_t{code - m_firstKeyCode} * m_symbolsPerKey;
    if (row >= m_keySymbols.size()) return XKB_KEY_NoSymbol;
    const xkb_keysym_t plain = m_keySymbols[row];
    xkb_keysym_t shifted = m_symbolsPerKey > 1 && row + 1 < m_keySymbols.size()
                               ? m_keySymbols[row + 1]
                               : XKB_KEY_NoSymbol;
    const xkb_keysym_t upper = xkb_keysym_to_upper(plain);
    const bool letter = upper != xkb_keysym_to_lower(plain);
    if (shifted == XKB_KEY_NoSymbol) shifted = letter ? upper : plain;
    const bool shift = (state & XCB_KEY_BUT_MASK_SHIFT) != 0;
    const bool lock = (state & XCB_KEY_BUT_MASK_LOCK) != 0 && letter;
    const bool numLock = (state & XCB_KEY_BUT_MASK_MOD_2) != 0 && plain >= XKB_KEY_KP_Space &&
                         plain <= XKB_KEY_KP_Equal;
    return (shift != lock) != numLock ? shifted : plain;
  }

  // Interns the names, each into its atom (XCB_ATOM_NONE when the server
  // gives none), with the requests sent before the first reply is read.
  void InternAtoms(std::initializer_list<std::pair<const char*, xcb_atom_t*>> atoms) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(atoms.size());
    for (const auto& [name, atom] : atoms) {
      cookies.push_back(
          xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name));
    }
    auto cookie = cookies.begin();
    for (const auto& [name, atom] : atoms) {
      xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, *cookie++, nullptr);
      *atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
      std::free(reply);
    }
  }

  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  static uint32_t Key(WindowHandle window) { return static_cast<uint32_t>(window); }

  TopWindow* Find(WindowHandle window) {
    const auto found = m_windows.find(Key(window));
    return found == m_windows.end() ? nullptr : &found->second;
  }

  WindowHandle HandleOf(xcb_window_t id) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? kNoWindow : found->second;
  }

  TopWindow* Make(WindowHandle window) {
    Rect rect;
    if (!GetWindowRect(window, rect)) return nullptr;
    TopWindow top;
    top.id = xcb_generate_id(m_connection);
    const uint32_t exStyle = static_cast<uint32_t>(GetWindowLongPtr(window, kGwlExStyle));
    top.translucent = (exStyle & kWsExLayered) != 0 && m_argbVisual != 0;
    top.depth = top.translucent ? 32 : m_screen->root_depth;
    // A window of another depth than its parent needs its own border pixel
    // and colour map, which come first and last but one in value order.
    uint32_t mask =
        XCB_CW_BIT_GRAVITY | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_CURSOR;
    std::vector<uint32_t> values = {
        XCB_GRAVITY_NORTH_WEST, (exStyle & kWsExNoActivate) != 0 ? 1u : 0u,
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS |
            XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
            XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
            XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_FOCUS_CHANGE,
        CursorOf(GetCursor())};
    if (top.translucent) {
      mask |= XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP;
      values.insert(values.begin(), 0);
      values.insert(values.end() - 1, m_argbColormap);
    }
    xcb_create_window(m_connection, top.translucent ? uint8_t{32} : uint8_t{XCB_COPY_FROM_PARENT},
                      top.id, m_screen->root, static_cast<int16_t>(rect.left),
                      static_cast<int16_t>(rect.top),
                      static_cast<uint16_t>(std::max(rect.right - rect.left, 1)),
                      static_cast<uint16_t>(std::max(rect.bottom - rect.top, 1)), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      top.translucent ? m_argbVisual : m_screen->root_visual, mask, values.data());
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, top.id, m_protocols, XCB_ATOM_ATOM, 32,
                        1, &m_deleteWindow);
    Describe(window, top.id, rect, exStyle);
    top.gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, top.gc, top.id, 0, nullptr);
    ApplyShape(window, top);
    if ((exStyle & kWsExTransparent) != 0 && m_shapeExtension) {
      xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                           XCB_CLIP_ORDERING_UNSORTED, top.id, 0, 0, 0, nullptr);
    }
    if (GetFileDropTarget(window) != nullptr) MarkDropAware(top.id, true);
    m_byId[top.id] = window;
    return &(m_windows[Key(window)] = top);
  }

  void DescribeTopLevel(WindowHandle window) override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const TopWindow* top = Find(window);
    Rect rect;
    if (top == nullptr || !GetWindowRect(window, rect)) return;
    Describe(window, top->id, rect, static_cast<uint32_t>(GetWindowLongPtr(window, kGwlExStyle)));
    xcb_flush(m_connection);
  }

  // What a window manager reads to name, place, stack, group and show the
  // window: its title (in Latin-1 for managers that read only the old
  // property), the program's class and icon, the process and the machine
  // it runs on, the position and size asked for, and what kind of window
  // it is and whose.
  void Describe(WindowHandle window, xcb_window_t id, const Rect& rect, uint32_t /*exStyle*/) {
    const std::u16string text = GetWindowText(window);
    const std::string title = ToUtf8(text);
    Property(id, m_netWmName, m_utf8String, 8, title.data(), title.size());
    // The old property in Latin-1 where the title has nothing else; other
    // titles go there as compound text, the old property's other type,
    // whose one segment holds the title in UTF-8 (a compound text reader
    // takes it whole), rather than with letters turned into question marks.
    std::string latin;
    const bool isLatin =
        std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x100; });
    if (isLatin) {
      for (char16_t unit : text) latin.push_back(static_cast<char>(unit));
      Property(id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, latin.data(), latin.size());
    } else {
      const std::string compound = "\x1b%G" + title + "\x1b%@";
      Property(id, XCB_ATOM_WM_NAME, m_compoundText, 8, compound.data(), compound.size());
    }
    static constexpr char kClass[] = "quillan\0Quillan";  // instance, then class
    Property(id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, kClass, sizeof kClass);
    const uint32_t pid = static_cast<uint32_t>(getpid());
    Property(id, m_netWmPid, XCB_ATOM_CARDINAL, 32, &pid, 1);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
      Property(id, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, host, std::strlen(host));
    }
    WriteHints(window, id);
    SizeHints(window, id, rect);
    const WindowRole role = GetWindowRole(window);
    const xcb_atom_t type = role == WindowRole::kDialog    ? m_typeDialog
                            : role == WindowRole::kMenu    ? m_typePopupMenu
                            : role == WindowRole::kToolTip ? m_typeToolTip
                                                           : m_typeNormal;
    Property(id, m_netWmWindowType, XCB_ATOM_ATOM, 32, &type, 1);
    // An owned window stays above its owner and goes with it.
    const WindowHandle owner = GetWindow(window, kGwOwner);
    TopWindow* ownerTop = owner != kNoWindow ? Find(owner) : nullptr;
    if (ownerTop == nullptr && owner != kNoWindow) ownerTop = Make(owner);
    if (ownerTop != nullptr) {
      Property(id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, &ownerTop->id, 1);
    } else {
      xcb_delete_property(m_connection, id, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    // The window's own icon when it has one, else the program's.
    const Image own = GetWindowIcon(window);
    if (own.width != 0 && own.pixels.size() == size_t{own.width} * own.height) {
      std::vector<uint32_t> icon{own.width, own.height};
      icon.insert(icon.end(), own.pixels.begin(), own.pixels.end());
      Property(id, m_netWmIcon, XCB_ATOM_CARDINAL, 32, icon.data(), icon.size());
    } else {
      const std::vector<uint32_t>& icon = ProgramIcon();
      Property(id, m_netWmIcon, XCB_ATOM_CARDINAL, 32, icon.data(), icon.size());
    }
  }

  // Placed where the program asked, at the size it asked; a dialog, laid
  // out for its size, keeps it. The place is the window's own, not its
  // frame's: a decorating manager puts its frame around the window where it
  // stands (static gravity) rather than the frame's corner at the place
  // asked, which would put the window a title bar lower than the program
  // believes, and a place stored from where it then stands lower again at
  // every start.
  void SizeHints(WindowHandle window, xcb_window_t id, const Rect& rect) {
    constexpr uint32_t kUserPosition = 1, kUserSize = 2, kProgramPosition = 4, kProgramSize = 8,
                       kMinimumSize = 16, kMaximumSize = 32, kWindowGravity = 512,
                       kStaticGravity = 10;
    const int32_t width = std::max(rect.right - rect.left, 1);
    const int32_t height = std::max(rect.bottom - rect.top, 1);
    Point minimum = internal::GetMinimumTrackSize(window);
    uint32_t flags = kUserPosition | kUserSize | kProgramPosition | kProgramSize | kWindowGravity;
    if (GetWindowRole(window) == WindowRole::kDialog) {
      minimum = {width, height};
      flags |= kMaximumSize;
    }
    if (minimum.x > 0 || minimum.y > 0) flags |= kMinimumSize;
    const uint32_t hints[18] = {flags,
                                static_cast<uint32_t>(rect.left),
                                static_cast<uint32_t>(rect.top),
                                static_cast<uint32_t>(width),
                                static_cast<uint32_t>(height),
                                static_cast<uint32_t>(std::max(minimum.x, 1)),
                                static_cast<uint32_t>(std::max(minimum.y, 1)),
                                static_cast<uint32_t>(width),
                                static_cast<uint32_t>(height),
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                kStaticGravity};
    Property(id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, hints, 18);
  }

  // Input: the window takes the keyboard focus from the manager (unless it
  // never activates); state: normal or iconic when first mapped; urgency
  // while it waits for the user's attention.
  void WriteHints(WindowHandle window, xcb_window_t id) {
    constexpr uint32_t kInputHint = 1, kStateHint = 2, kUrgencyHint = 256, kNormalState = 1,
                       kIconicState = 3;
    const TopWindow* top = Find(window);
    const bool urgent = top != nullptr && top->urgent;
    const uint32_t exStyle = static_cast<uint32_t>(GetWindowLongPtr(window, kGwlExStyle));
    const uint32_t hints[9] = {kInputHint | kStateHint | (urgent ? kUrgencyHint : 0u),
                               (exStyle & kWsExNoActivate) != 0 ? 0u : 1u,
                               IsIconic(window) ? kIconicState : kNormalState};
    Property(id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, hints, 9);
  }

  void Property(xcb_window_t id, xcb_atom_t name, xcb_atom_t type, uint8_t format, const void* data,
                size_t count) {
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, name, type, format,
                        static_cast<uint32_t>(count), data);
  }

  // The program's icon at 16 and 32 pixels, as _NET_WM_ICON holds it: for
  // each size its width, height and ARGB rows. A closed blue book with
  // cream pages and a gold band.
  static const std::vector<uint32_t>& ProgramIcon() {
    static const std::vector<uint32_t> icon = [] {
      std::vector<uint32_t> out;
      for (const uint32_t size : {16u, 32u}) {
        out.push_back(size);
        out.push_back(size);
        for (uint32_t y = 0; y < size; ++y) {
          for (uint32_t x = 0; x < size; ++x) {
            // In sixteenths of the picture, so that both sizes look alike.
            const uint32_t u = x * 16 / size, v = y * 16 / size;
            uint32_t pixel = 0;                                             // clear
            if (u >= 2 && u < 14 && v >= 1 && v < 15) pixel = 0xFF1F3A70;   // cover
            if (u >= 12 && u < 14 && v >= 2 && v < 14) pixel = 0xFFF4ECD8;  // pages
            if (u >= 2 && u < 4 && v >= 1 && v < 15) pixel = 0xFF152A52;    // spine
            if (u >= 6 && u < 10 && v >= 4 && v < 6) pixel = 0xFFD8B040;    // band
            out.push_back(pixel);
          }
        }
      }
      return out;
    }();
    return icon;
  }

  xcb_cursor_t CursorOf(CursorHandle cursor) {
    internal::CursorShape shape;
    if (internal::FindCursorShape(cursor, shape)) {
      const auto made = m_madeCursors.find(static_cast<intptr_t>(cursor));
      if (made != m_madeCursors.end()) return made->second;
      return m_madeCursors[static_cast<intptr_t>(cursor)] = MakeCursor(shape);
    }
    const uint16_t glyph = CursorGlyph(cursor);
    const auto found = m_cursors.find(glyph);
    if (found != m_cursors.end()) return found->second;
    const xcb_cursor_t made = xcb_generate_id(m_connection);
    xcb_create_glyph_cursor(m_connection, made, m_cursorFont, m_cursorFont, glyph, glyph + 1, 0, 0,
                            0, 0xFFFF, 0xFFFF, 0xFFFF);
    m_cursors[glyph] = made;
    return made;
  }

  // A cursor from the planes of a created one: black where the picture is
  // black or inverts the screen, white where it is white, clear elsewhere.
  xcb_cursor_t MakeCursor(const internal::CursorShape& shape) {
    const auto bit = [&](const std::vector<uint8_t>& plane, int32_t x, int32_t y) {
      const size_t at = size_t(y) * size_t(shape.RowBytes()) + size_t(x / 8);
      return at < plane.size() && (plane[at] & (0x80 >> (x % 8))) != 0;
    };
    const xcb_pixmap_t source = Bitmap(shape.width, shape.height, [&](int32_t x, int32_t y) {
      return bit(shape.andPlane, x, y) == bit(shape.xorPlane, x, y);
    });
    const xcb_pixmap_t mask = Bitmap(shape.width, shape.height, [&](int32_t x, int32_t y) {
      return !bit(shape.andPlane, x, y) || bit(shape.xorPlane, x, y);
    });
    const xcb_cursor_t made = xcb_generate_id(m_connection);
    xcb_create_cursor(m_connection, made, source, mask, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF,
                      static_cast<uint16_t>(shape.hotX), static_cast<uint16_t>(shape.hotY));
    xcb_free_pixmap(m_connection, source);
    xcb_free_pixmap(m_connection, mask);
    return made;
  }

  // A pixmap of depth 1 whose pixels the predicate sets, laid out as the
  // server reads bitmaps: rows padded to its scan-line pad, bits in its bit
  // order, the bytes of a scan-line unit in its byte order.
  template <class Set>
  xcb_pixmap_t Bitmap(int32_t width, int32_t height, Set set) {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const uint32_t pad = std::max<uint32_t>(setup->bitmap_format_scanline_pad, 8);
    const uint32_t unit = std::max<uint32_t>(setup->bitmap_format_scanline_unit, 8) / 8;
    const size_t rowBytes = (size_t(width) + pad - 1) / pad * pad / 8;
    const bool leastFirst = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
    std::vector<uint8_t> bits(rowBytes * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        if (!set(x, y)) continue;
        bits[size_t(y) * rowBytes + size_t(x / 8)] |=
            static_cast<uint8_t>(leastFirst ? 1u << (x % 8) : 0x80u >> (x % 8));
      }
    }
    // The bit order names the order within a unit; bytes of a unit follow
    // the image byte order, which may differ.
    const bool bytesLeastFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (unit > 1 && leastFirst != bytesLeastFirst) {
      for (size_t at = 0; at + unit <= bits.size(); at += unit) {
        std::reverse(bits.begin() + at, bits.begin() + at + unit);
      }
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
    xcb_create_pixmap(m_connection, 1, pixmap, m_screen->root, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height));
    const xcb_gcontext_t gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, gc, pixmap, 0, nullptr);
    xcb_put_image(m_connection, XCB_IMAGE_FORMAT_XY_PIXMAP, pixmap, gc,
                  static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, 0, 0, 1,
                  static_cast<uint32_t>(bits.size()), bits.data());
    xcb_free_gc(m_connection, gc);
    return pixmap;
  }

  // Shared memory for one picture of at least the size, kept for the next.
  bool EnsureSharedMemory(size_t bytes) {
    if (!m_sharedMemory) return false;
    if (m_segmentBytes >= bytes) return true;
    DropSharedMemory();
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return false;
    }
    m_segment = xcb_generate_id(m_connection);
    xcb_generic_error_t* error =
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, m_segment, id, 0));
    // Marked for removal now: it goes when both sides let go of it.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
      std::free(error);
      shmdt(address);
      m_sharedMemory = false;  // a remote server: plain requests from now on
      return false;
    }
    m_segmentAddress = static_cast<uint8_t*>(address);
    m_segmentBytes = bytes;
    return true;
  }

  void DropSharedMemory() {
    if (m_segmentAddress == nullptr) return;
    xcb_shm_detach(m_connection, m_segment);
    shmdt(m_segmentAddress);
    m_segmentAddress = nullptr;
    m_segmentBytes = 0;
  }

  // A band of a larger area always goes as plain requests, and the caller
  // flushes after its last band.
  void PutPixels(TopWindow& top, const Image& pixels, int32_t x, int32_t y,
                 bool ofLargerArea = false) {
    const size_t bytes = pixels.pixels.size() * 4;
    // Only small pictures go through the segment. A segment's pages are new
    // to both sides, taken in a fault each, here and in the server: one
    // for a whole window cost the first window 70-100 ms where sending the
    // picture cost 20, and once the server holds its buffers a plain
    // picture of a whole window costs about 1 ms, as the segment does.
    if (!ofLargerArea && bytes <= kLargestSharedPicture && EnsureSharedMemory(bytes)) {
      std::memcpy(m_segmentAddress, pixels.pixels.data(), bytes);
      xcb_shm_put_image(m_connection, top.id, top.gc, static_cast<uint16_t>(pixels.width),
                        static_cast<uint16_t>(pixels.height), 0, 0,
                        static_cast<uint16_t>(pixels.width), static_cast<uint16_t>(pixels.height),
                        static_cast<int16_t>(x), static_cast<int16_t>(y), top.depth,
                        XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, 0);
      // The segment is written again by the next picture: the server must
      // have read this one first.
      Sync();
      return;
    }
    // Plain requests, in bands of rows that fit the request size and the
    // buffer the server keeps for its requests.
    const size_t maximum = std::min(size_t{xcb_get_maximum_request_length(m_connection)} * 4 - 64,
                                    kLargestPlainRequest);
    const size_t rowBytes = size_t{pixels.width} * 4;
    const uint32_t band =
        static_cast<uint32_t>(std::max<size_t>(1, maximum / std::max<size_t>(rowBytes, 1)));
    for (uint32_t row = 0; row < pixels.height; row += band) {
      const uint32_t rows = std::min(band, pixels.height - row);
      xcb_put_image(
          m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, top.id, top.gc,
          static_cast<uint16_t>(pixels.width), static_cast<uint16_t>(rows), static_cast<int16_t>(x),
          static_cast<int16_t>(y + static_cast<int32_t>(row)), 0, top.depth,
          static_cast<uint32_t>(rowBytes * rows),
          reinterpret_cast<const uint8_t*>(pixels.pixels.data() + size_t{row} * pixels.width));
    }
    if (!ofLargerArea) xcb_flush(m_connection);
  }

  // --- The clipboard as the CLIPBOARD selection ---

  // The clipboard's data of the format, read as a program of the process
  // would read it; nothing when the clipboard is held elsewhere.
  static std::optional<std::vector<uint8_t>> ClipboardBytes(uint32_t format) {
    if (!OpenClipboard(kNoWindow)) return std::nullopt;
    std::optional<std::vector<uint8_t>> data = GetClipboardData(format);
    CloseClipboard();
    return data;
  }

  static uint32_t RtfFormat() { return RegisterClipboardFormat(u"Rich Text Format"); }

  bool IsTextTarget(xcb_atom_t target) const {
    return target == m_utf8String || target == m_textPlainUtf8 || target == m_textPlain;
  }

  // The target of a format registered by this process: the atom of the
  // name it was registered under; none for other formats.
  xcb_atom_t NamedTarget(uint32_t format) {
    if (format < 0xC000 || format == RtfFormat()) return XCB_ATOM_NONE;
    if (const auto found = m_namedTargets.find(format); found != m_namedTargets.end())
      return found->second;
    std::u16string name;
    if (!GetClipboardFormatName(format, name)) return XCB_ATOM_NONE;
    const xcb_atom_t atom = Atom(ToUtf8(name).c_str());
    if (atom != XCB_ATOM_NONE) m_namedTargets.emplace(format, atom);
    return atom;
  }

  // The format the text targets are served from: Unicode text, else the
  // 8-bit text a copy may hold alone (the system makes one from the other
  // for the programs that read it); 0 for neither.
  static uint32_t TextFormat(const std::vector<uint32_t>& formats) {
    const auto holds = [&formats](uint32_t format) {
      return std::find(formats.begin(), formats.end(), format) != formats.end();
    };
    return holds(kCfUnicodeText) ? kCfUnicodeText : holds(kCfText) ? kCfText : 0;
  }

  // The targets that serve the formats, in the formats' order: Unicode
  // text by the text targets, RTF as text/rtf, a format this process
  // registered (its own FENK codes) by its name; other formats have none.
  std::vector<xcb_atom_t> TargetsOf(const std::vector<uint32_t>& formats) {
    std::vector<xcb_atom_t> targets;
    for (const uint32_t format : formats) {
      if (format == TextFormat(formats)) {
        targets.insert(targets.end(), {m_textPlainUtf8, m_utf8String, m_textPlain});
      } else if (format == RtfFormat()) {
        targets.push_back(m_textRtf);
      } else if (const xcb_atom_t named = NamedTarget(format); named != XCB_ATOM_NONE) {
        targets.push_back(named);
      }
    }
    return targets;
  }

  // The format a target is served from, among the formats; 0 for none.
  uint32_t FormatOf(xcb_atom_t target, const std::vector<uint32_t>& formats) {
    if (IsTextTarget(target)) return TextFormat(formats);
    if (target == m_textRtf) return RtfFormat();
    for (const uint32_t format : formats) {
      if (target != XCB_ATOM_NONE && NamedTarget(format) == target) return format;
    }
    return 0;
  }

  // The bytes of a format's block as a target carries them: the Unicode
  // text up to its 0 unit in UTF-8, the RTF up to its 0 byte, a named
  // format's block as it stands (FENK codes are 16-bit units with 0 bytes
  // among them).
  static std::string TargetBytes(uint32_t format, const std::vector<uint8_t>& data) {
    if (format == kCfUnicodeText) {
      std::u16string text(data.size() / 2, u'\0');
      std::memcpy(text.data(), data.data(), text.size() * 2);
      return ToUtf8(std::u16string_view(text).substr(0, text.find(u'\0')));
    }
    if (format == kCfText) {
      // This process's 8-bit text is UTF-8; bytes that are not come out
      // replaced, never as broken UTF-8.
      const std::string bytes(data.begin(), std::find(data.begin(), data.end(), uint8_t{0}));
      return ToUtf8(FromUtf8(bytes));
    }
    const std::string bytes(data.begin(), data.end());
    if (format != RtfFormat()) return bytes;
    return bytes.substr(0, bytes.find('\0'));
  }

  // Data larger than this travel in pieces of this size (INCR), so that
  // no requestor has to take one huge property and no request comes near
  // the server's limit.
  static constexpr size_t kIncrementalPiece = size_t{256} << 10;
  // Transfers whose requestor stopped reading are dropped, the oldest
  // first, beyond this many.
  static constexpr size_t kIncrementalTransfers = 8;

  struct SIncrementalTransfer {
    xcb_window_t requestor = 0;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t type = XCB_ATOM_NONE;
    std::string bytes;
    size_t sent = 0;
    // This program's own choice of the requestor's events before the
    // transfer: the requestor may be any window, this program's own among
    // them, and gets it back when the last transfer to it ends.
    uint32_t events = 0;
  };

  // Ends a transfer: the requestor's events are as they were once no
  // other transfer goes to it.
  void EndIncremental(std::deque<SIncrementalTransfer>::iterator at) {
    const xcb_window_t requestor = at->requestor;
    const uint32_t events = at->events;
    m_incremental.erase(at);
    for (const SIncrementalTransfer& other : m_incremental) {
      if (other.requestor == requestor) return;
    }
    xcb_change_window_attributes(m_connection, requestor, XCB_CW_EVENT_MASK, &events);
  }

  // Starts a transfer in pieces: the property announces the size with the
  // type INCR; each time the requestor deletes it the next piece follows,
  // and an empty piece ends the transfer.
  bool StartIncremental(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                        std::string bytes) {
    for (auto at = m_incremental.begin(); at != m_incremental.end(); ++at) {
      if (at->requestor == requestor && at->property == property) {
        EndIncremental(at);
        break;
      }
    }
    if (m_incremental.size() >= kIncrementalTransfers) EndIncremental(m_incremental.begin());
    // The property changes are watched on top of whatever this program
    // already watches on the window (a requestor may name one of this
    // program's windows, or the root); a window that is gone is refused.
    uint32_t events = 0;
    bool transferring = false;
    for (const SIncrementalTransfer& other : m_incremental) {
      if (other.requestor == requestor) {
        events = other.events;
        transferring = true;
        break;
      }
    }
    if (!transferring) {
      xcb_generic_error_t* error = nullptr;
      xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
          m_connection, xcb_get_window_attributes(m_connection, requestor), &error);
      std::free(error);
      Stash();
      if (attributes == nullptr) return false;
      events = attributes->your_event_mask;
      std::free(attributes);
    }
    const uint32_t mask = events | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, requestor, XCB_CW_EVENT_MASK, &mask);
    const auto size = static_cast<uint32_t>(std::min<size_t>(bytes.size(), UINT32_MAX));
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, m_incr, 32, 1,
                        &size);
    m_incremental.push_back({requestor, property, type, std::move(bytes), 0, events});
    return true;
  }

  // The requestor took a piece (deleted the property): the next one.
  void ContinueIncremental(const xcb_property_notify_event_t* notify) {
    if (notify->state != XCB_PROPERTY_DELETE) return;
    for (auto at = m_incremental.begin(); at != m_incremental.end(); ++at) {
      if (at->requestor != notify->window || at->property != notify->atom) continue;
      // A server without big requests takes less than a piece in one.
      const size_t maximum = size_t{xcb_get_maximum_request_length(m_connection)} * 4 - 64;
      const size_t piece = std::min({kIncrementalPiece, maximum, at->bytes.size() - at->sent});
      xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, at->requestor, at->property,
                          at->type, 8, static_cast<uint32_t>(piece), at->bytes.data() + at->sent);
      at->sent += piece;
      if (piece == 0) EndIncremental(at);
      xcb_flush(m_connection);
      return;
    }
  }

  using FormatReader = std::optional<std::vector<uint8_t>> (*)(void* context, uint32_t format);

  // Puts the target's data into the requestor's property: TARGETS lists
  // the targets of the formats, another target is read from its format
  // (in pieces when it is large). False when the formats do not serve it
  // or it cannot be read.
  bool Offer(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target,
             const std::vector<uint32_t>& formats, FormatReader read, void* context) {
    if (target == m_targets) {
      std::vector<xcb_atom_t> targets = TargetsOf(formats);
      targets.insert(targets.begin(), m_targets);
      xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM,
                          32, static_cast<uint32_t>(targets.size()), targets.data());
      return true;
    }
    const uint32_t format = FormatOf(target, formats);
    if (format == 0 || std::find(formats.begin(), formats.end(), format) == formats.end()) {
      return false;
    }
    const std::optional<std::vector<uint8_t>> data = read(context, format);
    if (!data) return false;
    std::string bytes = TargetBytes(format, *data);
    const size_t maximum = size_t{xcb_get_maximum_request_length(m_connection)} * 4 - 64;
    if (bytes.size() > std::min(kIncrementalPiece, maximum)) {
      return StartIncremental(requestor, property, target, std::move(bytes));
    }
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, target, 8,
                        static_cast<uint32_t>(bytes.size()), bytes.data());
    return true;
  }

  bool OfferClipboard(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
    // Every format the clipboard holds, in the order it was set; those
    // without a target are left out by the offer.
    std::vector<uint32_t> formats;
    for (uint32_t format = EnumClipboardFormats(0); format != 0 && formats.size() < 256;
         format = EnumClipboardFormats(format)) {
      formats.push_back(format);
    }
    return Offer(
        requestor, property, target, formats,
        [](void*, uint32_t format) { return ClipboardBytes(format); }, nullptr);
  }

  // A source that fails by throwing refuses the target like one that
  // cannot render it: the drag runs on to its end, and the grabs with it.
  bool OfferDragged(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
    try {
      return Offer(
          requestor, property, target, m_dragSource->GetDragFormats(),
          [](void* source, uint32_t format) {
            std::optional<std::vector<uint8_t>> block;
            if (!static_cast<IDragSource*>(source)->RenderDragFormat(format, block)) {
              return std::optional<std::vector<uint8_t>>{};
            }
            return block;
          },
          m_dragSource);
    } catch (const std::exception&) {
      return false;
    }
  }

  void ServeSelection(const xcb_selection_request_event_t* request) {
    // Old clients name no property: the target's name serves as one.
    xcb_atom_t property = request->property != XCB_ATOM_NONE ? request->property : request->target;
    const bool clipboard = request->selection == m_clipboard &&
                           request->owner == m_clipboardOwner && m_clipboardOwner != 0;
    const bool dragged = request->selection == m_xdndSelection && m_dragSource != nullptr &&
                         request->owner == m_dragWindow && m_dragWindow != 0;
    const bool offered =
        (clipboard && OfferClipboard(request->requestor, property, request->target)) ||
        (dragged && OfferDragged(request->requestor, property, request->target));
    if (!offered) property = XCB_ATOM_NONE;
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = property;
    xcb_send_event(m_connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(m_connection);
  }

  // --- Drags to other programs (XDND) ---

  static constexpr uint32_t kXdndVersion = 5;
  // How long a drop waits for the target's answer.
  static constexpr std::chrono::milliseconds kXdndAnswerTime{5000};

  struct DropWindow {
    xcb_window_t window = 0;
    uint32_t version = 0;
  };

  // The XDND version a window takes drops with; 0 when it takes none (or
  // only by a version too old to speak).
  uint32_t XdndVersionOf(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_xdndAware, XCB_ATOM_ATOM, 0, 1),
        nullptr);
    uint32_t version = 0;
    if (reply != nullptr && reply->type == XCB_ATOM_ATOM && reply->format == 32 &&
        xcb_get_property_value_length(reply) >= 4) {
      std::memcpy(&version, xcb_get_property_value(reply), 4);
    }
    std::free(reply);
    return version >= 3 ? std::min(version, kXdndVersion) : 0;
  }

  // The window under the root point that takes drops: the first one from
  // the top-level down that says so.
  DropWindow DropWindowAt(int16_t x, int16_t y) {
    xcb_window_t window = m_screen->root;
    for (int depth = 0; depth < 32; ++depth) {
      xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
          m_connection, xcb_translate_coordinates(m_connection, m_screen->root, window, x, y),
          nullptr);
      const xcb_window_t child = reply != nullptr ? reply->child : xcb_window_t{XCB_NONE};
      std::free(reply);
      if (child == XCB_NONE) break;
      window = child;
      if (const uint32_t version = XdndVersionOf(window)) return {window, version};
    }
    return {};
  }

  void SendXdnd(xcb_window_t target, xcb_atom_t type, std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = type;
    message.data.data32[0] = m_dragWindow;
    std::copy(data.begin(), data.end(), message.data.data32 + 1);
    xcb_send_event(m_connection, 0, target, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
  }

  // The next event of the connection, those set aside first; null when
  // none came before the deadline or the connection broke.
  xcb_generic_event_t* NextEvent(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_pending.empty()) {
          xcb_generic_event_t* event = m_pending.front();
          m_pending.pop_front();
          return event;
        }
      }
      if (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) return event;
      if (xcb_connection_has_error(m_connection) != 0) return nullptr;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return nullptr;
      pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
      poll(&descriptor, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
    }
  }

 public:
  // Offers the source's data to the program whose window is under the
  // pointer, following the pointer until the button that started the drag
  // is released (at once when none is down) or Escape gives up; the
  // effect the target performed. Only the thread whose loop takes the
  // connection's events can run it: on another, that loop would take the
  // drag's answers and the button's release, and the drag would never end;
  // it ends refused there.
  uint32_t DragDrop(IDragSource& source, uint32_t allowedEffects) override {
    if (CurrentThreadId() != m_loopThread) return kDropEffectNone;
    const std::vector<xcb_atom_t> types = TargetsOf(source.GetDragFormats());
    if (types.empty() || (allowedEffects & (kDropEffectCopy | kDropEffectMove)) == 0) {
      return kDropEffectNone;
    }
    const xcb_atom_t action =
        (allowedEffects & kDropEffectCopy) != 0 ? m_xdndActionCopy : m_xdndActionMove;
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      if (m_dragWindow == 0) {
        m_dragWindow = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_dragWindow, m_screen->root, 0, 0, 1,
                          1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
      }
      xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_dragWindow, m_xdndTypeList,
                          XCB_ATOM_ATOM, 32, static_cast<uint32_t>(types.size()), types.data());
      xcb_set_selection_owner(m_connection, m_dragWindow, m_xdndSelection, XCB_CURRENT_TIME);
      m_dragSource = &source;
    }
    // Without the pointer the drag could not see the button come up.
    xcb_grab_pointer_reply_t* pointerGrab = xcb_grab_pointer_reply(
        m_connection,
        xcb_grab_pointer(m_connection, 0, m_screen->root,
                         XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_RELEASE,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        nullptr);
    const bool grabbed = pointerGrab != nullptr && pointerGrab->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(pointerGrab);
    if (!grabbed) {
      {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_dragSource = nullptr;
      }
      Stash();
      return kDropEffectNone;
    }
    xcb_grab_keyboard_reply_t* keyboardGrab =
        xcb_grab_keyboard_reply(m_connection,
                                xcb_grab_keyboard(m_connection, 0, m_screen->root, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    std::free(keyboardGrab);
    xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(
        m_connection, xcb_query_pointer(m_connection, m_screen->root), nullptr);
    const bool held = pointer != nullptr &&
                      (pointer->mask & (XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                                        XCB_KEY_BUT_MASK_BUTTON_3)) != 0;
    int16_t x = pointer != nullptr ? pointer->root_x : 0;
    int16_t y = pointer != nullptr ? pointer->root_y : 0;
    std::free(pointer);

    DropWindow target;
    bool awaitingStatus = false;
    bool movedMeanwhile = false;
    bool accepted = false;
    xcb_atom_t acceptedAction = XCB_ATOM_NONE;
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    const auto sendPosition = [&] {
      SendXdnd(
          target.window, m_xdndPosition,
          {0, (static_cast<uint32_t>(static_cast<uint16_t>(x)) << 16) | static_cast<uint16_t>(y),
           time, action});
      awaitingStatus = true;
      movedMeanwhile = false;
    };
    const auto follow = [&] {
      const DropWindow under = DropWindowAt(x, y);
      if (under.window != target.window) {
        if (target.window != 0) SendXdnd(target.window, m_xdndLeave, {0});
        target = under;
        awaitingStatus = false;
        accepted = false;
        if (target.window != 0) {
          uint32_t head[3] = {0, 0, 0};
          std::copy_n(types.begin(), std::min<size_t>(types.size(), 3), head);
          SendXdnd(
              target.window, m_xdndEnter,
              {(target.version << 24) | (types.size() > 3 ? 1u : 0u), head[0], head[1], head[2]});
        }
      }
      if (target.window == 0) return;
      // One position at a time: the next waits for the answer to this one.
      if (awaitingStatus) {
        movedMeanwhile = true;
      } else {
        sendPosition();
      }
    };

    std::deque<xcb_generic_event_t*> others;
    bool dropped = false;
    // Handles an event of the drag's; false for another window's event.
    const auto handle = [&](xcb_generic_event_t* event, bool& released, bool& cancelled,
                            bool& finished, bool& finishedAccepted, xcb_atom_t& finishedAction) {
      switch (event->response_type & 0x7F) {
        case XCB_MOTION_NOTIFY: {
          const auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
          if (motion->event != m_screen->root) return false;
          x = motion->root_x;
          y = motion->root_y;
          time = motion->time;
          if (!released) follow();
          return true;
        }
        case XCB_BUTTON_RELEASE: {
          const auto* button = reinterpret_cast<xcb_button_release_event_t*>(event);
          if (button->event != m_screen->root || button->detail > 3) return false;
          x = button->root_x;
          y = button->root_y;
          time = button->time;
          released = true;
          return true;
        }
        case XCB_KEY_PRESS: {
          const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
          if (key->event != m_screen->root) return false;
          if (SymbolOf(key->detail, key->state) == XKB_KEY_Escape) cancelled = true;
          return true;
        }
        case XCB_KEY_RELEASE:
          return reinterpret_cast<xcb_key_release_event_t*>(event)->event == m_screen->root;
        case XCB_SELECTION_REQUEST:
          ServeSelection(reinterpret_cast<const xcb_selection_request_event_t*>(event));
          return true;
        case XCB_CLIENT_MESSAGE: {
          const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
          if (message->window != m_dragWindow || message->format != 32 ||
              message->data.data32[0] != target.window || target.window == 0) {
            return false;
          }
          if (message->type == m_xdndStatus) {
            awaitingStatus = false;
            accepted = (message->data.data32[1] & 1) != 0;
            acceptedAction = message->data.data32[4];
            if (movedMeanwhile && !released) sendPosition();
          } else if (message->type == m_xdndFinished && dropped) {
            // A finish before the drop finishes nothing: taken for the
            // drop's answer, it would report a move the target never made.
            finished = true;
            finishedAccepted = target.version < 5 || (message->data.data32[1] & 1) != 0;
            finishedAction = target.version < 5 ? acceptedAction : message->data.data32[2];
          }
          return true;
        }
        default:
          return false;
      }
    };

    bool released = !held;
    bool cancelled = false;
    bool finished = false;
    bool finishedAccepted = false;
    xcb_atom_t finishedAction = XCB_ATOM_NONE;
    follow();
    // The drag: until the button comes up, the pointer is followed.
    // Then the drop waits (a while) for the answer to the last position.
    auto deadline = std::chrono::steady_clock::time_point::max();
    for (;;) {
      if (cancelled || xcb_connection_has_error(m_connection) != 0) break;
      if (released && !dropped) {
        if (target.window == 0) break;
        if (!awaitingStatus) {
          if (!accepted) break;
          SendXdnd(target.window, m_xdndDrop, {0, time});
          dropped = true;
          deadline = std::chrono::steady_clock::now() + kXdndAnswerTime;
        } else if (deadline == std::chrono::steady_clock::time_point::max()) {
          deadline = std::chrono::steady_clock::now() + kXdndAnswerTime;
        }
      }
      // A target that keeps talking does not hold the drop past its time.
      if (finished || std::chrono::steady_clock::now() >= deadline) break;
      xcb_generic_event_t* event = NextEvent(deadline);
      if (event == nullptr) continue;
      if (handle(event, released, cancelled, finished, finishedAccepted, finishedAction)) {
        std::free(event);
      } else {
        others.push_back(event);
      }
    }
    if (target.window != 0 && !dropped) SendXdnd(target.window, m_xdndLeave, {0});
    xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
    xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      m_dragSource = nullptr;
      m_pending.insert(m_pending.begin(), others.begin(), others.end());
    }
    // Events read with the drag's last replies wait behind those.
    Stash();
    if (!others.empty()) {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = write(m_stashed, &one, sizeof one);
    }
    if (!finished || !finishedAccepted) return kDropEffectNone;
    if (finishedAction == m_xdndActionMove) return kDropEffectMove & allowedEffects;
    return kDropEffectCopy & allowedEffects;
  }

 private:
  // --- Drops of other programs (XDND target) ---

  // The largest file list read from a drag source.
  static constexpr uint32_t kMaxDroppedBytes = 1u << 20;

  void MarkDropAware(xcb_window_t id, bool aware) {
    if (aware) {
      const uint32_t version = kXdndVersion;
      xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_xdndAware, XCB_ATOM_ATOM, 32,
                          1, &version);
    } else {
      xcb_delete_property(m_connection, id, m_xdndAware);
    }
  }

 public:
  void AcceptFileDrops(WindowHandle window, bool accept) override {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    TopWindow* top = Find(window);
    if (top == nullptr) return;
    MarkDropAware(top->id, accept);
    xcb_flush(m_connection);
  }

 private:
  void SendToSource(xcb_atom_t type, std::initializer_list<uint32_t> data) {
    SendToSource(m_incoming.source, m_incoming.window, type, data);
  }
  void SendToSource(xcb_window_t source, xcb_window_t window, xcb_atom_t type,
                    std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = source;
    message.type = type;
    message.data.data32[0] = window;
    std::copy(data.begin(), data.end(), message.data.data32 + 1);
    xcb_send_event(m_connection, 0, source, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
  }

  // Whether the source offers a file list: the three types of the enter
  // message, or its whole type list when it has more.
  bool OffersUriList(const xcb_client_message_event_t* message) {
    if ((message->data.data32[1] & 1) == 0) {
      for (int i = 2; i < 5; ++i) {
        if (message->data.data32[i] == m_textUriList) return true;
      }
      return false;
    }
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, message->data.data32[0],
                                                m_xdndTypeList, XCB_ATOM_ATOM, 0, 256),
                               nullptr);
    bool offered = false;
    if (reply != nullptr && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
      const int count = xcb_get_property_value_length(reply) / 4;
      const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      offered = std::find(types, types + count, m_textUriList) != types + count;
    }
    std::free(reply);
    Stash();
    return offered;
  }

  // The property a file list is asked into. Each request takes a slot of
  // its own, so that the answer of a drag given up (its source was slow)
  // names another property than the answer of a later drag and cannot pass
  // for it; a slot stays taken until its answer comes. A slot still awaited
  // is never handed out again: when all are, another is made, up to
  // kMaxDropSlots; past that (as many sources that never answered) no list
  // is asked for and the drag is refused. kNoDropSlot then.
  static constexpr size_t kNoDropSlot = static_cast<size_t>(-1);
  size_t TakeDropSlot() {
    size_t slot = kNoDropSlot;
    for (size_t tried = 0; tried < m_dropSlots.size(); ++tried) {
      const size_t candidate = (m_nextDropSlot + tried) % m_dropSlots.size();
      if (!m_dropSlotAwaited[candidate]) {
        slot = candidate;
        break;
      }
    }
    if (slot == kNoDropSlot) {
      if (m_dropSlots.size() >= kMaxDropSlots) return kNoDropSlot;
      const std::string name = "_SG_DROPPED_FILES_" + std::to_string(m_dropSlots.size());
      const xcb_atom_t atom = Atom(name.c_str());
      if (atom == XCB_ATOM_NONE) return kNoDropSlot;
      slot = m_dropSlots.size();
      m_dropSlots.push_back(atom);
      m_dropSlotAwaited.push_back(false);
    }
    m_nextDropSlot = (slot + 1) % m_dropSlots.size();
    m_dropSlotAwaited[slot] = true;
    return slot;
  }

  // A file list answered after its drag was given up: the slot is free
  // again and the list is not kept on the window.
  void LateDropAnswer(const xcb_selection_notify_event_t* notify) {
    if (HandleOf(notify->requestor) == kNoWindow) return;
    for (size_t slot = 0; slot < m_dropSlots.size(); ++slot) {
      if (m_dropSlots[slot] != notify->property) continue;
      m_dropSlotAwaited[slot] = false;
      xcb_delete_property(m_connection, notify->requestor, notify->property);
      xcb_flush(m_connection);
    }
  }

  // Asks the source for its file list (once a drag) and waits a while for
  // it; events of other windows that come meanwhile wait for the loop.
  void FetchDroppedFiles(xcb_timestamp_t time) {
    if (m_incoming.fetched) return;
    m_incoming.fetched = true;
    const size_t slot = TakeDropSlot();
    if (slot == kNoDropSlot) return;
    const xcb_atom_t property = m_dropSlots[slot];
    xcb_delete_property(m_connection, m_incoming.window, property);
    xcb_convert_selection(m_connection, m_incoming.window, m_xdndSelection, m_textUriList, property,
                          time);
    xcb_flush(m_connection);
    const auto deadline = std::chrono::steady_clock::now() + GetFileListWait();
    std::deque<xcb_generic_event_t*> others;
    bool converted = false;
    for (;;) {
      xcb_generic_event_t* event = NextEvent(deadline);
      if (event == nullptr) break;
      if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->requestor == m_incoming.window && notify->selection == m_xdndSelection) {
          // A refusal names no property: it is taken as this request's
          // when it carries the request's time. Refusing a drop is safe;
          // taking another drag's files is not.
          if (notify->property == property ||
              (notify->property == XCB_ATOM_NONE && notify->time == time &&
               notify->target == m_textUriList)) {
            converted = notify->property != XCB_ATOM_NONE;
            m_dropSlotAwaited[slot] = false;
            std::free(event);
            break;
          }
          if (notify->property != XCB_ATOM_NONE) {
            LateDropAnswer(notify);
            std::free(event);
            continue;
          }
        }
      }
      others.push_back(event);
    }
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      m_pending.insert(m_pending.begin(), others.begin(), others.end());
    }
    if (converted) {
      xcb_get_property_reply_t* reply = xcb_get_property_reply(
          m_connection,
          xcb_get_property(m_connection, 1, m_incoming.window, property, XCB_GET_PROPERTY_TYPE_ANY,
                           0, kMaxDroppedBytes / 4),
          nullptr);
      // A list sent in pieces (INCR) or cut off by the limit is not taken:
      // half a list could name other files than the ones dragged.
      if (reply != nullptr && reply->format == 8 && reply->bytes_after == 0 &&
          reply->type != XCB_ATOM_NONE) {
        const auto length = static_cast<size_t>(xcb_get_property_value_length(reply));
        m_incoming.files = ParseUriList(
            std::string_view(static_cast<const char*>(xcb_get_property_value(reply)), length));
      }
      std::free(reply);
    }
    Stash();
    if (!others.empty()) {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = write(m_stashed, &one, sizeof one);
    }
  }

  void IncomingDragMessage(const xcb_client_message_event_t* message) {
    const WindowHandle handle = HandleOf(message->window);
    const xcb_window_t source = message->data.data32[0];
    if (message->type == m_xdndEnter) {
      m_incoming = IncomingDrag();
      if (handle == kNoWindow || GetFileDropTarget(handle) == nullptr) return;
      m_incoming.source = source;
      m_incoming.window = message->window;
      m_incoming.handle = handle;
      m_incoming.version = std::min(message->data.data32[1] >> 24, kXdndVersion);
      m_incoming.uriList = OffersUriList(message);
      return;
    }
    // Messages of a drag that is not the one entered are not answered.
    if (m_incoming.source == 0 || source != m_incoming.source ||
        message->window != m_incoming.window)
      return;
    IFileDropTarget* target = GetFileDropTarget(m_incoming.handle);
    if (message->type == m_xdndPosition) {
      const uint32_t at = message->data.data32[2];
      m_incoming.point = {static_cast<int16_t>(at >> 16), static_cast<int16_t>(at & 0xFFFF)};
      const xcb_atom_t asked = message->data.data32[4];
      const uint32_t allowed =
          asked == m_xdndActionMove ? (kDropEffectMove | kDropEffectCopy) : kDropEffectCopy;
      m_incoming.effect = kDropEffectNone;
      if (target != nullptr && m_incoming.uriList) {
        FetchDroppedFiles(message->data.data32[3]);
        m_incoming.effect =
            target->FileDragOver(m_incoming.files, m_incoming.point, allowed) & allowed;
      }
      const xcb_atom_t action = (m_incoming.effect & kDropEffectCopy) != 0 ? m_xdndActionCopy
                                : (m_incoming.effect & kDropEffectMove) != 0
                                    ? m_xdndActionMove
                                    : xcb_atom_t{XCB_ATOM_NONE};
      // Positions keep coming (bit 1): each one may be answered otherwise.
      SendToSource(m_xdndStatus, {(action != XCB_ATOM_NONE ? 1u : 0u) | 2u, 0, 0, action});
      return;
    }
    // The drag ends here: a target that runs a loop of its own (a message
    // box) may see the next drag begin before it returns.
    const IncomingDrag drag = std::exchange(m_incoming, IncomingDrag());
    if (message->type == m_xdndLeave) {
      if (target != nullptr) target->FileDragLeave();
      return;
    }
    // The drop.
    bool taken = false;
    const uint32_t effect = drag.effect;
    if (target != nullptr && effect != kDropEffectNone) {
      taken = target->FileDrop(drag.files, drag.point, effect);
    } else if (target != nullptr) {
      target->FileDragLeave();
    }
    if (drag.version >= 2) {
      const xcb_atom_t action = !taken                            ? xcb_atom_t{XCB_ATOM_NONE}
                                : (effect & kDropEffectCopy) != 0 ? m_xdndActionCopy
                                                                  : m_xdndActionMove;
      SendToSource(drag.source, drag.window, m_xdndFinished, {taken ? 1u : 0u, action});
    }
  }

  // --- Events ---

  // Sets aside the events read with a reply and wakes the loop for them.
  void Stash() {
    bool any = false;
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_connection)) {
        m_pending.push_back(event);
        any = true;
      }
    }
    if (any) {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = write(m_stashed, &one, sizeof one);
    }
  }

  void Drain() {
    uint64_t count;
    [[maybe_unused]] const ssize_t read = ::read(m_stashed, &count, sizeof count);
    // Whether this pass posted pointer input that has not been dispatched.
    bool pointerPosted = false;
    for (;;) {
      xcb_generic_event_t* event = nullptr;
      {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_pending.empty()) {
          event = m_pending.front();
          m_pending.pop_front();
        }
      }
      if (event == nullptr) event = xcb_poll_for_event(m_connection);
      if (event == nullptr) {
        // A server that went away leaves its socket readable for ever: the
        // loop stops watching it, and the windows live on without it.
        if (xcb_connection_has_error(m_connection) != 0) {
          RemoveLoopDescriptor(xcb_get_file_descriptor(m_connection));
        }
        return;
      }
      const uint8_t type = event->response_type & 0x7F;
      const bool pressed = type == XCB_BUTTON_PRESS &&
                           reinterpret_cast<const xcb_button_press_event_t*>(event)->detail <= 3;
      if (pressed && pointerPosted) {
        // A press finds its window by the capture, which the pointer input
        // before it may still give back (a release that came in the same
        // burst): it waits until that input has been handled. The loop
        // comes back for it.
        {
          std::lock_guard<std::recursive_mutex> guard(m_lock);
          m_pending.push_front(event);
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_stashed, &one, sizeof one);
        return;
      }
      pointerPosted = pointerPosted || type == XCB_BUTTON_RELEASE || type == XCB_MOTION_NOTIFY;
      Handle(event);
      std::free(event);
      if (pressed) {
        // A press is often answered by taking the capture: the events after
        // it find their window once the press has been handled, as they
        // would had they come later. The loop comes back for them.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_stashed, &one, sizeof one);
        return;
      }
    }
  }

  void Handle(xcb_generic_event_t* event) {
    switch (event->response_type & 0x7F) {
      case XCB_EXPOSE: {
        const auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
        const WindowHandle window = HandleOf(expose->window);
        if (window == kNoWindow) return;
        internal::InvalidateTree(
            window, {expose->x, expose->y, expose->x + expose->width, expose->y + expose->height});
        return;
      }
      case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        const WindowHandle window = HandleOf(configure->window);
        if (window == kNoWindow) return;
        Rect rect;
        GetWindowRect(window, rect);
        // The origin is the screen's when the window lies on the root or when
        // a window manager tells where it placed the frame's contents (a sent
        // event); in a frame the event counts from the frame, and the pointer
        // events keep the origin right.
        bool framed = false;
        {
          std::lock_guard<std::recursive_mutex> guard(m_lock);
          if (const TopWindow* top = Find(window)) framed = top->framed;
        }
        if ((configure->response_type & 0x80) != 0 || !framed) {
          rect.left = configure->x;
          rect.top = configure->y;
        }
        internal::TopLevelMoved(window, {rect.left, rect.top, rect.left + configure->width,
                                         rect.top + configure->height});
        return;
      }
      case XCB_REPARENT_NOTIFY: {
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        const WindowHandle window = HandleOf(reparent->window);
        if (window == kNoWindow) return;
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (TopWindow* top = Find(window)) top->framed = reparent->parent != m_screen->root;
        return;
      }
      case XCB_SELECTION_REQUEST:
        ServeSelection(reinterpret_cast<const xcb_selection_request_event_t*>(event));
        return;
      case XCB_SELECTION_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->selection == m_xdndSelection && notify->property != XCB_ATOM_NONE)
          LateDropAnswer(notify);
        return;
      }
      case XCB_PROPERTY_NOTIFY:
        ContinueIncremental(reinterpret_cast<const xcb_property_notify_event_t*>(event));
        return;
      case XCB_CLIENT_MESSAGE: {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (message->format == 32 &&
            (message->type == m_xdndEnter || message->type == m_xdndPosition ||
             message->type == m_xdndLeave || message->type == m_xdndDrop)) {
          IncomingDragMessage(message);
          return;
        }
        if (message->type == m_protocols && message->data.data32[0] == m_deleteWindow) {
          const WindowHandle window = HandleOf(message->window);
          // A disabled window (the owner of a modal box) cannot be closed.
          if (window != kNoWindow && IsWindowEnabled(window)) PostMessage(window, kWmClose, 0, 0);
        }
        return;
      }
      case XCB_MOTION_NOTIFY: {
        const auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        Pointer(motion->event, motion->root_x, motion->root_y, motion->event_x, motion->event_y,
                kWmMouseMove, MouseFlags(motion->state));
        return;
      }
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE: {
        const auto* button = reinterpret_cast<xcb_button_press_event_t*>(event);
        Button(button, (event->response_type & 0x7F) == XCB_BUTTON_PRESS);
        return;
      }
      case XCB_LEAVE_NOTIFY: {
        const auto* leave = reinterpret_cast<xcb_leave_notify_event_t*>(event);
        if (leave->mode != XCB_NOTIFY_MODE_NORMAL) return;
        if (IsWindow(m_lastPointerWindow) && GetCapture() == kNoWindow) {
          PostMessage(m_lastPointerWindow, kWmMouseLeave, 0, 0);
        }
        m_lastPointerWindow = kNoWindow;
        return;
      }
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: {
        const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        Key(key, (event->response_type & 0x7F) == XCB_KEY_PRESS);
        return;
      }
      case XCB_MAPPING_NOTIFY:
        ReadKeyboardMapping();
        return;
      case XCB_FOCUS_IN:
      case XCB_FOCUS_OUT: {
        const auto* focus = reinterpret_cast<xcb_focus_in_event_t*>(event);
        if (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB ||
            focus->detail == XCB_NOTIFY_DETAIL_POINTER) {
          return;
        }
        const WindowHandle window = HandleOf(focus->event);
        if (window == kNoWindow) return;
        const WindowHandle current = GetFocus();
        const bool inside = current != kNoWindow && internal::TopLevelOf(current) == window;
        if ((event->response_type & 0x7F) == XCB_FOCUS_IN && !IsWindowEnabled(window)) {
          // A window manager activated the owner of a modal box (the user
          // clicked it, or the box's predecessor went): the box keeps the
          // activation and the keyboard, or keys would go to a window that
          // drops them.
          if (const WindowHandle box = EnabledPopupOf(window); box != kNoWindow) {
            RaiseTopLevel(box);
            return;
          }
        }
        if ((event->response_type & 0x7F) == XCB_FOCUS_IN) {
          // The user attends to the window: it waits no more.
          {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            if (TopWindow* top = Find(window); top != nullptr && top->urgent) {
              top->urgent = false;
              WriteHints(window, top->id);
              xcb_flush(m_connection);
            }
          }
          if (!inside) SetFocus(window);
          if (GetActiveWindow() != window) SetActiveWindow(window);
        } else {
          if (inside) SetFocus(kNoWindow);
          if (GetActiveWindow() == window) SetActiveWindow(kNoWindow);
        }
        return;
      }
      default:
        return;
    }
  }

  // The shown, enabled window owned by the window, directly or through
  // disabled owned windows (a modal box over a modal dialog): where the
  // input of a disabled owner belongs. None when there is none.
  WindowHandle EnabledPopupOf(WindowHandle owner, int depth = 0) {
    if (depth > 16) return kNoWindow;
    std::vector<WindowHandle> owned;
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      for (const auto& [id, window] : m_byId) {
        if (GetWindow(window, kGwOwner) == owner && IsWindowVisible(window))
          owned.push_back(window);
      }
    }
    for (WindowHandle each : owned) {
      if (IsWindowEnabled(each)) return each;
      if (const WindowHandle inner = EnabledPopupOf(each, depth + 1); inner != kNoWindow)
        return inner;
    }
    return kNoWindow;
  }

  // The window a pointer event at the screen point goes to: the capture,
  // else the deepest visible window there.
  // A disabled window takes no input, whichever thread's modal loop
  // disabled it; a window holding the capture still gets the pointer.
  static bool TakesPointer(WindowHandle top) {
    return IsWindowEnabled(top) || GetCapture() != kNoWindow;
  }

  WindowHandle PointerTarget(WindowHandle top, int32_t rootX, int32_t rootY) {
    const WindowHandle capture = GetCapture();
    if (capture != kNoWindow) return capture;
    // The server sent the event to this top-level window: it knows the
    // stacking, which a window manager or another program may have changed
    // without telling us.
    const WindowHandle under = WindowFromPointIn(top, {rootX, rootY});
    return under != kNoWindow ? under : top;
  }

  // Keeps the top-level's origin where the server has it (a window manager
  // may have moved it).
  void FollowOrigin(WindowHandle top, int32_t rootX, int32_t rootY, int32_t eventX,
                    int32_t eventY) {
    Rect rect;
    if (!GetWindowRect(top, rect)) return;
    const int32_t left = rootX - eventX;
    const int32_t upper = rootY - eventY;
    if (left == rect.left && upper == rect.top) return;
    internal::TopLevelMoved(
        top, {left, upper, left + (rect.right - rect.left), upper + (rect.bottom - rect.top)});
  }

  void Pointer(xcb_window_t id, int32_t rootX, int32_t rootY, int32_t eventX, int32_t eventY,
               uint32_t message, uint32_t flags) {
    const WindowHandle top = HandleOf(id);
    if (top == kNoWindow) return;
    FollowOrigin(top, rootX, rootY, eventX, eventY);
    if (!TakesPointer(top)) return;
    const WindowHandle target = PointerTarget(top, rootX, rootY);
    Point client{rootX, rootY};
    ScreenToClient(target, client);
    if (message == kWmMouseMove) {
      if (m_lastPointerWindow != target && IsWindow(m_lastPointerWindow)) {
        PostMessage(m_lastPointerWindow, kWmMouseLeave, 0, 0);
      }
      m_lastPointerWindow = target;
      SendMessage(target, kWmSetCursor, static_cast<WParam>(target), 1);
    }
    PostMessage(target, message, flags, internal::PackPoint(client.x, client.y));
  }

  void Button(const xcb_button_press_event_t* button, bool down) {
    const WindowHandle top = HandleOf(button->event);
    if (top == kNoWindow) return;
    uint32_t flags = MouseFlags(button->state);
    if (button->detail >= 4 && button->detail <= 7) {
      if (!down) return;
      FollowOrigin(top, button->root_x, button->root_y, button->event_x, button->event_y);
      if (!TakesPointer(top)) return;
      // One notch of the wheel is 120; up and right are positive.
      const bool vertical = button->detail <= 5;
      const int32_t delta =
          (button->detail == 4 || button->detail == 7) ? kWheelDelta : -kWheelDelta;
      const WindowHandle target = PointerTarget(top, button->root_x, button->root_y);
      PostMessage(target, vertical ? kWmMouseWheel : kWmMouseHWheel,
                  (static_cast<WParam>(static_cast<uint16_t>(delta)) << 16) | flags,
                  internal::PackPoint(button->root_x, button->root_y));
      return;
    }
    const uint32_t flag = ButtonFlag(button->detail);
    if (flag == 0) return;
    flags = down ? (flags | flag) : (flags & ~flag);
    uint32_t message;
    switch (button->detail) {
      case 1:
        message = down ? kWmLButtonDown : kWmLButtonUp;
        break;
      case 2:
        message = down ? kWmMButtonDown : kWmMButtonUp;
        break;
      default:
        message = down ? kWmRButtonDown : kWmRButtonUp;
        break;
    }
    // A press that is dropped starts no double click.
    if (down && TakesPointer(top)) {
      const WindowHandle target = PointerTarget(top, button->root_x, button->root_y);
      // The press activates first; an answer that eats it ends it here.
      if (!ClickActivate(target, message)) return;
      const bool twice = m_lastClick.window == target && m_lastClick.button == button->detail &&
                         button->time - m_lastClick.time <= kDoubleClickTimeMs &&
                         std::abs(button->root_x - m_lastClick.x) <= kDoubleClickDistance &&
                         std::abs(button->root_y - m_lastClick.y) <= kDoubleClickDistance &&
                         (GetClassLongPtr(target, kGclStyle) & internal::kCsDblClks) != 0;
      if (twice) {
        message += 2;  // the double-click message follows the up message
        m_lastClick = {};
      } else {
        m_lastClick = {target, button->detail, button->time, button->root_x, button->root_y};
      }
    }
    Pointer(button->event, button->root_x, button->root_y, button->event_x, button->event_y,
            message, flags);
  }

  void Key(const xcb_key_press_event_t* key, bool down) {
    WindowHandle top = HandleOf(key->event);
    if (top == kNoWindow) return;
    // Keys that reach the disabled owner of a modal box before the focus
    // has gone back to the box are the box's.
    if (!IsWindowEnabled(top)) {
      if (const WindowHandle box = EnabledPopupOf(top); box != kNoWindow) top = box;
    }
    const uint32_t code = key->detail;
    const xkb_keysym_t symbol = SymbolOf(code, key->state);
    const uint32_t virtualKey = VirtualKeyOf(symbol);
    // Whether Alt is held as this key is read; the thread's key state may
    // still lag behind input not yet taken from the queue.
    if (virtualKey == 0x12) m_altDown = down;
    // The key's state follows its message (it changes when the message is
    // taken), so that a shortcut typed in one burst still reads its
    // modifiers down; a key that no window gets changes it at once.
    if (!IsWindowEnabled(top)) {
      if (virtualKey != 0) SetKeyDown(static_cast<int32_t>(virtualKey), down);
      return;
    }
    uint32_t character = down ? xkb_keysym_to_utf32(symbol) : 0;
    const bool control = (key->state & XCB_KEY_BUT_MASK_CONTROL) != 0;
    // Control with a letter types the control character, as on Windows.
    if (control && character != 0) {
      const uint32_t upper = character & ~0x20u;
      character = upper >= 'A' && upper <= 'Z' ? upper - 'A' + 1 : 0;
    }
    // Keys are the focus's, as it is when the program takes them: input is
    // read ahead of its handling, and keys typed right after a click belong
    // to the window that the click gives the focus. The display hands them
    // to the window under the pointer where its own focus follows the
    // pointer (no window manager gave it to a window, or it was left on the
    // root): a window that never activates (a tool tip come up under the
    // pointer, a drop-down list) passes them on to the focus.
    const bool passive =
        (static_cast<uint32_t>(GetWindowLongPtr(top, kGwlExStyle)) & kWsExNoActivate) != 0;
    const internal::KeyRoute route =
        passive ? internal::KeyRoute::kFocusAnywhere : internal::KeyRoute::kFocusInside;
    const bool alt = (key->state & XCB_KEY_BUT_MASK_MOD_1) != 0 || m_altDown;
    LParam data = 1 | (static_cast<LParam>((code - 8) & 0xFF) << 16);
    if (alt) data |= LParam{1} << 29;
    if (!down) data |= (LParam{1} << 30) | (LParam{1} << 31);
    if (virtualKey != 0) {
      const uint32_t message = alt || virtualKey == 0x12 ? (down ? kWmSysKeyDown : kWmSysKeyUp)
                                                         : (down ? kWmKeyDown : kWmKeyUp);
      internal::PostKeyboardMessage(top, route, message, virtualKey, data,
                                    static_cast<int32_t>(virtualKey), down);
    }
    if (character == 0 || character == 0x7F || alt) return;
    const auto postCharacter = [&](uint32_t unit) {
      internal::PostKeyboardMessage(top, route, kWmChar, unit, data, -1, false);
    };
    if (character < 0x10000) {
      postCharacter(character);
    } else if (character <= 0x10FFFF) {
      const uint32_t offset = character - 0x10000;
      postCharacter(0xD800 + (offset >> 10));
      postCharacter(0xDC00 + (offset & 0x3FF));
    }
  }

  struct Click {
    WindowHandle window = kNoWindow;
    uint8_t button = 0;
    uint32_t time = 0;
    int32_t x = 0;
    int32_t y = 0;
  };

  std::recursive_mutex m_lock;
  xcb_connection_t* m_connection;
  bool m_altDown = false;
  // As opened (empty: $DISPLAY), for the connections of clipboard reads.
  std::string m_displayName;
  xcb_screen_t* m_screen;
  std::map<uint32_t, TopWindow> m_windows;
  std::map<xcb_window_t, WindowHandle> m_byId;
  std::map<uint16_t, xcb_cursor_t> m_cursors;
  std::map<intptr_t, xcb_cursor_t> m_madeCursors;  // created cursors by handle
  xcb_font_t m_cursorFont = 0;
  xcb_atom_t m_protocols = XCB_ATOM_NONE;
  xcb_atom_t m_deleteWindow = XCB_ATOM_NONE;
  xcb_atom_t m_netWmName = XCB_ATOM_NONE;
  xcb_atom_t m_netWmPid = XCB_ATOM_NONE;
  xcb_atom_t m_netWmIcon = XCB_ATOM_NONE;
  xcb_atom_t m_netWmWindowType = XCB_ATOM_NONE;
  xcb_atom_t m_typeNormal = XCB_ATOM_NONE;
  xcb_atom_t m_typeDialog = XCB_ATOM_NONE;
  xcb_atom_t m_typePopupMenu = XCB_ATOM_NONE;
  xcb_atom_t m_typeToolTip = XCB_ATOM_NONE;
  xcb_atom_t m_utf8String = XCB_ATOM_NONE;
  xcb_atom_t m_compoundText = XCB_ATOM_NONE;
  xcb_atom_t m_netWmWindowOpacity = XCB_ATOM_NONE;
  xcb_atom_t m_wmChangeState = XCB_ATOM_NONE;
  xcb_visualid_t m_argbVisual = 0;
  xcb_colormap_t m_argbColormap = 0;
  xcb_atom_t m_netActiveWindow = XCB_ATOM_NONE;
  xcb_atom_t m_clipboard = XCB_ATOM_NONE;
  xcb_atom_t m_targets = XCB_ATOM_NONE;
  xcb_atom_t m_textPlainUtf8 = XCB_ATOM_NONE;
  xcb_atom_t m_textPlain = XCB_ATOM_NONE;
  xcb_atom_t m_textRtf = XCB_ATOM_NONE;
  xcb_atom_t m_incr = XCB_ATOM_NONE;
  // The targets of the formats this process registered, by format.
  std::map<uint32_t, xcb_atom_t> m_namedTargets;
  // Clipboard data going out in pieces, the oldest first.
  std::deque<SIncrementalTransfer> m_incremental;
  // The unmapped window that owns the CLIPBOARD selection; 0 before the
  // first copy.
  xcb_window_t m_clipboardOwner = 0;
  xcb_atom_t m_xdndAware = XCB_ATOM_NONE;
  xcb_atom_t m_xdndSelection = XCB_ATOM_NONE;
  xcb_atom_t m_xdndEnter = XCB_ATOM_NONE;
  xcb_atom_t m_xdndPosition = XCB_ATOM_NONE;
  xcb_atom_t m_xdndStatus = XCB_ATOM_NONE;
  xcb_atom_t m_xdndLeave = XCB_ATOM_NONE;
  xcb_atom_t m_xdndDrop = XCB_ATOM_NONE;
  xcb_atom_t m_xdndFinished = XCB_ATOM_NONE;
  xcb_atom_t m_xdndTypeList = XCB_ATOM_NONE;
  xcb_atom_t m_xdndActionCopy = XCB_ATOM_NONE;
  xcb_atom_t m_xdndActionMove = XCB_ATOM_NONE;
  xcb_atom_t m_textUriList = XCB_ATOM_NONE;
  // The properties that dropped file lists are asked into, made when all
  // made before are awaited, and whether a request for one is still
  // unanswered.
  static constexpr size_t kMaxDropSlots = 64;
  std::vector<xcb_atom_t> m_dropSlots;
  std::vector<bool> m_dropSlotAwaited;
  size_t m_nextDropSlot = 0;
  // The drag of another program over one of the windows with a file drop
  // target; source 0 while there is none.
  struct IncomingDrag {
    xcb_window_t source = 0;
    xcb_window_t window = 0;
    WindowHandle handle = kNoWindow;
    uint32_t version = 0;
    bool uriList = false;
    bool fetched = false;
    std::vector<std::u16string> files;
    uint32_t effect = kDropEffectNone;
    Point point;
  };
  IncomingDrag m_incoming;
  // The source of the drag running, and the unmapped window that speaks
  // for it (owning XdndSelection); 0 before the first drag.
  IDragSource* m_dragSource = nullptr;
  xcb_window_t m_dragWindow = 0;
  // The thread that opened the connection, whose loop takes its events.
  uint32_t m_loopThread = 0;
  static constexpr uint32_t kIconicState = 3;
  bool m_shapeExtension = false;
  bool m_sharedMemory = false;
  static constexpr size_t kLargestSharedPicture = size_t{256} << 10;
  static constexpr size_t kLargestPlainRequest = size_t{256} << 10;
  bool m_testExtension = false;
  xcb_shm_seg_t m_segment = 0;
  uint8_t* m_segmentAddress = nullptr;
  size_t m_segmentBytes = 0;
  uint32_t m_firstKeyCode = 8;
  uint32_t m_symbolsPerKey = 1;
  std::vector<xcb_keysym_t> m_keySymbols;
  WindowHandle m_lastPointerWindow = kNoWindow;
  Click m_lastClick;
  int m_stashed = -1;
  std::deque<xcb_generic_event_t*> m_pending;
};

std::mutex& DisplayLock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}

std::unique_ptr<X11Display>& Current() {
  static auto* const current = new std::unique_ptr<X11Display>;
  return *current;
}

X11Display* Opened() {
  std::lock_guard<std::mutex> guard(DisplayLock());
  return Current().get();
}

}  // namespace

bool OpenDisplay(const std::string& name) {
  std::lock_guard<std::mutex> guard(DisplayLock());
  if (Current()) return true;
  Current() = X11Display::Open(name);
  if (!Current()) {
    SetLastError(kErrorDeviceNotConnected);
    return false;
  }
  internal::SetDisplay(Current().get());
  return true;
}

bool OpenDisplayFromEnvironment() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return false;
  return OpenDisplay(name);
}

void CloseDisplay() {
  std::lock_guard<std::mutex> guard(DisplayLock());
  internal::SetDisplay(nullptr);
  Current().reset();
}

bool IsDisplayOpen() { return Opened() != nullptr; }

bool DisplayUsesSharedMemory() {
  X11Display* display = Opened();
  return display != nullptr && display->UsesSharedMemory();
}

std::vector<Rect> ReadDisplayedWindowShape(WindowHandle window) {
  X11Display* display = Opened();
  return display != nullptr ? display->ReadShape(window) : std::vector<Rect>{};
}

bool DisplayHasInputFocus(WindowHandle window) {
  X11Display* display = Opened();
  return display != nullptr && display->HasInputFocus(window);
}

Image ReadDisplayedWindow(WindowHandle window) {
  X11Display* display = Opened();
  return display != nullptr ? display->Read(window) : Image{};
}

Image ReadDisplayedScreen() {
  X11Display* display = Opened();
  return display != nullptr ? display->ReadScreen() : Image{};
}

void SyncDisplay() {
  if (X11Display* display = Opened()) display->Sync();
}

uint32_t GetDisplayPixelsPerInch() {
  constexpr uint32_t kDefaultPixelsPerInch = 96;
  X11Display* display = Opened();
  if (display == nullptr) return kDefaultPixelsPerInch;
  return FindXftDpi(display->ReadResources()).value_or(kDefaultPixelsPerInch);
}

std::string ReadDisplayResources() {
  X11Display* display = Opened();
  return display != nullptr ? display->ReadResources() : std::string();
}

bool SynthesizePointerMove(int32_t x, int32_t y) {
  X11Display* display = Opened();
  return display != nullptr &&
         display->FakeInput(XCB_MOTION_NOTIFY, 0, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

bool SynthesizeButton(uint32_t button, bool down) {
  X11Display* display = Opened();
  return display != nullptr && display->FakeInput(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                                                  static_cast<uint8_t>(button), 0, 0);
}

bool SynthesizeKey(uint32_t keyCode, bool down) {
  X11Display* display = Opened();
  return display != nullptr && display->FakeInput(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE,
                                                  static_cast<uint8_t>(keyCode), 0, 0);
}

uint32_t KeyCodeOfKeySymbol(uint32_t keySymbol) {
  X11Display* display = Opened();
  return display != nullptr ? display->KeyCodeOf(keySymbol) : 0;
}

uint32_t BindKeySymbol(uint32_t keySymbol) {
  X11Display* display = Opened();
  return display != nullptr ? display->BindKeySymbol(keySymbol) : 0;
}

}  // namespace platform
