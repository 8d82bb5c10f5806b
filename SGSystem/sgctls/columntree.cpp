/*
 * Shows a tree with several columns by keeping the column texts in one tab-separated item text and
 * painting them over the base tree's rows. The hidden header holds the widths; when it reports a
 * change, the window's WindowProc calls UpdateColumns, which caches the widths, copies them into
 * the tree and then adjusts scroll bar and layout. Scrolling sideways moves the whole tree window
 * to a negative x, so the tree paints and hit-tests in its own coordinates without knowing the
 * scroll position.
 */
#include "sgctls/columntree.h"

#include <algorithm>
#include <vector>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls {

namespace {

constexpr int32_t kScrollBarHeight = 16;
constexpr int32_t kLineStep = 15;

// The tab-separated part of the text, or false when it has none.
bool ColumnText(const std::u16string& text, int32_t column, std::u16string& part) {
  size_t start = 0;
  for (int32_t c = 0; c < column; ++c) {
    const size_t tab = text.find(u'\t', start);
    if (tab == std::u16string::npos) return false;
    start = tab + 1;
  }
  // Without a further tab, find returns npos; npos - start is still larger than what is left, and
  // substr cuts it to the end of the text.
  part = text.substr(start, text.find(u'\t', start) - start);
  return true;
}

int32_t TextWidth(const controls::CControl& control, std::u16string_view text) {
  if (text.empty()) return 0;
  // A 1 × 1 context is enough, as it serves for measuring and nothing is drawn. It needs the
  // control's font, or the widths would not fit the painted text.
  platform::DeviceContext measure(1, 1);
  measure.SelectFont(control.GetFont());
  int32_t width = 0, height = 0;
  measure.GetTextExtentPoint(text, width, height);
  return width;
}

}  // namespace

// --- The tree ---

std::u16string CColumnTreeCtrl::GetLabelText(controls::TreeItem item) const {
  // The result of ColumnText can be ignored, because column 0 is found in any text.
  std::u16string first;
  ColumnText(GetItemText(item), 0, first);
  return first;
}

int32_t CColumnTreeCtrl::FirstTextWidth(controls::TreeItem item) const {
  return TextWidth(*this, GetLabelText(item));
}

// Runs after the base class has painted the row, and replaces its label from the label's left edge
// to the row's end. What lies left of the label stays as the base class drew it.
void CColumnTreeCtrl::PostPaintItem(platform::DeviceContext& context, controls::TreeItem item,
                                    const platform::Rect& row, const platform::Rect& label,
                                    uint32_t textColor, uint32_t textBkColor) {
  if (row.IsEmpty()) return;
  const bool fullRow = (GetTreeStyle() & controls::kTvsFullRowSelect) != 0;
  // The tree's own label goes; the first column is drawn within its width.
  const int32_t start = std::min(label.left, m_firstWidth - 1);
  controls::FillSolid(context, {start, row.top, row.right, row.bottom}, GetBkColor());
  const std::u16string first = GetLabelText(item);
  // The marked area is the text plus 4 pixels, but stops 4 pixels short of the first column's end,
  // so a long label does not run into the second column.
  platform::Rect text{label.left, label.top,
                      std::min(label.left + TextWidth(*this, first) + 4, m_firstWidth - 4),
                      label.bottom};
  if (fullRow) text = {start, label.top, m_totalWidth - 1, label.bottom};
  // A differing background colour is what marks a highlighted item here; otherwise the fill above
  // is enough.
  if (textBkColor != GetBkColor()) controls::FillSolid(context, text, textBkColor);
  controls::DrawTextLine(context, {text.left + 2, text.top + 1, text.right - 2, text.bottom - 1},
                         first, textColor, controls::ETextAlign::kLeft, true);
  // With full-row selection the highlight also lies behind the other columns, so they need the
  // highlight's text colour. Without it they stand on the plain background.
  const uint32_t others = fullRow ? textColor : GetTextColor();
  // Only as many parts as the header has columns.
  const std::u16string whole = GetItemText(item);
  int32_t left = m_widths[0];
  std::u16string part;
  // With widths 100, 60 and 40, column 1 spans 100 to 160 and its text 109 to 158; column 2 spans
  // 160 to 200. An empty part still advances left, while a missing one ends the row. m_columns is
  // at most kMaxColumns, which keeps the index inside m_widths.
  for (int32_t c = 1; c < m_columns && ColumnText(whole, c, part); ++c) {
    const int32_t width = m_widths[static_cast<size_t>(c)];
    controls::DrawTextLine(context,
                           {left + m_textInset, row.top + 1, left + width - 2, row.bottom - 1},
                           part, others, controls::ETextAlign::kRight, true);
    left += width;
  }
}

// Sorts a left click by where it falls: icon, label or the space right of it, the rest of the
// first column, then the other columns. DefaultMouse gets the cases the base tree should treat
// itself; the others are answered here with focus, selection or a double-click notification.
void CColumnTreeCtrl::OnMouse(uint32_t message, platform::Point point, platform::WParam keys) {
  // The right button asks for the context menu as in any tree.
  if (message == platform::kWmRButtonUp) {
    controls::CTreeCtrl::OnMouse(message, point, keys);
    return;
  }
  if (message != platform::kWmLButtonDown && message != platform::kWmLButtonDblClk) return;
  const bool down = message == platform::kWmLButtonDown;
  uint32_t flags = 0;
  const controls::TreeItem item = HitTest(point, flags);
  if (item != 0 && flags == controls::kTvhtOnItemIcon) {
    DefaultMouse(message, point);
    return;
  }
  if (item != 0 && (flags & (controls::kTvhtOnItemLabel | controls::kTvhtOnItemRight)) != 0) {
    platform::Rect label;
    GetItemRect(item, label, true);
    if ((GetTreeStyle() & controls::kTvsFullRowSelect) != 0) {
      if (down) platform::SetFocus(GetHandle());
      // The whole width of the columns counts as the item; a click beyond the last column does
      // nothing more than take the focus.
      label.right = m_totalWidth;
      if (controls::RectContains(label, point)) {
        if (down) {
          SelectItem(item);
        } else {
          NotifyDoubleClick();
        }
      }
      return;
    }
    label.right = std::min(label.right, m_firstWidth);
    // Narrows the label to its visible text plus 6 pixels: with the label at 40 and a text 50 wide
    // it ends at 96, so a click at 100 sets the focus but leaves the selection alone.
    if (controls::RectContains(label, point)) label.right = label.left + FirstTextWidth(item) + 6;
    if (controls::RectContains(label, point)) {
      DefaultMouse(message, point);
    } else if (down) {
      platform::SetFocus(GetHandle());
    }
    return;
  }
  // What remains in the first column, such as the space left of a label, is left to the base tree.
  if (point.x < m_firstWidth) {
    DefaultMouse(message, point);
    return;
  }
  if (down) platform::SetFocus(GetHandle());
  // The focus has been taken by now, even for a click on empty space; selecting needs an item and
  // a point within the columns.
  if (item == 0 || point.x >= m_totalWidth) return;
  if (down) {
    SelectItem(item);
  } else {
    NotifyDoubleClick();
    Expand(item, controls::ETreeExpand::kToggle);
  }
}

// --- The window ---

CColumnTreeWnd::CColumnTreeWnd() = default;

CColumnTreeWnd::~CColumnTreeWnd() { DestroyControl(); }

bool CColumnTreeWnd::Create(uint32_t style, const platform::Rect& rect,
                            platform::WindowHandle parent, int32_t id) {
  return CreateControl(0, style | platform::kWsChild, rect, parent, id);
}

int32_t CColumnTreeWnd::ClientWidth() const {
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  return client.right - client.left;
}

void CColumnTreeWnd::OnCreate() {
  // The tree comes first because the header takes over its font. UpdateColumns has to be last: it
  // lays out the tree and the scroll bar and passes m_textInset on.
  m_tree.CreateControl(0, platform::kWsChild | platform::kWsVisible | platform::kWsTabStop,
                       {0, 0, 1, 1}, GetHandle(), kTreeId);
  // Created without kWsVisible, so the header stays hidden and serves as the store of the widths.
  m_header.CreateControl(0, platform::kWsChild, {0, 0, 1, 1}, GetHandle(), kHeaderId);
  m_header.SetFont(m_tree.GetFont(), false);
  m_scrollBar =
      platform::CreateWindowEx(0, u"ScrollBar", u"", platform::kWsChild | platform::kSbsHorz, 0, 0,
                               1, kScrollBarHeight, GetHandle(), 3, 0, nullptr);
  // The controls here are of the newer kind: columns after the first keep
  // their text 9 pixels from their left edge.
  m_textInset = 9;
  m_scrollPos = 0;
  UpdateColumns();
}

// Changes the header alone. m_widths and the tree's copy follow in UpdateColumns, which WindowProc
// runs when the header sends kHdnItemChanged.
void CColumnTreeWnd::SetColumnWidth(int32_t column, int32_t width) {
  m_header.SetItemWidth(column, width);
}

int32_t CColumnTreeWnd::GetColumnWidth(int32_t column) const {
  return m_header.GetItemWidth(column);
}

void CColumnTreeWnd::UpdateColumns() {
  // Header items beyond the sixteenth are neither drawn nor counted in the total width, since the
  // width arrays end there.
  m_columns = std::min(m_header.GetItemCount(), CColumnTreeCtrl::kMaxColumns);
  m_totalWidth = 0;
  // Clearing first leaves m_widths[0] at 0 when the header has no items, and m_firstWidth is read
  // from it below.
  m_widths.fill(0);
  for (int32_t c = 0; c < m_columns; ++c) {
    m_widths[static_cast<size_t>(c)] = m_header.GetItemWidth(c);
    m_totalWidth += m_widths[static_cast<size_t>(c)];
  }
  m_tree.m_firstWidth = m_widths[0];
  m_tree.m_totalWidth = m_totalWidth;
  m_tree.m_widths = m_widths;
  m_tree.m_columns = m_columns;
  m_tree.m_textInset = m_textInset;
  // The scroller goes first, because it brings m_scrollPos back into range and RepositionControls
  // places the tree by it.
  UpdateScroller();
  RepositionControls();
}

void CColumnTreeWnd::UpdateScroller() {
  const int32_t page = ClientWidth();
  // With a total of 400 and a page of 300, a position of 150 becomes 100. If the page is wider
  // than the total, the difference is negative and the position becomes 0, hence the outer max.
  m_scrollPos = std::max(std::min(m_scrollPos, m_totalWidth - page), 0);
  if (m_scrollBar == platform::kNoWindow) return;
  platform::ScrollInfo info;
  info.mask = platform::kSifRange | platform::kSifPage | platform::kSifPos;
  info.minimum = 0;
  info.maximum = m_totalWidth;
  info.page = static_cast<uint32_t>(std::max(page, 0));
  info.position = m_scrollPos;
  platform::SetScrollInfo(m_scrollBar, platform::kSbCtl, info, true);
}

void CColumnTreeWnd::RepositionControls() {
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  int32_t width = client.right - client.left;
  const bool scrolls = width < m_totalWidth;
  const int32_t height = client.bottom - client.top - (scrolls ? kScrollBarHeight : 0);
  int32_t offset = 0;
  if (scrolls) {
    offset = m_scrollPos;
    // The tree is widened by what it is moved left, so its right edge stays at the window's:
    // client width 300 and position 50 give x -50 and width 350.
    width += offset;
  }
  if (m_scrollBar != platform::kNoWindow) {
    platform::MoveWindow(m_scrollBar, 0, height, client.right, kScrollBarHeight, true);
    platform::ShowWindow(m_scrollBar, scrolls ? platform::kSwShow : platform::kSwHide);
  }
  platform::MoveWindow(m_tree.GetHandle(), -offset, 0, width, std::max(height, 0), true);
}

void CColumnTreeWnd::OnSize(int32_t, int32_t) {
  UpdateScroller();
  RepositionControls();
}

void CColumnTreeWnd::OnHScroll(int32_t code, int32_t position) {
  const int32_t page = ClientWidth();
  int32_t next = m_scrollPos;
  switch (code) {
    case platform::kSbLineUp:
      next -= kLineStep;
      break;
    case platform::kSbLineDown:
      next += kLineStep;
      break;
    case platform::kSbPageUp:
      next -= page;
      break;
    case platform::kSbPageDown:
      next += page;
      break;
    case platform::kSbThumbTrack:
      next = position;
      break;
    case platform::kSbTop:
      next = 0;
      break;
    case platform::kSbBottom:
      next = m_totalWidth - page;
      break;
    default:
      break;
  }
  // The handlers above may overshoot freely: total 400, page 300 and a line step from 90 give 105,
  // cut to 100 here. Codes without a case leave the position as it is and return below.
  next = std::max(std::min(next, m_totalWidth - page), 0);
  if (next == m_scrollPos) return;
  m_scrollPos = next;
  UpdateScroller();
  RepositionControls();
}

// Returns the widest text of the column in the item and its descendants. With expandedOnly the
// search stops at collapsed items, whose own text still counts; an item without that column counts
// as 0.
int32_t CColumnTreeWnd::GetItemTextWidth(controls::TreeItem item, int32_t column, int32_t depth,
                                         bool expandedOnly) const {
  std::u16string part;
  int32_t width = 0;
  if (ColumnText(m_tree.GetItemText(item), column, part)) width = TextWidth(m_tree, part);
  if (column == 0) {
    const bool linesAtRoot = (m_tree.GetTreeStyle() & controls::kTvsLinesAtRoot) != 0;
    // The first column also needs room for indent and image: indent 19, depth 1, lines at the root
    // and a slot of 18 add 19 × 2 + 18 = 56.
    width += m_tree.GetIndent() * (depth + (linesAtRoot ? 1 : 0)) + m_tree.GetImageSlotWidth();
  }
  if (expandedOnly && !m_tree.IsExpanded(item)) return width;
  for (controls::TreeItem child = m_tree.GetChildItem(item); child != 0;
       child = m_tree.GetNextSiblingItem(child)) {
    width = std::max(width, GetItemTextWidth(child, column, depth + 1, expandedOnly));
  }
  return width;
}

void CColumnTreeWnd::AutoSizeColumn(int32_t column, bool expandedOnly) {
  int32_t widest = 0;
  for (const controls::TreeItem root : m_tree.GetRootItems()) {
    widest = std::max(widest, GetItemTextWidth(root, column, 0, expandedOnly));
  }
  // The 20 extra pixels cover the insets used in painting; an empty tree leaves the column at 20.
  SetColumnWidth(column, widest + 20);
}

platform::LResult CColumnTreeWnd::WindowProc(uint32_t message, platform::WParam wParam,
                                             platform::LParam lParam) {
  if (message == platform::kWmHScroll) {
    // The message carries just 16 bits of position. While the thumb is dragged, the full value is
    // therefore asked from the scroll bar, and the short one remains as the fallback.
    int32_t position = static_cast<int32_t>(wParam >> 16);
    if ((wParam & 0xFFFF) == static_cast<platform::WParam>(platform::kSbThumbTrack) &&
        m_scrollBar != platform::kNoWindow) {
      platform::ScrollInfo info;
      info.mask = platform::kSifTrackPos;
      if (platform::GetScrollInfo(m_scrollBar, platform::kSbCtl, info))
        position = info.trackPosition;
    }
    OnHScroll(static_cast<int32_t>(wParam & 0xFFFF), position);
    return 0;
  }
  if (message == platform::kWmNotify && lParam != 0) {
    auto* header = reinterpret_cast<controls::NmHdr*>(lParam);
    if (header->idFrom == static_cast<uintptr_t>(kHeaderId)) {
      const auto* notification = reinterpret_cast<controls::NmHeader*>(lParam);
      if (header->code == controls::kHdnItemChanged) {
        UpdateColumns();
        // New widths need not change the tree window's size or place, so the repaint is requested
        // explicitly.
        m_tree.Invalidate();
      } else if (header->code == controls::kHdnDividerDblClick) {
        AutoSizeColumn(notification->item, true);
      }
      // The header's notifications end here and are not passed on to the parent.
      return 0;
    }
    if (header->idFrom == static_cast<uintptr_t>(kTreeId)) {
      // The tree's notifications go on as the window's own.
      return SendNotify(*header);
    }
  }
  return CControl::WindowProc(message, wParam, lParam);
}

}  // namespace sgctls
