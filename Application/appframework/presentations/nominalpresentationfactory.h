/*
 * Declares a factory that overrides the three creation methods and adds no fields, so one instance
 * can serve many stacks. Callers receive each presentation as a CStackPresentation and need not
 * know its class; CNominalEditorPresentationFactory uses this factory for editor stacks only.
 */
#pragma once
// CNominalPresentationFactory: every stack shows one bare part at a time,
// without tabs.

#include "appframework/presentations/abstractpresentationfactory.h"

namespace appframework::ext {

class CNominalPresentationFactory : public CAbstractPresentationFactory {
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

}  // namespace appframework::ext
