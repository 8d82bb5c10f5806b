/*
 * Fills a resource manager with what a loadable module offers. LoadResourceModule first checks
 * that the module is of the right kind, then calls up to three of its exports, for font suppliers,
 * table suppliers and associations. Each export gets the session and a callback object, through
 * which the module adds its entries one by one to the manager. The callbacks decide what happens
 * to a name that is already taken and trace the outcome.
 */
#include "sgres/internal/resourcemanagerloader.h"

#include <cstdint>

#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"
#include "sgutil/messages/trace.h"

namespace sgres {

namespace {

constexpr char16_t kSource[] = u"resourcemanagerloader";
constexpr char16_t kFontSuppliersCategory[] = u"\\\\sgres\\InstallFontSuppliers";
constexpr char16_t kTableSuppliersCategory[] = u"\\\\sgres\\InstallTableSuppliers";
constexpr char16_t kAssociationsCategory[] = u"\\\\sgres\\InstallAssociations";

// An export the module lacks is skipped without an error, so a module may offer just some of the
// three. The cast to Function is unchecked: the type must match the export's real signature. The
// format must take exactly one string, the module name.
template <class Function, class Callback>
void Enumerate(const sgutil::CDynamicModuleLoader& module, const std::u16string& moduleName,
               const char16_t* exportName, const char16_t* category, const char16_t* format,
               int line, sgutil::CSession* session, Callback& callback) {
  if (!module.HasProcedure(exportName)) return;
  sgutil::CTrace::Trace(kSource, line, category, format, moduleName.c_str());
  reinterpret_cast<Function>(module.GetProcedure(exportName))(session, &callback);
}

}  // namespace

// With skipExisting the supplier added first stays and the new one is dropped. Without it a
// duplicate name makes the manager throw, and the exception leaves through the module's export;
// the "Added" trace comes after the call, so it reports only additions that succeeded.
void CResourceManagerFontSupplierLoader::AddFontSupplier(
    const std::u16string& name, const sgutil::TMngPointer<IFontResourceSupplier>& supplier,
    bool skipExisting) {
  if (skipExisting && m_manager->HasFontSupplier(name)) {
    sgutil::CTrace::Trace(kSource, 138, kFontSuppliersCategory,
                          u"Ignored duplicated attempt to add font supplier: %s", name.c_str());
    return;
  }
  m_manager->AddFontSupplier(name, supplier);
  sgutil::CTrace::Trace(kSource, 132, kFontSuppliersCategory, u"Added font supplier: %s",
                        name.c_str());
}

// The unnamed number, tableKind in the header, has no effect here: table suppliers are told apart
// by name alone.
void CResourceManagerTableSupplierLoader::AddTableSupplier(
    const std::u16string& name, const sgutil::TMngPointer<ITableResourceSupplier>& supplier,
    int32_t, bool skipExisting) {
  if (skipExisting && m_manager->HasTableSupplier(name)) {
    sgutil::CTrace::Trace(kSource, 190, kTableSuppliersCategory,
                          u"Ignored duplicated attempt to add table supplier: %s", name.c_str());
    return;
  }
  m_manager->AddTableSupplier(name, supplier);
  sgutil::CTrace::Trace(kSource, 184, kTableSuppliersCategory, u"Added table supplier: %s",
                        name.c_str());
}

// Only the key decides what counts as a duplicate. If a key already leads to supplier A, adding it
// for B with skipExisting keeps A. The supplier name is not checked here, so a wrong one shows up
// only when the key is looked up.
void CResourceManagerAssociationLoader::AddAssociation(const std::u16string& key,
                                                       const std::u16string& supplierName,
                                                       bool skipExisting) {
  if (skipExisting && m_manager->HasAssociation(key)) {
    sgutil::CTrace::Trace(kSource, 90, kAssociationsCategory,
                          u"Ignored duplicated attempt to associate key(%s) to supplier(%s)",
                          key.c_str(), supplierName.c_str());
    return;
  }
  m_manager->AddAssociation(key, supplierName);
  sgutil::CTrace::Trace(kSource, 84, kAssociationsCategory,
                        u"Added association of key(%s) to supplier(%s)", key.c_str(),
                        supplierName.c_str());
}

namespace internal {

void LoadResourceModule(CResourceManager& manager, const std::u16string& moduleName) {
  const sgutil::SModuleKind& kind = sgutil::kResourceModuleKind;
  // Asked by name before the loader object is built, so a module without the version export is
  // passed over quietly.
  if (!sgutil::CDynamicModuleLoader::ModuleHasProcedure(moduleName, kind.versionExport)) return;
  sgutil::CDynamicModuleLoader module(moduleName);
  if (!sgutil::HasModuleKindVersion(module, kind) || !sgutil::AcceptsPlatformVersion(module)) {
    return;
  }

  sgutil::CSession* session = manager.GetSession();
  // The callback objects live only until this function returns, so a module must not keep their
  // address. If an export throws, the later ones are not called, and what was already added stays
  // in the manager.
  CResourceManagerFontSupplierLoader fonts(&manager);
  Enumerate<FEnumerateResourceManagerFontSuppliers>(
      module, moduleName, kEnumerateResourceManagerFontSuppliersExport, kFontSuppliersCategory,
      u"Installing font suppliers from component: %s", 327, session, fonts);
  CResourceManagerTableSupplierLoader tables(&manager);
  Enumerate<FEnumerateResourceManagerTableSuppliers>(
      module, moduleName, kEnumerateResourceManagerTableSuppliersExport, kTableSuppliersCategory,
      u"Installing table suppliers from component: %s", 348, session, tables);
  CResourceManagerAssociationLoader associations(&manager);
  Enumerate<FEnumerateResourceManagerAssociations>(
      module, moduleName, kEnumerateResourceManagerAssociationsExport, kAssociationsCategory,
      u"Installing associations from component: %s", 371, session, associations);
}

}  // namespace internal

}  // namespace sgres
