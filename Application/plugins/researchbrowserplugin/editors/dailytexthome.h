#pragma once
// The editors' Home command: today's daily text, opened on the editor's
// workbench page in the document editor. User-interface thread only.

#include <string>

#include "ureappframework/browser/researcheditorinputs.h"

namespace appframework {
class IWorkbenchPartSite;
}

namespace researchbrowserplugin {

// Opens today's daily text of the research objects on the site's page, in
// the editor of the id given; an empty id takes the document editor the
// preferences name (the plug-in's own when they name none). A site without
// a workbench page opens nothing.
void OpenTodaysDailyText(appframework::IWorkbenchPartSite* site,
                         const ureappframework::ResearchObjectsPointer& objects,
                         std::u16string editorId = {});

}  // namespace researchbrowserplugin
