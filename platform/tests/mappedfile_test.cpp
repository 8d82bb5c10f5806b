/*
 * Writes small files into a temporary folder and maps them for reading, checking the bytes of a
 * good mapping and the error numbers given for an empty file, a missing file and a folder.
 */
#include "platform/mappedfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/errors.h"

namespace platform {
namespace {

std::u16string Utf16(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::u16string(text.begin(), text.end());  // ASCII paths only
}

TEST(MappedFile, MapsAFileAndRefusesWhatWindowsCannotMap) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("sg_platform_mappedfile_" + std::to_string(testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "full.bin", std::ios::binary) << "abc";
  std::ofstream(folder / "empty.bin", std::ios::binary);

  MappedView view;
  ASSERT_EQ(MapFileForReading(Utf16(folder / "full.bin"), view), kErrorSuccess);
  EXPECT_EQ(std::string(static_cast<const char*>(view.data), view.size), "abc");
  UnmapFile(view);

  MappedView none;
  // Windows cannot map a file of zero length and answers 1006, so empty input is an error here,
  // not an empty view.
  EXPECT_EQ(MapFileForReading(Utf16(folder / "empty.bin"), none), 1006u);
  EXPECT_EQ(MapFileForReading(Utf16(folder / "missing.bin"), none), kErrorFileNotFound);
  EXPECT_EQ(MapFileForReading(Utf16(folder), none), kErrorAccessDenied);
  // The three refusals share one view, so a pointer left by one of them would show here.
  EXPECT_EQ(none.data, nullptr);
  UnmapFile(none);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform
