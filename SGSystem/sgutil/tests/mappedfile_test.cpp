#include "sgutil/mappedfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sgutil/exception.h"

namespace sgutil::tests {
namespace {

class MappedFile : public testing::Test {
 protected:
  void SetUp() override {
    m_folder =
        std::filesystem::temp_directory_path() /
        ("sg_mappedfile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::u16string Write(const std::string& name, const std::string& content) {
    const std::filesystem::path path = m_folder / name;
    std::ofstream(path, std::ios::binary) << content;
    const std::u8string text = path.u8string();
    return std::u16string(text.begin(), text.end());  // ASCII paths only
  }

  std::filesystem::path m_folder;
};

TEST_F(MappedFile, MapsTheWholeFileForReading) {
  const std::string content("trie\0data", 9);
  const CMappedFile file(Write("a.bin", content), true);
  ASSERT_EQ(file.GetSize(), 9u);
  EXPECT_EQ(std::string(static_cast<const char*>(file.GetView()), 9), content);
}

TEST_F(MappedFile, ThrowsForFilesItCannotMap) {
  EXPECT_THROW(CMappedFile(Write("empty.bin", ""), true), std::exception);
  std::u16string missing = Write("there.bin", "x");
  missing += u"-not";
  EXPECT_THROW(CMappedFile(missing, true), std::exception);
  EXPECT_THROW(CMappedFile(Write("b.bin", "x"), false), CNotSupportedException);
}

}  // namespace
}  // namespace sgutil::tests
