#pragma once
// The registry's bundle: one per started plug-in id.

#include "appframework/plugins/plugin.h"
#include "appframework/preferences/dynamicinstantiator.h"

namespace appframework::internal {

class CBundleImpl;

class CBundleContextImpl : public IBundleContext {
 public:
  explicit CBundleContextImpl(IBundle* bundle) : m_bundle(bundle) {}
  IBundle* GetBundle() override { return m_bundle; }

 private:
  IBundle* m_bundle;  // not owned
};

class CBundleImpl : public IBundle {
 public:
  explicit CBundleImpl(const sgutil::TMngPointer<ext::TDynamicInstantiator<CPlugin>>& instantiator);
  CBundleImpl(const CBundleImpl&) = delete;
  CBundleImpl& operator=(const CBundleImpl&) = delete;

  int32_t GetState() override { return m_state; }
  // Makes a new plug-in object and context (replacing earlier ones), then
  // starts the plug-in. When its Start throws, the state goes back to
  // resolved, the object is dropped, and the exception passes on. Without a
  // factory, or when it makes nothing, throws sgutil::CLogicException and
  // stays resolved.
  void Start(int32_t options) override;
  void Stop(int32_t options) override;
  using IBundle::Start;
  using IBundle::Stop;

  // Empty before the first start.
  sgutil::TMngPointer<CPlugin> GetActivator() const { return m_activator; }

 private:
  sgutil::TMngPointer<ext::TDynamicInstantiator<CPlugin>> m_instantiator;
  sgutil::TMngPointer<IBundleContext> m_context;
  sgutil::TMngPointer<CPlugin> m_activator;
  int32_t m_state = kResolved;
};

}  // namespace appframework::internal
