// The installation as start-up finds it, in a user of its own: the
// installation folder, the first run of the edition, the favorites carried
// over from an earlier edition, and the launcher's registration.

#include "app/startup/applicationinstallation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/applicationedition.h"
#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "sgutil/registry/registry.h"
#include "usersandbox.h"

namespace {

namespace fs = std::filesystem;

struct SStart {
  std::u16string program;
  std::u16string arguments;
};

class ApplicationInstallation : public ::testing::Test {
 protected:
  ApplicationInstallation() : m_installation(u"X") {
    m_installation.SetProcessStarter([this](const std::u16string& program, const std::u16string&,
                                            const std::u16string& arguments) {
      m_starts.push_back({program, arguments});
      return true;
    });
  }

  // A favorites folder of an earlier edition under the user's data folder.
  fs::path OldFavorites(const std::string& edition) const {
    return m_user.DataHome() / "Sorrelgate" / edition / "X" / "Favoriten";
  }
  static void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path Current() const {
    return fs::path(platform::ToNativePath(m_installation.GetFavoritesFolder()));
  }
  void RecordInstallation(const fs::path& folder) {
    sgutil::CRegistry key(sgutil::kRegistryMachine, std::u16string(kInstallLocationKey) + u"\\X",
                          sgutil::kRegistryWrite | sgutil::kRegistryCreate);
    key.SetStringValue(kApplicationId, platform::FromNativePath(folder.string()));
  }

  CUserSandbox m_user;
  CApplicationInstallation m_installation;
  std::vector<SStart> m_starts;
};

TEST_F(ApplicationInstallation, AFirstRunCarriesThePreviousEditionsFavoritesOver) {
  Write(OldFavorites("Sorrelgate Library 2010") / "a.slfX", "A");
  Write(OldFavorites("Sorrelgate Library 2010") / "sub" / "b.SLFX", "B");
  Write(OldFavorites("Sorrelgate Library 2010") / "notes.txt", "N");
  Write(OldFavorites("Sorrelgate Library 2009") / "old.slfX", "O");
  m_installation.CheckEditionLanguageKey();
  ASSERT_TRUE(m_installation.IsFirstRun());
  m_installation.SetFavoritesFolder(u"English");
  EXPECT_EQ(Current(), m_user.DataHome() / "Sorrelgate" / "Research Favorites" / "English");
  m_installation.MigrateOldFavorites();
  EXPECT_EQ(Read(Current() / "a.sgfav"), "A");
  EXPECT_EQ(Read(Current() / "sub" / "b.sgfav"), "B");
  EXPECT_EQ(Read(Current() / "notes.txt"), "N");
  EXPECT_FALSE(fs::exists(Current() / "a.slfX"));
  // Only the previous edition's favorites come over.
  EXPECT_FALSE(fs::exists(Current() / "old.sgfav"));
}

TEST_F(ApplicationInstallation, TheEditionBeforeIsTakenWhenThePreviousHasNone) {
  Write(OldFavorites("Sorrelgate Library 2009") / "old.slfx", "O");
  m_installation.CheckEditionLanguageKey();
  m_installation.SetFavoritesFolder(u"English");
  m_installation.MigrateOldFavorites();
  EXPECT_EQ(Read(Current() / "old.sgfav"), "O");
}

TEST_F(ApplicationInstallation, ALaterRunCopiesNothing) {
  Write(OldFavorites("Sorrelgate Library 2010") / "a.slfX", "A");
  {
    sgutil::CRegistry key(sgutil::kRegistryUser,
                          std::u16string(u"SOFTWARE\\") + kApplicationRegistryKey + u"\\X",
                          sgutil::kRegistryWrite | sgutil::kRegistryCreate);
    key.SetStringValue(u"Written", u"by an earlier run");
  }
  m_installation.CheckEditionLanguageKey();
  EXPECT_FALSE(m_installation.IsFirstRun());
  m_installation.SetFavoritesFolder(u"English");
  m_installation.MigrateOldFavorites();
  EXPECT_FALSE(fs::exists(Current()));
}

// A link back to a parent inside the old favorites is copied as a link and
// never followed: the walk ends, and each file is renamed once.
TEST_F(ApplicationInstallation, LinksInOldFavoritesAreNotFollowed) {
  const fs::path old = OldFavorites("Sorrelgate Library 2010");
  Write(old / "a.slfX", "A");
  Write(old / "sub" / "b.slfX", "B");
  fs::create_directory_symlink("..", old / "sub" / "loop");
  m_installation.CheckEditionLanguageKey();
  m_installation.SetFavoritesFolder(u"English");
  m_installation.MigrateOldFavorites();
  EXPECT_EQ(Read(Current() / "a.sgfav"), "A");
  EXPECT_EQ(Read(Current() / "sub" / "b.sgfav"), "B");
  EXPECT_TRUE(fs::is_symlink(Current() / "sub" / "loop"));
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Current()))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u);
}

// An old file whose new name is taken keeps its old name, and the file
// that has the name keeps its contents.
TEST_F(ApplicationInstallation, RenamingNeverReplacesAFile) {
  Write(m_user.Folder().Native("taken") / "a.slfX", "old");
  Write(m_user.Folder().Native("taken") / "a.sgfav", "kept");
  m_installation.RenameOldFavoritesFiles(m_user.Folder().Windows("taken"));
  EXPECT_EQ(Read(m_user.Folder().Native("taken") / "a.sgfav"), "kept");
  EXPECT_EQ(Read(m_user.Folder().Native("taken") / "a.slfX"), "old");
}

// A name that is no UTF-8 keeps its bytes; only the extension changes.
TEST_F(ApplicationInstallation, RenamingKeepsTheBytesOfTheName) {
  Write(m_user.Folder().Native("bytes") / "caf\xe9.slfX", "B");
  m_installation.RenameOldFavoritesFiles(m_user.Folder().Windows("bytes"));
  EXPECT_EQ(Read(m_user.Folder().Native("bytes") / "caf\xe9.sgfav"), "B");
}

// Deeper folders than the bound are left as they are; the walk ends.
TEST_F(ApplicationInstallation, RenamingStopsAtItsDepth) {
  fs::path deep = m_user.Folder().Native("deep");
  for (uint32_t i = 0; i <= CApplicationInstallation::kMaxFolderDepth; ++i) deep /= "d";
  Write(deep / "far.slfX", "F");
  Write(m_user.Folder().Native("deep") / "near.slfX", "N");
  m_installation.RenameOldFavoritesFiles(m_user.Folder().Windows("deep"));
  EXPECT_TRUE(fs::exists(m_user.Folder().Native("deep") / "near.sgfav"));
  EXPECT_TRUE(fs::exists(deep / "far.slfX"));
}

TEST_F(ApplicationInstallation, TheInstallationFolderIsReadUnderTheApplicationId) {
  EXPECT_EQ(m_installation.GetInstallFolder(), u"");
  RecordInstallation(m_user.Folder().Native("build/app"));
  EXPECT_EQ(platform::ToNativePath(m_installation.GetInstallFolder()),
            m_user.Folder().Native("build/app").string());
}

TEST_F(ApplicationInstallation, AnUnregisteredTypeStartsTheLauncherUntilItIsRegistered) {
  // No launcher found: nothing is started.
  EXPECT_FALSE(m_installation.RegisterFavoritesFileType());
  RecordInstallation(m_user.Folder().Native("build/app"));
  Write(m_user.Folder().Native("build/launcher/tessary"), "#!/bin/sh\n");
  EXPECT_TRUE(m_installation.RegisterFavoritesFileType());
  EXPECT_TRUE(m_installation.RegisterFavoritesFileType());
  ASSERT_EQ(m_starts.size(), 2u);
  EXPECT_EQ(platform::ToNativePath(m_starts[0].program),
            m_user.Folder().Native("build/launcher/tessary").string());
  EXPECT_EQ(m_starts[0].arguments, u"/register");
  // Registered in a system data folder: the launcher is not started again.
  Write(m_user.SystemData() / "mime" / "packages" / "sglib-favorite.xml", "<mime-info/>");
  Write(m_user.SystemData() / "applications" / "tessary.desktop", "[Desktop Entry]\n");
  EXPECT_TRUE(CApplicationInstallation::IsFavoritesFileTypeRegistered());
  EXPECT_FALSE(m_installation.RegisterFavoritesFileType());
  EXPECT_EQ(m_starts.size(), 2u);
}

}  // namespace
