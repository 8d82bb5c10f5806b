#include "app/shell/applicationplugin.h"

namespace {

CSorrelgateLibraryPlugin* s_applicationPlugin = nullptr;

}  // namespace

CSorrelgateLibraryPlugin::CSorrelgateLibraryPlugin() { s_applicationPlugin = this; }

CSorrelgateLibraryPlugin::~CSorrelgateLibraryPlugin() {
  // The registry's plug-ins go at exit while other static objects may still
  // ask for the plug-in: they must find none rather than a destroyed one.
  if (s_applicationPlugin == this) s_applicationPlugin = nullptr;
}

CSorrelgateLibraryPlugin* CSorrelgateLibraryPlugin::GetDefault() { return s_applicationPlugin; }
