#include "platform/sync.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/errors.h"
#include "platform/internal/runtimefolder.h"
#include "platform/internal/signal.h"

namespace platform {

struct Mutex::Native {
  pthread_mutex_t mutex;
};

namespace {

// Layout of the shared file of a named mutex. The magic is written last, so
// a block whose creator died half way is initialised again by the next one.
struct SharedBlock {
  uint32_t magic;
  uint32_t size;
  // The boot the block was made in: after a restart the file may still be
  // there (a /tmp that survives reboots) with the lock recorded as held by a
  // thread id that the kernel no longer tracks.
  char bootId[40];
  Mutex::Native native;
};

constexpr uint32_t kSharedBlockMagic = 0x584D4751;  // "QGMX"

std::string BootId() {
  std::string id;
  const int fd = open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return id;
  char buffer[64];
  const ssize_t count = read(fd, buffer, sizeof(buffer));
  close(fd);
  if (count > 0) id.assign(buffer, static_cast<std::size_t>(count));
  while (!id.empty() && (id.back() == '\n' || id.size() >= sizeof(SharedBlock::bootId))) {
    id.pop_back();
  }
  return id;
}

uint32_t InitialiseShared(SharedBlock* block, const std::string& bootId) {
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) return kErrorNotEnoughMemory;
  int rc = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  if (rc == 0) rc = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  if (rc == 0) rc = pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  if (rc == 0) {
    std::memset(block, 0, sizeof(*block));
    rc = pthread_mutex_init(&block->native.mutex, &attributes);
  }
  pthread_mutexattr_destroy(&attributes);
  if (rc != 0) return WindowsErrorFromErrno(rc);
  block->size = sizeof(SharedBlock);
  std::memcpy(block->bootId, bootId.data(), bootId.size());
  __atomic_store_n(&block->magic, kSharedBlockMagic, __ATOMIC_RELEASE);
  return kErrorSuccess;
}

// Maps the block of the file, initialising it when needed. The file lock
// serialises initialisation between processes.
uint32_t MapSharedBlock(const std::string& path, SharedBlock*& result) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return WindowsErrorFromErrno(errno);
  uint32_t error = kErrorSuccess;
  void* view = MAP_FAILED;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      error = WindowsErrorFromErrno(errno);
      break;
    }
  }
  struct stat info {};
  if (error == kErrorSuccess && fstat(fd, &info) != 0)
    error = WindowsErrorFromErrno(errno);
  bool fresh = false;
  if (error == kErrorSuccess && info.st_size != static_cast<off_t>(sizeof(SharedBlock))) {
    fresh = true;
    if (ftruncate(fd, sizeof(SharedBlock)) != 0) error = WindowsErrorFromErrno(errno);
  }
  if (error == kErrorSuccess) {
    view = mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) error = WindowsErrorFromErrno(errno);
  }
  if (error == kErrorSuccess) {
    auto* block = static_cast<SharedBlock*>(view);
    const std::string bootId = BootId();
    if (fresh || __atomic_load_n(&block->magic, __ATOMIC_ACQUIRE) != kSharedBlockMagic ||
        block->size != sizeof(SharedBlock) ||
        std::strncmp(block->bootId, bootId.c_str(), sizeof(block->bootId)) != 0) {
      error = InitialiseShared(block, bootId);
    }
    if (error == kErrorSuccess) {
      result = block;
    } else {
      munmap(view, sizeof(SharedBlock));
    }
  }
  close(fd);  // also drops the file lock
  return error;
}

// One mapping per file and process: a robust lock is recorded in its holder's
// list by address, so the same mutex must always be reached through the same
// address; and a mapping is never removed while a lock on it may be listed.
uint32_t OpenSharedNative(const std::string& path, Mutex::Native*& result) {
  static std::mutex* const tableLock = new std::mutex;
  static auto* const table = new std::map<std::string, Mutex::Native*>;
  std::lock_guard<std::mutex> guard(*tableLock);
  if (auto found = table->find(path); found != table->end()) {
    result = found->second;
    return kErrorSuccess;
  }
  SharedBlock* block = nullptr;
  const uint32_t error = MapSharedBlock(path, block);
  if (error != kErrorSuccess) return error;
  result = &block->native;
  table->emplace(path, result);
  return kErrorSuccess;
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

Mutex::Mutex(Native* shared) : m_native(shared) {}

Mutex::~Mutex() {
  if (m_own) pthread_mutex_destroy(&m_own->mutex);
}

std::unique_ptr<Mutex> Mutex::OpenNamed(std::u16string_view name, uint32_t& error) {
  std::string folder;
  error = internal::RuntimeFolder(true, folder);
  if (error != kErrorSuccess) return nullptr;
  const std::string path = folder + "/mutex-" + internal::FileNameOf(name, 200);
  Native* shared = nullptr;
  error = OpenSharedNative(path, shared);
  if (error != kErrorSuccess) return nullptr;
  return std::unique_ptr<Mutex>(new Mutex(shared));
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
    rc = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
  }
  return ResultOf(rc, mutex);
}

void Mutex::Unlock() { pthread_mutex_unlock(&m_native->mutex); }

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
