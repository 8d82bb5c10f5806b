#pragma once
// The research configuration registry of a FENK session: which creator
// makes the research configuration of which configuration id. The engine
// start fills one registry per session with the built-in creator and with
// the creators and associations that research configuration modules hand
// over; afterwards it is only read. Used on one thread; no locks.
//
// A module hands over through four exports (names below): its version,
// which must be 1.1; "IsSystemCompatible" with the platform version; then
// its creators, and then its associations, through the callbacks. A module
// that handed over anything stays loaded for the rest of the process, as
// its creators' code lives in it.

#include <map>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "ure/config/iresearchconfiguration.h"

namespace sgutil {
class CSession;
}

namespace ure {

// "<name> creator already exists."
SG_DECLARE_EXCEPTION(CUREConfigurationCreatorExistsException, sgutil::CLogicException);
// "<id> association already exists."
SG_DECLARE_EXCEPTION(CUREConfigurationAssocExistsException, sgutil::CLogicException);
// "<id> research configuration was not found.", "<session id> did not
// contain any research configurations."
SG_DECLARE_EXCEPTION(CUREConfigurationResearchConfigurationNotFoundException,
                     sgutil::CResourceException);

// Makes the research configuration of the ids it supports.
class IResearchConfigurationCreator {
 public:
  virtual ~IResearchConfigurationCreator() = default;
  // The configuration id the creator was made for.
  virtual std::u16string GetId() = 0;
  virtual bool IsConfigurationSupported(const std::u16string& id) = 0;
  virtual sgutil::TMngPointer<IResearchConfiguration> CreateResearchConfiguration(
      const std::u16string& id) = 0;
};

// Handed to a module's "EnumerateResearchConfigurationCreators".
class IEnumerateResearchConfigurationCreatorCallback {
 public:
  virtual ~IEnumerateResearchConfigurationCreatorCallback() = default;
  virtual void AddResearchConfigurationCreator(
      const std::u16string& name, const sgutil::TMngPointer<IResearchConfigurationCreator>& creator,
      bool makeDefault) = 0;
};

// Handed to a module's "EnumerateConfigurationIdAssociations".
class IEnumerateConfigurationIdAssociationCallback {
 public:
  virtual ~IEnumerateConfigurationIdAssociationCallback() = default;
  virtual void AddConfigurationIdAssociation(const std::u16string& configurationId,
                                             const std::u16string& creatorName) = 0;
};

// The module exports and their types.
inline constexpr char16_t kEnumerateResearchConfigurationCreatorsExport[] =
    u"EnumerateResearchConfigurationCreators";
inline constexpr char16_t kEnumerateConfigurationIdAssociationsExport[] =
    u"EnumerateConfigurationIdAssociations";
using FEnumerateResearchConfigurationCreators =
    void (*)(sgutil::CSession* session, IEnumerateResearchConfigurationCreatorCallback* callback);
using FEnumerateConfigurationIdAssociations =
    void (*)(sgutil::CSession* session, IEnumerateConfigurationIdAssociationCallback* callback);

// The id of a session's own research configuration:
// "[RESEARCH_FROM_SESSION]:" and the session's id.
std::u16string MakeSessionConfigurationId(const sgutil::CSession& session);

class CUREConfiguration {
 public:
  // The session must outlive the registry.
  explicit CUREConfiguration(sgutil::CSession* session);
  CUREConfiguration(const CUREConfiguration&) = delete;
  CUREConfiguration& operator=(const CUREConfiguration&) = delete;
  virtual ~CUREConfiguration() = default;

  // Throws CUREConfigurationCreatorExistsException, changing nothing, when
  // the name is registered.
  void RegisterCreator(const std::u16string& name,
                       const sgutil::TMngPointer<IResearchConfigurationCreator>& creator,
                       bool makeDefault);
  // Throws CUREConfigurationAssocExistsException, changing nothing, when the
  // id is associated. The creator need not be registered (yet).
  void AddAssociation(const std::u16string& configurationId, const std::u16string& creatorName);
  // Whether a registered creator supports the id; never throws.
  bool HasResearchConfiguration(const std::u16string& configurationId);
  // The creator's configuration; throws
  // CUREConfigurationResearchConfigurationNotFoundException when no
  // registered creator is associated with the id.
  sgutil::TMngPointer<IResearchConfiguration> GetResearchConfiguration(
      const std::u16string& configurationId);
  // The session's own configuration id when it is associated, else empty.
  std::u16string GetDefaultConfigurationId();
  sgutil::CSession* GetSession() const { return m_session; }

 private:
  friend bool LoadUREConfigurationModule(CUREConfiguration& registry,
                                         const std::u16string& moduleName);

  // What a module may change, to put back when it fails halfway.
  struct SContents {
    std::map<std::u16string, sgutil::TMngPointer<IResearchConfigurationCreator>> creators;
    std::map<std::u16string, std::u16string> associations;
    std::vector<std::u16string> configurationIds;
    std::u16string defaultCreatorName;
  };

  bool Resolve(const std::u16string& configurationId,
               sgutil::TMngPointer<IResearchConfigurationCreator>& creator);

  SContents m_contents;
  std::u16string m_resolvedId;
  sgutil::TMngPointer<IResearchConfigurationCreator> m_resolvedCreator;
  sgutil::CSession* m_session;
};

// Offers a module to the registry (see above); true when it handed over
// creators or associations. A module that cannot be loaded, is of another
// version, lacks "IsSystemCompatible" or is not compatible, or whose
// enumeration fails, is passed over with a trace line naming it and the
// reason; the registry is then as it was before.
bool LoadUREConfigurationModule(CUREConfiguration& registry, const std::u16string& moduleName);

}  // namespace ure
