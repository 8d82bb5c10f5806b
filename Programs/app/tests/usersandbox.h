#pragma once
// CUserSandbox: a user of its own for one test: HOME, XDG_DATA_HOME and
// XDG_DATA_DIRS point into a fresh temporary folder, both registry
// compartments into folders of another, and the synchronizer's block and
// mutex (which a Quillan started from the test lists itself in) take a
// scope of the sandbox's own, until the sandbox ends (the variables then
// get their earlier values back).

#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "testenvironment/registrysandbox.h"
#include "testenvironment/temporaryfolder.h"

class CUserSandbox {
 public:
  CUserSandbox() {
    Set("HOME", m_folder.Native("home").string());
    Set("XDG_DATA_HOME", m_folder.Native("home/.local/share").string());
    Set("XDG_DATA_DIRS", m_folder.Native("system/share").string());
    Set("SG_SYNCHRONIZER_SCOPE", "user-sandbox-" + m_folder.Root().filename().string());
    std::filesystem::create_directories(m_folder.Native("home/.local/share"));
    std::filesystem::create_directories(m_folder.Native("system/share"));
  }
  ~CUserSandbox() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }
  CUserSandbox(const CUserSandbox&) = delete;
  CUserSandbox& operator=(const CUserSandbox&) = delete;

  const testenvironment::CTemporaryFolder& Folder() const { return m_folder; }
  // The user's data folder, native.
  std::filesystem::path DataHome() const { return m_folder.Native("home/.local/share"); }
  std::filesystem::path SystemData() const { return m_folder.Native("system/share"); }

 private:
  void Set(const std::string& name, const std::string& value) {
    const char* old = getenv(name.c_str());
    m_saved.emplace_back(name, old == nullptr ? std::nullopt : std::optional<std::string>(old));
    setenv(name.c_str(), value.c_str(), 1);
  }

  testenvironment::CTemporaryFolder m_folder;
  testenvironment::CRegistrySandbox m_registry;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
