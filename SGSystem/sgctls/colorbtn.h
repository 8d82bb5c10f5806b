#pragma once
// CSGColorBtn: a push button that shows one of the twenty stock colours and,
// when clicked, drops a grid of them (CSGColorBtnDlg) under itself. After a
// pick the parent receives kColorBtnChanged (wParam the button's id, lParam
// its window); a cancelled pop-up sends nothing.

#include <cstdint>

#include "platform/graphics/geometry.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/simplecontrols.h"
#include "sggui/rect.h"

namespace sgctls {

inline constexpr uint32_t kColorBtnChanged = platform::kWmUser + 100;

class CSGColorBtn;

// The pop-up grid: 4 cells a row, 20 (or 16) cells numbered row by row from
// kFirstCell, cell n showing stock colour n. It runs modally and closes on
// a pick (IDOK) or a click outside it, Esc (IDCANCEL).
class CSGColorBtnDlg : public controls::CControl {
 public:
  static constexpr int32_t kFirstCell = 5100;

  CSGColorBtnDlg(bool twentyColors, int32_t colorIndex);
  ~CSGColorBtnDlg() override;

  void SetOwner(CSGColorBtn* owner) { m_owner = owner; }
  void SetColorIndex(int32_t index) { m_colorIndex = index; }
  int32_t GetColorIndex() const { return m_colorIndex; }
  // controls::kIdOk when a colour was picked, controls::kIdCancel otherwise.
  int32_t DoModal(platform::WindowHandle parent);

  int32_t GetLastCell() const { return m_lastCell; }
  int32_t GetHotCell() const { return m_hotCell; }
  // The hot cell after the key (Left, Right, Up, Down), wrapping.
  int32_t CellAfterKey(int32_t cell, int32_t key) const;
  // The cell's rectangle in the pop-up's client coordinates.
  platform::Rect GetCellRect(int32_t cell) const;
  platform::Point GetSize() const;
  // Where the pop-up's top left corner goes for a button's window rectangle
  // and the work area of its monitor.
  static platform::Point Place(const platform::Rect& button, platform::Point size,
                               const sggui::CRect& workArea);

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;

 private:
  int32_t CellAt(platform::Point point) const;
  void SetHot(int32_t cell);
  void Close(int32_t result);
  void Pick(int32_t cell);
  void Key(int32_t key);

  CSGColorBtn* m_owner = nullptr;
  int32_t m_colorIndex;
  int32_t m_firstCell = kFirstCell;
  int32_t m_lastCell;
  int32_t m_selectedCell = kFirstCell;
  int32_t m_hotCell = kFirstCell;
  int32_t m_result = 0;
  bool m_running = false;
};

class CSGColorBtn : public controls::CButton {
 public:
  explicit CSGColorBtn(bool twentyColors = true);
  ~CSGColorBtn() override;

  bool Create(platform::WindowHandle parent, int32_t id, const platform::Rect& rect);
  // An index outside 0 … 19 (a damaged preference) becomes 15, white.
  void SetColorIndex(int32_t index);
  int32_t GetColorIndex() const { return m_colorIndex; }
  CSGColorBtnDlg& GetPopup() { return m_popup; }

 protected:
  bool OnCommandReflect(uint32_t code) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;

 private:
  int32_t m_colorIndex = 15;
  CSGColorBtnDlg m_popup;
};

}  // namespace sgctls
