#pragma once
// Filling a resource manager from the built-in resource modules.

#include <string>
#include <vector>

#include "sgres/resourcemanager.h"
#include "sgres/sgres.h"

namespace sgres {

// The callbacks handed to a module's enumeration exports, each adding to
// the manager being filled and tracing what it did.
class CResourceManagerFontSupplierLoader : public IEnumerateResourceManagerFontSupplierCallback {
 public:
  explicit CResourceManagerFontSupplierLoader(CResourceManager* manager) : m_manager(manager) {}
  void AddFontSupplier(const std::u16string& name,
                       const sgutil::TMngPointer<IFontResourceSupplier>& supplier,
                       bool skipExisting) override;

 private:
  CResourceManager* m_manager;
};

class CResourceManagerTableSupplierLoader : public IEnumerateResourceManagerTableSupplierCallback {
 public:
  explicit CResourceManagerTableSupplierLoader(CResourceManager* manager) : m_manager(manager) {}
  void AddTableSupplier(const std::u16string& name,
                        const sgutil::TMngPointer<ITableResourceSupplier>& supplier,
                        int32_t tableKind, bool skipExisting) override;

 private:
  CResourceManager* m_manager;
};

class CResourceManagerAssociationLoader : public IEnumerateResourceManagerAssociationCallback {
 public:
  explicit CResourceManagerAssociationLoader(CResourceManager* manager) : m_manager(manager) {}
  void AddAssociation(const std::u16string& key, const std::u16string& supplierName,
                      bool skipExisting) override;

 private:
  CResourceManager* m_manager;
};

namespace internal {

// Lets the module add its suppliers and associations to the manager when it
// is a resource module of version 1.3 that accepts the platform.
void LoadResourceModule(CResourceManager& manager, const std::u16string& moduleName);

// InitializeResourceServices over the given module names instead of the
// built-in ones.
bool InitializeResourceServices(const std::u16string& pluginLocation, sgutil::CSession* session,
                                const std::vector<std::u16string>& moduleNames);

}  // namespace internal

}  // namespace sgres
