/*
 * Runs FolderWatch and ResolveShortcut against real temporary folders. The watch tests open a
 * watch on a tree, change the tree and poll between the changes, because one true Poll uses up
 * what happened before it and a leftover change would blur the next result. The shortcut test
 * builds symbolic links and compares the resolved targets with Windows-form paths from the same
 * folder helper.
 */
#include "platform/files/folderwatch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testenvironment/temporaryfolder.h"

namespace platform {
namespace {

TEST(FolderWatch, SeesChangesAnywhereInTheTreeAndInFoldersMadeSince) {
  testenvironment::CTemporaryFolder folder;
  folder.Put("old/deep/a.sgfav", "x");
  FolderWatch watch;
  // A watch that was never opened reports no change.
  EXPECT_FALSE(watch.Poll(0));
  ASSERT_TRUE(watch.Open(folder.Windows()));
  EXPECT_FALSE(watch.Poll(0));

  folder.Put("old/deep/b.sgfav", "x");
  EXPECT_TRUE(watch.Poll(10));
  // The poll above used up the report, so nothing is left until the tree changes again.
  EXPECT_FALSE(watch.Poll(0));

  // A folder made after the watch started, then a file in it.
  std::filesystem::create_directories(folder.Native("new/inner"));
  // Polling before the file is written makes the next result stand for the file alone, not for the
  // new folders.
  EXPECT_TRUE(watch.Poll(10));
  folder.Put("new/inner/c.sgfav", "x");
  EXPECT_TRUE(watch.Poll(10));

  std::filesystem::rename(folder.Native("old/deep/a.sgfav"), folder.Native("old/a.sgfav"));
  EXPECT_TRUE(watch.Poll(10));
  std::filesystem::remove(folder.Native("old/a.sgfav"));
  EXPECT_TRUE(watch.Poll(10));
  // Writing a file's bytes changes no name.
  folder.Put("old/deep/b.sgfav", "more");
  EXPECT_FALSE(watch.Poll(0));

  watch.Close();
  folder.Put("d.sgfav", "x");
  EXPECT_FALSE(watch.Poll(0));
  // A failed Open leaves the watch closed.
  EXPECT_FALSE(watch.Open(folder.Windows("missing")));
  EXPECT_FALSE(watch.IsOpen());
}

// A folder renamed inside the tree stays watched under its new name; one
// moved out of it is no longer watched.
TEST(FolderWatch, FollowsFoldersMovedInsideTheTreeAndDropsThoseMovedOut) {
  testenvironment::CTemporaryFolder outside;
  testenvironment::CTemporaryFolder folder;
  folder.Put("a/inner/x.sgfav", "x");
  folder.Put("b/inner/x.sgfav", "x");
  FolderWatch watch;
  ASSERT_TRUE(watch.Open(folder.Windows()));

  std::filesystem::rename(folder.Native("a"), folder.Native("renamed"));
  EXPECT_TRUE(watch.Poll(10));
  std::filesystem::create_directory(folder.Native("renamed/inner/new"));
  EXPECT_TRUE(watch.Poll(10));
  folder.Put("renamed/inner/new/y.sgfav", "x");
  EXPECT_TRUE(watch.Poll(10));

  std::filesystem::rename(folder.Native("b"), outside.Native("b"));
  // The move out is itself a change and has to be taken here, or the last poll would report it.
  EXPECT_TRUE(watch.Poll(10));
  outside.Put("b/inner/y.sgfav", "x");
  outside.Put("b/z.sgfav", "x");
  EXPECT_FALSE(watch.Poll(0));
}

}  // namespace
}  // namespace platform

#include "platform/desktop/shortcut.h"

namespace platform {
namespace {

TEST(Shortcut, ASymbolicLinkGivesItsExistingTarget) {
  testenvironment::CTemporaryFolder folder;
  folder.Put("inner/a.sgfav", "x");
  std::filesystem::create_directory_symlink(folder.Native("inner"), folder.Native("to-folder"));
  // This target is relative, so it counts from the folder holding the link, not from the working
  // folder.
  std::filesystem::create_symlink("inner/a.sgfav", folder.Native("to-file"));
  std::filesystem::create_symlink(folder.Native("to-file"), folder.Native("to-link"));
  std::filesystem::create_symlink(folder.Native("gone"), folder.Native("dangling"));
  std::u16string target;
  ASSERT_TRUE(ResolveShortcut(folder.Windows("to-folder"), target));
  EXPECT_EQ(target, folder.Windows("inner"));
  ASSERT_TRUE(ResolveShortcut(folder.Windows("to-link"), target));
  EXPECT_EQ(target, folder.Windows("inner/a.sgfav"));
  // The marker value shows that failing calls leave the caller's string as it was.
  target = u"kept";
  EXPECT_FALSE(ResolveShortcut(folder.Windows("dangling"), target));
  EXPECT_FALSE(ResolveShortcut(folder.Windows("inner/a.sgfav"), target));
  EXPECT_FALSE(ResolveShortcut(folder.Windows("inner"), target));
  EXPECT_EQ(target, u"kept");
}

}  // namespace
}  // namespace platform
