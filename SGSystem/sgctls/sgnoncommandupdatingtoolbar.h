#pragma once
// CSGNonCommandUpdatingToolBar: a tool bar whose owner sets the buttons'
// states itself (idle command updating leaves it alone) and that answers
// the tool-tip text requests of its buttons from the application's string
// resources: a command string holds the status-line text, a line break and
// the tool tip; a string without a line break is the tool tip whole, a
// missing string an empty one. Lifetime and thread as CSGToolBar.

#include <cstdint>

#include "sgctls/controls/control.h"
#include "sgctls/sgtoolbar.h"

namespace sgctls {

// Tool-tip text requests (WM_NOTIFY codes) and their records; idFrom is the
// command identifier. The answer goes into buffer (terminated) with text
// pointing at it.
inline constexpr int32_t kTtnNeedTextA = -520;
inline constexpr int32_t kTtnNeedTextW = -530;
inline constexpr size_t kToolTipBufferSize = 80;

struct NmTtDispInfoW {
  controls::NmHdr hdr;
  char16_t* text = nullptr;
  char16_t buffer[kToolTipBufferSize]{};
  uint32_t flags = 0;
  platform::LParam lParam = 0;
};

struct NmTtDispInfoA {
  controls::NmHdr hdr;
  char* text = nullptr;
  char buffer[kToolTipBufferSize]{};
  uint32_t flags = 0;
  platform::LParam lParam = 0;
};

class CSGNonCommandUpdatingToolBar : public CSGToolBar {
 public:
  void OnUpdateCmdUI(ICommandStateTarget* target, bool disableIfNoHandler) override;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
};

}  // namespace sgctls
