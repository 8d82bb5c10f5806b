#pragma once
// CListView: a report list whose rows live outside the control: it knows
// only how many there are and asks for what it shows, row by row, through
// its notifications (LVN_GETDISPINFOW for each cell it draws, and only for
// the rows in view; LVN_ODCACHEHINT before drawing a new range;
// LVN_ODFINDITEMW for type-ahead). It keeps the selection and the focused
// row itself, draws a header with the column titles, and is driven by the
// keyboard (arrows, Page Up/Down, Home/End, Space, typed letters) and the
// mouse (click, Ctrl+click, double click, right click, wheel). It answers
// the list messages below, so that helpers working on any list (the first
// selected row, clearing the selection) work on it.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "sgctls/controls/control.h"

namespace sgctls::controls {

// Messages.
inline constexpr uint32_t kLvmGetItemCount = 0x1004;
inline constexpr uint32_t kLvmGetNextItem = 0x100C;
inline constexpr uint32_t kLvmGetItemRect = 0x100E;
inline constexpr uint32_t kLvmHitTest = 0x1012;
inline constexpr uint32_t kLvmEnsureVisible = 0x1013;
inline constexpr uint32_t kLvmGetTopIndex = 0x1027;
inline constexpr uint32_t kLvmGetCountPerPage = 0x1028;
inline constexpr uint32_t kLvmSetItemState = 0x102B;
inline constexpr uint32_t kLvmGetItemState = 0x102C;
inline constexpr uint32_t kLvmSetItemCount = 0x102F;
inline constexpr uint32_t kLvmSetExtendedListViewStyle = 0x1036;
inline constexpr uint32_t kLvmGetExtendedListViewStyle = 0x1037;
// The row the selection last moved to (-1 for none).
inline constexpr uint32_t kLvmGetSelectionMark = 0x1042;
// A cell's text (wParam the row, lParam an LvItem with the column in
// subItem and the caller's buffer); the text's length.
inline constexpr uint32_t kLvmGetItemTextW = 0x1073;

inline constexpr uint32_t kLvniFocused = 0x1;
inline constexpr uint32_t kLvniSelected = 0x2;
inline constexpr uint32_t kLvisFocused = 0x1;
inline constexpr uint32_t kLvisSelected = 0x2;
inline constexpr uint32_t kLvisStateImageMask = 0xF000;
inline constexpr uint32_t kLvsicfNoScroll = 0x2;
inline constexpr uint32_t kLvsExCheckBoxes = 0x4;
inline constexpr int32_t kLvirBounds = 0;
inline constexpr int32_t kLvirIcon = 1;
inline constexpr int32_t kLvirLabel = 2;

inline constexpr uint32_t kLvifText = 0x1;
inline constexpr uint32_t kLvifImage = 0x2;
inline constexpr uint32_t kLvifState = 0x8;
inline constexpr uint32_t kLvfiString = 0x2;
inline constexpr uint32_t kLvfiPartial = 0x8;
inline constexpr uint32_t kLvfiWrap = 0x20;

// Notification codes.
inline constexpr int32_t kLvnItemChanged = -101;
inline constexpr int32_t kLvnOdCacheHint = -113;
inline constexpr int32_t kLvnItemActivate = -114;
inline constexpr int32_t kLvnGetDispInfoW = -177;
inline constexpr int32_t kLvnOdFindItemW = -179;
// A click on a column's header item (NmColumnClick).
inline constexpr int32_t kHdnItemClickW = -322;
// Return pressed in the list.
inline constexpr int32_t kNmReturn = -4;

// A cell: what is asked (mask, row, column) and what is answered (text
// into the caller's buffer of textMax units including the terminator,
// image, state).
struct LvItem {
  uint32_t mask = 0;
  int32_t item = 0;
  int32_t subItem = 0;
  uint32_t state = 0;
  uint32_t stateMask = 0;
  char16_t* text = nullptr;
  int32_t textMax = 0;
  int32_t image = 0;
  platform::LParam lParam = 0;
};

struct LvFindInfo {
  uint32_t flags = 0;
  const char16_t* text = nullptr;  // NUL-terminated
  platform::LParam lParam = 0;
  platform::Point point;
  uint32_t direction = 0;
};

struct NmLvDispInfo {
  NmHdr hdr;
  LvItem item;
};
struct NmLvCacheHint {
  NmHdr hdr;
  int32_t from = 0;
  int32_t to = 0;
};
struct NmLvFindItem {
  NmHdr hdr;
  int32_t start = 0;
  LvFindInfo findInfo;
};
// LVN_ITEMCHANGED, NM_CLICK, NM_DBLCLK, NM_RCLICK.
struct NmItemActivate {
  NmHdr hdr;
  int32_t item = -1;
  int32_t subItem = 0;
  uint32_t newState = 0;
  uint32_t oldState = 0;
  uint32_t changed = 0;
  platform::Point action;
  platform::LParam lParam = 0;
  uint32_t keyFlags = 0;
};
struct LvHitTestInfo {
  platform::Point point;
  uint32_t flags = 0;
  int32_t item = -1;
  int32_t subItem = 0;
};

struct NmColumnClick {
  NmHdr hdr;
  int32_t item = -1;  // the column
};

// Copies text into a cell's buffer, cut to fit with its terminator.
void CopyCellText(LvItem& item, std::u16string_view text);

class CListView : public CControl {
 public:
  // The whole list view (header, rows) in a child window.
  bool Create(uint32_t style, const platform::Rect& rect, platform::WindowHandle parent,
              int32_t id);

  int32_t InsertColumn(int32_t index, std::u16string title, int32_t width);
  // False for a column that does not exist.
  bool DeleteColumn(int32_t index);
  int32_t GetColumnCount() const { return static_cast<int32_t>(m_columns.size()); }
  // 0 for a column that does not exist.
  int32_t GetColumnWidth(int32_t column) const;
  // Empty for a column that does not exist.
  std::u16string GetColumnTitle(int32_t column) const;
  bool SetColumnWidth(int32_t column, int32_t width);
  // Right-aligns the column's header title and cells.
  void SetColumnRightAligned(int32_t column, bool right);
  // The header shows an arrow beside the title of that column (up when
  // ascending); -1 shows none.
  void SetSortArrow(int32_t column, bool ascending);
  int32_t GetSortArrowColumn() const { return m_sortColumn; }
  // Small pictures drawn left of column 0's text, by the image index the
  // row's cell gives (LVIF_IMAGE); none: the rows show no picture.
  void SetSmallImages(std::vector<platform::Image> images);
  bool IsSortArrowAscending() const { return m_sortAscending; }

  void SetItemCount(int32_t count, uint32_t flags = 0);
  int32_t GetItemCount() const { return m_count; }
  int32_t GetNextItem(int32_t start, uint32_t flags) const;
  bool SetItemState(int32_t row, uint32_t state, uint32_t mask);
  uint32_t GetItemState(int32_t row, uint32_t mask) const;
  int32_t GetTopIndex() const { return m_top; }
  // Rows that fit wholly below the header (at least 1).
  int32_t GetCountPerPage() const;
  bool EnsureVisible(int32_t row, bool partialOk);
  // In client coordinates; false for a row outside the list.
  bool GetItemRect(int32_t row, platform::Rect& rect, int32_t code) const;
  // The row under a client point, -1 for none (header, empty space).
  int32_t HitTest(platform::Point point) const;
  uint32_t GetExtendedStyle() const { return m_extendedStyle; }
  void SetExtendedStyle(uint32_t style);
  int32_t GetRowHeight() const;
  int32_t GetHeaderHeight() const;
  // How many cells were asked for since the list was made.
  int64_t GetCellRequests() const { return m_cellRequests; }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  bool OnKeyDown(int32_t key) override;
  bool OnChar(char16_t unit) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  // The parent hears of the focus coming and going (kNmSetFocus,
  // kNmKillFocus).
  void OnSetFocus() override;
  void OnKillFocus() override;
  // A right click's menu; the default does nothing.
  virtual void OnContextMenu(platform::WindowHandle /*window*/, platform::Point /*screen*/) {}
  // Asks for a cell (overridden to add what the list itself keeps).
  virtual void GetCell(LvItem& item);

  // Moves the focus (and the selection, unless toggling) to the row.
  void MoveFocusTo(int32_t row, bool extend);
  // Scrolls so the row becomes the top row (as far as the list allows).
  void ScrollTo(int32_t top);

 private:
  struct Column {
    std::u16string title;
    int32_t width = 0;
    bool right = false;
  };
  void ChangeState(int32_t row, uint32_t state, uint32_t mask);
  void NotifyItem(int32_t code, int32_t row, platform::Point point);

  std::vector<Column> m_columns;
  int32_t m_count = 0;
  int32_t m_top = 0;
  int32_t m_focus = -1;
  std::set<int32_t> m_selected;
  uint32_t m_extendedStyle = 0;
  int32_t m_hintFrom = -1;
  int32_t m_hintTo = -1;
  int64_t m_cellRequests = 0;
  std::u16string m_typed;
  uint32_t m_typedAt = 0;
  int32_t m_sortColumn = -1;
  bool m_sortAscending = false;
  std::vector<platform::Image> m_images;
};

}  // namespace sgctls::controls
