#include "fenkbase/system/fenkconfigmanager.h"

#include <algorithm>
#include <utility>

#include "fenkbase/internal/registrykeys.h"
#include "fenkbase/internal/sessionkeyreplacement.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/registry/profile.h"
#include "sgutil/threads/mutexlock.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CFENKConfigManagerSessionIDUnavailableException, CFENKConfigManagerException,
                    u"The session ID was unavailable.");

namespace {

using sgutil::CProfile;
using sgutil::kRegistryMachine;
using sgutil::kRegistryUser;

std::u16string SessionKeyPath(const std::u16string& name) {
  return CProfile::CombineKeyPath(GetConfigurationsKeyPath(), name);
}

const std::u16string& DeleteSessionsKeyPath() {
  static const std::u16string path = GetFENKSystemKeyPath() + u"\\DeleteSessions";
  return path;
}

// Runs one deletion; a failure (a user without write access to the machine
// compartment, say) ends only that deletion.
template <class Deletion>
void TryDeletion(Deletion deletion) {
  try {
    deletion();
  } catch (const sgutil::CException&) {
    // Only this deletion is skipped.
  }
}

// Carries out the pending deletions of the machine's "DeleteSessions": a
// request whose id is the machine session's current id deletes the session
// in both compartments and stays; one whose session has changed since is
// dropped. Without a machine session of that name, a user copy with that id
// is deleted. Nothing here reaches the caller: a user who may not write to
// the machine compartment simply has no deletions carried out.
void CarryOutPendingDeletions() {
  try {
    // The machine compartment is written by installers: the keys are not
    // made here when they are missing.
    if (!CProfile::KeyExists(kRegistryMachine, DeleteSessionsKeyPath())) return;
    constexpr int kReadWrite = sgutil::kRegistryRead | sgutil::kRegistryWrite;
    CProfile requests(kRegistryMachine, DeleteSessionsKeyPath(), kReadWrite);
    CProfile machineSessions(kRegistryMachine, GetConfigurationsKeyPath(), kReadWrite);
    CProfile userSessions(kRegistryUser, GetConfigurationsKeyPath(),
                          kReadWrite | sgutil::kRegistryCreate);

    // The requests as the step begins, so that each is looked at once even
    // when earlier ones are removed on the way.
    std::vector<std::pair<std::u16string, std::u16string>> pending;
    const uint32_t count = requests.GetNumberOfValues();
    for (uint32_t index = 0; index < count; ++index) {
      std::u16string name = requests.GetValueNameAtPosition(static_cast<int>(index));
      std::u16string id;
      if (!name.empty() && requests.GetStringValueAtPosition(static_cast<int>(index), id)) {
        pending.emplace_back(std::move(name), std::move(id));
      }
    }

    for (const auto& request : pending) {
      // Named references, not structured bindings: older compilers (clang 14,
      // which builds the fuzz targets) can't capture bindings in lambdas.
      const std::u16string& name = request.first;
      const std::u16string& id = request.second;
      if (machineSessions.SubKeyExists(name)) {
        if (internal::ReadUnnamedValue(kRegistryMachine, SessionKeyPath(name)) == id) {
          TryDeletion([&] { machineSessions.Delete(name); });
          if (userSessions.SubKeyExists(name)) TryDeletion([&] { userSessions.Delete(name); });
        } else {
          TryDeletion([&] { requests.Delete(name); });
        }
      } else if (userSessions.SubKeyExists(name) &&
                 internal::ReadUnnamedValue(kRegistryUser, SessionKeyPath(name)) == id) {
        TryDeletion([&] { userSessions.Delete(name); });
      }
    }
  } catch (const sgutil::CException&) {
    // Unreadable requests stay for the next start.
  }
}

}  // namespace

CFENKConfigManager& CFENKConfigManager::GetInstance() {
  // A constructor that throws leaves the static unbuilt; the next call
  // tries again.
  static CFENKConfigManager manager;
  return manager;
}

CFENKConfigManager::CFENKConfigManager() {
  // One process of the user at a time decides the default and copies
  // sessions; a second one then finds everything current.
  sgutil::CMutexLock lock(internal::ConfigurationMutex());
  internal::RestoreInterruptedSessionWrites(kRegistryUser);

  bool userDefaultUsable = false;
  if (CProfile::KeyExists(kRegistryUser, GetConfigurationsKeyPath())) {
    CProfile userSessions(kRegistryUser, GetConfigurationsKeyPath(), sgutil::kRegistryRead);
    userSessions.GetStringValue(GetAutoLoadValueName(), m_defaultSession);
    userDefaultUsable = !m_defaultSession.empty() && userSessions.SubKeyExists(m_defaultSession);
  }

  if (CProfile::KeyExists(kRegistryMachine, GetConfigurationsKeyPath())) {
    std::u16string machineDefault;
    CProfile(kRegistryMachine, GetConfigurationsKeyPath(), sgutil::kRegistryRead)
        .GetStringValue(GetAutoLoadValueName(), machineDefault);
    if (!machineDefault.empty() &&
        (!userDefaultUsable ||
         !CProfile::KeyExists(kRegistryUser, SessionKeyPath(machineDefault)) ||
         IsUserSessionOutdated(machineDefault))) {
      CProfile(kRegistryUser, GetConfigurationsKeyPath(),
               sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate)
          .SetStringValue(GetAutoLoadValueName(), machineDefault);
      m_defaultSession = machineDefault;
    }
  }

  SynchronizeSessions();
  if (m_defaultSession.empty() && !m_userSessions.empty())
    m_defaultSession = m_userSessions.front();
}

void CFENKConfigManager::SynchronizeSessions() {
  CarryOutPendingDeletions();
  const std::vector<std::u16string> machineSessions =
      internal::SubKeyNames(kRegistryMachine, GetConfigurationsKeyPath());
  const std::vector<std::u16string> userSessions =
      internal::SubKeyNames(kRegistryUser, GetConfigurationsKeyPath());
  for (const std::u16string& name : machineSessions) {
    const bool userHasIt =
        std::find(userSessions.begin(), userSessions.end(), name) != userSessions.end();
    if (!userHasIt || IsUserSessionOutdated(name)) CopyMachineSessionToUser(name);
  }
  m_userSessions = internal::SubKeyNames(kRegistryUser, GetConfigurationsKeyPath());
}

bool CFENKConfigManager::HasSession(const std::u16string& name) const {
  if (std::find(m_userSessions.begin(), m_userSessions.end(), name) != m_userSessions.end())
    return true;
  // A session configured after the list was read (by an installation
  // running meanwhile) is asked of the registry itself.
  const std::vector<std::u16string> current =
      internal::SubKeyNames(kRegistryUser, GetConfigurationsKeyPath());
  return std::find(current.begin(), current.end(), name) != current.end();
}

std::u16string CFENKConfigManager::GetDefaultSessionName() const { return m_defaultSession; }

std::size_t CFENKConfigManager::GetUserDASFolders(const std::u16string& name,
                                                  std::vector<std::u16string>& folders) const {
  if (!HasSession(name)) return 0;
  const std::u16string keysPath =
      CProfile::CombineKeyPath(SessionKeyPath(name), GetDASKeysKeyName());
  std::size_t added = 0;
  for (const std::u16string& key : internal::SubKeyNames(kRegistryUser, keysPath)) {
    std::u16string folder;
    CProfile(kRegistryUser, CProfile::CombineKeyPath(keysPath, key), sgutil::kRegistryRead)
        .GetStringValue(GetDASKeyValueValueName(), folder);
    if (!folder.empty() && sgutil::DirectoryExists(folder)) {
      folders.push_back(std::move(folder));
      ++added;
    }
  }
  return added;
}

bool CFENKConfigManager::MachineSessionExists(const std::u16string& name) const {
  return CProfile::KeyExists(kRegistryMachine, SessionKeyPath(name)) &&
         internal::HasSubKeyNamed(kRegistryMachine, GetConfigurationsKeyPath(), name);
}

sgutil::TMngPointer<sgutil::CConfigEntry> CFENKConfigManager::GetMachineSessionConfiguration(
    const std::u16string& name) const {
  if (!MachineSessionExists(name)) SG_THROW(CFENKConfigManagerSessionIDUnavailableException);
  return ReadSessionConfiguration(kRegistryMachine, SessionKeyPath(name), name);
}

bool CFENKConfigManager::IsUserSessionOutdated(const std::u16string& name) const {
  if (!internal::HasSubKeyNamed(kRegistryUser, GetConfigurationsKeyPath(), name) ||
      !MachineSessionExists(name)) {
    return false;
  }
  const std::u16string machineId =
      internal::ReadUnnamedValue(kRegistryMachine, SessionKeyPath(name));
  return !machineId.empty() &&
         internal::ReadUnnamedValue(kRegistryUser, SessionKeyPath(name)) != machineId;
}

void CFENKConfigManager::CopyMachineSessionToUser(const std::u16string& name) {
  const sgutil::TMngPointer<sgutil::CConfigEntry> tree = GetMachineSessionConfiguration(name);
  ApplyUserDASDefaults(*tree, false);
  WriteUserSession(*tree);
}

void CFENKConfigManager::WriteUserSession(const sgutil::IConfigEntry& tree) {
  WriteSessionConfiguration(tree, kRegistryUser);
  std::u16string name;
  tree.GetAttribute(u"name", name);
  if (!HasSession(name)) m_userSessions.push_back(name);
}

}  // namespace fenk
