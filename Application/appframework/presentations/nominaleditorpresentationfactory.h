#pragma once
// CNominalEditorPresentationFactory: the editor area shows one bare editor
// at a time, without tabs; views and standalone views keep the workbench's
// tabbed presentations. Everything else is the base's default.

#include "appframework/presentations/abstractpresentationfactory.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class CWorkbenchPresentationFactory;
}

namespace appframework::ext {

class CNominalPresentationFactory;

class CNominalEditorPresentationFactory : public CAbstractPresentationFactory {
 public:
  CNominalEditorPresentationFactory();
  ~CNominalEditorPresentationFactory() override;

  sgutil::TMngPointer<CStackPresentation> CreateEditorPresentation(
      platform::WindowHandle parent,
      const sgutil::TMngPointer<IStackPresentationSite>& site) override;
  sgutil::TMngPointer<CStackPresentation> CreateStandaloneViewPresentation(
      platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site,
      bool showTitle) override;
  sgutil::TMngPointer<CStackPresentation> CreateViewPresentation(
      platform::WindowHandle parent,
      const sgutil::TMngPointer<IStackPresentationSite>& site) override;

 private:
  sgutil::TMngPointer<CNominalPresentationFactory> m_nominal;
  sgutil::TMngPointer<CWorkbenchPresentationFactory> m_workbench;
};

}  // namespace appframework::ext
