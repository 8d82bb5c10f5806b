/*
 * Paints a small button and keeps two flags of its own, hot and focused, beside the pressed and
 * default states of the base class. OnPaint packs pressed, focused and default into state bits for
 * DrawItem, which reads the hot flag directly. Mouse moves and the leave message drive the hot
 * flag, focus messages the other. Enter takes the same road as a kBmClick message and ends in
 * Click().
 */
#include "app/controls/closeiconbutton.h"

#include <utility>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/sgxptheme.h"

namespace {

// The close part of the tool-tip class and its states.
constexpr int32_t kCloseButtonPart = 5;
constexpr int32_t kNormalState = 1;
constexpr int32_t kHotState = 2;
constexpr int32_t kPressedState = 3;
constexpr int32_t kClassicSize = 20;
constexpr platform::WParam kMkLButton = 0x0001;
constexpr uint32_t kBlack = 0x00000000;

// Both answers are needed, and the theme is opened first; when that fails the second question is
// not asked and the classic look applies.
bool Themed(sggui::win32::CSGXPTheme& theme, platform::WindowHandle window) {
  return theme.OpenThemeData(window, u"TOOLTIP") && theme.IsAppThemed();
}

}  // namespace

platform::Point CCloseIconButton::SetIcon(platform::Image icon, int32_t width, int32_t height) {
  m_icon = std::move(icon);
  m_iconWidth = width;
  m_iconHeight = height;
  Invalidate();
  sggui::win32::CSGXPTheme theme;
  if (Themed(theme, GetHandle())) {
    // A 1 by 1 context is enough, since the theme is only measured here and nothing is drawn.
    platform::DeviceContext measure(1, 1);
    platform::Rect extent;
    // A negative result is a failure and falls through to the classic size. An extent from (-3,
    // -3) to (19, 19) around a 16 by 16 picture would answer 22 by 22.
    if (theme.GetThemeBackgroundExtent(&measure, kCloseButtonPart, kNormalState,
                                       {0, 0, width, height}, extent) >= 0) {
      return {extent.right - extent.left, extent.bottom - extent.top};
    }
  }
  return {kClassicSize, kClassicSize};
}

void CCloseIconButton::DrawItem(platform::DeviceContext& context, const platform::Rect& rect,
                                uint32_t state) {
  platform::Rect face = rect;
  sggui::win32::CSGXPTheme theme;
  const bool pressed = (state & kOdsSelected) != 0;
  if (Themed(theme, GetHandle())) {
    // Pressed wins over hot, so a lit button still shows the press.
    const int32_t part = pressed ? kPressedState : (m_hot ? kHotState : kNormalState);
    theme.DrawThemeBackground(&context, kCloseButtonPart, part, face, nullptr);
  } else {
    sgctls::controls::FillSolid(context, face,
                                sgctls::controls::GetControlColor(sgctls::controls::kColorBtnFace));
    if ((state & (kOdsFocus | kOdsDefault)) != 0) {
      sgctls::controls::FrameRect(context, face, kBlack);
      // The edge and the picture move inside the black frame, which would otherwise be painted
      // over.
      face = {face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
    }
    sgctls::controls::DrawEdge(context, face, pressed);
    // The classic frame alone would leave the button blank: its picture
    // shows what it closes.
    if (m_icon.width != 0 && m_icon.height != 0) {
      // In a 20 pixel face a 16 pixel picture starts at (20 - 16) / 2 = 2, and at 3 while pressed.
      // With the frame the face runs from 1 to 19, and 1 + (18 - 16) / 2 is 2 again, so focus does
      // not move the picture.
      const int32_t shift = pressed ? 1 : 0;
      const int32_t x = face.left + (face.right - face.left - m_iconWidth) / 2 + shift;
      const int32_t y = face.top + (face.bottom - face.top - m_iconHeight) / 2 + shift;
      platform::DrawImage(
          context, m_icon,
          {0, 0, static_cast<int32_t>(m_icon.width), static_cast<int32_t>(m_icon.height)},
          {x, y, m_iconWidth, m_iconHeight});
    }
  }
  if ((state & kOdsFocus) != 0) {
    sgctls::controls::FrameRect(
        context, {face.left + 3, face.top + 3, face.right - 3, face.bottom - 3},
        sgctls::controls::GetControlColor(sgctls::controls::kColorBtnShadow));
  }
}

void CCloseIconButton::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  uint32_t state = 0;
  if (IsPressed()) state |= kOdsSelected;
  if (m_focus) state |= kOdsFocus;
  if (IsDefault()) state |= kOdsDefault;
  DrawItem(context, client, state);
}

void CCloseIconButton::SetHot(bool hot) {
  // Mouse moves come in streams; only a real change costs a repaint.
  if (m_hot == hot) return;
  m_hot = hot;
  Invalidate();
}

void CCloseIconButton::OnMouse(uint32_t message, platform::Point point, platform::WParam keys) {
  CButton::OnMouse(message, point, keys);
  if (message != platform::kWmMouseMove) return;
  // A press that began elsewhere does not light the button up.
  if ((keys & kMkLButton) != 0 && !m_hot) return;
  // The window system is asked in screen coordinates, so a window lying over the button counts as
  // not being over it. After a drag off the button with the key held, coming back does not light
  // it again until a move arrives with the key up.
  platform::Point screen = point;
  platform::ClientToScreen(GetHandle(), screen);
  const bool over = platform::WindowFromPoint(screen) == GetHandle();
  if (over && !m_hot) {
    SetHot(true);
    // Needed each time the button lights up: a pointer that jumps straight to another window sends
    // no more moves here, and only the leave message then clears the flag.
    TrackMouseLeave();
  } else if (!over && m_hot) {
    SetHot(false);
  }
}

bool CCloseIconButton::OnKeyDown(int32_t key) {
  if (key == sgctls::controls::kVkReturn) {
    // Enter belongs to the window with the focus.
    if (!m_focus) return false;
    // Sent, not posted: the click has been handled before this returns.
    platform::SendMessage(GetHandle(), kBmClick, 0, 0);
    return true;
  }
  return CButton::OnKeyDown(key);
}

void CCloseIconButton::OnSetFocus() {
  m_focus = true;
  Invalidate();
}

void CCloseIconButton::OnKillFocus() {
  m_focus = false;
  Invalidate();
}

platform::LResult CCloseIconButton::WindowProc(uint32_t message, platform::WParam wParam,
                                               platform::LParam lParam) {
  switch (message) {
    case platform::kWmMouseLeave:
      SetHot(false);
      return 0;
    case kBmClick:
      Click();
      return 0;
    case kBmSetStyle: {
      // The dialog manager's default state would change the type: the
      // button keeps drawing itself and is never the default.
      const auto requested = static_cast<uint32_t>(wParam);
      // Clears the low five bits and puts the self-drawn type in: a request of 0x2011 becomes
      // 0x200B.
      const uint32_t type = (requested & ~uint32_t{0x14} & ~uint32_t{0x0F}) | kBsOwnerDraw;
      const auto style =
          static_cast<uint32_t>(platform::GetWindowLongPtr(GetHandle(), platform::kGwlStyle));
      // Only the low 16 bits come from the request; the high half, with general window styles such
      // as visible and child, stays as it was.
      platform::SetWindowLongPtr(GetHandle(), platform::kGwlStyle,
                                 static_cast<intptr_t>((style & 0xFFFF0000u) | (type & 0xFFFFu)));
      SetDefault(false);
      if (lParam != 0) Invalidate();
      return 0;
    }
    default:
      break;
  }
  return CButton::WindowProc(message, wParam, lParam);
}
