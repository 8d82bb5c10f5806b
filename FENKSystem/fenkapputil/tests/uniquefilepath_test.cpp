/*
 * Checks MakeUniqueFilePath against real files in a temporary folder. Each expectation depends on
 * the names created so far in the same test, so the order of the steps matters.
 */
#include "fenkapputil/uniquefilepath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sgutil/files/path.h"
#include "testenvironment/temporaryfolder.h"

namespace fenkapputil {
namespace {

class UniqueFilePathTest : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // next check.
  void Touch(const char* name) { std::ofstream(m_folder.Native(name)) << "x"; }
  std::u16string Folder() const { return m_folder.Root().u16string(); }
  std::u16string In(const std::u16string& name) const {
    return sgutil::CPath::Combine(Folder(), name);
  }

  testenvironment::CTemporaryFolder m_folder;
};

TEST_F(UniqueFilePathTest, NumbersFollowTakenNames) {
  EXPECT_EQ(MakeUniqueFilePath(Folder(), u".wav", u"", u"Song 1"), In(u"Song 1.wav"));
  Touch("Song 1.wav");
  Touch("Song 1 (2).wav");
  EXPECT_EQ(MakeUniqueFilePath(Folder(), u".wav", u"", u"Song 1"), In(u"Song 1 (3).wav"));
  // The prefix makes a different base name, which is not taken, so no number is added.
  EXPECT_EQ(MakeUniqueFilePath(Folder(), u".wav", u"Reading", u"Song 1"),
            In(u"Reading Song 1.wav"));
  // A folder of the name counts as taken too.
  std::filesystem::create_directory(m_folder.Native("Song 1 (3).wav"));
  EXPECT_EQ(MakeUniqueFilePath(Folder(), u".wav", u"", u"Song 1"), In(u"Song 1 (4).wav"));
}

TEST_F(UniqueFilePathTest, TitlesBecomeValidNames) {
  EXPECT_EQ(MakeUniqueFilePath(Folder(), u".wav", u"", u"Acts 2:1"), In(u"Acts 2.1.wav"));
  // The no-break space becomes a plain space and the zero-width space goes.
  EXPECT_EQ(MakeUniqueFilePath(Folder(), u".wav", u"", u"A\u00A0b\u200Bc"), In(u"A bc.wav"));
}

}  // namespace
}  // namespace fenkapputil
