/*
 * Fills the default-scope node of the workbench qualifier with a switch and a count under two
 * separate keys; running it again just writes the same values.
 */
#include "app/preferences/workbenchpreferenceinitializer.h"

#include "app/shell/applicationids.h"
#include "appframework/preferences/scopecontexts.h"

void CApplicationWorkbenchPreferenceInitializer::InitializeDefaultPreferences() {
  // Default-scope values live in memory only: nothing is flushed.
  appframework::IEclipsePreferences* node =
      appframework::CDefaultScope().GetNode(kWorkbenchPreferenceQualifier);
  node->PutBoolean(u"REUSE_OPEN_EDITORS_BOOLEAN", true);
  node->PutInt(u"REUSE_OPEN_EDITORS", 1);
}
