// Built-in data-access modules of the tests, linked in from a static library
// of their own and found by the data-access services through the module
// table only:
//   "sgtestdas"             version 1.3, compatible: the creator "EchoCreator"
//                           under "ECHO", and "ORPHAN" for the creator
//                           "MissingCreator" (display name "Orphan");
//                           offers "FileSystemCreator" and "FILE_SYSTEM"
//                           too, which the defaults keep;
//   "sgtestdascreators"     version 1.3, compatible, creators only: "Spare";
//   "sgtestolddas"          version 1.2: "OLD";
//   "sgtestincompatibledas" version 1.3, not compatible: "INCOMPATIBLE".

#include <cstdint>

#include "sgdas/sgdas.h"
#include "sgdas/tests/modules/testcreators.h"
#include "sgutil/messages/moduleprotocol.h"

namespace {

using sgdas::CRedirector;
using sgdas::IStreamBufferCreator;
using sgdas::tests::CEchoCreator;
using sgutil::TMngPointer;

// Makes a new creator on each call, so no two names share an instance.
TMngPointer<IStreamBufferCreator> NewEchoCreator() {
  return TMngPointer<IStreamBufferCreator>(new CEchoCreator);
}

void GetCurrentVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 3;
}

void GetOldVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 2;
}

// Answers 0, not compatible, for whatever version it is given.
int32_t NeverCompatible(int32_t, int32_t) { return 0; }

void EnumerateEchoCreators(sgutil::CSession*,
                           sgdas::IEnumerateRedirectorCreatorCallback* callback) {
  // The final true is skipExisting. The second name is already taken by the default creator, and
  // without the flag that call would throw and the whole start would fail.
  callback->AddCreator(CRedirector::CCreatorInfo(u"EchoCreator"), NewEchoCreator(), true);
  callback->AddCreator(CRedirector::CCreatorInfo(sgdas::kFileSystemCreatorName), NewEchoCreator(),
                       true);
}

void EnumerateEchoAssociations(sgutil::CSession*,
                               sgdas::IEnumerateRedirectorAssociationCallback* callback) {
  // ORPHAN names a creator that no module here adds, so the key is associated but its creator
  // can't be found. The last call would send FILE_SYSTEM to the echo creator if the default didn't
  // stay, which a test would notice from the echoed text.
  callback->AddAssociation(u"ECHO", CRedirector::CCreatorInfo(u"EchoCreator"), true);
  callback->AddAssociation(u"ORPHAN", CRedirector::CCreatorInfo(u"Orphan", u"MissingCreator"),
                           true);
  callback->AddAssociation(sgdas::kFileSystemAssociationKey,
                           CRedirector::CCreatorInfo(u"EchoCreator"), true);
}

// This creator gets no key from its module, which exports no associations at all.
void EnumerateSpareCreators(sgutil::CSession*,
                            sgdas::IEnumerateRedirectorCreatorCallback* callback) {
  callback->AddCreator(CRedirector::CCreatorInfo(u"Spare"), NewEchoCreator(), true);
}

// The export's signature has no room for a key, so the key is a template argument and each one
// yields a function of its own.
template <const char16_t* kKey>
void EnumerateAssociation(sgutil::CSession*,
                          sgdas::IEnumerateRedirectorAssociationCallback* callback) {
  callback->AddAssociation(kKey, CRedirector::CCreatorInfo(u"EchoCreator"), true);
}

// Named arrays are needed because a string literal can't be a template argument.
constexpr char16_t kOld[] = u"OLD";
constexpr char16_t kIncompatible[] = u"INCOMPATIBLE";

// The module is entered as a side effect of building this static object, and nothing refers to the
// object by name afterwards. The functions are found by the export names, so these must match the
// expected text exactly. Without an IsSystemCompatible export the module counts as compatible.
const sgutil::CBuiltInModuleRegistrar s_echo(
    u"sgtestdas", {
                      {u"GetDASVersion", &GetCurrentVersion},
                      {u"EnumerateRedirectorCreators", &EnumerateEchoCreators},
                      {u"EnumerateRedirectorAssociations", &EnumerateEchoAssociations},
                  });

const sgutil::CBuiltInModuleRegistrar s_creatorsOnly(u"sgtestdascreators",
                                                     {
                                                         {u"GetDASVersion", &GetCurrentVersion},
                                                         {u"EnumerateRedirectorCreators",
                                                          &EnumerateSpareCreators},
                                                     });

// Its exports would be usable but for the version, so an OLD key in a redirector means the version
// wasn't checked.
const sgutil::CBuiltInModuleRegistrar s_old(
    u"sgtestolddas", {
                         {u"GetDASVersion", &GetOldVersion},
                         {u"EnumerateRedirectorCreators", &EnumerateEchoCreators},
                         {u"EnumerateRedirectorAssociations", &EnumerateAssociation<kOld>},
                     });

// The version is the accepted one here, so the compatibility answer alone keeps the INCOMPATIBLE
// key out.
const sgutil::CBuiltInModuleRegistrar s_incompatible(u"sgtestincompatibledas",
                                                     {
                                                         {u"GetDASVersion", &GetCurrentVersion},
                                                         {u"IsSystemCompatible", &NeverCompatible},
                                                         {u"EnumerateRedirectorAssociations",
                                                          &EnumerateAssociation<kIncompatible>},
                                                     });

}  // namespace
