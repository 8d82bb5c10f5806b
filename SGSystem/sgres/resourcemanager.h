#pragma once
// CResourceManager: a session's resource manager. It hands out fonts and
// tables from named suppliers; an association maps a resource key to the
// name of the supplier that serves it (one table of associations for fonts
// and tables alike). The session's resource services (sgres/sgres.h) fill
// it while they start; afterwards it is only read.
//
// Every lookup that finds nothing throws; the suppliers' own exceptions
// pass through. The session handle must outlive the manager. One thread
// changes a manager, while the session starts; lookups take no lock.

#include <map>
#include <string>

#include "sgres/ifontresourcesupplier.h"
#include "sgres/itableresourcesupplier.h"
#include "sgres/resourcemanagerexceptions.h"
#include "sgutil/core/mngpointer.h"

namespace sgutil {
class CSession;
}  // namespace sgutil

namespace sgres {

class CResourceManager {
 public:
  explicit CResourceManager(sgutil::CSession* session);
  virtual ~CResourceManager();
  CResourceManager(const CResourceManager&) = delete;
  CResourceManager& operator=(const CResourceManager&) = delete;

  sgutil::CSession* GetSession() const;

  // Each throws CResourceManagerSupplierExistsException when the kind has a
  // supplier of that name, changing nothing.
  void AddFontSupplier(const std::u16string& name,
                       const sgutil::TMngPointer<IFontResourceSupplier>& supplier);
  bool HasFontSupplier(const std::u16string& name) const;
  void AddTableSupplier(const std::u16string& name,
                        const sgutil::TMngPointer<ITableResourceSupplier>& supplier);
  bool HasTableSupplier(const std::u16string& name) const;
  // Throws CResourceManagerAssocExistsException when the key is associated,
  // changing nothing.
  void AddAssociation(const std::u16string& key, const std::u16string& supplierName);
  bool HasAssociation(const std::u16string& key) const;

  // Each asks the supplier associated with the key, passing key and name
  // on. A key without association throws
  // CResourceManagerAssocMissingException; a supplier name that has no
  // supplier of the kind asked for throws
  // CResourceManagerSupplierMissingException with that name.
  std::u16string InstallFont(const std::u16string& key, const std::u16string& fontFileName);
  bool IsFontAvailable(const std::u16string& key, const std::u16string& fontFileName);
  const void* GetTable(const std::u16string& key, const std::u16string& tableName);

  // Forgets every supplier and association, releasing the suppliers.
  void Clear();

 private:
  // The supplier name associated with the key; throws with the line given.
  const std::u16string& SupplierNameOf(const std::u16string& key, int line) const;

  std::map<std::u16string, sgutil::TMngPointer<IFontResourceSupplier>> m_fontSuppliers;
  std::map<std::u16string, sgutil::TMngPointer<ITableResourceSupplier>> m_tableSuppliers;
  std::map<std::u16string, std::u16string> m_associations;
  sgutil::CSession* m_session;
};

}  // namespace sgres
