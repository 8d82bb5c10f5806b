#pragma once
// The presentation factory the stacks make their presentations with: the
// one the running workbench chose. Until one is set, a workbench
// presentation factory is made on first use. User-interface thread only.

#include "appframework/presentations/abstractpresentationfactory.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

sgutil::TMngPointer<CAbstractPresentationFactory> GetLayoutPresentationFactory();
// Empty goes back to the default.
void SetLayoutPresentationFactory(const sgutil::TMngPointer<CAbstractPresentationFactory>& factory);

}  // namespace appframework::internal
