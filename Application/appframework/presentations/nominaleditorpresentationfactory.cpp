/*
 * Hands each request for a stack presentation on to one of two factories, which the object creates
 * with itself and holds for its whole life. Editor stacks come from the nominal factory; both
 * kinds of view come from the workbench one, which gives tabs to a view stack and a bare part to a
 * standalone view.
 */
#include "appframework/presentations/nominaleditorpresentationfactory.h"

#include "appframework/presentations/nominalpresentationfactory.h"
#include "appframework/presentations/stackpresentation.h"
#include "appframework/presentations/workbenchpresentationfactory.h"

namespace appframework::ext {

CNominalEditorPresentationFactory::CNominalEditorPresentationFactory()
    : m_nominal(new CNominalPresentationFactory()),
      m_workbench(new CWorkbenchPresentationFactory()) {}

// The header only forward-declares the two factories. The destructor stands here, where both types
// are complete, so that the pointers can release them.
CNominalEditorPresentationFactory::~CNominalEditorPresentationFactory() = default;

sgutil::TMngPointer<CStackPresentation> CNominalEditorPresentationFactory::CreateEditorPresentation(
    platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) {
  return m_nominal->CreateEditorPresentation(parent, site);
}

sgutil::TMngPointer<CStackPresentation>
CNominalEditorPresentationFactory::CreateStandaloneViewPresentation(
    platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site,
    bool showTitle) {
  return m_workbench->CreateStandaloneViewPresentation(parent, site, showTitle);
}

sgutil::TMngPointer<CStackPresentation> CNominalEditorPresentationFactory::CreateViewPresentation(
    platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) {
  return m_workbench->CreateViewPresentation(parent, site);
}

}  // namespace appframework::ext
