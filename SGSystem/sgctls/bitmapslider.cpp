/*
 * Turns mouse and key input into a position within the range and paints that position with
 * pictures. SetPos is where the position changes: it limits the value and invalidates the control,
 * and the input handlers then call Notify. A position set by the program posts nothing to the
 * parent. The two pixel mappings depend on the client size, the margins and the thumb size, so
 * these must be current before a drag or a paint.
 */
#include "sgctls/bitmapslider.h"

#include <algorithm>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls {

namespace {

// The picture with every pixel of the transparent colour made clear, so
// that drawing it leaves what lies beneath.
void MakeTransparent(platform::Image& image, uint32_t color, int32_t x, int32_t y) {
  if (color == kTransparentFromPixel) {
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= image.width ||
        static_cast<uint32_t>(y) >= image.height) {
      return;
    }
    color = image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  }
  // The top byte is left out of the comparison, so pixels match by colour whatever their alpha.
  color &= 0xFFFFFF;
  for (uint32_t& pixel : image.pixels) {
    if ((pixel & 0xFFFFFF) == color) pixel = 0;
  }
}

void Stretch(platform::DeviceContext& context, const platform::Image& image,
             const platform::ImageRect& destination) {
  platform::DrawImage(context, image,
                      {0, 0, static_cast<int32_t>(image.width), static_cast<int32_t>(image.height)},
                      destination);
}

}  // namespace

bool CBitmapSlider::Create(platform::WindowHandle parent, int32_t id, const platform::Rect& rect,
                           bool vertical) {
  m_vertical = vertical;
  if (!CreateControl(0, platform::kWsChild | platform::kWsVisible | platform::kWsTabStop, rect,
                     parent, id)) {
    return false;
  }
  platform::GetClientRect(GetHandle(), m_client);
  return true;
}

void CBitmapSlider::SetRange(int32_t minimum, int32_t maximum, bool redraw) {
  m_minimum = minimum;
  m_maximum = maximum;
  // The old position may lie outside the new range: 80 becomes 50 when the range shrinks to 0..50.
  SetPos(m_position);
  if (redraw) Invalidate();
}

void CBitmapSlider::SetRangeMin(int32_t value, bool redraw) { SetRange(value, m_maximum, redraw); }

void CBitmapSlider::SetRangeMax(int32_t value, bool redraw) { SetRange(m_minimum, value, redraw); }

void CBitmapSlider::SetPos(int32_t position) {
  // In this order a minimum above the maximum gives the minimum; std::clamp is undefined for such
  // bounds.
  m_position = std::max(std::min(position, m_maximum), m_minimum);
  Invalidate();
}

void CBitmapSlider::SetMargin(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  m_marginLeft = left;
  m_marginTop = top;
  m_marginRight = right;
  m_marginBottom = bottom;
  Invalidate();
}

void CBitmapSlider::SetVertical(bool vertical) {
  m_vertical = vertical;
  Invalidate();
}

void CBitmapSlider::Enable(bool enable) {
  m_enabled = enable;
  platform::EnableWindow(GetHandle(), enable);
  // A drag cut short here posts no kSliderMoved, and the position stays where the drag had brought
  // it. Capture is released only while this control holds it, as another window may have taken it.
  if (!enable && m_dragging) {
    m_dragging = false;
    if (platform::GetCapture() == GetHandle()) platform::ReleaseCapture();
  }
  Invalidate();
}

void CBitmapSlider::DrawFocusRect(bool draw, bool redraw) {
  m_drawFocusRect = draw;
  if (redraw) Invalidate();
}

bool CBitmapSlider::Load(BitmapSet& set, const platform::Image* bitmap,
                         const platform::Image* active, bool transparent, uint32_t transparentColor,
                         int32_t x, int32_t y) {
  // Emptied before the checks, so a failed load leaves the set unloaded instead of keeping the
  // earlier pictures.
  set = BitmapSet{};
  if (bitmap == nullptr) return true;
  if (bitmap->width == 0 || bitmap->height == 0) return false;
  if (active != nullptr && (active->width == 0 || active->height == 0)) return false;
  set.bitmap = *bitmap;
  if (transparent) MakeTransparent(set.bitmap, transparentColor, x, y);
  if (active != nullptr) {
    set.active = *active;
    // With kTransparentFromPixel each picture takes the colour of its own pixel at (x, y), so the
    // two may clear different colours.
    if (transparent) MakeTransparent(*set.active, transparentColor, x, y);
  }
  set.transparent = transparent;
  set.loaded = true;
  return true;
}

bool CBitmapSlider::SetBitmapChannel(const platform::Image* bitmap, const platform::Image* active,
                                     bool transparent, uint32_t transparentColor, int32_t x,
                                     int32_t y) {
  if (!Load(m_channel, bitmap, active, transparent, transparentColor, x, y)) return false;
  if (m_channel.loaded) {
    m_channelWidth = static_cast<int32_t>(m_channel.bitmap.width);
    m_channelHeight = static_cast<int32_t>(m_channel.bitmap.height);
    platform::GetClientRect(GetHandle(), m_client);
  }
  Invalidate();
  return true;
}

bool CBitmapSlider::SetBitmapThumb(const platform::Image* bitmap, const platform::Image* active,
                                   bool transparent, uint32_t transparentColor, int32_t x,
                                   int32_t y) {
  if (!Load(m_thumb, bitmap, active, transparent, transparentColor, x, y)) return false;
  if (m_thumb.loaded) {
    m_thumbWidth = static_cast<int32_t>(m_thumb.bitmap.width);
    m_thumbHeight = static_cast<int32_t>(m_thumb.bitmap.height);
    if (!m_channel.loaded) {
      platform::GetClientRect(GetHandle(), m_client);
      m_channelWidth = m_client.right - m_client.left;
      m_channelHeight = m_client.bottom - m_client.top;
    }
  }
  Invalidate();
  return true;
}

int32_t CBitmapSlider::FirstMargin() const { return m_vertical ? m_marginTop : m_marginLeft; }

int32_t CBitmapSlider::ThumbSize() const { return m_vertical ? m_thumbHeight : m_thumbWidth; }

// The track the thumb's near edge runs along.
int32_t CBitmapSlider::Span() const {
  const int32_t width = m_client.right - m_client.left;
  const int32_t height = m_client.bottom - m_client.top;
  return m_vertical ? height - m_marginBottom - m_thumbHeight - m_marginTop
                    : width - m_marginRight - m_thumbWidth - m_marginLeft;
}

// Both mappings multiply before they divide, in 64 bits, so that every
// step of a range reaches its own pixel; an empty range or track maps to
// the start.
int32_t CBitmapSlider::PositionToPixel(int32_t position) const {
  const int64_t range = int64_t{m_maximum} - m_minimum;
  const int32_t span = Span();
  int64_t offset = 0;
  // A client 220 wide with a 20 pixel thumb and no margins has a span of 200. In a range of
  // 0..100, position 30 then lies 60 pixels along, and its centre is at 60 + 10 = 70.
  if (range > 0 && span > 0) offset = int64_t{span} * (int64_t{position} - m_minimum) / range;
  return static_cast<int32_t>(FirstMargin() + offset + ThumbSize() / 2);
}

int32_t CBitmapSlider::PixelToPosition(int32_t pixel) const {
  const int64_t range = int64_t{m_maximum} - m_minimum;
  const int32_t span = Span();
  if (range <= 0 || span <= 0) return m_minimum;
  const int64_t offset = int64_t{pixel} - ThumbSize() / 2 - FirstMargin();
  // The same slider takes pixel 70 back to 60 * 100 / 200 = 30. A pixel beyond the track can give
  // a position outside the range, which SetPos limits.
  return static_cast<int32_t>(m_minimum + offset * range / span);
}

void CBitmapSlider::Notify(uint32_t message) {
  // Posted, not sent: the parent handles it later, so the message carries the position of this
  // moment, while GetPos may already have moved on.
  platform::PostMessage(GetParentWindow(), message, static_cast<platform::WParam>(GetId()),
                        static_cast<platform::LParam>(m_position));
}

void CBitmapSlider::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  if (!m_enabled) return;
  const int32_t along = m_vertical ? point.y : point.x;
  if (message == platform::kWmLButtonDown || message == platform::kWmLButtonDblClk) {
    platform::SetCapture(GetHandle());
    platform::SetFocus(GetHandle());
    m_dragging = true;
    const int32_t centre = PositionToPixel(m_position);
    const int32_t distance = along - centre;
    // A press on the thumb keeps its distance from the centre, so the thumb does not jump: with a
    // 20 pixel thumb centred at 70, pressing at 76 stores 6. A press further off stores 0 and
    // brings the centre to the pointer.
    m_grabOffset = (distance > ThumbSize() / 2 || -distance > ThumbSize() / 2) ? 0 : distance;
    // Handled as a move at once, so that a press on the channel shifts the thumb straight away.
    // This needs m_dragging and m_grabOffset to be set first.
    OnMouse(platform::kWmMouseMove, point, 0);
    Invalidate();
  } else if (message == platform::kWmMouseMove && m_dragging) {
    int32_t centre = along - m_grabOffset;
    const int32_t width = m_client.right - m_client.left;
    const int32_t low =
        m_vertical ? m_thumbHeight / 2 + m_marginTop : m_marginLeft + m_thumbWidth / 2;
    const int32_t high = m_vertical ? m_channelHeight - m_thumbHeight / 2 - m_marginBottom
                                    : width - m_marginRight - m_thumbWidth / 2;
    centre = std::max(std::min(centre, high), low);
    // Pixels are compared because converting back can lose a step: with a range of 100 over a span
    // of 150, position 33 lies 49 pixels along, and 49 * 100 / 150 gives 32. Without this test,
    // merely pressing a resting thumb could change the position.
    if (centre != PositionToPixel(m_position)) {
      SetPos(PixelToPosition(centre));
      Notify(kSliderMoving);
    }
  } else if (message == platform::kWmLButtonUp) {
    if (platform::GetCapture() == GetHandle()) platform::ReleaseCapture();
    // Kept before the flag is cleared, so that a release with no drag under way posts nothing.
    const bool wasDragging = m_dragging;
    m_dragging = false;
    Invalidate();
    if (wasDragging) Notify(kSliderMoved);
  }
}

bool CBitmapSlider::OnKeyDown(int32_t key) {
  if (!m_enabled) return false;
  // Held in 64 bits so that a step near the ends of int32_t cannot overflow. SetPos later limits
  // it to the range: 90 plus a page of 20 ends at 100.
  int64_t position = m_position;
  switch (key) {
    case controls::kVkPrior:
      position -= m_page;
      break;
    case controls::kVkNext:
      position += m_page;
      break;
    case controls::kVkEnd:
      position = m_maximum;
      break;
    case controls::kVkHome:
      position = m_minimum;
      break;
    case controls::kVkLeft:
    case controls::kVkUp:
      position -= 1;
      break;
    case controls::kVkRight:
    case controls::kVkDown:
      position += 1;
      break;
    default:
      return false;
  }
  SetPos(static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX)));
  // Posted even when the key left the position where it was, such as Home at the minimum.
  Notify(kSliderMoved);
  return true;
}

void CBitmapSlider::OnSetFocus() {
  m_focused = true;
  Invalidate();
}

void CBitmapSlider::OnKillFocus() {
  m_focused = false;
  Invalidate();
}

void CBitmapSlider::OnSize(int32_t width, int32_t height) { m_client = {0, 0, width, height}; }

platform::LResult CBitmapSlider::WindowProc(uint32_t message, platform::WParam wParam,
                                            platform::LParam lParam) {
  if (message == platform::kWmGetDlgCode) {
    // While Tab is down the default answer applies, so a dialog can still move the focus.
    // Otherwise the slider claims all keys, without which a dialog would take the arrows for its
    // own navigation.
    if (platform::GetKeyState(0x09) < 0) return Default(message, wParam, lParam);
    return 0x4;  // all keys
  }
  return CControl::WindowProc(message, wParam, lParam);
}

void CBitmapSlider::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  CControl::OnPaint(context, client);
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top;
  const int32_t centre = PositionToPixel(m_position);
  if (m_channel.loaded) {
    if (m_channel.active && m_enabled && !m_vertical) {
      // Each picture is squeezed whole into its part, not cropped: in a client 220 wide with the
      // centre at 70, the active one fills 0 to 70 and the plain one the remaining 150.
      Stretch(context, m_channel.bitmap, {centre, 0, width - centre, height});
      Stretch(context, *m_channel.active, {0, 0, centre, height});
    } else if (m_channel.active && m_enabled) {
      Stretch(context, m_channel.bitmap, {0, 0, width, height});
      Stretch(context, *m_channel.active, {0, 0, width, height});
    } else {
      Stretch(context, m_channel.bitmap, {0, 0, width, height});
    }
  }
  if (m_thumb.loaded && m_enabled) {
    const platform::Image& thumb = m_dragging && m_thumb.active ? *m_thumb.active : m_thumb.bitmap;
    const platform::ImageRect place =
        m_vertical ? platform::ImageRect{m_marginLeft, centre - m_thumbHeight / 2, m_thumbWidth,
                                         m_thumbHeight}
                   : platform::ImageRect{centre - m_thumbWidth / 2, (height - m_thumbHeight) / 2,
                                         m_thumbWidth, m_thumbHeight};
    Stretch(context, thumb, place);
  }
  if (m_drawFocusRect && m_focused && m_enabled) {
    controls::FrameRect(context, client, controls::GetControlColor(controls::kColorWindowText));
  }
}

}  // namespace sgctls
