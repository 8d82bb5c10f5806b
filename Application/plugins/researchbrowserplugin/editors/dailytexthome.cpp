/*
 * Works out the editor and the current date, then opens the daily text through the workbench page.
 */
#include "researchbrowserplugin/editors/dailytexthome.h"

#include <ctime>

#include "appframework/parts/iworkbenchsite.h"
#include "appframework/workbench/workbenchpage.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"

namespace researchbrowserplugin {

void OpenTodaysDailyText(appframework::IWorkbenchPartSite* site,
                         const ureappframework::ResearchObjectsPointer& objects,
                         std::u16string editorId) {
  auto* page = site != nullptr
                   ? dynamic_cast<appframework::internal::CWorkbenchPage*>(site->GetPage())
                   : nullptr;
  if (page == nullptr) return;
  // Two fallbacks in order: the preference is asked only when the caller gave no id, and the
  // built-in id is used only when the preference is empty too.
  if (editorId.empty())
    editorId =
        CResearchBrowserPluginPreferencesUtil::GetInstance().GetResearchDocumentBrowserEditorId();
  if (editorId.empty()) editorId = kDocumentEditorId;
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  // The day is that of local time: at 00:30 two hours ahead of UTC, the new day's text opens
  // although UTC is still at 22:30 the day before.
  localtime_r(&now, &today);
  const sgutil::TMngPointer<appframework::IEditorInput> input(
      new ureappframework::CDailyTextEditorInput(objects, today, 0, 0, 0));
  page->OpenEditor(input, editorId, true);
}

}  // namespace researchbrowserplugin
