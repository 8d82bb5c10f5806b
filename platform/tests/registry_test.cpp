/*
 * Drives the registry through RegistryKey handles on a user and a machine compartment, each kept
 * in a folder as a text store (registry.txt) with a journal of later changes (registry.log). The
 * tests write through handles, then either inspect those files or switch to a copy of the folder,
 * so that the answers come from disk and not from memory. Others prepare or damage the files first
 * and check what a read and a write make of them. The last groups bring in further writers:
 * threads, a peer program steered line by line, and hand edits. The folders in use and the
 * environment are state of the whole process, so the order of switching, writing and reading
 * matters.
 */
#include "platform/system/registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "childprocess/childprogram.h"
#include "platform/internal/registryjournal.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "testenvironment/registrysandbox.h"

namespace {

namespace fs = std::filesystem;
using platform::RegistryKey;

// Stores each UTF-16 unit low byte first, the layout in which the tests hand strings to the
// registry: U+05D0 becomes D0 05. No terminator is added, so a caller that wants one must have it
// in the units.
std::vector<uint8_t> Bytes(std::u16string_view units) {
  std::vector<uint8_t> data;
  for (char16_t unit : units) {
    data.push_back(static_cast<uint8_t>(unit & 0xFF));
    data.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return data;
}

// A braced list selects this overload, which takes the bytes as they are. That allows data no unit
// string can give, such as the three bytes of the odd-sized string.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) { return bytes; }

// The units of a literal, embedded NULs included, without the literal's own
// terminator.
template <std::size_t N>
std::vector<uint8_t> Units(const char16_t (&literal)[N]) {
  // The array's length is used because a bare pointer would end at the first NUL. For u"x\0y\0\0",
  // N is 6 with the compiler's terminator, so 5 units or 10 bytes remain.
  return Bytes(std::u16string_view(literal, N - 1));
}

// Binary mode keeps the bytes comparable with what was written. A file that can't be opened reads
// as an empty string, which Lines then counts as 0 lines.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The stream is a temporary, so the file is flushed and closed at the
// end of the statement and the next line can already read or copy it. The folder must exist; a
// failure is not reported here.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Points both compartments at fresh folders of a temporary directory.
class RegistryTest : public testenvironment::RegistrySandboxTest {
 protected:
  // Handles opened before a switch are not tied to the old folder: tests go on using them
  // afterwards and expect answers from the new one.
  static void UseFolders(const fs::path& user, const fs::path& machine) {
    testenvironment::CRegistrySandbox::UseFolders(user, machine);
  }

  // These paths name the fixture's own user folder even while a copy is in use; tests that check a
  // copy's files build the path from the folder that UseCopyOfUserFolder returns.
  fs::path UserStore() const { return m_root / "user" / "registry.txt"; }
  fs::path UserJournal() const { return m_root / "user" / "registry.log"; }

  // Adds the key "ByHand" to the user's store as a hand edit does, in the
  // file, beneath whatever journal there is.
  void AddKeyByHand() {
    // Works on the file alone, without taking the registry's lock or touching the journal, so the
    // store changes without the registry having been told.
    std::string store = ReadFile(UserStore());
    // The new key must stand before the closing "end" line; searching from the back finds that one
    // even if the same text occurs earlier.
    const std::size_t end = store.rfind("end\n");
    // A fatal assertion leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(end, std::string::npos);
    store.insert(end, "key \"ByHand\"\n");
    WriteFile(UserStore(), store);
  }

  // Reads the user compartment from a copy of its folder, as a process
  // started afterwards would: from the files, not from this process's
  // memory.
  fs::path UseCopyOfUserFolder() {
    // The number keeps counting across the tests of one run, so no two calls in a test share a
    // folder. The name can't be predicted from within a test; use the returned path.
    static int copies = 0;
    const fs::path copy = m_root / ("copy" + std::to_string(++copies));
    // The source is the fixture's own folder, so writes made while an earlier copy was in use are
    // not in the new one.
    fs::copy(m_root / "user", copy, fs::copy_options::recursive);
    UseFolders(copy, m_root / "machine");
    return copy;
  }

  // Missing parents are made on the way, so "Tree\Parent" needs no earlier call for "Tree". A
  // failure is recorded but doesn't stop the test, which then goes on with whatever handle Create
  // left.
  static RegistryKey CreateKey(std::u16string_view path,
                               int compartment = platform::kRegistryUser) {
    RegistryKey key;
    EXPECT_EQ(RegistryKey::Root(compartment).Create(path, platform::kKeyAllAccess, key), 0u);
    return key;
  }

  // Looks in the user compartment only; tests of the machine compartment open their keys through
  // Root themselves. Full access is the default, so a test that must work without write permission
  // has to pass kKeyRead.
  static RegistryKey OpenKey(std::u16string_view path, uint32_t access = platform::kKeyAllAccess) {
    RegistryKey key;
    EXPECT_EQ(RegistryKey::Root(platform::kRegistryUser).Open(path, access, key), 0u);
    return key;
  }

  static void SetDword(const RegistryKey& key, std::u16string_view name, uint32_t number) {
    // Low byte first: 0x12345678 is stored as 78 56 34 12, and GetDword puts it together in the
    // same order.
    const uint8_t data[4] = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                             static_cast<uint8_t>(number >> 16),
                             static_cast<uint8_t>(number >> 24)};
    ASSERT_EQ(key.SetValue(name, platform::kRegDword, data), 0u);
  }

  static uint32_t GetDword(const RegistryKey& key, std::u16string_view name) {
    // The zeroed buffer means that a failed query returns 0. A test that expects 0 is still sound,
    // because the failed expectation on the result marks it as failed.
    uint8_t data[4] = {};
    uint32_t type = 0;
    uint32_t size = 0;
    EXPECT_EQ(key.QueryValue(name, type, data, size), 0u);
    EXPECT_EQ(type, platform::kRegDword);
    // The top byte is widened before its shift: as an int, a byte of 0x80 or more moved by 24
    // would run into the sign bit.
    return data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  }

  static std::vector<uint8_t> GetData(const RegistryKey& key, std::u16string_view name,
                                      uint32_t& type) {
    // Two queries: the first asks for the size alone, the second fills a buffer of exactly that
    // size. A value without data goes through both with an empty buffer and must still succeed.
    uint32_t size = 0;
    EXPECT_EQ(key.QueryValue(name, type, size), 0u);
    std::vector<uint8_t> data(size);
    EXPECT_EQ(key.QueryValue(name, type, data, size), 0u);
    return data;
  }

  // The sandbox belongs to the base class, which is constructed first, so its folder is known when
  // this member is initialised.
  const fs::path m_root = m_sandbox.Folder().Root();
};

// The label serves twice, as the name of the value in the registry and as the trace shown on a
// failure, so labels must differ even when case is ignored.
struct ValueCase {
  const char* label;
  uint32_t type;
  std::vector<uint8_t> data;
};

std::vector<ValueCase> ValueCases() {
  // Many cases are data that a plain quoted text can't carry: a missing terminator, an odd number
  // of bytes, a lone surrogate, a number of the wrong size. They must come back byte for byte, not
  // tidied up. The surrogate literal is split in two because a hex escape would otherwise take the
  // following "b" as another digit.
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
    // All values go into one key, so the test also covers their standing beside each other in the
    // files.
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
    // The type is compared as well because bytes alone don't tell cases apart: "empty binary" and
    // "no type" both hold nothing.
    EXPECT_EQ(type, c.type);
  }
}

// Writes under one spelling and reads under others. Case folding has to reach beyond ASCII, since
// the key made with U+00E9 is opened with U+00C9.
TEST_F(RegistryTest, NamesAreCaseInsensitiveAndKeepTheirFirstSpelling) {
  const RegistryKey key = CreateKey(u"Software\\Caf\u00E9\\Settings");
  SetDword(key, u"Tracing", 1);
  SetDword(key, u"TRACING", 2);  // replaces the value, keeps its name

  // The trailing backslash is part of the test: it is accepted, whereas a leading one is refused
  // as a bad path in the test of error numbers.
  const RegistryKey again = OpenKey(u"SOFTWARE\\CAF\u00C9\\settings\\");
  EXPECT_EQ(GetDword(again, u"tracing"), 2u);
  std::u16string name;
  uint32_t type = 0;
  uint32_t size = 0;
  ASSERT_EQ(again.EnumValue(0, 100, name, type, size), 0u);
  EXPECT_EQ(name, u"Tracing");
  // Nothing at index 1 shows that "TRACING" replaced the first value and did not become a second
  // one.
  EXPECT_EQ(again.EnumValue(1, 100, name, type, size), platform::kErrorNoMoreItems);
  // Cleared because the enumeration has just left "Tracing" in it, and the next check would
  // otherwise pass without QueryValueName writing anything.
  name.clear();
  ASSERT_EQ(again.QueryValueName(u"tRACING", name), 0u);
  EXPECT_EQ(name, u"Tracing");
  EXPECT_EQ(again.QueryValueName(u"Missing", name), platform::kErrorFileNotFound);

  RegistryKey created;
  // Starts as true so that the expected false has to come from Create.
  bool made = true;
  ASSERT_EQ(RegistryKey::Root(platform::kRegistryUser)
                .Create(u"software", platform::kKeyRead, created, &made),
            0u);
  EXPECT_FALSE(made);
  ASSERT_EQ(RegistryKey::Root(platform::kRegistryUser).EnumSubKey(0, 100, name), 0u);
  EXPECT_EQ(name, u"Software");
}

// Keys and values follow different orders: subkeys come sorted without regard to case, values as
// they were created. Comparing plain code units would put "GAMMA" before "beta".
TEST_F(RegistryTest, EnumerationOrderEndAndTooSmallBuffers) {
  const RegistryKey key = CreateKey(u"Enum");
  for (const char16_t* child : {u"beta", u"Alpha", u"GAMMA"})
    CreateKey(std::u16string(u"Enum\\") + child);
  for (const char16_t* value : {u"zeta", u"Eta", u"theta"}) SetDword(key, value, 7);

  std::vector<std::u16string> children;
  std::u16string name;
  uint32_t index = 0;
  // The loop ends at the first result that isn't 0 and leaves index at 3, one past the last key.
  // The check after it makes sure that the end was reached and not some other error.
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
  // A name that doesn't fit is not written in part; the caller's string stays as it was.
  EXPECT_EQ(name, u"unchanged");
  EXPECT_EQ(key.EnumSubKey(0, 6, name), 0u);
  // "zeta" needs 5 with its terminator, so 4 is one short.
  EXPECT_EQ(key.EnumValue(0, 4, name, type, size), platform::kErrorMoreData);

  // One byte less than a DWORD needs. Unlike a name that is too long, data that is too long still
  // yields the name, the type and the needed size, so a caller can retry with a larger buffer.
  uint8_t small[3];
  EXPECT_EQ(key.EnumValue(1, 256, name, type, small, size), platform::kErrorMoreData);
  EXPECT_EQ(name, u"Eta");
  EXPECT_EQ(type, platform::kRegDword);
  EXPECT_EQ(size, 4u);

  platform::RegistryKeyInfo info;
  ASSERT_EQ(key.QueryInfo(info), 0u);
  EXPECT_EQ(info.subKeyCount, 3u);
  // The lengths in the info leave the terminator out: "Alpha" counts 5 here although EnumSubKey
  // asks for a capacity of 6.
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
  // The text is 6 units with its terminator, 12 bytes, so this buffer of 11 is one short and the
  // query must report 12.
  std::vector<uint8_t> buffer(text.size() - 1);
  EXPECT_EQ(key.QueryValue(u"Text", type, buffer, size), platform::kErrorMoreData);
  EXPECT_EQ(type, platform::kRegSz);
  EXPECT_EQ(size, text.size());
  // A buffer of length zero counts as too small. That differs from the overload without a buffer,
  // which GetData uses to ask for the size and which succeeds.
  std::vector<uint8_t> empty;
  EXPECT_EQ(key.QueryValue(u"Text", type, empty, size), platform::kErrorMoreData);

  ASSERT_EQ(key.DeleteValue(u"TEXT"), 0u);
  EXPECT_EQ(key.QueryValue(u"Text", type, size), platform::kErrorFileNotFound);
  EXPECT_EQ(key.DeleteValue(u"Text"), platform::kErrorFileNotFound);
}

TEST_F(RegistryTest, FailuresCarryTheWindowsErrorNumbers) {
  const RegistryKey root = RegistryKey::Root(platform::kRegistryUser);
  // Must come before the table: its rows open this key while the array is being initialised.
  CreateKey(u"Errors");
  RegistryKey key;
  platform::RegistryKeyInfo info;
  // The calls run as the array is built, from top to bottom, and their results are compared only
  // afterwards. Rows share the handle "key", so none may depend on what an earlier one left in it.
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
  // DeleteSubKey refuses a key that still has children; the same call succeeds below, once the
  // child is gone.
  EXPECT_EQ(root.DeleteSubKey(u"Tree\\Parent"), platform::kErrorAccessDenied);  // has a child
  ASSERT_EQ(parent.DeleteSubKey(u"CHILD"), 0u);
  uint32_t type = 0;
  uint32_t size = 0;
  // The handle outlives its key. Reading and writing through it report the deletion rather than a
  // missing value or a key made anew.
  EXPECT_EQ(child.QueryValue(u"v", type, size), platform::kErrorKeyDeleted);
  EXPECT_EQ(child.SetValue(u"v", platform::kRegBinary, {}), platform::kErrorKeyDeleted);
  ASSERT_EQ(root.DeleteSubKey(u"tree\\parent"), 0u);
  RegistryKey key;
  EXPECT_EQ(root.Open(u"Tree\\Parent", platform::kKeyRead, key), platform::kErrorFileNotFound);
  // Deleting the last child leaves the parent key in place.
  EXPECT_EQ(root.Open(u"Tree", platform::kKeyRead, key), 0u);
}

TEST_F(RegistryTest, CompartmentsAreSeparate) {
  // The same path and value name in both compartments with different numbers, so a mix-up shows as
  // the wrong number.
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
  // Has to be written while the folder still allows it; the reads below need something to find.
  SetDword(CreateKey(u"Installed", platform::kRegistryMachine), u"Version", 24);
  // Takes the write permission from the folder, not from the files in it. Reading still works, and
  // the refusals below have to follow from the folder.
  fs::permissions(m_root / "machine", fs::perms::owner_read | fs::perms::owner_exec);
  const RegistryKey root = RegistryKey::Root(platform::kRegistryMachine);
  RegistryKey key;
  EXPECT_EQ(root.Open(u"Installed", platform::kKeyRead, key), 0u);
  EXPECT_EQ(GetDword(key, u"Version"), 24u);
  // Asking for write access is refused at Open, not at the first write through the handle.
  EXPECT_EQ(root.Open(u"Installed", platform::kKeyAllAccess, key), platform::kErrorAccessDenied);
  EXPECT_EQ(root.Create(u"Other", platform::kKeyRead, key), platform::kErrorAccessDenied);
  EXPECT_EQ(root.SetValue(u"v", platform::kRegBinary, {}), platform::kErrorAccessDenied);
  // Given back so that the temporary folder can be emptied when the sandbox goes; files can't be
  // removed from a folder without write permission.
  fs::permissions(m_root / "machine", fs::perms::owner_all);
}

TEST_F(RegistryTest, ACorruptStoreFailsEveryOperationAndIsNeverOverwritten) {
  // Nothing has been written through the registry yet, so the folder must be made before a store
  // can be put into it.
  fs::create_directories(m_root / "user");
  // The header is a known one and the damage comes after it, so looking at the first line alone
  // would not find it.
  const std::string garbage = "quillan-registry 1\nkey \"unterminated\n";
  WriteFile(UserStore(), garbage);
  const RegistryKey root = RegistryKey::Root(platform::kRegistryUser);
  RegistryKey key;
  EXPECT_EQ(root.Open(u"Software", platform::kKeyRead, key), platform::kErrorRegistryCorrupt);
  // The cause names the file to repair.
  EXPECT_EQ(platform::ToUtf8(platform::GetLastErrorCause()),
            UserStore().string() + ": not a store of a known version, or damaged");
  EXPECT_EQ(root.Create(u"Software", platform::kKeyAllAccess, key),
            platform::kErrorRegistryCorrupt);
  EXPECT_EQ(root.SetValue(u"v", platform::kRegBinary, {}), platform::kErrorRegistryCorrupt);
  // Both Create and SetValue have been tried by now. The damaged text must be untouched, since it
  // is all that is left to repair from.
  EXPECT_EQ(ReadFile(UserStore()), garbage);
}

TEST_F(RegistryTest, AStoreWrittenByHandIsRead) {
  fs::create_directories(m_root / "user");
  // Gathers what a person may write: a CRLF line end, a comment, a blank line, keys out of order,
  // a parent never listed, and one key listed twice in different case.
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
  // The number comes from the first section of the key and the multi-string below from the second,
  // so the two sections must have been merged.
  EXPECT_EQ(GetDword(b, u"N"), 42u);
  uint32_t type = 0;
  // The terminators are not in the file; reading adds them. The literal is split because \0
  // followed by the digit 2 would be read as a single octal escape.
  EXPECT_EQ(GetData(b, u"M", type), Units(u"1\0"
                                          u"2\0\0"));
  EXPECT_EQ(GetData(OpenKey(u"Software\\A\\Deep"), u"S", type), Units(u"caf\u00E9 \"x\" \t\0"));
}

// Counts line ends, so an unfinished last line doesn't count. Tests compare differences between
// two counts, which leaves any header line out of account.
std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(RegistryTest, WritesAppendToTheJournalUntilItIsAsLargeAsTheStore) {
  const RegistryKey key = CreateKey(u"Journal");
  // Taken after the key is made, since that first write may create or rewrite the store itself.
  const std::string store = ReadFile(UserStore());
  const std::size_t journalLines = Lines(ReadFile(UserJournal()));
  SetDword(key, u"One", 1);
  SetDword(key, u"Two", 2);
  ASSERT_EQ(key.DeleteValue(u"one"), 0u);
  EXPECT_EQ(ReadFile(UserStore()), store);
  // Two values set and one deleted make three lines: a deletion is a record of its own, and the
  // store stays unchanged meanwhile.
  EXPECT_EQ(Lines(ReadFile(UserJournal())), journalLines + 3);

  // Values of 40 KB each: the journal passes its smallest size to be folded
  // into the store within a few of them.
  const std::vector<uint8_t> large(40000, 0xA5);
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(
        key.SetValue(u"Large" + platform::FromUtf8(std::to_string(i)), platform::kRegBinary, large),
        0u);
  }
  // Finding the first large value in the store shows that the journal was folded into it at least
  // once during the loop.
  EXPECT_NE(ReadFile(UserStore()).find("\"Large0\""), std::string::npos);
  UseCopyOfUserFolder();
  const RegistryKey again = OpenKey(u"Journal", platform::kKeyRead);
  EXPECT_EQ(GetDword(again, u"Two"), 2u);
  uint32_t type = 0;
  EXPECT_EQ(GetData(again, u"Large9", type), large);
  uint32_t size = 0;
  // The deletion must outlast the folding: neither the new store nor what is left in the journal
  // may bring "One" back.
  EXPECT_EQ(again.QueryValue(u"One", type, size), platform::kErrorFileNotFound);
}

// A tree goes as one change: one line of the journal however many keys it
// holds, and a process reading the files afterwards finds none of them.
TEST_F(RegistryTest, ATreeIsDeletedAsOneChangeWithEverythingBelowIt) {
  const RegistryKey tree = CreateKey(u"Keep\\Tree");
  for (const char16_t* path : {u"Keep\\Tree\\A", u"Keep\\Tree\\A\\Deep", u"Keep\\Tree\\B"}) {
    SetDword(CreateKey(path), u"v", 1);
  }
  SetDword(tree, u"own", 2);
  // Shares the beginning of its name with the deleted tree without lying below it. A deletion that
  // compared paths as plain text would take it along.
  SetDword(CreateKey(u"Keep\\Treeside"), u"v", 3);
  const RegistryKey root = RegistryKey::Root(platform::kRegistryUser);
  const std::size_t lines = Lines(ReadFile(UserJournal()));
  ASSERT_EQ(root.DeleteTree(u"keep\\tree"), 0u);
  EXPECT_EQ(Lines(ReadFile(UserJournal())), lines + 1);
  uint32_t type = 0;
  uint32_t size = 0;
  EXPECT_EQ(tree.QueryValue(u"own", type, size), platform::kErrorKeyDeleted);
  EXPECT_EQ(root.DeleteTree(u"Keep\\Tree"), platform::kErrorFileNotFound);
  EXPECT_EQ(root.DeleteTree(u""), platform::kErrorAccessDenied);  // a compartment's root stays

  // The copy is read from the files, so the single journal line must be enough to remove the tree
  // and all that was below it.
  UseCopyOfUserFolder();
  RegistryKey key;
  for (const char16_t* path : {u"Keep\\Tree", u"Keep\\Tree\\A\\Deep", u"Keep\\Tree\\B"}) {
    // Narrows each unit to a char for the trace, which loses nothing because these paths are
    // ASCII.
    SCOPED_TRACE(std::string(path, path + std::char_traits<char16_t>::length(path)));
    EXPECT_EQ(root.Open(path, platform::kKeyRead, key), platform::kErrorFileNotFound);
  }
  EXPECT_EQ(GetDword(OpenKey(u"Keep\\Treeside", platform::kKeyRead), u"v"), 3u);
}

TEST_F(RegistryTest, AStoreOfTheFirstFormIsReplacedByTheFirstWrite) {
  fs::create_directories(m_root / "user");
  WriteFile(UserStore(),
            "quillan-registry 1\n"
            "key \"Old\"\n"
            "  dword \"Kept\" 5\n"
            "end\n");
  EXPECT_EQ(GetDword(OpenKey(u"Old", platform::kKeyRead), u"Kept"), 5u);
  // Reading alone must not create a journal; the store changes its form only with the first write.
  EXPECT_FALSE(fs::exists(UserJournal()));
  SetDword(OpenKey(u"Old"), u"New", 6);
  // rfind with position 0 can match only at the start, so this asks whether the store begins with
  // the newer header. The last number of that header is the generation that a journal is matched
  // against.
  EXPECT_EQ(ReadFile(UserStore()).rfind("quillan-registry 2 1\n", 0), 0u);
  UseCopyOfUserFolder();
  const RegistryKey key = OpenKey(u"Old", platform::kKeyRead);
  EXPECT_EQ(GetDword(key, u"Kept"), 5u);
  EXPECT_EQ(GetDword(key, u"New"), 6u);
}

TEST_F(RegistryTest, AnUnfinishedJournalLineIsNotReadAndIsCutOffByTheNextWrite) {
  SetDword(CreateKey(u"Torn"), u"V", 1);
  // The sound journal is kept so that each round starts from it plus one tail, not from the tail
  // of the round before.
  const std::string journal = ReadFile(UserJournal());
  // A record whose writer stopped part way: cut, or a whole line damaged
  // (a crash can leave the end of a file in any state).
  platform::internal::RegistryChange change{platform::internal::RegistryChange::Kind::kSetValue,
                                            {u"TORN"},
                                            {u"V", u"V", platform::kRegDword, {2, 0, 0, 0}}};
  // A sound record that would set V to 2. If a tail made from it were applied, the reads below
  // would give 2 instead of 1.
  const std::string record = platform::internal::JournalRecord(change);
  // In turn: the record without its last character, its first five characters, the record with its
  // first character replaced, and a run of zero bytes.
  const std::string tails[] = {record.substr(0, record.size() - 1), record.substr(0, 5),
                               "#" + record.substr(1), std::string(100, '\0')};
  for (const std::string& tail : tails) {
    SCOPED_TRACE(testing::PrintToString(tail));
    WriteFile(UserJournal(), journal + tail);
    UseCopyOfUserFolder();
    const RegistryKey key = OpenKey(u"Torn");
    EXPECT_EQ(GetDword(key, u"V"), 1u);
    SetDword(key, u"W", 3);
    EXPECT_EQ(GetDword(key, u"W"), 3u);
    UseCopyOfUserFolder();
    EXPECT_EQ(GetDword(OpenKey(u"Torn"), u"V"), 1u);
    // Goes back to the fixture's folder, whose journal the next round writes again.
    UseFolders(m_root / "user", m_root / "machine");
  }
}

TEST_F(RegistryTest, ADamagedJournalFailsEveryOperationAndIsNeverOverwritten) {
  const RegistryKey key = CreateKey(u"Damaged");
  SetDword(key, u"A", 1);
  SetDword(key, u"B", 2);
  std::string journal = ReadFile(UserJournal());
  // The record of A, followed by the good one of B.
  const std::size_t recordOfA = journal.find("\"A\"");
  ASSERT_NE(recordOfA, std::string::npos);
  // Swaps the letter after the quote, so the line keeps its length and its look. Unlike a torn
  // tail it is followed by a sound record, so dropping it would lose a change from the middle of
  // the history.
  journal[recordOfA + 1] = 'Z';
  WriteFile(UserJournal(), journal);
  const std::string store = ReadFile(UserStore());
  const fs::path copy = UseCopyOfUserFolder();
  const RegistryKey root = RegistryKey::Root(platform::kRegistryUser);
  RegistryKey opened;
  EXPECT_EQ(root.Open(u"Damaged", platform::kKeyRead, opened), platform::kErrorRegistryCorrupt);
  EXPECT_EQ(platform::ToUtf8(platform::GetLastErrorCause()),
            (copy / "registry.log").string() + ": a damaged line before sound ones");
  EXPECT_EQ(root.SetValue(u"v", platform::kRegBinary, {}), platform::kErrorRegistryCorrupt);
  // This handle was opened before the damage and before the switch; it must be refused like a new
  // one and must not write from what it remembers.
  EXPECT_EQ(key.SetValue(u"v", platform::kRegBinary, {}), platform::kErrorRegistryCorrupt);
  // Compared in the copy, because that is the folder the refused writes were aimed at.
  EXPECT_EQ(ReadFile(copy / "registry.log"), journal);
  EXPECT_EQ(ReadFile(copy / "registry.txt"), store);
}

TEST_F(RegistryTest, AJournalOfZerosIsDamageNotAnEmptyJournal) {
  // A crash can leave a journal's blocks zeroed: its changes are lost to the
  // reader, which must say so rather than answer from the store alone.
  SetDword(CreateKey(u"Zeroed"), u"A", 1);
  // As long as the real journal, so its size gives nothing away. Zeros after sound records are
  // taken for a torn tail in an earlier test; here the beginning is gone too, which must count as
  // damage.
  const std::string zeros(ReadFile(UserJournal()).size(), '\0');
  WriteFile(UserJournal(), zeros);
  const std::string store = ReadFile(UserStore());
  const fs::path copy = UseCopyOfUserFolder();
  const RegistryKey root = RegistryKey::Root(platform::kRegistryUser);
  RegistryKey opened;
  EXPECT_EQ(root.Open(u"Zeroed", platform::kKeyRead, opened), platform::kErrorRegistryCorrupt);
  EXPECT_EQ(root.SetValue(u"v", platform::kRegBinary, {}), platform::kErrorRegistryCorrupt);
  EXPECT_EQ(ReadFile(copy / "registry.log"), zeros);
  EXPECT_EQ(ReadFile(copy / "registry.txt"), store);
}

TEST_F(RegistryTest, AJournalOfAnotherGenerationThanTheStoreIsNotApplied) {
  // A crash after a new store was written and before its journal was
  // replaced leaves the journal that the store already holds.
  platform::internal::RegistryChange change{platform::internal::RegistryChange::Kind::kSetValue,
                                            {u"K"},
                                            {u"N", u"N", platform::kRegDword, {2, 0, 0, 0}}};
  // The store has generation 5 and N at 1, the journal's record sets N to 2. Only the journal of
  // generation 5 belongs to it and gives 2; the older 4 and the newer 6 are left aside and give 1.
  const struct {
    uint64_t journalGeneration;
    uint32_t expected;
  } cases[] = {{5, 2}, {4, 1}, {6, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.journalGeneration);
    const fs::path folder = m_root / ("generation" + std::to_string(c.journalGeneration));
    fs::create_directories(folder);
    WriteFile(folder / "registry.txt", "quillan-registry 2 5\nkey \"K\"\n  dword \"N\" 1\nend\n");
    WriteFile(folder / "registry.log", platform::internal::JournalHeader(c.journalGeneration) +
                                           platform::internal::JournalRecord(change));
    UseFolders(folder, m_root / "machine");
    EXPECT_EQ(GetDword(OpenKey(u"K"), u"N"), c.expected);
    // The next write starts from what was read.
    SetDword(OpenKey(u"K"), u"M", 3);
    // After a write the journal is in use again. A record that was passed over before must not
    // take effect now, so N keeps the value it had.
    EXPECT_EQ(GetDword(OpenKey(u"K"), u"N"), c.expected);
  }
}

TEST_F(RegistryTest, AStoreEditedByHandBeneathItsJournalIsNotOverwritten) {
  const RegistryKey key = CreateKey(u"Edited");
  SetDword(key, u"Before", 1);
  // The handle has already read the store, so the next write starts from a memory that lacks
  // "ByHand" unless it notices the changed file.
  ASSERT_NO_FATAL_FAILURE(AddKeyByHand());
  SetDword(key, u"After", 2);
  UseCopyOfUserFolder();
  EXPECT_EQ(GetDword(OpenKey(u"Edited"), u"Before"), 1u);
  EXPECT_EQ(GetDword(OpenKey(u"Edited"), u"After"), 2u);
  RegistryKey byHand;
  // The hand-made key must be there beside both values, one written before the edit and one after
  // it.
  EXPECT_EQ(RegistryKey::Root(platform::kRegistryUser).Open(u"ByHand", platform::kKeyRead, byHand),
            0u);
}

TEST_F(RegistryTest, AProcessSeesWhatAnotherWroteAfterItRewroteTheStore) {
  const RegistryKey key = CreateKey(u"Shared");
  SetDword(key, u"Parent", 1);
  EXPECT_EQ(GetDword(key, u"Parent"), 1u);  // this process holds the store in memory
  {
    // Enough to rewrite the store, then one more line in the new journal.
    childprocess::ChildProgram peer(SG_IPC_PEER, {});
    // Ask waits for the answer, so the peer's write has ended before this process goes on.
    ASSERT_EQ(peer.Ask("set-value Shared Large 300000 1"), "set");
    ASSERT_EQ(peer.Ask("set-value Shared Child 1 7"), "set");
    // Wait ends the peer's input and expects a normal exit, so nothing else writes while the
    // checks run.
    ASSERT_EQ(peer.Wait(), 0);
  }
  uint32_t type = 0;
  // Read through the handle opened before the peer started: it must follow the rewritten store
  // without being opened again.
  EXPECT_EQ(GetData(key, u"Child", type), Bytes({7}));
  EXPECT_EQ(GetData(key, u"Large", type).size(), 300000u);
  EXPECT_EQ(GetDword(key, u"Parent"), 1u);
}

// This process keeps the journal it appends to open between writes; once
// another process has rewritten the store, its next write must reach the
// new journal, not the old one that no longer has a name.
TEST_F(RegistryTest, AWriteAfterAnotherProcessRewroteTheStoreReachesTheNewJournal) {
  const RegistryKey key = CreateKey(u"Shared");
  SetDword(key, u"Before", 1);
  // The second write goes through the journal that the first one left open, which is the state the
  // peer's rewrite then makes stale.
  SetDword(key, u"Before", 2);
  {
    childprocess::ChildProgram peer(SG_IPC_PEER, {});
    ASSERT_EQ(peer.Ask("set-value Shared Large 300000 1"), "set");
    ASSERT_EQ(peer.Wait(), 0);
  }
  SetDword(key, u"After", 3);
  // A replaced journal by hand, as an administrator's copy puts it back.
  const std::string journal = ReadFile(UserJournal());
  // Removing and writing again gives a different file with the same name, size and content.
  // Neither size nor content tells the two apart, and a descriptor still open on the removed file
  // would take the write where nobody can read it.
  fs::remove(UserJournal());
  WriteFile(UserJournal(), journal);
  SetDword(key, u"Last", 4);
  UseCopyOfUserFolder();
  const RegistryKey copy = OpenKey(u"Shared", platform::kKeyRead);
  EXPECT_EQ(GetDword(copy, u"Before"), 2u);
  EXPECT_EQ(GetDword(copy, u"After"), 3u);
  EXPECT_EQ(GetDword(copy, u"Last"), 4u);
  uint32_t type = 0;
  EXPECT_EQ(GetData(copy, u"Large", type).size(), 300000u);
}

// A burst of writes holds the folder's lock from its first write to the end
// of its outermost object, so that no other writer comes between its
// writes, and each write is in the journal as soon as it is made.
TEST_F(RegistryTest, AWriteBurstHoldsTheLockFromItsFirstWriteAndEachWriteLandsAtOnce) {
  const RegistryKey key = CreateKey(u"Burst");
  // Makes "V0" to "V39"; widening char by char is enough because the digits are ASCII.
  const auto name = [](uint32_t i) {
    const std::string digits = std::to_string(i);
    return u"V" + std::u16string(digits.begin(), digits.end());
  };
  const auto lockedElsewhere = [&] {
    // Another open of the lock file, as another process's writer takes it.
    const int file = open((m_root / "user" / "registry.lock").c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(file, 0);
    // An flock lock belongs to one opening of the file, so this second open conflicts even within
    // the same process. LOCK_NB makes it answer at once instead of waiting, and if the lock was
    // free, close gives it back.
    const bool locked = flock(file, LOCK_EX | LOCK_NB) != 0;
    close(file);
    return locked;
  };
  {
    const platform::RegistryWriteBurst burst(platform::kRegistryUser);
    // Making the burst object takes no lock yet; the first write does.
    EXPECT_FALSE(lockedElsewhere());
    std::size_t lines = Lines(ReadFile(UserJournal()));
    for (uint32_t i = 0; i < 40; ++i) {
      {
        // The inner burst ends in each round, and the lock must still be held after it: only the
        // end of the outermost object releases it.
        const platform::RegistryWriteBurst inner(platform::kRegistryUser);
        SetDword(key, name(i), i);
      }
      EXPECT_TRUE(lockedElsewhere());
      // Exactly one more line per write, read while the burst is still open. The 40 small values
      // must stay below the size at which the journal is folded, or the count would start afresh.
      EXPECT_EQ(Lines(ReadFile(UserJournal())), ++lines);
    }
  }
  EXPECT_FALSE(lockedElsewhere());
  UseCopyOfUserFolder();
  const RegistryKey copy = OpenKey(u"Burst", platform::kKeyRead);
  for (uint32_t i = 0; i < 40; ++i) {
    EXPECT_EQ(GetDword(copy, name(i)), i);
  }
}

// A write of a burst that rewrites the store looks at the files first, so
// that a hand edit made while the burst held the lock is kept.
TEST_F(RegistryTest, AStoreEditedByHandDuringAWriteBurstIsKeptWhenTheBurstRewritesIt) {
  const RegistryKey key = CreateKey(u"Edited");
  {
    const platform::RegistryWriteBurst burst(platform::kRegistryUser);
    // This write takes the lock and brings the store into memory, so the hand edit that follows
    // comes after the burst's first look at the files.
    SetDword(key, u"Before", 1);
    ASSERT_NO_FATAL_FAILURE(AddKeyByHand());
    // Larger than the store: the journal is folded into a new store.
    ASSERT_EQ(key.SetValue(u"Large", platform::kRegBinary, std::vector<uint8_t>(300000, 1)), 0u);
  }
  UseCopyOfUserFolder();
  EXPECT_EQ(GetDword(OpenKey(u"Edited"), u"Before"), 1u);
  uint32_t type = 0;
  EXPECT_EQ(GetData(OpenKey(u"Edited"), u"Large", type).size(), 300000u);
  RegistryKey byHand;
  EXPECT_EQ(RegistryKey::Root(platform::kRegistryUser).Open(u"ByHand", platform::kKeyRead, byHand),
            0u);
}

// Another thread's write waits for the burst's lock without holding up the
// burst's own next writes, then lands.
TEST_F(RegistryTest, AnotherThreadsWriteWaitsForAWriteBurstAndBothLand) {
  const RegistryKey key = CreateKey(u"Burst");
  // Declared outside the block because it may be joined only after the burst has ended. Joined
  // inside, it would wait for a thread that itself waits for the burst's lock.
  std::thread other;
  {
    const platform::RegistryWriteBurst burst(platform::kRegistryUser);
    // Takes the lock before the other thread starts, so that thread is sure to find it held.
    SetDword(key, u"Burst", 0);
    other = std::thread([&] { SetDword(key, u"Other", 7); });
    for (uint32_t i = 1; i <= 200; ++i) SetDword(key, u"Burst", i);
  }
  other.join();
  UseCopyOfUserFolder();
  const RegistryKey copy = OpenKey(u"Burst", platform::kKeyRead);
  // The last of the burst's own numbers: the other thread's write must not have put back an older
  // state of the key.
  EXPECT_EQ(GetDword(copy, u"Burst"), 200u);
  EXPECT_EQ(GetDword(copy, u"Other"), 7u);
}

// The reads of a burst look at the files once: they answer from the store
// as it was at the first of them, with this process's own writes, and the
// first read after the burst sees what another process wrote meanwhile.
TEST_F(RegistryTest, AReadBurstAnswersFromItsFirstLookAndTheNextReadSeesOtherProcessesWrites) {
  const RegistryKey key = CreateKey(u"Shared");
  ASSERT_EQ(key.SetValue(u"Child", platform::kRegBinary, Bytes({1})), 0u);
  childprocess::ChildProgram peer(SG_IPC_PEER, {});
  uint32_t type = 0;
  {
    const platform::RegistryReadBurst reads(platform::kRegistryUser);
    EXPECT_EQ(GetData(key, u"Child", type), Bytes({1}));
    // The peer's write completes while the read burst is open, so a read burst must not keep other
    // writers out.
    ASSERT_EQ(peer.Ask("set-value Shared Child 1 7"), "set");
    EXPECT_EQ(GetData(key, u"Child", type), Bytes({1}));
    {
      // An inner burst neither looks at the files again nor, when it ends, lets the outer one do
      // so; the reads inside and after it still give 1.
      const platform::RegistryReadBurst inner(platform::kRegistryUser);
      EXPECT_EQ(GetData(key, u"Child", type), Bytes({1}));
    }
    EXPECT_EQ(GetData(key, u"Child", type), Bytes({1}));
    SetDword(key, u"Own", 5);
    // The burst's fixed view does include this process's own writes.
    EXPECT_EQ(GetDword(key, u"Own"), 5u);
  }
  EXPECT_EQ(GetData(key, u"Child", type), Bytes({7}));
  ASSERT_EQ(peer.Ask("set-value Shared Child 1 9"), "set");
  // Outside a burst a single read is enough to notice the other process's latest write.
  EXPECT_EQ(GetData(key, u"Child", type), Bytes({9}));
  ASSERT_EQ(peer.Wait(), 0);
}

// Both writers of a pair change the same key at once, each its own value
// and one value in common; every write must succeed and none be lost.
constexpr int kWritesPerWriter = 100;

// Answers with a bool and uses no test assertions, so it can run in any thread. It opens a handle
// of its own, and the writers share nothing but the key in the files.
bool WriteMany(const char16_t* own) {
  RegistryKey key;
  if (RegistryKey::Root(platform::kRegistryUser).Create(u"Race", platform::kKeyAllAccess, key) !=
      0) {
    return false;
  }
  for (int i = 1; i <= kWritesPerWriter; ++i) {
    // The round goes into the lowest byte alone, so kWritesPerWriter must not exceed 255: with 300
    // the last value would read back as 44.
    const uint8_t data[4] = {static_cast<uint8_t>(i), 0, 0, 0};
    if (key.SetValue(own, platform::kRegDword, data) != 0) return false;
    // The first letter of the writer's name, one unit or two bytes, tells who wrote last: "Parent"
    // leaves 50 00.
    if (key.SetValue(u"Common", platform::kRegBinary, Bytes(std::u16string_view(own, 1))) != 0) {
      return false;
    }
  }
  return true;
}

TEST_F(RegistryTest, TwoProcessesWritingOneKeyAtOnceBothSucceed) {
  childprocess::ChildProgram peer(SG_IPC_PEER, {});
  ASSERT_TRUE(peer.Started());
  // Both processes write at once: the other one begins as soon as it reads
  // the line.
  ASSERT_TRUE(peer.Send("write-race Child " + std::to_string(kWritesPerWriter)));
  // Send, unlike Ask, doesn't wait for the answer, so this loop runs alongside the peer's. The
  // answer is collected only once this side has finished.
  const bool parentSucceeded = WriteMany(u"Parent");
  EXPECT_EQ(peer.ReadLine(), "raced");
  EXPECT_EQ(peer.Wait(), 0);

  EXPECT_TRUE(parentSucceeded);
  const RegistryKey key = OpenKey(u"Race", platform::kKeyRead);
  EXPECT_EQ(GetDword(key, u"Parent"), static_cast<uint32_t>(kWritesPerWriter));
  EXPECT_EQ(GetDword(key, u"Child"), static_cast<uint32_t>(kWritesPerWriter));
  uint32_t type = 0;
  const std::vector<uint8_t> common = GetData(key, u"Common", type);
  // Either writer may come last, but the value must be whole and from one of them.
  EXPECT_TRUE(common == Units(u"P") || common == Units(u"C"));
  // A rewrite must not leave its temporary file behind, even with two processes rewriting.
  EXPECT_FALSE(fs::exists(m_root / "user" / "registry.txt.new"));
}

TEST_F(RegistryTest, TwoThreadsWritingOneKeyAtOnceBothSucceed) {
  bool first = false;
  bool second = false;
  std::thread a([&] { first = WriteMany(u"First"); });
  std::thread b([&] { second = WriteMany(u"Second"); });
  // Both threads must have ended before their results are read, since the two flags have no other
  // protection.
  a.join();
  b.join();
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  const RegistryKey key = OpenKey(u"Race", platform::kKeyRead);
  EXPECT_EQ(GetDword(key, u"First"), static_cast<uint32_t>(kWritesPerWriter));
  EXPECT_EQ(GetDword(key, u"Second"), static_cast<uint32_t>(kWritesPerWriter));
}

// Needs no folders and therefore no fixture: it checks the choice of path alone, which the sandbox
// would otherwise settle through its own folders.
TEST(RegistryDirectory, FollowsTheEnvironment) {
  // The rows go down the order of precedence: the registry's own variable, then XDG_CONFIG_HOME,
  // then .config under HOME. A relative XDG_CONFIG_HOME is passed over, and an empty variable
  // counts as one that isn't set.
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
  // A null pointer removes the variable while "" sets it to nothing; the table needs both.
  const auto set = [](const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  // Copies the text because the pointer from getenv may no longer be good after the setenv calls
  // of the loop.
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
  // Without its variable the machine compartment has one fixed folder, whatever HOME and
  // XDG_CONFIG_HOME say.
  unsetenv(platform::kRegistryMachineDirVariable);
  EXPECT_EQ(platform::RegistryDirectory(platform::kRegistryMachine), "/etc/quillan");
  // A number that names no compartment gives an empty path rather than one of the two folders.
  EXPECT_EQ(platform::RegistryDirectory(2), "");
}

}  // namespace
