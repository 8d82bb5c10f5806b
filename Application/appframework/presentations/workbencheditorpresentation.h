#pragma once
// CWorkbenchEditorPresentation: the tabs of an editor stack. A tab's close
// command closes that tab's editor through its page (asking to save), "Close
// Others" every other editor of that page, "Close All" all of them; "Close
// Group" is off. Every editor tab can be closed.

#include "appframework/presentations/internal/tabbedpresentation.h"

namespace appframework {

class CWorkbenchEditorPresentation : public internal::CTabbedPresentation {
 public:
  // sgutil::CException when the tab control cannot be made.
  CWorkbenchEditorPresentation(platform::WindowHandle parent,
                               const sgutil::TMngPointer<IStackPresentationSite>& site)
      : CTabbedPresentation(EKind::kEditor, parent, site, 658) {}
};

}  // namespace appframework
