// The built-in resource module "fenkres" of the FENK system core: a
// session's font suppliers, its six table suppliers (kinds 0, 0, 1, 2, 3
// and 4) and the keys its configuration associates with them. All of them
// serve files that the session's FENK configuration names, which the
// system core does not read yet: until it does, the module hands over no
// supplier and no association.

#include <cstdint>

#include "sgres/sgres.h"
#include "sgutil/moduleprotocol.h"

namespace {

void GetRESVersion(int32_t* major, int32_t* minor) {
  *major = sgutil::kResourceModuleKind.major;
  *minor = sgutil::kResourceModuleKind.minor;
}

void EnumerateResourceManagerFontSuppliers(sgutil::CSession*,
                                           sgres::IEnumerateResourceManagerFontSupplierCallback*) {}

void EnumerateResourceManagerTableSuppliers(
    sgutil::CSession*, sgres::IEnumerateResourceManagerTableSupplierCallback*) {}

void EnumerateResourceManagerAssociations(sgutil::CSession*,
                                          sgres::IEnumerateResourceManagerAssociationCallback*) {}

const sgutil::CBuiltInModuleRegistrar s_registrar(
    u"fenkres",
    {
        {sgutil::kResourceModuleKind.versionExport, &GetRESVersion},
        {sgres::kEnumerateResourceManagerFontSuppliersExport,
         &EnumerateResourceManagerFontSuppliers},
        {sgres::kEnumerateResourceManagerTableSuppliersExport,
         &EnumerateResourceManagerTableSuppliers},
        {sgres::kEnumerateResourceManagerAssociationsExport, &EnumerateResourceManagerAssociations},
    });

}  // namespace
