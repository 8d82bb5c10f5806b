/*
 * Holds the info bar's single message and opens or hides its view on the active page. A new
 * message reaches the listener at once, while the runners touch the page only when they are run.
 * They look the page up at that moment, so a request does nothing if no page is active by then.
 */
#include "infobarplugin/infobarmanager.h"

#include "appframework/parts/iviewpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"

namespace infobarplugin {

namespace {

// The active page of the workbench's active window; empty when there is
// no workbench, window or page (at start-up, at shut-down, in a test).
sgutil::TMngPointer<appframework::IWorkbenchPage> ActivePage() {
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  if (workbench.Get() == nullptr) return {};
  const auto window = workbench->GetActiveWorkbenchWindow();
  if (window.Get() == nullptr) return {};
  return window->GetActivePage();
}

}  // namespace

CInfoBarManager& CInfoBarManager::GetInstance() {
  static CInfoBarManager manager;
  return manager;
}

void CInfoBarManager::SetMessage(const std::u16string& message) {
  // Stored before the listener is told, because the info bar view reads the text back through
  // GetMessage.
  m_message = message;
  if (m_listener != nullptr) m_listener->MessageChanged();
}

uint32_t CInfoBarManager::COpenInfoBarRunner::Run() {
  const auto page = ActivePage();
  if (page.Get() == nullptr) return 0;
  // A bar already on the page is hidden first, so ShowView is asked for it anew.
  if (const auto view = page->FindView(kInfoBarViewId); view.Get() != nullptr)
    page->HideView(view.Get());
  page->ShowView(kInfoBarViewId);
  return 0;
}

uint32_t CInfoBarManager::CHideInfoBarRunner::Run() {
  // Tested when the runner runs, not when it is queued, so a message set in between keeps the bar.
  if (m_onlyWhenEmpty && !GetInstance().GetMessage().empty()) return 0;
  const auto page = ActivePage();
  if (page.Get() == nullptr) return 0;
  if (const auto view = page->FindView(kInfoBarViewId); view.Get() != nullptr)
    page->HideView(view.Get());
  return 0;
}

}  // namespace infobarplugin
