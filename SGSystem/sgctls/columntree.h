#pragma once
// CColumnTreeWnd: a window holding a tree whose items show several columns.
// An item's text holds the column texts separated by tab characters; the
// first column is the tree's label, the others are drawn right-aligned in
// their columns. The widths live in a header control the window keeps
// hidden (the owner sets and reads them through the window). When the
// columns are wider than the window, a scroll bar at the bottom moves the
// tree sideways.

#include <array>
#include <cstdint>
#include <string>

#include "sgctls/controls/treectrl.h"

namespace sgctls {

class CColumnTreeWnd;

// The tree of a column tree: draws the further columns of each item after
// the item, and limits clicks to the first column's text.
class CColumnTreeCtrl : public controls::CTreeCtrl {
 public:
  static constexpr int32_t kMaxColumns = 16;

 protected:
  std::u16string GetLabelText(controls::TreeItem item) const override;
  void PostPaintItem(platform::DeviceContext& context, controls::TreeItem item,
                     const platform::Rect& row, const platform::Rect& label, uint32_t textColor,
                     uint32_t textBkColor) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;

 private:
  friend class CColumnTreeWnd;
  int32_t FirstTextWidth(controls::TreeItem item) const;

  int32_t m_firstWidth = 0;
  int32_t m_totalWidth = 0;
  // Copied from the window with the columns.
  std::array<int32_t, kMaxColumns> m_widths{};
  int32_t m_columns = 0;
  int32_t m_textInset = 9;
};

class CColumnTreeWnd : public controls::CControl {
 public:
  static constexpr int32_t kHeaderId = 1;
  static constexpr int32_t kTreeId = 2;

  CColumnTreeWnd();
  ~CColumnTreeWnd() override;
  bool Create(uint32_t style, const platform::Rect& rect, platform::WindowHandle parent,
              int32_t id);

  CColumnTreeCtrl& GetTreeCtrl() { return m_tree; }
  controls::CHeaderCtrl& GetHeaderCtrl() { return m_header; }
  void SetColumnWidth(int32_t column, int32_t width);
  int32_t GetColumnWidth(int32_t column) const;
  void UpdateColumns();
  void AutoSizeColumn(int32_t column, bool expandedOnly);
  int32_t GetItemTextWidth(controls::TreeItem item, int32_t column, int32_t depth,
                           bool expandedOnly) const;
  int32_t GetTotalWidth() const { return m_totalWidth; }
  int32_t GetScrollPos() const { return m_scrollPos; }
  platform::WindowHandle GetScrollBar() const { return m_scrollBar; }

 protected:
  void OnCreate() override;
  void OnSize(int32_t width, int32_t height) override;
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  void UpdateScroller();
  void RepositionControls();
  void OnHScroll(int32_t code, int32_t position);
  int32_t ClientWidth() const;

  CColumnTreeCtrl m_tree;
  controls::CHeaderCtrl m_header;
  platform::WindowHandle m_scrollBar = platform::kNoWindow;
  int32_t m_totalWidth = 0;
  int32_t m_scrollPos = 0;
  std::array<int32_t, CColumnTreeCtrl::kMaxColumns> m_widths{};
  int32_t m_columns = 0;
  int32_t m_textInset = 9;
};

}  // namespace sgctls
