#pragma once
// Installs the defaults of the application's node ("SorrelgateLibrary"), of
// the accessibility plug-in's node ("sg.ui.researchAccPlugin") and of the
// citation node ("sg.ui.UREAppFrameworkPlugin") in the default scope. Made
// through its registered factory; the preference layer runs it once, the
// first time the default node of its qualifier is needed.

#include "appframework/preferences/preferenceinitializer.h"

class CApplicationPreferenceInitializer : public appframework::CAbstractPreferenceInitializer {
 public:
  void InitializeDefaultPreferences() override;
};
