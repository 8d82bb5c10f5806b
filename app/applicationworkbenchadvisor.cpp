/*
 * Gives the workbench the perspective its window starts in and the title and status line it shows.
 * Initialize registers the perspective under the same id that GetInitialWindowPerspectiveId
 * returns, so the workbench can find it by that id. PreWindowOpen then sets the title that was
 * passed to the constructor.
 */
#include "app/applicationworkbenchadvisor.h"

#include "app/applicationids.h"
#include "appframework/perspectives/ipagelayout.h"
#include "appframework/perspectives/perspectivedescriptor.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"

namespace {

// The editor area alone: the research views join it with their own
// registrations.
class CResearchPerspective : public appframework::IPerspectiveFactory {
 public:
  void CreateInitialLayout(appframework::IPageLayout* /*layout*/) override {}
};

}  // namespace

CApplicationWorkbenchAdvisor::CApplicationWorkbenchAdvisor(
    std::u16string title, sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects)
    : m_title(std::move(title)), m_researchObjects(std::move(researchObjects)) {}

std::u16string CApplicationWorkbenchAdvisor::GetInitialWindowPerspectiveId() {
  return kResearchAreaBrowsingPerspectiveId;
}

void CApplicationWorkbenchAdvisor::Initialize(
    const sgutil::TMngPointer<appframework::IWorkbenchConfigurer>& configurer) {
  RegisterPerspective();
  configurer->SetSaveAndRestore(false);
}

void CApplicationWorkbenchAdvisor::PreWindowOpen(
    const sgutil::TMngPointer<appframework::IWorkbenchWindowConfigurer>& configurer) {
  configurer->SetTitle(m_title);
  configurer->SetShowStatusLine(true);
}

void CApplicationWorkbenchAdvisor::RegisterPerspective() {
  auto registry = appframework::ext::CPerspectiveRegistry::GetInstance();
  // The registry is reached through GetInstance and outlives this call, so a later call finds the
  // id already there and returns without adding a second entry.
  if (registry->FindPerspectiveWithId(kResearchAreaBrowsingPerspectiveId).Get() != nullptr) return;
  // The registry receives an instantiator and not a finished factory, so CResearchPerspective is
  // named here by type alone.
  registry->RegisterPerspective(
      kResearchAreaBrowsingPerspectiveId, u"Research", u"", {},
      sgutil::TMngPointer<appframework::ext::TDynamicInstantiator<appframework::IPerspectiveFactory>>(
          new appframework::ext::TDynamicInstantiatorImpl<CResearchPerspective, appframework::IPerspectiveFactory>()));
}
