#pragma once
// CStackableViewPresentation: the tabs of a view stack. A tab's close
// command hides that tab's view through its page; a view's tab can be
// closed when its part says so, the last one too; the other close commands
// are off.

#include "appframework/presentations/internal/tabbedpresentation.h"

namespace appframework {

class CStackableViewPresentation : public internal::CTabbedPresentation {
 public:
  // sgutil::CException when the tab control cannot be made.
  CStackableViewPresentation(platform::WindowHandle parent,
                             const sgutil::TMngPointer<IStackPresentationSite>& site)
      : CTabbedPresentation(EKind::kView, parent, site, 2051) {}
};

}  // namespace appframework
