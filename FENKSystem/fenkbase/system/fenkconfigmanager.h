#pragma once
// CFENKConfigManager: keeps the user's working copy of the FENK sessions in
// step with the installed copy. The machine compartment of the registry holds
// the installed sessions, the installed default ("AutoLoad") and pending
// session deletions ("DeleteSessions"), written by installers; the running
// system reads only the user compartment. Building the manager decides the
// default session, carries out pending deletions, copies new and changed
// machine sessions to the user (completed with the user's own folders) and
// lists the user's sessions; afterwards the list and the default name are
// not refreshed. Layout: docs/formats/fenk-configuration.md.
//
// A session copy replaces the user's session key all or nothing: the old
// copy is kept aside until the new one is complete, and put back when the
// write fails; a copy interrupted by the end of the process is put back by
// the next manager built. Processes of one user build managers and write
// copies one at a time (a named mutex), so two processes starting at once
// leave one consistent copy.
//
// Registry failures while copying sessions or writing the default reach the
// caller as sgutil::CProfileLogicException; failures while carrying out
// pending deletions are swallowed. A manager is used by one thread at a time.
//
// The session tree: ReadSessionConfiguration turns a session key into a
// tree of sgutil::CConfigEntry nodes, WriteSessionConfiguration writes one
// back. Node and attribute names:
//   Session {name, platform "2.4", modid (only when non-empty)}
//     Plugins > Plugin {name, pathlist}            one per named value
//     DASKeys > DASKey {name, creator, value}      when "DAS Keys" exists
//     ResourceKeys                                 when "Resource Keys" exists
//       FontKeys > FontKey {name, supplier, value}
//       TableKeys > TableKey {name, supplier, value}
// "creator", "supplier" and "value" are present only when non-empty.

#include <cstddef>
#include <string>
#include <vector>

#include "fenkbase/system/fenkconfignames.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/registry/configentry.h"

namespace fenk {

// "An invalid configuration entry was used. No session name was specified."
SG_DECLARE_EXCEPTION(CFENKConfigManagerException, sgutil::CLogicException);
// "The session ID was unavailable."
SG_DECLARE_EXCEPTION(CFENKConfigManagerSessionIDUnavailableException, CFENKConfigManagerException);

class CFENKConfigManager {
 public:
  // The process's manager, built by the first call and destroyed at exit. A
  // failing construction leaves no manager; the next call tries again.
  static CFENKConfigManager& GetInstance();

  // Reads the registry afresh and brings the user's copy in step, as
  // GetInstance's manager was built. Throws what GetInstance throws.
  CFENKConfigManager();
  CFENKConfigManager(const CFENKConfigManager&) = delete;
  CFENKConfigManager& operator=(const CFENKConfigManager&) = delete;

  // Whether the user's session list holds exactly this name (case counts);
  // a name missing from the list read at construction is looked up in the
  // registry again.
  bool HasSession(const std::u16string& name) const;
  // Empty when there is no session at all.
  std::u16string GetDefaultSessionName() const;
  // Appends the "Value" of every DAS key of the user's session that names an
  // existing folder, in the registry's order, and returns how many; 0 and
  // nothing appended for a session not in the list.
  std::size_t GetUserDASFolders(const std::u16string& name,
                                std::vector<std::u16string>& folders) const;

  // Whether the machine has a session of exactly this name.
  bool MachineSessionExists(const std::u16string& name) const;
  // The machine session's tree; throws
  // CFENKConfigManagerSessionIDUnavailableException when there is none.
  sgutil::TMngPointer<sgutil::CConfigEntry> GetMachineSessionConfiguration(
      const std::u16string& name) const;
  // True when the user and the machine have the session, the machine's
  // modification id is not empty and the user's differs from it.
  bool IsUserSessionOutdated(const std::u16string& name) const;
  // Copies the machine session to the user, completing its per-user DAS
  // keys; throws CFENKConfigManagerSessionIDUnavailableException when the
  // machine has no such session.
  void CopyMachineSessionToUser(const std::u16string& name);
  // Writes the tree as the user's session of its "name" and adds the name to
  // the list. Throws CFENKConfigManagerException for a tree that is no
  // session, before anything is written.
  void WriteUserSession(const sgutil::IConfigEntry& tree);

  // The tree of the session key at sessionKeyPath (a full key path) of the
  // compartment (0 machine, 1 user), named sessionName. Changes nothing.
  static sgutil::TMngPointer<sgutil::CConfigEntry> ReadSessionConfiguration(
      int compartment, const std::u16string& sessionKeyPath, const std::u16string& sessionName);
  // Replaces the session key named by the root's "name" in the compartment
  // with the tree's contents, all or nothing (see above). Only "Plugins",
  // "DASKeys" and "ResourceKeys" with "FontKeys" and "TableKeys" are looked
  // at; a DAS, font or table key without creator or supplier is not written.
  // Throws CFENKConfigManagerException for a root that is no "Session" or has
  // no "name", before anything is written.
  static void WriteSessionConfiguration(const sgutil::IConfigEntry& root, int compartment);
  // Completes the tree's "DASKeys" (nothing when it has none) with the
  // per-user keys "PERSONAL", "TEMP_CACHE_FILE" and "TEMP_FILE": the default
  // creator where none is set, and their folders (made when missing) where
  // they have none or force is set. Never throws for a folder it cannot find
  // or make.
  static void ApplyUserDASDefaults(sgutil::CConfigEntry& root, bool force);

 private:
  void SynchronizeSessions();

  std::vector<std::u16string> m_userSessions;
  std::u16string m_defaultSession;
};

// The user's application-data folder, else the local one; false when
// neither can be had (path then unchanged).
bool GetApplicationDataFolder(std::u16string& path);
// A user folder by its CSIDL number (platform/files/locations.h), made when
// missing; false when it cannot be had, path then unchanged.
bool GetShellFolderPath(int folderNumber, std::u16string& path);

}  // namespace fenk
