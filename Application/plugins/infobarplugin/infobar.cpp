/*
 * Passes the application's info bar calls to the plug-in, looking it up afresh for each call and
 * keeping no state between them.
 */
#include "infobarplugin/infobar.h"

#include "appframework/plugins/pluginregistry.h"
#include "infobarplugin/infobarmanager.h"
#include "infobarplugin/infobarplugin.h"

namespace {

infobarplugin::CInfoBarPlugin* Plugin() {
  auto* registry = appframework::ext::CPluginRegistry::GetInstance();
  if (!registry->IsPluginAvailable(infobarplugin::kInfoBarPluginId)) return nullptr;
  const auto plugin = registry->GetPlugin(infobarplugin::kInfoBarPluginId);
  // The cast gives null when the registered plug-in is of another class, which the callers treat
  // like a missing one.
  return dynamic_cast<infobarplugin::CInfoBarPlugin*>(plugin.Get());
}

}  // namespace

void SetInfoBarMessage(const std::u16string& message) {
  if (auto* plugin = Plugin()) plugin->SetMessage(message);
}

std::u16string InfoBarMessage() {
  auto* plugin = Plugin();
  return plugin != nullptr ? plugin->GetMessage() : std::u16string();
}

void OpenInfoBar() {
  if (auto* plugin = Plugin()) plugin->Open();
}

void HideInfoBar() {
  if (auto* plugin = Plugin()) plugin->Hide();
}
