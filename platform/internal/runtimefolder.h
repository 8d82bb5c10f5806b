#pragma once
// The folder in which this user's processes meet: lock files of named
// mutexes and the sockets of mail slots live there.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::internal {

// "$XDG_RUNTIME_DIR/quillan" when the variable names an absolute folder,
// otherwise "/run/user/<uid>/quillan" where the user's session folder is
// there, and "/tmp/quillan-<uid>" where it is not. With create, a missing folder is made with
// mode 0700. The folder is refused (kErrorAccessDenied) when it is not a
// folder, belongs to another user or others may write into it, so that no
// other user can plant a lock or a socket there. Returns a Windows error
// number, 0 on success; the variable is read on every call.
uint32_t RuntimeFolder(bool create, std::string& folder);

// RuntimeFolder for the given value of XDG_RUNTIME_DIR (null when unset) and
// folder of the users' session folders ("/run/user").
uint32_t RuntimeFolderOf(const char* runtime, const std::string& sessionFolders, bool create,
                         std::string& folder);

// "/tmp/quillan-<uid>" whatever XDG_RUNTIME_DIR says: where the user's
// processes of every session meet (the objects the system names "Global\").
// Made and checked as RuntimeFolder does.
uint32_t UserFolder(bool create, std::string& folder);

// A name of the system (any UTF-16 text) as one file name: letters, digits,
// '-' and '_' stay, every other UTF-8 byte becomes %XX. A result longer than
// maxBytes keeps its head and ends in '~' and a 64-bit hash of the whole, so
// that distinct names stay distinct.
std::string FileNameOf(std::u16string_view name, std::size_t maxBytes);

// An exclusive lock on a lock file of the runtime folder, held from Take
// until the object goes, that serialises one kind of work between all
// processes of the user (and between threads: each holder has a descriptor
// of its own). It is released explicitly before its descriptor is closed,
// so that nothing else holding the open file (a mapping, a child made by
// fork) can keep it.
class RuntimeFolderLock {
 public:
  RuntimeFolderLock() = default;
  ~RuntimeFolderLock();
  RuntimeFolderLock(const RuntimeFolderLock&) = delete;
  RuntimeFolderLock& operator=(const RuntimeFolderLock&) = delete;

  // Blocks until the lock file fileName is locked; a Windows error number,
  // 0 on success. The file lies in the runtime folder, or in folder.
  uint32_t Take(const char* fileName);
  uint32_t Take(const std::string& folder, const char* fileName);

 private:
  int m_fd = -1;
};

}  // namespace platform::internal
