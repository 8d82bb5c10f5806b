#include "platform/locations.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/filesystem.h"
#include "platform/utf.h"

namespace {

// Sets or removes an environment variable for one test and puts it back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : m_name(name) {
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

}  // namespace
