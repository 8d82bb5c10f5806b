// The favorites folder: unique names, listings with shortcuts, the watch on
// the folder's tree, and what creating a favorite tells the user.

#include "ureappframework/favorites/favoritesmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "favoritefixtures/favoritefixtures.h"
#include "platform/files/filesystem.h"
#include "sgutil/files/path.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/favorites/favoritetexts.h"

namespace ureappframework::favorites::win32 {
namespace favoritesmanager_test {
namespace {

struct SWarning {
  std::u16string title;
  std::u16string text;
};

// The manager is one object for the whole process, so what a test changes in it is put back here:
// the extension, the acceptance of other files and the watch. The warning sink holds this and is
// cleared for the same reason.
class FavoritesManagerTest : public ::testing::Test {
 protected:
  FavoritesManagerTest() {
    SetFavoritesWarningSink(
        [this](platform::WindowHandle, const std::u16string& title, const std::u16string& text) {
          m_warnings.push_back({title, text});
        });
  }
  ~FavoritesManagerTest() override {
    SetFavoritesWarningSink({});
    CFavoritesManager& manager = CFavoritesManager::GetInstance();
    // Closed here because m_folder is destroyed only after this body; the watch must not outlast
    // the folder it is set on.
    manager.CloseChangeNotification();
    manager.SetExtension(u".sgfav");
    manager.SetAcceptOtherFiles(false);
  }
  // Cuts the test folder and the separator from each path, so all paths must lie below that
  // folder: with "C:\T" as the folder, "C:\T\inner\e.sgfav" becomes "inner\e.sgfav". Sorting makes
  // the comparison independent of the listing's order; capitals come before small letters.
  std::vector<std::u16string> Names(const std::vector<std::u16string>& paths) {
    std::vector<std::u16string> names;
    for (const std::u16string& path : paths) {
      names.push_back(path.substr(m_folder.Windows().size() + 1));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testenvironment::CTemporaryFolder m_folder;
  std::vector<SWarning> m_warnings;
};

TEST_F(FavoritesManagerTest, ListsFavoritesAndFoldersFollowingLinksAndGivesUniqueNames) {
  for (const char* name : {"Psalm.sgfav", "Psalm (2).sgfav", "b.SGFAV", ".d.sgfav", "c.txt",
                           "x.lnk", "a.FavoritesFile", "inner/e.sgfav"}) {
    m_folder.Put(name, "x");
  }
  // A folder with a favorite's extension: it blocks that name for a new favorite, yet is listed
  // among the folders and not the files.
  std::filesystem::create_directory(m_folder.Native("x.sgfav"));
  std::filesystem::create_directory_symlink(m_folder.Native("inner"), m_folder.Native("to-inner"));
  std::filesystem::create_symlink(m_folder.Native("inner/e.sgfav"), m_folder.Native("to-e"));
  CFavoritesManager& manager = CFavoritesManager::GetInstance();

  // "Psalm" and "Psalm (2)" are both taken, so the count goes on to 3. For "x" the folder x.sgfav
  // is in the way, and the first number tried is 2.
  EXPECT_EQ(CFavoritesManager::MakeUniqueFavoritePath(m_folder.Windows(), u"Psalm", u".sgfav"),
            m_folder.Windows("Psalm (3).sgfav"));
  EXPECT_EQ(CFavoritesManager::MakeUniqueFavoritePath(m_folder.Windows(), u"x", u".sgfav"),
            m_folder.Windows("x (2).sgfav"));

  std::vector<std::u16string> folders;
  std::vector<std::u16string> files;
  int32_t drive = 0;
  manager.ListFolder(m_folder.Windows(), folders, files, drive);
  EXPECT_EQ(drive, 3);
  // The linked folder lists as its target.
  EXPECT_EQ(Names(folders), (std::vector<std::u16string>{u"inner", u"inner", u"x.sgfav"}));
  // The extension matches in any case, the name with a leading dot is left out, and the linked
  // file lists as its target. That is the only way e.sgfav gets in, since a listing does not go
  // down into subfolders.
  EXPECT_EQ(Names(files), (std::vector<std::u16string>{u"Psalm (2).sgfav", u"Psalm.sgfav",
                                                       u"b.SGFAV", u"inner\\e.sgfav"}));
  manager.SetAcceptOtherFiles(true);
  manager.ListFolder(m_folder.Windows(), folders, files, drive);
  EXPECT_EQ(files.size(), 6u);  // with c.txt and a.FavoritesFile, never .d.sgfav or x.lnk
  manager.SetAcceptOtherFiles(false);
  // Other files are off again, so the one match shows that the new extension applies to the next
  // listing, and in any case of letters.
  manager.SetExtension(u".favoritesfile");
  manager.ListFolder(m_folder.Windows(), folders, files, drive);
  EXPECT_EQ(Names(files), (std::vector<std::u16string>{u"a.FavoritesFile"}));

  // Both lists still hold entries from the calls before; a folder that does not exist empties
  // them.
  manager.ListFolder(m_folder.Windows("missing"), folders, files, drive);
  EXPECT_TRUE(folders.empty());
  EXPECT_TRUE(files.empty());
}

TEST_F(FavoritesManagerTest, AChangeAnywhereInTheTreeSetsTheFlagAtTheNextPoll) {
  CFavoritesManager& manager = CFavoritesManager::GetInstance();
  // A missing folder is reported by an exception, not by a false result. False is kept for setting
  // the same folder again, as seen below.
  EXPECT_THROW(manager.SetFavoritesFolder(m_folder.Windows("missing")),
               sgutil::CPathLogicException);
  ASSERT_TRUE(manager.SetFavoritesFolder(m_folder.Windows()));
  // Choosing a new folder counts as a change at once, without a poll. The flag stays up until the
  // caller lowers it.
  EXPECT_TRUE(manager.HasChanged());
  EXPECT_FALSE(manager.SetFavoritesFolder(m_folder.Windows()));
  manager.SetChanged(false);
  manager.PollChangeNotification();
  EXPECT_FALSE(manager.HasChanged());

  std::filesystem::create_directory(m_folder.Native("newer"));
  manager.PollChangeNotification();
  EXPECT_TRUE(manager.HasChanged());
  manager.SetChanged(false);
  // The folder "newer" did not exist when the watch began. The poll in between has reported it,
  // and a file inside it must be noticed too, so the watch has to grow with the tree.
  m_folder.Put("newer/f.sgfav", "x");
  manager.PollChangeNotification();
  EXPECT_TRUE(manager.HasChanged());

  manager.SetChanged(false);
  // Once the watch is closed a poll still may be called, but finds nothing.
  manager.CloseChangeNotification();
  m_folder.Put("g.sgfav", "x");
  manager.PollChangeNotification();
  EXPECT_FALSE(manager.HasChanged());
}

TEST_F(FavoritesManagerTest, ListenersAreToldOfEachPollThatSawAChange) {
  struct CCounter : CFavoritesManager::IFavoritesListener {
    void FavoritesFolderChanged() override { ++count; }
    int count = 0;
  } first, second;
  CFavoritesManager& manager = CFavoritesManager::GetInstance();
  manager.SetFavoritesFolder(m_folder.Windows());
  manager.AddListener(&first);
  manager.AddListener(&second);
  // Setting the folder raises the changed flag but is not a change that a poll saw, so no listener
  // is called.
  manager.PollChangeNotification();
  EXPECT_EQ(first.count, 0);
  m_folder.Put("a.sgfav", "x");
  m_folder.Put("b.sgfav", "x");
  // Two files were added, yet each listener is called once: the count is of polls, not of changes.
  manager.PollChangeNotification();
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 1);
  manager.RemoveListener(&first);
  m_folder.Put("c.sgfav", "x");
  manager.PollChangeNotification();
  // Both listeners are locals while the manager lives on with its pointers, so each is removed
  // before the test ends.
  manager.RemoveListener(&second);
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 2);
}

TEST_F(FavoritesManagerTest, CreatingAFavoriteWritesItOrTellsWhyNot) {
  favoritefixtures::CFavoriteLibrary library("In the beginning\nwas the word\n");
  CFavoritesManager& manager = CFavoritesManager::GetInstance();
  const std::u16string path =
      CFavoritesManager::MakeUniqueFavoritePath(m_folder.Windows(), u"Psalm", u".sgfav");
  ASSERT_TRUE(manager.CreateFavorite(path, favoritefixtures::kFavoriteDocumentId, 4, 10, library,
                                     platform::kNoWindow));
  const std::string bytes = m_folder.Get("Psalm.sgfav");
  EXPECT_EQ(bytes.size(), 76u + 2 * 14);
  EXPECT_EQ(static_cast<uint8_t>(bytes[32]), 0x1F);
  EXPECT_TRUE(m_warnings.empty());

  // A document the library does not know, and none at all.
  for (uint32_t id : {12345u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(id);
    // The list is emptied in each round, so that exactly one warning can be asked for each id.
    m_warnings.clear();
    EXPECT_FALSE(manager.CreateFavorite(m_folder.Windows("u.sgfav"), id, 0, 0, library,
                                        platform::kNoWindow));
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_FALSE(m_warnings[0].text.empty());
    // A refused favorite leaves no file behind.
    EXPECT_FALSE(m_folder.Exists("u.sgfav"));
  }

  // A file that cannot be made is named by its cause, not as too long.
  m_warnings.clear();
  // The folder "gone" is never made, so it is the system that refuses to create the file. The
  // warning must carry the native path and the system's own reason.
  const std::u16string unreachable = m_folder.Windows("gone/f.sgfav");
  EXPECT_FALSE(manager.CreateFavorite(unreachable, favoritefixtures::kFavoriteDocumentId, 0, 0,
                                      library, platform::kNoWindow));
  ASSERT_EQ(m_warnings.size(), 1u);
  EXPECT_NE(m_warnings[0].text.find(platform::ToNativePathText(unreachable)), std::u16string::npos);
  EXPECT_NE(m_warnings[0].text.find(u"No such file or directory"), std::u16string::npos);
  // "zu lang" belongs to the wording for paths that are too long, which would mislead the user
  // here.
  EXPECT_EQ(m_warnings[0].text.find(u"zu lang"), std::u16string::npos);
}

}  // namespace
}  // namespace favoritesmanager_test
}  // namespace ureappframework::favorites::win32
