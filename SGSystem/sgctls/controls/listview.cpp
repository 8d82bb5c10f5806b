/*
 * Turns window messages into changes of a small row state (count, top row, focused row, selected
 * rows) and paints the rows in view from cells the parent supplies. Arrow keys, typed letters and
 * clicks on a row lead to MoveFocusTo, which changes rows through SetItemState and ChangeState and
 * then scrolls with EnsureVisible. ChangeState updates the state before it tells the parent, so a
 * handler that queries the list sees the new values. OnPaint announces a new row range first, then
 * fetches cells through GetCell. Painting, hit testing and scrolling share GetRowHeight and
 * GetHeaderHeight, so they must keep agreeing on the geometry.
 */
#include "sgctls/controls/listview.h"

#include <algorithm>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls::controls {

namespace {

// Size in units of the buffer OnPaint lends for a cell, terminator included, so a handler has room
// for 259 units of text.
constexpr int32_t kCellTextUnits = 260;
constexpr int32_t kCheckBoxWidth = 16;
constexpr int32_t kSmallImageSize = 16;
constexpr uint32_t kMkControl = 0x8;
constexpr uint32_t kTypeAheadPauseMs = 1000;

}  // namespace

// Does nothing without a buffer or with textMax 0 or less. One unit is kept back for the
// terminator: with textMax 4, "abcdef" becomes "abc", and with textMax 1 just the terminator is
// written.
void CopyCellText(LvItem& item, std::u16string_view text) {
  if (item.text == nullptr || item.textMax <= 0) return;
  const size_t units = std::min(text.size(), static_cast<size_t>(item.textMax - 1));
  std::copy_n(text.begin(), units, item.text);
  item.text[units] = u'\0';
}

// The child and tab stop styles are added to whatever the caller passes, so they cannot be left
// out by mistake.
bool CListView::Create(uint32_t style, const platform::Rect& rect, platform::WindowHandle parent,
                       int32_t id) {
  return CreateControl(0, style | platform::kWsChild | platform::kWsTabStop, rect, parent, id);
}

// An index out of range is pulled to the nearest end rather than refused: with 3 columns, 99
// appends at 3 and -5 inserts at 0. Callers should use the returned index, not the one they
// passed.
int32_t CListView::InsertColumn(int32_t index, std::u16string title, int32_t width) {
  index = std::clamp(index, 0, GetColumnCount());
  m_columns.insert(m_columns.begin() + index, Column{std::move(title), width});
  Invalidate();
  return index;
}

bool CListView::DeleteColumn(int32_t index) {
  if (index < 0 || index >= GetColumnCount()) return false;
  m_columns.erase(m_columns.begin() + index);
  // Keeps m_sortColumn either -1 or the index of an existing column when the last column goes
  // away.
  if (m_sortColumn >= GetColumnCount()) m_sortColumn = -1;
  Invalidate();
  return true;
}

int32_t CListView::GetColumnWidth(int32_t column) const {
  if (column < 0 || column >= GetColumnCount()) return 0;
  return m_columns[static_cast<size_t>(column)].width;
}

std::u16string CListView::GetColumnTitle(int32_t column) const {
  if (column < 0 || column >= GetColumnCount()) return {};
  return m_columns[static_cast<size_t>(column)].title;
}

bool CListView::SetColumnWidth(int32_t column, int32_t width) {
  if (column < 0 || column >= GetColumnCount()) return false;
  // A negative width would make the running left edge in OnPaint and in the header click loop go
  // backwards, so it becomes 0, which hides the column.
  m_columns[static_cast<size_t>(column)].width = std::max(0, width);
  Invalidate();
  return true;
}

void CListView::SetColumnRightAligned(int32_t column, bool right) {
  if (column < 0 || column >= GetColumnCount()) return;
  m_columns[static_cast<size_t>(column)].right = right;
  Invalidate();
}

// Affects the drawing alone: the list holds no rows, so putting them in order is up to their
// owner. A column that does not exist clears the arrow.
void CListView::SetSortArrow(int32_t column, bool ascending) {
  m_sortColumn = column >= 0 && column < GetColumnCount() ? column : -1;
  m_sortAscending = ascending;
  Invalidate();
}

void CListView::SetSmallImages(std::vector<platform::Image> images) {
  m_images = std::move(images);
  Invalidate();
}

// Measured from the current font at each call instead of being stored, so a changed font takes
// effect at once. Text 13 pixels high gives rows of 17; text of 12 or less gives the minimum of
// 16, which leaves room for a small image. The result is never 0, and other methods divide by it.
int32_t CListView::GetRowHeight() const {
  platform::DeviceContext measure(1, 1);
  measure.SelectFont(GetFont());
  platform::TextMetric metrics;
  measure.GetTextMetrics(metrics);
  return std::max(16, metrics.height + 4);
}

int32_t CListView::GetHeaderHeight() const { return GetRowHeight() + 4; }

int32_t CListView::GetCountPerPage() const {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  // A client height of 130 with a header of 24 and rows of 20 gives 106 / 20 = 5. The minimum of 1
  // keeps paging and EnsureVisible working in a window too short for a single row.
  return std::max(1, (client.bottom - GetHeaderHeight()) / GetRowHeight());
}

// Trims the state that depends on the count: selected rows past the new end are dropped, the focus
// moves to the new last row (-1 for an empty list) and the top row is pulled back. No
// kLvnItemChanged is sent for these changes.
void CListView::SetItemCount(int32_t count, uint32_t /*flags*/) {
  m_count = std::max(0, count);
  m_selected.erase(m_selected.lower_bound(m_count), m_selected.end());
  if (m_focus >= m_count) m_focus = m_count - 1;
  m_top = std::clamp(m_top, 0, std::max(0, m_count - GetCountPerPage()));
  // Forgetting the last hint makes the next paint announce its range again, even if the same rows
  // are in view, because the data behind them may have changed.
  m_hintFrom = m_hintTo = -1;
  Invalidate();
}

// The search begins after start, so -1 begins at row 0 and passing the last result back walks the
// list. With both flags a row must be selected and focused; with neither, the next row is
// returned. The selected set is ordered, so lower_bound finds the next selected row without
// visiting those between.
int32_t CListView::GetNextItem(int32_t start, uint32_t flags) const {
  const int32_t from = std::max(start + 1, 0);
  if (from >= m_count) return -1;
  if ((flags & kLvniSelected) != 0) {
    for (auto found = m_selected.lower_bound(from); found != m_selected.end(); ++found) {
      if ((flags & kLvniFocused) == 0 || *found == m_focus) return *found;
    }
    return -1;
  }
  if ((flags & kLvniFocused) != 0) return m_focus >= from ? m_focus : -1;
  return from;
}

// Built from m_selected and m_focus, so just the selected and focused bits can come back. The
// check box state is not kept here; it arrives with the cell when painting.
uint32_t CListView::GetItemState(int32_t row, uint32_t mask) const {
  if (row < 0 || row >= m_count) return 0;
  uint32_t state = 0;
  if (m_selected.contains(row)) state |= kLvisSelected;
  if (row == m_focus) state |= kLvisFocused;
  return state & mask;
}

void CListView::OnSetFocus() {
  // The selection colour and the focus frame depend on whether the window has the focus, so the
  // rows must be redrawn.
  Invalidate();
  NmHdr header;
  header.code = kNmSetFocus;
  SendNotify(header);
}

void CListView::OnKillFocus() {
  Invalidate();
  NmHdr header;
  header.code = kNmKillFocus;
  SendNotify(header);
}

// The row may be -1 when the mouse was over no row; the parent still hears of the click.
void CListView::NotifyItem(int32_t code, int32_t row, platform::Point point) {
  NmItemActivate record;
  record.hdr.code = code;
  record.item = row;
  record.action = point;
  SendNotify(record.hdr);
}

// Applies the bits named in mask and reports the result as one notification, even if selection and
// focus both changed. Setting what is already set sends nothing. The row is not checked here, so
// callers must pass an existing one; taking the focus from the previous row is also left to them.
void CListView::ChangeState(int32_t row, uint32_t state, uint32_t mask) {
  const uint32_t before = GetItemState(row, kLvisSelected | kLvisFocused);
  if ((mask & kLvisSelected) != 0) {
    if ((state & kLvisSelected) != 0) {
      m_selected.insert(row);
    } else {
      m_selected.erase(row);
    }
  }
  if ((mask & kLvisFocused) != 0) {
    if ((state & kLvisFocused) != 0) {
      // Asking a row that is not focused to give up the focus must leave the real focused row
      // alone, hence the comparison below.
      m_focus = row;
    } else if (m_focus == row) {
      m_focus = -1;
    }
  }
  const uint32_t after = GetItemState(row, kLvisSelected | kLvisFocused);
  if (before == after) return;
  NmItemActivate record;
  record.hdr.code = kLvnItemChanged;
  record.item = row;
  record.newState = after;
  record.oldState = before;
  record.changed = kLvifState;
  SendNotify(record.hdr);
  Invalidate();
}

// Row -1 stands for all rows.
bool CListView::SetItemState(int32_t row, uint32_t state, uint32_t mask) {
  if (row == -1) {
    if ((mask & kLvisSelected) != 0 && (state & kLvisSelected) == 0) {
      // Clearing the whole selection visits just the selected rows, which matters in a long list.
      // It walks a copy because ChangeState erases from m_selected, which would invalidate the
      // iterator of the loop.
      const std::set<int32_t> selected = m_selected;
      for (const int32_t each : selected) ChangeState(each, 0, kLvisSelected);
      // The selection is dealt with, so it leaves the mask; if nothing else was asked, the walk
      // over all m_count rows is skipped.
      mask &= ~kLvisSelected;
    }
    if (mask == 0) return true;
    for (int32_t each = 0; each < m_count; ++each) ChangeState(each, state, mask);
    return true;
  }
  if (row < 0 || row >= m_count) return false;
  // One focused row: focusing this one takes the focus from the other.
  if ((mask & state & kLvisFocused) != 0 && m_focus >= 0 && m_focus != row) {
    ChangeState(m_focus, 0, kLvisFocused);
  }
  ChangeState(row, state, mask);
  return true;
}

void CListView::ScrollTo(int32_t top) {
  // The largest top row is the one that puts the last row at the bottom of the page: 20 rows with
  // 5 per page stop at 15. A list shorter than a page stays at 0.
  top = std::clamp(top, 0, std::max(0, m_count - GetCountPerPage()));
  if (top == m_top) return;
  m_top = top;
  Invalidate();
}

// Scrolls as little as needed: a row above the view becomes the top row, a row below it the last
// whole row. With 5 rows per page and top 0, row 7 scrolls to top 3, showing 3 to 7.
bool CListView::EnsureVisible(int32_t row, bool /*partialOk*/) {
  if (row < 0 || row >= m_count) return false;
  const int32_t perPage = GetCountPerPage();
  if (row < m_top) {
    ScrollTo(row);
  } else if (row >= m_top + perPage) {
    ScrollTo(row - perPage + 1);
  }
  return true;
}

bool CListView::GetItemRect(int32_t row, platform::Rect& rect, int32_t code) const {
  if (row < 0 || row >= m_count) return false;
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  const int32_t height = GetRowHeight();
  // Rows scrolled out of view get a rectangle too, lying above or below the client area.
  const int32_t top = GetHeaderHeight() + (row - m_top) * height;
  const int32_t check = (m_extendedStyle & kLvsExCheckBoxes) != 0 ? kCheckBoxWidth : 0;
  const int32_t firstWidth = m_columns.empty() ? client.right : m_columns.front().width;
  switch (code) {
    case kLvirIcon:
      rect = {check, top, check, top + height};
      return true;
    case kLvirLabel:
      rect = {check + 2, top, std::max(check + 2, firstWidth), top + height};
      return true;
    default:
      rect = {0, top, client.right, top + height};
      return true;
  }
}

int32_t CListView::HitTest(platform::Point point) const {
  const int32_t header = GetHeaderHeight();
  // Without this check a point in the header could count as the top row, since integer division
  // rounds toward zero: with a header of 24 and rows of 20, y 10 gives -14 / 20 = 0.
  if (point.y < header || point.x < 0) return -1;
  // With top 5, a header of 24 and rows of 20, y 70 gives 5 + 46 / 20 = row 7.
  const int32_t row = m_top + (point.y - header) / GetRowHeight();
  return row < m_count ? row : -1;
}

void CListView::SetExtendedStyle(uint32_t style) {
  m_extendedStyle = style;
  Invalidate();
}

// The parent's handler answers in the request, and the whole item is copied back, text pointer
// included. After the call, item.text may therefore differ from the buffer that was passed in.
void CListView::GetCell(LvItem& item) {
  ++m_cellRequests;
  NmLvDispInfo request;
  request.hdr.code = kLvnGetDispInfoW;
  request.item = item;
  SendNotify(request.hdr);
  item = request.item;
}

// Callers may pass a row past either end, such as focus - 1 at row 0; it is clamped here. Toggling
// flips the row's selection and leaves the others as they are; otherwise the row ends up as the
// sole selected one.
void CListView::MoveFocusTo(int32_t row, bool toggle) {
  if (m_count == 0) return;
  row = std::clamp(row, 0, m_count - 1);
  if (toggle) {
    SetItemState(row, (GetItemState(row, kLvisSelected) ^ kLvisSelected) | kLvisFocused,
                 kLvisSelected | kLvisFocused);
  } else {
    const std::set<int32_t> selected = m_selected;
    // The target row is skipped so that, if it is already selected, the parent does not see it
    // deselected and selected again.
    for (const int32_t each : selected) {
      if (each != row) ChangeState(each, 0, kLvisSelected);
    }
    SetItemState(row, kLvisSelected | kLvisFocused, kLvisSelected | kLvisFocused);
  }
  EnsureVisible(row, false);
}

bool CListView::OnKeyDown(int32_t key) {
  // A page step is one row less than a page, so a row of the old view stays visible as a landmark.
  const int32_t page = std::max(1, GetCountPerPage() - 1);
  const bool control = (platform::GetKeyState(platform::kVkControl) & 0x8000) != 0;
  switch (key) {
    case kVkUp:
      // m_focus is -1 when no row is focused, so Up and Page Down name their own starting row; for
      // the other keys the clamp in MoveFocusTo is enough.
      MoveFocusTo(m_focus < 0 ? 0 : m_focus - 1, false);
      return true;
    case kVkDown:
      MoveFocusTo(m_focus + 1, false);
      return true;
    case kVkPrior:
      MoveFocusTo(m_focus - page, false);
      return true;
    case kVkNext:
      MoveFocusTo(m_focus < 0 ? page : m_focus + page, false);
      return true;
    case kVkHome:
      MoveFocusTo(0, false);
      return true;
    case kVkEnd:
      MoveFocusTo(m_count - 1, false);
      return true;
    case kVkSpace:
      // Ctrl+Space flips the focused row's selection; Space alone selects it and deselects the
      // rest.
      if (m_focus >= 0) MoveFocusTo(m_focus, control);
      return true;
    case kVkReturn: {
      NmHdr header;
      header.code = kNmReturn;
      SendNotify(header);
      // The parent is told, yet the key is reported as not handled, unlike the movement keys.
      return false;
    }
    default:
      return false;
  }
}

bool CListView::OnChar(char16_t unit) {
  if (unit < 0x20 || m_count == 0) return false;
  // The pause is measured between the keys' own message times, not when
  // they are handled: letters that waited in a busy queue were still typed
  // together.
  const uint32_t now = platform::GetMessageTime();
  // The unsigned subtraction stays right when the message clock wraps: from 0xFFFFFF00 to 0x100 is
  // 0x200, or 512 ms, within the pause.
  if (now - m_typedAt > kTypeAheadPauseMs) m_typed.clear();
  m_typedAt = now;
  m_typed.push_back(unit);
  // The same letter typed again walks the rows that start with it, however
  // quickly it was typed.
  const bool repeated =
      std::all_of(m_typed.begin(), m_typed.end(), [&](char16_t each) { return each == unit; });
  // Typing "aaa" searches for "a" from the row after the focus, while "ab" searches for "ab" from
  // the focused row itself, so a row that still matches keeps the focus. This string must outlive
  // SendNotify, because the request points into it.
  const std::u16string typed = repeated ? std::u16string(1, unit) : m_typed;
  NmLvFindItem request;
  request.hdr.code = kLvnOdFindItemW;
  // A first letter looks past the focused row, more letters go on from it.
  request.start = typed.size() == 1 ? m_focus + 1 : std::max(m_focus, 0);
  if (request.start >= m_count) request.start = 0;
  request.findInfo.flags = kLvfiString | kLvfiPartial | kLvfiWrap;
  request.findInfo.text = typed.c_str();
  const platform::LResult row = SendNotify(request.hdr);
  // The parent answers with the row it found; -1 or a row outside the list leaves focus and
  // selection as they were.
  if (row >= 0 && row < m_count) MoveFocusTo(static_cast<int32_t>(row), false);
  return true;
}

void CListView::OnMouse(uint32_t message, platform::Point point, platform::WParam keys) {
  switch (message) {
    case platform::kWmLButtonDown:
    case platform::kWmLButtonDblClk: {
      platform::SetFocus(GetHandle());
      // A header press ends here without a row notification, even right of the last column, where
      // no column matches. A double click is not taken by this branch; it reaches HitTest, which
      // gives -1 for the header.
      if (message == platform::kWmLButtonDown && point.y >= 0 && point.y < GetHeaderHeight()) {
        // A click on the header tells which column's title was clicked.
        int32_t left = 0;
        for (int32_t c = 0; c < GetColumnCount(); ++c) {
          const int32_t right = left + m_columns[static_cast<size_t>(c)].width;
          if (point.x >= left && point.x < right) {
            NmColumnClick record;
            record.hdr.code = kHdnItemClickW;
            record.item = c;
            SendNotify(record.hdr);
            break;
          }
          left = right;
        }
        break;
      }
      const int32_t row = HitTest(point);
      // A click on empty space keeps the selection.
      if (row >= 0) MoveFocusTo(row, (keys & kMkControl) != 0);
      NotifyItem(message == platform::kWmLButtonDown ? kNmClick : kNmDblClk, row, point);
      break;
    }
    case platform::kWmRButtonDown: {
      platform::SetFocus(GetHandle());
      const int32_t row = HitTest(point);
      // A right click on a row that is already selected leaves the selection alone, so a menu can
      // act on several rows.
      if (row >= 0 && GetItemState(row, kLvisSelected) == 0) MoveFocusTo(row, false);
      NotifyItem(kNmRClick, row, point);
      break;
    }
    case platform::kWmRButtonUp: {
      platform::Point screen = point;
      platform::ClientToScreen(GetHandle(), screen);
      // Sent to the list itself so that WindowProc passes it to OnContextMenu, the same way as a
      // context menu message from elsewhere. The point must be in screen coordinates by then.
      platform::SendMessage(GetHandle(), platform::kWmContextMenu,
                            static_cast<platform::WParam>(GetHandle()), LParamFromPoint(screen));
      break;
    }
    case platform::kWmMouseWheel: {
      // The wheel movement is the signed high word of keys, so it must pass through int16_t:
      // 0xFF88 is -120, not 65416.
      const int32_t delta = static_cast<int16_t>((keys >> 16) & 0xFFFF);
      if (delta == 0) break;
      const uint32_t lines = platform::GetWheelScrollLines();
      // A movement smaller than a full notch counts as one, so fine-grained wheels still scroll.
      const int32_t notches =
          delta / platform::kWheelDelta != 0 ? delta / platform::kWheelDelta : (delta > 0 ? 1 : -1);
      const int32_t step =
          lines == platform::kWheelPageScroll ? GetCountPerPage() : static_cast<int32_t>(lines);
      // A positive movement turns the wheel away from the user and lowers the top row: one notch
      // at 3 lines goes from 10 to 7, and two notches back go from 10 to 16.
      ScrollTo(m_top - notches * step);
      break;
    }
    default:
      break;
  }
}

void CListView::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  FillSolid(context, client, GetControlColor(kColorWindow));
  const int32_t rowHeight = GetRowHeight();
  const int32_t header = GetHeaderHeight();
  std::vector<Column> columns = m_columns;
  // A list without columns is painted as one untitled column across the client area, so the parent
  // is still asked for column 0.
  if (columns.empty()) columns.push_back({u"", client.right});

  // The header.
  int32_t x = 0;
  for (size_t c = 0; c < columns.size(); ++c) {
    const Column& column = columns[c];
    const platform::Rect cell{x, 0, x + column.width, header};
    FillSolid(context, cell, GetControlColor(kColorBtnFace));
    DrawEdge(context, cell, false);
    const bool arrow = static_cast<int32_t>(c) == m_sortColumn && column.width > 24;
    // The title gives up 18 pixels on the right for the arrow, so that its text never runs under
    // it.
    const int32_t titleRight = cell.right - (arrow ? 18 : 4);
    DrawTextLine(context, {cell.left + 4, 0, titleRight, header}, column.title,
                 GetControlColor(kColorBtnText),
                 column.right ? ETextAlign::kRight : ETextAlign::kLeft, true);
    if (arrow) {
      // A small filled triangle right of the title, its point up when the
      // column sorts ascending.
      const int32_t middle = header / 2;
      const uint32_t color = GetControlColor(kColorBtnShadow);
      for (int32_t line = 0; line < 4; ++line) {
        const int32_t y = m_sortAscending ? middle - 2 + line : middle + 1 - line;
        // The lines are 1, 3, 5 and 7 pixels wide, centred on the same pixel.
        FillSolid(context, {titleRight + 7 - line, y, titleRight + 8 + line, y + 1}, color);
      }
    }
    x += column.width;
  }
  // From here on x is the total width of the columns, which also bounds the selection bar and the
  // focus frame below.
  FillSolid(context, {x, 0, client.right, header}, GetControlColor(kColorBtnFace));

  // The rows in view, and no others.
  const int32_t visible = (client.bottom - header + rowHeight - 1) / rowHeight;
  const int32_t last = std::min(m_count, m_top + std::max(visible, 0)) - 1;
  if (last < m_top) return;
  if (m_hintFrom != m_top || m_hintTo != last) {
    m_hintFrom = m_top;
    m_hintTo = last;
    NmLvCacheHint hint;
    hint.hdr.code = kLvnOdCacheHint;
    hint.from = m_top;
    hint.to = last;
    SendNotify(hint.hdr);
  }
  const bool checkBoxes = (m_extendedStyle & kLvsExCheckBoxes) != 0;
  const bool focused = platform::GetFocus() == GetHandle();
  char16_t buffer[kCellTextUnits];
  for (int32_t row = m_top; row <= last; ++row) {
    const int32_t top = header + (row - m_top) * rowHeight;
    const bool selected = m_selected.contains(row);
    const uint32_t textColor = GetControlColor(selected ? kColorHighlightText : kColorWindowText);
    if (selected) {
      FillSolid(context, {0, top, x, top + rowHeight},
                GetControlColor(focused ? kColorHighlight : kColorBtnFace));
    }
    int32_t left = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
      LvItem item;
      const bool picture = c == 0 && !m_images.empty();
      item.mask = kLvifText | (c == 0 && checkBoxes ? kLvifState : 0) | (picture ? kLvifImage : 0);
      // LvItem starts with image 0, a valid index, so without this a row whose handler gives no
      // image would show the first picture.
      item.image = -1;
      item.item = row;
      item.subItem = static_cast<int32_t>(c);
      item.stateMask = c == 0 && checkBoxes ? kLvisStateImageMask : 0;
      // The buffer is shared by all cells; clearing it keeps the previous cell's text from showing
      // up in a cell that gets no answer.
      buffer[0] = u'\0';
      item.text = buffer;
      item.textMax = kCellTextUnits;
      GetCell(item);
      int32_t textLeft = left + 4;
      if (c == 0 && checkBoxes) {
        const platform::Rect box{2, top + (rowHeight - 12) / 2, 14,
                                 top + (rowHeight - 12) / 2 + 12};
        FillSolid(context, box, GetControlColor(kColorWindow));
        FrameRect(context, box, GetControlColor(kColorWindowText));
        // The state image index sits in bits 12 to 15: 0x2000 gives 2, a checked box, and other
        // values leave it empty.
        if (((item.state & kLvisStateImageMask) >> 12) == 2) {
          FillSolid(context, {box.left + 3, box.top + 3, box.right - 3, box.bottom - 3},
                    GetControlColor(kColorWindowText));
        }
        textLeft = kCheckBoxWidth + 2;
      }
      if (picture) {
        if (item.image >= 0 && static_cast<size_t>(item.image) < m_images.size()) {
          const int32_t size = std::min(kSmallImageSize, rowHeight);
          platform::DrawIconEx(context, textLeft - 2, top + (rowHeight - size) / 2,
                               m_images[static_cast<size_t>(item.image)], size, size);
        }
        // The space is reserved even when the row has no valid image, so the texts of column 0
        // line up. With check boxes the text starts at 18 + 18 = 36.
        textLeft += kSmallImageSize + 2;
      }
      // The pointer is read back from the item because the handler may have replaced it with one
      // of its own.
      const std::u16string_view text(item.text != nullptr ? item.text : u"");
      DrawTextLine(
          context,
          {textLeft, top, left + columns[c].width - (columns[c].right ? 6 : 2), top + rowHeight},
          text.substr(0, text.find(u'\0')), textColor,
          columns[c].right ? ETextAlign::kRight : ETextAlign::kLeft, true);
      left += columns[c].width;
    }
    if (focused && row == m_focus) {
      FrameRect(context, {0, top, x, top + rowHeight}, GetControlColor(kColorBtnShadow));
    }
  }
}

platform::LResult CListView::WindowProc(uint32_t message, platform::WParam wParam,
                                        platform::LParam lParam) {
  switch (message) {
    case kLvmGetItemCount:
      return m_count;
    case kLvmSetItemCount:
      SetItemCount(static_cast<int32_t>(wParam), static_cast<uint32_t>(lParam));
      return 1;
    case kLvmGetNextItem:
      return GetNextItem(static_cast<int32_t>(wParam), static_cast<uint32_t>(lParam));
    case kLvmSetItemState: {
      const auto* item = reinterpret_cast<const LvItem*>(lParam);
      if (item == nullptr) return 0;
      return SetItemState(static_cast<int32_t>(wParam), item->state, item->stateMask) ? 1 : 0;
    }
    case kLvmGetItemState:
      return GetItemState(static_cast<int32_t>(wParam), static_cast<uint32_t>(lParam));
    case kLvmGetTopIndex:
      return m_top;
    case kLvmGetCountPerPage:
      return GetCountPerPage();
    case kLvmEnsureVisible:
      return EnsureVisible(static_cast<int32_t>(wParam), lParam != 0) ? 1 : 0;
    case kLvmGetItemRect: {
      auto* rect = reinterpret_cast<platform::Rect*>(lParam);
      if (rect == nullptr) return 0;
      // The rectangle is also an input: its left field carries the code of the part wanted. It is
      // passed by value, so it is read before GetItemRect writes the result.
      return GetItemRect(static_cast<int32_t>(wParam), *rect, rect->left) ? 1 : 0;
    }
    case kLvmHitTest: {
      auto* info = reinterpret_cast<LvHitTestInfo*>(lParam);
      if (info == nullptr) return -1;
      info->item = HitTest(info->point);
      return info->item;
    }
    case kLvmSetExtendedListViewStyle: {
      const uint32_t previous = m_extendedStyle;
      // The mask in wParam limits which bits change, and 0 means all of them. With wParam 0x4 and
      // lParam 0, check boxes are turned off and other styles stay.
      const uint32_t mask = wParam == 0 ? 0xFFFFFFFF : static_cast<uint32_t>(wParam);
      SetExtendedStyle((m_extendedStyle & ~mask) | (static_cast<uint32_t>(lParam) & mask));
      return previous;
    }
    case kLvmGetExtendedListViewStyle:
      return m_extendedStyle;
    case kLvmGetSelectionMark:
      // No separate mark is stored: the focused row serves as the mark as long as it is selected.
      return m_focus >= 0 && m_focus < m_count && GetItemState(m_focus, kLvisSelected) != 0
                 ? m_focus
                 : -1;
    case kLvmGetItemTextW: {
      auto* asked = reinterpret_cast<LvItem*>(lParam);
      const auto row = static_cast<int32_t>(wParam);
      if (asked == nullptr || asked->text == nullptr || asked->textMax <= 0) return 0;
      // Emptied before the row and column are checked, so the caller gets a valid empty string
      // even when the request is refused.
      asked->text[0] = 0;
      if (row < 0 || row >= m_count || asked->subItem < 0 || asked->subItem >= GetColumnCount()) {
        return 0;
      }
      LvItem cell;
      cell.mask = kLvifText;
      cell.item = row;
      cell.subItem = asked->subItem;
      cell.text = asked->text;
      cell.textMax = asked->textMax;
      GetCell(cell);
      // The handler may have filled the buffer to the brim; the forced terminator keeps the length
      // count below inside it.
      asked->text[asked->textMax - 1] = 0;
      return static_cast<platform::LResult>(std::u16string_view(asked->text).size());
    }
    case platform::kWmContextMenu:
      OnContextMenu(static_cast<platform::WindowHandle>(wParam), PointFromLParam(lParam));
      return 0;
    case platform::kWmGetDlgCode:
      return 0x1;  // arrow keys
    default:
      return CControl::WindowProc(message, wParam, lParam);
  }
}

}  // namespace sgctls::controls
