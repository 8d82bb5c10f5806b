#pragma once
// CWorkbenchPartReference: the base of the view and editor references, for
// the layout that holds either kind. A reference owns its part's pane (the
// part's place in the layout) and its presentable part (the part's face in
// a stack); both are made on first request and live as long as the
// reference, or until the part is released. User-interface thread only.

#include "appframework/parts/iworkbenchpartreference.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

class CPartPane;
class CPresentablePart;

class CWorkbenchPartReference : public virtual IWorkbenchPartReference {
 public:
  // Made on first request; never empty.
  virtual sgutil::TMngPointer<CPartPane> GetPane() = 0;
  // Made on first request once the part exists; empty before, and again
  // once the part is released.
  virtual sgutil::TMngPointer<CPresentablePart> GetPresentablePart() = 0;
};

}  // namespace appframework::internal
