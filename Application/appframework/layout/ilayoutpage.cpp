/*
 * Gets from a part reference to the layout interface of its page.
 */
#include "appframework/layout/ilayoutpage.h"

#include "appframework/parts/iworkbenchpage.h"

namespace appframework::internal {

ILayoutPage* LayoutPageOf(IWorkbenchPartReference* reference) {
  if (reference == nullptr) return nullptr;
  // A cast across to a sibling interface; a null page stays null.
  return dynamic_cast<ILayoutPage*>(reference->GetPage());
}

}  // namespace appframework::internal
