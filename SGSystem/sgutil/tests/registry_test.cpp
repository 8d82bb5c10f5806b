/*
 * Exercises CRegistry, CopyRegistryRecursive and the parent-path helper against a registry store
 * kept in a sandbox folder. The fixture tests mostly write through one CRegistry object and read
 * through another on the same path, so what passes between them is the stored data and not state
 * held in an object. Values the class is not used to write here, such as multi-strings, are stored
 * as raw bytes through the platform layer. The order of steps matters in many tests: an object
 * made with access 1 expects its key to exist, while 4, 6 and 7 are used where a key must be
 * created. Failures are checked by exception type plus a fragment of the message.
 */
#include "sgutil/registry/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/registry.h"
#include "platform/system/utf.h"
#include "testenvironment/registrysandbox.h"

namespace sgutil {
namespace registry_test {

// Matches an exception of kind E whose description holds the text.
template <class E>
auto ThrowsWith(const std::u16string& text) {
  // Throws runs a callable, so tests pass a lambda around the call under test. The text is
  // captured by value because the matcher is used after this function has returned. The search is
  // for a substring, so a caller can give just the part of the message it cares about, but spacing
  // and line breaks inside that part must agree exactly.
  return ::testing::Throws<E>(::testing::ResultOf(
      [](const E& e) { return e.GetMessage(); },
      ::testing::Truly([text](const std::u16string& m) { return m.find(text) != m.npos; })));
}

// Lays out UTF-16 units low byte first, so u"x\0" becomes 78 00 00 00. No terminator is added:
// callers put the zero units they want stored into the text itself.
std::vector<uint8_t> Units(std::u16string_view units) {
  std::vector<uint8_t> data;
  for (char16_t unit : units) {
    data.push_back(static_cast<uint8_t>(unit & 0xFF));
    data.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return data;
}

class RegistryTest : public testenvironment::RegistrySandboxTest {
 protected:
  // Stores a value of any type through the platform layer.
  static void SetRaw(const std::u16string& key, const std::u16string& name, uint32_t type,
                     const std::vector<uint8_t>& data) {
    // Create makes the key if it does not exist, so tests need no setup before calling this. The
    // ASSERT macros return from the enclosing function, which must therefore return void; a
    // failure here leaves SetRaw but does not stop the calling test.
    platform::RegistryKey handle;
    ASSERT_EQ(
        platform::RegistryKey::Root(kRegistryUser).Create(key, platform::kKeyAllAccess, handle),
        0u);
    ASSERT_EQ(handle.SetValue(name, type, data), 0u);
  }
};

TEST_F(RegistryTest, ValuesRoundTrip) {
  CRegistry writer(kRegistryUser, u"Software\\Test", 6);
  writer.SetNumberValue(u"Number", 0xDEADBEEF);
  writer.SetStringValue(u"Text", u"caf\u00E9 \U0001F600");
  writer.SetStringValue(u"Empty", u"");
  writer.SetBinaryValue(u"Bytes", {0, 1, 255});
  writer.SetBinaryValue(u"NoBytes", {});

  // The different case of the path, and of "number" below, shows that keys and values are found
  // whatever their case.
  CRegistry reader(kRegistryUser, u"SOFTWARE\\test", 1);
  uint32_t number = 0;
  EXPECT_TRUE(reader.GetNumberValue(u"number", number));
  EXPECT_EQ(number, 0xDEADBEEFu);
  std::u16string text;
  EXPECT_TRUE(reader.GetStringValue(u"Text", text));
  EXPECT_EQ(text, u"caf\u00E9 \U0001F600");
  // The variable still holds the previous text, so the empty result proves that a successful read
  // replaces the old content. The same goes for the NoBytes read below.
  EXPECT_TRUE(reader.GetStringValue(u"Empty", text));
  EXPECT_EQ(text, u"");
  EXPECT_EQ(reader.GetValueSize(u"Empty"), 2u);  // the terminator alone
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(reader.GetBinaryValue(u"Bytes", bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_TRUE(reader.GetBinaryValue(u"NoBytes", bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST_F(RegistryTest, MultiStringsAppendTheirEntries) {
  // The expected lists follow from two rules: the last unit is dropped unseen, then each remaining
  // zero unit ends an entry. "x\0\0y\0\0" loses its final zero and splits into "x", "" and "y";
  // "x\0y" loses the y and leaves just "x". The explicit lengths are needed because the
  // constructor would otherwise stop at the first zero.
  const struct {
    const char* label;
    std::u16string data;
    std::vector<std::u16string> expected;
  } cases[] = {
      {"two entries", std::u16string(u"x\0y\0\0", 5), {u"old", u"x", u"y"}},
      {"empty entry kept", std::u16string(u"x\0\0y\0\0", 6), {u"old", u"x", u"", u"y"}},
      {"only the terminator", std::u16string(u"\0", 1), {u"old"}},
      {"last character dropped", std::u16string(u"x\0y", 3), {u"old", u"x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SetRaw(u"Multi", u"List", platform::kRegMultiSz, Units(c.data));
    CRegistry registry(kRegistryUser, u"Multi", 1);
    // Starting with one entry shows that reading appends to the list and does not clear it.
    std::vector<std::u16string> list{u"old"};
    EXPECT_TRUE(registry.GetStringValue(u"List", list));
    EXPECT_EQ(list, c.expected);
  }
}

TEST_F(RegistryTest, MissingValuesAndOtherTypesGiveFalseWithoutThrowing) {
  SetRaw(u"Types", u"Text", platform::kRegSz, Units(std::u16string(u"abc\0", 4)));
  SetRaw(u"Types", u"Expand", platform::kRegExpandSz, Units(std::u16string(u"%A%\0", 4)));
  SetRaw(u"Types", u"Number", platform::kRegDword, {1, 0, 0, 0});
  CRegistry registry(kRegistryUser, u"Types", 1);
  // These start values are markers: a read that returns false must leave its output as it was, and
  // the checks below compare against them.
  uint32_t number = 77;
  std::u16string text = u"untouched";
  std::vector<std::u16string> list;
  std::vector<uint8_t> bytes{9};
  EXPECT_FALSE(registry.GetNumberValue(u"Missing", number));
  EXPECT_FALSE(registry.GetNumberValue(u"Text", number));
  EXPECT_EQ(number, 77u);
  EXPECT_FALSE(registry.GetStringValue(u"Missing", text));
  EXPECT_FALSE(registry.GetStringValue(u"Expand", text));  // only REG_SZ is read
  EXPECT_FALSE(registry.GetStringValue(u"Number", text));
  EXPECT_EQ(text, u"untouched");
  EXPECT_FALSE(registry.GetStringValue(u"Text", list));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(registry.GetBinaryValue(u"Text", bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>{9});
  EXPECT_EQ(registry.GetValueSize(u"Missing"), 0u);
}

TEST_F(RegistryTest, ValueExistsComparesNamesExactly) {
  CRegistry registry(kRegistryUser, u"Exists", 7);
  EXPECT_FALSE(registry.ValueExists(u"Name"));  // key missing: not created by asking
  EXPECT_FALSE(registry.SubKeyExists(u"Sub"));
  EXPECT_FALSE(CRegistry::KeyExists(kRegistryUser, u"Exists"));
  // The first write creates the key that the three questions above left uncreated.
  registry.SetNumberValue(u"Name", 1);
  EXPECT_TRUE(registry.ValueExists(u"Name"));
  // Stricter than reading, where GetNumberValue finds "Number" under "number"; subkey names,
  // checked below, ignore case as well.
  EXPECT_FALSE(registry.ValueExists(u"name"));
  CRegistry(kRegistryUser, u"Exists\\Sub", 4).EnsureOpen();
  EXPECT_TRUE(registry.SubKeyExists(u"SUB"));
  EXPECT_FALSE(registry.SubKeyExists(u"Other"));
}

TEST_F(RegistryTest, OpenFailuresNameKeyAndCompartment) {
  EXPECT_EQ(CRegistry::GetCompartmentName(0), u"Machine");
  EXPECT_EQ(CRegistry::GetCompartmentName(1), u"User");
  EXPECT_EQ(CRegistry::GetCompartmentName(2), u"?");
  uint32_t number = 0;
  // Compartment 2 is not a known one. With access 7 the open goes through the create call, hence
  // the create exception; the access 1 object below goes through the open call and gets the other
  // type.
  CRegistry unknown(2, u"Software", 7);
  EXPECT_THAT([&] { unknown.GetNumberValue(u"v", number); },
              ThrowsWith<CRegistryUnableToCreateException>(
                  u"The RegCreateKeyEx call in the Open method failed. Error Id = 6\n\nKey = "
                  u"Software\n\nCompartment = ?\r\n"));
  CRegistry missing(kRegistryUser, u"Software\\Missing", 1);
  EXPECT_THAT([&] { missing.GetNumberValue(u"v", number); },
              ThrowsWith<CRegistryUnableToOpenException>(
                  u"The RegOpenKeyEx call in the Open method failed. Error Id = 2\n\nKey = "
                  u"Software\\Missing\n\nCompartment = User"));
  // The store's folder, where a damaged or unreadable store would be.
  EXPECT_THAT(
      [&] { missing.GetNumberValue(u"v", number); },
      ThrowsWith<CRegistryUnableToOpenException>(
          u"\n\nStore folder = " + platform::FromUtf8(platform::RegistryDirectory(kRegistryUser))));
  // A failed open leaves the object without key: the next operation tries again.
  CRegistry(kRegistryUser, u"Software\\Missing", 4).EnsureOpen();
  // The key now exists but holds no value "v", so the answer is false. An absent key throws under
  // access 1, whereas an absent value does not.
  EXPECT_FALSE(missing.GetNumberValue(u"v", number));
}

TEST_F(RegistryTest, WriteFailuresCarryTheirTexts) {
  // The key has to exist beforehand, since access 1 would otherwise fail at opening and the write
  // errors would never be reached.
  CRegistry(kRegistryUser, u"ReadOnly", 4).EnsureOpen();
  CRegistry registry(kRegistryUser, u"ReadOnly", 1);
  EXPECT_THAT([&] { registry.SetNumberValue(u"N", 1); },
              ThrowsWith<CRegistryLogicException>(
                  u"The RegSetValueEx call in the SetNumberValue method failed.  Error Id = "
                  u"5\n\nvalueName = N"));
  EXPECT_THAT([&] { registry.SetStringValue(u"S", u"x"); },
              ThrowsWith<CRegistryLogicException>(u"SetStringValue method failed.  Error Id = 5"));
  EXPECT_THAT([&] { registry.SetBinaryValue(u"B", {}); },
              ThrowsWith<CRegistryLogicException>(u"SetBinaryValue method failed.  Error Id = 5"));
  // No value "D" was stored, yet the expected error is the same 5 as for the writes: the refused
  // access is reported, not the absent name.
  EXPECT_THAT([&] { registry.DeleteValue(u"D"); },
              ThrowsWith<CRegistryLogicException>(
                  u"The RegDeleteValue call in the DeleteValue method failed. Error Id = 5"));
}

TEST_F(RegistryTest, EnumerationAndCounts) {
  CRegistry registry(kRegistryUser, u"Enum", 7);
  registry.SetNumberValue(u"Second", 2);
  registry.SetNumberValue(u"First", 1);
  CRegistry(kRegistryUser, u"Enum\\b", 4).EnsureOpen();
  CRegistry(kRegistryUser, u"Enum\\LongerName", 4).EnsureOpen();
  EXPECT_EQ(registry.GetNumberOfSubKeys(), 2u);
  EXPECT_EQ(registry.GetNumberOfValues(), 2u);
  // Lengths count characters without a terminator: "LongerName" gives 10 and "Second" gives 6.
  EXPECT_EQ(registry.GetLongestSubKeyLength(), 10u);
  EXPECT_EQ(registry.GetLongestValueNameLength(), 6u);
  EXPECT_EQ(registry.GetSubKeyAtPosition(0), u"b");
  EXPECT_EQ(registry.GetSubKeyAtPosition(1), u"LongerName");
  // Values keep the order in which they were written: "Second" comes before "First".
  EXPECT_EQ(registry.GetValueNameAtPosition(0), u"Second");
  // Two subkeys occupy positions 0 and 1, so 2 is the first position past the end. A negative
  // position, tried next on the values, reports the same error.
  EXPECT_THAT([&] { registry.GetSubKeyAtPosition(2); },
              ThrowsWith<CRegistryLogicException>(
                  u"The RegEnumKeyEx call in the GetSubKeyAtPosition method failed. Error Id = "
                  u"259"));
  EXPECT_THAT([&] { registry.GetValueNameAtPosition(-1); },
              ThrowsWith<CRegistryLogicException>(
                  u"The RegEnumValue call in the GetValueNameAtPosition method failed. Error Id = "
                  u"259"));
  registry.SetStringValue(u"Third", u"three");
  std::u16string text;
  EXPECT_TRUE(registry.GetStringValueAtPosition(2, text));
  EXPECT_EQ(text, u"three");
  // Position 0 holds the number "Second", and a value of another type gives false instead of an
  // exception.
  EXPECT_FALSE(registry.GetStringValueAtPosition(0, text));
  // A name longer than any usual one is enumerated whole.
  const std::u16string longName(2000, u'n');
  registry.SetNumberValue(longName, 4);
  EXPECT_EQ(registry.GetValueNameAtPosition(3), longName);
  EXPECT_TRUE(registry.ValueExists(longName));
}

TEST_F(RegistryTest, SetKeyPathKeepsTheKeyOnlyForTheSamePath) {
  CRegistry(kRegistryUser, u"A", 6).SetNumberValue(u"V", 1);
  CRegistry(kRegistryUser, u"B", 6).SetNumberValue(u"V", 2);
  CRegistry registry(kRegistryUser, u"A", 1);
  uint32_t number = 0;
  // This read is what opens the key; without it the object would hold nothing for SetKeyPath to
  // keep.
  ASSERT_TRUE(registry.GetNumberValue(u"V", number));
  EXPECT_EQ(number, 1u);

  // The held key stays open: once deleted, it answers that it was deleted
  // instead of being opened again.
  registry.SetKeyPath(u"A");
  // An empty path stands for the compartment's root, so the name passed to the delete is relative
  // to that root.
  CRegistry root(kRegistryUser, u"", 7);
  root.DeleteRegistryRecursive(u"A");
  EXPECT_THAT(
      [&] { registry.GetNumberValue(u"V", number); },
      ThrowsWith<CRegistryLogicException>(u"GetNumberValue method failed. Error Id = 1018"));

  // A different path lets go of the deleted key, so the next read opens B and succeeds.
  registry.SetKeyPath(u"B");
  ASSERT_TRUE(registry.GetNumberValue(u"V", number));
  EXPECT_EQ(number, 2u);
}

TEST_F(RegistryTest, DeleteRegistryRecursiveRemovesWholeTrees) {
  // Creating the deepest key also creates its parents, so one line builds the whole branch.
  CRegistry(kRegistryUser, u"Root\\Tree\\One\\Two\\Three", 6).SetNumberValue(u"V", 1);
  CRegistry(kRegistryUser, u"Root\\Tree\\Side", 6).SetStringValue(u"S", u"s");
  // Access 1 is enough here: the recursive delete succeeds although writes through such an object
  // are refused.
  CRegistry root(kRegistryUser, u"Root", 1);
  root.DeleteRegistryRecursive(u"TREE");
  EXPECT_FALSE(CRegistry::KeyExists(kRegistryUser, u"Root\\Tree"));
  EXPECT_TRUE(CRegistry::KeyExists(kRegistryUser, u"Root"));
  EXPECT_THAT([&] { root.DeleteRegistryRecursive(u"Tree"); },
              ThrowsWith<CRegistryUnableToOpenException>(
                  u"The RegOpenKeyEx call in the DeleteRegistryRecursive method failed. Error Id "
                  u"= 2\n\nsubKey = Tree"));
}

// A value is first read into a buffer of a few hundred bytes and asked for
// again when it is larger: every size around that buffer comes back whole.
TEST_F(RegistryTest, ValuesOfAnySizeAreReadWhole) {
  CRegistry writer(kRegistryUser, u"Software\\Sizes", 6);
  // The reader cannot create the key, so its first read must come after the writer's first write.
  // Both objects then live through the whole loop, and the reader has to see every new value.
  CRegistry reader(kRegistryUser, u"Software\\Sizes", 1);
  for (const std::size_t size : {0u, 1u, 255u, 511u, 512u, 513u, 1024u, 70000u}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> bytes(size);
    // The pattern repeats every 256 bytes and starts at size modulo 256, so 511 begins with 255
    // and 512 with 0. Neighbouring sizes thus differ, and bytes left from the previous round would
    // show.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + size);
    writer.SetBinaryValue(u"Bytes", bytes);
    std::vector<uint8_t> read;
    EXPECT_TRUE(reader.GetBinaryValue(u"Bytes", read));
    EXPECT_EQ(read, bytes);
    // The stored string also has a two-byte terminator, so its size is not that of the binary
    // value: size 512 gives 256 units and 514 bytes, size 511 gives 255 units and 512 bytes.
    const std::u16string text(size / 2, u'\u00E9');
    writer.SetStringValue(u"Text", text);
    std::u16string readText;
    EXPECT_TRUE(reader.GetStringValue(u"Text", readText));
    EXPECT_EQ(readText, text);
  }
}

TEST_F(RegistryTest, CopyRegistryRecursiveCopiesLargeValuesWhole) {
  const std::vector<uint8_t> large(1000, 0xAB);
  const std::u16string longName(300, u'n');
  CRegistry source(kRegistryUser, u"Old\\Settings", 6);
  source.SetBinaryValue(u"Large", large);
  source.SetNumberValue(longName, 3);
  CRegistry(kRegistryUser, u"Old\\Settings\\Child\\Grandchild", 6).SetStringValue(u"S", u"deep");
  // The destination exists already and lies in the other compartment, so the copy must merge into
  // it: "Kept" has to survive.
  CRegistry destination(kRegistryMachine, u"New\\Settings", 6);
  destination.SetStringValue(u"Kept", u"yes");
  destination.SetNumberValue(u"large", 0);  // overwritten, keeps its spelling

  CopyRegistryRecursive(kRegistryUser, u"Old\\Settings", kRegistryMachine, u"New\\Settings");

  CRegistry copy(kRegistryMachine, u"New\\Settings", 1);
  std::vector<uint8_t> bytes;
  // A successful binary read shows that the copy replaced the type as well as the data, since
  // "large" was a number before.
  EXPECT_TRUE(copy.GetBinaryValue(u"Large", bytes));
  EXPECT_EQ(bytes, large);
  uint32_t number = 0;
  EXPECT_TRUE(copy.GetNumberValue(longName, number));
  EXPECT_EQ(number, 3u);
  std::u16string text;
  EXPECT_TRUE(copy.GetStringValue(u"Kept", text));
  CRegistry deep(kRegistryMachine, u"New\\Settings\\Child\\Grandchild", 1);
  EXPECT_TRUE(deep.GetStringValue(u"S", text));
  EXPECT_EQ(text, u"deep");

  EXPECT_THAT([] { CopyRegistryRecursive(kRegistryUser, u"Nothing", kRegistryUser, u"X"); },
              ThrowsWith<CRegistryUnableToOpenException>(u"sourceSubKey = Nothing"));
}

TEST_F(RegistryTest, ACorruptStoreIsReportedNotRead) {
  m_sandbox.Folder().Put("user/registry.txt", "not a registry");
  // KeyExists answers false for a damaged store just as for an absent key; only opening tells the
  // two apart, with error 1015 here against 2 for an absent key.
  EXPECT_FALSE(CRegistry::KeyExists(kRegistryUser, u""));
  CRegistry registry(kRegistryUser, u"Software", 1);
  uint32_t number = 0;
  EXPECT_THAT([&] { registry.GetNumberValue(u"V", number); },
              ThrowsWith<CRegistryUnableToOpenException>(u"Error Id = 1015"));
}

// Needs no sandbox, as only strings are handled. The path is cut at its last backslash, so a
// trailing one merely disappears ("A\B\" gives "A\B"), and a path without any gives the empty root
// path.
TEST(RegistryPaths, ParentKeyPath) {
  const struct {
    std::u16string path;
    std::u16string parent;
  } cases[] = {
      {u"A\\B\\C", u"A\\B"}, {u"A\\B\\", u"A\\B"}, {u"A", u""}, {u"", u""}, {u"\\A", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CRegistry::GetParentKeyPath(c.path), c.parent);
  }
}

}  // namespace registry_test
}  // namespace sgutil
