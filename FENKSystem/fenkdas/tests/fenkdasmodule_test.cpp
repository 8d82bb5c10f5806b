// The built-in module "fenkdas" as the data-access services meet it, and
// its creators over the folders and compound files of a written unit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compoundwriter/compoundwriter.h"
#include "fenkdas/fenkprofilecompoundfilestreamcreator.h"
#include "fenkdas/fenkprofilefilestreamcreator.h"
#include "fenkunit/fenkunit.h"
#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "sgdas/internal/redirectorloader.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"
#include "sgutil/registry/environmentvariablelookup.h"
#include "sgutil/sessions/sessionfileregistrar.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/memstreambuffer.h"

namespace {

using fenkdas::CFENKProfileCompoundFileStreamBufferCreator;
using fenkdas::CFENKProfileFileStreamBufferCreator;
using fenkunit::SDASKey;
using sgdas::CRedirector;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// The creators take the mode as a plain number, so these three must stay equal to the constants in
// internal/daskeylocations.h.
constexpr int32_t kSingle = 0;
constexpr int32_t kMerge = 1;
constexpr int32_t kBackup = 2;
constexpr uint32_t kOpenRead = 929;

// WriteKeys takes its session ID from here and the creators get the same session, so the keys a
// test writes are the ones its creators read.
sgutil::CSession* TestSession() {
  return sgutil::CSessionManager::GetInstance().GetSession(u"fenkdas tests");
}

// Rewinds first, so the result does not depend on where the buffer stood.
std::string ReadAll(sgutil::IStreamBuffer& buffer) {
  std::string bytes(buffer.GetLength(), '\0');
  buffer.Seek(0, sgutil::kSeekFromBegin);
  uint32_t done = 0;
  // A read may give fewer bytes than asked, so the loop goes on from what has arrived; a read of 0
  // ends it.
  while (done < bytes.size()) {
    const uint32_t read =
        buffer.ReadBytes(bytes.data() + done, static_cast<uint32_t>(bytes.size()) - done);
    if (read == 0) break;
    done += read;
  }
  // Cuts the text to what was really read, so that a short stream shows up as missing text and not
  // as trailing zero bytes.
  bytes.resize(done);
  return bytes;
}

std::string Utf8(const std::u16string& text) { return platform::ToUtf8(text); }

// The message of what the call throws; "" when it throws nothing.
template <class Exception, class Call>
std::string MessageOf(Call&& call) {
  // An exception of another type passes through and fails the test. The expected messages are not
  // empty, so a call that throws nothing fails its comparison as well.
  try {
    call();
  } catch (const Exception& error) {
    return Utf8(error.sgutil::CException::GetMessage());
  }
  return "";
}

// Records the names an enumeration reports and counts its endings, so that a test can tell a
// missing or a doubled EnumerationFinished from a single one.
class CNames : public sgdas::ISubKeyNameProcessor {
 public:
  explicit CNames(std::size_t stopAfter = SIZE_MAX) : m_stopAfter(stopAfter) {}
  bool ProcessSubKeyName(const std::u16string& name) override {
    names.push_back(Utf8(name));
    // The name is stored before the limit is tested: with stopAfter 1 the first name is kept, 1 <
    // 1 is false, and the walk is told to stop. The default limit is too large to be reached.
    return names.size() < m_stopAfter;
  }
  bool EnumerationFinished() override {
    ++finished;
    return true;
  }
  std::vector<std::string> names;
  int finished = 0;

 private:
  std::size_t m_stopAfter;
};

// Gathers paths from two sides in one list: a creator's GetCriticalFile reports through
// AddFilePath, the redirector's RegisterCriticalFile through RegisterFile.
class CPaths : public sgdas::IFilePathAdder, public sgutil::ISessionFileRegistrar {
 public:
  void AddFilePath(const std::u16string& path) override { paths.push_back(path); }
  void RegisterFile(const sgutil::CSession&, const std::u16string& path) override {
    paths.push_back(path);
  }
  std::vector<std::u16string> paths;
};

// Collects what the module's two enumeration exports report, in the order of the calls. The
// expectations inside do not stop the test, so the lists are still filled when one of them fails;
// returning true asks for the next item.
class CCountingCallbacks : public sgdas::IEnumerateRedirectorCreatorCallback,
                           public sgdas::IEnumerateRedirectorAssociationCallback {
 public:
  bool AddCreator(const CRedirector::CCreatorInfo& info,
                  const sgutil::TMngPointer<sgdas::IStreamBufferCreator>& creator,
                  bool skipExisting) override {
    EXPECT_TRUE(skipExisting);
    EXPECT_NE(creator.Get(), nullptr);
    creators.push_back(Utf8(info.GetCreatorName()));
    return true;
  }
  bool AddAssociation(const std::u16string& key, const CRedirector::CCreatorInfo& info,
                      bool skipExisting) override {
    EXPECT_TRUE(skipExisting);
    associations.push_back(Utf8(key) + " -> " + Utf8(info.GetCreatorName()));
    return true;
  }
  std::vector<std::string> creators;
  std::vector<std::string> associations;
};

// The exports are found by name and cast to their function types. The cast is not checked, so a
// changed signature must be changed in the module and in these types together. The creators are
// listed before the associations.
void Enumerate(sgutil::CDynamicModuleLoader& module, CCountingCallbacks& callbacks) {
  reinterpret_cast<sgdas::FEnumerateRedirectorCreators>(
      module.GetProcedure(u"EnumerateRedirectorCreators"))(TestSession(), &callbacks);
  reinterpret_cast<sgdas::FEnumerateRedirectorAssociations>(
      module.GetProcedure(u"EnumerateRedirectorAssociations"))(TestSession(), &callbacks);
}

// A unit with one session whose DAS keys the test gives.
class FenkdasUnit : public testing::Test {
 protected:
  void WriteKeys(const std::vector<SDASKey>& keys) {
    // The written session carries the test session's ID, which links the keys to the session that
    // the creators are given.
    fenkunit::SSession session(TestSession()->GetID());
    session.dasKeys = keys;
    unit.WriteSession(1, session);
  }
  // Also called for a folder that is already there, just to get its path again in the form that a
  // key's value takes.
  std::u16string Folder(const char* relative) {
    return unit.MakeFolder(platform::FromUtf8(relative));
  }
  std::u16string File(const char* relative, const std::string& bytes) {
    return unit.WriteFile(platform::FromUtf8(relative), bytes);
  }
  // The files of the sandbox's temporary folder.
  std::vector<std::string> TemporaryFiles() { return unit.GetTempFileNames(); }

  // A new fixture object is made for each test, so the files and keys of one test do not come from
  // another test's unit member.
  fenkunit::CFENKUnit unit;
};

TEST(FenkdasModule, IsADataAccessModuleOfTheVersionThatAcceptsThePlatform) {
  sgutil::CDynamicModuleLoader module(u"fenkdas");
  int32_t major = 0;
  int32_t minor = 0;
  reinterpret_cast<sgutil::FGetModuleVersion>(module.GetProcedure(u"GetDASVersion"))(&major,
                                                                                     &minor);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 3);
  const auto isCompatible = reinterpret_cast<sgutil::FIsSystemCompatible>(
      module.GetProcedure(sgutil::kIsSystemCompatibleExport));
  // The two calls lie on either side of the boundary: 2.4 is accepted and 2.3 is refused.
  EXPECT_NE(isCompatible(2, 4), 0);
  EXPECT_EQ(isCompatible(2, 3), 0);
}

TEST_F(FenkdasUnit, HandsOverSixCreatorsAndTheSessionsKeys) {
  sgutil::CDynamicModuleLoader module(u"fenkdas");
  CCountingCallbacks withoutKeys;
  // Enumerated before this test writes keys: the six creators come from the module itself, in a
  // fixed order, while the associations depend on the session's keys.
  Enumerate(module, withoutKeys);
  EXPECT_THAT(withoutKeys.creators,
              ElementsAre("FENKFileCreator (Single)", "FENKFileCreator (Merge)",
                          "FENKFileCreator (Backup)", "FENKCompoundFileCreator (Single)",
                          "FENKCompoundFileCreator (Merge)", "FENKCompoundFileCreator (Backup)"));
  EXPECT_THAT(withoutKeys.associations, IsEmpty());

  // The fields are the key's name, its creator and its value. The test creates none of these
  // paths, so an association must be reported without the location being there.
  WriteKeys({{u"SYSTEM_TEXT", u"FENKFileCreator (Merge)", u"C:\\unit\\system"},
             {u"FONT_DAC", u"FENKCompoundFileCreator (Single)", u"C:\\unit\\fonts.dac"},
             {u"NOCREATOR", u"", u"C:\\unit"}});
  CCountingCallbacks withKeys;
  Enumerate(module, withKeys);
  // The order of the keys is left open. A key with an empty creator is reported too, which leaves
  // nothing after the arrow.
  EXPECT_THAT(
      withKeys.associations,
      UnorderedElementsAre("SYSTEM_TEXT -> FENKFileCreator (Merge)",
                           "FONT_DAC -> FENKCompoundFileCreator (Single)", "NOCREATOR -> "));
}

TEST_F(FenkdasUnit, AMergeKeyServesAFileFoundOnlyInItsAlternateThroughTheRedirector) {
  File("system/SCRIPTS", "scripts");
  File("system2/LANGUAGES.XML", "<languages/>");
  // The alternate is found by its name, the key's own with 2 added. It names no creator, since the
  // merge creator of SYSTEM_TEXT is the one that reads it.
  WriteKeys({{u"SYSTEM_TEXT", u"FENKFileCreator (Merge)", Folder("system")},
             {u"SYSTEM_TEXT2", u"", Folder("system2")}});
  // Stops the test on failure, because the rest works through the redirector that this call sets
  // up.
  ASSERT_TRUE(sgdas::InitializeDataAccessServices(u"", TestSession()));
  CRedirector* redirector = sgdas::GetRedirector(TestSession());
  // The folder system lacks this file, so the walk must go on to system2; SCRIPTS further down is
  // found in the key's own folder.
  EXPECT_TRUE(redirector->Exists(u"SYSTEM_TEXT", u"LANGUAGES.XML"));
  EXPECT_EQ(ReadAll(*redirector->CreateStreamBuffer(u"SYSTEM_TEXT", u"LANGUAGES.XML", kOpenRead)),
            "<languages/>");
  EXPECT_EQ(ReadAll(*redirector->CreateStreamBuffer(u"SYSTEM_TEXT", u"SCRIPTS", kOpenRead)),
            "scripts");
  CPaths registrar;
  redirector->RegisterCriticalFile(u"SYSTEM_TEXT", u"LANGUAGES.XML", registrar);
  // The registered path must be the one in the alternate that holds the file, not one built from
  // the key's own folder.
  EXPECT_THAT(registrar.paths, ElementsAre(Folder("system2") + u"\\LANGUAGES.XML"));
  // Comes last, after the final use of the redirector pointer.
  EXPECT_TRUE(sgdas::ReleaseDataAccessServices(TestSession()));
}

TEST_F(FenkdasUnit, ModesDecideWhichAlternateFolderServesAFile) {
  // The key's own folder is missing; the first alternate holds a.txt, the
  // second b.txt; the third alternate key is missing, so the fourth (with
  // c.txt) is never reached.
  File("alt2/a.txt", "a2");
  File("alt3/b.txt", "b3");
  File("alt5/c.txt", "c5");
  // Named but not created, so the key has a value that fails the folder test.
  const std::u16string missing = unit.GetUnitFolder() + u"\\missing";
  WriteKeys({{u"DATA", u"", missing},
             {u"DATA2", u"", Folder("alt2")},
             {u"DATA3", u"", Folder("alt3")},
             {u"DATA5", u"", Folder("alt5")}});
  const std::u16string alt2 = Folder("alt2");
  struct SCase {
    int32_t mode;
    const char* file;
    std::string served;  // the bytes, or the failure's message
  };
  // In single mode the missing folder ends the search. In backup mode alt2, the first usable
  // alternate, stands for the whole key, so b.txt is reported missing there although alt3 holds
  // it. Merge mode asks alt2 and then alt3, and so finds b.txt; for c.txt it ends without a
  // location and gets the root path message.
  const std::vector<SCase> cases = {
      // The key's own folder is named, with why it cannot serve.
      {kSingle, "a.txt",
       "DATA: Root path for stream buffer is unavailable. (" + platform::ToNativePath(missing) +
           " is missing)"},
      {kBackup, "a.txt", "a2"},
      {kBackup, "b.txt", platform::ToNativePath(alt2 + u"\\b.txt") + " is missing."},
      {kMerge, "a.txt", "a2"},
      {kMerge, "b.txt", "b3"},
      {kMerge, "c.txt", "DATA: Root path for stream buffer is unavailable."},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.file);
    CFENKProfileFileStreamBufferCreator creator(*TestSession(), c.mode);
    const std::u16string path = platform::FromUtf8(c.file);
    // The files hold two characters each, such as a2, so an expected text of length 2 means file
    // content and a longer one means a message.
    const bool served = c.served.size() == 2;
    EXPECT_EQ(creator.Exists(u"DATA", path), served);
    if (served) {
      EXPECT_EQ(ReadAll(*creator.CreateStreamBuffer(u"DATA", path, kOpenRead)), c.served);
    } else {
      // Only a part is compared, since the message may go on: for c.txt in merge mode, the missing
      // own folder and its reason follow.
      EXPECT_THAT(MessageOf<sgdas::CStreamBufferCreatorBufferNotAvailableException>(
                      [&] { creator.CreateStreamBuffer(u"DATA", path, kOpenRead); }),
                  HasSubstr(c.served));
    }
  }
  std::u16string location;
  // Single mode has no fallback for the missing folder, while backup mode answers with alt2, the
  // first alternate that exists.
  EXPECT_FALSE(
      CFENKProfileFileStreamBufferCreator(*TestSession(), kSingle).GetLocation(u"DATA", location));
  EXPECT_TRUE(
      CFENKProfileFileStreamBufferCreator(*TestSession(), kBackup).GetLocation(u"DATA", location));
  EXPECT_EQ(location, alt2);
}

TEST_F(FenkdasUnit, FolderKeysExpandMacrosAndRelatePathsIgnoringCase) {
  File("system/Sub/x.dat", "x");
  ::setenv("FENKDAS_TEST_UNIT", platform::ToUtf8(unit.GetUnitFolder()).c_str(), 1);
  // The value is written with the macro unexpanded, so the file below is found only if reading the
  // key expands it. The variable must be set before the creator is used.
  WriteKeys({{u"SYSTEM", u"", u"%FENKDAS_TEST_UNIT%\\system"}});
  CFENKProfileFileStreamBufferCreator creator(*TestSession(), kSingle);
  EXPECT_TRUE(creator.Exists(u"SYSTEM", u"Sub\\x.dat"));
  const std::u16string folder = Folder("system");

  std::u16string key;
  std::u16string relative;
  std::u16string upper = folder;
  // Shifts the ASCII letters alone, for example a (97) to A (65); other characters stay as they
  // are.
  for (char16_t& c : upper) c = (c >= u'a' && c <= u'z') ? c - 32 : c;
  // The folder part now differs from the key's value in case only. The rest must come back as
  // Sub\x.dat with its case kept, which shows that it is cut from the path as given.
  creator.MakeRelativePath(u"SYSTEM", upper + u"\\Sub\\x.dat", key, relative);
  EXPECT_EQ(key, u"SYSTEM");
  EXPECT_EQ(relative, u"Sub\\x.dat");
  // The same two strings are passed again, so both must be overwritten and not keep the results of
  // the first call.
  creator.MakeRelativePath(u"SYSTEM", u"C:\\elsewhere\\x.dat", key, relative);
  EXPECT_EQ(key, u"FILE_SYSTEM");
  EXPECT_EQ(relative, u"C:\\elsewhere\\x.dat");
  ::unsetenv("FENKDAS_TEST_UNIT");
}

TEST_F(FenkdasUnit, FolderEnumerationListsSubFoldersAndMergesAlternates) {
  // The sub-folder themes exists in the alternate alone, which is what separates the two modes
  // further down.
  File("views/a.view", "");
  File("views/group/b.view", "");
  File("alt/themes/t.theme", "");
  WriteKeys({{u"RESEARCH", u"", Folder("views")}, {u"RESEARCH2", u"", Folder("alt")}});
  CNames all;
  CFENKProfileFileStreamBufferCreator(*TestSession(), kSingle)
      .EnumerateSubKeyNames(u"RESEARCH", u"", all);
  // The file in the sub-folder is given relative to the starting folder, with a backslash between
  // the parts.
  EXPECT_THAT(all.names, ElementsAre("a.view", "group\\b.view"));
  EXPECT_EQ(all.finished, 1);

  // Refuses further names after the first, so the walk must stop before it reaches group\b.view.
  CNames first(1);
  CFENKProfileFileStreamBufferCreator(*TestSession(), kSingle)
      .EnumerateSubKeyNames(u"RESEARCH", u"", first);
  EXPECT_THAT(first.names, ElementsAre("a.view"));

  // The folder views exists but has no themes in it. Single mode therefore lists nothing, while
  // merge mode goes on to alt\themes and gives the name relative to that sub-folder. Both must
  // still report one ending.
  for (int32_t mode : {kSingle, kMerge}) {
    CNames themes;
    CFENKProfileFileStreamBufferCreator(*TestSession(), mode)
        .EnumerateSubKeyNames(u"RESEARCH", u"themes", themes);
    EXPECT_EQ(themes.names,
              mode == kMerge ? std::vector<std::string>{"t.theme"} : std::vector<std::string>{});
    EXPECT_EQ(themes.finished, 1);
  }
}

TEST_F(FenkdasUnit, FolderStoresAndFileStorages) {
  File("alt/taken.txt", "old");
  // The key's folder lies below a file, so nothing can be stored there.
  const std::u16string blocked = File("blocked", "a file") + u"\\below";
  WriteKeys({{u"PERSONAL", u"", Folder("personal")},
             {u"BLOCKED", u"", blocked},
             {u"BLOCKED2", u"", Folder("alt")}});
  sgutil::CMemStreamBuffer source;
  // The same source serves each store below, so a store must copy it whole, whatever the earlier
  // ones have read.
  source.WriteBytes("new bytes", 9);

  CFENKProfileFileStreamBufferCreator single(*TestSession(), kSingle);
  // The folder notes does not exist yet and must be made by the store.
  EXPECT_TRUE(single.StoreStream(source, u"PERSONAL", u"notes\\n.txt"));
  EXPECT_EQ(ReadAll(*single.CreateStreamBuffer(u"PERSONAL", u"notes\\n.txt", kOpenRead)),
            "new bytes");
  // Single mode has no second folder to try, although BLOCKED2 is there.
  EXPECT_FALSE(single.StoreStream(source, u"BLOCKED", u"taken.txt"));
  // A key that was not written has no value, so the store gives up before it touches a file.
  EXPECT_FALSE(single.StoreStream(source, u"UNKNOWN", u"x.txt"));
  CFENKProfileFileStreamBufferCreator merge(*TestSession(), kMerge);
  // The own folder fails because a file is in its place; the store then goes to the alternate and
  // replaces the old content of taken.txt.
  EXPECT_TRUE(merge.StoreStream(source, u"BLOCKED", u"taken.txt"));
  EXPECT_EQ(ReadAll(*merge.CreateStreamBuffer(u"BLOCKED", u"taken.txt", kOpenRead)), "new bytes");

  const sgutil::TMngPointer<sgdas::IFileStorage> storage =
      single.GetFileStorage(u"PERSONAL", u"notes\\n.txt", true);
  EXPECT_EQ(storage->GetPath(), Folder("personal") + u"\\notes\\n.txt");
  // The title is the last part of the path, without the sub-folder.
  EXPECT_EQ(storage->GetTitle(), u"n.txt");
  EXPECT_TRUE(storage->IsPersistable());
  EXPECT_TRUE(single.IsWritable(u"PERSONAL", u"notes\\n.txt"));
  // A missing file is not writable even though a store could create it there.
  EXPECT_FALSE(single.IsWritable(u"PERSONAL", u"missing.txt"));
  EXPECT_THROW(single.GetFileStorage(u"PERSONAL", u"missing.txt", false),
               sgdas::CFileStorageNotAvailableException);

  // Leaves the file readable, so that it is still found and the only reason to refuse it is that
  // it cannot be written.
  std::filesystem::permissions(platform::ToNativePath(storage->GetPath()),
                               std::filesystem::perms::owner_read);
  if (!single.IsWritable(u"PERSONAL", u"notes\\n.txt")) {  // root may write anything
    EXPECT_THROW(single.GetFileStorage(u"PERSONAL", u"notes\\n.txt", true),
                 sgdas::CFileStorageNotPersistableException);
  }
}

class FenkdasCompound : public FenkdasUnit {
 protected:
  // Entry names begin with the key: the path a.ttf under FONT_DAC is stored as FONT_DAC\a.ttf.
  std::u16string Compound(const char* relative,
                          const std::vector<testsupport::CCompoundEntry>& entries) {
    return File(relative, testsupport::WriteCompoundFile(entries, 7).bytes);
  }
};

TEST_F(FenkdasCompound, EntriesAreServedFromTheFileTheModeChooses) {
  const std::u16string main = Compound("main.dac", {{"FONT_DAC\\a.ttf", "font a"}});
  // The alternate's entry carries the prefix of the main key, FONT_DAC and not FONT_DAC2, because
  // a lookup keeps the key it was asked for whichever file it searches.
  const std::u16string second = Compound("second.dac", {{"FONT_DAC\\b.ttf", "font b"}});
  WriteKeys({{u"FONT_DAC", u"", main}, {u"FONT_DAC2", u"", second}});
  struct SCase {
    int32_t mode;
    const char* entry;
    std::string served;
  };
  // For b.ttf, backup mode fails like single mode: main.dac is usable and so serves the whole key,
  // and second.dac is not asked. Merge mode looks in both files.
  const std::vector<SCase> cases = {
      {kSingle, "a.ttf", "font a"},
      {kSingle, "b.ttf", "FONT_DAC\\b.ttf was not found in the compound file."},
      {kBackup, "b.ttf", "FONT_DAC\\b.ttf was not found in the compound file."},
      {kMerge, "b.ttf", "font b"},
      {kMerge, "c.ttf", "FONT_DAC\\c.ttf was not found in the compound file."},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.entry);
    CFENKProfileCompoundFileStreamBufferCreator creator(*TestSession(), c.mode);
    const std::u16string path = platform::FromUtf8(c.entry);
    // The comparison heeds case: the contents start with font in small letters, the messages with
    // FONT_DAC.
    const bool served = c.served.starts_with("font");
    EXPECT_EQ(creator.Exists(u"FONT_DAC", path), served);
    // Runs each case with bit 0x80 set and cleared, 929 and 801; content and messages must be the
    // same for both.
    for (uint32_t flags : {kOpenRead, kOpenRead & ~0x80u}) {
      if (served) {
        EXPECT_EQ(ReadAll(*creator.CreateStreamBuffer(u"FONT_DAC", path, flags)), c.served);
      } else {
        EXPECT_EQ(MessageOf<sgdas::CStreamBufferCreatorBufferNotAvailableException>(
                      [&] { creator.CreateStreamBuffer(u"FONT_DAC", path, flags); }),
                  c.served + "\r\n");
      }
    }
  }
  CPaths critical;
  EXPECT_TRUE(CFENKProfileCompoundFileStreamBufferCreator(*TestSession(), kSingle)
                  .GetCriticalFile(u"FONT_DAC", u"a.ttf", critical));
  // An entry has no path of its own, so the critical file is the compound file that holds it.
  EXPECT_THAT(critical.paths, ElementsAre(main));
}

TEST_F(FenkdasCompound, AKeyWithoutAFileAndADamagedFile) {
  const std::u16string damaged = File("damaged.dac", "CMPF but nothing after");
  // NOFILE names a file that is not created, while DAMAGED names one that is there but has no
  // valid content after its first bytes. The two must fail with different messages.
  WriteKeys({{u"NOFILE", u"", unit.GetUnitFolder() + u"\\none.dac"}, {u"DAMAGED", u"", damaged}});
  CFENKProfileCompoundFileStreamBufferCreator creator(*TestSession(), kSingle);
  EXPECT_EQ(MessageOf<sgdas::CStreamBufferCreatorBufferNotAvailableException>(
                [&] { creator.CreateStreamBuffer(u"NOFILE", u"x", kOpenRead); }),
            "NOFILE: Path for compound file is unavailable.\r\n");
  // The query answers false for the damaged file, where opening an entry in it throws.
  EXPECT_FALSE(creator.Exists(u"DAMAGED", u"x"));
  EXPECT_THAT(MessageOf<sgdas::CStreamBufferCreatorBufferNotAvailableException>(
                  [&] { creator.CreateStreamBuffer(u"DAMAGED", u"x", kOpenRead); }),
              HasSubstr("Compound file"));
  CNames names;
  creator.EnumerateSubKeyNames(u"DAMAGED", u"", names);
  EXPECT_THAT(names.names, IsEmpty());
  // The end must be reported even though the file could not be listed.
  EXPECT_EQ(names.finished, 1);
  CPaths critical;
  EXPECT_FALSE(creator.GetCriticalFile(u"NOFILE", u"x", critical));
}

TEST_F(FenkdasCompound, EnumerationGivesTheRestOfMatchingEntryNames) {
  // One entry has the key in small letters and one belongs to another key, to test that the prefix
  // is matched without regard to case and that foreign entries are left out.
  const std::u16string main = Compound(
      "main.dac", {{"VIEWS\\a", ""}, {"views\\b", ""}, {"VIEWS\\sub\\c", ""}, {"OTHER\\d", ""}});
  const std::u16string second = Compound("second.dac", {{"VIEWS\\themes\\t", ""}});
  WriteKeys({{u"VIEWS", u"", main}, {u"VIEWS2", u"", second}});
  CNames all;
  CFENKProfileCompoundFileStreamBufferCreator(*TestSession(), kSingle)
      .EnumerateSubKeyNames(u"VIEWS", u"", all);
  // What is left after the prefix is reported, so VIEWS\sub\c gives sub\c.
  EXPECT_THAT(all.names, UnorderedElementsAre("a", "b", "sub\\c"));
  EXPECT_EQ(all.finished, 1);
  // No entry of main.dac begins with VIEWS\themes, so single mode lists nothing; merge mode goes
  // on to second.dac, where VIEWS\themes\t gives t.
  for (int32_t mode : {kSingle, kMerge}) {
    CNames themes;
    CFENKProfileCompoundFileStreamBufferCreator(*TestSession(), mode)
        .EnumerateSubKeyNames(u"VIEWS", u"themes", themes);
    EXPECT_EQ(themes.names,
              mode == kMerge ? std::vector<std::string>{"t"} : std::vector<std::string>{});
  }
}

TEST_F(FenkdasCompound, AnEntrysFileStorageIsATemporaryCopy) {
  const std::u16string main = Compound("main.dac", {{"MEDIA\\clip.wav", "RIFF...."}});
  WriteKeys({{u"MEDIA", u"", main}});
  CFENKProfileCompoundFileStreamBufferCreator creator(*TestSession(), kSingle);
  // An entry's storage cannot be written back, so the request for a persistable one must be
  // refused, and the next check requires that no temporary copy stays behind.
  EXPECT_THROW(creator.GetFileStorage(u"MEDIA", u"clip.wav", true),
               sgdas::CFileStorageNotPersistableException);
  EXPECT_THAT(TemporaryFiles(), IsEmpty());
  {
    // Held in a block of its own, so that the storage is gone before the temporary folder is
    // checked again.
    const sgutil::TMngPointer<sgdas::IFileStorage> storage =
        creator.GetFileStorage(u"MEDIA", u"clip.wav", false);
    EXPECT_EQ(storage->GetTitle(), u"clip.wav");
    EXPECT_FALSE(storage->IsPersistable());
    EXPECT_FALSE(storage->IsWritable());
    // Declared after the storage and therefore destroyed before it: the stream closes the copy
    // before the storage deletes it.
    std::ifstream copy(platform::ToNativePath(storage->GetPath()), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "RIFF....");
    EXPECT_EQ(TemporaryFiles().size(), 1u);
  }
  EXPECT_THAT(TemporaryFiles(), IsEmpty());
  // A missing entry must not leave a temporary file behind either.
  EXPECT_THROW(creator.GetFileStorage(u"MEDIA", u"missing.wav", false),
               sgdas::CFileStorageNotAvailableException);
  EXPECT_THAT(TemporaryFiles(), IsEmpty());

  std::u16string key;
  std::u16string relative;
  // The compound file's own path is not an entry of the key, so it stays a plain file-system path.
  creator.MakeRelativePath(u"MEDIA", main, key, relative);
  EXPECT_EQ(key, u"FILE_SYSTEM");
  EXPECT_EQ(relative, main);
  sgutil::CMemStreamBuffer source;
  // Refused even though the key and the entry exist: compound entries are read and not written.
  EXPECT_FALSE(creator.StoreStream(source, u"MEDIA", u"clip.wav"));
  EXPECT_FALSE(creator.IsWritable(u"MEDIA", u"clip.wav"));
}

}  // namespace
