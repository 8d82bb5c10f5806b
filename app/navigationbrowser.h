#pragma once
// CNavigationBrowser: a pane of the research area that shows a generated result document or a library document.
// Until its own code comes it is an empty window of the button face that
// the research area view creates, lays out, shows and hides in its place.
// Lifetime as CControl. User-interface thread only.

#include <cstdint>

#include "platform/geometry.h"
#include "sgctls/controls/control.h"

class CNavigationBrowser : public sgctls::controls::CControl {
 public:
  // A child of the parent with the id, styles as given, at a zero
  // rectangle. False when the window cannot be made.
  bool Create(platform::WindowHandle parent, int32_t id, uint32_t style, uint32_t exStyle) {
    return CreateControl(exStyle, style, platform::Rect{}, parent, id);
  }
};
