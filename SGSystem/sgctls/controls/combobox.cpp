/*
 * Implements an editable combo box that draws itself and keeps its strings in a vector, with the
 * field's text held as the window text. Typing goes through ReplaceSelection to EditChanged, which
 * matches the text against the list and notifies the owner; list clicks and arrow keys go through
 * SetCurSel, which overwrites the field. The open list is a separate window that reads strings and
 * current row straight from the combo, so changes made while m_dropped is set must invalidate it.
 * m_list is created on the first opening and reused, which is why m_dropped, not m_list, tells
 * whether the list is open.
 */
#include "sgctls/controls/combobox.h"

#include <algorithm>
#include <cwctype>

#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls::controls {

namespace {

constexpr int32_t kButtonWidth = 16;
constexpr int32_t kVisibleListRows = 8;

char16_t Lower(char16_t unit) { return static_cast<char16_t>(std::towlower(unit)); }

// The sizes are compared first, so std::equal does not read past the end of b. Letters are
// compared one UTF-16 unit at a time.
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

// An empty prefix matches any text, which is why EditChanged tests for an empty field before it
// searches.
bool StartsIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The common row height for painting the list, finding the clicked row and sizing the window;
// these have to agree. A font height of 13 gives 15, one of 11 gives the minimum of 14.
int32_t LineHeight(const CControl& control) {
  platform::DeviceContext measure(1, 1);
  measure.SelectFont(control.GetFont());
  platform::TextMetric metrics;
  measure.GetTextMetrics(metrics);
  return std::max(14, metrics.height + 2);
}

}  // namespace

// The open list: a window of its own over everything else, below the combo.
class CComboBox::CDropList : public CControl {
 public:
  explicit CDropList(CComboBox& owner) : m_owner(owner) {}
  ~CDropList() override { DestroyControl(); }

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override {
    FillSolid(context, client, GetControlColor(kColorWindow));
    const int32_t height = LineHeight(m_owner);
    for (int32_t row = 0; row < m_owner.GetCount(); ++row) {
      // Rows start one pixel down and in, leaving room for the frame drawn at the end. OnMouse
      // takes off the same pixel.
      const platform::Rect line{1, 1 + row * height, client.right - 1, 1 + (row + 1) * height};
      const bool current = row == m_owner.m_current;
      if (current) FillSolid(context, line, GetControlColor(kColorHighlight));
      const std::shared_ptr<const platform::Font> font = m_owner.GetItemFont(row);
      // GetItemFont may return no font for a row, which then uses the combo's own.
      context.SelectFont(font ? font : m_owner.GetFont());
      DrawTextLine(context, {line.left + 2, line.top, line.right - 2, line.bottom},
                   m_owner.m_strings[static_cast<size_t>(row)],
                   GetControlColor(current ? kColorHighlightText : kColorWindowText),
                   ETextAlign::kLeft, true);
    }
    FrameRect(context, client, GetControlColor(kColorWindowText));
  }
  void OnMouse(uint32_t message, platform::Point point, platform::WParam) override {
    if (message != platform::kWmLButtonUp) return;
    // With rows of 15 pixels, y 1 to 15 is row 0 and y 16 is row 1. Division rounds towards zero,
    // so y 0 would also give row 0; the test for y >= 1 keeps the frame from counting as a row.
    const int32_t row = (point.y - 1) / LineHeight(m_owner);
    if (point.y >= 1 && row < m_owner.GetCount()) m_owner.PickFromList(row);
  }

 private:
  CComboBox& m_owner;
};

CComboBox::CComboBox() = default;

CComboBox::~CComboBox() {
  // The list goes first because it holds a reference to this combo. OnDestroy tests m_list for
  // that reason.
  m_list.reset();
  DestroyControl();
}

bool CComboBox::Create(uint32_t style, const platform::Rect& rect, platform::WindowHandle parent,
                       int32_t id) {
  return CreateControl(0, style | platform::kWsChild | platform::kWsTabStop, rect, parent, id);
}

int32_t CComboBox::AddString(std::u16string text) { return InsertString(-1, std::move(text)); }

// Index -1 appends; an index equal to the count does the same. Returns the place of the new
// string, or kCbErr with nothing changed.
int32_t CComboBox::InsertString(int32_t index, std::u16string text) {
  if (index == -1) index = GetCount();
  if (index < 0 || index > GetCount()) return kCbErr;
  m_strings.insert(m_strings.begin() + index, std::move(text));
  // Keeps the same string current: with row 2 current, an insertion at 1 makes it row 3. Without a
  // selection m_current is -1, below any valid index, and stays so.
  if (m_current >= index) ++m_current;
  if (m_dropped) m_list->Invalidate();
  return index;
}

// Deleting the current string clears the selection but leaves the field's text. A deletion above
// it moves m_current up by one. Returns the number of strings left.
int32_t CComboBox::DeleteString(int32_t index) {
  if (index < 0 || index >= GetCount()) return kCbErr;
  m_strings.erase(m_strings.begin() + index);
  if (m_current == index) {
    m_current = -1;
  } else if (m_current > index) {
    --m_current;
  }
  if (m_dropped) m_list->Invalidate();
  return GetCount();
}

void CComboBox::ResetContent() {
  m_strings.clear();
  m_current = -1;
  SetText(u"");
}

int32_t CComboBox::GetLBText(int32_t index, std::u16string& text) const {
  if (index < 0 || index >= GetCount()) return kCbErr;
  text = m_strings[static_cast<size_t>(index)];
  return static_cast<int32_t>(text.size());
}

// Searches from the string after start, wraps round and tests start itself last: with 5 strings
// and start 3 the order is 4, 0, 1, 2, 3. Any negative start begins at 0. An empty list skips the
// loop, and with it the division by zero.
int32_t CComboBox::FindFrom(int32_t start, std::u16string_view text, bool whole) const {
  const int32_t count = GetCount();
  for (int32_t n = 1; n <= count; ++n) {
    const int32_t index = ((start < 0 ? -1 : start) + n + count) % count;
    const std::u16string& listed = m_strings[static_cast<size_t>(index)];
    if (whole ? EqualsIgnoringCase(listed, text) : StartsIgnoringCase(listed, text)) return index;
  }
  return kCbErr;
}

int32_t CComboBox::FindStringExact(int32_t start, std::u16string_view text) const {
  return FindFrom(start, text, true);
}

int32_t CComboBox::FindString(int32_t start, std::u16string_view prefix) const {
  return FindFrom(start, prefix, false);
}

int32_t CComboBox::SelectString(int32_t start, std::u16string_view prefix) {
  const int32_t index = FindString(start, prefix);
  if (index != kCbErr) SetCurSel(index);
  return index;
}

// Sets row and field without sending kCbnSelChange; callers acting for the user send it
// themselves. Index -1 clears both and returns kCbErr although it did its work, so that result
// alone does not show a bad index.
int32_t CComboBox::SetCurSel(int32_t index) {
  if (index < -1 || index >= GetCount()) return kCbErr;
  m_current = index;
  if (index == -1) {
    SetText(u"");
    return kCbErr;
  }
  SetText(m_strings[static_cast<size_t>(index)]);
  SetEditSel(0, -1);
  if (m_dropped) m_list->Invalidate();
  return index;
}

std::u16string CComboBox::GetText() const { return platform::GetWindowText(GetHandle()); }

// For text set by the program: it calls m_commands.Forget and sends no edit notifications.
// m_current is not touched, so a caller changing the selection sets it separately.
void CComboBox::SetText(std::u16string_view text) {
  m_commands.Forget();
  platform::SetWindowText(GetHandle(), text);
  m_selStart = m_selEnd = static_cast<int32_t>(text.size());
  Invalidate();
}

void CComboBox::GetEditSel(int32_t& start, int32_t& end) const {
  start = m_selStart;
  end = m_selEnd;
}

// An end below 0 reaches to the end of the text, so (0, -1) selects everything. A start below 0
// drops the selection and keeps the caret. An end before start is raised to it: (3, 1) in five
// characters gives an empty selection at 3.
void CComboBox::SetEditSel(int32_t start, int32_t end) {
  const int32_t length = static_cast<int32_t>(GetText().size());
  if (start < 0) {
    m_selStart = m_selEnd = std::clamp(m_selEnd, 0, length);
  } else {
    m_selStart = std::min(start, length);
    m_selEnd = end < 0 ? length : std::clamp(end, m_selStart, length);
  }
  Invalidate();
}

// m_selStart is the anchor and m_selEnd the caret, so they may be in reverse order after selecting
// to the left. This returns them sorted, while SetFieldSelection keeps the direction.
void CComboBox::GetFieldSelection(int32_t& start, int32_t& end) const {
  start = std::min(m_selStart, m_selEnd);
  end = std::max(m_selStart, m_selEnd);
}

void CComboBox::SetFieldSelection(int32_t anchor, int32_t caret) {
  const int32_t length = static_cast<int32_t>(GetText().size());
  m_selStart = std::clamp(anchor, 0, length);
  m_selEnd = std::clamp(caret, 0, length);
  Invalidate();
}

// Unlike SetText, this does not call m_commands.Forget, and it reports the change to the owner
// like typing.
void CComboBox::RestoreFieldText(std::u16string_view text) {
  platform::SetWindowText(GetHandle(), text);
  m_selStart = m_selEnd = static_cast<int32_t>(text.size());
  EditChanged();
}

bool CComboBox::IsFieldEnabled() const { return platform::IsWindowEnabled(GetHandle()); }

platform::LResult CComboBox::WindowProc(uint32_t message, platform::WParam wParam,
                                        platform::LParam lParam) {
  // m_commands sees the messages first; one it handles does not reach the combo's own handlers.
  if (platform::LResult result = 0; m_commands.OnMessage(message, wParam, lParam, result))
    return result;
  // The default asks for the context menu.
  if (message == platform::kWmRButtonUp) return Default(message, wParam, lParam);
  return CControl::WindowProc(message, wParam, lParam);
}

void CComboBox::ShowDropDown(bool show) {
  if (show == m_dropped || GetHandle() == platform::kNoWindow) return;
  if (show) {
    // Sent before the strings are counted, so an owner that fills the list in its handler gets a
    // window of the right height.
    SendCommand(kCbnDropDown);
    platform::Rect rect;
    platform::GetWindowRect(GetHandle(), rect);
    // An empty list still opens with one blank row. With 20 strings and rows of 15 pixels the
    // window is 8 × 15 + 2 = 122 high, the 2 being the frame.
    const int32_t rows = std::clamp(GetCount(), 1, kVisibleListRows);
    if (!m_list) m_list = std::make_unique<CDropList>(*this);
    // A click in the list must not activate it: the combo would lose the focus, and OnKillFocus
    // would cancel the list before the button is released.
    m_list->CreateControl(
        platform::kWsExNoActivate, platform::kWsPopup,
        {rect.left, rect.bottom, rect.right, rect.bottom + rows * LineHeight(*this) + 2},
        GetHandle(), 0);
    platform::SetWindowRole(m_list->GetHandle(), platform::WindowRole::kMenu);
    m_dropped = true;
    platform::ShowWindow(m_list->GetHandle(), platform::kSwShow);
  } else {
    // Cleared before the window goes and the owner is told, so a handler of kCbnCloseUp finds the
    // list closed and a nested call to close it returns at once.
    m_dropped = false;
    // Only the window goes: the list may be closing from its own click.
    m_list->DestroyControl();
    SendCommand(kCbnCloseUp);
  }
  Invalidate();
}

// The owner hears how the list ended before it hears kCbnCloseUp. Cancelling does not bring back
// an earlier selection: rows chosen with the arrow keys stay in the field.
void CComboBox::Close(bool accept) {
  SendCommand(accept ? kCbnSelEndOk : kCbnSelEndCancel);
  ShowDropDown(false);
}

void CComboBox::MoveSelection(int32_t index) {
  if (GetCount() == 0) return;
  // Down on the last row is cut back to that row, which then equals m_current and sends nothing.
  // Starting from -1, Down arrives as 0 and selects the first string.
  index = std::clamp(index, 0, GetCount() - 1);
  if (index == m_current) return;
  SetCurSel(index);
  SendCommand(kCbnSelChange);
}

void CComboBox::PickFromList(int32_t index) {
  if (index < 0 || index >= GetCount()) return;
  // A click on the row already current sends no kCbnSelChange, but still ends with kCbnSelEndOk.
  if (index != m_current) {
    SetCurSel(index);
    SendCommand(kCbnSelChange);
  }
  // Tested after the notification above, whose handler may have closed the list in the meantime.
  if (m_dropped) {
    Close(true);
  } else {
    SendCommand(kCbnSelEndOk);
  }
}

// With "abcdef", anchor 4 and caret 1, inserting "X" gives "aXef" and puts the caret at 2. An
// empty text deletes the selection, and an empty selection makes it a plain insertion.
void CComboBox::ReplaceSelection(std::u16string_view text) {
  std::u16string value = GetText();
  const int32_t start = std::min(m_selStart, m_selEnd);
  const int32_t end = std::max(m_selStart, m_selEnd);
  value.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), text);
  // Written straight to the window, because SetText would also call m_commands.Forget.
  platform::SetWindowText(GetHandle(), value);
  m_selStart = m_selEnd = start + static_cast<int32_t>(text.size());
  EditChanged();
}

void CComboBox::EditChanged() {
  // The list follows what the user types: while it is open it marks the
  // first string that begins with the text, while closed nothing stays
  // selected, so that Enter never brings back a string the user typed over.
  const std::u16string text = GetText();
  const int32_t match = m_dropped && !text.empty() ? FindString(-1, text) : kCbErr;
  if (match != m_current) {
    // Set directly rather than through SetCurSel, which would replace the typed text with the
    // whole matching string.
    m_current = match;
    if (m_dropped) m_list->Invalidate();
  }
  Invalidate();
  SendCommand(kCbnEditUpdate);
  SendCommand(kCbnEditChange);
}

// Sends the text as character messages, so it passes through WindowProc and is treated as if
// typed.
void CComboBox::TypeText(std::u16string_view text) {
  for (const char16_t unit : text) platform::SendMessage(GetHandle(), platform::kWmChar, unit, 0);
}

bool CComboBox::OnChar(char16_t unit) {
  // Control characters such as Backspace (8) and Enter (13) are not inserted; false reports them
  // as unhandled.
  if (unit < 0x20) return false;
  // Called while the field still holds the old text and selection, as in the deletion in
  // OnKeyDown.
  m_commands.RecordChange(true);
  ReplaceSelection(std::u16string_view(&unit, 1));
  return true;
}

// Offers the key to m_commands first, then to the text field, and last to the list keys below. A
// key taken by an earlier stage does not reach the later ones.
bool CComboBox::OnKeyDown(int32_t key) {
  const int32_t length = static_cast<int32_t>(GetText().size());
  const bool alt = (platform::GetKeyState(platform::kVkMenu) & 0x8000) != 0;
  const bool shift = (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0;
  bool remove = false;
  if (m_commands.OnKeyDown(key)) return true;
  if (TextFieldKey(key, length, shift, m_selStart, m_selEnd, remove)) {
    // TextFieldKey has set the range by now, and remove says whether it is to be deleted. An empty
    // range changes nothing, so it is neither recorded nor reported as an edit.
    if (remove && m_selStart != m_selEnd) {
      m_commands.RecordChange(false);
      ReplaceSelection(u"");
    } else {
      m_commands.EndTyping();
      Invalidate();
    }
    return true;
  }
  switch (key) {
    case kVkF4:
      // Closing by this toggle sends kCbnCloseUp without kCbnSelEndOk or kCbnSelEndCancel, which
      // come from Close.
      ShowDropDown(!m_dropped);
      return true;
    case kVkDown:
      if (alt) {
        ShowDropDown(!m_dropped);
      } else {
        MoveSelection(m_current + 1);
      }
      return true;
    case kVkUp:
      MoveSelection(m_current < 0 ? 0 : m_current - 1);
      return true;
    case kVkReturn:
      // With the list closed, Enter and Escape are reported as unhandled, so they remain available
      // to the caller.
      if (!m_dropped) return false;
      Close(true);
      return true;
    case kVkEscape:
      if (!m_dropped) return false;
      Close(false);
      return true;
    default:
      return false;
  }
}

void CComboBox::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  if (message == platform::kWmRButtonDown) {
    platform::SetFocus(GetHandle());
    return;
  }
  // A quick second press arrives as a double click; taking it too lets rapid clicks on the button
  // toggle the list each time.
  if (message != platform::kWmLButtonDown && message != platform::kWmLButtonDblClk) return;
  platform::SetFocus(GetHandle());
  m_commands.EndTyping();
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  if (point.x >= client.right - kButtonWidth) {
    ShowDropDown(!m_dropped);
  } else if (m_dropped) {
    // A click in the field while the list is open just cancels the list.
    Close(false);
  } else if (message == platform::kWmLButtonDblClk) {
    SetEditSel(0, -1);
  }
}

void CComboBox::OnKillFocus() {
  if (m_dropped) Close(false);
  Invalidate();
}

// Clears the state without notifying the owner. The list object itself stays until the destructor.
void CComboBox::OnDestroy() {
  m_dropped = false;
  if (m_list) m_list->DestroyControl();
}

void CComboBox::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  FillSolid(context, client, GetControlColor(kColorWindow));
  DrawEdge(context, client, true);
  const platform::Rect button{client.right - kButtonWidth, client.top + 2, client.right - 2,
                              client.bottom - 2};
  FillSolid(context, button, GetControlColor(kColorBtnFace));
  DrawEdge(context, button, m_dropped);
  // The arrow: a small triangle pointing down.
  const int32_t cx = (button.left + button.right) / 2;
  const int32_t cy = (button.top + button.bottom) / 2;
  for (int32_t row = 0; row < 3; ++row) {
    // The three rows are 7, 5 and 3 pixels wide, each one pixel narrower on both sides than the
    // one above.
    FillSolid(context, {cx - 3 + row, cy - 1 + row, cx + 4 - row, cy + row},
              GetControlColor(kColorBtnText));
  }
  const std::u16string text = GetText();
  const platform::Rect field{client.left + 4, client.top + 2, button.left - 2, client.bottom - 2};
  const bool focused = platform::GetFocus() == GetHandle();
  // Measures the text before a position, which gives the x offset of the selection's ends and of
  // the caret.
  const auto widthOf = [&](int32_t units) {
    int32_t width = 0, height = 0;
    context.GetTextExtentPoint(std::u16string_view(text).substr(0, static_cast<size_t>(units)),
                               width, height);
    return width;
  };
  const int32_t start = std::min(m_selStart, m_selEnd);
  const int32_t end = std::max(m_selStart, m_selEnd);
  if (focused && start != end) {
    FillSolid(
        context,
        {field.left + widthOf(start), field.top + 1, field.left + widthOf(end), field.bottom - 1},
        GetControlColor(kColorHighlight));
  }
  DrawTextLine(context, field, text, GetControlColor(kColorWindowText), ETextAlign::kLeft, false);
  if (focused && start != end) {
    // The selected part is drawn a second time over the full text, in the highlight's colour and
    // at the place where its first character already stands.
    DrawTextLine(context,
                 {field.left + widthOf(start), field.top, field.left + widthOf(end), field.bottom},
                 std::u16string_view(text).substr(static_cast<size_t>(start),
                                                  static_cast<size_t>(end - start)),
                 GetControlColor(kColorHighlightText), ETextAlign::kLeft, false);
  }
  if (focused) {
    // The caret follows m_selEnd, the moving end, so after selecting to the left it stands at the
    // left edge of the highlight.
    const int32_t caret = field.left + widthOf(m_selEnd);
    FillSolid(context, {caret, field.top + 1, caret + 1, field.bottom - 1},
              GetControlColor(kColorWindowText));
  }
}

}  // namespace sgctls::controls
