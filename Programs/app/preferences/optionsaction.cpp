/*
 * Opens the options dialog modally and carries the index of the last active page through the
 * application store from one run to the next. The index is read before the dialog is built and
 * written after the modal loop ends. A request to close the program leaves the dialog's scope as a
 * plain flag, so it can be acted on once the dialog is destroyed.
 */
#include "app/preferences/optionsaction.h"

#include "app/preferences/optionsdialog.h"
#include "app/shell/applicationids.h"
#include "app/shell/applicationplugin.h"
#include "app/shell/runningapplication.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/resources/applicationresources.h"

namespace {

constexpr uint16_t kIdsCaption = 32123;

// Gives an empty pointer while there is no default plug-in, so callers test Get() before use.
sgutil::TMngPointer<appframework::IPreferenceStore> ApplicationStore() {
  CSorrelgateLibraryPlugin* plugin = CSorrelgateLibraryPlugin::GetDefault();
  return plugin != nullptr ? plugin->GetPreferenceStore()
                           : sgutil::TMngPointer<appframework::IPreferenceStore>();
}

// Any missing link in the chain from workbench to shell gives kNoWindow instead of a failure.
platform::WindowHandle ActiveFrame() {
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  if (workbench.Get() == nullptr) return platform::kNoWindow;
  const auto window = workbench->GetActiveWorkbenchWindow();
  if (window.Get() == nullptr || window->GetShell() == nullptr) return platform::kNoWindow;
  return window->GetShell()->GetHandle();
}

}  // namespace

COptionsAction::COptionsAction(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider)
    : m_provider(provider) {
  SetId(kCmdOptions);
  SetActionDefinitionId(kCmdOptions);
}

void COptionsAction::Run() { RunOptionsDialog(m_provider, ActiveFrame()); }

void COptionsAction::RunOptionsDialog(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    platform::WindowHandle parent) {
  const auto store = ApplicationStore();
  // Without a store the dialog starts on page 0 and the index is not kept.
  const int32_t startPage = store.Get() != nullptr ? store->GetInt(kPrefActivePageIndex) : 0;
  bool closeRequested = false;
  {
    COptionsDialog dialog(sgutil::LoadApplicationString(kIdsCaption).value_or(u""), provider,
                          parent, startPage);
    dialog.DoModal();
    if (store.Get() != nullptr) store->SetValue(kPrefActivePageIndex, dialog.GetActivePageIndex());
    closeRequested = dialog.IsMainWindowCloseRequested();
  }
  if (!closeRequested) return;
  // Only now that the dialog and its pages are gone does the program close.
  IRunningApplication* app = GetRunningApplication();
  // The parent frame stands in when the application reports no main window; with neither, nothing
  // is posted.
  platform::WindowHandle main = app != nullptr ? app->GetMainWindow() : platform::kNoWindow;
  if (main == platform::kNoWindow) main = parent;
  // Posting only queues the close, so this function returns before the message is handled.
  if (main != platform::kNoWindow) platform::PostMessage(main, platform::kWmClose, 0, 0);
}
