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

class CSGNonCommandUpdatingToolBar : public CSGToolBar {
 public:
  void OnUpdateCmdUI(ICommandStateTarget* target, bool disableIfNoHandler) override;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
};

}  // namespace sgctls
