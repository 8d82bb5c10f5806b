// The built-in resource module "fenkunittables" of the tests: the supplier
// "FENKUnitTables", which answers from the tables served last
// (fenkunit/unittables.h), and the keys it serves.

#include <cstdint>

#include "fenkbase/strings/namedconstants.h"
#include "fenkunit/unittables.h"
#include "sgres/sgres.h"
#include "sgutil/messages/moduleprotocol.h"

namespace {

// Used both to add the supplier and to tie the keys to it, so the two stay in step.
constexpr char16_t kSupplierName[] = u"FENKUnitTables";

// Holds no tables itself. It asks for the served tables at each request, so a test may serve
// others after the supplier has been made; while none are served, each request gets null.
class CUnitTableSupplier : public sgres::ITableResourceSupplier {
 public:
  const void* GetTable(const std::u16string& key, const std::u16string& tableName) override {
    const fenkunit::CUnitTables* tables = fenkunit::ServedUnitTables();
    return tables == nullptr ? nullptr : tables->GetTable(key, tableName);
  }
};

void GetRESVersion(int32_t* major, int32_t* minor) {
  *major = sgutil::kResourceModuleKind.major;
  *minor = sgutil::kResourceModuleKind.minor;
}

void EnumerateTableSuppliers(sgutil::CSession*,
                             sgres::IEnumerateResourceManagerTableSupplierCallback* callback) {
  callback->AddTableSupplier(
      kSupplierName, sgutil::TMngPointer<sgres::ITableResourceSupplier>(new CUnitTableSupplier), 0,
      true);
}

void EnumerateAssociations(sgutil::CSession*,
                           sgres::IEnumerateResourceManagerAssociationCallback* callback) {
  // One supplier answers for all three keys. GetTable passes the key on, which lets the served
  // tables tell the kinds apart.
  for (const char16_t* key :
       {fenk::kCodePageConversionTableKey, fenk::kCodePageSubstituteCharTableKey,
        fenk::kUnicodeSubstituteCharTableKey}) {
    callback->AddAssociation(key, kSupplierName, true);
  }
}

// Constructed during static initialisation, so the module is announced without a call from the
// tests, provided this object file is linked in. The three functions above are reached through the
// export names paired with them here.
const sgutil::CBuiltInModuleRegistrar s_registrar(
    u"fenkunittables",
    {
        {sgutil::kResourceModuleKind.versionExport, &GetRESVersion},
        {sgres::kEnumerateResourceManagerTableSuppliersExport, &EnumerateTableSuppliers},
        {sgres::kEnumerateResourceManagerAssociationsExport, &EnumerateAssociations},
    });

}  // namespace
