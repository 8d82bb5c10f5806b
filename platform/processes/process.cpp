#include "platform/processes/process.h"

#include <malloc.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "platform/files/filesystem.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"

extern char** environ;

namespace platform {

namespace {

// posix_spawn reports a program that cannot be run with the errno of its
// exec; the Windows numbers of CreateProcess for them.
uint32_t SpawnFailure(int error) {
  switch (error) {
    case ENOEXEC:
      return SetLastErrorFromErrno(error, kErrorBadExeFormat);
    case EACCES:
    case EPERM:
      return SetLastErrorFromErrno(error, kErrorAccessDenied);
    default:
      return SetLastErrorFromErrno(error);
  }
}

uint32_t Spawn(const std::vector<std::u16string>& arguments, const std::u16string& workingFolder,
               bool searchPath, bool closeDescriptors, pid_t& pid) {
  if (arguments.empty() || arguments[0].empty()) return SetLastError(kErrorInvalidParameter);
  std::vector<std::string> texts;
  texts.reserve(arguments.size());
  // A name without a separator is a command of $PATH where the caller asks
  // for one; any other is a file path, resolved as stored paths are.
  const bool isCommand = searchPath && arguments[0].find_first_of(u"/\\") == std::u16string::npos;
  texts.push_back(isCommand ? ToUtf8(arguments[0]) : ResolvePath(arguments[0]));
  for (std::size_t i = 1; i < arguments.size(); ++i) texts.push_back(ToUtf8(arguments[i]));
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder;
  if (!workingFolder.empty()) {
    folder = ResolvePath(workingFolder);
    // The folder is checked here: a failed change inside the child would be
    // reported like a missing program.
    if (access(folder.c_str(), X_OK) != 0) {
      const int error = errno;
      posix_spawn_file_actions_destroy(&actions);
      return SetLastErrorFromErrno(error, kErrorPathNotFound);
    }
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  // A program that outlives us must not hold our files and connections open.
  if (closeDescriptors) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // A broken pipe ends the programs we start as it ends any, whether or not
  // we ourselves ignore it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const int result =
      isCommand ? posix_spawnp(&pid, texts[0].c_str(), &actions, &attributes, argv.data(), environ)
                : posix_spawn(&pid, texts[0].c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result == 0 ? kErrorSuccess : SpawnFailure(result);
}

}  // namespace

uint32_t StartProcess(const std::vector<std::u16string>& arguments,
                      const std::u16string& workingFolder) {
  // Not waited for: the program may outlive the caller, as a started
  // Windows process does. A thread of its own reaps it when it ends, so that
  // no ended child lingers for the rest of our life.
  pid_t pid = -1;
  const uint32_t error = Spawn(arguments, workingFolder, false, true, pid);
  if (error == kErrorSuccess) {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  return error;
}

uint32_t RunProcess(const std::vector<std::u16string>& arguments, uint32_t& exitCode) {
  pid_t pid = -1;
  const uint32_t error = Spawn(arguments, u"", true, false, pid);
  if (error != kErrorSuccess) return error;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return SetLastErrorFromErrno(errno);
  }
  exitCode = WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status))
                               : 128u + static_cast<uint32_t>(WTERMSIG(status));
  return kErrorSuccess;
}

bool IsAdministrator() { return geteuid() == 0; }

void KeepRunningWhenOutputCloses() { std::signal(SIGPIPE, SIG_IGN); }

void KeepMemoryForLargeBuffers() {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  constexpr std::size_t kHugePage = 2 * kMiB;
  mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
  mallopt(M_TOP_PAD, 64 * kMiB);
  // Memory given back would come again as fresh pages, faulted in one by
  // one: the heap keeps what it took.
  mallopt(M_TRIM_THRESHOLD, 128 * kMiB);
  // The heap grows once by its pad now, and that part is served in huge
  // pages: the program fills some tens of megabytes before its first
  // window shows, and a fault per 4 KiB page (zeroed each) cost it more
  // than a third of its start-up. An allocator that does not grow the
  // heap through the program break (the sanitizers') is left as it is.
  char* const before = static_cast<char*>(sbrk(0));
  // (volatile: the compiler would drop an allocation that is only freed)
  void* volatile growth = std::malloc(mallinfo2().keepcost + kHugePage);
  char* const after = static_cast<char*>(sbrk(0));
  std::free(growth);
  if (before == reinterpret_cast<char*>(-1) || after <= before) return;
  const auto first = (reinterpret_cast<std::uintptr_t>(before) + kHugePage - 1) & ~(kHugePage - 1);
  const auto last = reinterpret_cast<std::uintptr_t>(after) & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace platform
