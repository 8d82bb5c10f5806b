#pragma once
// CReBar: the strip along the top of a window that holds bands, each a
// child window of the strip. A strip with one band added by AddBar lets it
// fill the strip inside its border. Bands inserted one by one stand in
// rows, top to bottom, each as high as its window asks (a tool bar its
// fixed layout), behind a gripper unless their style has kRbbsNoGripper; a
// hidden band takes no row and its window is hidden. A
// line along the bottom edge sets the strip off from what lies below when
// its style asks for it. The bands' commands and notifications pass on to
// the strip's parent. Lifetime as CControl. User-interface thread only.

#include <cstdint>
#include <vector>

#include "sgctls/controls/control.h"

namespace sgctls::controls {

// The bar's style bit that draws the line along its bottom edge.
inline constexpr uint32_t kCbrsBorderBottom = 0x00000800;
// A band's style bit: no gripper before it.
inline constexpr uint32_t kRbbsNoGripper = 0x00000100;

class CReBar : public CControl {
 public:
  // A child of the parent (kWsChild is added to style); barStyle takes
  // kCbrsBorderBottom.
  bool Create(platform::WindowHandle parent, uint32_t style, uint32_t barStyle, int32_t id);
  // The one band, filling the strip: a child window of the bar. Replaces
  // every band there was. False for any other window.
  bool AddBar(platform::WindowHandle band);
  // The first band; kNoWindow when there is none.
  platform::WindowHandle GetBand() const {
    return m_bands.empty() ? platform::kNoWindow : m_bands.front().window;
  }

  // Appends a band (a child window of the bar) as the last row. False for
  // any other window or one that is a band already.
  bool InsertBand(platform::WindowHandle band, uint32_t bandStyle);
  // Takes the band out (its window stays); false for an index out of range.
  bool DeleteBand(int32_t index);
  // Shows or hides the band and its window; a band shown again takes the
  // height its window asks for now. False for an index out of range.
  bool ShowBand(int32_t index, bool show);
  bool IsBandShown(int32_t index) const;
  int32_t GetBandCount() const { return static_cast<int32_t>(m_bands.size()); }
  // kNoWindow and 0 for an index out of range.
  platform::WindowHandle GetBandWindow(int32_t index) const;
  uint32_t GetBandStyle(int32_t index) const;
  // The rows' heights and the border: what the strip asks for in a frame.
  int32_t GetIdealHeight() const;

  static constexpr int32_t kGripperWidth = 8;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnSize(int32_t width, int32_t height) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;

 private:
  struct SBand {
    platform::WindowHandle window = platform::kNoWindow;
    uint32_t style = 0;
    int32_t height = 0;
    bool hidden = false;
  };
  void PlaceBands();
  int32_t BorderHeight() const { return (m_barStyle & kCbrsBorderBottom) != 0 ? 1 : 0; }

  std::vector<SBand> m_bands;
  // The band of AddBar fills the strip.
  bool m_fill = false;
  uint32_t m_barStyle = 0;
};

}  // namespace sgctls::controls
