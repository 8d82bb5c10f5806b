#pragma once
// Installs the defaults of the research browser plug-in's node
// ("sg.ui.researchBrowserPlugin") in the default scope: faces from the
// installed fonts, printer settings of the default printer, the viewer
// editors' ids and the per-script fonts. Made through its registered
// factory; run once.

#include "appframework/preferences/preferenceinitializer.h"

class CResearchBrowserPreferenceInitializer : public appframework::CAbstractPreferenceInitializer {
 public:
  void InitializeDefaultPreferences() override;
};
