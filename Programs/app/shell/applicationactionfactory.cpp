/*
 * Opens the daily text for the current local date, either through a shared home action or by a
 * direct call to OpenTodaysDailyText. The factory makes the action on first request and hands out
 * that one object afterwards. On each run the action goes from its window to the active page,
 * takes the provider from the research area view there, and passes both on. A missing link in that
 * chain ends the run silently.
 */
#include "app/shell/applicationactionfactory.h"

#include <ctime>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/shell/activeworkbenchpage.h"
#include "app/shell/iresearchareaview.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/workbenchpage.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "sgappshare/sharedservices.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace {

CHomeActionFactory g_homeActionFactory;

}  // namespace

CHomeActionFactory* const kHomeActionFactory = &g_homeActionFactory;

CHomeActionFactory::CHomeActionFactory() : CApplicationActionFactory(u"home") {}

sgutil::TMngPointer<appframework::IAction> CHomeActionFactory::Create(
    const sgutil::TMngPointer<appframework::IWorkbenchWindow>& window) {
  // Only the first call's window is bound to the action; on later calls the argument has no
  // effect.
  if (m_action.Get() == nullptr)
    m_action = sgutil::TMngPointer<appframework::IAction>(new CHomeAction(window));
  return m_action;
}

CHomeActionFactory::CHomeAction::CHomeAction(
    const sgutil::TMngPointer<appframework::IWorkbenchWindow>& window)
    : m_window(window) {
  SetId(kHomeActionFactory->GetId());
  SetActionDefinitionId(kHomeActionFactory->GetId());
}

void CHomeActionFactory::CHomeAction::Run() {
  // The one action outlives the window it was made for: a window that has
  // closed is not touched.
  const sgutil::TMngPointer<appframework::IWorkbenchWindow> window = m_window.Lock();
  if (window.Get() == nullptr) return;
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = window->GetActivePage();
  if (page.Get() == nullptr) return;
  const CResearchAreaViewOnPage researchArea(page.Get());
  if (!researchArea) return;
  OpenTodaysDailyText(*page, researchArea->GetResearchObjectsProvider());
}

void OpenTodaysDailyText(
    appframework::IWorkbenchPage& page,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider) {
  // OpenEditor is called on the concrete page class, so another page implementation opens nothing,
  // just as an empty provider does.
  auto* workbenchPage = dynamic_cast<appframework::internal::CWorkbenchPage*>(&page);
  if (workbenchPage == nullptr || provider.Get() == nullptr) return;
  std::u16string editorId = researchbrowserplugin::kDocumentEditorId;
  if (const auto& facade = CApplicationPreferencesFacade::GetInstance(); facade != nullptr) {
    // Without a facade, or with an empty preference, the document editor chosen above stays.
    if (std::u16string preferred = facade->GetResearchDocumentBrowserEditorId();
        !preferred.empty()) {
      editorId = std::move(preferred);
    }
  }
  // Read on every call, so an action kept past midnight opens the new day's text.
  std::tm today{};
  sgappshare::GetCurrentLocalTime(&today);
  const sgutil::TMngPointer<appframework::IEditorInput> input(
      new ureappframework::CDailyTextEditorInput(provider, today, 0, 0, 0));
  workbenchPage->OpenEditor(input, editorId, true);
}
