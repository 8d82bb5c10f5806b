#pragma once
// Points both registry compartments at folders of a fresh temporary
// directory for the life of a test, so that tests never touch the real
// stores and never see each other's keys.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/registry.h"

namespace sgutil::testing {

class RegistrySandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sgutil-registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    setenv(platform::kRegistryUserDirVariable, (m_root / "user").c_str(), 1);
    setenv(platform::kRegistryMachineDirVariable, (m_root / "machine").c_str(), 1);
  }

  void TearDown() override {
    unsetenv(platform::kRegistryUserDirVariable);
    unsetenv(platform::kRegistryMachineDirVariable);
    std::filesystem::remove_all(m_root);
  }

  std::filesystem::path m_root;
};

}  // namespace sgutil::testing
