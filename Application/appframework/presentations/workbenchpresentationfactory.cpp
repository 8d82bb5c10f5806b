/*
 * Turns each request into a new presentation, returned as a CStackPresentation. Editor and view
 * stacks get classes built on CTabbedPresentation, whose constructors throw sgutil::CException
 * when the tab control cannot be made; nothing here catches it, so it reaches the caller. A
 * standalone view gets a single-part class.
 */
#include "appframework/presentations/workbenchpresentationfactory.h"

#include "appframework/presentations/stackableviewpresentation.h"
#include "appframework/presentations/standaloneviewpresentation.h"
#include "appframework/presentations/workbencheditorpresentation.h"

namespace appframework {

sgutil::TMngPointer<CStackPresentation> CWorkbenchPresentationFactory::CreateEditorPresentation(
    platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) {
  return sgutil::TMngPointer<CStackPresentation>(new CWorkbenchEditorPresentation(parent, site));
}

sgutil::TMngPointer<CStackPresentation>
CWorkbenchPresentationFactory::CreateStandaloneViewPresentation(
    platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site,
    bool showTitle) {
  // The constructor takes showTitle but does not use it, so both values give the same result.
  return sgutil::TMngPointer<CStackPresentation>(
      new CStandaloneViewPresentation(parent, site, showTitle));
}

sgutil::TMngPointer<CStackPresentation> CWorkbenchPresentationFactory::CreateViewPresentation(
    platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) {
  return sgutil::TMngPointer<CStackPresentation>(new CStackableViewPresentation(parent, site));
}

}  // namespace appframework
