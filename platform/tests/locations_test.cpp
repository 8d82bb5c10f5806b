/*
 * Points environment variables at chosen values, asks the platform for its standard folders and
 * program path, and compares the answers with what the native file system reports. Answers come
 * back with backslashes, so expected native paths pass through FromNativePath first. The
 * environment is shared by the whole process, so changes to it go through a guard object that
 * undoes them at the end of its scope. The folder tests work below a temporary root, away from the
 * user's real home.
 */
#include "platform/files/locations.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/filesystem.h"
#include "platform/system/errors.h"
#include "platform/system/utf.h"
#include "testenvironment/temporaryfolder.h"

namespace {

// Sets or removes an environment variable for one test and puts it back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : m_name(name) {
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned. An unset variable leaves m_old without a value, which differs from one set to the
    // empty string.
    if (const char* old = getenv(name)) m_old = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  // Held as a bare pointer and used again in the destructor, so the name must outlive the object;
  // string literals do.
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(TempFolder, IsTmpdirWhenAbsoluteElseTmp) {
  const struct {
    const char* tmpdir;
    std::u16string expected;
  } cases[] = {
      {"/var/spool/x", u"\\var\\spool\\x\\"},
      {"/var/spool/x/", u"\\var\\spool\\x\\"},
      {nullptr, u"\\tmp\\"},
      {"", u"\\tmp\\"},
      {"relative/dir", u"\\tmp\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tmpdir == nullptr ? "unset" : c.tmpdir);
    // Lives for one pass of the loop, so the next case starts from the original TMPDIR.
    const ScopedVariable variable("TMPDIR", c.tmpdir);
    EXPECT_EQ(platform::TempFolder(), c.expected);
  }
}

TEST(CurrentFolder, IsTheWorkingDirectoryInWindowsForm) {
  std::u16string folder;
  ASSERT_EQ(platform::CurrentFolder(folder), platform::kErrorSuccess);
  EXPECT_EQ(folder, platform::FromNativePath(std::filesystem::current_path().string()));
  EXPECT_EQ(folder.find(u'/'), std::u16string::npos);
}

TEST(ProgramPath, NamesThisTestProgram) {
  std::u16string path;
  ASSERT_EQ(platform::ProgramPath(path), platform::kErrorSuccess);
  EXPECT_TRUE(path.ends_with(u"\\platform_tests"));
  EXPECT_TRUE(std::filesystem::is_regular_file(platform::ToNativePath(path)));
}

TEST(ShellFolder, IsTheXdgFolderOrTheDefaultUnderHome) {
  const testenvironment::CTemporaryFolder temporary;
  const std::filesystem::path& root = temporary.Root();
  const std::string data = (root / "data").string();
  const std::string home = (root / "home").string();
  std::filesystem::create_directories(data);
  // This folder and the data folder exist beforehand; the other expected ones have to come from
  // the create flag.
  std::filesystem::create_directories(root / "home/.local/state");
  const ScopedVariable homeVariable("HOME", home.c_str());
  const struct {
    int number;
    const char* xdgData;
    std::string expected;
  } cases[] = {
      {platform::kFolderAppData, data.c_str(), data},
      {platform::kFolderAppData, "relative", home + "/.local/share"},
      {platform::kFolderAppData, nullptr, home + "/.local/share"},
      {platform::kFolderLocalAppData, data.c_str(), home + "/.local/state"},
      {platform::kFolderPersonal, data.c_str(), home + "/Documents"},
      {platform::kFolderMyMusic, nullptr, home + "/Music"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const ScopedVariable dataVariable("XDG_DATA_HOME", c.xdgData);
    // Cleared so that settings of the account running the tests can't replace the defaults under
    // HOME.
    const ScopedVariable stateVariable("XDG_STATE_HOME", nullptr);
    const ScopedVariable documentsVariable("XDG_DOCUMENTS_DIR", nullptr);
    const ScopedVariable musicVariable("XDG_MUSIC_DIR", nullptr);
    std::u16string folder;
    ASSERT_EQ(platform::ShellFolder(c.number | platform::kFolderFlagCreate, folder),
              platform::kErrorSuccess);
    EXPECT_EQ(folder, platform::FromNativePath(c.expected));
    EXPECT_TRUE(std::filesystem::is_directory(c.expected));
  }
}

TEST(ShellFolder, AMissingFolderIsMadeOnlyWhenAsked) {
  const testenvironment::CTemporaryFolder temporary;
  const std::filesystem::path& root = temporary.Root();
  // Two levels are missing, so creating the folder has to make its parent as well.
  const std::string missing = (root / "a" / "b").string();
  const ScopedVariable dataVariable("XDG_DATA_HOME", missing.c_str());

  // A marker value: it shows that a failed lookup leaves the output string alone.
  std::u16string folder = u"unchanged";
  EXPECT_EQ(platform::ShellFolder(platform::kFolderAppData, folder), platform::kErrorFileNotFound);
  EXPECT_EQ(folder, u"unchanged");
  EXPECT_FALSE(std::filesystem::exists(missing));

  ASSERT_EQ(platform::ShellFolder(platform::kFolderAppData | platform::kFolderFlagCreate, folder),
            platform::kErrorSuccess);
  EXPECT_EQ(folder, platform::FromNativePath(missing));
  // The mask drops the set-id and sticky bits, leaving 0700 to compare: access for the owner and
  // nobody else.
  EXPECT_EQ(std::filesystem::status(missing).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_EQ(platform::ShellFolder(0x0027, folder), platform::kErrorInvalidParameter);
}

}  // namespace
