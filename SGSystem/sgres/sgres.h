#pragma once
// The resource services of a session: its resource manager, built from the
// built-in resource modules when the session's services start and dropped
// when they are released. Every user finds a session's manager here.
//
// A resource module exports "GetRESVersion" (it must write 1.3),
// "IsSystemCompatible" (it must accept the platform version), and any of
// "EnumerateResourceManagerFontSuppliers",
// "EnumerateResourceManagerTableSuppliers" and
// "EnumerateResourceManagerAssociations", which hand the module's suppliers
// and associations for the session to the callback they are given.
//
// Threads: the services start and stop while a session opens and closes,
// before and after its other users; lookups take no lock.

#include <cstdint>
#include <string>

#include "sgres/resourcemanager.h"
#include "sgutil/core/exception.h"

namespace sgutil {
class CSession;
}  // namespace sgutil

namespace sgres {

// No resource services were started for the session asked for. Fixed text
// "Requested resource supplier session was not found."
SG_DECLARE_EXCEPTION(CSGRESSessionNotFoundException, sgutil::CResourceException);

// What the modules' enumeration exports fill. With skipExisting a name or
// key that is taken already is left as it is; otherwise a taken one throws
// (CResourceManagerSupplierExistsException,
// CResourceManagerAssocExistsException).
class IEnumerateResourceManagerFontSupplierCallback {
 public:
  virtual ~IEnumerateResourceManagerFontSupplierCallback() = default;
  virtual void AddFontSupplier(const std::u16string& name,
                               const sgutil::TMngPointer<IFontResourceSupplier>& supplier,
                               bool skipExisting) = 0;
};

class IEnumerateResourceManagerTableSupplierCallback {
 public:
  virtual ~IEnumerateResourceManagerTableSupplierCallback() = default;
  // The table kind is the module's own classification; the manager ignores
  // it.
  virtual void AddTableSupplier(const std::u16string& name,
                                const sgutil::TMngPointer<ITableResourceSupplier>& supplier,
                                int32_t tableKind, bool skipExisting) = 0;
};

class IEnumerateResourceManagerAssociationCallback {
 public:
  virtual ~IEnumerateResourceManagerAssociationCallback() = default;
  virtual void AddAssociation(const std::u16string& key, const std::u16string& supplierName,
                              bool skipExisting) = 0;
};

// The module exports' types.
using FEnumerateResourceManagerFontSuppliers =
    void (*)(sgutil::CSession* session, IEnumerateResourceManagerFontSupplierCallback* callback);
using FEnumerateResourceManagerTableSuppliers =
    void (*)(sgutil::CSession* session, IEnumerateResourceManagerTableSupplierCallback* callback);
using FEnumerateResourceManagerAssociations =
    void (*)(sgutil::CSession* session, IEnumerateResourceManagerAssociationCallback* callback);

inline constexpr char16_t kEnumerateResourceManagerFontSuppliersExport[] =
    u"EnumerateResourceManagerFontSuppliers";
inline constexpr char16_t kEnumerateResourceManagerTableSuppliersExport[] =
    u"EnumerateResourceManagerTableSuppliers";
inline constexpr char16_t kEnumerateResourceManagerAssociationsExport[] =
    u"EnumerateResourceManagerAssociations";

// Builds the session's resource manager from the built-in modules and
// registers it, replacing that of an earlier start of the same session.
// False, registering nothing, when there is no built-in module at all (the
// location only names where none was found, in a trace). Exceptions of the
// modules and of their callbacks propagate, registering nothing.
bool InitializeResourceServices(const std::u16string& pluginLocation, sgutil::CSession* session);

// Drops the session's resource manager, forgetting its suppliers and
// associations; true when there was one.
bool ReleaseResourceServices(sgutil::CSession* session);

// The session's resource manager, valid until its services are released. A
// session without one throws CSGRESSessionNotFoundException.
CResourceManager* GetResourceManager(sgutil::CSession* session);

}  // namespace sgres
