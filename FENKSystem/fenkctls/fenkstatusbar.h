#pragma once
// CFENKStatusBar: the status bar along the bottom of a FENK window, such as
// the print preview's, which inserts its panes as it builds them.

#include "fenkctls/panestatusbar.h"

namespace fenkctls {

class CFENKStatusBar : public CPaneStatusBar {
 public:
  CFENKStatusBar() = default;
  ~CFENKStatusBar() override = default;
};

}  // namespace fenkctls
