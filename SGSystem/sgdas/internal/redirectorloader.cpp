/*
 * Lets a named module fill a redirector through callbacks. LoadRedirectorModule checks the
 * module's exports and versions first, then calls whichever enumeration exports it has, creators
 * before associations, passing the redirector's session and a loader object. The module calls back
 * into that loader, which writes straight into the redirector, so entries added before a failure
 * stay there.
 */
#include "sgdas/internal/redirectorloader.h"

#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"
#include "sgutil/messages/trace.h"

namespace sgdas {

namespace {

constexpr char16_t kRedirectorLoaderSource[] = u"redirectorloader";

}  // namespace

bool CRedirectorCreatorLoader::AddCreator(const CRedirector::CCreatorInfo& info,
                                          const sgutil::TMngPointer<IStreamBufferCreator>& creator,
                                          bool skipExisting) {
  // Without skipExisting a duplicate creator name reaches CRedirector::AddCreator, which throws,
  // and the exception leaves through the module's enumeration call.
  if (skipExisting && m_redirector->HasCreator(info)) return true;
  m_redirector->AddCreator(info, creator);
  return false;
}

bool CRedirectorAssociationLoader::AddAssociation(const std::u16string& key,
                                                  const CRedirector::CCreatorInfo& info,
                                                  bool skipExisting) {
  // With skipExisting the first association of a key wins: a second "FILE_SYSTEM" leaves the
  // installed one in place and answers true.
  if (skipExisting && m_redirector->HasAssociation(key)) return true;
  m_redirector->AddAssociation(key, info);
  return false;
}

namespace internal {

bool LoadRedirectorModule(CRedirector& redirector, const std::u16string& moduleName) {
  const sgutil::SModuleKind& kind = sgutil::kDataAccessModuleKind;
  if (!sgutil::CDynamicModuleLoader::ModuleHasProcedure(moduleName, kind.versionExport)) {
    return false;
  }
  sgutil::CDynamicModuleLoader module(moduleName);
  if (!sgutil::HasModuleKindVersion(module, kind) || !sgutil::AcceptsPlatformVersion(module)) {
    return false;
  }

  bool enumerated = false;
  if (module.HasProcedure(kEnumerateRedirectorCreatorsExport)) {
    // The loader lives only until the end of this block, so the module must not keep its address
    // after the export returns.
    CRedirectorCreatorLoader loader(&redirector);
    reinterpret_cast<FEnumerateRedirectorCreators>(
        module.GetProcedure(kEnumerateRedirectorCreatorsExport))(redirector.GetSession(), &loader);
    enumerated = true;
    sgutil::CTrace::Trace(kRedirectorLoaderSource, 264, u"\\\\sgdas\\InstalledCreators",
                          u"Installed creators from component: %s", moduleName.c_str());
  }
  // Independent of the creators block: a module may have either export or both, and one is enough
  // for a true result.
  if (module.HasProcedure(kEnumerateRedirectorAssociationsExport)) {
    CRedirectorAssociationLoader loader(&redirector);
    reinterpret_cast<FEnumerateRedirectorAssociations>(module.GetProcedure(
        kEnumerateRedirectorAssociationsExport))(redirector.GetSession(), &loader);
    enumerated = true;
    sgutil::CTrace::Trace(kRedirectorLoaderSource, 288, u"\\\\sgdas\\InstalledAssociations",
                          u"Installed associations from component: %s", moduleName.c_str());
  }
  return enumerated;
}

}  // namespace internal

}  // namespace sgdas
