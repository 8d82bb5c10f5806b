#pragma once
// CControl: the one window base of the program's own controls. It registers
// one window class, attaches the object to its window (the window's user
// data), paints double-buffered through OnPaint, and turns the window's
// messages into virtual On… hooks. Notifications a control raises go first
// to the control itself (OnNotifyReflect, OnCommandReflect), so that a
// control class can answer its own notifications, and only then, unless
// consumed, to the parent as WM_NOTIFY or WM_COMMAND.
//
// Lifetime: the object owns its window and destroys it in its destructor;
// when the window is destroyed first, PostNcDestroy runs as the last thing
// the object sees of it (a self-deleting control deletes itself there).
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/windows/message.h"

namespace sgctls::controls {

// Header of every WM_NOTIFY record (lParam points at it).
struct NmHdr {
  platform::WindowHandle from = platform::kNoWindow;
  uintptr_t idFrom = 0;
  int32_t code = 0;
};

// Common notification codes.
inline constexpr int32_t kNmClick = -2;
inline constexpr int32_t kNmDblClk = -3;
inline constexpr int32_t kNmSetFocus = -7;
inline constexpr int32_t kNmKillFocus = -8;
inline constexpr int32_t kNmRClick = -5;

// More message numbers the controls answer or send.
inline constexpr uint32_t kWmSetFont = 0x0030;
inline constexpr uint32_t kWmGetFont = 0x0031;
inline constexpr uint32_t kWmSettingChange = 0x001A;
inline constexpr uint32_t kWmSysColorChange = 0x0015;

// Virtual keys the controls handle.
inline constexpr int32_t kVkBack = 0x08;
inline constexpr int32_t kVkReturn = 0x0D;
inline constexpr int32_t kVkEscape = 0x1B;
inline constexpr int32_t kVkSpace = 0x20;
inline constexpr int32_t kVkPrior = 0x21;
inline constexpr int32_t kVkNext = 0x22;
inline constexpr int32_t kVkEnd = 0x23;
inline constexpr int32_t kVkHome = 0x24;
inline constexpr int32_t kVkLeft = 0x25;
inline constexpr int32_t kVkUp = 0x26;
inline constexpr int32_t kVkRight = 0x27;
inline constexpr int32_t kVkDown = 0x28;
inline constexpr int32_t kVkDelete = 0x2E;
inline constexpr int32_t kVkF4 = 0x73;

// WM_COMMAND wParam of a control's notification.
inline constexpr platform::WParam MakeCommandWParam(int32_t id, uint32_t code) {
  return (static_cast<platform::WParam>(code & 0xFFFF) << 16) |
         static_cast<platform::WParam>(static_cast<uint32_t>(id) & 0xFFFF);
}
// Mouse positions packed in lParam (signed 16-bit words).
inline platform::Point PointFromLParam(platform::LParam lParam) {
  return {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}
inline platform::LParam LParamFromPoint(platform::Point point) {
  return static_cast<platform::LParam>((static_cast<uint32_t>(point.y & 0xFFFF) << 16) |
                                       static_cast<uint32_t>(point.x & 0xFFFF));
}

// Whether the point lies in the rectangle (right and bottom edges outside).
inline bool RectContains(const platform::Rect& rect, platform::Point point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

// The font the controls draw with until WM_SETFONT gives another.
std::shared_ptr<const platform::Font> GetDefaultControlFont();

// System colours by their numbers (0x00BBGGRR), in the classic style.
inline constexpr int32_t kColorMenu = 4;
inline constexpr int32_t kColorWindow = 5;
inline constexpr int32_t kColorMenuText = 7;
inline constexpr int32_t kColorWindowText = 8;
inline constexpr int32_t kColorHighlight = 13;
inline constexpr int32_t kColorHighlightText = 14;
inline constexpr int32_t kColorBtnFace = 15;
inline constexpr int32_t kColorBtnShadow = 16;
inline constexpr int32_t kColorGrayText = 17;
inline constexpr int32_t kColorBtnText = 18;
inline constexpr int32_t kColorBtnHighlight = 20;
inline constexpr int32_t kColor3DDkShadow = 21;
inline constexpr int32_t kColorMenuHilight = 29;
inline constexpr int32_t kColorMenuBar = 30;
uint32_t GetControlColor(int32_t index);

// Drawing helpers shared by the controls.
void FillSolid(platform::DeviceContext& context, const platform::Rect& rect, uint32_t color);
void FrameRect(platform::DeviceContext& context, const platform::Rect& rect, uint32_t color);
// A sunken (or raised) two-pixel edge inside the rectangle.
void DrawEdge(platform::DeviceContext& context, const platform::Rect& rect, bool sunken);
enum class ETextAlign { kLeft, kCenter, kRight };
// One line of text, transparent, vertically centred in the rectangle and
// clipped to it; cut with "..." at the end when ellipsis is set.
void DrawTextLine(platform::DeviceContext& context, const platform::Rect& rect,
                  std::u16string_view text, uint32_t color, ETextAlign align, bool ellipsis);

// The caret keys of a one-line text field: Left, Right, Home and End move
// the caret (with shift the anchor stays), Backspace and Delete widen an
// empty selection by the unit before or after the caret. True when the key
// is one of them; remove is then set when the selection is to be deleted.
bool TextFieldKey(int32_t key, int32_t length, bool shift, int32_t& anchor, int32_t& caret,
                  bool& remove);

class CControl {
 public:
  CControl() = default;
  virtual ~CControl();
  CControl(const CControl&) = delete;
  CControl& operator=(const CControl&) = delete;

  // Creates the window (a child when style has kWsChild; id is then its
  // identifier). False when it exists already or creation failed.
  bool CreateControl(uint32_t exStyle, uint32_t style, const platform::Rect& rect,
                     platform::WindowHandle parent, int32_t id, std::u16string_view text = u"");
  // Destroys the window when there is one.
  void DestroyControl();

  platform::WindowHandle GetHandle() const { return m_window; }
  int32_t GetId() const;
  // The parent, or the owner of a top-level window.
  platform::WindowHandle GetParentWindow() const;
  // The object attached to a window made by this base, or null.
  static CControl* FromHandle(platform::WindowHandle window);

  // Sends WM_COMMAND (id, code; the window as lParam) to the parent unless
  // OnCommandReflect consumes it.
  platform::LResult SendCommand(uint32_t code);
  // Fills the header's sender and id and sends WM_NOTIFY to the parent
  // unless OnNotifyReflect consumes it; the answer either gave.
  platform::LResult SendNotify(NmHdr& header);

  void Invalidate();
  void Update();
  const std::shared_ptr<const platform::Font>& GetFont() const { return m_font; }
  void SetFont(std::shared_ptr<const platform::Font> font, bool redraw);

 protected:
  // Every message of the window; the default turns them into the hooks
  // below and ends in Default.
  virtual platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                                       platform::LParam lParam);
  platform::LResult Default(uint32_t message, platform::WParam wParam, platform::LParam lParam);

  virtual void OnCreate() {}
  // Draws the whole client area into an off-screen context of its size
  // (the window's own context for a control that paints in place).
  virtual void OnPaint(platform::DeviceContext& context, const platform::Rect& client);
  // For a control whose painting sets every pixel it paints without reading
  // what lies there (a plain ground): it draws straight into its window's
  // context, clipped to the area to paint, which the display shows once
  // the paint ends, and no buffer of the window's size is made for it.
  void SetPaintsInPlace(bool inPlace) { m_paintsInPlace = inPlace; }
  virtual void OnSize(int32_t /*width*/, int32_t /*height*/) {}
  // True when the key was handled (no default processing follows).
  virtual bool OnKeyDown(int32_t /*key*/) { return false; }
  virtual bool OnChar(char16_t /*unit*/) { return false; }
  // WM_*BUTTON*, WM_MOUSEMOVE and WM_MOUSEWHEEL (point in client
  // coordinates; for the wheel, delta in the high word of keys). A second
  // quick click comes as WM_*BUTTONDBLCLK instead of WM_*BUTTONDOWN.
  virtual void OnMouse(uint32_t /*message*/, platform::Point /*point*/, platform::WParam /*keys*/) {
  }
  virtual void OnTimer(uintptr_t /*id*/) {}
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  virtual void OnDestroy() {}
  // The window is gone (WM_NCDESTROY); the handle is already cleared.
  virtual void PostNcDestroy() {}
  // A notification this control raised, before its parent sees it: true
  // consumes it, with the result in result.
  virtual bool OnNotifyReflect(NmHdr& /*header*/, platform::LResult& /*result*/) { return false; }
  virtual bool OnCommandReflect(uint32_t /*code*/) { return false; }
  // Asks for one WM_MOUSELEAVE once the cursor has left the window (checked
  // every kMouseLeaveCheckMs on a timer of the base's own).
  void TrackMouseLeave();
  static constexpr uintptr_t kMouseLeaveTimer = 0x5EAF;
  static constexpr uint32_t kMouseLeaveCheckMs = 100;

 private:
  void CheckMouseLeave();
  static platform::LResult Procedure(platform::WindowHandle window, uint32_t message,
                                     platform::WParam wParam, platform::LParam lParam);
  void Paint();

  platform::WindowHandle m_window = platform::kNoWindow;
  std::shared_ptr<const platform::Font> m_font = GetDefaultControlFont();
  bool m_paintsInPlace = false;
};

}  // namespace sgctls::controls
