#pragma once
// The FENK system: started once per process, it opens, counts and releases
// FENK sessions and hands each session's language services out. A FENK
// session is a session of the session manager (sgutil/sessions/sessionmanager.h)
// whose identifier the FENK configuration manager knows from the registry.
//
// Starting a session (InitializeSession) starts its resource, data-access,
// codec and multimedia services in that order, from the locations of its
// registry key, loads the FENK configuration modules
// (fenkbase/system/fenkconfigurationmodule.h) and creates its CFENKConfiguration;
// every start of a running session only adds a use, and the release of the
// last use stops the services in reverse order. A start that fails stops
// what it had started and changes nothing else.
//
// The direct accessors (GetScriptsInfo …) go straight to a session's
// configuration, the default session's in the forms without a session;
// the system start registers a callback with CFENKSystemObjectsProvider
// that answers with exactly these accessors. An accessor asked for a
// session that was never started creates its configuration (its services
// then read through whatever data access the session has); a later start
// of that session starts its services and keeps that configuration.
//
// Threads: session starts and shut-downs are serialised by the session
// start mutex, which the owning thread may take again (the state
// notifier's handler shuts sessions down under it); counting uses takes no
// lock. Accessors may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "fenkbase/system/fenkconfiguration.h"
#include "fenkbase/system/fenksystemmessage.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/files/systemdirectoryiteminfo.h"
#include "sgutil/messages/imessagehandler.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class CFENKSystemStateNotifier;
class IFENKCharCaseConversion;
class IFENKEncodingConversion;
class IFENKNormalize;
class IScriptsInfo;
class ILanguagesInfo;
class ILanguageCharacterInfo;
class IEnvironmentLanguageConverter;
class IStringCompare;
class IBibleInfo;
class IBibleCluesInfo;
class IBibleBookPrefaceInfo;
class IBibleBookNameInfo;
class IBibleVerseFormatInfo;

// "The FENK system has not been initialized yet."
SG_DECLARE_EXCEPTION(CFENKSystemInvalidException, sgutil::CResourceException);
// "A default FENK session is not available.", "The specified FENK session
// is not available.", "A FENK session is not yet available."
SG_DECLARE_EXCEPTION(CFENKSystemSessionUnavailableException, sgutil::CResourceException);
// The failing step's text; by default "The initialization of the FENK
// session failed."
SG_DECLARE_EXCEPTION(CFENKSystemSessionInitializationFailedException, sgutil::CResourceException);
SG_DECLARE_EXCEPTION(CFENKSystemSessionReleaseFailedException, sgutil::CResourceException);
// "A session is currently already open. The current session must be
// closed."
SG_DECLARE_EXCEPTION(CFENKSystemSessionException, sgutil::CLogicException);
// The core system files of a session are missing or unusable.
SG_DECLARE_EXCEPTION(CFENKSystemSessionInvalidException, CFENKSystemSessionException);

// --- The system -------------------------------------------------------------

// Makes the configuration manager's default session the default session
// when there is none, then marks the system started and registers the
// system callback with the objects provider. May run again; the
// configuration manager's exceptions pass, leaving the state as it was.
void InitializeFENKSystem();
bool IsFENKSystemInitialized();
// Throws CFENKSystemInvalidException unless the system is started.
void CheckFENKSystemInitialized();
// The session manager's default session; CFENKSystemSessionUnavailableException
// when there is none.
sgutil::CSession* GetDefaultSession();
void SetDefaultSession(sgutil::CSession* session);
// The mutex that serialises session starts and shut-downs (re-entrant).
std::recursive_mutex& GetSessionStartMutex();

// --- Sessions ---------------------------------------------------------------

// Whether the configuration manager lists the session's identifier.
bool IsSessionConfigured(sgutil::CSession* session);
// Whether the session has a configuration (started, or asked for by an
// accessor).
bool IsSessionInitialized(sgutil::CSession* session);
// Adds a use of the session, starting it when its services do not run.
// Throws CFENKSystemSessionInitializationFailedException with the failing
// step's text; the services started by the failed call are stopped again.
void InitializeSession(sgutil::CSession* session);
// Drops a use; the last one shuts the session down (ShutDownSession,
// throwing). Throws CFENKSystemSessionReleaseFailedException "The FENK
// session release failed because the session was never initialized." for
// a session without uses. False once the process is ending.
bool ReleaseSession(sgutil::CSession* session);
// Drops the session's configuration and stops its services whatever its
// uses (a session blocked for maintenance). True when the session was
// found and every service stopped; with throwOnFailure a missing session
// or a failed stop throws CFENKSystemSessionReleaseFailedException. False
// once the process is ending.
bool ShutDownSession(sgutil::CSession* session, bool throwOnFailure);

// --- Configuration modules -------------------------------------------------

// Collects the configuration modules that it accepts: a module must export
// "GetFENKConfigVersion" reporting 1.1, and "IsSystemCompatible" accepting
// the platform version.
class CFENKConfigDLLProcessor : public sgutil::IDirectoryItemProcessor {
 public:
  explicit CFENKConfigDLLProcessor(ConfigurationModuleList* accepted) : m_accepted(accepted) {}

  // Examines the module of that name and appends it when accepted; a
  // refused module is unloaded again. The module loader's exceptions pass.
  void ExamineModule(const std::u16string& name);
  // Examines the module at the item's folder and file name; always goes on.
  bool ProcessItem(const sgutil::ISystemDirectoryItemInfo& item) override;
  void EnumerationFinished() override {}

 private:
  ConfigurationModuleList* m_accepted;
};

// Examines the built-in modules that export "GetFENKConfigVersion", calls
// "Initialize" of those accepted, and creates the session's configuration
// with them; false, creating nothing, when a module's "Initialize" refused.
// True at once when the session has a configuration already.
bool LoadConfigurationPlugIn(sgutil::CSession* session);
// The modules accepted by the last session that loaded them.
ConfigurationModuleList GetConfigurationModules();
// The session's configuration (null: the session manager's default
// session, whose absence throws the manager's exception), created when the
// session has none.
CFENKConfiguration* GetConfiguration(sgutil::CSession* session);

// --- State notifier ---------------------------------------------------------

// The process's state notifier, made on first use with the system's own
// handler as its synchronous handler: a session blocked for maintenance is
// shut down at once.
CFENKSystemStateNotifier* GetSystemStateNotifier();
void AddSystemMessageHandler(
    const sgutil::TWeakPointer<sgutil::TIMessageHandler<CFENKSystemMessage>>& handler);

// --- The session's registry key (user compartment) -------------------------
// Each leaves the output empty when the key or the value is missing.

void GetSessionResourceLocation(sgutil::CSession* session, std::u16string& location);
void GetSessionDASLocation(sgutil::CSession* session, std::u16string& location);
void GetSessionCODECLocation(sgutil::CSession* session, std::u16string& location);
void GetSessionMMSLocation(sgutil::CSession* session, std::u16string& location);
// Appends the folders of the session's DAS keys that exist; their count.
std::size_t GetSessionDASKeys(sgutil::CSession* session, std::vector<std::u16string>& folders);
void GetDefaultSessionName(std::u16string& name);
void GetAppFrameworkPluginsLocation(std::u16string& location);
// The number under "Settings\RTF Conversion" of the compartment; value
// unchanged when missing.
void GetRTFConversionSetting(int compartment, const std::u16string& name, uint32_t& value);

// --- Direct accessors --------------------------------------------------------
// The session's configuration's service (fenkbase/system/fenkconfiguration.h),
// owned by the configuration; the forms without a session use the session
// manager's default session. Exceptions of the configuration pass.

IFENKCharCaseConversion* GetCharCaseConversion(sgutil::CSession* session);
IFENKCharCaseConversion* GetCharCaseConversion();
IFENKEncodingConversion* GetEncodingConversion(sgutil::CSession* session);
IFENKEncodingConversion* GetEncodingConversion();
IScriptsInfo* GetScriptsInfo(sgutil::CSession* session);
IScriptsInfo* GetScriptsInfo();
ILanguagesInfo* GetLanguagesInfo(sgutil::CSession* session);
ILanguagesInfo* GetLanguagesInfo();
ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language, sgutil::CSession* session);
ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t language);
IEnvironmentLanguageConverter* GetEnvironmentLanguageConverter(sgutil::CSession* session);
IEnvironmentLanguageConverter* GetEnvironmentLanguageConverter();
IStringCompare* GetStringCompare(uint16_t language, sgutil::CSession* session);
IStringCompare* GetStringCompare(uint16_t language);
bool IsLanguageAvailable(uint16_t language, sgutil::CSession* session);
bool IsLanguageAvailable(uint16_t language);
IFENKNormalize* GetNormalize(const std::u16string& name, sgutil::CSession* session);
IFENKNormalize* GetNormalize(const std::u16string& name);
IBibleInfo* GetBibleInfo(const std::u16string& version, sgutil::CSession* session);
IBibleInfo* GetBibleInfo(const std::u16string& version);
IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& version, uint16_t language,
                                   sgutil::CSession* session);
IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& version, uint16_t language);
IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& version, uint16_t language,
                                               sgutil::CSession* session);
IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& version, uint16_t language);
IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& version, uint16_t language,
                                         sgutil::CSession* session);
IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& version, uint16_t language);
// Only for the default session.
IBibleVerseFormatInfo* GetBibleVerseFormatInfo(const std::u16string& version, uint16_t language);

}  // namespace fenk
