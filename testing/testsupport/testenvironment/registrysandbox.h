#pragma once
// CRegistrySandbox points both registry compartments at folders of a fresh
// temporary folder ("user" and "machine") for its life, so that tests never
// touch the real stores and never see each other's keys. RegistrySandboxTest
// is the fixture that holds one for each test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/system/registry.h"
#include "testenvironment/temporaryfolder.h"

namespace testenvironment {

class CRegistrySandbox {
 public:
  CRegistrySandbox() { UseFolders(m_folder.Native("user"), m_folder.Native("machine")); }
  ~CRegistrySandbox() {
    unsetenv(platform::kRegistryUserDirVariable);
    unsetenv(platform::kRegistryMachineDirVariable);
  }
  CRegistrySandbox(const CRegistrySandbox&) = delete;
  CRegistrySandbox& operator=(const CRegistrySandbox&) = delete;

  // The folder that holds the stores.
  const CTemporaryFolder& Folder() const { return m_folder; }

  // Points the compartments at other folders until the sandbox ends.
  static void UseFolders(const std::filesystem::path& user, const std::filesystem::path& machine) {
    setenv(platform::kRegistryUserDirVariable, user.c_str(), 1);
    setenv(platform::kRegistryMachineDirVariable, machine.c_str(), 1);
  }

 private:
  CTemporaryFolder m_folder;
};

class RegistrySandboxTest : public ::testing::Test {
 protected:
  CRegistrySandbox m_sandbox;
};

}  // namespace testenvironment
