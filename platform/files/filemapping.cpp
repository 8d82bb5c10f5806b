#include "platform/files/filemapping.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/files/file.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/systeminfo.h"

namespace platform {

namespace {

// The copy in progress on this thread, which a bus error inside its source
// range abandons.
struct CopyGuard {
  sigjmp_buf resume;
  const char* begin;
  const char* end;
};

// Read by the signal handler: initial-exec keeps its access free of any
// allocation.
__attribute__((tls_model("initial-exec"))) thread_local CopyGuard* t_copy = nullptr;

struct sigaction g_previousBusHandler;
std::once_flag g_busHandlerInstalled;

void OnBusError(int signal, siginfo_t* info, void* context) {
  CopyGuard* copy = t_copy;
  // Only a fault the processor raised inside the guarded range: the same
  // signal sent by kill(), or a fault elsewhere, is not ours to swallow.
  if (copy != nullptr && info != nullptr && info->si_code > 0) {
    const char* address = static_cast<const char*>(info->si_addr);
    if (address >= copy->begin && address < copy->end) siglongjmp(copy->resume, 1);
  }
  const struct sigaction& previous = g_previousBusHandler;
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  } else {
    // The default action ends the process: a fault recurs by itself on
    // return, a sent signal is raised again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    if (info == nullptr || info->si_code <= 0) raise(signal);
  }
}

void InstallBusHandler() {
  std::call_once(g_busHandlerInstalled, [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previousBusHandler);
  });
}

}  // namespace

FileMapping::FileMapping(FileMapping&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(std::exchange(other.m_size, 0)) {}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = std::exchange(other.m_fd, -1);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

FileMapping::~FileMapping() { Close(); }

uint32_t FileMapping::Create(const File& file, uint64_t size, FileMapping& mapping) {
  mapping.Close();
  if (file.m_fd < 0) return SetLastError(kErrorInvalidHandle);
  if ((file.m_access & kFileRead) == 0) return SetLastError(kErrorAccessDenied);
  if (size == 0) return SetLastError(kErrorInvalidParameter);
  const int fd = fcntl(file.m_fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return SetLastErrorFromErrno(errno);
  mapping.m_fd = fd;
  mapping.m_size = size;
  return kErrorSuccess;
}

void FileMapping::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  m_size = 0;
}

MappedView::MappedView(MappedView&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

MappedView& MappedView::operator=(MappedView&& other) noexcept {
  if (this != &other) {
    Unmap();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

MappedView::~MappedView() { Unmap(); }

uint32_t MappedView::Map(const FileMapping& mapping, uint64_t offset, std::size_t size,
                         MappedView& view) {
  view.Unmap();
  if (!mapping.IsValid()) return SetLastError(kErrorInvalidHandle);
  if (size == 0 || offset % AllocationGranularity() != 0 || offset > mapping.m_size ||
      size > mapping.m_size - offset) {
    return SetLastError(kErrorInvalidParameter);
  }
  // The file may have been cut short since the mapping was made; pages past
  // its end would fault on first touch.
  struct stat info;
  if (fstat(mapping.m_fd, &info) != 0) return SetLastErrorFromErrno(errno);
  if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) < offset + size) {
    return SetLastError(kErrorHandleEof);
  }
  InstallBusHandler();
  void* data = mmap(nullptr, size, PROT_READ, MAP_SHARED, mapping.m_fd, static_cast<off_t>(offset));
  if (data == MAP_FAILED) return SetLastErrorFromErrno(errno);
  view.m_data = static_cast<const char*>(data);
  view.m_size = size;
  return kErrorSuccess;
}

void MappedView::Unmap() {
  if (m_data != nullptr) munmap(const_cast<char*>(m_data), m_size);
  m_data = nullptr;
  m_size = 0;
}

bool CopyFromMappedView(void* destination, const void* source, std::size_t count) {
  if (count == 0) return true;
  CopyGuard guard;
  guard.begin = static_cast<const char*>(source);
  guard.end = guard.begin + count;
  // The mask is not saved (that would cost a system call per copy); the
  // handler's blocking of SIGBUS is lifted below instead.
  if (sigsetjmp(guard.resume, 0) != 0) {
    t_copy = nullptr;
    sigset_t busError;
    sigemptyset(&busError);
    sigaddset(&busError, SIGBUS);
    pthread_sigmask(SIG_UNBLOCK, &busError, nullptr);
    SetLastErrorWithCause(kErrorHandleEof, "Bus error (SIGBUS): the file is shorter than the view");
    return false;
  }
  t_copy = &guard;
  // The guard must be in place before the first byte is touched and stay
  // until the last, which the compiler would not otherwise promise.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(destination, source, count);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_copy = nullptr;
  return true;
}

}  // namespace platform
