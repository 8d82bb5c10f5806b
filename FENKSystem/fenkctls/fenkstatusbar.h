#pragma once
// CFENKStatusBar: the status bar along the bottom of a FENK window: a row
// of panes, each with its identifier, style, width and text. A stretching
// pane takes the width the others leave; a pane without borders is drawn
// flat. Lifetime as CControl. User-interface thread only.

#include <cstdint>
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

class CFENKStatusBar : public sgctls::controls::CControl {
 public:
  // A child of the parent (kWsChild is added to style); barStyle takes
  // kCbrsBorderTop.
  bool Create(platform::WindowHandle parent, uint32_t style, uint32_t barStyle, int32_t id);

  // One pane per identifier, without text, in order.
  void SetIndicators(std::span<const uint32_t> ids);
  int32_t GetPaneCount() const { return static_cast<int32_t>(m_panes.size()); }
  // Out of range indexes change nothing.
  void SetPaneInfo(int32_t index, uint32_t id, uint32_t style, int32_t width);
  void SetPaneText(int32_t index, std::u16string text);
  // Empty for an index out of range.
  std::u16string GetPaneText(int32_t index) const;
  // The pane's rectangle in the bar, laid out for its present width.
  platform::Rect GetItemRect(int32_t index) const;

 protected:
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;

 private:
  struct SPane {
    uint32_t id = 0;
    uint32_t style = 0;
    int32_t width = 0;
    std::u16string text;
  };
  std::vector<platform::Rect> Layout() const;

  std::vector<SPane> m_panes;
  uint32_t m_barStyle = 0;
};

}  // namespace fenkctls
