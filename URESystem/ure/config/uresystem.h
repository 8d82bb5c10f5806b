#pragma once
// The research engine's start and the lookups of research configurations.
//
// The engine starts once per FENK session, after the session has opened:
// InitializeResearchConfigurations builds the session's registry of research
// configurations (the built-in one when the session's "RESEARCH" folder has
// "Libraries.list", and those of research configuration modules) and keeps
// it in a process-wide list keyed by session; a later start of the same
// session replaces it. The application then asks for the default
// configuration id and opens that configuration with the process-wide
// collection id provider, whose ids are unique in the process.
//
// Start and lookups run on the user-interface thread; the list takes no
// lock. Every registry lookup of a session without a registry throws
// CUREConfigurationResearchConfigurationNotFoundException "<session id> did
// not contain any research configurations.".

#include <string>

#include "sgutil/core/mngpointer.h"
#include "ure/config/icollectionidprovider.h"
#include "ure/config/iresearchconfiguration.h"

namespace sgutil {
class CSession;
}

namespace ure {

class CUREConfiguration;

// The name under which the built-in creator is registered.
inline constexpr char16_t kURESystemCreatorName[] = u"URESystemRsConfigCreator";

// False at once for a session that is not an initialised FENK session;
// else InitializeURE.
bool InitializeResearchConfigurations(sgutil::CSession* session);
// Builds and stores the session's registry; true when it offers a research
// configuration. Exceptions of the registry leave it, and nothing is
// stored then.
bool InitializeURE(sgutil::CSession* session);

CUREConfiguration& GetUREConfiguration(sgutil::CSession* session);
// Empty when the session's own configuration is not registered.
std::u16string GetDefaultResearchConfigurationId(sgutil::CSession* session);
bool HasResearchConfiguration(sgutil::CSession* session, const std::u16string& configurationId);
// For the default FENK session.
bool HasResearchConfiguration(const std::u16string& configurationId);
// The configuration of the id, opened with the process's provider when
// open is set and it is closed; throws
// CResearchConfigurationUnavailableException "<id> research configuration
// could not be opened." when it does not open.
sgutil::TMngPointer<IResearchConfiguration> GetResearchConfiguration(
    sgutil::CSession* session, const std::u16string& configurationId, bool open);
// For the default FENK session.
sgutil::TMngPointer<IResearchConfiguration> GetResearchConfiguration(
    const std::u16string& configurationId, bool open);

// The process-wide collection id provider.
sgutil::TMngPointer<ICollectionIDProvider> GetCollectionIDProvider();

}  // namespace ure
