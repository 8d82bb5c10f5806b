#pragma once
// The application's defaults for the workbench's own node
// ("org.eclipse.ui.workbench"): opening an editor reuses an open one, with
// the count 1.

#include "appframework/preferences/preferenceinitializer.h"

class CApplicationWorkbenchPreferenceInitializer
    : public appframework::CAbstractPreferenceInitializer {
 public:
  void InitializeDefaultPreferences() override;
};
