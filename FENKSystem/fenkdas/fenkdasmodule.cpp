// The built-in data-access module "fenkdas" of the FENK system core: the
// six stream-buffer creators of a session's FENK storages (folders and
// compound files, each in single, merge and backup mode) and the
// associations of the session's "DAS Keys" with them.

#include <cstdint>
#include <exception>

#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenkconfignames.h"
#include "fenkdas/fenkprofilecompoundfilestreamcreator.h"
#include "fenkdas/fenkprofilefilestreamcreator.h"
#include "sgdas/sgdas.h"
#include "sgutil/messages/moduleprotocol.h"
#include "sgutil/registry/profile.h"

namespace {

constexpr int kUserCompartment = 1;
constexpr int kRead = 1;

void GetDASVersion(int32_t* major, int32_t* minor) {
  *major = sgutil::kDataAccessModuleKind.major;
  *minor = sgutil::kDataAccessModuleKind.minor;
}

// Makes new creators at each call and hands them to the callback in managed pointers. The session
// is dereferenced for each creator, so it must not be null.
void EnumerateRedirectorCreators(sgutil::CSession* session,
                                 sgdas::IEnumerateRedirectorCreatorCallback* callback) {
  using fenkdas::CFENKProfileCompoundFileStreamBufferCreator;
  using fenkdas::CFENKProfileFileStreamBufferCreator;
  using sgdas::IStreamBufferCreator;
  // Both creator classes take the same mode numbers: 0 single, 1 merge, 2 backup. The name in a
  // row is what a key's creator value must hold to select that row's creator.
  const struct {
    const char16_t* name;
    bool compound;
    int32_t mode;
  } kCreators[] = {
      {fenk::kDefaultFileCreatorName, false, 0},
      {fenk::kFileCreatorMergeName, false, 1},
      {fenk::kFileCreatorBackupName, false, 2},
      {fenk::kCompoundFileCreatorSingleName, true, 0},
      {fenk::kCompoundFileCreatorMergeName, true, 1},
      {fenk::kCompoundFileCreatorBackupName, true, 2},
  };
  for (const auto& creator : kCreators) {
    // The cast gives both branches of the conditional a common type. Without it the two unrelated
    // class pointers would not compile together.
    IStreamBufferCreator* made =
        creator.compound
            ? static_cast<IStreamBufferCreator*>(
                  new CFENKProfileCompoundFileStreamBufferCreator(*session, creator.mode))
            : new CFENKProfileFileStreamBufferCreator(*session, creator.mode);
    callback->AddCreator(sgdas::CRedirector::CCreatorInfo(creator.name),
                         sgutil::TMngPointer<IStreamBufferCreator>(made), true);
  }
}

// Reports one association for each subkey of the session's "DAS Keys": the subkey's name, and the
// creator named by a value inside it.
void EnumerateRedirectorAssociations(sgutil::CSession* session,
                                     sgdas::IEnumerateRedirectorAssociationCallback* callback) {
  std::u16string keys;
  fenk::GetSessionDASKeysKeyPath(keys, *session);
  // A session without "DAS Keys" has no associations, and no profile is opened for it.
  if (!sgutil::CProfile::KeyExists(kUserCompartment, keys)) return;
  sgutil::CProfile profile(kUserCompartment, keys, kRead);
  const uint32_t count = profile.GetNumberOfSubKeys();
  for (uint32_t index = 0; index < count; ++index) {
    const std::u16string name = profile.GetSubKeyAtPosition(static_cast<int>(index));
    const std::u16string keyPath = sgutil::CProfile::CombineKeyPath(keys, name);
    // A name whose path does not exist is passed over, so that no profile is opened on it.
    if (!profile.PathExists(keyPath)) continue;
    sgutil::CProfile key(kUserCompartment, keyPath, kRead);
    std::u16string creator;
    // A key without a creator value is still reported, with an empty creator name. Clearing the
    // string makes this hold whatever the failed read left in it.
    if (!key.GetStringValue(fenk::GetDASKeyCreatorValueName(), creator)) creator.clear();
    callback->AddAssociation(name, sgdas::CRedirector::CCreatorInfo(creator), true);
  }
}

// The constructor runs during static initialization, so linking this object file in is what
// registers the module. The table pairs export names with untyped-looking entries, so each
// function's signature must stay the one that callers of its export name expect.
const sgutil::CBuiltInModuleRegistrar s_registrar(
    u"fenkdas",
    {
        {sgutil::kDataAccessModuleKind.versionExport, &GetDASVersion},
        {sgdas::kEnumerateRedirectorCreatorsExport, &EnumerateRedirectorCreators},
        {sgdas::kEnumerateRedirectorAssociationsExport, &EnumerateRedirectorAssociations},
    });

}  // namespace
