#include "platform/processes/sync.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/internal/descriptor.h"
#include "platform/internal/runtimefolder.h"
#include "platform/internal/signal.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace platform {

struct Mutex::Native {
  pthread_mutex_t mutex;
};

namespace {

// Layout of the shared file of a named mutex.
struct SharedBlock {
  uint32_t magic;
  uint32_t size;
  Mutex::Native native;
};

constexpr uint32_t kSharedBlockMagic = 0x584D4751;  // "QGMX"

// How named mutexes are counted: every process that has one open holds a
// shared flock on its file. The lock belongs to the open file description,
// which the mapping keeps after the descriptor is closed, so it lasts while
// the process has the block mapped: until it closes its last Mutex of the
// name, or until it ends however it ends. Whoever can take the lock
// exclusively therefore knows that no process uses the mutex.
//
// Opening, initialising and removing run under one lock file of the runtime
// folder, so that a file is never reset or removed between another
// process's opening of it and that process's taking of its shared lock.
constexpr const char* kMutexTableLock = "mutex.lock";

uint32_t InitialiseShared(SharedBlock* block) {
  pthread_mutexattr_t attributes;
  int rc = pthread_mutexattr_init(&attributes);
  if (rc != 0) return SetLastErrorFromErrno(rc, kErrorNotEnoughMemory);
  rc = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  if (rc == 0) rc = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  if (rc == 0) rc = pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  if (rc == 0) {
    std::memset(block, 0, sizeof(*block));
    rc = pthread_mutex_init(&block->native.mutex, &attributes);
  }
  pthread_mutexattr_destroy(&attributes);
  if (rc != 0) return SetLastErrorFromErrno(rc);
  block->size = sizeof(SharedBlock);
  block->magic = kSharedBlockMagic;
  return kErrorSuccess;
}

// Maps the block of the file with a shared lock on it, initialising it
// when no other process uses it (a new file, or one left by processes that
// ended). The caller holds the mutex table lock.
uint32_t MapSharedBlock(const std::string& path, SharedBlock*& result) {
  internal::Descriptor fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.Get() < 0) return SetLastErrorFromErrno(errno);
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) return SetLastErrorFromErrno(errno);
  if (!S_ISREG(info.st_mode)) return SetLastError(kErrorAccessDenied);
  const bool alone = flock(fd.Get(), LOCK_EX | LOCK_NB) == 0;
  if (alone) {
    if (ftruncate(fd.Get(), 0) != 0 || ftruncate(fd.Get(), sizeof(SharedBlock)) != 0) {
      return SetLastErrorFromErrno(errno);
    }
  } else if (info.st_size != static_cast<off_t>(sizeof(SharedBlock))) {
    return SetLastError(kErrorInvalidData);
  }
  // Turns the exclusive lock into a shared one, or joins the other users.
  // Nobody takes the lock exclusively without the table lock, which this
  // process holds, so this does not wait.
  if (flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) return SetLastErrorFromErrno(errno);
  void* view = mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
  if (view == MAP_FAILED) return SetLastErrorFromErrno(errno);
  auto* block = static_cast<SharedBlock*>(view);
  uint32_t error = kErrorSuccess;
  if (alone) {
    error = InitialiseShared(block);
  } else if (block->magic != kSharedBlockMagic || block->size != sizeof(SharedBlock)) {
    error = SetLastError(kErrorInvalidData);
  }
  if (error != kErrorSuccess) {
    munmap(view, sizeof(SharedBlock));
    return error;
  }
  result = block;
  return kErrorSuccess;
  // Closing the descriptor keeps the shared lock: the mapping holds it.
}

// The folder of a mutex's file, whose table lock guards its mapping.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Unmaps the block, and removes its file when no other process has it open.
void UnmapSharedBlock(const std::string& path, SharedBlock* block) {
  internal::RuntimeFolderLock lock;
  const bool locked = lock.Take(FolderOf(path), kMutexTableLock) == kErrorSuccess;
  munmap(block, sizeof(SharedBlock));
  // Without the table lock the file might be removed under a process that
  // is just opening it; it is left in place then, for the next user.
  if (!locked) return;
  internal::Descriptor fd(open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  if (fd.Get() < 0) return;
  if (flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
    unlink(path.c_str());
    flock(fd.Get(), LOCK_UN);
  }
}

// The named mutexes this process has open, by file: one mapping per file
// and process, because a robust lock is recorded in its holder's list by
// address, so the same mutex must always be reached through the same
// address; and a mapping is never removed while a lock on it may be listed.
std::mutex& NamedTableLock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}

std::map<std::string, Mutex::Named*>& NamedTable() {
  static auto* const table = new std::map<std::string, Mutex::Named*>;
  return *table;
}

}  // namespace

struct Mutex::Named {
  std::string path;
  SharedBlock* block = nullptr;
  std::size_t users = 0;  // Mutex objects of the name; under the table lock
  // Takes not yet released by this process's threads.
  std::atomic<std::size_t> holds{0};
};

namespace {

uint32_t OpenNamedUse(const std::string& path, Mutex::Named*& result) {
  std::lock_guard<std::mutex> guard(NamedTableLock());
  auto& table = NamedTable();
  if (auto found = table.find(path); found != table.end()) {
    ++found->second->users;
    result = found->second;
    return kErrorSuccess;
  }
  internal::RuntimeFolderLock lock;
  if (const uint32_t error = lock.Take(FolderOf(path), kMutexTableLock)) return error;
  SharedBlock* block = nullptr;
  if (const uint32_t error = MapSharedBlock(path, block)) return error;
  auto* named = new Mutex::Named;
  named->path = path;
  named->block = block;
  named->users = 1;
  table.emplace(path, named);
  result = named;
  return kErrorSuccess;
}

void CloseNamedUse(Mutex::Named* named) {
  std::lock_guard<std::mutex> guard(NamedTableLock());
  if (--named->users > 0 || named->holds.load() > 0) return;
  NamedTable().erase(named->path);
  UnmapSharedBlock(named->path, named->block);
  delete named;
}

timespec DeadlineAfter(uint32_t timeoutMs) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  long long nanoseconds = now.tv_nsec + static_cast<long long>(timeoutMs % 1000) * 1000000;
  now.tv_sec +=
      static_cast<time_t>(timeoutMs / 1000) + static_cast<time_t>(nanoseconds / 1000000000);
  now.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
  return now;
}

WaitResult ResultOf(int rc, pthread_mutex_t* mutex) {
  switch (rc) {
    case 0:
      return WaitResult::kAcquired;
    case EOWNERDEAD:
      // The lock is ours; mark it usable again so that later holders do
      // not find it unrecoverable.
      pthread_mutex_consistent(mutex);
      return WaitResult::kAbandoned;
    case EBUSY:
    case ETIMEDOUT:
      return WaitResult::kTimeout;
    default:
      return WaitResult::kFailed;
  }
}

// Waits for the mutex until the deadline on the monotonic clock. The
// ThreadSanitizer runtime does not see pthread_mutex_clocklock: it is told
// of the lock, or it would take the unlock for a fault and miss the order
// the lock gives.
int ClockLock(pthread_mutex_t* mutex, const timespec& deadline) {
#if defined(__SANITIZE_THREAD__)
  __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
  const int rc = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
  const bool held = rc == 0 || rc == EOWNERDEAD;
  __tsan_mutex_post_lock(
      mutex, held ? __tsan_mutex_try_lock : __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed,
      0);
  return rc;
#else
  return pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
#endif
}

using Clock = std::chrono::steady_clock;

uint32_t RemainingMs(bool finite, Clock::time_point deadline) {
  if (!finite) return kInfinite;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<uint32_t>(left) : 0;
}

}  // namespace

Mutex::Mutex() : m_own(std::make_unique<Native>()), m_native(m_own.get()) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&m_native->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

Mutex::Mutex(Named* named) : m_native(&named->block->native), m_named(named) {}

Mutex::~Mutex() {
  if (m_own) pthread_mutex_destroy(&m_own->mutex);
  if (m_named) CloseNamedUse(m_named);
}

std::unique_ptr<Mutex> Mutex::OpenNamed(std::u16string_view name, uint32_t& error) {
  // "Global\" names are met by the user's processes of every session,
  // others (and "Local\" ones) by those of this session.
  constexpr std::u16string_view kGlobal = u"Global\\";
  constexpr std::u16string_view kLocal = u"Local\\";
  const bool global = name.starts_with(kGlobal);
  if (global) {
    name.remove_prefix(kGlobal.size());
  } else if (name.starts_with(kLocal)) {
    name.remove_prefix(kLocal.size());
  }
  std::string folder;
  error = global ? internal::UserFolder(true, folder) : internal::RuntimeFolder(true, folder);
  if (error != kErrorSuccess) return nullptr;
  const std::string path = folder + "/mutex-" + internal::FileNameOf(name, 200);
  Named* named = nullptr;
  error = OpenNamedUse(path, named);
  if (error != kErrorSuccess) return nullptr;
  return std::unique_ptr<Mutex>(new Mutex(named));
}

WaitResult Mutex::Lock(uint32_t timeoutMs) {
  pthread_mutex_t* mutex = &m_native->mutex;
  int rc;
  if (timeoutMs == 0) {
    rc = pthread_mutex_trylock(mutex);
  } else if (timeoutMs == kInfinite) {
    rc = pthread_mutex_lock(mutex);
  } else {
    const timespec deadline = DeadlineAfter(timeoutMs);
    rc = ClockLock(mutex, deadline);
  }
  const WaitResult result = ResultOf(rc, mutex);
  if (result == WaitResult::kFailed) SetLastErrorFromErrno(rc);
  const bool held = result == WaitResult::kAcquired || result == WaitResult::kAbandoned;
  if (held && m_named) ++m_named->holds;
  return result;
}

void Mutex::Unlock() {
  // A thread that does not hold the lock is refused by the mutex itself.
  if (pthread_mutex_unlock(&m_native->mutex) == 0 && m_named) --m_named->holds;
}

WaitResult LockAll(std::span<Mutex* const> mutexes, uint32_t timeoutMs) {
  if (mutexes.empty()) return WaitResult::kAcquired;
  const bool finite = timeoutMs != kInfinite;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(finite ? timeoutMs : 0);
  bool abandoned = false;
  std::size_t first = 0;
  for (;;) {
    // Block on one mutex only, then try the others without waiting; when
    // one is busy, let go of everything and block on that one next.
    WaitResult result = mutexes[first]->Lock(RemainingMs(finite, deadline));
    if (result == WaitResult::kTimeout || result == WaitResult::kFailed) return result;
    abandoned |= result == WaitResult::kAbandoned;
    std::size_t busy = mutexes.size();
    for (std::size_t i = 0; i < mutexes.size() && busy == mutexes.size(); ++i) {
      if (i == first) continue;
      result = mutexes[i]->Lock(0);
      if (result == WaitResult::kTimeout || result == WaitResult::kFailed) {
        for (std::size_t j = 0; j < i; ++j) {
          if (j != first) mutexes[j]->Unlock();
        }
        mutexes[first]->Unlock();
        if (result == WaitResult::kFailed) return result;
        busy = i;
      } else {
        abandoned |= result == WaitResult::kAbandoned;
      }
    }
    if (busy == mutexes.size()) return abandoned ? WaitResult::kAbandoned : WaitResult::kAcquired;
    if (finite && Clock::now() >= deadline) return WaitResult::kTimeout;
    first = busy;
  }
}

Event::Event(bool manualReset) : m_signal(std::make_unique<internal::Signal>(!manualReset)) {}

Event::~Event() = default;

void Event::Set() { m_signal->Set(); }

void Event::Reset() { m_signal->Reset(); }

bool Event::Wait(uint32_t timeoutMs) { return m_signal->Wait(timeoutMs); }

namespace internal {

Signal& SignalOf(Event& event) { return *event.m_signal; }

}  // namespace internal

}  // namespace platform
