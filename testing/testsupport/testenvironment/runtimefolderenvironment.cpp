// Every test program that links this keeps the locks and mail slots it makes
// in a runtime folder of its own, so that test programs running side by side
// (and the user's own programs) never meet.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

class RuntimeFolderEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "sg-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

 private:
  std::string m_folder;
};

const testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new RuntimeFolderEnvironment);

}  // namespace
