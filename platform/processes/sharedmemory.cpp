#include "platform/processes/sharedmemory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/internal/descriptor.h"
#include "platform/internal/runtimefolder.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

// How blocks are counted: every view holds a shared flock on its object. The
// lock belongs to the open file description, which the mapping keeps alive
// after the descriptor is closed, so a process holds no descriptor per view
// and the lock goes with the last mapping of the view: at munmap, or when
// the process ends however it ends. Whoever can take the lock exclusively
// therefore knows that nobody uses the block.
//
// Creating, opening and releasing a block run under one lock file of the
// runtime folder, so that a block is never removed or reset between another
// process's opening of it and that process's taking of its shared lock.

namespace platform {

namespace {

// Room for "/quillan-<uid>-" within the 255 bytes of a name.
constexpr std::size_t kMaxEscapedNameBytes = 200;

using internal::Descriptor;

// The lock that every process of this user holds while it creates, opens or
// releases a block.
constexpr const char* kBlockTableLock = "sharedmemory.lock";

// Whether the object is a plain shared-memory object of this user that no
// one else may open: a name planted by another user is never used.
bool BelongsToUserAlone(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 0077) == 0;
}

void* MapWhole(int fd, std::size_t size) {
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return data == MAP_FAILED ? nullptr : data;
}

}  // namespace

std::string SharedMemoryObjectName(std::u16string_view name) {
  const std::u16string_view terminated = name.substr(0, name.find(u'\0'));
  if (terminated.empty()) return {};
  return "/quillan-" + std::to_string(geteuid()) + "-" +
         internal::FileNameOf(terminated, kMaxEscapedNameBytes);
}

SharedMemory::SharedMemory(void* data, std::size_t size, std::string objectName)
    : m_data(data), m_size(size), m_objectName(std::move(objectName)) {}

SharedMemory::~SharedMemory() {
  if (m_objectName.empty()) {
    munmap(m_data, m_size);
    return;
  }
  internal::RuntimeFolderLock lock;
  const bool locked = lock.Take(kBlockTableLock) == kErrorSuccess;
  munmap(m_data, m_size);
  // Without the lock a block might be removed under a process that is just
  // opening it; it is left in place then, for the next release to remove.
  if (!locked) return;
  Descriptor fd(shm_open(m_objectName.c_str(), O_RDWR, 0));
  if (fd.Get() < 0) return;
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0 || !BelongsToUserAlone(info)) return;
  if (flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) shm_unlink(m_objectName.c_str());
}

std::unique_ptr<SharedMemory> SharedMemory::Create(std::u16string_view name, uint32_t size,
                                                   uint32_t& error) {
  if (size == 0) {
    error = SetLastError(kErrorInvalidParameter);
    return nullptr;
  }
  std::string objectName = SharedMemoryObjectName(name);
  if (objectName.empty()) {
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) {
      error = SetLastErrorFromErrno(errno);
      return nullptr;
    }
    error = kErrorSuccess;
    return std::unique_ptr<SharedMemory>(new SharedMemory(data, size, {}));
  }

  internal::RuntimeFolderLock lock;
  error = lock.Take(kBlockTableLock);
  if (error != kErrorSuccess) return nullptr;
  Descriptor fd(shm_open(objectName.c_str(), O_RDWR | O_CREAT, 0600));
  if (fd.Get() < 0) {
    error = SetLastErrorFromErrno(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) {
    error = SetLastErrorFromErrno(errno);
    return nullptr;
  }
  if (!BelongsToUserAlone(info)) {
    // Another user could read or write such a block: it is not used, and
    // the caller learns which object stands in the way.
    error = SetLastErrorWithCause(
        kErrorAccessDenied, "the shared memory object " + objectName + " is not this user's alone");
    return nullptr;
  }

  // Alone with the block: it is new, or left behind by processes that ended
  // without releasing it. Either way it starts afresh, zero-filled.
  const bool alone = flock(fd.Get(), LOCK_EX | LOCK_NB) == 0;
  auto fail = [&](int errnoValue) -> std::unique_ptr<SharedMemory> {
    error = SetLastErrorFromErrno(errnoValue);
    if (alone) shm_unlink(objectName.c_str());
    return nullptr;
  };
  off_t length = info.st_size;
  if (alone) {
    if (ftruncate(fd.Get(), 0) != 0) return fail(errno);
    length = 0;
  }
  if (length < static_cast<off_t>(size)) {
    if (ftruncate(fd.Get(), size) != 0) return fail(errno);
    length = size;
  }
  // Turns the exclusive lock into a shared one, or joins the other users.
  if (flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) return fail(errno);
  void* data = MapWhole(fd.Get(), static_cast<std::size_t>(length));
  if (data == nullptr) return fail(errno);
  error = kErrorSuccess;
  return std::unique_ptr<SharedMemory>(
      new SharedMemory(data, static_cast<std::size_t>(length), std::move(objectName)));
}

std::unique_ptr<SharedMemory> SharedMemory::Open(std::u16string_view name, uint32_t& error) {
  std::string objectName = SharedMemoryObjectName(name);
  if (objectName.empty()) {
    error = SetLastError(kErrorFileNotFound);
    return nullptr;
  }
  internal::RuntimeFolderLock lock;
  error = lock.Take(kBlockTableLock);
  if (error != kErrorSuccess) return nullptr;
  Descriptor fd(shm_open(objectName.c_str(), O_RDWR, 0));
  if (fd.Get() < 0) {
    error = SetLastErrorFromErrno(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) {
    error = SetLastErrorFromErrno(errno);
    return nullptr;
  }
  if (!BelongsToUserAlone(info)) {
    error = SetLastError(kErrorAccessDenied);
    return nullptr;
  }
  if (flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
    // Nobody uses it: a leftover of processes that ended, not a block.
    shm_unlink(objectName.c_str());
    error = SetLastError(kErrorFileNotFound);
    return nullptr;
  }
  if (info.st_size <= 0) {
    error = SetLastError(kErrorFileNotFound);
    return nullptr;
  }
  if (flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) {
    error = SetLastErrorFromErrno(errno);
    return nullptr;
  }
  void* data = MapWhole(fd.Get(), static_cast<std::size_t>(info.st_size));
  if (data == nullptr) {
    error = SetLastErrorFromErrno(errno);
    return nullptr;
  }
  error = kErrorSuccess;
  return std::unique_ptr<SharedMemory>(
      new SharedMemory(data, static_cast<std::size_t>(info.st_size), std::move(objectName)));
}

}  // namespace platform
