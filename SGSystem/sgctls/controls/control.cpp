/*
 * Gives controls their window, message dispatch and painting, along with the drawing and caret-key
 * helpers they share. CreateControl passes the object through window creation to Procedure, which
 * stores it in the window's user data and from then on forwards messages to the virtual
 * WindowProc. WindowProc splits them into hooks, with Paint wrapping OnPaint in an off-screen
 * buffer unless the control paints in place. SendCommand and SendNotify carry events the other
 * way, to the control's own reflect hook first and then to the parent. The link ends at
 * WM_NCDESTROY, when Procedure clears the handle before calling PostNcDestroy.
 */
#include "sgctls/controls/control.h"

#include <algorithm>
#include <vector>

#include "platform/system/lasterror.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"

namespace sgctls::controls {

namespace {

// FromHandle compares against this name to tell these windows from others, so the windows made
// here must all use it.
constexpr char16_t kClassName[] = u"SGControl";
// Two quick clicks arrive as a button-down and a double-click message.
constexpr uint32_t kClassDoubleClicks = 0x0008;

// CreateControl runs this for every control, so failing with error 1410 also counts as success;
// otherwise a repeated registration could stop later controls from being created.
bool RegisterControlClass(platform::WindowProcedure procedure) {
  platform::WindowClass windowClass;
  windowClass.style = kClassDoubleClicks;
  windowClass.procedure = procedure;
  windowClass.className = kClassName;
  return platform::RegisterClass(windowClass) != 0 || platform::GetLastError() == 1410;
}

// Relies on the mouse messages being numbered without gaps from move to wheel. WM_MOUSELEAVE lies
// outside that range, so it goes to Default unless a derived WindowProc takes it.
bool IsMouseMessage(uint32_t message) {
  return (message >= platform::kWmMouseMove && message <= platform::kWmMouseWheel);
}

}  // namespace

// Built on the first call and then shared by later callers. The negative height asks for the
// character height without internal leading: 12 pixels at 96 dpi, which is 9 points.
std::shared_ptr<const platform::Font> GetDefaultControlFont() {
  static const std::shared_ptr<const platform::Font> font = [] {
    platform::LogFont request;
    request.faceName = u"DejaVu Sans";
    request.height = -12;
    return platform::Font::Create(request, 96);
  }();
  return font;
}

// Values are 0x00BBGGRR, so 0x6A240A is red 0x0A, green 0x24, blue 0x6A, a dark blue. Indexes
// without a case, such as the button face and shadow, take the system's colour.
uint32_t GetControlColor(int32_t index) {
  switch (index) {
    case kColorWindow:
    case kColorHighlightText:
    case kColorBtnHighlight:
      return 0xFFFFFF;
    case kColorWindowText:
    case kColorBtnText:
    case kColorMenuText:
      return 0x000000;
    case kColorMenu:
      return 0xC0C0C0;
    case kColorMenuBar:
      return 0xF0F0F0;
    case kColorHighlight:
      return 0x6A240A;
    case kColorGrayText:
      return 0x808080;
    case kColor3DDkShadow:
      return 0x404040;
    case kColorMenuHilight:
      return 0xFF9933;
    default:
      return platform::GetSysColor(index);
  }
}

void FillSolid(platform::DeviceContext& context, const platform::Rect& rect, uint32_t color) {
  if (rect.IsEmpty()) return;
  context.FillRect(rect, platform::Brush{platform::kBsSolid, color, 0});
}

// Right and bottom lie outside the rectangle, hence the - 1 that keeps those lines inside it. The
// corners are filled twice, which doesn't show with a single solid colour.
void FrameRect(platform::DeviceContext& context, const platform::Rect& rect, uint32_t color) {
  if (rect.IsEmpty()) return;
  FillSolid(context, {rect.left, rect.top, rect.right, rect.top + 1}, color);
  FillSolid(context, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
  FillSolid(context, {rect.left, rect.top, rect.left + 1, rect.bottom}, color);
  FillSolid(context, {rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

// Draws one line of one pixel on each side. The bottom and right lines come last, so their colour
// wins at the top-right and bottom-left corners. Rectangles under 2 pixels either way are skipped.
void DrawEdge(platform::DeviceContext& context, const platform::Rect& rect, bool sunken) {
  if (rect.right - rect.left < 2 || rect.bottom - rect.top < 2) return;
  const uint32_t dark = GetControlColor(kColorBtnShadow);
  const uint32_t light = GetControlColor(kColorBtnHighlight);
  const uint32_t topLeft = sunken ? dark : light;
  const uint32_t bottomRight = sunken ? light : dark;
  FillSolid(context, {rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
  FillSolid(context, {rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
  FillSolid(context, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
  FillSolid(context, {rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

void DrawTextLine(platform::DeviceContext& context, const platform::Rect& rect,
                  std::u16string_view text, uint32_t color, ETextAlign align, bool ellipsis) {
  if (rect.IsEmpty() || text.empty()) return;
  std::u16string shown(text);
  int32_t width = 0, height = 0;
  context.GetTextExtentPoint(shown, width, height);
  const int32_t available = rect.right - rect.left;
  if (ellipsis && width > available) {
    // Drops one unit at a time from the end until the rest plus the dots fits. If even the dots
    // are too wide, the loop ends with no text left and the dots alone are drawn, clipped.
    while (!shown.empty()) {
      shown.pop_back();
      context.GetTextExtentPoint(shown + u"...", width, height);
      if (width <= available) break;
    }
    shown += u"...";
    context.GetTextExtentPoint(shown, width, height);
  }
  int32_t x = rect.left;
  // Text wider than the rectangle gives a negative offset, so both ends are clipped: 50 available
  // and 71 wide starts 10 pixels left of the edge.
  if (align == ETextAlign::kCenter) x = rect.left + (available - width) / 2;
  if (align == ETextAlign::kRight) x = rect.right - width;
  const int32_t y = rect.top + (rect.bottom - rect.top - height) / 2;
  context.SetBkMode(platform::kTransparent);
  context.SetTextColor(color);
  context.SetTextAlign(platform::kTaTop);
  context.ExtTextOut(x, y, platform::kEtoClipped, &rect, shown);
}

// Only adjusts anchor and caret; the caller deletes the range between them when remove is set.
// With length 5 and both at 3, Backspace gives anchor 2 and Delete gives anchor 4, each marking
// one unit.
bool TextFieldKey(int32_t key, int32_t length, bool shift, int32_t& anchor, int32_t& caret,
                  bool& remove) {
  remove = false;
  const bool selected = anchor != caret;
  const auto moveCaret = [&](int32_t to) {
    // Clamping makes Left at 0 and Right at the end harmless. Without shift the anchor follows the
    // caret, which drops the selection.
    caret = std::clamp(to, 0, length);
    if (!shift) anchor = caret;
  };
  switch (key) {
    case kVkLeft:
      // Without shift, a selection collapses to its left edge instead of moving one unit: 1 to 4
      // selected puts the caret at 1. With shift, the caret itself moves and the selection grows
      // or shrinks.
      moveCaret(selected && !shift ? std::min(anchor, caret) : caret - 1);
      return true;
    case kVkRight:
      moveCaret(selected && !shift ? std::max(anchor, caret) : caret + 1);
      return true;
    case kVkHome:
      moveCaret(0);
      return true;
    case kVkEnd:
      moveCaret(length);
      return true;
    case kVkBack:
      if (!selected) {
        // Nothing lies before the caret, but the key still counts as handled, with remove left
        // false.
        if (caret == 0) return true;
        anchor = caret - 1;
      }
      remove = true;
      return true;
    case kVkDelete:
      if (!selected) {
        if (caret >= length) return true;
        anchor = caret + 1;
      }
      remove = true;
      return true;
    default:
      return false;
  }
}

// The derived part is already gone here, so messages sent during destruction reach only the base
// hooks. A class that needs its own OnDestroy or PostNcDestroy to run must call DestroyControl in
// its own destructor.
CControl::~CControl() { DestroyControl(); }

void CControl::TrackMouseLeave() {
  if (m_window != platform::kNoWindow) {
    platform::SetTimer(m_window, kMouseLeaveTimer, kMouseLeaveCheckMs, nullptr);
  }
}

// A child window under the cursor also counts as having left, as does a failed cursor query. The
// timer is stopped before posting, so each TrackMouseLeave request yields one message.
void CControl::CheckMouseLeave() {
  platform::Point cursor;
  if (platform::GetCursorPos(cursor) && platform::WindowFromPoint(cursor) == m_window) return;
  platform::KillTimer(m_window, kMouseLeaveTimer);
  platform::PostMessage(m_window, platform::kWmMouseLeave, 0, 0);
}

bool CControl::CreateControl(uint32_t exStyle, uint32_t style, const platform::Rect& rect,
                             platform::WindowHandle parent, int32_t id, std::u16string_view text) {
  if (m_window != platform::kNoWindow || !RegisterControlClass(&Procedure)) return false;
  const platform::WindowHandle window =
      platform::CreateWindowEx(exStyle, kClassName, text, style, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parent, id, 0, this);
  // Procedure sets m_window during creation and clears it on destruction, so the comparison
  // confirms that the object is still attached to this very window.
  return window != platform::kNoWindow && m_window == window;
}

// Procedure clears m_window on WM_NCDESTROY. Nothing may touch the object after DestroyWindow,
// since PostNcDestroy may have deleted it.
void CControl::DestroyControl() {
  if (m_window != platform::kNoWindow) platform::DestroyWindow(m_window);
}

int32_t CControl::GetId() const {
  return static_cast<int32_t>(platform::GetWindowLongPtr(m_window, platform::kGwlpId));
}

platform::WindowHandle CControl::GetParentWindow() const { return platform::GetParent(m_window); }

CControl* CControl::FromHandle(platform::WindowHandle window) {
  // This check must come before the cast, because the user data of another class's window may hold
  // anything.
  if (platform::GetClassName(window) != kClassName) return nullptr;
  return reinterpret_cast<CControl*>(platform::GetWindowLongPtr(window, platform::kGwlpUserData));
}

// The parent's handler runs before this returns and may change or even destroy the control. Id 5
// with code 7 travels as wParam 0x00070005. Returns 0 when the control consumes the code or has no
// parent.
platform::LResult CControl::SendCommand(uint32_t code) {
  if (OnCommandReflect(code)) return 0;
  const platform::WindowHandle parent = GetParentWindow();
  if (parent == platform::kNoWindow) return 0;
  return platform::SendMessage(parent, platform::kWmCommand, MakeCommandWParam(GetId(), code),
                               static_cast<platform::LParam>(m_window));
}

// The caller sets the code; sender and id are overwritten here. The record can live on the
// caller's stack, because the send finishes before this returns.
platform::LResult CControl::SendNotify(NmHdr& header) {
  header.from = m_window;
  header.idFrom = static_cast<uintptr_t>(GetId());
  platform::LResult result = 0;
  if (OnNotifyReflect(header, result)) return result;
  const platform::WindowHandle parent = GetParentWindow();
  if (parent == platform::kNoWindow) return 0;
  return platform::SendMessage(parent, platform::kWmNotify, header.idFrom,
                               reinterpret_cast<platform::LParam>(&header));
}

void CControl::Invalidate() {
  if (m_window != platform::kNoWindow) platform::InvalidateRect(m_window, nullptr, false);
}

void CControl::Update() {
  if (m_window != platform::kNoWindow) platform::UpdateWindow(m_window);
}

void CControl::SetFont(std::shared_ptr<const platform::Font> font, bool redraw) {
  // Null goes back to the default font.
  m_font = font ? std::move(font) : GetDefaultControlFont();
  if (redraw) Invalidate();
}

void CControl::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  FillSolid(context, client, GetControlColor(kColorBtnFace));
}

void CControl::Paint() {
  platform::PaintStruct paint;
  platform::DeviceContext* target = platform::BeginPaint(m_window, paint);
  if (target != nullptr) {
    platform::Rect client;
    platform::GetClientRect(m_window, client);
    if (!client.IsEmpty() && m_paintsInPlace) {
      target->SelectFont(m_font);
      OnPaint(*target, client);
    } else if (!client.IsEmpty()) {
      // Drawn off-screen first so that a control never shows half-drawn.
      // The buffer's memory serves the next paint of this thread: a fresh
      // window-sized buffer at each paint was memory new to the process,
      // slow to take in, the first window's frame's largest cost. (A paint
      // inside this one finds no spare and takes its own.)
      thread_local std::vector<uint32_t> spare;
      // Moving the spare out leaves it empty, which is what a nested paint on this thread then
      // finds.
      platform::DeviceContext buffer(client.right, client.bottom, std::move(spare));
      buffer.SelectFont(m_font);
      OnPaint(buffer, client);
      target->BitBlt(0, 0, client.right, client.bottom, &buffer, 0, 0, platform::kSrcCopy);
      // Kept up to a large screen's size.
      constexpr size_t kLargestSpare = size_t{3840} * 2160;
      // The limit is 8,294,400 pixels of 4 bytes, about 33 MB for each thread. A larger buffer is
      // freed together with its context.
      if (buffer.surface.pixels.capacity() <= kLargestSpare)
        spare = std::move(buffer.surface.pixels);
    }
  }
  // Also reached when there is no target or the client area is empty, so that every BeginPaint is
  // matched.
  platform::EndPaint(m_window, paint);
}

platform::LResult CControl::Default(uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam) {
  return platform::DefWindowProc(m_window, message, wParam, lParam);
}

platform::LResult CControl::WindowProc(uint32_t message, platform::WParam wParam,
                                       platform::LParam lParam) {
  switch (message) {
    case platform::kWmCreate:
      OnCreate();
      return 0;
    case platform::kWmPaint:
      Paint();
      return 0;
    case platform::kWmEraseBkgnd:
      // Claims the background as erased, which avoids a flash before OnPaint covers the client
      // area.
      return 1;
    case platform::kWmSize:
      // Width is the low word and height the high word: 0x00640140 means 320 by 100.
      OnSize(static_cast<int32_t>(lParam & 0xFFFF), static_cast<int32_t>((lParam >> 16) & 0xFFFF));
      return 0;
    case platform::kWmSetText: {
      // The default processing stores the new text first, so the repaint that follows shows it.
      const platform::LResult result = Default(message, wParam, lParam);
      Invalidate();
      return result;
    }
    case platform::kWmEnable:
      // Every control draws its disabled state itself: a control enabled
      // or disabled is drawn anew, or it keeps the look of its old state.
      Invalidate();
      return 0;
    case platform::kWmKeyDown:
      if (OnKeyDown(static_cast<int32_t>(wParam))) return 0;
      // Keys a control leaves reach its dialog, which takes Enter and Esc.
      if ((wParam == kVkReturn || wParam == kVkEscape) &&
          (platform::GetWindowLongPtr(m_window, platform::kGwlStyle) & platform::kWsChild) != 0) {
        return platform::SendMessage(GetParentWindow(), message, wParam, lParam);
      }
      return Default(message, wParam, lParam);
    case platform::kWmChar:
      if (OnChar(static_cast<char16_t>(wParam))) return 0;
      return Default(message, wParam, lParam);
    case platform::kWmTimer:
      // This id is reserved for the base; a derived class's timer using it would never reach
      // OnTimer.
      if (wParam == kMouseLeaveTimer) {
        CheckMouseLeave();
        return 0;
      }
      OnTimer(wParam);
      return 0;
    case platform::kWmSetFocus:
      OnSetFocus();
      return 0;
    case platform::kWmKillFocus:
      OnKillFocus();
      return 0;
    case kWmSetFont:
      // Builds a shared pointer that owns nothing, so whoever sends WM_SETFONT must keep the font
      // alive while the control uses it.
      SetFont(reinterpret_cast<const platform::Font*>(wParam) != nullptr
                  ? std::shared_ptr<const platform::Font>(
                        std::shared_ptr<const platform::Font>{},
                        reinterpret_cast<const platform::Font*>(wParam))
                  : nullptr,
              lParam != 0);
      return 0;
    case kWmGetFont:
      return reinterpret_cast<platform::LResult>(m_font.get());
    case platform::kWmDestroy:
      OnDestroy();
      return 0;
    default:
      break;
  }
  if (IsMouseMessage(message)) {
    platform::Point point = PointFromLParam(lParam);
    // The wheel reports screen coordinates.
    if (message == platform::kWmMouseWheel) platform::ScreenToClient(m_window, point);
    OnMouse(message, point, wParam);
    return 0;
  }
  return Default(message, wParam, lParam);
}

platform::LResult CControl::Procedure(platform::WindowHandle window, uint32_t message,
                                      platform::WParam wParam, platform::LParam lParam) {
  if (message == platform::kWmNcCreate) {
    const auto* create = reinterpret_cast<const platform::CreateStruct*>(lParam);
    // CreateControl passed a CControl pointer, so casting back to that same type stays correct for
    // classes with several bases.
    auto* control = static_cast<CControl*>(create->createParams);
    platform::SetWindowLongPtr(window, platform::kGwlpUserData,
                               reinterpret_cast<intptr_t>(control));
    control->m_window = window;
  }
  auto* control =
      reinterpret_cast<CControl*>(platform::GetWindowLongPtr(window, platform::kGwlpUserData));
  // Messages that arrive before WM_NCCREATE or after the link is cut find no object and get
  // default handling.
  if (control == nullptr) return platform::DefWindowProc(window, message, wParam, lParam);
  if (message == platform::kWmNcDestroy) {
    // Both links are cut before PostNcDestroy because the object may delete itself there; it must
    // not be used afterwards.
    platform::SetWindowLongPtr(window, platform::kGwlpUserData, 0);
    control->m_window = platform::kNoWindow;
    control->PostNcDestroy();
    return 0;
  }
  return control->WindowProc(message, wParam, lParam);
}

}  // namespace sgctls::controls
