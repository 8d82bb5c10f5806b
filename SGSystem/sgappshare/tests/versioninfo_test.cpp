/*
 * Checks how version strings are read from a program file, first from the test program itself,
 * then from files without strings, and last from small ELF files written for each case. The
 * fixture turns raw note bytes into such a file and reads it back, so each case controls the exact
 * input. Unusable input gives empty texts, not an error.
 */
#include "sgappshare/versioninfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string_view>

#include "launcherwriters/launcherwriters.h"
#include "platform/files/locations.h"
#include "testenvironment/temporaryfolder.h"

namespace sgappshare {
namespace {

TEST(VersionInfoTest, ReadsTheStringsCompiledIntoTheProgram) {
  std::u16string self;
  ASSERT_EQ(platform::ProgramPath(self), 0u);
  const CVersionInfo info(self);
  EXPECT_EQ(info.GetProductName(), u"Quillan Test");
  EXPECT_EQ(info.GetLegalCopyright(), u"Copyright 2026");
  EXPECT_EQ(info.GetFileDescription(), u"Tests of the shared services");
  EXPECT_EQ(info.GetComments(), u"");
  EXPECT_EQ(info.GetPrivateBuild(), u"");
  EXPECT_EQ(info.GetProductVersionShort(), u"2.4");
  EXPECT_EQ(info.GetProductBuildNumber(), u"17");
  EXPECT_EQ(info.GetLanguage(), 0x0409);
}

TEST(VersionInfoTest, FilesWithoutStringsGiveEmptyTexts) {
  for (const char16_t* path : {u"/nonexistent", u"/etc/hostname", u"/bin/true"}) {
    const CVersionInfo info(path);
    EXPECT_EQ(info.GetProductName(), u"");
    EXPECT_EQ(info.GetProductVersionShort(), u"");
    EXPECT_EQ(info.GetProductBuildNumber(), u"");
  }
}

// A program file whose version-strings note holds the bytes given.
class VersionStringsFile : public ::testing::Test {
 protected:
  CVersionInfo Read(std::string_view description) {
    const std::string bytes = launcherwriters::ElfWithProgramNote(2, std::string(description));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below. Each call overwrites the same file.
    std::ofstream(m_folder.Native("program"), std::ios::binary) << bytes;
    return CVersionInfo(m_folder.Native("program").u16string());
  }

  testenvironment::CTemporaryFolder m_folder;
};

TEST_F(VersionStringsFile, ProductVersionsAreCutAtPeriodsOrCommas) {
  struct Row {
    std::string version;
    std::u16string shortVersion;
    std::u16string build;
  };
  // The short version joins the first two parts and the build is the fourth, so "2, 4, 0, 17"
  // gives 2.4 and 17. Blanks around parts are dropped, a fifth part is ignored, and a lone "3"
  // keeps the joining period.
  const Row rows[] = {
      {"2.4.0.1", u"2.4", u"1"}, {"2, 4, 0, 17", u"2.4", u"17"},    {"3", u"3.", u""},
      {"10.2.7", u"10.2", u""},  {" 1 . 5 .0.99.4", u"1.5", u"99"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.version);
    // The length is given because the text holds a NUL: 4 leading bytes, 14 for the key and 1 for
    // its end make 19.
    const CVersionInfo info = Read(std::string("\x09\x04\xB0\x04ProductVersion\0", 19) +
                                   row.version + std::string(1, '\0'));
    EXPECT_EQ(info.GetProductVersionShort(), row.shortVersion);
    EXPECT_EQ(info.GetProductBuildNumber(), row.build);
  }
}

TEST_F(VersionStringsFile, ShortOrDamagedNotesGiveEmptyTexts) {
  using namespace std::string_view_literals;
  // Two bytes are too short a note, so even the language they would spell is reported as 0.
  EXPECT_EQ(Read("\x09\x04"sv).GetLanguage(), 0);
  EXPECT_EQ(Read("\x09\x04"sv).GetProductName(), u"");
  // A value that is not UTF-8, and a key without its value's end.
  const CVersionInfo info = Read("\x09\x04\xB0\x04ProductName\0\xFF\0Comments\0Cut"sv);
  EXPECT_EQ(info.GetLanguage(), 0x0409);
  EXPECT_EQ(info.GetProductName(), u"");
  EXPECT_EQ(info.GetComments(), u"");
}

}  // namespace
}  // namespace sgappshare
