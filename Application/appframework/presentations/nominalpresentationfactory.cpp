/*
 * Answers a request with a new presentation without tabs: CNominalEditorPresentation for an editor
 * stack, CNominalViewPresentation for both kinds of view. The factory adds no state of its own, so
 * separate calls give separate objects, each held by the returned pointer.
 */
#include "appframework/presentations/nominalpresentationfactory.h"

#include "appframework/presentations/nominaleditorpresentation.h"
#include "appframework/presentations/nominalviewpresentation.h"

namespace appframework::ext {

sgutil::TMngPointer<CStackPresentation> CNominalPresentationFactory::CreateEditorPresentation(
    platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) {
  return sgutil::TMngPointer<CStackPresentation>(new CNominalEditorPresentation(parent, site));
}

sgutil::TMngPointer<CStackPresentation>
CNominalPresentationFactory::CreateStandaloneViewPresentation(
    platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site,
    bool showTitle) {
  // showTitle only selects the three-argument constructor, which ignores its value: true and false
  // give the same presentation.
  return sgutil::TMngPointer<CStackPresentation>(
      new CNominalViewPresentation(parent, site, showTitle));
}

sgutil::TMngPointer<CStackPresentation> CNominalPresentationFactory::CreateViewPresentation(
    platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) {
  return sgutil::TMngPointer<CStackPresentation>(new CNominalViewPresentation(parent, site));
}

}  // namespace appframework::ext
