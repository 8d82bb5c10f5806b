/*
 * Takes a plug-in through its life: a bundle makes the object with the registered factory, passes
 * it a context, and moves its state from resolved through starting to active, and back on a stop.
 * The bundle holds the object before the object's own Start runs, so the registry can find it
 * meanwhile. The preference store of a UI plug-in relies on that, since it asks the registry for
 * the plug-in's id.
 */
#include "appframework/plugins/plugin.h"

#include "appframework/plugins/internal/bundleimpl.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/platformui.h"
#include "sgutil/core/exception.h"

namespace appframework {

void CPlugin::SavePluginPreferences() {
  auto* uiPlugin = dynamic_cast<CAbstractUIPlugin*>(this);
  if (uiPlugin == nullptr) return;
  // Makes the store if there is none yet; an empty or non-persistent one fails the cast and
  // nothing is saved.
  const sgutil::TMngPointer<IPreferenceStore> store = uiPlugin->GetPreferenceStore();
  if (auto* persistent = dynamic_cast<IPersistentPreferenceStore*>(store.Get())) persistent->Save();
}

CAbstractUIPlugin::CAbstractUIPlugin() = default;
CAbstractUIPlugin::~CAbstractUIPlugin() = default;

void CAbstractUIPlugin::Start(IBundleContext* context) {
  CPlugin::Start(context);
  Startup();
}

sgutil::TMngPointer<IPreferenceStore> CAbstractUIPlugin::GetPreferenceStore() {
  if (m_preferenceStore == nullptr) {
    // The id is fixed with the store, so the first call must not come from a constructor, when the
    // registry does not know the object yet.
    const std::u16string id = ext::CPluginRegistry::GetInstance()->GetPluginId(this);
    m_preferenceStore.Reset(new CScopedPreferenceStore(
        sgutil::TMngPointer<IScopeContext>(new CInstanceScope()), id, id));
  }
  return m_preferenceStore;
}

sgutil::TMngPointer<IWorkbench> CAbstractUIPlugin::GetWorkbench() {
  return CPlatformUI::GetWorkbench();
}

namespace internal {

CBundleImpl::CBundleImpl(
    const sgutil::TMngPointer<ext::TDynamicInstantiator<CPlugin>>& instantiator)
    : m_instantiator(instantiator) {}

void CBundleImpl::Start(int32_t /*options*/) {
  if (m_state != kResolved && m_state != kInstalled) SG_THROW(sgutil::CException);
  // A registration without a factory, or a factory that makes nothing, is a
  // programming error of the registering module; it must not end the process.
  CPlugin* const activator = m_instantiator != nullptr ? m_instantiator->Create() : nullptr;
  if (activator == nullptr) {
    SG_THROW(sgutil::CLogicException, u"The plug-in's factory made no plug-in object.");
  }
  m_activator.Reset(activator);
  m_context.Reset(new CBundleContextImpl(this));
  m_state = kStarting;
  try {
    m_activator->Start(m_context.Get());
  } catch (...) {
    // A plug-in that did not start is never handed out.
    m_state = kResolved;
    m_activator.Reset();
    throw;
  }
  m_state = kActive;
}

void CBundleImpl::Stop(int32_t /*options*/) {
  if (m_state != kActive) SG_THROW(sgutil::CException);
  m_state = kStopping;
  m_activator->Stop(m_context.Get());
  // The stopped object stays in m_activator until the next Start replaces it.
  m_state = kResolved;
}

}  // namespace internal
}  // namespace appframework
