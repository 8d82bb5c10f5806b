#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/utf.h"
#include "testenvironment/registrysandbox.h"

namespace {

namespace fs = std::filesystem;
using platform::RegistryKey;

std::vector<uint8_t> Bytes(std::u16string_view units) {
  std::vector<uint8_t> data;
  for (char16_t unit : units) {
    data.push_back(static_cast<uint8_t>(unit & 0xFF));
    data.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return data;
}

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) { return bytes; }

// The units of a literal, embedded NULs included, without the literal's own
// terminator.
template <std::size_t N>
std::vector<uint8_t> Units(const char16_t (&literal)[N]) {
  return Bytes(std::u16string_view(literal, N - 1));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Points both compartments at fresh folders of a temporary directory.
class RegistryTest : public testenvironment::RegistrySandboxTest {
 protected:
  static void UseFolders(const fs::path& user, const fs::path& machine) {
    testenvironment::CRegistrySandbox::UseFolders(user, machine);
  }

  fs::path UserStore() const { return m_root / "user" / "registry.txt"; }

  static RegistryKey CreateKey(std::u16string_view path,
                               int compartment = platform::kRegistryUser) {
    RegistryKey key;
    EXPECT_EQ(RegistryKey::Root(compartment).Create(path, platform::kKeyAllAccess, key), 0u);
    return key;
  }

  static RegistryKey OpenKey(std::u16string_view path, uint32_t access = platform::kKeyAllAccess) {
    RegistryKey key;
    EXPECT_EQ(RegistryKey::Root(platform::kRegistryUser).Open(path, access, key), 0u);
    return key;
  }

  static void SetDword(const RegistryKey& key, std::u16string_view name, uint32_t number) {
    const uint8_t data[4] = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                             static_cast<uint8_t>(number >> 16),
                             static_cast<uint8_t>(number >> 24)};
    ASSERT_EQ(key.SetValue(name, platform::kRegDword, data), 0u);
  }

  static uint32_t GetDword(const RegistryKey& key, std::u16string_view name) {
    uint8_t data[4] = {};
    uint32_t type = 0;
    uint32_t size = 0;
    EXPECT_EQ(key.QueryValue(name, type, data, size), 0u);
    EXPECT_EQ(type, platform::kRegDword);
    return data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  }

  static std::vector<uint8_t> GetData(const RegistryKey& key, std::u16string_view name,
                                      uint32_t& type) {
    uint32_t size = 0;
    EXPECT_EQ(key.QueryValue(name, type, size), 0u);
    std::vector<uint8_t> data(size);
    EXPECT_EQ(key.QueryValue(name, type, data, size), 0u);
    return data;
  }

  const fs::path m_root = m_sandbox.Folder().Root();
};

struct ValueCase {
  const char* label;
  uint32_t type;
  std::vector<uint8_t> data;
};

std::vector<ValueCase> ValueCases() {
  return {
      {"string", platform::kRegSz, Units(u"Quillan \"1\" C:\\lib\0")},
      {"empty string", platform::kRegSz, Units(u"\0")},
      {"string beyond ASCII", platform::kRegSz, Units(u"\u00E9\u05D0\U0001F600\t\n\0")},
      {"string with a lone surrogate", platform::kRegSz,
       Units(u"a\xD800"
             u"b\0")},
      {"string without terminator", platform::kRegSz, Units(u"abc")},
      {"string with an odd size", platform::kRegSz, Bytes({'a', 0, 'b'})},
      {"expandable string", platform::kRegExpandSz, Units(u"%HOME%/lib\0")},
      {"multi-string", platform::kRegMultiSz, Units(u"x\0y\0\0")},
      {"multi-string with an empty entry", platform::kRegMultiSz, Units(u"x\0\0y\0\0")},
      {"empty multi-string", platform::kRegMultiSz, Units(u"\0")},
      {"multi-string without final NUL", platform::kRegMultiSz, Units(u"x\0y")},
      {"number", platform::kRegDword, Bytes({0x78, 0x56, 0x34, 0x12})},
      {"largest number", platform::kRegDword, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {"number of 8 bytes", platform::kRegDword, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
      {"binary", platform::kRegBinary, Bytes({0x00, 0xFF, 0x10, 0x0A})},
      {"empty binary", platform::kRegBinary, {}},
      {"other type", 11, Bytes({1, 0, 0, 0, 0, 0, 0, 0})},
      {"no type", platform::kRegNone, {}},
  };
}

TEST_F(RegistryTest, EveryValueTypeSurvivesAReopenOfTheStore) {
  {
    const RegistryKey key = CreateKey(u"Software\\Values");
    for (const ValueCase& c : ValueCases()) {
      ASSERT_EQ(key.SetValue(platform::FromUtf8(c.label), c.type, c.data), 0u) << c.label;
    }
  }
  // A store in another folder is read from its file, not from memory.
  fs::copy(m_root / "user", m_root / "copy", fs::copy_options::recursive);
  UseFolders(m_root / "copy", m_root / "machine");
  const RegistryKey key = OpenKey(u"Software\\Values", platform::kKeyRead);
  for (const ValueCase& c : ValueCases()) {
    SCOPED_TRACE(c.label);
    uint32_t type = 0;
    EXPECT_EQ(GetData(key, platform::FromUtf8(c.label), type), c.data);
    EXPECT_EQ(type, c.type);
  }
}

TEST_F(RegistryTest, NamesAreCaseInsensitiveAndKeepTheirFirstSpelling) {
  const RegistryKey key = CreateKey(u"Software\\Caf\u00E9\\Settings");
  SetDword(key, u"Tracing", 1);
  SetDword(key, u"TRACING", 2);  // replaces the value, keeps its name

  const RegistryKey again = OpenKey(u"SOFTWARE\\CAF\u00C9\\settings\\");
  EXPECT_EQ(GetDword(again, u"tracing"), 2u);
  std::u16string name;
  uint32_t type = 0;
  uint32_t size = 0;
  ASSERT_EQ(again.EnumValue(0, 100, name, type, size), 0u);
  EXPECT_EQ(name, u"Tracing");
  EXPECT_EQ(again.EnumValue(1, 100, name, type, size), platform::kErrorNoMoreItems);

  RegistryKey created;
  bool made = true;
  ASSERT_EQ(RegistryKey::Root(platform::kRegistryUser)
                .Create(u"software", platform::kKeyRead, created, &made),
            0u);
  EXPECT_FALSE(made);
  ASSERT_EQ(RegistryKey::Root(platform::kRegistryUser).EnumSubKey(0, 100, name), 0u);
  EXPECT_EQ(name, u"Software");
}

TEST_F(RegistryTest, EnumerationOrderEndAndTooSmallBuffers) {
  const RegistryKey key = CreateKey(u"Enum");
  for (const char16_t* child : {u"beta", u"Alpha", u"GAMMA"})
    CreateKey(std::u16string(u"Enum\\") + child);
  for (const char16_t* value : {u"zeta", u"Eta", u"theta"}) SetDword(key, value, 7);

  std::vector<std::u16string> children;
  std::u16string name;
  uint32_t index = 0;
  for (; key.EnumSubKey(index, 256, name) == 0; ++index) children.push_back(name);
  EXPECT_EQ(children, (std::vector<std::u16string>{u"Alpha", u"beta", u"GAMMA"}));
  EXPECT_EQ(key.EnumSubKey(index, 256, name), platform::kErrorNoMoreItems);

  std::vector<std::u16string> values;
  uint32_t type = 0;
  uint32_t size = 0;
  for (index = 0; key.EnumValue(index, 256, name, type, size) == 0; ++index) values.push_back(name);
  EXPECT_EQ(values, (std::vector<std::u16string>{u"zeta", u"Eta", u"theta"}));  // creation order
  EXPECT_EQ(key.EnumValue(index, 256, name, type, size), platform::kErrorNoMoreItems);

  // The capacity counts the terminator: "Alpha" needs 6.
  name = u"unchanged";
  EXPECT_EQ(key.EnumSubKey(0, 5, name), platform::kErrorMoreData);
  EXPECT_EQ(name, u"unchanged");
  EXPECT_EQ(key.EnumSubKey(0, 6, name), 0u);
  EXPECT_EQ(key.EnumValue(0, 4, name, type, size), platform::kErrorMoreData);

  uint8_t small[3];
  EXPECT_EQ(key.EnumValue(1, 256, name, type, small, size), platform::kErrorMoreData);
  EXPECT_EQ(name, u"Eta");
  EXPECT_EQ(type, platform::kRegDword);
  EXPECT_EQ(size, 4u);

  platform::RegistryKeyInfo info;
  ASSERT_EQ(key.QueryInfo(info), 0u);
  EXPECT_EQ(info.subKeyCount, 3u);
  EXPECT_EQ(info.maxSubKeyNameLength, 5u);
  EXPECT_EQ(info.valueCount, 3u);
  EXPECT_EQ(info.maxValueNameLength, 5u);
  EXPECT_EQ(info.maxValueDataSize, 4u);
}

TEST_F(RegistryTest, QueryReportsMissingValuesAndTooSmallBuffers) {
  const RegistryKey key = CreateKey(u"Query");
  uint32_t type = 0;
  uint32_t size = 0;
  EXPECT_EQ(key.QueryValue(u"missing", type, size), platform::kErrorFileNotFound);

  const std::vector<uint8_t> text = Units(u"hello\0");
  ASSERT_EQ(key.SetValue(u"Text", platform::kRegSz, text), 0u);
  std::vector<uint8_t> buffer(text.size() - 1);
  EXPECT_EQ(key.QueryValue(u"Text", type, buffer, size), platform::kErrorMoreData);
  EXPECT_EQ(type, platform::kRegSz);
  EXPECT_EQ(size, text.size());
  std::vector<uint8_t> empty;
  EXPECT_EQ(key.QueryValue(u"Text", type, empty, size), platform::kErrorMoreData);

  ASSERT_EQ(key.DeleteValue(u"TEXT"), 0u);
  EXPECT_EQ(key.QueryValue(u"Text", type, size), platform::kErrorFileNotFound);
  EXPECT_EQ(key.DeleteValue(u"Text"), platform::kErrorFileNotFound);
}

TEST_F(RegistryTest, FailuresCarryTheWindowsErrorNumbers) {
  const RegistryKey root = RegistryKey::Root(platform::kRegistryUser);
  CreateKey(u"Errors");
  RegistryKey key;
  platform::RegistryKeyInfo info;
  const struct {
    const char* label;
    uint32_t result;
    uint32_t expected;
  } cases[] = {
      {"missing key", root.Open(u"Errors\\Missing", platform::kKeyRead, key),
       platform::kErrorFileNotFound},
      {"leading backslash", root.Open(u"\\Errors", platform::kKeyRead, key),
       platform::kErrorBadPathname},
      {"name too long", root.Create(std::u16string(256, u'k'), platform::kKeyRead, key),
       platform::kErrorInvalidParameter},
      {"unknown compartment", RegistryKey::Root(2).Open(u"Errors", platform::kKeyRead, key),
       platform::kErrorInvalidHandle},
      {"null handle", RegistryKey().Open(u"", platform::kKeyRead, key),
       platform::kErrorInvalidHandle},
      {"write through a read handle",
       OpenKey(u"Errors", platform::kKeyRead).SetValue(u"v", platform::kRegBinary, {}),
       platform::kErrorAccessDenied},
      {"create through a read handle",
       OpenKey(u"Errors", platform::kKeyRead).Create(u"Sub", platform::kKeyRead, key),
       platform::kErrorAccessDenied},
      {"query through a write handle", OpenKey(u"Errors", platform::kKeySetValue).QueryInfo(info),
       platform::kErrorAccessDenied},
      {"delete a root", root.DeleteSubKey(u""), platform::kErrorAccessDenied},
      {"delete a missing key", root.DeleteSubKey(u"Errors\\Missing"), platform::kErrorFileNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.result, c.expected);
  }
}

TEST_F(RegistryTest, DeletingKeys) {
  const RegistryKey parent = CreateKey(u"Tree\\Parent");
  const RegistryKey child = CreateKey(u"Tree\\Parent\\Child");
  const RegistryKey root = RegistryKey::Root(platform::kRegistryUser);
  EXPECT_EQ(root.DeleteSubKey(u"Tree\\Parent"), platform::kErrorAccessDenied);  // has a child
  ASSERT_EQ(parent.DeleteSubKey(u"CHILD"), 0u);
  uint32_t type = 0;
  uint32_t size = 0;
  EXPECT_EQ(child.QueryValue(u"v", type, size), platform::kErrorKeyDeleted);
  EXPECT_EQ(child.SetValue(u"v", platform::kRegBinary, {}), platform::kErrorKeyDeleted);
  ASSERT_EQ(root.DeleteSubKey(u"tree\\parent"), 0u);
  RegistryKey key;
  EXPECT_EQ(root.Open(u"Tree\\Parent", platform::kKeyRead, key), platform::kErrorFileNotFound);
  EXPECT_EQ(root.Open(u"Tree", platform::kKeyRead, key), 0u);
}

TEST_F(RegistryTest, CompartmentsAreSeparate) {
  SetDword(CreateKey(u"Shared", platform::kRegistryMachine), u"Where", 0);
  SetDword(CreateKey(u"Shared", platform::kRegistryUser), u"Where", 1);
  RegistryKey machine;
  ASSERT_EQ(
      RegistryKey::Root(platform::kRegistryMachine).Open(u"Shared", platform::kKeyRead, machine),
      0u);
  EXPECT_EQ(GetDword(machine, u"Where"), 0u);
  EXPECT_EQ(GetDword(OpenKey(u"Shared"), u"Where"), 1u);
  EXPECT_TRUE(fs::exists(m_root / "machine" / "registry.txt"));
  EXPECT_TRUE(fs::exists(UserStore()));
}

TEST_F(RegistryTest, AFolderWeMayNotWriteGivesAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "the file system lets root write everywhere";
  SetDword(CreateKey(u"Installed", platform::kRegistryMachine), u"Version", 24);
  fs::permissions(m_root / "machine", fs::perms::owner_read | fs::perms::owner_exec);
  const RegistryKey root = RegistryKey::Root(platform::kRegistryMachine);
  RegistryKey key;
  EXPECT_EQ(root.Open(u"Installed", platform::kKeyRead, key), 0u);
  EXPECT_EQ(GetDword(key, u"Version"), 24u);
  EXPECT_EQ(root.Open(u"Installed", platform::kKeyAllAccess, key), platform::kErrorAccessDenied);
  EXPECT_EQ(root.Create(u"Other", platform::kKeyRead, key), platform::kErrorAccessDenied);
  EXPECT_EQ(root.SetValue(u"v", platform::kRegBinary, {}), platform::kErrorAccessDenied);
  fs::permissions(m_root / "machine", fs::perms::owner_all);
}

TEST_F(RegistryTest, ACorruptStoreFailsEveryOperationAndIsNeverOverwritten) {
  fs::create_directories(m_root / "user");
  const std::string garbage = "quillan-registry 1\nkey \"unterminated\n";
  WriteFile(UserStore(), garbage);
  const RegistryKey root = RegistryKey::Root(platform::kRegistryUser);
  RegistryKey key;
  EXPECT_EQ(root.Open(u"Software", platform::kKeyRead, key), platform::kErrorRegistryCorrupt);
  EXPECT_EQ(root.Create(u"Software", platform::kKeyAllAccess, key),
            platform::kErrorRegistryCorrupt);
  EXPECT_EQ(root.SetValue(u"v", platform::kRegBinary, {}), platform::kErrorRegistryCorrupt);
  EXPECT_EQ(ReadFile(UserStore()), garbage);
}

TEST_F(RegistryTest, AStoreWrittenByHandIsRead) {
  fs::create_directories(m_root / "user");
  WriteFile(UserStore(),
            "quillan-registry 1\r\n"
            "# written by hand\n"
            "\n"
            "key \"Software\" \"B\"\n"
            "  dword \"N\" 42\n"
            "key \"Software\" \"A\" \"Deep\"\n"
            "  sz \"S\" \"caf\xC3\xA9 \\\"x\\\" \\u0009\"\n"
            "key \"software\" \"b\"\n"
            "  multi_sz \"M\" \"1\" \"2\"\n"
            "end\n");
  const RegistryKey software = OpenKey(u"Software", platform::kKeyRead);
  std::u16string name;
  ASSERT_EQ(software.EnumSubKey(0, 10, name), 0u);
  EXPECT_EQ(name, u"A");  // made on the way to Deep
  const RegistryKey b = OpenKey(u"Software\\B", platform::kKeyRead);
  EXPECT_EQ(GetDword(b, u"N"), 42u);
  uint32_t type = 0;
  EXPECT_EQ(GetData(b, u"M", type), Units(u"1\0"
                                          u"2\0\0"));
  EXPECT_EQ(GetData(OpenKey(u"Software\\A\\Deep"), u"S", type), Units(u"caf\u00E9 \"x\" \t\0"));
}

// Both writers of a pair change the same key at once, each its own value
// and one value in common; every write must succeed and none be lost.
constexpr int kWritesPerWriter = 100;

bool WriteMany(const char16_t* own) {
  RegistryKey key;
  if (RegistryKey::Root(platform::kRegistryUser).Create(u"Race", platform::kKeyAllAccess, key) !=
      0) {
    return false;
  }
  for (int i = 1; i <= kWritesPerWriter; ++i) {
    const uint8_t data[4] = {static_cast<uint8_t>(i), 0, 0, 0};
    if (key.SetValue(own, platform::kRegDword, data) != 0) return false;
    if (key.SetValue(u"Common", platform::kRegBinary, Bytes(std::u16string_view(own, 1))) != 0) {
      return false;
    }
  }
  return true;
}

TEST_F(RegistryTest, TwoProcessesWritingOneKeyAtOnceBothSucceed) {
  int toParent[2];
  int toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  char byte = 0;
  if (child == 0) {
    // Both processes start writing only when both are ready.
    const bool ready = write(toParent[1], "r", 1) == 1 && read(toChild[0], &byte, 1) == 1;
    _exit(ready && WriteMany(u"Child") ? 0 : 1);
  }
  ASSERT_EQ(read(toParent[0], &byte, 1), 1);
  ASSERT_EQ(write(toChild[1], "g", 1), 1);
  const bool parentSucceeded = WriteMany(u"Parent");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);

  EXPECT_TRUE(parentSucceeded);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const RegistryKey key = OpenKey(u"Race", platform::kKeyRead);
  EXPECT_EQ(GetDword(key, u"Parent"), static_cast<uint32_t>(kWritesPerWriter));
  EXPECT_EQ(GetDword(key, u"Child"), static_cast<uint32_t>(kWritesPerWriter));
  uint32_t type = 0;
  const std::vector<uint8_t> common = GetData(key, u"Common", type);
  EXPECT_TRUE(common == Units(u"P") || common == Units(u"C"));
  EXPECT_FALSE(fs::exists(m_root / "user" / "registry.txt.new"));
}

TEST_F(RegistryTest, TwoThreadsWritingOneKeyAtOnceBothSucceed) {
  bool first = false;
  bool second = false;
  std::thread a([&] { first = WriteMany(u"First"); });
  std::thread b([&] { second = WriteMany(u"Second"); });
  a.join();
  b.join();
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  const RegistryKey key = OpenKey(u"Race", platform::kKeyRead);
  EXPECT_EQ(GetDword(key, u"First"), static_cast<uint32_t>(kWritesPerWriter));
  EXPECT_EQ(GetDword(key, u"Second"), static_cast<uint32_t>(kWritesPerWriter));
}

TEST(RegistryDirectory, FollowsTheEnvironment) {
  const struct {
    const char* user;
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/r/u", "/x", "/h", "/r/u"},
      {nullptr, "/x", "/h", "/x/quillan"},
      {nullptr, "relative", "/h", "/h/.config/quillan"},
      {"", "", "/h", "/h/.config/quillan"},
  };
  const auto set = [](const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  const auto saved = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> home = saved("HOME");
  const std::optional<std::string> xdg = saved("XDG_CONFIG_HOME");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    set(platform::kRegistryUserDirVariable, c.user);
    set("XDG_CONFIG_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(platform::RegistryDirectory(platform::kRegistryUser), c.expected);
  }
  unsetenv(platform::kRegistryUserDirVariable);
  set("XDG_CONFIG_HOME", xdg ? xdg->c_str() : nullptr);
  set("HOME", home ? home->c_str() : nullptr);
  unsetenv(platform::kRegistryMachineDirVariable);
  EXPECT_EQ(platform::RegistryDirectory(platform::kRegistryMachine), "/etc/quillan");
  EXPECT_EQ(platform::RegistryDirectory(2), "");
}

}  // namespace
