// Linked into every test program that uses the runtime folder, so that each
// of them checks that its environment was set up before its tests run.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

TEST(RuntimeFolderEnvironment, PointsAtAFolderOfThisProgram) {
  const char* folder = getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(folder, nullptr);
  const std::filesystem::path path(folder);
  EXPECT_EQ(path.parent_path(), std::filesystem::temp_directory_path());
  EXPECT_EQ(path.filename().string().rfind("sg-test-", 0), 0u) << folder;
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
