#pragma once
// CSimpleTabCtrl: the strip of result tabs below the result lists of the
// research area ("most occurrences" and "categorized"). Until its own code
// comes it is an empty window of the button face, as high as a row of
// tabs, that the view creates, lays out, shows and hides in its place.
// Lifetime as CControl. User-interface thread only.

#include <cstdint>

#include "platform/geometry.h"
#include "sgctls/controls/control.h"

class CSimpleTabCtrl : public sgctls::controls::CControl {
 public:
  static constexpr int32_t kHeight = 24;

  bool Create(platform::WindowHandle parent, int32_t id, uint32_t style, uint32_t exStyle) {
    return CreateControl(exStyle, style, platform::Rect{}, parent, id);
  }
  // The height the control asks for in a layout.
  int32_t GetHeight() const { return kHeight; }
};
