#pragma once
// CWorkbenchPresentationFactory: the workbench's default presentations:
// tabs for editor and view stacks, a bare part for a standalone view.

#include "appframework/presentations/abstractpresentationfactory.h"

namespace appframework {

class CWorkbenchPresentationFactory : public CAbstractPresentationFactory {
 public:
  sgutil::TMngPointer<CStackPresentation> CreateEditorPresentation(
      platform::WindowHandle parent,
      const sgutil::TMngPointer<IStackPresentationSite>& site) override;
  sgutil::TMngPointer<CStackPresentation> CreateStandaloneViewPresentation(
      platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site,
      bool showTitle) override;
  sgutil::TMngPointer<CStackPresentation> CreateViewPresentation(
      platform::WindowHandle parent,
      const sgutil::TMngPointer<IStackPresentationSite>& site) override;
};

}  // namespace appframework
