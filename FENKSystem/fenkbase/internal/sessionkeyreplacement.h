#pragma once
// CSessionKeyReplacement: replaces one session key under "Configurations"
// all or nothing. The registry changes one value or key at a time, so the
// old copy is first set aside under the FENK system key's "Session Backups"
// (a copy named after the session, then a value of that name that marks the
// copy complete); the session key is then removed and written anew. On
// success the mark and the copy go; on failure the copy is put back. While
// a mark exists the session key cannot be trusted: a writer that ended
// half-way left it, and RestoreInterruptedSessionWrites puts the copy back.
//
// Callers hold ConfigurationMutex, so that no other writer of the user
// meets a mark that is not its own.

#include <string>

namespace fenk::internal {

// "Software\Sorrelgate\FENK\System\2.4\Session Backups".
const std::u16string& SessionBackupsKeyPath();

class CSessionKeyReplacement {
 public:
  CSessionKeyReplacement(int compartment, std::u16string sessionName);
  CSessionKeyReplacement(const CSessionKeyReplacement&) = delete;
  CSessionKeyReplacement& operator=(const CSessionKeyReplacement&) = delete;

  // Sets the current session key aside (keeping a complete copy that an
  // interrupted write left instead) and removes it. On failure the session
  // key is as it was, or RollBack restores it.
  void Begin();
  // The new copy is complete: removes the mark, then the copy. A failure to
  // remove the mark throws (the write then counts as failed: RollBack).
  void Commit();
  // Removes what was written and puts the old copy back, if there was one.
  // Never throws; what it cannot do stays marked for the next restore.
  void RollBack() noexcept;

 private:
  friend void RestoreInterruptedSessionWrites(int compartment);

  bool IsMarked() const;
  void Restore();
  void DropBackup();

  int m_compartment;
  std::u16string m_sessionName;
  std::u16string m_backupPath;
  bool m_hadSession = false;
};

// Puts back every session copy that a write ended half-way left marked, and
// removes unmarked leftovers, in the compartment.
void RestoreInterruptedSessionWrites(int compartment);

}  // namespace fenk::internal
