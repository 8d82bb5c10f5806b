#pragma once
// Plug-ins and the bundles that start them. A bundle is a small state
// machine: it makes its plug-in object through the registered factory, hands
// it a context and calls its Start. Plug-ins derive from CPlugin; those with
// a user interface from CAbstractUIPlugin, which adds a preference store of
// their own. User-interface thread only.

#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace appframework {

class IBundle;
class IPreferenceStore;
class IWorkbench;

class IBundleReference {
 public:
  virtual ~IBundleReference() = default;
  // The bundle this context belongs to; valid while the bundle lives.
  virtual IBundle* GetBundle() = 0;
};

class IBundleContext : public IBundleReference {};

class IBundle {
 public:
  // Bundle states (bit values).
  static constexpr int32_t kInstalled = 2;
  static constexpr int32_t kResolved = 4;
  static constexpr int32_t kStarting = 8;
  static constexpr int32_t kStopping = 16;
  static constexpr int32_t kActive = 32;

  virtual ~IBundle() = default;
  virtual int32_t GetState() = 0;
  // From resolved or installed only; otherwise sgutil::CException and the
  // state is unchanged. The options are not used.
  virtual void Start(int32_t options) = 0;
  void Start() { Start(0); }
  // From active only; otherwise sgutil::CException.
  virtual void Stop(int32_t options) = 0;
  void Stop() { Stop(0); }
};

class IBundleActivator {
 public:
  virtual ~IBundleActivator() = default;
  virtual void Start(IBundleContext* context) = 0;
  virtual void Stop(IBundleContext* context) = 0;
};

// A plug-in: made by its registered factory, started once by its bundle.
class CPlugin : public IBundleActivator {
 public:
  void Start(IBundleContext* /*context*/) override {}
  void Stop(IBundleContext* /*context*/) override {}
  // Saves the preference store of a UI plug-in; nothing for other plug-ins.
  void SavePluginPreferences();
};

class CAbstractUIPlugin : public CPlugin {
 public:
  CAbstractUIPlugin();
  ~CAbstractUIPlugin() override;
  // The base start, then Startup.
  void Start(IBundleContext* context) override;
  void Stop(IBundleContext* /*context*/) override {}
  // Made on the first call: a scoped store over the instance scope, with the
  // plug-in's registered id as qualifier and default qualifier (the empty
  // name for a plug-in the registry did not make). Later calls return it.
  virtual sgutil::TMngPointer<IPreferenceStore> GetPreferenceStore();
  // The running workbench; empty before it is made and after it shut down.
  virtual sgutil::TMngPointer<IWorkbench> GetWorkbench();
  // Called by Start.
  virtual void Startup() {}

 private:
  sgutil::TMngPointer<IPreferenceStore> m_preferenceStore;
};

}  // namespace appframework
