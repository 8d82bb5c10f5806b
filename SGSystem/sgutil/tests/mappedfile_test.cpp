/*
 * Checks that a mapping opened with true as its second argument gives a file's exact size and
 * bytes, and that an empty file, a missing one or a false argument ends in an exception.
 */
#include "sgutil/streams/mappedfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sgutil/core/exception.h"
#include "testenvironment/temporaryfolder.h"

namespace sgutil::tests {
namespace {

class MappedFile : public testing::Test {
 protected:
  std::u16string Write(const std::string& name, const std::string& content) {
    m_folder.Put(name, content);
    return m_folder.Windows(name);
  }

  testenvironment::CTemporaryFolder m_folder;
};

TEST_F(MappedFile, MapsTheWholeFileForReading) {
  // The explicit length of 9 keeps the embedded zero byte, which would otherwise end the string at
  // "trie".
  const std::string content("trie\0data", 9);
  const CMappedFile file(Write("a.bin", content), true);
  ASSERT_EQ(file.GetSize(), 9u);
  EXPECT_EQ(std::string(static_cast<const char*>(file.GetView()), 9), content);
}

TEST_F(MappedFile, ThrowsForFilesItCannotMap) {
  EXPECT_THROW(CMappedFile(Write("empty.bin", ""), true), std::exception);
  // Only there.bin is created, so the longer name points to no file.
  std::u16string missing = Write("there.bin", "x");
  missing += u"-not";
  EXPECT_THROW(CMappedFile(missing, true), std::exception);
  EXPECT_THROW(CMappedFile(Write("b.bin", "x"), false), CNotSupportedException);
}

}  // namespace
}  // namespace sgutil::tests
