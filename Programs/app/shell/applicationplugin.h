#pragma once
// The application's own workbench plug-in. It exists so that the application
// has a preference store of its own (qualifier "SorrelgateLibrary"), which
// the preferences facade, start-up and the dialogs read and write. The plug-in
// registry makes it under the id "SorrelgateLibrary" and starts it with the
// eager plug-ins. User-interface thread only.

#include "appframework/plugins/plugin.h"

class CSorrelgateLibraryPlugin : public appframework::CAbstractUIPlugin {
 public:
  CSorrelgateLibraryPlugin();
  ~CSorrelgateLibraryPlugin() override;

  // The application's plug-in; null before the plug-in registry made it and
  // after it was destroyed.
  static CSorrelgateLibraryPlugin* GetDefault();
};
