#include "launcher/installation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "launcherfixture.h"
#include "launcherwriters/launcherwriters.h"
#include "platform/system/utf.h"
#include "sgutil/files/path.h"
#include "sgutil/files/versionnote.h"
#include "sgutil/registry/profile.h"

namespace launchertest {
namespace {

using sgutil::CompareDottedVersions;
using sgutil::GetFileVersionString;
using sgutil::ReadVersionNote;
using sgutil::SFileVersion;

// Parent of one subkey per registered application. The lookup reads Path and StartIn there when
// the language symbol has no location key.
constexpr char16_t kRegisteredApps[] =
    u"SOFTWARE\\Sorrelgate\\FENK\\System\\Synchronization\\Registered Apps";

TEST(CompareDottedVersions, ComparesPartByPartAsNumbers) {
  struct Case {
    std::u16string a;
    std::u16string b;
    int result;
  };
  // "2" against "10" gives -1 because 2 < 10 as numbers, where text order would put "10" first. A
  // missing part ranks below a part of 0, so "3.1" comes before "3.1.0". An empty part in the
  // middle does not count: "3..1" equals "3.1".
  const Case cases[] = {
      {u"3.1", u"3.10", -1},
      {u"3.10", u"3.1", 1},
      {u"3.1", u"3.1.0", -1},
      {u"3.1.0", u"3.1", 1},
      {u"3.1", u"3.1", 0},
      {u"3..1", u"3.1", 0},
      {u"x.2", u"0.2", 0},
      {u"2", u"10", -1},
      {u"", u"", 0},
      {u"", u"0", 0},
      {u"1.99999999999", u"1.0", 0},  // out of range reads as 0
      {u"4.0", u"3.9.9", 1},
      {u".5", u"3.1", -1},  // an empty first part reads as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.a + u" vs " + c.b));
    // The result is compared exactly, so -1, 0 and 1 are required, not just a sign.
    EXPECT_EQ(CompareDottedVersions(c.a, c.b), c.result);
  }
}

TEST(GetFileVersionString, ReadsTheVersionNote) {
  // The fixture links this same program into the install folder, so 7.12 is also the version that
  // leads to the "FENK Platform 7.12" key below.
  EXPECT_EQ(GetFileVersionString(platform::FromUtf8(SG_FAKE_QUILLAN)), u"7.12");
  // A program without a version note, and no file at all.
  EXPECT_EQ(GetFileVersionString(platform::FromUtf8(SG_TESSARY)), u"");
  EXPECT_EQ(GetFileVersionString(u"/nonexistent/quillan"), u"");
}

// Cuts each written file at every length from 0 to its full size. Only the whole file may yield a
// version, so the reader has to give up on any refused read, and the note has to reach the file's
// last byte.
TEST(ReadVersionNote, WrittenFilesAndEveryTruncation) {
  using launcherwriters::SVersionNote;
  struct Case {
    const char* name;
    SVersionNote note;
    bool found;
  };
  // The values of a note are its signature, the two version halves, whether the file is 64-bit,
  // and whether another note comes before it.
  const Case cases[] = {
      {"64-bit", {0xFEEF04BD, 0x00030002, 5, true, false}, true},
      {"32-bit", {0xFEEF04BD, 0x00030002, 5, false, false}, true},
      {"after another note", {0xFEEF04BD, 0x00030002, 5, true, true}, true},
      {"bad signature", {0xFEEF04BE, 0x00030002, 5, true, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = launcherwriters::ElfWithVersionNote(c.note);
    for (std::size_t length = 0; length <= file.size(); ++length) {
      const auto read = [&](uint64_t offset, std::size_t count, std::vector<uint8_t>& bytes) {
        // Testing the offset first keeps the unsigned subtraction from wrapping, and no sum of
        // offset and count can overflow. With length 10 and offset 8, a count of 2 is served and a
        // count of 4 is refused.
        if (offset > length || count > length - offset) return false;
        bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(offset),
                     file.begin() + static_cast<std::ptrdiff_t>(offset + count));
        return true;
      };
      const std::optional<SFileVersion> version = ReadVersionNote(read);
      if (length < file.size() || !c.found) {
        EXPECT_FALSE(version) << "length " << length;
      } else {
        // Has to be an ASSERT: the lines after it dereference the optional.
        ASSERT_TRUE(version);
        EXPECT_EQ(version->mostSignificant, 0x00030002u);
        EXPECT_EQ(version->leastSignificant, 5u);
      }
    }
  }
}

class LocateMainProgramTest : public LauncherTest {
 protected:
  // A folder of its own for an edition.
  std::u16string Folder(const std::string& name) const {
    return platform::FromUtf8(m_files.Native(name).string());
  }
  std::u16string LocationOf(const std::u16string& symbol) const {
    return std::u16string(kLocationKey) + u"\\" + symbol;
  }
};

// The year picks the edition and also the rule for the working directory: up to 2008 the common
// folder, for 2009 and 2010 the platform folder of the program's version, from 2011 the edition's
// own folder. Without a readable version the middle rule also ends in the edition's own folder.
TEST_F(LocateMainProgramTest, EditionOfTheHighestYearAndItsWorkingDirectory) {
  // The 2010 edition's program is the stand-in, version 7.12.
  const std::u16string edition2010 = platform::FromUtf8(InstallFolder());
  // Both values stay in place for all cases, so a case that expects another folder also shows that
  // these were passed over.
  SetMachineValue(kLocationKey, u"FENKCommon", Folder("common"));
  SetMachineValue(std::u16string(kLocationKey) + u"\\FENK Platform 7.12", u"Path",
                  Folder("platform712"));
  struct Case {
    const char* name;
    std::vector<std::pair<std::u16string, std::u16string>> values;
    std::u16string folder;
    std::u16string workingDirectory;
  };
  // "Quillan2012" and "Quillan02012" are different value names for the same year, which makes a
  // tie; the one written first wins.
  const Case cases[] = {
      {"2010 beats 2008, platform folder of its version",
       {{u"Quillan2008", Folder("e2008")}, {u"Quillan2010", edition2010}},
       edition2010,
       Folder("platform712")},
      {"a default value beside it",
       {{u"", Folder("default")}, {u"Quillan2010", edition2010}},
       edition2010,
       Folder("platform712")},
      {"2009 without a version, so without its platform's key, in its own folder",
       {{u"Quillan2009", Folder("e2009")}},
       Folder("e2009"),
       Folder("e2009")},
      {"up to 2008 works in the common folder",
       {{u"Quillan2008", Folder("e2008")}},
       Folder("e2008"),
       Folder("common")},
      {"from 2011 in its own folder",
       {{u"Quillan2011", Folder("e2011")}},
       Folder("e2011"),
       Folder("e2011")},
      {"the first of one year",
       {{u"Quillan2012", Folder("a")}, {u"Quillan02012", Folder("b")}},
       Folder("a"),
       Folder("a")},
  };
  int symbol = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own symbol, TA, TB and so on, because the sandbox lasts for the whole
    // test and values of an earlier case would otherwise compete.
    const std::u16string key = LocationOf(u"T" + std::u16string(1, u'A' + symbol++));
    for (const auto& [name, folder] : c.values) SetMachineValue(key, name, folder);
    std::u16string programPath;
    std::u16string workingDirectory;
    // LocateMainProgram takes the symbol alone, so the part after the last backslash is cut from
    // the key: "TA" for the first case.
    ASSERT_TRUE(LocateMainProgram(key.substr(key.rfind(u'\\') + 1), programPath, workingDirectory));
    EXPECT_EQ(programPath, sgutil::CPath::Combine(c.folder, u"quillan"));
    EXPECT_EQ(workingDirectory, c.workingDirectory);
  }
}

TEST_F(LocateMainProgramTest, RegisteredApplicationOnlyWithoutALanguageKey) {
  const std::u16string apps = kRegisteredApps;
  // 3.10 has to win as a number; in text order 3.9 would be the highest.
  for (const auto& [version, folder] :
       {std::pair{u"3.1", "v31"}, {u"3.10", "v310"}, {u"3.9", "v39"}}) {
    const std::u16string key = apps + u"\\Sorrelgate Library " + version;
    SetMachineValue(key, u"Path", Folder(folder) + u"\\quillan");
    SetMachineValue(key, u"StartIn", Folder(folder));
  }
  // Has a Path too, but neither the library's name nor a version, so it must not be chosen.
  SetMachineValue(apps + u"\\X", u"Path", Folder("short"));
  std::u16string programPath;
  std::u16string workingDirectory;
  ASSERT_TRUE(LocateMainProgram(u"E", programPath, workingDirectory));
  EXPECT_EQ(programPath, Folder("v310") + u"\\quillan");
  EXPECT_EQ(workingDirectory, Folder("v310"));

  // A language key without a value that names a year finds nothing, and
  // does not fall back on the registered applications.
  SetMachineValue(LocationOf(u"E"), u"", Folder("default"));
  SetMachineValue(LocationOf(u"E"), u"Quillan", Folder("noyear"));
  // The lookup above left a path here. Clearing it lets the last check show that a failed lookup
  // writes none.
  programPath.clear();
  EXPECT_FALSE(LocateMainProgram(u"E", programPath, workingDirectory));
  EXPECT_EQ(programPath, u"");
}

// With neither a location key nor registered applications the lookup throws, whereas a location
// key without a usable value only returns false. Callers have to expect both.
TEST_F(LocateMainProgramTest, NothingRegisteredIsARegistryFailure) {
  std::u16string programPath;
  std::u16string workingDirectory;
  EXPECT_THROW(LocateMainProgram(u"E", programPath, workingDirectory),
               sgutil::CProfileLogicException);
}

}  // namespace
}  // namespace launchertest
