#include "fenkbase/internal/sessionkeyreplacement.h"

#include <exception>
#include <utility>

#include "fenkbase/internal/registrykeys.h"
#include "fenkbase/system/fenkconfignames.h"
#include "sgutil/registry/profile.h"

namespace fenk::internal {

namespace {

std::u16string SessionKeyPath(const std::u16string& sessionName) {
  return sgutil::CProfile::CombineKeyPath(GetConfigurationsKeyPath(), sessionName);
}

}  // namespace

const std::u16string& SessionBackupsKeyPath() {
  static const std::u16string path = GetFENKSystemKeyPath() + u"\\Session Backups";
  return path;
}

CSessionKeyReplacement::CSessionKeyReplacement(int compartment, std::u16string sessionName)
    : m_compartment(compartment),
      m_sessionName(std::move(sessionName)),
      m_backupPath(sgutil::CProfile::CombineKeyPath(SessionBackupsKeyPath(), m_sessionName)) {}

bool CSessionKeyReplacement::IsMarked() const {
  return sgutil::CProfile::KeyExists(m_compartment, SessionBackupsKeyPath()) &&
         sgutil::CProfile(m_compartment, SessionBackupsKeyPath(), sgutil::kRegistryRead)
             .ValueExists(m_sessionName);
}

void CSessionKeyReplacement::Begin() {
  // A marked copy is the last complete one: an earlier write ended before
  // the session key was whole again, so that key is not copied over it.
  m_hadSession = IsMarked();
  if (!m_hadSession) {
    DeleteSubKey(m_compartment, SessionBackupsKeyPath(), m_sessionName);
    if (sgutil::CProfile::KeyExists(m_compartment, SessionKeyPath(m_sessionName))) {
      try {
        CopyKey(m_compartment, SessionKeyPath(m_sessionName), m_backupPath);
        sgutil::CProfile(m_compartment, SessionBackupsKeyPath(),
                         sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate)
            .SetStringValue(m_sessionName, u"");
      } catch (const std::exception&) {
        DropBackup();
        throw;
      }
      m_hadSession = true;
    }
  }
  try {
    DeleteSubKey(m_compartment, GetConfigurationsKeyPath(), m_sessionName);
  } catch (const std::exception&) {
    RollBack();
    throw;
  }
}

void CSessionKeyReplacement::Commit() {
  if (!m_hadSession) return;
  DeleteValue(m_compartment, SessionBackupsKeyPath(), m_sessionName);
  DropBackup();
}

void CSessionKeyReplacement::RollBack() noexcept {
  try {
    if (m_hadSession) {
      Restore();
    } else {
      DeleteSubKey(m_compartment, GetConfigurationsKeyPath(), m_sessionName);
    }
  } catch (const std::exception&) {
    // The mark stays; the next manager built puts the copy back.
  }
}

void CSessionKeyReplacement::Restore() {
  // A mark without its copy (removed by hand) has nothing to put back.
  if (sgutil::CProfile::KeyExists(m_compartment, m_backupPath)) {
    DeleteSubKey(m_compartment, GetConfigurationsKeyPath(), m_sessionName);
    CopyKey(m_compartment, m_backupPath, SessionKeyPath(m_sessionName));
  }
  DeleteValue(m_compartment, SessionBackupsKeyPath(), m_sessionName);
  DropBackup();
}

void CSessionKeyReplacement::DropBackup() {
  // An unmarked copy is never used again, so a failure here loses nothing.
  try {
    DeleteSubKey(m_compartment, SessionBackupsKeyPath(), m_sessionName);
    DeleteKeyIfEmpty(m_compartment, SessionBackupsKeyPath());
  } catch (const std::exception&) {
    // The unmarked copy is never read again.
  }
}

void RestoreInterruptedSessionWrites(int compartment) {
  if (!sgutil::CProfile::KeyExists(compartment, SessionBackupsKeyPath())) return;
  std::vector<std::u16string> marks;
  {
    sgutil::CProfile backups(compartment, SessionBackupsKeyPath(), sgutil::kRegistryRead);
    const uint32_t count = backups.GetNumberOfValues();
    for (uint32_t index = 0; index < count; ++index) {
      marks.push_back(backups.GetValueNameAtPosition(static_cast<int>(index)));
    }
  }
  for (const std::u16string& mark : marks) {
    if (!mark.empty()) CSessionKeyReplacement(compartment, mark).Restore();
  }
  for (const std::u16string& leftover : SubKeyNames(compartment, SessionBackupsKeyPath())) {
    DeleteSubKey(compartment, SessionBackupsKeyPath(), leftover);
  }
  DeleteKeyIfEmpty(compartment, SessionBackupsKeyPath());
}

}  // namespace fenk::internal
