/*
 * Keeps a session's map from configuration id to creator name and from creator name to creator,
 * and answers lookups by following both. Modules add to the same maps through callback objects
 * while LoadUREConfigurationModule runs their exports, and a load that throws a CException puts
 * the earlier contents back. Lookups share a one-entry cache of the last id resolved, which relies
 * on entries never being replaced outside that rollback.
 */
#include "ure/config/ureconfiguration.h"

#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"
#include "sgutil/messages/trace.h"
#include "sgutil/sessions/session.h"
#include "ure/config/internal/tracecategories.h"
#include "ure/config/ureconfigurationloader.h"

namespace ure {

namespace {

using internal::kInitializationCategory;
using internal::kInstalledAssociationsCategory;
using internal::kInstalledCreatorsCategory;

void ReportPassedOver(const std::u16string& moduleName, const std::u16string& reason) {
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kInitializationCategory,
                        u"Research configuration component %s was not used: %s", moduleName.c_str(),
                        reason.c_str());
}

}  // namespace

// For a session whose id is "7" this gives "[RESEARCH_FROM_SESSION]:7".
std::u16string MakeSessionConfigurationId(const sgutil::CSession& session) {
  return u"[RESEARCH_FROM_SESSION]:" + session.GetID();
}

CUREConfiguration::CUREConfiguration(sgutil::CSession* session) : m_session(session) {}

void CUREConfiguration::RegisterCreator(
    const std::u16string& name, const sgutil::TMngPointer<IResearchConfigurationCreator>& creator,
    bool makeDefault) {
  // emplace leaves an existing entry alone, so a duplicate name keeps its first creator. The throw
  // comes before the default is set, so a refused creator cannot become the default either.
  if (!m_contents.creators.emplace(name, creator).second) {
    SG_THROW(CUREConfigurationCreatorExistsException, name + u" creator already exists.");
  }
  // The last creator registered with makeDefault wins.
  if (makeDefault) m_contents.defaultCreatorName = name;
}

void CUREConfiguration::AddAssociation(const std::u16string& configurationId,
                                       const std::u16string& creatorName) {
  if (!m_contents.associations.emplace(configurationId, creatorName).second) {
    SG_THROW(CUREConfigurationAssocExistsException,
             configurationId + u" association already exists.");
  }
  m_contents.configurationIds.push_back(configurationId);
}

// Goes from id to creator name to creator. On false the output pointer is left as it came in.
bool CUREConfiguration::Resolve(const std::u16string& configurationId,
                                sgutil::TMngPointer<IResearchConfigurationCreator>& creator) {
  // An empty m_resolvedId means nothing is cached, so an empty id has to go through the maps.
  if (!m_resolvedId.empty() && m_resolvedId == configurationId) {
    creator = m_resolvedCreator;
    return true;
  }
  const auto association = m_contents.associations.find(configurationId);
  if (association == m_contents.associations.end()) return false;
  const auto found = m_contents.creators.find(association->second);
  // The association may have been added before its creator. Misses are not cached, so the same id
  // resolves once that creator is registered.
  if (found == m_contents.creators.end()) return false;
  m_resolvedId = configurationId;
  m_resolvedCreator = found->second;
  creator = found->second;
  return true;
}

bool CUREConfiguration::HasResearchConfiguration(const std::u16string& configurationId) {
  try {
    sgutil::TMngPointer<IResearchConfigurationCreator> creator;
    // The creator is asked only after a successful Resolve, as the pointer is not set otherwise.
    return Resolve(configurationId, creator) && creator->IsConfigurationSupported(configurationId);
  } catch (...) {
    // A creator that fails to answer supports nothing.
    return false;
  }
}

sgutil::TMngPointer<IResearchConfiguration> CUREConfiguration::GetResearchConfiguration(
    const std::u16string& configurationId) {
  sgutil::TMngPointer<IResearchConfigurationCreator> creator;
  if (!Resolve(configurationId, creator)) {
    SG_THROW(CUREConfigurationResearchConfigurationNotFoundException,
             configurationId + u" research configuration was not found.");
  }
  // The creator is not asked here whether it supports the id, and whatever it throws reaches the
  // caller.
  return creator->CreateResearchConfiguration(configurationId);
}

std::u16string CUREConfiguration::GetDefaultConfigurationId() {
  std::u16string id = MakeSessionConfigurationId(*m_session);
  // Looks at the association only, so GetResearchConfiguration can still throw for the returned id
  // if its creator is not registered.
  return m_contents.associations.contains(id) ? id : std::u16string();
}

bool LoadUREConfigurationModule(CUREConfiguration& registry, const std::u16string& moduleName) {
  const sgutil::SModuleKind& kind = sgutil::kResearchConfigurationModuleKind;
  // Taken before any module code can reach the registry. If the associations fail after the
  // creators were added, both are undone together.
  const CUREConfiguration::SContents before = registry.m_contents;
  sgutil::CDynamicModuleLoader module;
  bool handedOver = false;
  try {
    // A module without the version export is not of this kind and is passed over without a trace
    // line.
    if (!sgutil::CDynamicModuleLoader::ModuleHasProcedure(moduleName, kind.versionExport)) {
      return false;
    }
    module.Load(moduleName);
    if (!sgutil::HasModuleKindVersion(module, kind)) {
      module.Unload();
      ReportPassedOver(moduleName, u"its version is not 1.1.");
      return false;
    }
    if (!sgutil::AcceptsPlatformVersion(module)) {
      module.Unload();
      ReportPassedOver(moduleName, u"it is not compatible with this system.");
      return false;
    }
    if (module.HasProcedure(kEnumerateResearchConfigurationCreatorsExport)) {
      CUREConfigurationCreatorLoader loader(&registry);
      reinterpret_cast<FEnumerateResearchConfigurationCreators>(module.GetProcedure(
          kEnumerateResearchConfigurationCreatorsExport))(registry.GetSession(), &loader);
      // Set because the enumeration ran to its end, even if it added no entry.
      handedOver = true;
      sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kInstalledCreatorsCategory,
                            u"Installed research configuration creators from component: %s",
                            moduleName.c_str());
    }
    if (module.HasProcedure(kEnumerateConfigurationIdAssociationsExport)) {
      CUREConfigurationAssociationLoader loader(&registry);
      reinterpret_cast<FEnumerateConfigurationIdAssociations>(module.GetProcedure(
          kEnumerateConfigurationIdAssociationsExport))(registry.GetSession(), &loader);
      handedOver = true;
      sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kInstalledAssociationsCategory,
                            u"Installed research configuration associations from component: %s",
                            moduleName.c_str());
    }
  } catch (const sgutil::CException& error) {
    // Nothing of a failed module stays: its creators could not all be
    // installed, and the ones that were may depend on the rest.
    registry.m_contents = before;
    // The cache lies outside SContents, so it is cleared separately; otherwise it could go on
    // answering with a creator that the rollback has just removed.
    registry.m_resolvedId.clear();
    registry.m_resolvedCreator.Release();
    // The thrower's text, without the kind's header and the line end.
    std::u16string reason = error.sgutil::CException::GetMessage();
    // Cuts the two characters of the line end, so the reason sits on one trace line.
    if (reason.ends_with(u"\r\n")) reason.resize(reason.size() - 2);
    ReportPassedOver(moduleName, reason);
    return false;
  }
  // A module that handed over nothing is unloaded; one that did stays
  // loaded (the loader's end does not unload it), as the registry and the
  // configurations its creators make run its code.
  if (!handedOver) module.Unload();
  return handedOver;
}

}  // namespace ure
