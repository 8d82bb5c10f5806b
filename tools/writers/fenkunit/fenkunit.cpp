/*
 * Gives a test a private FENK installation: a temporary folder tree, with environment variables
 * pointed at it for as long as the object lives. Files are written below the tree's "unit" folder
 * or held in memory under a normalised name, while sessions and settings go to registry keys. The
 * constructor must have run before registry code reads the variables, and the destructor puts the
 * old values back and deletes the tree. The session and auto-load writers are also free functions,
 * to which the members merely forward.
 */
#include "fenkunit/fenkunit.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "fenkunit/biblefiles.h"
#include "fenkunit/fontdatabasewriter.h"
#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"
#include "platform/files/filesystem.h"
#include "platform/system/registry.h"
#include "platform/system/utf.h"
#include "sgutil/registry/registry.h"

namespace fenkunit {

namespace {

// The registry layout is spelt out here rather than taken from the code
// under test, so that a wrong name there shows.
constexpr char16_t kConfigurationsKey[] =
    u"Software\\Sorrelgate\\FENK\\System\\2.4\\Configurations";
// Holds one value per session to delete, named after the session, with a modification ID as its
// data.
constexpr char16_t kDeleteSessionsKey[] =
    u"Software\\Sorrelgate\\FENK\\System\\2.4\\DeleteSessions";
// Holds one value per Windows user, named after the user, with the FENK user as its data.
constexpr char16_t kLoginUserKey[] =
    u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Login to FENK User";

constexpr int kWriteFlags =
    sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate;

std::u16string Join(const std::u16string& first, const std::u16string& second) {
  return first + u'\\' + second;
}

void SetString(int compartment, const std::u16string& keyPath, const std::u16string& name,
               const std::u16string& value) {
  sgutil::CRegistry(compartment, keyPath, kWriteFlags).SetStringValue(name, value);
}

// One sub-key per entry with its owner ("Creator" or "Supplier") and
// "Value"; a key without either is still made.
template <class Entry, class Owner>
void WriteKeyList(int compartment, const std::u16string& listPath,
                  const std::vector<Entry>& entries, const char16_t* ownerName, Owner owner) {
  sgutil::CRegistry list(compartment, listPath, kWriteFlags);
  // Opening the list key explicitly makes it exist even when there are no entries, so a list that
  // is given but empty differs from one that is not given.
  list.EnsureOpen();
  for (const Entry& entry : entries) {
    const std::u16string path = Join(listPath, entry.name);
    sgutil::CRegistry key(compartment, path, kWriteFlags);
    key.EnsureOpen();
    if (!(entry.*owner).empty()) key.SetStringValue(ownerName, entry.*owner);
    if (!entry.value.empty()) key.SetStringValue(u"Value", entry.value);
  }
}

std::string Quoted(const std::u16string& text) { return '"' + platform::ToUtf8(text) + '"'; }

// Writes a key's values before descending into its sub-keys. Each key line carries the full path,
// so depth needs no indentation. A string value x named Value shows as "Value" = "x", while a
// number is written in decimal without quotes.
void DumpKey(int compartment, const std::u16string& path, std::string& out) {
  sgutil::CRegistry key(compartment, path, sgutil::kRegistryRead);
  out += "key " + Quoted(path) + '\n';
  const uint32_t values = key.GetNumberOfValues();
  for (uint32_t index = 0; index < values; ++index) {
    const std::u16string name = key.GetValueNameAtPosition(static_cast<int>(index));
    std::u16string text;
    uint32_t number = 0;
    // Tried as a string first, then as a number; a value that is neither is listed by name only,
    // so that it still shows in the dump.
    if (key.GetStringValue(name, text)) {
      out += "  " + Quoted(name) + " = " + Quoted(text) + '\n';
    } else if (key.GetNumberValue(name, number)) {
      out += "  " + Quoted(name) + " = " + std::to_string(number) + '\n';
    } else {
      out += "  " + Quoted(name) + " (other type)\n";
    }
  }
  const uint32_t subKeys = key.GetNumberOfSubKeys();
  for (uint32_t index = 0; index < subKeys; ++index) {
    DumpKey(compartment, Join(path, key.GetSubKeyAtPosition(static_cast<int>(index))), out);
  }
}

}  // namespace

CFENKUnit::CFENKUnit() {
  // The system's temporary folder is looked up before TMPDIR is redirected below, so the tree
  // lands in the folder that was in force outside.
  std::string pattern = (std::filesystem::temp_directory_path() / "fenkunit-XXXXXX").string();
  // mkdtemp replaces the X's in the buffer itself, so the string holds the real folder name
  // afterwards. A failure here throws before any variable has been changed, so there is nothing to
  // restore.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_root = pattern;
  for (const char* folder : {"unit", "tmp", "data", "state", "registry/user", "registry/machine"}) {
    std::filesystem::create_directories(m_root / folder);
  }
  SetVariable(platform::kRegistryUserDirVariable, m_root / "registry/user");
  SetVariable(platform::kRegistryMachineDirVariable, m_root / "registry/machine");
  SetVariable("TMPDIR", m_root / "tmp");
  SetVariable("XDG_DATA_HOME", m_root / "data");
  SetVariable("XDG_STATE_HOME", m_root / "state");
}

CFENKUnit::~CFENKUnit() {
  // Undone in reverse, so that a variable set twice ends with its first value: saved as a and then
  // b, it goes back to b and finally to a. A variable that did not exist before is removed rather
  // than set to an empty string.
  for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
    if (saved->value) {
      setenv(saved->name, saved->value->c_str(), 1);
    } else {
      unsetenv(saved->name);
    }
  }
  // The error code keeps a failed deletion from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_root, ignored);
}

// The name is stored as a pointer, so it must live at least as long as the unit, as a literal
// does.
void CFENKUnit::SetVariable(const char* name, const std::filesystem::path& value) {
  const char* old = getenv(name);
  // The old value is copied before setenv, which may invalidate the pointer from getenv.
  m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
  setenv(name, value.c_str(), 1);
}

std::u16string CFENKUnit::GetUnitFolder() const {
  return platform::FromNativePath((m_root / "unit").string());
}

std::u16string CFENKUnit::GetTempFolder() const {
  return platform::FromNativePath((m_root / "tmp").string());
}

// Lists only the top level, in whatever order the directory yields, so callers should not depend
// on the order. A deleted folder gives an empty list.
std::vector<std::string> CFENKUnit::GetTempFileNames() const {
  std::vector<std::string> names;
  const std::filesystem::path folder = m_root / "tmp";
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::u16string CFENKUnit::GetApplicationDataFolder() const {
  return platform::FromNativePath((m_root / "data").string());
}

// Creates missing parents too and accepts a folder that already exists.
std::u16string CFENKUnit::MakeFolder(const std::u16string& relative) const {
  const std::filesystem::path folder = m_root / "unit" / platform::ToNativePath(relative);
  std::filesystem::create_directories(folder);
  return platform::FromNativePath(folder.string());
}

std::u16string CFENKUnit::WriteFile(const std::u16string& relative,
                                    const std::string& bytes) const {
  const std::filesystem::path file = m_root / "unit" / platform::ToNativePath(relative);
  // An output stream does not create folders, so the parents have to exist before it opens the
  // file.
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps the bytes as given, and truncation replaces an earlier file. The temporary
  // stream is closed at the end of this statement, so the file is complete before its path is
  // returned.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  return platform::FromNativePath(file.string());
}

namespace {

// The name under which a file is held in memory.
std::u16string MemoryName(const std::u16string& relative) {
  std::u16string name = relative;
  for (char16_t& c : name) {
    if (c == u'/') c = u'\\';
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return name;
}

}  // namespace

void CFENKUnit::HoldInMemory(const std::u16string& relative, std::string bytes) {
  HoldInMemory(relative, std::make_shared<const std::string>(std::move(bytes)));
}

// Shares the caller's bytes instead of copying them, so several units can hold one large file. A
// second call with an equivalent name replaces the first.
void CFENKUnit::HoldInMemory(const std::u16string& relative,
                             std::shared_ptr<const std::string> bytes) {
  m_inMemory[MemoryName(relative)] = std::move(bytes);
}

void CFENKUnit::ReleaseFromMemory(const std::u16string& relative) {
  m_inMemory.erase(MemoryName(relative));
}

// The pointer is borrowed: once the name is released or replaced, it lasts only while someone else
// shares the bytes. Null means that the name is not held.
const std::string* CFENKUnit::FindInMemory(const std::u16string& relative) const {
  const auto found = m_inMemory.find(MemoryName(relative));
  return found == m_inMemory.end() ? nullptr : found->second.get();
}

// Unlike FindInMemory, the result keeps the bytes alive after the unit lets go of them.
std::shared_ptr<const std::string> CFENKUnit::ShareInMemory(const std::u16string& relative) const {
  const auto found = m_inMemory.find(MemoryName(relative));
  return found == m_inMemory.end() ? nullptr : found->second;
}

std::u16string CFENKUnit::WriteSystemFile(const std::u16string& name,
                                          const std::string& bytes) const {
  return WriteFile(u"SYSTEM_TEXT\\" + name, bytes);
}

std::u16string CFENKUnit::WriteLanguageFile(const std::u16string& symbol,
                                            const std::u16string& name,
                                            const std::string& bytes) const {
  return WriteFile(u"LANGUAGE\\" + symbol + u"\\" + name, bytes);
}

void CFENKUnit::WriteStandardSystemFiles() const {
  WriteSystemFile(u"SCRIPTS", ScriptsFile(StandardScripts()));
  WriteSystemFile(u"SCRIPT", ScriptFile(StandardScriptLongNames()));
  WriteSystemFile(u"LANGUAGES.XML", LanguagesXml(StandardLanguages()));
  // English and German get the same Latin character definition, each in its own language folder.
  for (const char16_t* symbol : {u"ENG", u"DEU"}) {
    WriteLanguageFile(symbol, u"CHAR_DEF.INE", CharDefFile(LatinCharDefinition()));
  }
  WriteSystemFile(u"FENKPARSEKEYS", ParseTableFile(StandardParseKeys()));
  WriteSystemFile(u"FENKPARSEVALUES", ParseTableFile(StandardParseValues()));
  WriteSystemFile(u"FENKPARSEOPTIONS", ParseOptionsFile(StandardParseOptions()));
  WriteSystemFile(u"UREPARSEKEYS", ParseTableFile(StandardResearchParseKeys()));
  WriteSystemFile(u"UREPARSEVALUES", ParseTableFile(StandardResearchParseValues()));
  // The font database is written from an empty list, so it is present but names no fonts.
  WriteFile(u"FONTINFO\\FENKFONT.DAT", FontDatabaseFile({}));
}

// The texts exist for English only; the one file outside the language folder is the shape of the
// Bible in CONSTANTS.
void CFENKUnit::WriteStandardBibleFiles() const {
  WriteFile(u"CONSTANTS\\EBIBLE", EBibleFile(StandardBibleShape()));
  WriteLanguageFile(u"ENG", u"BIBLE_BO.OKS",
                    BookNamesFile(kBookNameSeparator, EnglishMainBookNames()));
  WriteLanguageFile(u"ENG", u"BIBLE_BO.OKSSTD",
                    BookNamesFile(kBookNameSeparator, EnglishStandardBookNames()));
  WriteLanguageFile(u"ENG", u"BIBLE_BO.OKSADD",
                    BookNamesFile(kBookNameSeparator, EnglishAdditionalBookNames()));
  WriteLanguageFile(u"ENG", u"BIBLE_CL.UES",
                    BibleCluesFile(kClueItemSeparator, EnglishBibleClues()));
  WriteLanguageFile(u"ENG", u"GV_PUNCT", TextEntriesFile(EnglishVerseFormat()));
  WriteLanguageFile(u"ENG", u"BIBLE_IN.TRO", TextEntriesFile(EnglishBookPrefaces()));
}

void CFENKUnit::WriteSession(int compartment, const SSession& session) const {
  WriteSessionKey(compartment, session);
}

void WriteSessionKey(int compartment, const SSession& session) {
  // An existing session is removed with all its sub-keys first; otherwise values and lists the new
  // session lacks would survive from the old one. The deletion goes through the parent key because
  // it takes the name of a child.
  if (sgutil::CRegistry::KeyExists(compartment, Join(kConfigurationsKey, session.name))) {
    sgutil::CRegistry(compartment, kConfigurationsKey, kWriteFlags)
        .DeleteRegistryRecursive(session.name);
  }
  const std::u16string path = Join(kConfigurationsKey, session.name);
  sgutil::CRegistry key(compartment, path, kWriteFlags);
  // Makes the session exist even when none of the optional parts below is given.
  key.EnsureOpen();
  // The modification ID is the key's unnamed value, so it cannot collide with a location, which is
  // stored under its own name in the same key.
  if (session.modificationId) key.SetStringValue(u"", *session.modificationId);
  for (const auto& [name, pathList] : session.locations) key.SetStringValue(name, pathList);
  if (session.dasKeys) {
    WriteKeyList(compartment, Join(path, u"DAS Keys"), *session.dasKeys, u"Creator",
                 &SDASKey::creator);
  }
  // The parent key is made when either list is given, and resourceKeys alone yields it without any
  // list inside.
  if (session.resourceKeys || session.fontKeys || session.tableKeys) {
    const std::u16string resourcePath = Join(path, u"Resource Keys");
    sgutil::CRegistry(compartment, resourcePath, kWriteFlags).EnsureOpen();
    if (session.fontKeys) {
      WriteKeyList(compartment, Join(resourcePath, u"Font Keys"), *session.fontKeys, u"Supplier",
                   &SResourceKey::supplier);
    }
    if (session.tableKeys) {
      WriteKeyList(compartment, Join(resourcePath, u"Table Keys"), *session.tableKeys, u"Supplier",
                   &SResourceKey::supplier);
    }
  }
}

void CFENKUnit::SetAutoLoad(int compartment, const std::u16string& sessionName) const {
  WriteAutoLoad(compartment, sessionName);
}

void WriteAutoLoad(int compartment, const std::u16string& sessionName) {
  // The value sits in the Configurations key itself, beside the sub-keys of the sessions, and a
  // later call replaces it.
  SetString(compartment, kConfigurationsKey, u"AutoLoad", sessionName);
}

// The request goes to the machine compartment, whichever compartment holds the session.
void CFENKUnit::RequestSessionDeletion(const std::u16string& sessionName,
                                       const std::u16string& modificationId) const {
  SetString(sgutil::kRegistryMachine, kDeleteSessionsKey, sessionName, modificationId);
}

void CFENKUnit::AssignFENKUser(const std::u16string& windowsUser,
                               const std::u16string& fenkUser) const {
  SetString(sgutil::kRegistryMachine, kLoginUserKey, windowsUser, fenkUser);
}

std::string CFENKUnit::DumpRegistry(int compartment, const std::u16string& keyPath) {
  std::string out;
  // Checking first makes a missing key give an empty string, which a test can tell from an
  // existing key without values, since that still writes its key line.
  if (sgutil::CRegistry::KeyExists(compartment, keyPath)) DumpKey(compartment, keyPath, out);
  return out;
}

// The path is relative to a compartment and fits DumpRegistry as it stands.
std::u16string CFENKUnit::SessionKeyPath(const std::u16string& name) {
  return Join(kConfigurationsKey, name);
}

}  // namespace fenkunit
