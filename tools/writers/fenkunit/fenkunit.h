#pragma once
// CFENKUnit: a FENK unit for the tests of the FENK layer, written into a
// sandbox folder of its own: the unit's data folders and files, and the
// registry of both compartments with the sessions an installer would write
// (machine) or the system would have copied (user).
//
// While a unit lives, the process's registry store, temporary folder and
// the user's data folders point into the sandbox (SG_REGISTRY_USER_DIR,
// SG_REGISTRY_MACHINE_DIR, TMPDIR, XDG_DATA_HOME, XDG_STATE_HOME); the
// destructor puts the variables back and removes the sandbox. Child
// processes started meanwhile inherit them. One unit at a time; the writer
// is used by one thread.
//
// Paths handed out and stored in the registry are in Windows form, as the
// system keeps them (backslashes; they resolve to the sandbox).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fenkunit {

// A DAS key of a session: a location and the stream-buffer creator that
// serves it. An empty creator or value is not written.
struct SDASKey {
  std::u16string name;
  std::u16string creator;
  std::u16string value;
};

// A font or table key of a session. An empty supplier or value is not
// written.
struct SResourceKey {
  std::u16string name;
  std::u16string supplier;
  std::u16string value;
};

// One session key under "Configurations".
struct SSession {
  explicit SSession(std::u16string sessionName,
                    std::optional<std::u16string> sessionModificationId = std::nullopt)
      : name(std::move(sessionName)), modificationId(std::move(sessionModificationId)) {}

  std::u16string name;
  // The unnamed value; written even when empty.
  std::optional<std::u16string> modificationId;
  // Named values: plug-in location name and path list.
  std::vector<std::pair<std::u16string, std::u16string>> locations;
  // "DAS Keys"; absent: no such key.
  std::optional<std::vector<SDASKey>> dasKeys;
  // "Resource Keys" with "Font Keys" and "Table Keys"; "Resource Keys" is
  // written when resourceKeys is set or either list is present.
  bool resourceKeys = false;
  std::optional<std::vector<SResourceKey>> fontKeys;
  std::optional<std::vector<SResourceKey>> tableKeys;
};

// Writes the session key into the registry compartment (0 machine, 1 user)
// of the process, replacing one of that name; the same layout as
// CFENKUnit::WriteSession, for writers that install a unit for real.
void WriteSessionKey(int compartment, const SSession& session);
// "AutoLoad" of the compartment's "Configurations".
void WriteAutoLoad(int compartment, const std::u16string& sessionName);

class CFENKUnit {
 public:
  CFENKUnit();
  ~CFENKUnit();
  CFENKUnit(const CFENKUnit&) = delete;
  CFENKUnit& operator=(const CFENKUnit&) = delete;

  // The sandbox folder (native path).
  const std::filesystem::path& GetRoot() const { return m_root; }
  // The unit's own folder, which a session's "UNIT" DAS key names.
  std::u16string GetUnitFolder() const;
  // The sandbox's temporary folder (TMPDIR) and the user's application-data
  // folder (XDG_DATA_HOME), neither with a trailing backslash.
  std::u16string GetTempFolder() const;
  std::u16string GetApplicationDataFolder() const;
  // The names of the files in the temporary folder, in no order.
  std::vector<std::string> GetTempFileNames() const;

  // A folder below the unit's folder (relative, backslashes or slashes),
  // made with its parents when missing.
  std::u16string MakeFolder(const std::u16string& relative) const;
  // Writes a file below the unit's folder, making its folder; returns its
  // path.
  std::u16string WriteFile(const std::u16string& relative, const std::string& bytes) const;

  // A FENK system file: "SYSTEM_TEXT\<name>" below the unit's folder.
  std::u16string WriteSystemFile(const std::u16string& name, const std::string& bytes) const;
  // A file of a language: "LANGUAGE\<symbol>\<name>".
  std::u16string WriteLanguageFile(const std::u16string& symbol, const std::u16string& name,
                                   const std::string& bytes) const;
  // A file held in memory instead of on the disk, below the unit's folder
  // as WriteFile takes it: while it is held, the unit's data access
  // (fenkunit/unitdataaccess.h) opens these bytes under that name, whether
  // or not the disk has the file, so that a fuzz target feeds a file without
  // writing it. Names compare ignoring ASCII case and the kind of slash.
  void HoldInMemory(const std::u16string& relative, std::string bytes);
  // The same with bytes shared with the caller, who must not change them.
  void HoldInMemory(const std::u16string& relative, std::shared_ptr<const std::string> bytes);
  void ReleaseFromMemory(const std::u16string& relative);
  // The bytes held under the name, or null.
  const std::string* FindInMemory(const std::u16string& relative) const;
  // The same bytes shared, or null: they stay alive for the holder even
  // after the name is released or held again with other bytes, so that a
  // stream opened over them needs no copy of its own.
  std::shared_ptr<const std::string> ShareInMemory(const std::u16string& relative) const;

  // The standard system files of fenkunit/systemfiles.h: "SCRIPTS" (43
  // entries), "SCRIPT", "LANGUAGES.XML", the Latin "CHAR_DEF.INE" of
  // ENG and DEU, an empty font database "FONTINFO\FENKFONT.DAT", and the
  // parse tables of fenkunit/keywordfiles.h, "FENKPARSEKEYS",
  // "FENKPARSEVALUES", "FENKPARSEOPTIONS", "UREPARSEKEYS" and
  // "UREPARSEVALUES".
  void WriteStandardSystemFiles() const;
  // The standard Bible files of fenkunit/biblefiles.h: "CONSTANTS\EBIBLE"
  // and the English book names (all three files), clues, verse punctuation
  // and prefaces in "LANGUAGE\ENG".
  void WriteStandardBibleFiles() const;

  // Writes the session key into the compartment (0 machine, 1 user),
  // replacing one of that name.
  void WriteSession(int compartment, const SSession& session) const;
  // "AutoLoad" of the compartment's "Configurations".
  void SetAutoLoad(int compartment, const std::u16string& sessionName) const;
  // A pending deletion in the machine's "DeleteSessions".
  void RequestSessionDeletion(const std::u16string& sessionName,
                              const std::u16string& modificationId) const;
  // A value of the machine's "Settings\Login to FENK User".
  void AssignFENKUser(const std::u16string& windowsUser, const std::u16string& fenkUser) const;

  // The key and everything below it as text, one line per key (its path
  // from the compartment's root) and one per value, in the registry's order
  // (strings quoted, numbers in decimal); empty when the key is missing. For
  // comparing states and for failure messages.
  static std::string DumpRegistry(int compartment,
                                  const std::u16string& keyPath = u"Software\\Sorrelgate");
  // The path of the session key of that name under "Configurations".
  static std::u16string SessionKeyPath(const std::u16string& name);

 private:
  struct SSavedVariable {
    const char* name;
    std::optional<std::string> value;
  };
  void SetVariable(const char* name, const std::filesystem::path& value);

  std::filesystem::path m_root;
  std::vector<SSavedVariable> m_saved;
  std::map<std::u16string, std::shared_ptr<const std::string>> m_inMemory;  // by MemoryName
};

}  // namespace fenkunit
