// The FENK system's start, its sessions and their release, the loading of
// the configuration modules and the state notifier.

#include "fenkbase/system/fenksystem.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "fenkbase/conversion/codepagetextconversion.h"
#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenkbase/internal/fenksystemcallback.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenkconfigmanager.h"
#include "fenkbase/system/fenkconfignames.h"
#include "fenkbase/system/fenkconfigurationmodule.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemstatenotifier.h"
#include "fenkbase/system/storeunreadableexception.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/registry.h"
#include "platform/system/utf.h"
#include "sgcodec/sgcodec.h"
#include "sgdas/sgdas.h"
#include "sgmms/sgmms.h"
#include "sgres/sgres.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/messages/abstractmessagehandler.h"
#include "sgutil/messages/moduleprotocol.h"
#include "sgutil/messages/trace.h"
#include "sgutil/registry/profile.h"
#include "sgutil/registry/registry.h"
#include "sgutil/sessions/session.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/text/fenktextconversion.h"
#include "sgutil/text/stringutil.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CFENKSystemInvalidException, sgutil::CResourceException,
                    u"The FENK system has not been initialized yet.");
SG_DEFINE_EXCEPTION(CFENKSystemSessionUnavailableException, sgutil::CResourceException,
                    u"A default FENK session is not available.");
SG_DEFINE_EXCEPTION(CFENKSystemStoreUnreadableException, CFENKSystemSessionUnavailableException,
                    u"A default FENK session is not available: a registry store cannot be read.");
SG_DEFINE_EXCEPTION(CFENKSystemSessionInitializationFailedException, sgutil::CResourceException,
                    u"The initialization of the FENK session failed.");
SG_DEFINE_EXCEPTION(CFENKSystemSessionReleaseFailedException, sgutil::CResourceException,
                    u"The FENK session release failed.");
SG_DEFINE_EXCEPTION(CFENKSystemSessionException, sgutil::CLogicException,
                    u"A session is currently already open. The current session must be closed.");
SG_DEFINE_EXCEPTION(CFENKSystemSessionInvalidException, CFENKSystemSessionException,
                    u"A FENK session has not been initialized yet.");

namespace {

using sgutil::CSession;
using sgutil::TMngPointer;

constexpr char16_t kBeginCategory[] = u"\\\\fenk\\FENKInitialization\\Begin";
constexpr char16_t kEndCategory[] = u"\\\\fenk\\FENKInitialization\\End";
constexpr char16_t kSessionCategory[] = u"\\\\fenk\\FENKInitialization\\Session";
constexpr char16_t kSystemLocatingCategory[] =
    u"\\\\fenk\\FENKInitialization\\LocatingConfigPlugIns";

constexpr char16_t kStopUnitFileName[] = u"stopunit.fenkadmin";
constexpr char16_t kNotifyFileName[] = u"notify.fenkadmin";
constexpr char16_t kMissingGlyphsFileName[] = u"MISSINGGLYPHS.TXT";
constexpr uint32_t kMissingGlyphsOpenFlags = 0x21;
constexpr char16_t kAppFrameworkPluginsLocationValueName[] = u"AppFramework Plugins Location";

std::atomic<bool> s_initialized{false};

void TraceSession(int line, const char16_t* format, const CSession& session) {
  const std::u16string id = session.GetID();
  sgutil::CTrace::Trace(SG_SOURCE_FILE, line, kSessionCategory, format, id.c_str());
}

// --- The session state table -------------------------------------------------

// One session with a configuration. Its services run once a start has
// marked it started; an entry that an accessor created has no uses until
// then.
struct SSessionEntry {
  SSessionEntry(CSession* entrySession, std::unique_ptr<CFENKConfiguration> entryConfiguration)
      : session(entrySession), configuration(std::move(entryConfiguration)) {}

  CSession* const session;
  std::atomic<int32_t> useCount{0};
  bool started = false;  // under the session start mutex
  std::unique_ptr<CFENKConfiguration> configuration;
};

// The running sessions. A released entry leaves the table at once, so no
// released session can hide a running one; holders of an entry keep it
// alive until they are done with it.
class CSessionStateTable {
 public:
  static CSessionStateTable& Instance() {
    static CSessionStateTable table;
    return table;
  }
  static bool Exists() { return s_exists.load(std::memory_order_acquire); }

  ~CSessionStateTable() { s_exists.store(false, std::memory_order_release); }

  std::shared_ptr<SSessionEntry> Find(const CSession& session) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return FindLocked(session);
  }

  // The session's entry, made with a new configuration when it has none.
  std::shared_ptr<SSessionEntry> FindOrCreate(CSession* session) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (auto found = FindLocked(*session)) return found;
    auto entry = std::make_shared<SSessionEntry>(
        session, std::make_unique<CFENKConfiguration>(GetConfigurationModules(), session));
    m_entries.insert(m_entries.begin(), entry);
    return entry;
  }

  // Takes the session's entry out of the table; with onlyUnused an entry
  // that has uses again stays. The found entry, null when none.
  std::shared_ptr<SSessionEntry> Remove(const CSession& session, bool onlyUnused, bool& kept) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    kept = false;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      if (*(*it)->session != session) continue;
      if (onlyUnused && (*it)->useCount.load() > 0) {
        kept = true;
        return *it;
      }
      std::shared_ptr<SSessionEntry> entry = std::move(*it);
      m_entries.erase(it);
      return entry;
    }
    return nullptr;
  }

 private:
  CSessionStateTable() { s_exists.store(true, std::memory_order_release); }

  std::shared_ptr<SSessionEntry> FindLocked(const CSession& session) const {
    for (const auto& entry : m_entries) {
      if (*entry->session == session) return entry;
    }
    return nullptr;
  }

  static inline std::atomic<bool> s_exists{false};
  std::mutex m_mutex;
  std::vector<std::shared_ptr<SSessionEntry>> m_entries;  // newest first
};

// Adds a use to an entry that has one; false when its uses are gone.
bool AddUseIfUsed(SSessionEntry& entry) {
  int32_t count = entry.useCount.load();
  while (count > 0) {
    if (entry.useCount.compare_exchange_weak(count, count + 1)) return true;
  }
  return false;
}

// Drops a use; false when there was none.
bool DropUse(SSessionEntry& entry, int32_t& remaining) {
  int32_t count = entry.useCount.load();
  while (count > 0) {
    if (entry.useCount.compare_exchange_weak(count, count - 1)) {
      remaining = count - 1;
      return true;
    }
  }
  return false;
}

// --- Configuration modules -------------------------------------------------

std::mutex& ModulesMutex() {
  static std::mutex mutex;
  return mutex;
}

ConfigurationModuleList& Modules() {
  static ConfigurationModuleList modules;
  return modules;
}

// --- The session's services ----------------------------------------------------

// The services a start has started, stopped again in reverse order.
class CStartedServices {
 public:
  explicit CStartedServices(CSession* session) : m_session(session) {}
  ~CStartedServices() { RollBack(); }

  void StartResources(const std::u16string& location) {
    m_resources = sgres::InitializeResourceServices(location, m_session);
  }
  void StartDataAccess(const std::u16string& location) {
    m_dataAccess = sgdas::InitializeDataAccessServices(location, m_session);
  }
  void StartCodecs(const std::u16string& location) {
    m_codecs = sgcodec::InitializeCodecServices(location, m_session);
  }
  void StartMultimedia(const std::u16string& location) {
    m_multimedia = sgmms::InitializeMultimediaServices(location, m_session);
  }
  bool Resources() const { return m_resources; }
  bool DataAccess() const { return m_dataAccess; }
  bool Codecs() const { return m_codecs; }
  bool Multimedia() const { return m_multimedia; }
  // The services stay: the start succeeded.
  void Keep() { m_resources = m_dataAccess = m_codecs = m_multimedia = false; }

 private:
  void RollBack() {
    try {
      if (m_multimedia) sgmms::ReleaseMultimediaServices(m_session);
      if (m_codecs) sgcodec::ReleaseCodecServices(m_session);
      if (m_dataAccess) sgdas::ReleaseDataAccessServices(m_session);
      if (m_resources) sgres::ReleaseResourceServices(m_session);
    } catch (const std::exception&) {
      // Releasing only forgets the session's objects; nothing to add to
      // the failure that is being reported.
    }
  }

  CSession* m_session;
  bool m_resources = false;
  bool m_dataAccess = false;
  bool m_codecs = false;
  bool m_multimedia = false;
};

// Starts the four services; the failure text of the first that fails,
// empty when all started.
std::u16string StartServices(CSession* session, CStartedServices& started) {
  std::u16string resource, dataAccess, codec, multimedia;
  GetSessionResourceLocation(session, resource);
  GetSessionDASLocation(session, dataAccess);
  GetSessionCODECLocation(session, codec);
  GetSessionMMSLocation(session, multimedia);
  if (resource.empty() || dataAccess.empty() || codec.empty() || multimedia.empty()) {
    return u"The FENK session initialization failed because the necessary plugin paths are not "
           u"available.";
  }
  started.StartResources(resource);
  if (!started.Resources()) {
    return u"The FENK session initialization failed because the Resource Service failed to "
           u"initialize.";
  }
  if (!sgres::GetResourceManager(session)->HasAssociation(kUnicodeConversionTableKey)) {
    return u"The FENK session initialization failed because the Resource Service does not have "
           u"conversion information.";
  }
  started.StartDataAccess(dataAccess);
  if (!started.DataAccess()) {
    return u"The FENK session initialization failed because the DAS Service failed to "
           u"initialize.";
  }
  if (!sgdas::GetRedirector(session)->HasAssociation(kSystemTextDASKey)) {
    return u"The FENK session initialization failed because the DAS Service cannot locate the "
           u"FENK system files.";
  }
  started.StartCodecs(codec);
  if (!started.Codecs()) {
    return u"The FENK session initialization failed because the CODEC Service failed to "
           u"initialize.";
  }
  started.StartMultimedia(multimedia);
  if (!started.Multimedia()) {
    return u"The FENK session initialization failed because the Multimedia Service failed to "
           u"initialize.";
  }
  return {};
}

// The missing-glyphs file is opened as the system always has; nothing in
// this system reads what it holds.
void OpenMissingGlyphs(CSession* session) {
  sgdas::CRedirector* redirector = sgdas::GetRedirector(session);
  if (!redirector->Exists(kFontInfoDASKey, kMissingGlyphsFileName)) return;
  // Closed as the pointer goes.
  redirector->CreateStreamBuffer(kFontInfoDASKey, kMissingGlyphsFileName, kMissingGlyphsOpenFlags);
}

void RegisterMaintenanceMarkers(CSession* session) {
  if (!sgutil::IsManagedInstallation()) return;
  std::vector<std::u16string> folders;
  GetSessionDASKeys(session, folders);
  bool registered = false;
  for (const std::u16string& folder : folders) {
    if (!sgutil::FolderExists(folder)) continue;
    CFENKSystemStateNotifier* notifier = GetSystemStateNotifier();
    notifier->RegisterStopUnitFile(*session, folder + u'\\' + kStopUnitFileName);
    notifier->RegisterNotifyFile(*session, folder + u'\\' + kNotifyFileName);
    registered = true;
  }
  if (registered) {
    GetSystemStateNotifier()->CheckFilesNow();
    GetSystemStateNotifier()->StartThreads();
  }
}

// Shuts the session down; with onlyUnused a session that has gained a use
// since its last release is left running.
bool ShutDown(CSession* session, bool throwOnFailure, bool onlyUnused) {
  if (!CSessionStateTable::Exists()) return false;
  const std::lock_guard<std::recursive_mutex> lock(GetSessionStartMutex());
  bool kept = false;
  std::shared_ptr<SSessionEntry> entry =
      CSessionStateTable::Instance().Remove(*session, onlyUnused, kept);
  if (kept) return true;
  const bool found = entry != nullptr;
  const bool hadServices = !found || entry->started;
  if (found) {
    entry->useCount.store(0);
    // The configuration goes outside the table's lock: its modules may ask
    // the system while they release the session.
    entry->configuration.reset();
  }
  std::u16string failure;
  if (hadServices) {
    const auto stop = [&](bool released, const char16_t* text) {
      if (!released && failure.empty()) failure = text;
    };
    stop(sgmms::ReleaseMultimediaServices(session),
         u"The FENK session release failed because the Multimedia Service failed to release "
         u"properly.");
    stop(sgcodec::ReleaseCodecServices(session),
         u"The FENK session release failed because the CODEC Service failed to release "
         u"properly.");
    stop(sgdas::ReleaseDataAccessServices(session),
         u"The FENK session release failed because the DAS Service failed to release properly.");
    stop(sgres::ReleaseResourceServices(session),
         u"The FENK session release failed because the Resource Service failed to release "
         u"properly.");
  }
  TraceSession(__LINE__, u"Released session id: %s.", *session);
  if (throwOnFailure) {
    if (!found) {
      SG_THROW(CFENKSystemSessionReleaseFailedException,
               u"The FENK session release failed because the session was not found.");
    }
    if (!failure.empty()) SG_THROW(CFENKSystemSessionReleaseFailedException, failure);
  }
  return found && failure.empty();
}

// The system's own handler of the notifier's messages: a session blocked
// for maintenance is shut down at once, on the checking thread.
class CFENKSystemStateNotificationHandler
    : public sgutil::TAbstractMessageHandler<CFENKSystemMessage> {
 public:
  ~CFENKSystemStateNotificationHandler() override { CloseHandlerFacade(); }
  void OnMessage(CFENKSystemMessage message) override {
    if (message.GetType() != CFENKSystemMessage::kBlockedForMaintenance) return;
    CSession session = message.GetSession();
    try {
      ShutDownSession(&session, false);
    } catch (const std::exception&) {
      // The session is gone either way; the notifier goes on.
    }
  }
};

CFENKSystemStateNotificationHandler& GetSystemStateNotificationHandler() {
  static sgutil::TFacadeClosing<CFENKSystemStateNotificationHandler> handler;
  return handler;
}

// Reads a value of the session's key in the user compartment.
void ReadSessionValue(const CSession& session, const std::u16string& valueName,
                      std::u16string& value) {
  value.clear();
  const std::u16string keyPath =
      sgutil::CProfile::CombineKeyPath(GetConfigurationsKeyPath(), session.GetID());
  if (!sgutil::CProfile::KeyExists(sgutil::kRegistryUser, keyPath)) return;
  sgutil::CProfile key(sgutil::kRegistryUser, keyPath, sgutil::kRegistryRead);
  if (!key.GetStringValue(valueName, value)) value.clear();
}

}  // namespace

// --- The system -------------------------------------------------------------

void InitializeFENKSystem() {
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kBeginCategory,
                        u"FENK System initialization started.");
  IFENKSystemCallback& callback = internal::GetSystemCallback();
  // The started flag is only ever set: clearing it while the system
  // starts again would tell other threads that it is not running.
  sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
  if (!sessions.HasDefaultSession()) {
    std::u16string name;
    GetDefaultSessionName(name);
    if (!name.empty()) SetDefaultSession(sessions.GetSession(name));
  }
  s_initialized.store(true, std::memory_order_release);
  CFENKSystemObjectsProvider::SetSystemCallback(&callback);
  // From now on the utility library's code-page text wrappers convert
  // through the default session's tables instead of their stand-in.
  static CFENKTextConversion textConversion;
  sgutil::SetFENKTextConversion(&textConversion);
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kEndCategory,
                        u"FENK System initialization finished.");
}

bool IsFENKSystemInitialized() { return s_initialized.load(std::memory_order_acquire); }

void CheckFENKSystemInitialized() {
  if (!IsFENKSystemInitialized()) SG_THROW(CFENKSystemInvalidException);
}

namespace {

// A damaged or unreadable registry store hides every session in it, so
// that none is the default: the store's error and folder tell the user
// more than that no session was found. Empty when the stores can be read.
std::u16string DescribeRegistryStoreFailure() {
  for (const int compartment : {sgutil::kRegistryUser, sgutil::kRegistryMachine}) {
    platform::RegistryKey key;
    const uint32_t error = platform::RegistryKey::Root(compartment)
                               .Open(GetConfigurationsKeyPath(), platform::kKeyRead, key);
    if (error == platform::kErrorSuccess || error == platform::kErrorFileNotFound ||
        error == platform::kErrorPathNotFound) {
      continue;
    }
    // What the store's reader or the system said, with the file.
    const std::u16string detail = platform::GetLastErrorCause();
    std::u16string cause = u"error " + sgutil::UIntToWString(error, 10);
    if (error == platform::kErrorRegistryCorrupt) cause += u", the store is damaged";
    if (error == platform::kErrorAccessDenied) cause += u", access is denied";
    if (!detail.empty()) cause += u": " + detail;
    return u"A default FENK session is not available: the " +
           std::u16string(compartment == sgutil::kRegistryUser ? u"user's" : u"machine's") +
           u" registry store in " + platform::FromUtf8(platform::RegistryDirectory(compartment)) +
           u" cannot be read (" + cause + u").";
  }
  return {};
}

}  // namespace

sgutil::CSession* GetDefaultSession() {
  sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
  if (!sessions.HasDefaultSession()) {
    const std::u16string storeFailure = DescribeRegistryStoreFailure();
    if (!storeFailure.empty()) SG_THROW(CFENKSystemStoreUnreadableException, storeFailure);
    SG_THROW(CFENKSystemSessionUnavailableException);
  }
  return sessions.GetDefaultSession();
}

void SetDefaultSession(sgutil::CSession* session) {
  sgutil::CSessionManager::GetInstance().SetDefaultSession(session);
  const std::u16string id = session->GetID();
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kSessionCategory,
                        u"Setting default session id: %s.", id.c_str());
}

std::recursive_mutex& GetSessionStartMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// --- Sessions ---------------------------------------------------------------

bool IsSessionConfigured(sgutil::CSession* session) {
  return CFENKConfigManager::GetInstance().HasSession(session->GetID());
}

bool IsSessionInitialized(sgutil::CSession* session) {
  return CSessionStateTable::Instance().Find(*session) != nullptr;
}

void InitializeSession(sgutil::CSession* session) {
  CSessionStateTable& table = CSessionStateTable::Instance();
  if (const auto entry = table.Find(*session); entry != nullptr && AddUseIfUsed(*entry)) return;

  const std::lock_guard<std::recursive_mutex> lock(GetSessionStartMutex());
  if (const auto entry = table.Find(*session); entry != nullptr && entry->started) {
    // A use dropped to 0 by a release that has not shut the session down
    // yet counts again: that shut-down then leaves the session running.
    ++entry->useCount;
    return;
  }

  RegisterMaintenanceMarkers(session);
  if (!IsFENKSystemInitialized()) InitializeFENKSystem();

  CStartedServices started(session);
  std::u16string failure;
  try {
    failure = StartServices(session, started);
    if (failure.empty()) {
      // Process-wide caches read from the sessions' files: the next use
      // loads them from this session's.
      CFENKFontDatabase::Reset();
      CDefaultFontScriptMap::Reset();
      InvalidateFENKToUnicodeTables();
      InvalidateUnicodeToFENKTables();
      OpenMissingGlyphs(session);
      if (LoadConfigurationPlugIn(session)) {
        const std::shared_ptr<SSessionEntry> entry = table.FindOrCreate(session);
        entry->started = true;
        entry->useCount.store(1);
        started.Keep();
        TraceSession(__LINE__, u"Initialized session id: %s.", *session);
        return;
      }
    }
  } catch (...) {
    TraceSession(__LINE__, u"Failed to initialize session id: %s.", *session);
    throw;
  }
  TraceSession(__LINE__, u"Failed to initialize session id: %s.", *session);
  if (failure.empty()) SG_THROW(CFENKSystemSessionInitializationFailedException);
  SG_THROW(CFENKSystemSessionInitializationFailedException, failure);
}

bool ReleaseSession(sgutil::CSession* session) {
  if (!CSessionStateTable::Exists()) return false;
  const std::shared_ptr<SSessionEntry> entry = CSessionStateTable::Instance().Find(*session);
  int32_t remaining = 0;
  if (entry == nullptr || !DropUse(*entry, remaining)) {
    SG_THROW(CFENKSystemSessionReleaseFailedException,
             u"The FENK session release failed because the session was never initialized.");
  }
  if (remaining > 0) return true;
  return ShutDown(session, true, true);
}

bool ShutDownSession(sgutil::CSession* session, bool throwOnFailure) {
  return ShutDown(session, throwOnFailure, false);
}

// --- Configuration modules -------------------------------------------------

void CFENKConfigDLLProcessor::ExamineModule(const std::u16string& name) {
  if (!sgutil::CDynamicModuleLoader::ModuleHasProcedure(
          name, sgutil::kFenkConfigurationModuleKind.versionExport)) {
    return;
  }
  TMngPointer<sgutil::CDynamicModuleLoader> loader(new sgutil::CDynamicModuleLoader(name));
  if (sgutil::HasModuleKindVersion(*loader, sgutil::kFenkConfigurationModuleKind) &&
      sgutil::AcceptsPlatformVersion(*loader)) {
    sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kSystemLocatingCategory,
                          u"Using FENK Configuration from component: %s", name.c_str());
    m_accepted->push_back(loader);
  } else {
    loader->Unload();
  }
}

bool CFENKConfigDLLProcessor::ProcessItem(const sgutil::ISystemDirectoryItemInfo& item) {
  ExamineModule(item.GetDirectoryPath() + item.GetName());
  return true;
}

bool LoadConfigurationPlugIn(sgutil::CSession* session) {
  if (IsSessionInitialized(session)) return true;
  sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kSystemLocatingCategory,
                        u"Looking for FENK Configuration Plug-In");
  std::vector<std::u16string> names = sgutil::CDynamicModuleLoader::GetStaticModuleNames();
  // The table has no order of its own; a fixed one makes the modules' turns
  // the same in every run.
  std::sort(names.begin(), names.end());
  ConfigurationModuleList accepted;
  CFENKConfigDLLProcessor processor(&accepted);
  for (const std::u16string& name : names) processor.ExamineModule(name);

  bool initialized = true;
  for (const TMngPointer<sgutil::CDynamicModuleLoader>& module : accepted) {
    if (!module->HasProcedure(kInitializeExport)) continue;
    const auto initialize =
        reinterpret_cast<FInitializeConfiguration>(module->GetProcedure(kInitializeExport));
    if (initialize != nullptr && !initialize(session)) initialized = false;
  }
  if (!initialized) return false;
  {
    const std::lock_guard<std::mutex> lock(ModulesMutex());
    Modules() = accepted;
  }
  GetConfiguration(session);
  return true;
}

ConfigurationModuleList GetConfigurationModules() {
  const std::lock_guard<std::mutex> lock(ModulesMutex());
  return Modules();
}

CFENKConfiguration* GetConfiguration(sgutil::CSession* session) {
  if (session == nullptr) session = sgutil::CSessionManager::GetInstance().GetDefaultSession();
  return CSessionStateTable::Instance().FindOrCreate(session)->configuration.get();
}

// --- State notifier ---------------------------------------------------------

CFENKSystemStateNotifier* GetSystemStateNotifier() {
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  // The handler is made first so that it outlives the notifier.
  static CFENKSystemStateNotificationHandler& handler = GetSystemStateNotificationHandler();
  static sgutil::TFacadeClosing<CFENKSystemStateNotifier> notifier;
  static const bool handlerSet = [&] {
    notifier.SetSynchronousHandler(handler.GetFacade());
    return true;
  }();
  (void)handlerSet;
  return &notifier;
}

void AddSystemMessageHandler(
    const sgutil::TWeakPointer<sgutil::TIMessageHandler<CFENKSystemMessage>>& handler) {
  GetSystemStateNotifier()->AddMessageHandler(handler);
}

// --- The session's registry key ------------------------------------------------

void GetSessionResourceLocation(sgutil::CSession* session, std::u16string& location) {
  ReadSessionValue(*session, GetResourceLocationValueName(), location);
}

void GetSessionDASLocation(sgutil::CSession* session, std::u16string& location) {
  ReadSessionValue(*session, GetDASLocationValueName(), location);
}

void GetSessionCODECLocation(sgutil::CSession* session, std::u16string& location) {
  ReadSessionValue(*session, GetCODECLocationValueName(), location);
}

void GetSessionMMSLocation(sgutil::CSession* session, std::u16string& location) {
  ReadSessionValue(*session, GetMMSLocationValueName(), location);
}

std::size_t GetSessionDASKeys(sgutil::CSession* session, std::vector<std::u16string>& folders) {
  return CFENKConfigManager::GetInstance().GetUserDASFolders(session->GetID(), folders);
}

void GetDefaultSessionName(std::u16string& name) {
  name = CFENKConfigManager::GetInstance().GetDefaultSessionName();
}

void GetAppFrameworkPluginsLocation(std::u16string& location) {
  location.clear();
  std::u16string name;
  GetDefaultSessionName(name);
  if (name.empty()) return;
  ReadSessionValue(*sgutil::CSessionManager::GetInstance().GetSession(name),
                   kAppFrameworkPluginsLocationValueName, location);
}

void GetRTFConversionSetting(int compartment, const std::u16string& name, uint32_t& value) {
  const std::u16string& keyPath = GetRTFConversionSettingsKeyPath();
  if (!sgutil::CProfile::KeyExists(compartment, keyPath)) return;
  sgutil::CProfile key(compartment, keyPath, sgutil::kRegistryRead);
  uint32_t read = 0;
  if (key.GetNumberValue(name, read)) value = read;
}

}  // namespace fenk
