/*
 * Ties the info bar to the plug-in framework and turns the plug-in's calls into work on the
 * message manager. The registrar pairs export names with functions, one of which registers the
 * plug-in and its view. Setting and reading the message go straight to CInfoBarManager, while Open
 * and Hide each hand a fresh runner to the display.
 */
#include "infobarplugin/infobarplugin.h"

#include "appframework/plugins/extensionregistries.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/widgets/display.h"
#include "infobarplugin/barwindow/infobarview.h"
#include "infobarplugin/infobarmanager.h"
#include "sgutil/messages/moduleprotocol.h"

namespace infobarplugin {

namespace {

// Not owned: the constructor sets it and the destructor clears it.
CInfoBarPlugin* g_default = nullptr;

void GetFrameworkPluginVersion(int32_t* major, int32_t* minor) {
  *major = sgutil::kWorkbenchPluginModuleKind.major;
  *minor = sgutil::kWorkbenchPluginModuleKind.minor;
}

const sgutil::CBuiltInModuleRegistrar s_registrar(
    u"InfoBarPlugin",
    {{sgutil::kWorkbenchPluginModuleKind.versionExport, &GetFrameworkPluginVersion},
     {u"EnumerateFrameworkPlugins", &EnumerateInfoBarPlugin}});

void Post(sgutil::CThread* runner) {
  // The runner is wrapped before the display is looked up, so the pointer holds it on both paths.
  // Without a default display nothing is posted.
  const sgutil::TMngPointer<sgutil::CThread> runnable(runner);
  if (appframework::CDisplay* display = appframework::CDisplay::GetDefault())
    display->RunLater(runnable);
}

}  // namespace

CInfoBarPlugin::CInfoBarPlugin() { g_default = this; }

CInfoBarPlugin::~CInfoBarPlugin() {
  // A newer object may have taken the place: after A and then B are made, destroying A leaves B as
  // the default.
  if (g_default == this) g_default = nullptr;
}

CInfoBarPlugin* CInfoBarPlugin::GetDefault() { return g_default; }

void CInfoBarPlugin::SetMessage(const std::u16string& message) {
  CInfoBarManager::GetInstance().SetMessage(message);
}

std::u16string CInfoBarPlugin::GetMessage() const {
  return CInfoBarManager::GetInstance().GetMessage();
}

void CInfoBarPlugin::Open() { Post(new CInfoBarManager::COpenInfoBarRunner()); }

void CInfoBarPlugin::Hide() { Post(new CInfoBarManager::CHideInfoBarRunner()); }

void EnumerateInfoBarPlugin() {
  appframework::ext::CPluginRegistry::GetInstance()->RegisterPlugin(
      kInfoBarPluginId, kInfoBarPluginName,
      appframework::ext::CPluginRegistry::Instantiator(
          new appframework::ext::TDynamicInstantiatorImpl<CInfoBarPlugin, appframework::CPlugin>()),
      true);
  // The plug-in's id is passed along with the view's own, which links the two registrations.
  appframework::ext::CWorkbenchPartExtensions::GetInstance()->RegisterPart(
      kInfoBarViewId, kInfoBarViewName, kInfoBarPluginId,
      appframework::ext::CWorkbenchPartExtensions::Instantiator(
          new appframework::ext::TDynamicInstantiatorImpl<CInfoBarView,
                                                          appframework::IWorkbenchPart>()));
}

}  // namespace infobarplugin
