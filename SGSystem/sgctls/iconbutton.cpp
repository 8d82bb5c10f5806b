/*
 * Draws a picture button and turns mouse and keyboard input into a click or a drop-down request.
 * OnMouse splits the button in two: a release in the arrow area sends the drop-down notification,
 * while everything else goes to the base class. The setters and the focus and hot handlers only
 * store state and invalidate; OnPaint then reads the pictures, focus, press and enabled state
 * afresh.
 */
#include "sgctls/iconbutton.h"

#include <utility>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls {

namespace {

constexpr int32_t kDropDownWidth = 16;  // the arrow area at the right end
constexpr platform::WParam kMkLButton = 0x0001;

void DrawPicture(platform::DeviceContext& context, const platform::Image& image, int32_t x,
                 int32_t y, int32_t width, int32_t height) {
  // A picture that was never set has no size, so nothing is drawn for it.
  if (image.width == 0 || image.height == 0) return;
  platform::DrawImage(context, image,
                      {0, 0, static_cast<int32_t>(image.width), static_cast<int32_t>(image.height)},
                      {x, y, width, height});
}

// The drop-down arrow in its 16 × 16 cell: a small triangle pointing down.
void DrawArrow(platform::DeviceContext& context, int32_t x, int32_t y, uint32_t color) {
  // The rows are 7, 5, 3 and 1 pixels wide, since each starts one pixel further right and ends one
  // further left.
  for (int32_t row = 0; row < 4; ++row) {
    controls::FillSolid(context, {x + 4 + row, y + 6 + row, x + 11 - row, y + 7 + row}, color);
  }
}

}  // namespace

bool CSGIconButton::Create(platform::WindowHandle parent, int32_t id, const platform::Rect& rect) {
  return CreateControl(0, platform::kWsChild | platform::kWsVisible | platform::kWsTabStop, rect,
                       parent, id);
}

// The controls draw in the classic style, which asks the same small square
// of every icon button.
platform::Point CSGIconButton::SetIcon(platform::Image icon, int32_t width, int32_t height) {
  m_icon = std::move(icon);
  m_iconWidth = width;
  m_iconHeight = height;
  Invalidate();
  return {20, 20};
}

platform::Point CSGIconButton::SetIcons(platform::Image icon, platform::Image disabledIcon,
                                        int32_t width, int32_t height) {
  // Stored before SetIcon, which asks for the repaint. SetIcon called alone leaves an earlier
  // disabled picture in place.
  m_disabledIcon = std::move(disabledIcon);
  return SetIcon(std::move(icon), width, height);
}

void CSGIconButton::SendDropDown() {
  controls::NmHdr header;
  header.code = kIconButtonDropDown;
  SendNotify(header);
}

void CSGIconButton::SetHot(bool hot) {
  // Mouse moves arrive in numbers, and only a real change is worth a repaint.
  if (m_hot == hot) return;
  m_hot = hot;
  Invalidate();
}

void CSGIconButton::OnMouse(uint32_t message, platform::Point point, platform::WParam keys) {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  const bool inside = controls::RectContains(client, point);
  // In a client area 60 wide, releases from x = 44 on belong to the arrow. The base class does not
  // see them, so they cause no ordinary click.
  if (message == platform::kWmLButtonUp && m_hasDropDown && inside &&
      point.x >= client.right - kDropDownWidth) {
    // The press ends before the parent is told, because the parent may open a menu and stay in it
    // until the user is done.
    CancelPress();
    SendDropDown();
    return;
  }
  CButton::OnMouse(message, point, keys);
  if (message != platform::kWmMouseMove) return;
  if ((keys & kMkLButton) != 0 && !m_hot) return;  // a drag from elsewhere
  if (inside && !m_hot) {
    SetHot(true);
    // Windows reports leaving only once per request, so each entry asks anew.
    TrackMouseLeave();
  } else if (!inside && m_hot) {
    // While the mouse is captured, moves outside the button still arrive here, so the hot state
    // ends without waiting for the leave message.
    SetHot(false);
  }
}

platform::LResult CSGIconButton::WindowProc(uint32_t message, platform::WParam wParam,
                                            platform::LParam lParam) {
  if (message == platform::kWmMouseLeave) {
    SetHot(false);
    return 0;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

bool CSGIconButton::OnKeyDown(int32_t key) {
  if (key == controls::kVkUp || key == controls::kVkDown) {
    SendDropDown();
    return true;
  }
  return CButton::OnKeyDown(key);
}

void CSGIconButton::OnSetFocus() {
  m_focused = true;
  Invalidate();
}

void CSGIconButton::OnKillFocus() {
  m_focused = false;
  Invalidate();
}

void CSGIconButton::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  controls::FillSolid(context, client, controls::GetControlColor(controls::kColorBtnFace));
  // The face shrinks by one pixel inside the focus or default frame, so that the edge is drawn
  // within the frame and not over it.
  platform::Rect face = client;
  const uint32_t text = controls::GetControlColor(controls::kColorWindowText);
  if (m_focused || IsDefault()) {
    controls::FrameRect(context, face, text);
    face = {face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
  }
  controls::DrawEdge(context, face, IsPressed());

  const bool enabled = platform::IsWindowEnabled(GetHandle());
  // Without a disabled picture the normal one is drawn for a disabled button too.
  const platform::Image& icon = !enabled && m_disabledIcon.width != 0 ? m_disabledIcon : m_icon;
  // Centred without a drop-down part: a 16 wide picture in a 20 wide client area starts at 2. With
  // one it keeps 4 pixels from the left, clear of the arrow.
  const int32_t x = m_hasDropDown ? client.left + 4
                                  : client.left + (client.right - client.left - m_iconWidth) / 2;
  const int32_t y = client.top + (client.bottom - client.top - m_iconHeight) / 2;
  DrawPicture(context, icon, x, y, m_iconWidth, m_iconHeight);

  if (m_hasDropDown) {
    // The separator stands 12 pixels from the right end. The arrow's cell begins 2 pixels left of
    // it, but its triangle only 2 pixels right of it. The clickable area is 16 wide, so it starts
    // 4 pixels before the line; kDropDownWidth does not move the drawing.
    const int32_t line = client.right - 4 - 8;
    controls::FillSolid(context, {line, client.top + 4, line + 1, client.bottom - 4}, text);
    DrawArrow(
        context, line - 2, client.top + 4,
        controls::GetControlColor(enabled ? controls::kColorBtnText : controls::kColorGrayText));
  }
  if (m_focused) {
    // Leaves out the 12 pixels of the drop-down part, so the focus rectangle surrounds the
    // picture's side only.
    const int32_t right = face.right - (m_hasDropDown ? 12 : 0);
    controls::FrameRect(context, {face.left + 3, face.top + 3, right - 3, face.bottom - 3},
                        controls::GetControlColor(controls::kColorBtnShadow));
  }
}

}  // namespace sgctls
