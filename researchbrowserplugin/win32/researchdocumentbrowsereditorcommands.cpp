/*
 * Carries out the two commands that need more than one call on their editor: opening today's daily
 * text and switching the column mode.
 */
#include "researchbrowserplugin/win32/researchdocumentbrowsereditorcommands.h"

#include <ctime>

#include "appframework/parts/iworkbenchsite.h"
#include "appframework/workbench/workbenchpage.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace researchbrowserplugin {

void CResearchDocumentBrowserEditor::CHomeAction::Run() {
  const auto site = m_editor->GetSite();
  auto* page = site != nullptr ? dynamic_cast<appframework::internal::CWorkbenchPage*>(site->GetPage()) : nullptr;
  ureappframework::IResearchBrowserContentProvider* provider = m_editor->GetContentProvider();
  // The cast gives null for any other kind of page, and Run then does nothing.
  if (page == nullptr || provider == nullptr) return;
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  const sgutil::TMngPointer<appframework::IEditorInput> input(
      new ureappframework::CDailyTextEditorInput(provider->GetResearchObjectsProvider(), today, 0, 0, 0));
  page->OpenEditor(input, site->GetId(), true);
}

void CResearchDocumentBrowserEditor::CToggleColumnsAction::Run() {
  ureappframework::CResearchDocumentBrowser* browser = m_editor->GetBrowser();
  // Without a browser this asks for several columns; with one, it asks for the opposite of what
  // the browser shows.
  m_editor->SetColumnMode(browser == nullptr || !browser->IsMultiColumn());
}

}  // namespace researchbrowserplugin
