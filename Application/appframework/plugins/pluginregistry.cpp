/*
 * Keeps the plug-in factories by id and turns them into started plug-ins on request. GetPlugin is
 * the one path to a start: CPlatform and the eager start both go through it, and it answers from
 * the started plug-ins, then from a bundle that is just starting, and otherwise makes a new
 * bundle. The bundle map is filled before a start and the started map after it, so lookups during
 * a start depend on the bundles.
 */
#include "appframework/plugins/pluginregistry.h"

#include <exception>

#include "appframework/plugins/internal/bundleimpl.h"
#include "appframework/preferences/product.h"

namespace appframework {

sgutil::TMngPointer<CPlugin> CPlatform::GetPlugin(const std::u16string& id) {
  return ext::CPluginRegistry::GetInstance()->GetPlugin(id);
}

namespace ext {

CPluginRegistry* CPluginRegistry::GetInstance() {
  static CPluginRegistry instance;
  return &instance;
}

CPluginRegistry::CPluginRegistry() = default;
CPluginRegistry::~CPluginRegistry() = default;

void CPluginRegistry::RegisterPlugin(const std::u16string& id, const std::u16string& name,
                                     const Instantiator& instantiator, bool activateOnDemand) {
  m_instantiators[id] = instantiator;
  m_names[id] = name;
  // An id listed twice does no harm once started: the second GetPlugin returns the same object.
  if (!activateOnDemand) m_eagerIds.push_back(id);
}

void CPluginRegistry::ReleaseForNextTest() {
  m_startedPlugins.clear();
  // The bundles hold the plug-in objects too, so clearing the started map alone would not release
  // them.
  m_bundles.clear();
  m_instantiators.clear();
  m_names.clear();
  m_eagerIds.clear();
}

bool CPluginRegistry::IsPluginAvailable(const std::u16string& id) const {
  return m_instantiators.contains(id);
}

sgutil::TMngPointer<CPlugin> CPluginRegistry::GetPlugin(const std::u16string& id) {
  if (const auto started = m_startedPlugins.find(id); started != m_startedPlugins.end()) {
    return started->second;
  }
  // A plug-in that asks for itself while its own start runs gets itself;
  // only then, since a bundle whose start failed is gone.
  if (const auto bundle = m_bundles.find(id);
      bundle != m_bundles.end() && bundle->second->GetState() == IBundle::kStarting) {
    return bundle->second->GetActivator();
  }
  const auto instantiator = m_instantiators.find(id);
  if (instantiator == m_instantiators.end()) return {};
  const sgutil::TMngPointer<internal::CBundleImpl> bundle(
      new internal::CBundleImpl(instantiator->second));
  // Entered before Start, so that GetPlugin and GetPluginId can find the plug-in while its own
  // start runs.
  m_bundles[id] = bundle;
  try {
    bundle->Start();
  } catch (...) {
    // Only the bundle made here: a start from inside the plug-in's own start
    // may have replaced it meanwhile.
    if (const auto kept = m_bundles.find(id);
        kept != m_bundles.end() && kept->second.Get() == bundle.Get()) {
      m_bundles.erase(kept);
    }
    throw;
  }
  sgutil::TMngPointer<CPlugin> plugin = bundle->GetActivator();
  // Reached only when Start returned, so a plug-in still starting is not among the started ids.
  m_startedPlugins[id] = plugin;
  return plugin;
}

std::u16string CPluginRegistry::GetPluginId(const CPlugin* plugin) const {
  if (plugin == nullptr) return {};
  for (const auto& [id, started] : m_startedPlugins) {
    if (started.Get() == plugin) return id;
  }
  // Finds a plug-in whose Start is still running, for example one that asks for its preference
  // store in Startup.
  for (const auto& [id, bundle] : m_bundles) {
    if (bundle->GetActivator().Get() == plugin) return id;
  }
  return {};
}

void CPluginRegistry::StartEagerPlugins() {
  // A copy: a plug-in may register others while it starts.
  const std::vector<std::u16string> eagerIds = m_eagerIds;
  std::exception_ptr firstFailure;
  for (const std::u16string& id : eagerIds) {
    try {
      GetPlugin(id);
    } catch (...) {
      // With ids a, b and c where a and c throw, b is started, the exception of a is kept and that
      // of c is dropped.
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

std::vector<std::u16string> CPluginRegistry::GetStartedPluginIds() const {
  std::vector<std::u16string> ids;
  ids.reserve(m_startedPlugins.size());
  for (const auto& [id, plugin] : m_startedPlugins) ids.push_back(id);
  return ids;
}

}  // namespace ext
}  // namespace appframework
