#pragma once
// CTreeCtrl: a tree of text items, one row each, children indented under an
// expand button; and CHeaderCtrl: a row of column headings whose widths the
// user drags. Both keep their data themselves.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/image.h"
#include "sgctls/controls/control.h"

namespace sgctls::controls {

// An item of a tree: 0 is none.
using TreeItem = int32_t;

inline constexpr uint32_t kTvsHasButtons = 0x0001;
inline constexpr uint32_t kTvsLinesAtRoot = 0x0004;
inline constexpr uint32_t kTvsFullRowSelect = 0x1000;

// Hit-test answers.
inline constexpr uint32_t kTvhtNowhere = 0x0001;
inline constexpr uint32_t kTvhtOnItemIcon = 0x0002;
inline constexpr uint32_t kTvhtOnItemIndent = 0x0008;
inline constexpr uint32_t kTvhtOnItemButton = 0x0010;
inline constexpr uint32_t kTvhtOnItemRight = 0x0020;
inline constexpr uint32_t kTvhtOnItemLabel = 0x0004;

enum class ETreeExpand { kCollapse, kExpand, kToggle };

// WM_NOTIFY sent to the parent after the selection changed, by the user or
// by SelectItem; the record names the items before and after.
inline constexpr int32_t kTvnSelChanged = -451;
struct NmTreeView {
  NmHdr header;
  TreeItem oldItem = 0;
  TreeItem newItem = 0;
};

class CTreeCtrl : public CControl {
 public:
  explicit CTreeCtrl(uint32_t treeStyle = kTvsHasButtons | kTvsLinesAtRoot)
      : m_treeStyle(treeStyle) {}

  uint32_t GetTreeStyle() const { return m_treeStyle; }
  void SetTreeStyle(uint32_t style);
  TreeItem InsertItem(std::u16string_view text, TreeItem parent = 0);
  // The same, with a value the caller keeps with the item.
  TreeItem InsertItem(std::u16string_view text, TreeItem parent, intptr_t data);
  // 0 for an item that does not exist.
  intptr_t GetItemData(TreeItem item) const;
  bool SetItemData(TreeItem item, intptr_t data);
  void DeleteAllItems();
  std::u16string GetItemText(TreeItem item) const;
  bool SetItemText(TreeItem item, std::u16string_view text);
  // Takes the item and its children out of the tree; their handles stay
  // unique (a later item never reuses them) and answer as items of no tree.
  bool DeleteItem(TreeItem item);
  // Pictures of one size shown before the labels; every item shows one,
  // image 0 until SetItemImage gives another. An empty list shows none.
  void SetImageList(std::vector<platform::Image> images);
  // The width the pictures take before a label, 0 without pictures.
  int32_t GetImageSlotWidth() const;
  bool SetItemImage(TreeItem item, int32_t image);
  // -1 for an item that does not exist.
  int32_t GetItemImage(TreeItem item) const;
  TreeItem GetParentItem(TreeItem item) const;
  TreeItem GetChildItem(TreeItem item) const;
  TreeItem GetNextSiblingItem(TreeItem item) const;
  // The items at the top level, in order.
  std::vector<TreeItem> GetRootItems() const;
  bool Expand(TreeItem item, ETreeExpand how);
  bool IsExpanded(TreeItem item) const;
  // Tells the parent (kTvnSelChanged) when the selection changes.
  bool SelectItem(TreeItem item);
  TreeItem GetSelectedItem() const { return m_selected; }
  int32_t GetIndent() const { return 19; }
  int32_t GetItemHeight() const;
  // The items shown, top to bottom, with their depths.
  struct VisibleItem {
    TreeItem item;
    int32_t depth;
  };
  std::vector<VisibleItem> GetVisibleItems() const;
  // The first item shown, and the one shown after the item; 0 when none.
  TreeItem GetFirstVisibleItem() const;
  TreeItem GetNextVisibleItem(TreeItem item) const;
  // The whole row, or with textOnly the label (the first column's text
  // part); false for an item not shown.
  bool GetItemRect(TreeItem item, platform::Rect& rect, bool textOnly) const;
  TreeItem HitTest(platform::Point point, uint32_t& flags) const;
  // The window and window-text colours of the system until set.
  uint32_t GetBkColor() const { return m_hasBkColor ? m_bkColor : GetControlColor(kColorWindow); }
  uint32_t GetTextColor() const {
    return m_hasTextColor ? m_textColor : GetControlColor(kColorWindowText);
  }
  void SetBkColor(uint32_t color);
  void SetTextColor(uint32_t color);

 protected:
  // The label text of an item (all of it here).
  virtual std::u16string GetLabelText(TreeItem item) const { return GetItemText(item); }
  // After an item is drawn, with the colours it was drawn in.
  virtual void PostPaintItem(platform::DeviceContext& /*context*/, TreeItem /*item*/,
                             const platform::Rect& /*row*/, const platform::Rect& /*label*/,
                             uint32_t /*textColor*/, uint32_t /*textBkColor*/) {}
  // What a click or double click does by default.
  void DefaultMouse(uint32_t message, platform::Point point);
  // NM_DBLCLK to the parent.
  void NotifyDoubleClick();
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  bool OnKeyDown(int32_t key) override;
  void OnSetFocus() override { Invalidate(); }
  void OnKillFocus() override { Invalidate(); }

 private:
  struct Node {
    std::u16string text;
    TreeItem parent = 0;
    std::vector<TreeItem> children;
    bool expanded = false;
    intptr_t data = 0;
    int32_t image = 0;
  };
  bool Valid(TreeItem item) const {
    return item > 0 && static_cast<size_t>(item) <= m_nodes.size();
  }
  const std::vector<TreeItem>& ChildrenOf(TreeItem item) const;
  // Where an item of the depth starts (its picture, else its label).
  int32_t IndentLeft(int32_t depth) const;
  int32_t LabelLeft(int32_t depth) const;
  int32_t LabelWidth(TreeItem item) const;

  uint32_t m_treeStyle;
  std::vector<Node> m_nodes;
  std::vector<TreeItem> m_roots;
  TreeItem m_selected = 0;
  std::vector<platform::Image> m_images;
  uint32_t m_bkColor = 0;
  uint32_t m_textColor = 0;
  bool m_hasBkColor = false;
  bool m_hasTextColor = false;
};

// Header notifications (WM_NOTIFY), with the item.
inline constexpr int32_t kHdnItemChanged = -321;
inline constexpr int32_t kHdnDividerDblClick = -325;
struct NmHeader {
  NmHdr header;
  int32_t item = -1;
};

class CHeaderCtrl : public CControl {
 public:
  int32_t InsertItem(int32_t index, std::u16string_view text, int32_t width);
  int32_t GetItemCount() const { return static_cast<int32_t>(m_items.size()); }
  // -1 for an item that does not exist.
  int32_t GetItemWidth(int32_t index) const;
  // Reports kHdnItemChanged; false for an item that does not exist.
  bool SetItemWidth(int32_t index, int32_t width);

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;

 private:
  struct Item {
    std::u16string text;
    int32_t width;
  };
  // The item whose right edge lies within 3 pixels of x, or -1.
  int32_t DividerAt(int32_t x) const;
  void Notify(int32_t code, int32_t item);

  std::vector<Item> m_items;
  int32_t m_dragged = -1;
  int32_t m_dragStart = 0;
  int32_t m_widthAtStart = 0;
};

}  // namespace sgctls::controls
