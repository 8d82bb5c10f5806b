#pragma once
// CPaneStatusBar: a status bar whose panes can be inserted one at a time
// while the bar is in use. Every other pane keeps its id, style, width and
// text through an insertion, and controls placed in panes follow their
// panes whenever the bar is laid out. A stretching pane takes the width the
// others leave; a pane without borders is drawn flat.
//
// Lifetime as CControl; hosted controls that the bar owns are destroyed
// with it. User-interface thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sgctls/controls/control.h"

namespace fenkctls {

// Pane styles.
inline constexpr uint32_t kSbpsNoBorders = 0x0100;
inline constexpr uint32_t kSbpsStretch = 0x0800;
// The bar's style bit that draws the line along its top edge.
inline constexpr uint32_t kCbrsBorderTop = 0x00000400;
// Switches a window's repainting off (wParam 0) and on again.
inline constexpr uint32_t kWmSetRedraw = 0x000B;

// The saved state of one pane.
struct SStatusBarPane {
  uint32_t id = 0;
  int32_t width = 0;
  uint32_t style = 0;
  std::u16string text;
};

class CPaneStatusBar : public sgctls::controls::CControl {
 public:
  CPaneStatusBar() = default;
  ~CPaneStatusBar() override;

  // A child of the parent (kWsChild is added to style); barStyle takes
  // kCbrsBorderTop.
  bool Create(platform::WindowHandle parent, uint32_t style, uint32_t barStyle, int32_t id);

  // One pane per id, without text, style or width, in order. False, with
  // the panes unchanged, when the bar has no window.
  virtual bool SetIndicators(std::span<const uint32_t> ids);
  int32_t GetPaneCount() const { return static_cast<int32_t>(m_panes.size()); }
  // The index of the pane with the id; -1 when there is none.
  int32_t CommandToIndex(uint32_t id) const;
  // False for an index out of range.
  bool GetPaneInfo(int32_t index, uint32_t& id, uint32_t& style, int32_t& width) const;
  // Out of range indexes change nothing.
  void SetPaneInfo(int32_t index, uint32_t id, uint32_t style, int32_t width);
  void SetPaneText(int32_t index, std::u16string text);
  // Empty for an index out of range.
  std::u16string GetPaneText(int32_t index) const;
  // The pane's rectangle in the bar, laid out for its present width; empty
  // for an index out of range.
  platform::Rect GetItemRect(int32_t index) const;

  // The pane at the index with its text; false for an index out of range.
  bool GetPaneRecord(int32_t index, SStatusBarPane& pane) const;
  // Keeps the pane's id and style.
  void ResizePane(int32_t index, int32_t width);
  // Inserts a pane with the id, 50 pixels wide and without text, before the
  // pane at the position: below 0 counts as 0, the pane count appends, and
  // a position past it inserts before the last pane. False, with nothing
  // changed, when a pane has the id already or the panes cannot be made.
  bool InsertPane(int32_t position, uint32_t id);
  // Puts every hosted control onto its pane's rectangle (shrunk by the
  // bar's borders unless the pane has none). A control whose pane is gone
  // stays where it is.
  void PositionPaneControls();
  // Hosts the control in the pane with the id; with owned the bar destroys
  // it with itself. The control must outlive the bar otherwise.
  void AddPaneControl(sgctls::controls::CControl* control, uint32_t paneId, bool owned);

  // The bar's borders: around the panes horizontally and vertically, and
  // between two panes.
  static constexpr int32_t kHorizontalBorder = 0;
  static constexpr int32_t kVerticalBorder = 2;
  static constexpr int32_t kSpacing = 2;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnSize(int32_t width, int32_t height) override;

 private:
  struct SPaneControl {
    sgctls::controls::CControl* control = nullptr;
    uint32_t paneId = 0;
    bool owned = false;
  };
  std::vector<platform::Rect> Layout() const;
  void Repaint();

  std::vector<SStatusBarPane> m_panes;
  std::vector<SPaneControl> m_controls;
  uint32_t m_barStyle = 0;
  bool m_redraw = true;
};

}  // namespace fenkctls
