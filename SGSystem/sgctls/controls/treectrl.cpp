/*
 * Holds a tree of labelled items and draws its open part as rows of equal height, and below it a
 * header strip with draggable column widths. A TreeItem is a position in m_nodes plus one, and 0
 * stands for no item or the root level; nodes refer to each other by these numbers. Painting, hit
 * testing and the keyboard all take their rows from GetVisibleItems and their columns from
 * IndentLeft and LabelLeft, so what is drawn and what is clicked agree. The header keeps only
 * widths, from which painting and divider search add up the positions.
 */
#include "sgctls/controls/treectrl.h"

#include <algorithm>

#include "platform/graphics/devicecontext.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls::controls {

void CTreeCtrl::SetTreeStyle(uint32_t style) {
  m_treeStyle = style;
  Invalidate();
}

// Appends the item as the last child of parent, or as the last root for 0, and returns 0 for a
// parent that is not valid. A new item starts collapsed.
TreeItem CTreeCtrl::InsertItem(std::u16string_view text, TreeItem parent) {
  if (parent != 0 && !Valid(parent)) return 0;
  m_nodes.push_back({std::u16string(text), parent, {}, false, 0, 0});
  // The number is the new size, so the third item is 3 and lies at m_nodes[2]. The parent is
  // looked up only after push_back, which may move the nodes and would leave an earlier reference
  // dangling.
  const TreeItem item = static_cast<TreeItem>(m_nodes.size());
  (parent == 0 ? m_roots : m_nodes[static_cast<size_t>(parent - 1)].children).push_back(item);
  Invalidate();
  return item;
}

TreeItem CTreeCtrl::InsertItem(std::u16string_view text, TreeItem parent, intptr_t data) {
  const TreeItem item = InsertItem(text, parent);
  if (item != 0) m_nodes[static_cast<size_t>(item - 1)].data = data;
  return item;
}

intptr_t CTreeCtrl::GetItemData(TreeItem item) const {
  return Valid(item) ? m_nodes[static_cast<size_t>(item - 1)].data : 0;
}

bool CTreeCtrl::SetItemData(TreeItem item, intptr_t data) {
  if (!Valid(item)) return false;
  m_nodes[static_cast<size_t>(item - 1)].data = data;
  return true;
}

// Roots need no open parent, so the first root is the first row.
TreeItem CTreeCtrl::GetFirstVisibleItem() const { return m_roots.empty() ? 0 : m_roots.front(); }

// Next in row order, which may be a child, a sibling or an item further up the tree. Gives 0 for
// the last row and for an item inside a closed branch, which has no row.
TreeItem CTreeCtrl::GetNextVisibleItem(TreeItem item) const {
  if (!Valid(item)) return 0;
  const std::vector<VisibleItem> shown = GetVisibleItems();
  const auto at = std::find_if(shown.begin(), shown.end(),
                               [item](const VisibleItem& each) { return each.item == item; });
  return at == shown.end() || at + 1 == shown.end() ? 0 : (at + 1)->item;
}

// Numbering starts again at 1 after this, so item numbers kept from before must not be used: they
// may come to name new items. The selection is cleared without a notification.
void CTreeCtrl::DeleteAllItems() {
  m_nodes.clear();
  m_roots.clear();
  m_selected = 0;
  Invalidate();
}

std::u16string CTreeCtrl::GetItemText(TreeItem item) const {
  return Valid(item) ? m_nodes[static_cast<size_t>(item - 1)].text : std::u16string();
}

bool CTreeCtrl::SetItemText(TreeItem item, std::u16string_view text) {
  if (!Valid(item)) return false;
  m_nodes[static_cast<size_t>(item - 1)].text = std::u16string(text);
  Invalidate();
  return true;
}

// Unlinks the item from its parent's list but leaves its node in m_nodes, because erasing it would
// shift the numbers of the items after it. The branch below disappears with it, as rows are
// reached only through the lists of children. A second call for the same item finds no link and
// returns false.
bool CTreeCtrl::DeleteItem(TreeItem item) {
  if (!Valid(item)) return false;
  Node& node = m_nodes[static_cast<size_t>(item - 1)];
  std::vector<TreeItem>& siblings =
      node.parent == 0 ? m_roots : m_nodes[static_cast<size_t>(node.parent - 1)].children;
  const auto found = std::find(siblings.begin(), siblings.end(), item);
  if (found == siblings.end()) return false;
  siblings.erase(found);
  // Climbs from the selection to its root: when the deleted item is the selection or one of its
  // ancestors, the selection would lie in the removed branch and is cleared.
  for (TreeItem at = m_selected; at != 0; at = GetParentItem(at)) {
    if (at == item) {
      m_selected = 0;
      break;
    }
  }
  Invalidate();
  return true;
}

void CTreeCtrl::SetBkColor(uint32_t color) {
  m_bkColor = color;
  // A flag of its own marks the colour as set, since 0 is a colour too (black).
  m_hasBkColor = true;
  Invalidate();
}

void CTreeCtrl::SetTextColor(uint32_t color) {
  m_textColor = color;
  m_hasTextColor = true;
  Invalidate();
}

void CTreeCtrl::SetImageList(std::vector<platform::Image> images) {
  m_images = std::move(images);
  Invalidate();
}

int32_t CTreeCtrl::GetImageSlotWidth() const {
  // The picture and a gap of 3 before the label.
  return m_images.empty() ? 0 : static_cast<int32_t>(m_images.front().width) + 3;
}

bool CTreeCtrl::SetItemImage(TreeItem item, int32_t image) {
  if (!Valid(item)) return false;
  // The number is stored unchecked; OnPaint draws no picture for one outside the image list, and
  // the label keeps its place.
  m_nodes[static_cast<size_t>(item - 1)].image = image;
  Invalidate();
  return true;
}

int32_t CTreeCtrl::GetItemImage(TreeItem item) const {
  return Valid(item) ? m_nodes[static_cast<size_t>(item - 1)].image : -1;
}

// Gives 0 for a root as well as for an item that is not valid, which ends the loops that climb the
// tree.
TreeItem CTreeCtrl::GetParentItem(TreeItem item) const {
  return Valid(item) ? m_nodes[static_cast<size_t>(item - 1)].parent : 0;
}

// Takes 0 for the roots or a valid item; it does not check, so callers must. The reference may
// dangle once an item is inserted, as m_nodes can move.
const std::vector<TreeItem>& CTreeCtrl::ChildrenOf(TreeItem item) const {
  return item == 0 ? m_roots : m_nodes[static_cast<size_t>(item - 1)].children;
}

TreeItem CTreeCtrl::GetChildItem(TreeItem item) const {
  if (item != 0 && !Valid(item)) return 0;
  const std::vector<TreeItem>& children = ChildrenOf(item);
  return children.empty() ? 0 : children.front();
}

TreeItem CTreeCtrl::GetNextSiblingItem(TreeItem item) const {
  if (!Valid(item)) return 0;
  // A root has parent 0, for which ChildrenOf gives the root list, so roots need no case of their
  // own.
  const std::vector<TreeItem>& siblings = ChildrenOf(GetParentItem(item));
  const auto at = std::find(siblings.begin(), siblings.end(), item);
  return at == siblings.end() || at + 1 == siblings.end() ? 0 : *(at + 1);
}

std::vector<TreeItem> CTreeCtrl::GetRootItems() const { return m_roots; }

bool CTreeCtrl::Expand(TreeItem item, ETreeExpand how) {
  if (!Valid(item)) return false;
  Node& node = m_nodes[static_cast<size_t>(item - 1)];
  // Toggle turns the state round; otherwise only kExpand opens and any other value closes. An item
  // without children keeps the state too, and it takes effect once children are added.
  node.expanded = how == ETreeExpand::kToggle ? !node.expanded : how == ETreeExpand::kExpand;
  if (!node.expanded && m_selected != 0) {
    // A selection inside the closed branch moves up to it.
    for (TreeItem up = GetParentItem(m_selected); up != 0; up = GetParentItem(up)) {
      // Set directly and not through SelectItem, so this move sends no kTvnSelChanged.
      if (up == item) m_selected = item;
    }
  }
  Invalidate();
  return true;
}

bool CTreeCtrl::IsExpanded(TreeItem item) const {
  return Valid(item) && m_nodes[static_cast<size_t>(item - 1)].expanded;
}

// Item 0 clears the selection. The owner is told only when the selection changes and a window
// exists.
bool CTreeCtrl::SelectItem(TreeItem item) {
  if (item != 0 && !Valid(item)) return false;
  const TreeItem previous = m_selected;
  // Stored before the notification, so an owner that reads the selection in its handler finds the
  // new item.
  m_selected = item;
  Invalidate();
  if (previous != item && GetHandle() != platform::kNoWindow) {
    NmTreeView changed;
    changed.header.code = kTvnSelChanged;
    changed.oldItem = previous;
    changed.newItem = item;
    SendNotify(changed.header);
  }
  return true;
}

int32_t CTreeCtrl::GetItemHeight() const {
  platform::DeviceContext measure(1, 1);
  measure.SelectFont(GetFont());
  platform::TextMetric metrics;
  measure.GetTextMetrics(metrics);
  // At least 16 pixels: a font 13 high gives 15 and so 16, one 20 high gives 22.
  return std::max(16, metrics.height + 2);
}

// Lists the rows from top to bottom with their depths, going below an item only when it is
// expanded. The place in the result is the row number used for painting and hit testing.
std::vector<CTreeCtrl::VisibleItem> CTreeCtrl::GetVisibleItems() const {
  std::vector<VisibleItem> shown;
  // Depth-first, an explicit stack of (item, depth) in reverse order.
  std::vector<VisibleItem> pending;
  // Pushed last to first so that the first is popped first. With roots A and D, and A open over B
  // and C, the stack holds D, A, then D, C, B, and the rows come out as A, B, C, D.
  for (auto root = m_roots.rbegin(); root != m_roots.rend(); ++root) pending.push_back({*root, 0});
  while (!pending.empty()) {
    const VisibleItem next = pending.back();
    pending.pop_back();
    shown.push_back(next);
    const Node& node = m_nodes[static_cast<size_t>(next.item - 1)];
    if (!node.expanded) continue;
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
      pending.push_back({*child, next.depth + 1});
    }
  }
  return shown;
}

// Left edge of the picture slot. With an indent of 16, depth 1 starts at 16, or at 32 when
// kTvsLinesAtRoot gives the roots a button column too.
int32_t CTreeCtrl::IndentLeft(int32_t depth) const {
  return GetIndent() * (depth + ((m_treeStyle & kTvsLinesAtRoot) != 0 ? 1 : 0));
}

int32_t CTreeCtrl::LabelLeft(int32_t depth) const {
  return IndentLeft(depth) + GetImageSlotWidth();
}

int32_t CTreeCtrl::LabelWidth(TreeItem item) const {
  platform::DeviceContext measure(1, 1);
  measure.SelectFont(GetFont());
  int32_t width = 0, height = 0;
  const std::u16string label = GetLabelText(item);
  // An empty label is measured as one space, so that it keeps some width to click and to
  // highlight. The 6 extra pixels cover the inset of 2 on each side that OnPaint leaves, with 2 to
  // spare.
  measure.GetTextExtentPoint(label.empty() ? u" " : label, width, height);
  return width + 6;
}

// Finds the item's row and gives the whole row or, with textOnly, just the label, in client
// coordinates. For an item inside a closed branch it returns false and leaves rect as it was.
bool CTreeCtrl::GetItemRect(TreeItem item, platform::Rect& rect, bool textOnly) const {
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  const int32_t height = GetItemHeight();
  const std::vector<VisibleItem> shown = GetVisibleItems();
  for (size_t row = 0; row < shown.size(); ++row) {
    if (shown[row].item != item) continue;
    const int32_t top = static_cast<int32_t>(row) * height;
    rect = {0, top, client.right, top + height};
    if (textOnly) {
      const int32_t left = LabelLeft(shown[row].depth);
      rect = {left, top, left + LabelWidth(item), top + height};
    }
    return true;
  }
  return false;
}

TreeItem CTreeCtrl::HitTest(platform::Point point, uint32_t& flags) const {
  flags = kTvhtNowhere;
  // Tested before the division, which rounds towards zero: with rows of 16, a y of -5 would
  // otherwise count as row 0.
  if (point.y < 0) return 0;
  const std::vector<VisibleItem> shown = GetVisibleItems();
  const size_t row = static_cast<size_t>(point.y / GetItemHeight());
  if (row >= shown.size()) return 0;
  // The tests below run from right to left, so each needs only its left bound. The button takes
  // the one indent step before the picture slot, the column in which OnPaint centres it, and only
  // for items with children.
  const int32_t indentLeft = IndentLeft(shown[row].depth);
  const int32_t left = LabelLeft(shown[row].depth);
  const TreeItem item = shown[row].item;
  if (point.x >= left + LabelWidth(item)) {
    flags = kTvhtOnItemRight;
  } else if (point.x >= left) {
    flags = kTvhtOnItemLabel;
  } else if (point.x >= indentLeft) {
    flags = kTvhtOnItemIcon;
  } else if (point.x >= indentLeft - GetIndent() && (m_treeStyle & kTvsHasButtons) != 0 &&
             !ChildrenOf(item).empty()) {
    flags = kTvhtOnItemButton;
  } else {
    flags = kTvhtOnItemIndent;
  }
  return item;
}

void CTreeCtrl::DefaultMouse(uint32_t message, platform::Point point) {
  uint32_t flags = 0;
  const TreeItem item = HitTest(point, flags);
  const bool down = message == platform::kWmLButtonDown;
  // Comes before the item test, so a click on the empty area also takes the focus.
  if (down) platform::SetFocus(GetHandle());
  if (item == 0) return;
  // Only a single press toggles here; a double click on the button falls through and does nothing.
  if (flags == kTvhtOnItemButton && down) {
    Expand(item, ETreeExpand::kToggle);
  } else if (flags == kTvhtOnItemLabel || flags == kTvhtOnItemIcon ||
             ((m_treeStyle & kTvsFullRowSelect) != 0 && flags == kTvhtOnItemRight)) {
    if (down) {
      SelectItem(item);
    } else if (message == platform::kWmLButtonDblClk) {
      // The item is selected before the notification, so the owner can read from the selection
      // which item was double-clicked. Expand comes last and checks the item again, as the owner's
      // handler may have changed the tree.
      SelectItem(item);
      NotifyDoubleClick();
      Expand(item, ETreeExpand::kToggle);
    }
  }
}

void CTreeCtrl::NotifyDoubleClick() {
  NmHdr header;
  header.code = kNmDblClk;
  SendNotify(header);
}

void CTreeCtrl::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  if (message == platform::kWmLButtonDown || message == platform::kWmLButtonDblClk) {
    DefaultMouse(message, point);
  } else if (message == platform::kWmRButtonUp) {
    // The right button's release asks for a context menu at its point, as
    // the list view's does; unanswered, the request goes on to the parent.
    platform::Point screen = point;
    platform::ClientToScreen(GetHandle(), screen);
    platform::SendMessage(GetHandle(), platform::kWmContextMenu,
                          static_cast<platform::WParam>(GetHandle()), LParamFromPoint(screen));
  }
}

bool CTreeCtrl::OnKeyDown(int32_t key) {
  // The arrows move by visible rows. With no row selected, up and down both choose the first one;
  // at either end the selection stays, and SelectItem then sends nothing. Left and right count as
  // handled even with no selection.
  const std::vector<VisibleItem> shown = GetVisibleItems();
  if (shown.empty()) return false;
  auto at = std::find_if(shown.begin(), shown.end(),
                         [&](const VisibleItem& entry) { return entry.item == m_selected; });
  switch (key) {
    case kVkUp:
      SelectItem(at == shown.end() || at == shown.begin() ? shown.front().item : (at - 1)->item);
      return true;
    case kVkDown:
      SelectItem(at == shown.end()       ? shown.front().item
                 : at + 1 == shown.end() ? at->item
                                         : (at + 1)->item);
      return true;
    case kVkLeft:
      if (m_selected != 0) Expand(m_selected, ETreeExpand::kCollapse);
      return true;
    case kVkRight:
      if (m_selected != 0) Expand(m_selected, ETreeExpand::kExpand);
      return true;
    default:
      return false;
  }
}

void CTreeCtrl::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  FillSolid(context, client, GetBkColor());
  context.SelectFont(GetFont());
  const int32_t height = GetItemHeight();
  const std::vector<VisibleItem> shown = GetVisibleItems();
  const bool focused = platform::GetFocus() == GetHandle();
  for (size_t row = 0; row < shown.size(); ++row) {
    const int32_t top = static_cast<int32_t>(row) * height;
    // Rows have equal height and run downwards, so nothing after the first row below the window
    // can show.
    if (top >= client.bottom) break;
    const TreeItem item = shown[row].item;
    const platform::Rect rowRect{0, top, client.right, top + height};
    const int32_t indentLeft = IndentLeft(shown[row].depth);
    const int32_t left = LabelLeft(shown[row].depth);
    const platform::Rect label{left, top, left + LabelWidth(item), top + height};
    // Without kTvsLinesAtRoot a root has no column for a button: its picture slot starts at 0 and
    // the box would lie left of the window.
    if ((m_treeStyle & kTvsHasButtons) != 0 && !ChildrenOf(item).empty() &&
        (shown[row].depth > 0 || (m_treeStyle & kTvsLinesAtRoot) != 0)) {
      const int32_t cx = indentLeft - GetIndent() / 2;
      const int32_t cy = top + height / 2;
      // The right and bottom edges are exclusive, so the box is 9 by 9 pixels around (cx, cy). The
      // bar of 5 pixels is the minus of an open item; a closed one gets the upright bar as well,
      // which makes it a plus.
      const platform::Rect box{cx - 4, cy - 4, cx + 5, cy + 5};
      FrameRect(context, box, GetControlColor(kColorBtnShadow));
      FillSolid(context, {cx - 2, cy, cx + 3, cy + 1}, GetTextColor());
      if (!IsExpanded(item)) {
        FillSolid(context, {cx, cy - 2, cx + 1, cy + 3}, GetTextColor());
      }
    }
    const int32_t image = m_nodes[static_cast<size_t>(item - 1)].image;
    if (image >= 0 && static_cast<size_t>(image) < m_images.size()) {
      const platform::Image& picture = m_images[static_cast<size_t>(image)];
      platform::DrawIconEx(
          context, indentLeft, top + (height - static_cast<int32_t>(picture.height)) / 2, picture,
          static_cast<int32_t>(picture.width), static_cast<int32_t>(picture.height));
    }
    const bool selected = item == m_selected;
    const uint32_t textColor =
        selected && focused ? GetControlColor(kColorHighlightText) : GetTextColor();
    // The selection has the highlight colours only while the control has the focus, and a
    // button-face ground with normal text otherwise, so it stays visible in both cases.
    const uint32_t textBk = selected && focused ? GetControlColor(kColorHighlight)
                            : selected          ? GetControlColor(kColorBtnFace)
                                                : GetBkColor();
    if (selected) FillSolid(context, label, textBk);
    DrawTextLine(context, {label.left + 2, label.top, label.right - 2, label.bottom},
                 GetLabelText(item), textColor, ETextAlign::kLeft, false);
    // Called last for each row, so what it draws lies over the finished row; it gets the colours
    // the label was drawn with.
    PostPaintItem(context, item, rowRect, label, textColor, textBk);
  }
}

// --- The header ---

int32_t CHeaderCtrl::InsertItem(int32_t index, std::u16string_view text, int32_t width) {
  // Clamped, so with three columns -1 becomes 0 and 10 becomes 3, which appends. The caller gets
  // the position really used.
  index = std::clamp(index, 0, GetItemCount());
  m_items.insert(m_items.begin() + index, Item{std::u16string(text), std::max(width, 0)});
  Invalidate();
  return index;
}

int32_t CHeaderCtrl::GetItemWidth(int32_t index) const {
  return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].width : -1;
}

// Negative widths become 0. The width is stored before kHdnItemChanged is sent, so the owner reads
// the new value; during a drag this happens at each mouse move.
bool CHeaderCtrl::SetItemWidth(int32_t index, int32_t width) {
  if (index < 0 || index >= GetItemCount()) return false;
  m_items[static_cast<size_t>(index)].width = std::max(width, 0);
  Invalidate();
  Notify(kHdnItemChanged, index);
  return true;
}

void CHeaderCtrl::Notify(int32_t code, int32_t item) {
  NmHeader notification;
  notification.header.code = code;
  notification.item = item;
  SendNotify(notification.header);
}

// Gives the column whose right edge lies within 3 pixels of x, or -1.
int32_t CHeaderCtrl::DividerAt(int32_t x) const {
  int32_t right = 0;
  int32_t found = -1;
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    right += m_items[static_cast<size_t>(i)].width;
    // The last match wins, so that a column of width 0 can be pulled open again: with widths 50, 0
    // and 70, an x of 50 matches columns 0 and 1 and gives 1.
    if (x >= right - 3 && x <= right + 3) found = i;
  }
  return found;
}

void CHeaderCtrl::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  switch (message) {
    case platform::kWmLButtonDown:
      m_dragged = DividerAt(point.x);
      if (m_dragged >= 0) {
        m_dragStart = point.x;
        m_widthAtStart = GetItemWidth(m_dragged);
        // With the capture, moves and the release arrive even when the pointer leaves the narrow
        // header.
        platform::SetCapture(GetHandle());
      }
      break;
    case platform::kWmMouseMove:
      // Reckoned from the width and point at the press, not from the last move, so a width held at
      // 0 does not shift the divider against the pointer. A column 100 wide, pressed at 98 and now
      // at 130, becomes 132.
      if (m_dragged >= 0) SetItemWidth(m_dragged, m_widthAtStart + point.x - m_dragStart);
      break;
    case platform::kWmLButtonUp:
      // Released only while this window still holds the capture, so that another window's is not
      // taken away.
      if (m_dragged >= 0 && platform::GetCapture() == GetHandle()) platform::ReleaseCapture();
      m_dragged = -1;
      break;
    case platform::kWmLButtonDblClk: {
      const int32_t divider = DividerAt(point.x);
      if (divider >= 0) Notify(kHdnDividerDblClick, divider);
      break;
    }
    default:
      break;
  }
}

void CHeaderCtrl::OnPaint(platform::DeviceContext& context, const platform::Rect& client) {
  FillSolid(context, client, GetControlColor(kColorBtnFace));
  context.SelectFont(GetFont());
  int32_t left = 0;
  for (const Item& item : m_items) {
    // Columns follow one another from 0, the same sums DividerAt uses, so the drawn edges are the
    // ones that can be grabbed.
    const platform::Rect rect{left, 0, left + item.width, client.bottom};
    DrawEdge(context, rect, false);
    DrawTextLine(context, {rect.left + 4, rect.top, rect.right - 4, rect.bottom}, item.text,
                 GetControlColor(kColorBtnText), ETextAlign::kLeft, true);
    left += item.width;
  }
}

}  // namespace sgctls::controls
