#pragma once
// ILayoutPage: what the panes, stacks and presentation sites ask of the page
// whose layout they make up. The page implements it beside IWorkbenchPage;
// the layout finds it behind a part reference's page (LayoutPageOf), so a
// page without it only misses these calls. User-interface thread only.

#include "appframework/parts/iworkbenchpartreference.h"

namespace appframework::internal {

class ILayoutPage {
 public:
  virtual ~ILayoutPage() = default;
  // Tells the page's part listeners that the reference's part became visible.
  virtual void FirePartVisible(IWorkbenchPartReference* reference) = 0;
  // True while the page holds back the showing of editors.
  virtual bool IsDeferringUpdates() = 0;
  // Clears the page's pending-layout flag and lays the page out again in
  // its client rectangle.
  virtual void FlushLayout() = 0;
};

// The layout face of the reference's page; null without a reference, a
// page, or a page that has no such face.
ILayoutPage* LayoutPageOf(IWorkbenchPartReference* reference);

}  // namespace appframework::internal
