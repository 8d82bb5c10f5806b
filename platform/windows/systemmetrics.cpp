/*
 * Answers size and colour queries from constants fixed in the code, so no display is asked and an
 * index always gives the same value.
 */
#include "platform/windows/systemmetrics.h"

#include <algorithm>

namespace platform {

int32_t GetSystemMetrics(int32_t index) {
  switch (index) {
    case kSmCxVScroll:
    case kSmCyHScroll:
    case kSmCyVScroll:
    case kSmCyVThumb:
    case kSmCxHThumb:
      return 17;
    case kSmCxBorder:
    case kSmCyBorder:
      return 1;
    case kSmCxEdge:
    case kSmCyEdge:
      return 2;
    case kSmCxDrag:
    case kSmCyDrag:
      return 4;
    case kSmCxMenuCheck:
      return 13;
    case kSmCyCaption:
      return 18;
    case kSmCxIcon:
      return 32;
    case kSmCxMinTrack:
      return 136;
    case kSmCyMinTrack:
      return 39;
    default:
      return 0;
  }
}

// The two drag distances are equal here, max(4, 4) = 4, but each is still looked up.
int32_t GetDragThreshold() {
  return std::max(GetSystemMetrics(kSmCxDrag), GetSystemMetrics(kSmCyDrag));
}

uint32_t GetSysColor(int32_t index) {
  switch (index) {
    case kColorWindow:
      return 0xFFFFFF;
    case kColorBtnFace:
      return 0xC0C0C0;
    case kColorBtnShadow:
      return 0x808080;
    // kColorWindowText has no case of its own: it lands here, where black is its right value.
    default:
      return 0x000000;
  }
}

}  // namespace platform
