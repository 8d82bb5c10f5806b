/*
 * Starting a session fills a fresh registry, first with the built-in creator and then with what
 * each static module hands over, and only afterwards touches the process-wide list. The
 * configuration lookups all pass through GetUREConfiguration, which tries g_current before it
 * searches that list. The list holds the registries and g_current merely points at one of them, so
 * code that replaces a list entry must move g_current too. Nothing is built on demand: a lookup
 * works only after InitializeURE has stored a registry for the session.
 */
#include "ure/config/uresystem.h"

#include <algorithm>
#include <list>

#include "fenkbase/system/fenksystem.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/trace.h"
#include "sgutil/sessions/session.h"
#include "ure/collections/librarycollectionfactory.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/internal/tracecategories.h"
#include "ure/config/ureconfiguration.h"
#include "ure/config/uresystemresearchconfigurationcreator.h"
#include "ure/ureexceptions.h"

namespace ure {

namespace {

using internal::kInitializationCategory;
using internal::kInstalledAssociationsCategory;
using internal::kInstalledCreatorsCategory;

constexpr char16_t kBeginCategory[] = u"\\\\ure\\Initialization\\Begin";
constexpr char16_t kSessionCategory[] = u"\\\\ure\\Initialization\\Session";
constexpr char16_t kLocatingCategory[] = u"\\\\ure\\Initialization\\LocatingPlugIns";
constexpr char16_t kEndCategory[] = u"\\\\ure\\Initialization\\End";

using RegistryList = std::list<sgutil::TMngPointer<CUREConfiguration>>;

// Made on first use and destroyed at exit.
RegistryList& Registries() {
  // Being local to the function, the list is constructed even if the first call comes from a
  // static initialiser in another source file.
  static RegistryList registries;
  return registries;
}

// The registry most recently found or installed: a short cut into the
// list, owning nothing.
CUREConfiguration* g_current = nullptr;

// The pointer is const, so one provider serves the whole run; the uniqueness of the collection ids
// rests on that.
const sgutil::TMngPointer<ICollectionIDProvider> g_collectionIdProvider(
    new CCollectionIDProvider());

// Compares the sessions themselves, not their addresses, so two session objects that compare equal
// share one registry. Gives end() when there is none.
RegistryList::iterator FindRegistry(const sgutil::CSession& session) {
  RegistryList& registries = Registries();
  return std::find_if(registries.begin(), registries.end(),
                      [&](const sgutil::TMngPointer<CUREConfiguration>& registry) {
                        return *registry->GetSession() == session;
                      });
}

// Installs the built-in creator when the session's research folder lists
// libraries; true when it did.
bool InstallSessionConfiguration(CUREConfiguration& registry, sgutil::CSession* session) {
  // The factory is only asked whether libraries exist. It gets a provider of its own, so that the
  // probe draws no ids from the process-wide one.
  CSingleCollectionIDProvider probeProvider(0);
  if (!CLibraryCollectionFactory(session, &probeProvider, true).Exists()) return false;
  // The same id goes to the creator and to the association. The creator supports exactly this
  // string, so the two must not be derived separately.
  const std::u16string id = MakeSessionConfigurationId(*session);
  registry.RegisterCreator(kURESystemCreatorName,
                           sgutil::TMngPointer<IResearchConfigurationCreator>(
                               new CURESystemResearchConfigurationCreator(session, id)),
                           true);
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kInstalledCreatorsCategory,
                        u"Installed research configuration creator: %s", kURESystemCreatorName);
  // The creator is registered first, so the association names one that the registry already has.
  registry.AddAssociation(id, kURESystemCreatorName);
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kInstalledAssociationsCategory,
                        u"Installed research configuration association: %s", id.c_str());
  return true;
}

}  // namespace

// False can mean either a session that is not initialised or a start that found nothing; the
// caller cannot tell them apart from the result.
bool InitializeResearchConfigurations(sgutil::CSession* session) {
  if (!fenk::IsSessionInitialized(session)) return false;
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kInitializationCategory,
                        u"Initializing research configurations.");
  return InitializeURE(session);
}

bool InitializeURE(sgutil::CSession* session) {
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kBeginCategory, u"URE initialization started.");
  sgutil::TMngPointer<CUREConfiguration> registry(new CUREConfiguration(session));
  bool found = InstallSessionConfiguration(*registry, session);
  const std::u16string sessionId = session->GetID();
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kSessionCategory, u"Using session id: %s.",
                        sessionId.c_str());
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kLocatingCategory, u"Looking for URE Plug-Ins");
  // The table has no order of its own; a fixed one gives the modules the
  // same turns in every run.
  std::vector<std::u16string> names = sgutil::CDynamicModuleLoader::GetStaticModuleNames();
  // The order is by UTF-16 code unit, so "Zeta" comes before "alpha".
  std::sort(names.begin(), names.end());
  for (const std::u16string& name : names) {
    // Only a module that handed over creators or associations counts: the
    // program's other built-in modules offer no research configuration.
    if (LoadUREConfigurationModule(*registry, name)) found = true;
  }
  // A session already in the list has its registry replaced even when this start found nothing. A
  // new session is added only when something was found, so that lookups for it throw otherwise.
  const auto stored = FindRegistry(*session);
  if (stored != Registries().end()) {
    *stored = registry;
    // The assignment drops the list's hold on the old registry, at which g_current may still
    // point. Without this step the next lookup could read a destroyed object.
    g_current = registry.Get();
  } else if (found) {
    Registries().push_back(registry);
  }
  if (!found) {
    sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kEndCategory,
                          u"No research configurations are available");
  }
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kEndCategory, u"URE Initialization Finished.");
  return found;
}

// The reference is good only until the same session is initialised again, as that replaces the
// list's registry; don't keep it across a start.
CUREConfiguration& GetUREConfiguration(sgutil::CSession* session) {
  if (g_current != nullptr && *g_current->GetSession() == *session) return *g_current;
  const auto stored = FindRegistry(*session);
  if (stored == Registries().end()) {
    SG_THROW(CUREConfigurationResearchConfigurationNotFoundException,
             session->GetID() + u" did not contain any research configurations.");
  }
  g_current = stored->Get();
  return *g_current;
}

std::u16string GetDefaultResearchConfigurationId(sgutil::CSession* session) {
  return GetUREConfiguration(session).GetDefaultConfigurationId();
}

// A session without a registry makes this throw, not return false; false means that the registry
// exists but lacks the id.
bool HasResearchConfiguration(sgutil::CSession* session, const std::u16string& configurationId) {
  return GetUREConfiguration(session).HasResearchConfiguration(configurationId);
}

bool HasResearchConfiguration(const std::u16string& configurationId) {
  return HasResearchConfiguration(fenk::GetDefaultSession(), configurationId);
}

sgutil::TMngPointer<IResearchConfiguration> GetResearchConfiguration(
    sgutil::CSession* session, const std::u16string& configurationId, bool open) {
  sgutil::TMngPointer<IResearchConfiguration> configuration =
      GetUREConfiguration(session).GetResearchConfiguration(configurationId);
  // The built-in creator hands the same object to every caller, so it may be open already; the
  // IsOpen test keeps a second request from opening it again. With open unset the configuration is
  // returned in whatever state it is.
  if (open && !configuration->IsOpen() && !configuration->Open(GetCollectionIDProvider())) {
    SG_THROW(CResearchConfigurationUnavailableException,
             configurationId + u" research configuration could not be opened.");
  }
  return configuration;
}

sgutil::TMngPointer<IResearchConfiguration> GetResearchConfiguration(
    const std::u16string& configurationId, bool open) {
  return GetResearchConfiguration(fenk::GetDefaultSession(), configurationId, open);
}

sgutil::TMngPointer<ICollectionIDProvider> GetCollectionIDProvider() {
  return g_collectionIdProvider;
}

}  // namespace ure
