#pragma once
// CReBar: the strip along the top of a window that holds a tool bar as its
// one band, without a gripper: the band fills the strip inside its border.
// A line along the bottom edge sets it off from what lies below when its
// style asks for it. The band's commands and notifications pass on to the
// bar's parent. Lifetime as CControl. User-interface thread only.

#include <cstdint>

#include "sgctls/controls/control.h"

namespace sgctls::controls {

// The bar's style bit that draws the line along its bottom edge.
inline constexpr uint32_t kCbrsBorderBottom = 0x00000800;

class CReBar : public CControl {
 public:
  // A child of the parent (kWsChild is added to style); barStyle takes
  // kCbrsBorderBottom.
  bool Create(platform::WindowHandle parent, uint32_t style, uint32_t barStyle, int32_t id);
  // The band: a child window of the bar. False for any other window.
  bool AddBar(platform::WindowHandle band);
  platform::WindowHandle GetBand() const { return m_band; }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnSize(int32_t width, int32_t height) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;

 private:
  void PlaceBand();

  platform::WindowHandle m_band = platform::kNoWindow;
  uint32_t m_barStyle = 0;
};

}  // namespace sgctls::controls
