/*
 * Keeps the workbench, its configurer, the preference store and the application in namespace-level
 * variables and runs the workbench's start and end against them. The workbench is stored before
 * the advisor's first hook runs, so the hooks can already reach it through GetWorkbench. The store
 * is made on demand, and CWorkbench's constructor already asks for it.
 */
#include "appframework/workbench/platformui.h"

#include "appframework/parts/iworkbenchpage.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/presentations/abstractpresentationfactory.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/iapplication.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/workbench.h"
#include "appframework/workbench/workbenchadvisor.h"
#include "appframework/workbench/workbenchconfigurer.h"
#include "appframework/workbench/workbenchwindow.h"

namespace appframework {

namespace platformui_state {
sgutil::TMngPointer<IWorkbench> workbench;
sgutil::TMngPointer<IWorkbenchConfigurer> configurer;
sgutil::TMngPointer<IPreferenceStore> preferenceStore;
// Not owned: whoever calls SetApplication keeps the object alive while it is set. Readers must
// expect null, as CWorkbench::RestoreState does.
IApplication* application = nullptr;
}  // namespace platformui_state

IApplication* GetApplication() { return platformui_state::application; }

void SetApplication(IApplication* application) { platformui_state::application = application; }

CDisplay* CPlatformUI::GetDefaultDisplay() { return CDisplay::GetDefault(); }

int32_t CPlatformUI::CreateWorkbench(CDisplay* /*display*/,
                                     const sgutil::TMngPointer<CWorkbenchAdvisor>& advisor) {
  // A start that fails leaves no workbench behind: its windows close with it
  // and the exception goes on to the caller.
  try {
    // The variable is assigned only after the constructor returns, so code that runs inside the
    // constructor does not find the new workbench through GetWorkbench.
    platformui_state::workbench =
        sgutil::TMngPointer<IWorkbench>(new internal::CWorkbench(advisor));
    platformui_state::configurer =
        sgutil::TMngPointer<IWorkbenchConfigurer>(new internal::CWorkbenchConfigurer());
    advisor->InternalBasicInitialize(platformui_state::configurer);
    advisor->PreStartup();
    advisor->OpenWindows();
    advisor->PostStartup();
    const sgutil::TMngPointer<IWorkbenchWindow> window =
        platformui_state::workbench->GetActiveWorkbenchWindow();
    const sgutil::TMngPointer<IWorkbenchPage> page =
        window.Get() != nullptr ? window->GetActivePage() : sgutil::TMngPointer<IWorkbenchPage>();
    // Runs after all the hooks, so a part that the advisor has already activated stays the active
    // one.
    if (page.Get() != nullptr && page->GetActivePart().Get() == nullptr)
      page->ActivateDefaultPart();
  } catch (...) {
    platformui_state::workbench = {};
    throw;
  }
  return 0;
}

sgutil::TMngPointer<IWorkbench> CPlatformUI::GetWorkbench() { return platformui_state::workbench; }

void CPlatformUI::Shutdown(const sgutil::TMngPointer<CWorkbenchAdvisor>& advisor) {
  // A null advisor skips both hooks; the windows are closed and the workbench is let go all the
  // same.
  if (advisor.Get() != nullptr) {
    advisor->PreShutdown();
  }
  // Windows still open keep their layout for the next start.
  if (auto* workbench = dynamic_cast<internal::CWorkbench*>(platformui_state::workbench.Get())) {
    for (const auto& window : workbench->GetWorkbenchWindows()) window->CloseAtWorkbenchEnd();
  }
  // PostShutdown runs when the windows have been told to close but the workbench is still stored,
  // so GetWorkbench still answers inside it.
  if (advisor.Get() != nullptr) advisor->PostShutdown();
  platformui_state::workbench = {};
}

sgutil::TMngPointer<IPreferenceStore> CPlatformUI::GetPreferenceStore() {
  if (platformui_state::preferenceStore.Get() == nullptr) {
    platformui_state::preferenceStore = sgutil::TMngPointer<IPreferenceStore>(
        new CScopedPreferenceStore(sgutil::TMngPointer<IScopeContext>(new CInstanceScope()),
                                   u"WorkbenchPreferences", u"WorkbenchPreferences"));
  }
  return platformui_state::preferenceStore;
}

void CPlatformUI::ReleaseForNextTest() {
  platformui_state::workbench = {};
  platformui_state::configurer = {};
  platformui_state::preferenceStore = {};
}

}  // namespace appframework
