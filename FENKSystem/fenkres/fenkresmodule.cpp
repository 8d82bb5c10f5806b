// The built-in resource module "fenkres" of the FENK system core: a
// session's two font suppliers (font files in folders and in compound
// files), its six table suppliers, and the associations of the session's
// table and font keys with them.

#include <cstdint>

#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenkconfignames.h"
#include "fenkres/fenkprofilecodepageconversiontablesupplier.h"
#include "fenkres/fenkprofilecodepagesubstitutechartablesupplier.h"
#include "fenkres/fenkprofilecompoundfontsupplier.h"
#include "fenkres/fenkprofilefontsupplier.h"
#include "fenkres/fenkprofileruntimeunicodeconversiontablesupplier.h"
#include "fenkres/fenkprofilescriptdefaultfonttablesupplier.h"
#include "fenkres/fenkprofileunicodeconversiontablesupplier.h"
#include "fenkres/fenkprofileunicodesubstitutechartablesupplier.h"
#include "sgres/sgres.h"
#include "sgutil/messages/moduleprotocol.h"
#include "sgutil/registry/profile.h"

namespace {

constexpr int kUserCompartment = 1;
constexpr int kRead = 1;

// The version comes from the same constant that supplies the export name in the registrar below,
// so the name and the numbers stay in step.
void GetRESVersion(int32_t* major, int32_t* minor) {
  *major = sgutil::kResourceModuleKind.major;
  *minor = sgutil::kResourceModuleKind.minor;
}

void EnumerateResourceManagerFontSuppliers(
    sgutil::CSession* session, sgres::IEnumerateResourceManagerFontSupplierCallback* callback) {
  using Supplier = sgutil::TMngPointer<sgres::IFontResourceSupplier>;
  callback->AddFontSupplier(fenk::kDefaultFontSupplierName,
                            Supplier(new fenkres::CFENKProfileFontSupplier(*session)), true);
  callback->AddFontSupplier(fenk::kCompoundFontSupplierName,
                            Supplier(new fenkres::CFENKProfileCompoundFontSupplier(*session)),
                            true);
}

// Each call creates six new suppliers for the session. What a supplier keeps in its members, such
// as the one-time key check of CFENKProfileUnicodeSubstituteCharTableSupplier, therefore starts
// afresh with each enumeration. The two Unicode conversion suppliers both pass 0 as the number
// after the supplier; the other four pass 1 to 4, one each.
void EnumerateResourceManagerTableSuppliers(
    sgutil::CSession* session, sgres::IEnumerateResourceManagerTableSupplierCallback* callback) {
  using Supplier = sgutil::TMngPointer<sgres::ITableResourceSupplier>;
  using namespace fenkres;
  callback->AddTableSupplier(fenk::kDefaultUnicodeConversionTableSupplierName,
                             Supplier(new CFENKProfileUnicodeConversionTableSupplier(*session)), 0,
                             true);
  callback->AddTableSupplier(
      fenk::kRuntimeUnicodeConversionTableSupplierName,
      Supplier(new CFENKProfileRuntimeUnicodeConversionTableSupplier(*session)), 0, true);
  callback->AddTableSupplier(fenk::kDefaultScriptDefaultFontTableSupplierName,
                             Supplier(new CFENKProfileScriptDefaultFontTableSupplier(*session)), 1,
                             true);
  callback->AddTableSupplier(fenk::kDefaultUnicodeSubstituteCharTableSupplierName,
                             Supplier(new CFENKProfileUnicodeSubstituteCharTableSupplier(*session)),
                             2, true);
  callback->AddTableSupplier(fenk::kDefaultCodePageConversionTableSupplierName,
                             Supplier(new CFENKProfileCodePageConversionTableSupplier(*session)), 3,
                             true);
  callback->AddTableSupplier(
      fenk::kDefaultCodePageSubstituteCharTableSupplierName,
      Supplier(new CFENKProfileCodePageSubstituteCharTableSupplier(*session)), 4, true);
}

// Associates every sub-key of the key list with its "Supplier" (empty when
// it has none).
void AddAssociations(const std::u16string& listPath,
                     sgres::IEnumerateResourceManagerAssociationCallback* callback) {
  // A session without this list gets no associations from it and no error; the test keeps the
  // profile below from being opened on a missing key.
  if (!sgutil::CProfile::KeyExists(kUserCompartment, listPath)) return;
  sgutil::CProfile profile(kUserCompartment, listPath, kRead);
  const uint32_t count = profile.GetNumberOfSubKeys();
  for (uint32_t index = 0; index < count; ++index) {
    const std::u16string name = profile.GetSubKeyAtPosition(static_cast<int>(index));
    const std::u16string keyPath = sgutil::CProfile::CombineKeyPath(listPath, name);
    // The count and the names are read in separate steps, so a sub-key can go away in between; one
    // that no longer exists is skipped instead of being opened.
    if (!profile.PathExists(keyPath)) continue;
    sgutil::CProfile key(kUserCompartment, keyPath, kRead);
    std::u16string supplier;
    // A failed read clears the text, so the key is still associated, with an empty supplier,
    // rather than left out: a sub-key "A" without the value is passed on as "A" and an empty text.
    if (!key.GetStringValue(fenk::GetTableKeySupplierValueName(), supplier)) supplier.clear();
    callback->AddAssociation(name, supplier, true);
  }
}

// Passes on the table keys first and then the font keys. Both go through the same callback with
// the sub-key's own name, not its path, so the callback is not told which list a name came from. A
// missing table list does not stop the font list from being read.
void EnumerateResourceManagerAssociations(
    sgutil::CSession* session, sgres::IEnumerateResourceManagerAssociationCallback* callback) {
  std::u16string resourceKeys;
  fenk::GetSessionResourceKeysKeyPath(resourceKeys, *session);
  AddAssociations(sgutil::CProfile::CombineKeyPath(resourceKeys, fenk::GetTableKeysKeyName()),
                  callback);
  AddAssociations(sgutil::CProfile::CombineKeyPath(resourceKeys, fenk::GetFontKeysKeyName()),
                  callback);
}

// The module does not refer to this object by name: constructing it is what hands the export table
// over. The entries are functions of different types, so the parameters of each must match what is
// called under its export name.
const sgutil::CBuiltInModuleRegistrar s_registrar(
    u"fenkres",
    {
        {sgutil::kResourceModuleKind.versionExport, &GetRESVersion},
        {sgres::kEnumerateResourceManagerAssociationsExport, &EnumerateResourceManagerAssociations},
        {sgres::kEnumerateResourceManagerFontSuppliersExport,
         &EnumerateResourceManagerFontSuppliers},
        {sgres::kEnumerateResourceManagerTableSuppliersExport,
         &EnumerateResourceManagerTableSuppliers},
    });

}  // namespace
