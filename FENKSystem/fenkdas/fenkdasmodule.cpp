// The built-in data-access module "fenkdas" of the FENK system core: the
// stream-buffer creators of a session's FENK storages (its configured
// folders and compound files) and the association keys its configuration
// gives them. Both come from the session's FENK configuration, which the
// system core does not read yet: until it does, a session has no FENK
// storage, and the module hands over no creator and no association. The
// data-access services then serve plain files only ("FILE_SYSTEM").

#include <cstdint>

#include "sgdas/sgdas.h"
#include "sgutil/moduleprotocol.h"

namespace {

void GetDASVersion(int32_t* major, int32_t* minor) {
  *major = sgutil::kDataAccessModuleKind.major;
  *minor = sgutil::kDataAccessModuleKind.minor;
}

void EnumerateRedirectorCreators(sgutil::CSession*, sgdas::IEnumerateRedirectorCreatorCallback*) {}

void EnumerateRedirectorAssociations(sgutil::CSession*,
                                     sgdas::IEnumerateRedirectorAssociationCallback*) {}

const sgutil::CBuiltInModuleRegistrar s_registrar(
    u"fenkdas",
    {
        {sgutil::kDataAccessModuleKind.versionExport, &GetDASVersion},
        {sgdas::kEnumerateRedirectorCreatorsExport, &EnumerateRedirectorCreators},
        {sgdas::kEnumerateRedirectorAssociationsExport, &EnumerateRedirectorAssociations},
    });

}  // namespace
