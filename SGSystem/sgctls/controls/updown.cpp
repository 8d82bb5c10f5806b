/*
 * Steps a number through a range and mirrors it as decimal text in a buddy window. Messages,
 * clicks and arrow keys all come down to the same few methods: Step reads the buddy back through
 * GetPos, asks the parent, then stores and shows the result through SetPos. The position member
 * holds the last good value, which stands whenever the buddy's text is not a number in the range.
 * The range may run backwards, so the bounds are put in order with min and max before a value is
 * compared or clamped.
 */
#include "sgctls/controls/updown.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls::controls {

namespace {

// A decimal number, optionally signed, nothing else; none when the text
// holds anything more or runs beyond 32 bits.
std::optional<int32_t> ParseNumber(const std::u16string& text) {
  size_t index = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (negative) index = 1;
  // Empty text and a lone minus sign hold no digits, so neither is read as 0.
  if (index >= text.size()) return std::nullopt;
  int64_t value = 0;
  for (; index < text.size(); ++index) {
    if (text[index] < u'0' || text[index] > u'9') return std::nullopt;
    value = value * 10 + (text[index] - u'0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is. The
    // limit is 2147483648, one above INT32_MAX, because that magnitude is still valid after a
    // minus sign.
    if (value > int64_t{1} << 31) return std::nullopt;
  }
  value = negative ? -value : value;
  // Rejects 2147483648 without a sign, which the loop let through; -2147483648 passes.
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::u16string FormatNumber(int32_t value) {
  const std::string narrow = std::to_string(value);
  return std::u16string(narrow.begin(), narrow.end());
}

}  // namespace

void CUpDown::SetRange(int32_t low, int32_t high) {
  m_low = low;
  m_high = high;
  // With a reversed range such as low 100 and high 0, a position of 120 becomes 100.
  m_position = std::clamp(m_position, std::min(low, high), std::max(low, high));
}

int32_t CUpDown::SetPos(int32_t position) {
  const int32_t previous = m_position;
  m_position = std::clamp(position, std::min(m_low, m_high), std::max(m_low, m_high));
  ShowInBuddy();
  return previous;
}

int32_t CUpDown::GetPos(bool* error) {
  bool bad = false;
  if (m_buddy != platform::kNoWindow) {
    const std::optional<int32_t> value = ParseNumber(platform::GetWindowText(m_buddy));
    // A typed 150 in a range of 0 to 100 leaves the position as it was and sets the error flag.
    if (value && *value >= std::min(m_low, m_high) && *value <= std::max(m_low, m_high)) {
      m_position = *value;
    } else {
      bad = true;
    }
  }
  if (error != nullptr) *error = bad;
  return m_position;
}

void CUpDown::SetBuddy(platform::WindowHandle buddy) { m_buddy = buddy; }

void CUpDown::ShowInBuddy() {
  if (m_buddy != platform::kNoWindow && platform::IsWindow(m_buddy)) {
    platform::SetWindowText(m_buddy, FormatNumber(m_position));
  }
}

void CUpDown::Step(int32_t direction) {
  if (!platform::IsWindowEnabled(GetHandle()) || direction == 0) return;
  // Reading the buddy first makes a number typed there the base of the step.
  const int32_t current = GetPos();
  // The sign flips for a reversed range: with low 100 and high 0, direction +1 gives a delta of
  // -1, which still moves towards the high end.
  const int32_t delta = (m_high >= m_low) == (direction > 0) ? 1 : -1;
  // Widened to 64 bits so that a step from INT32_MAX cannot overflow.
  const int64_t next = int64_t{current} + delta;
  // At an end of the range the parent is not asked at all.
  if (next < std::min(m_low, m_high) || next > std::max(m_low, m_high)) return;
  SNmUpDown notice;
  notice.header.code = kUdnDeltaPos;
  notice.position = current;
  notice.delta = delta;
  if (SendNotify(notice.header) != 0) return;
  SetPos(static_cast<int32_t>(next));
}

platform::LResult CUpDown::WindowProc(uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam) {
  switch (message) {
    case kUdmSetRange:
      // The casts to int16_t restore the sign: an lParam of 0xFFF60064 sets low to -10 and high to
      // 100.
      SetRange(static_cast<int16_t>((lParam >> 16) & 0xFFFF),
               static_cast<int16_t>(lParam & 0xFFFF));
      return 0;
    case kUdmGetRange:
      return static_cast<platform::LResult>((static_cast<uint32_t>(m_high) & 0xFFFF) |
                                            ((static_cast<uint32_t>(m_low) & 0xFFFF) << 16));
    case kUdmSetRange32:
      SetRange(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
      return 0;
    case kUdmSetPos:
      return SetPos(static_cast<int16_t>(lParam & 0xFFFF));
    case kUdmSetPos32:
      return SetPos(static_cast<int32_t>(lParam));
    case kUdmGetPos: {
      bool error = false;
      const int32_t position = GetPos(&error);
      // The position is cut to its low 16 bits so that it cannot spill into the error word;
      // position 5 with an error answers 0x10005.
      return static_cast<platform::LResult>((static_cast<uint32_t>(position) & 0xFFFF) |
                                            (error ? 0x10000u : 0u));
    }
    case kUdmGetPos32: {
      bool error = false;
      const int32_t position = GetPos(&error);
      if (lParam != 0) *reinterpret_cast<int32_t*>(lParam) = error ? 1 : 0;
      return position;
    }
    case kUdmSetBuddy: {
      const platform::WindowHandle previous = m_buddy;
      SetBuddy(static_cast<platform::WindowHandle>(wParam));
      return static_cast<platform::LResult>(previous);
    }
    case kUdmGetBuddy:
      return static_cast<platform::LResult>(m_buddy);
    default:
      return CControl::WindowProc(message, wParam, lParam);
  }
}

void CUpDown::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  if (message == platform::kWmLButtonDown || message == platform::kWmLButtonDblClk) {
    // The step is taken on the press, and a double click counts as another press, so fast clicking
    // loses no steps. The release just draws the arrow raised again.
    m_pressed = point.y < (client.top + client.bottom) / 2 ? 1 : -1;
    Invalidate();
    Step(m_pressed);
  } else if (message == platform::kWmLButtonUp && m_pressed != 0) {
    m_pressed = 0;
    Invalidate();
  }
}

bool CUpDown::OnKeyDown(int32_t key) {
  if (key != kVkUp && key != kVkDown) return false;
  Step(key == kVkUp ? 1 : -1);
  return true;
}

void CUpDown::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  CControl::OnPaint(context, client);
  const int32_t middle = (client.top + client.bottom) / 2;
  const platform::Rect up{client.left, client.top, client.right, middle};
  const platform::Rect down{client.left, middle, client.right, client.bottom};
  DrawEdge(context, up, m_pressed > 0);
  DrawEdge(context, down, m_pressed < 0);
  const uint32_t ink =
      GetControlColor(platform::IsWindowEnabled(GetHandle()) ? kColorBtnText : kColorGrayText);
  // A small triangle in each half, pointing its way.
  const int32_t centre = (client.left + client.right) / 2;
  // Rows are 1, 3 and 5 pixels wide. The upper triangle grows downwards from its tip and the lower
  // one grows upwards, so one loop draws both.
  for (int32_t row = 0; row < 3; ++row) {
    const int32_t upY = (up.top + up.bottom) / 2 - 1 + row;
    FillSolid(context, {centre - row, upY, centre + row + 1, upY + 1}, ink);
    const int32_t downY = (down.top + down.bottom) / 2 + 1 - row;
    FillSolid(context, {centre - row, downY, centre + row + 1, downY + 1}, ink);
  }
}

}  // namespace sgctls::controls
