/*
 * A one-line text field that keeps its text as the window's own text and its selection as m_anchor
 * and m_caret, counted in UTF-16 units. Typing, keys and messages change the text through
 * ReplaceSel or SetText, which set the caret and pass the result to StoreText. OnPaint lays the
 * text out, scrolls it to the caret and leaves the font in m_font and the caret places in
 * m_positions; the arrow keys and mouse clicks then work from these. m_commands sees messages and
 * keys before the field does.
 */
#include "sgctls/controls/edit.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/graphics/textlayout.h"
#include "platform/windows/doubleclick.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls::controls {

namespace {

constexpr int32_t kTextInset = 3;

}  // namespace

std::u16string CEdit::GetText() const { return platform::GetWindowText(GetHandle()); }

int32_t CEdit::Length() const { return static_cast<int32_t>(GetText().size()); }

// Calls the base class directly: sending kWmSetText to the window would come back through
// CEdit::WindowProc to SetText and never end. Callers set the caret first, so that whoever handles
// kEnChange finds text and selection in step.
void CEdit::StoreText(const std::u16string& text) {
  CControl::WindowProc(platform::kWmSetText, 0, reinterpret_cast<platform::LParam>(text.c_str()));
  Invalidate();
  SendCommand(kEnChange);
}

void CEdit::SetText(std::u16string_view text) {
  m_commands.Forget();
  // Text over the limit is cut without notice. SetLimitText keeps m_limit above zero, which the
  // cast relies on.
  std::u16string value(text.substr(0, static_cast<size_t>(m_limit)));
  m_anchor = m_caret = static_cast<int32_t>(value.size());
  StoreText(value);
}

// The anchor may lie after the caret when the selection was extended backwards; callers get the
// two in text order.
void CEdit::GetSel(int32_t& start, int32_t& end) const {
  start = std::min(m_anchor, m_caret);
  end = std::max(m_anchor, m_caret);
}

// A negative start drops the selection and leaves the caret where it is; a negative end means the
// end of the text. So (0, -1) selects everything and (-1, 0) nothing.
void CEdit::SetSel(int32_t start, int32_t end) {
  const int32_t length = Length();
  if (start < 0) {
    m_anchor = m_caret = std::clamp(m_caret, 0, length);
  } else {
    m_anchor = std::clamp(start, 0, length);
    m_caret = end < 0 ? length : std::clamp(end, 0, length);
  }
  Invalidate();
}

void CEdit::ReplaceSel(std::u16string_view text) {
  std::u16string value = GetText();
  int32_t start = 0, end = 0;
  GetSel(start, end);
  // The selected units make room for the new ones. With a limit of 10, a text of 8 and 3 units
  // selected, 5 remain and 5 may be inserted. A text already over the limit leaves no room, but
  // its selection can still be deleted.
  const size_t room = static_cast<size_t>(
      std::max(0, m_limit - (static_cast<int32_t>(value.size()) - (end - start))));
  const std::u16string_view inserted = text.substr(0, std::min(text.size(), room));
  // Nothing to insert and nothing to delete: no kEnChange is sent.
  if (inserted.empty() && start == end) return;
  value.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), inserted);
  m_anchor = m_caret = start + static_cast<int32_t>(inserted.size());
  StoreText(value);
}

// Unlike SetSel, a negative position has no special meaning here and becomes 0.
void CEdit::SetFieldSelection(int32_t anchor, int32_t caret) {
  const int32_t length = Length();
  m_anchor = std::clamp(anchor, 0, length);
  m_caret = std::clamp(caret, 0, length);
  Invalidate();
}

// Units the field does not accept are dropped one by one and the rest is inserted; ReplaceSel
// itself does not ask Accepts.
void CEdit::ReplaceFieldSelection(std::u16string_view text) {
  std::u16string accepted;
  for (const char16_t unit : text) {
    if (Accepts(unit)) accepted.push_back(unit);
  }
  ReplaceSel(accepted);
}

// Does what SetText does except for m_commands.Forget(), so what m_commands holds survives.
void CEdit::RestoreFieldText(std::u16string_view text) {
  const std::u16string value(text.substr(0, static_cast<size_t>(m_limit)));
  m_anchor = m_caret = static_cast<int32_t>(value.size());
  StoreText(value);
}

bool CEdit::IsFieldEnabled() const { return platform::IsWindowEnabled(GetHandle()); }

// Applies to later changes only: a text that is already longer is not cut.
void CEdit::SetLimitText(int32_t limit) { m_limit = limit <= 0 ? kDefaultLimit : limit; }

// Each unit is sent as a message of its own, and SendMessage returns only when it has been
// handled, so the units arrive in order.
void CEdit::TypeText(std::u16string_view text) {
  for (const char16_t unit : text) platform::SendMessage(GetHandle(), platform::kWmChar, unit, 0);
}

platform::LResult CEdit::WindowProc(uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam) {
  if (platform::LResult result = 0; m_commands.OnMessage(message, wParam, lParam, result))
    return result;
  switch (message) {
    case platform::kWmRButtonUp:
      // The default asks for the context menu.
      return Default(message, wParam, lParam);
    case platform::kWmSetText:
      // A null pointer empties the field.
      SetText(lParam != 0 ? std::u16string_view(reinterpret_cast<const char16_t*>(lParam)) : u"");
      return 1;
    case kEmGetSel: {
      int32_t start = 0, end = 0;
      GetSel(start, end);
      if (wParam != 0) *reinterpret_cast<uint32_t*>(wParam) = static_cast<uint32_t>(start);
      if (lParam != 0) *reinterpret_cast<uint32_t*>(lParam) = static_cast<uint32_t>(end);
      // Start 2 and end 5 give 0x00050002. Positions above 65535 do not fit in the halves, so only
      // the two pointers, where given, deliver them whole.
      return static_cast<platform::LResult>((static_cast<uint32_t>(end) << 16) |
                                            (static_cast<uint32_t>(start) & 0xFFFF));
    }
    case kEmSetSel:
      SetSel(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
      return 0;
    case kEmReplaceSel:
      ReplaceSel(lParam != 0 ? std::u16string_view(reinterpret_cast<const char16_t*>(lParam))
                             : u"");
      return 0;
    case kEmLimitText:
      SetLimitText(static_cast<int32_t>(wParam));
      return 0;
    default:
      return CControl::WindowProc(message, wParam, lParam);
  }
}

bool CEdit::OnChar(char16_t unit) {
  // Control characters such as Backspace (0x08) are not inserted; OnKeyDown deals with that key.
  // From 0x20 on, a unit the field refuses still counts as handled.
  if (unit < 0x20) return false;
  if (Accepts(unit)) {
    // Called while text and selection are still as they were before the change.
    m_commands.RecordChange(true);
    ReplaceSel(std::u16string_view(&unit, 1));
  }
  return true;
}

bool CEdit::OnKeyDown(int32_t key) {
  if (m_commands.OnKeyDown(key)) return true;
  // A field whose Accepts refuses the backspace character swallows the key, and the text stays.
  if (key == kVkBack && !Accepts(u'\b')) return true;
  const bool shift = (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0;
  bool remove = false;
  // The arrows move the caret on the screen, which in right-to-left text
  // is against the text's order.
  if ((key == kVkLeft || key == kVkRight) && m_font != nullptr && (shift || m_anchor == m_caret)) {
    const std::u16string text = GetText();
    const platform::TextLayout layout(*m_font, text, false);
    m_caret = static_cast<int32_t>(layout.MoveVisually(
        static_cast<size_t>(std::clamp(m_caret, 0, Length())), key == kVkRight));
    if (!shift) m_anchor = m_caret;
    m_commands.EndTyping();
    Invalidate();
    return true;
  }
  if (!TextFieldKey(key, Length(), shift, m_anchor, m_caret, remove)) return false;
  // What lies between anchor and caret is deleted. When they coincide there is nothing to remove,
  // and the key counts as a mere caret move.
  if (remove && m_anchor != m_caret) {
    m_commands.RecordChange(false);
    ReplaceSel(u"");
  } else {
    m_commands.EndTyping();
    Invalidate();
  }
  return true;
}

bool CEdit::EndsTripleClick(platform::Point point) const {
  return m_doubleClicked &&
         platform::GetMessageTime() - m_doubleClickTime <= platform::kDoubleClickTimeMs &&
         std::abs(point.x - m_doubleClickPoint.x) <= platform::kDoubleClickDistance &&
         std::abs(point.y - m_doubleClickPoint.y) <= platform::kDoubleClickDistance;
}

void CEdit::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  if (message == platform::kWmRButtonDown) {
    // The selection is left as it is, so that a context menu can act on it.
    platform::SetFocus(GetHandle());
    return;
  }
  if (message != platform::kWmLButtonDown && message != platform::kWmLButtonDblClk) return;
  platform::SetFocus(GetHandle());
  m_commands.EndTyping();
  // Worked out before the three members below are overwritten. The third click clears
  // m_doubleClicked, so a further single click puts the caret down again.
  const bool third = message == platform::kWmLButtonDown && EndsTripleClick(point);
  m_doubleClicked = message == platform::kWmLButtonDblClk;
  m_doubleClickTime = platform::GetMessageTime();
  m_doubleClickPoint = point;
  // A double click selects the whole one-line text, and so does the third
  // click of a triple click, which would otherwise put the caret down.
  if (message == platform::kWmLButtonDblClk || third) {
    SetSel(0, -1);
    return;
  }
  // The caret goes to the gap nearest the click (gaps are in text order,
  // which right-to-left text runs against).
  int32_t best = Length();
  int64_t nearest = -1;
  // With gaps at 3, 10 and 18, a click at 15 is 12, 5 and 3 away and picks index 2. On a tie the
  // earlier gap stays. Without any positions the caret goes to the end.
  for (size_t index = 0; index < m_positions.size(); ++index) {
    const int64_t distance = std::abs(int64_t{m_positions[index]} - point.x);
    if (nearest < 0 || distance < nearest) {
      nearest = distance;
      best = static_cast<int32_t>(index);
    }
  }
  // The positions date from the last painting, and the text may have become shorter since.
  m_anchor = m_caret = std::min(best, Length());
  Invalidate();
}

void CEdit::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  const bool enabled = platform::IsWindowEnabled(GetHandle());
  FillSolid(context, client, GetControlColor(enabled ? kColorWindow : kColorBtnFace));
  DrawEdge(context, client, true);
  const platform::Rect inner{client.left + kTextInset, client.top + 2, client.right - kTextInset,
                             client.bottom - 2};
  const std::u16string text = GetText();
  const int32_t length = static_cast<int32_t>(text.size());
  m_caret = std::clamp(m_caret, 0, length);
  m_anchor = std::clamp(m_anchor, 0, length);
  // Where the caret stands before each unit, from the text's left edge,
  // as the text is laid out to be drawn.
  std::vector<int32_t> offsets(static_cast<size_t>(length) + 1, 0);
  int32_t width = 0, height = 0;
  m_font = context.GetFont();
  if (m_font != nullptr) {
    const platform::TextLayout layout(*m_font, text, false);
    for (int32_t index = 0; index <= length; ++index) {
      offsets[static_cast<size_t>(index)] = layout.GetCaretX(static_cast<size_t>(index));
    }
    width = layout.GetWidth();
  }
  // Scroll just enough to keep the caret in view.
  const int32_t visible = std::max(1, inner.right - inner.left);
  const int32_t caretOffset = offsets[static_cast<size_t>(m_caret)];
  // With 100 pixels visible and the caret at 130, the scroll becomes 31, which puts the caret on
  // the last visible pixel, 99.
  if (caretOffset - m_scroll > visible - 1) m_scroll = caretOffset - visible + 1;
  if (caretOffset < m_scroll) m_scroll = caretOffset;
  // When text was deleted, this pulls the rest back so that no needless gap stays at the right; a
  // text that fits is not scrolled at all.
  m_scroll = std::clamp(m_scroll, 0, std::max(0, width - visible + 1));
  m_positions.resize(offsets.size());
  for (size_t index = 0; index < offsets.size(); ++index)
    m_positions[index] = inner.left + offsets[index] - m_scroll;

  const bool focused = platform::GetFocus() == GetHandle();
  const uint32_t textColor = GetControlColor(enabled ? kColorWindowText : kColorGrayText);
  const platform::Rect whole{inner.left - m_scroll, inner.top, inner.left - m_scroll + width + 1,
                             inner.bottom};
  context.SetBkMode(platform::kTransparent);
  context.SetTextColor(textColor);
  context.SetTextAlign(platform::kTaTop);
  // Measuring a fixed letter keeps the line at the same height for any text, even none. It
  // overwrites width, so the text's own width must have been used by now.
  context.GetTextExtentPoint(u"X", width, height);
  const int32_t y = inner.top + (inner.bottom - inner.top - height) / 2;
  context.ExtTextOut(whole.left, y, platform::kEtoClipped, &inner, text);
  int32_t start = 0, end = 0;
  GetSel(start, end);
  if (focused && start != end) {
    // The selection drawn over in the highlight colours.
    platform::Rect band{
        std::min(m_positions[static_cast<size_t>(start)], m_positions[static_cast<size_t>(end)]),
        inner.top,
        std::max(m_positions[static_cast<size_t>(start)], m_positions[static_cast<size_t>(end)]),
        inner.bottom};
    // The text is drawn again from the same origin and clipped to the band, so the highlighted
    // letters fall exactly on those below. The band is cut to the inner area first, as scrolling
    // can put its ends outside.
    band.left = std::max(band.left, inner.left);
    band.right = std::min(band.right, inner.right);
    if (band.left < band.right) {
      FillSolid(context, band, GetControlColor(kColorHighlight));
      context.SetTextColor(GetControlColor(kColorHighlightText));
      context.ExtTextOut(whole.left, y, platform::kEtoClipped, &band, text);
    }
  }
  if (focused) {
    // The caret is a bar one pixel wide, drawn last so that the highlight does not cover it.
    const int32_t x = m_positions[static_cast<size_t>(m_caret)];
    FillSolid(context, {x, inner.top + 1, x + 1, inner.bottom - 1}, textColor);
  }
}

}  // namespace sgctls::controls
