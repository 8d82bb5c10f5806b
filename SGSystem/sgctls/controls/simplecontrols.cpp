/*
 * Draws the plain dialog controls and turns their input into state changes and click commands.
 * Painting starts with CControl::OnPaint and lays the control's own marks and text over it;
 * setters store a value and call Invalidate, so the screen follows at the next paint. A mouse
 * release or a key ends in CButton::Click, whose command also reaches OnCommandReflect, where the
 * check box and the radio button change their mark. The progress bar's messages and calls share
 * one position, which SetRange, SetPos and StepIt keep inside the range.
 */
#include "sgctls/controls/simplecontrols.h"

#include <algorithm>
#include <utility>

#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/popupmenu.h"

namespace sgctls::controls {

void CStaticText::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  CControl::OnPaint(context, client);
  DrawMnemonicText(context, client, platform::GetWindowText(GetHandle()),
                   GetControlColor(kColorBtnText), ETextAlign::kLeft, true);
}

void CStaticImage::SetImage(platform::Image image) {
  m_image = std::move(image);
  Invalidate();
}

void CStaticImage::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  CControl::OnPaint(context, client);
  if (m_image.width == 0 || m_image.height == 0) return;
  const platform::ImageRect whole{0, 0, static_cast<int32_t>(m_image.width),
                                  static_cast<int32_t>(m_image.height)};
  // The same rectangle serves as source and target, so the picture is not scaled; what exceeds the
  // control is not fitted in.
  platform::DrawImage(context, m_image, whole, whole);
}

void CButton::SetDefault(bool isDefault) {
  m_default = isDefault;
  Invalidate();
}

void CButton::Click() {
  // Mouse, keys and program calls all come through here, so this one test keeps a disabled button
  // from sending a command.
  if (!platform::IsWindowEnabled(GetHandle())) return;
  SendCommand(kBnClicked);
}

void CButton::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  CControl::OnPaint(context, client);
  platform::Rect face = client;
  if (m_default) {
    FrameRect(context, face, GetControlColor(kColorWindowText));
    // The default button's frame takes the outermost pixel, so the edge moves in by one to leave
    // it visible.
    face = {face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
  }
  DrawEdge(context, face, m_pressed);
  const bool enabled = platform::IsWindowEnabled(GetHandle());
  platform::Rect text = client;
  // The text moves one pixel down and right with the press. It is placed from client, not face, so
  // becoming the default button does not shift it.
  if (m_pressed) text = {text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
  DrawMnemonicText(context, text, platform::GetWindowText(GetHandle()),
                   GetControlColor(enabled ? kColorBtnText : kColorGrayText), ETextAlign::kCenter,
                   true);
  if (platform::GetFocus() == GetHandle()) {
    FrameRect(context, {client.left + 4, client.top + 4, client.right - 4, client.bottom - 4},
              GetControlColor(kColorBtnShadow));
  }
}

void CButton::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  const bool inside =
      point.x >= 0 && point.y >= 0 && point.x < client.right && point.y < client.bottom;
  if (message == platform::kWmLButtonDown || message == platform::kWmLButtonDblClk) {
    // With the capture held, the release arrives here even when the pointer has left the button;
    // without it m_pressed could stay set. The point may then be negative or past the client area,
    // which the inside test allows for.
    platform::SetCapture(GetHandle());
    platform::SetFocus(GetHandle());
    m_pressed = true;
    Invalidate();
  } else if (message == platform::kWmLButtonUp && m_pressed) {
    // The press is cleared before the capture is given up, so a CancelPress reached during the
    // release returns at once. Click comes last: the parent's handler then finds the button in its
    // final state, and no member is used after it.
    m_pressed = false;
    if (platform::GetCapture() == GetHandle()) platform::ReleaseCapture();
    Invalidate();
    if (inside) Click();
  }
}

void CButton::CancelPress() {
  if (!m_pressed) return;
  m_pressed = false;
  // A capture that has meanwhile gone to another window is left alone.
  if (platform::GetCapture() == GetHandle()) platform::ReleaseCapture();
  Invalidate();
}

// Keys click at once on key down, without the pressed look. The key counts as used even if Click
// refuses because the button is disabled.
bool CButton::OnKeyDown(int32_t key) {
  if (key != kVkSpace && key != kVkReturn) return false;
  Click();
  return true;
}

void CCheckBox::SetCheck(int32_t check) {
  // Two states exist, so anything but kBstUnchecked counts as checked: kBmSetCheck with 2 stores
  // kBstChecked.
  const int32_t value = check == kBstUnchecked ? kBstUnchecked : kBstChecked;
  if (value == m_check) return;
  m_check = value;
  Invalidate();
}

bool CCheckBox::OnCommandReflect(uint32_t code) {
  if (code == kBnClicked) SetCheck(m_check == kBstChecked ? kBstUnchecked : kBstChecked);
  return false;
}

bool CCheckBox::OnKeyDown(int32_t key) {
  // Enter belongs to the dialog's default button.
  if (key == kVkReturn) return false;
  return CButton::OnKeyDown(key);
}

// The two check messages are answered before CButton sees them. CRadioButton inherits this, so
// both kinds can be read and set by message.
platform::LResult CCheckBox::WindowProc(uint32_t message, platform::WParam wParam,
                                        platform::LParam lParam) {
  if (message == kBmGetCheck) return m_check;
  if (message == kBmSetCheck) {
    SetCheck(static_cast<int32_t>(wParam));
    return 0;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

void CCheckBox::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  CControl::OnPaint(context, client);
  constexpr int32_t kBox = 13;
  const bool enabled = platform::IsWindowEnabled(GetHandle());
  // Centres the box vertically: in a client 21 pixels high it starts at (21 - 13) / 2 = 4.
  const int32_t top = client.top + (client.bottom - client.top - kBox) / 2;
  const platform::Rect box{client.left, top, client.left + kBox, top + kBox};
  FillSolid(context, box, GetControlColor(IsPressed() || !enabled ? kColorBtnFace : kColorWindow));
  DrawEdge(context, box, true);
  const uint32_t ink = GetControlColor(enabled ? kColorWindowText : kColorGrayText);
  if (m_check == kBstChecked) {
    // The mark: a short stroke down to the right, then a long one up.
    for (int32_t step = 0; step < 7; ++step) {
      const int32_t x = box.left + 3 + step;
      // Seen from the box's top, steps 0 to 2 start at 5, 6, 7 and steps 3 to 6 at 8, 7, 6, 5.
      // With columns 3 pixels high the mark covers rows 5 to 10 and stays inside the 13-pixel box.
      const int32_t y = step < 3 ? box.top + 5 + step : box.top + 9 - step + 2;
      FillSolid(context, {x, y, x + 1, y + 3}, ink);
    }
  }
  const platform::Rect label{box.right + 4, client.top, client.right, client.bottom};
  DrawMnemonicText(context, label, platform::GetWindowText(GetHandle()), ink, ETextAlign::kLeft,
                   true);
  if (platform::GetFocus() == GetHandle())
    FrameRect(context, {label.left - 1, client.top, client.right, client.bottom},
              GetControlColor(kColorBtnShadow));
}

// Replaces the check box's toggle: a click on a radio button already checked leaves it checked.
bool CRadioButton::OnCommandReflect(uint32_t code) {
  if (code == kBnClicked) SetCheck(kBstChecked);
  return false;
}

void CRadioButton::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  CControl::OnPaint(context, client);
  constexpr int32_t kMark = 12;
  const bool enabled = platform::IsWindowEnabled(GetHandle());
  const int32_t top = client.top + (client.bottom - client.top - kMark) / 2;
  const uint32_t ink = GetControlColor(enabled ? kColorWindowText : kColorGrayText);
  // A ring of rows, each narrower towards the top and bottom.
  constexpr int32_t kInset[kMark] = {4, 2, 1, 1, 0, 0, 0, 0, 1, 1, 2, 4};
  for (int32_t row = 0; row < kMark; ++row) {
    const int32_t y = top + row;
    const int32_t left = client.left + kInset[row];
    const int32_t right = client.left + kMark - kInset[row];
    FillSolid(context, {left, y, right, y + 1}, GetControlColor(kColorBtnShadow));
    // The first and last rows stay in the shadow colour to close the ring. Other rows keep one
    // shadow pixel at either end: row 2, inset 1, is shadow from 1 to 11 and filled from 2 to 10.
    if (row > 0 && row < kMark - 1) {
      FillSolid(context, {left + 1, y, right - 1, y + 1},
                GetControlColor(enabled ? kColorWindow : kColorBtnFace));
    }
  }
  if (GetCheck() == kBstChecked) {
    FillSolid(context, {client.left + 4, top + 4, client.left + kMark - 4, top + kMark - 4}, ink);
  }
  const platform::Rect label{client.left + kMark + 4, client.top, client.right, client.bottom};
  DrawMnemonicText(context, label, platform::GetWindowText(GetHandle()), ink, ETextAlign::kLeft,
                   true);
  if (platform::GetFocus() == GetHandle()) {
    FrameRect(context, {label.left - 1, client.top, client.right, client.bottom},
              GetControlColor(kColorBtnShadow));
  }
}

void CProgressBar::SetRange(int32_t low, int32_t high) {
  m_low = low;
  m_high = high;
  // std::clamp needs its lower bound first, so the ends are sorted in case low is greater than
  // high. Narrowing 0..100 to 0..50 moves position 80 to 50.
  m_position = std::clamp(m_position, std::min(low, high), std::max(low, high));
  Invalidate();
}

int32_t CProgressBar::SetPos(int32_t position) {
  const int32_t previous = m_position;
  m_position = std::clamp(position, std::min(m_low, m_high), std::max(m_low, m_high));
  if (m_position != previous) Invalidate();
  return previous;
}

// Returns the step used until now. Nothing is repainted, as the step does not show until StepIt
// uses it.
int32_t CProgressBar::SetStep(int32_t step) { return std::exchange(m_step, step); }

int32_t CProgressBar::StepIt() {
  const int32_t previous = m_position;
  // The sum is formed in 64 bits so that a large step cannot overflow. In 0..100 with step 10,
  // position 95 gives 105, which wraps to 0 + 5 = 5.
  int64_t next = int64_t{m_position} + m_step;
  if (next > m_high) next = m_low + (next - m_high);
  // A step longer than the range may still lie past the end after one wrap: in 0..10, 0 + 25
  // becomes 15, so the bar restarts at low. A negative step that falls below low also ends there.
  if (next > m_high || next < m_low) next = m_low;
  m_position = static_cast<int32_t>(next);
  Invalidate();
  return previous;
}

platform::LResult CProgressBar::WindowProc(uint32_t message, platform::WParam wParam,
                                           platform::LParam lParam) {
  switch (message) {
    case kPbmSetPos:
      return SetPos(static_cast<int32_t>(wParam));
    case kPbmDeltaPos:
      // Going through SetPos, a delta stops at the end where StepIt would wrap: 95 plus 10 in
      // 0..100 gives 100, not 5.
      return SetPos(m_position + static_cast<int32_t>(wParam));
    case kPbmSetStep:
      return SetStep(static_cast<int32_t>(wParam));
    case kPbmStepIt:
      return StepIt();
    case kPbmSetRange32:
      SetRange(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
      return 1;
    case kPbmGetPos:
      return m_position;
    default:
      return CControl::WindowProc(message, wParam, lParam);
  }
}

void CProgressBar::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  CControl::OnPaint(context, client);
  DrawEdge(context, client, true);
  const int64_t span = int64_t{m_high} - m_low;
  // An empty or reversed range shows no filling, and the division below never meets a zero span.
  if (span <= 0) return;
  const int32_t inner = client.right - client.left - 4;
  // Multiplies before dividing, in 64 bits, to keep the proportion exact: with range 50..150,
  // position 75 and 200 inner pixels, 25 * 200 / 100 fills 50.
  const int32_t filled = static_cast<int32_t>((int64_t{m_position} - m_low) * inner / span);
  FillSolid(context, {client.left + 2, client.top + 2, client.left + 2 + filled, client.bottom - 2},
            GetControlColor(kColorHighlight));
}

}  // namespace sgctls::controls
