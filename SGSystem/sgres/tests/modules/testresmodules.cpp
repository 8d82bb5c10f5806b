// Built-in resource modules of the tests, linked in from a static library of
// their own and found by the resource services through the module table
// only:
//   "sgtestres"             version 1.3, compatible: the font supplier
//                           "TestFonts" (tag "first"; a second one of that
//                           name is skipped), the table supplier
//                           "TestTables" (a second is skipped), and the keys
//                           "TABLE_KEY" (TestTables), "FONT_KEY" and
//                           "FONT_AS_TABLE" (TestFonts), "NOWHERE"
//                           ("MissingSupplier");
//   "sgtestoldres"          version 1.2: "OLD_KEY";
//   "sgtestincompatibleres" version 1.3, not compatible: "INCOMPATIBLE_KEY".

#include <cstdint>

#include "sgres/sgres.h"
#include "sgres/tests/modules/testsuppliers.h"
#include "sgutil/messages/moduleprotocol.h"

namespace {

using sgres::IFontResourceSupplier;
using sgres::ITableResourceSupplier;
using sgres::tests::CBlockTableSupplier;
using sgres::tests::CTaggedFontSupplier;
using sgutil::TMngPointer;

// Shared by "sgtestres" and "sgtestincompatibleres", so the second is turned away for its
// compatibility answer and not for its version.
void GetCurrentVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 3;
}

// Only the minor number differs from the 1.3 that is required, which shows that an equal major
// number is not enough.
void GetOldVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 2;
}

// Zero means refusal. Both arguments are ignored, so the answer is the same for every platform
// version.
int32_t NeverCompatible(int32_t, int32_t) { return 0; }

void EnumerateFontSuppliers(sgutil::CSession*,
                            sgres::IEnumerateResourceManagerFontSupplierCallback* callback) {
  callback->AddFontSupplier(
      u"TestFonts", TMngPointer<IFontResourceSupplier>(new CTaggedFontSupplier(u"first")), true);
  // With skipExisting true the taken name is passed over without an exception. The tags make the
  // outcome visible: installing "serif.ttf" under "FONT_KEY" gives "first:FONT_KEY|serif.ttf", and
  // would begin with "second:" if this supplier had replaced the earlier one.
  callback->AddFontSupplier(
      u"TestFonts", TMngPointer<IFontResourceSupplier>(new CTaggedFontSupplier(u"second")), true);
}

void EnumerateTableSuppliers(sgutil::CSession*,
                             sgres::IEnumerateResourceManagerTableSupplierCallback* callback) {
  callback->AddTableSupplier(u"TestTables",
                             TMngPointer<ITableResourceSupplier>(new CBlockTableSupplier), 0, true);
  // The kind is 1 here and 0 above, yet this is still a duplicate, because the name alone decides.
  callback->AddTableSupplier(u"TestTables",
                             TMngPointer<ITableResourceSupplier>(new CBlockTableSupplier), 1, true);
}

void EnumerateAssociations(sgutil::CSession*,
                           sgres::IEnumerateResourceManagerAssociationCallback* callback) {
  callback->AddAssociation(u"TABLE_KEY", u"TestTables", true);
  callback->AddAssociation(u"FONT_KEY", u"TestFonts", true);
  // Leads a table request to a name that is registered for fonts only, so GetTable throws
  // CResourceManagerSupplierMissingException for this key.
  callback->AddAssociation(u"FONT_AS_TABLE", u"TestFonts", true);
  // No supplier of this name is offered. The association is added all the same, since the name is
  // resolved only when a resource is asked for.
  callback->AddAssociation(u"NOWHERE", u"MissingSupplier", true);
  // Repeats the first key with another supplier and is skipped. If it won, "TABLE_KEY" would lead
  // to a font supplier and the block could no longer be fetched.
  callback->AddAssociation(u"TABLE_KEY", u"TestFonts", true);
}

// The export's signature has no room for a key, so the key is a template argument and each module
// gets a plain function of its own.
template <const char16_t* kKey>
void EnumerateAssociation(sgutil::CSession*,
                          sgres::IEnumerateResourceManagerAssociationCallback* callback) {
  callback->AddAssociation(kKey, u"TestTables", true);
}

// A string literal cannot be a template argument, so the keys are named arrays with static
// storage.
constexpr char16_t kOldKey[] = u"OLD_KEY";
constexpr char16_t kIncompatibleKey[] = u"INCOMPATIBLE_KEY";

// Exports no "IsSystemCompatible" and is still accepted, so that export is optional. The names
// must match the loader's exactly, as they are how the functions are found.
const sgutil::CBuiltInModuleRegistrar s_resources(
    u"sgtestres", {
                      {u"GetRESVersion", &GetCurrentVersion},
                      {u"EnumerateResourceManagerFontSuppliers", &EnumerateFontSuppliers},
                      {u"EnumerateResourceManagerTableSuppliers", &EnumerateTableSuppliers},
                      {u"EnumerateResourceManagerAssociations", &EnumerateAssociations},
                  });

const sgutil::CBuiltInModuleRegistrar s_old(u"sgtestoldres",
                                            {
                                                {u"GetRESVersion", &GetOldVersion},
                                                {u"EnumerateResourceManagerAssociations",
                                                 &EnumerateAssociation<kOldKey>},
                                            });

// Offers a current version together with a refusal, so the absence of "INCOMPATIBLE_KEY" can only
// come from the compatibility check.
const sgutil::CBuiltInModuleRegistrar s_incompatible(u"sgtestincompatibleres",
                                                     {
                                                         {u"GetRESVersion", &GetCurrentVersion},
                                                         {u"IsSystemCompatible", &NeverCompatible},
                                                         {u"EnumerateResourceManagerAssociations",
                                                          &EnumerateAssociation<kIncompatibleKey>},
                                                     });

}  // namespace
